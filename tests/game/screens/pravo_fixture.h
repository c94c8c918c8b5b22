#pragma once
// The promotion screen's tests: a running runtime (still and moving data
// heap) with the string constants the screen reads, its statics
// initialised, and a data file and descriptor installed per test.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/midlet/javax_microedition_midlet_MIDlet.h"
#include "game/framework/CGame.h"
#include "game/screens/Pravo.h"
#include "tests/game/framework/game_data_fixture.h"
#include "tests/support/png_writers.h"
#include "tests/support/promo_writers.h"

namespace promotest {

// The data file's name: a ".bar" name is a plain file in the install folder.
inline constexpr const char* kDataFileName = "\\Program Files\\Vantorel\\Nightfold\\promo.bar";

// The record stores' constants.
inline const std::map<int32_t, std::string>& storeConstants() {
  static const std::map<int32_t, std::string> table = {
      {99, "Record store full"}, {100, "\\"}, {101, "rms_"}, {102, ".db"}, {103, "Record store not written"},
      {104, "."}};
  return table;
}

using Props = std::vector<std::pair<std::string, std::string>>;

// A 1-colour RGB PNG of the size.
inline Bytes picture(int32_t width, int32_t height, uint32_t rgb = 0x336699) {
  return testdata::rgbPng(width, height, std::vector<uint32_t>(static_cast<size_t>(width * height), rgb));
}

// A whole data file: catalogue, texts (one language block per entry of
// languageTexts), a 8x13 cell font for ' '..'~', 14 images, page images.
struct PromoFile {
  testdata::PromoCatalogue catalogue;
  std::vector<std::vector<std::optional<std::string>>> languageTexts;
  int32_t glyphHeight = 13;
  int32_t mainPageWidth = 150;
  Bytes build() const {
    using namespace testdata;
    std::vector<Bytes> blocks;
    for (const auto& texts : languageTexts) blocks.push_back(promoTextBlock(texts));
    PromoFont font = promoCellFont(32, 95, 8, glyphHeight);
    font.highest = 130;
    std::vector<Bytes> images;
    // 0..3 unused, 4..7 arrows (20x30), 8 and 9 soft-key icons, 10 logo,
    // 11 last-row icon, 12 and 13 soft-key backgrounds.
    for (int32_t k = 0; k < 4; ++k) images.push_back(picture(4, 4));
    for (int32_t k = 4; k < 8; ++k) images.push_back(picture(20, 30, 0x00FF00 + k));
    images.push_back(picture(16, 16));
    images.push_back(picture(16, 16));
    images.push_back(picture(100, 40, 0x0000FF));
    images.push_back(picture(24, 24, 0xFF00FF));
    images.push_back(picture(60, 30, 0x808080));
    images.push_back(picture(60, 30, 0x404040));
    std::vector<Bytes> pages;
    for (size_t p = 0; p < catalogue.pageKeys.size(); ++p) pages.push_back(picture(200, 120, 0x101010 * (p + 1)));
    std::vector<Bytes> mainPage = {picture(mainPageWidth, 100, 0x00AA00)};
    for (size_t l = 0; l < catalogue.languages.size(); ++l) mainPage.push_back(picture(30, 20, 0xAA0000 + l));
    auto icons = [](size_t keys) {
      std::vector<Bytes> out;
      for (size_t i = 0; i + 1 < keys; ++i) out.push_back(picture(20, 20, 0x000080 + i));
      return out;
    };
    return promoDataFile({promoCatalogue(catalogue), promoTextsEntry(blocks), promoFontEntry(font),
                          promoImagesEntry(images), promoImagesEntry(pages), promoImagesEntry(mainPage),
                          promoImagesEntry(icons(catalogue.lists[0].size())),
                          promoImagesEntry(icons(catalogue.lists[1].size())),
                          promoImagesEntry({picture(180, 90, 0xCCCC00), picture(40, 20, 0x00CCCC)}),
                          promoImagesEntry({picture(120, 60, 0x999999)})});
  }
};

// Numbered texts "t0".."t<n-1>".
inline std::vector<std::optional<std::string>> numberedTexts(int32_t n, const std::string& prefix = "t") {
  std::vector<std::optional<std::string>> out;
  for (int32_t i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
  return out;
}

// Three link pages and two lists of three keys (the last key of each list
// is the main row), all valid.
inline PromoFile standardFile() {
  PromoFile f;
  f.catalogue.languages = {"EN", "DE"};
  f.catalogue.pageKeys = {"ALPHA", "BETA", "GAMMA"};
  f.catalogue.lists[0] = {"A1", "A2", "AL"};
  f.catalogue.lists[1] = {"B1", "HOME", "BL"};
  f.languageTexts = {numberedTexts(40, "t"), numberedTexts(40, "d")};
  return f;
}

inline Props standardProps() {
  return {{"Promo-Template", "http://games.example.com/$ITEM$/"},
          {"Promo-Pages", "ALPHA=alpha;BETA=beta;GAMMA=gamma"},
          {"Promo-Main", "http://games.example.com/"},
          {"Promo-Main-Keys", "MAIN=all;CODE=7;AL=more;BL=extra"},
          {"Promo-List-A", "A1=one;A2=two"},
          {"Promo-List-B", "B1=bee"}};
}

class PravoTest : public GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    for (const auto& [index, text] : testdata::promoConstantTexts()) putConstant(index, text.c_str());
    for (const auto& [index, text] : storeConstants()) putConstant(index, text.c_str());
    putConstant(9, kDataFileName);
    Pravo::staticInit();
  }
  Pravo_Statics& pravo() const { return m_statics->Pravo; }

  // Installs the data file (none when nullopt) and the descriptor, then
  // starts the module as the game does.
  void start(const std::optional<Bytes>& data, const Props& props, int32_t width = 800, int32_t height = 480) {
    install({{u"app.jad", testdata::appJad(props)}});
    if (data) writeDataFile(*data);
    auto* midlet = newInstance<javax_microedition_midlet_MIDlet>();
    // The module only keeps the canvas; a bare game object serves.
    Pravo::init(midlet, rawNew<CGame>(), width, height, nullptr);
  }
  // The data file is a plain file beside the archive (a ".bar" name), so a
  // test can replace it at any time.
  void writeDataFile(const Bytes& data) const { testdata::writeFile(folders.installFolder() / "promo.bar", data); }
  void restart() {
    TearDown();
    SetUp();
  }
  void startStandard() { start(standardFile().build(), standardProps()); }

  // Opens the screen and runs the loading to the end (browsing).
  void enterAndLoad(int32_t language = 0) {
    Pravo::enter(newStringFromCString("Loading"), language);
    for (int32_t i = 0; i < 40 && pravo().state == Pravo::kStateLoading; ++i) Pravo::update(0);
  }

  static std::string text(String* s) { return s ? narrow(s) : std::string("<null>"); }
  std::string link(int32_t page) const {
    auto* a = pravo().pageLinks.get();
    if (!a || page < 0 || page >= a->length) return "<out>";
    return text(static_cast<String*>(a->elements()[page]));
  }
  bool available(int32_t page) const {
    auto* a = static_cast<BoolArray*>(pravo().pageAvailable.get());
    return a && page >= 0 && page < a->length && a->elements()[page] != 0;
  }
};

// A view-sized image to paint into, and its pixels. Made by make() once the
// runtime runs; test roots 0 and 1 keep it.
struct Canvas {
  javax_microedition_lcdui_Image* image = nullptr;
  javax_microedition_lcdui_Graphics* g = nullptr;
  void make() {
    image = javax_microedition_lcdui_Image::createMutableImage(800, 480);
    testRoot(0) = image;
    g = image->getGraphics();
    testRoot(1) = g;
  }
  // RGB565 of the pixel.
  uint16_t at(int32_t x, int32_t y) const {
    return static_cast<uint16_t>(image->getShortPixels()->elements()[y * 800 + x]);
  }
};

inline uint16_t rgb565(uint32_t rgb) {
  return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x1F));
}

}  // namespace promotest
