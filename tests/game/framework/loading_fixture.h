#pragma once
// The loading tests' fixture: the game's statics initialised over a
// resource archive holding a small but whole game: boot tables, trigonometry
// tables, shared and level sprite files with their indexes, fonts, menus,
// the character map, title and splash pictures, texts, the string table, a
// map and the level data of level 0. A test may change the parts before it
// installs the archive (the archive's index is read once per run).
//
// Slots: 16, of which 0..11 are shared (file "sp0") and 12..15 belong to the
// levels (file "lsp0"); slots 5 and 6 are fonts. Sound is switched off.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/statics.h"
#include "device/io/java_io_ByteArrayOutputStream.h"
#include "device/io/java_io_PrintStream.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/rms/device_rms_setup.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/framework/game_framework_setup.h"
#include "platform/audio_headless.h"
#include "platform/backend.h"
#include "platform/tick.h"
#include "tests/game/framework/game_data_fixture.h"
#include "tests/support/level_writers.h"
#include "tests/support/map_writers.h"
#include "tests/support/pack_writers.h"
#include "tests/support/png_writers.h"
#include "tests/support/rms_writers.h"
#include "tests/support/sprite_writers.h"

namespace loadingtest {

using testdata::Bytes;

// A small sprite: one module of w x h in palette index 1 (four palettes),
// frames 0..2 and animations 0..2 of one frame each (animation 0 of three).
inline Bytes plainSprite(int w = 4, int h = 4, uint32_t colour = 0xFFFF0000u) {
  testdata::SpriteFile f;
  f.palettes = {{0, colour}, {0, colour}, {0, colour}, {0, colour}};
  testdata::SpriteModule m;
  m.width = w;
  m.height = h;
  m.indexes.assign(static_cast<size_t>(w * h), 1);
  f.modules.push_back(m);
  for (int i = 0; i < 3; ++i) {
    testdata::SpriteFrame fr;
    fr.fmodules.push_back({0, 0, 0, 0});
    f.frames.push_back(fr);
  }
  testdata::SpriteAnim first;
  first.aframes = {{0, 1, 0, 0, 0}, {1, 1, 0, 0, 0}, {2, 1, 0, 0, 0}};
  f.anims.push_back(first);
  for (int frame = 1; frame < 3; ++frame) {
    testdata::SpriteAnim a;
    a.aframes = {{frame, 1, 0, 0, 0}};
    f.anims.push_back(a);
  }
  return testdata::buildSprite(f);
}

inline testdata::FontLayout fontSpec() {
  testdata::FontLayout font;
  for (char16_t c : std::u16string(u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789%.")) {
    font.glyphs.push_back({c, 6, 0, 10});
  }
  return font;
}

struct GameFiles {
  testdata::BootTables boot;
  std::vector<Bytes> sharedSprites;  // one per shared slot
  std::vector<Bytes> levelSprites;   // one per level slot
  std::vector<std::string> generalTexts;
  std::vector<std::string> levelTexts;
  std::vector<testdata::MapData> maps;    // one per map entry
  std::vector<testdata::LevelData> levels;  // one per level
  bool titleImage = true;
  bool splashImage = true;
  // Resources left out of the archive, by name.
  std::vector<std::u16string> leaveOut;
};

// The string constants of the loading, by index.
inline const std::map<int32_t, const char*>& loadingConstants() {
  static const std::map<int32_t, const char*> constants = {
      {0, "sounds.bin"},    {83, "#"},           {97, "\t"},          {106, "boot.bin"},
      {107, "trig.bin"},    {108, "sprites.idx"}, {109, "menus.bin"},  {110, "charmap.bin"},
      {111, "title.png"},   {112, "splash.png"}, {113, "logo wait "}, {114, "maps.idx"},
      {115, "map"},         {116, "lsprites.idx"}, {117, "levels.idx"}, {118, "level"},
      {119, "texts.bin"},   {120, "lsp"},        {121, "sp"},         {122, "strings.bin"},
      {147, "%"},           {148, "progress"},   {169, "_"},          {32, "-"},
      {150, "$"},           {151, ","},
  };
  return constants;
}

class LoadingTest : public GameDataTest {
 protected:
  int32_t objectHeapBytes() const override { return 8 << 20; }
  int32_t dataHeapBytes() const override { return 16 << 20; }

  void SetUp() override {
    platform::setAudioBackend(platform::Backend::Headless);
    platform::headless_audio::setDeviceCount(1);
    platform::headless_audio::clearCaptures();
    GameDataTest::SetUp();
    for (const auto& [index, text] : loadingConstants()) putConstant(index, text);
    for (int32_t i = 89; i <= 96; ++i) putConstant(i, "msg");
    for (const auto& [index, text] : testdata::RecordStoreNaming{}.constants()) {
      putConstant(index, std::string(text.begin(), text.end()).c_str());
    }
    putConstant(1, "");
    installDeviceRms();
    installGameFramework();
    m_statics->initialize();
    StaticClass* b = m_statics;
    b->VtLibConfiguration.soundEnabled = 0;
    b->VtLibConfiguration.soundThreadEnabled = 0;
    b->CGame.frame.soundOptionsUnsaved = true;
    back = b->CGame.frame.backBuffer;
    ASSERT_NE(back, nullptr);
    b->CGame.frame.frameGraphics = javax_microedition_lcdui_Graphics::forImage(back);
    b->CGame.frame.frameGraphics->resetForPaint();
    files = defaultFiles();
  }
  void TearDown() override {
    for (int32_t i = 0; i < static_cast<int32_t>(StaticInit::kCount); ++i) {
      setStaticInitializer(static_cast<StaticInit>(i), nullptr);
    }
    platform::clearFakeTick();
    GameDataTest::TearDown();
    platform::clearBackendOverrides();
  }

  static GameFiles defaultFiles() {
    GameFiles f;
    f.boot.slotCount = 16;
    f.boot.levelSpriteBase = 12;
    f.boot.mapEntries = {0, 1};
    f.boot.masks = {std::vector<int32_t>(16, 1), std::vector<int32_t>(16, 1)};
    f.boot.types.unused = {1, 2};
    f.boot.types.layers = {10, 30};
    f.boot.types.flags = {0, 1};
    for (int s = 0; s < 12; ++s) {
      f.sharedSprites.push_back(s == 5 || s == 6 ? testdata::buildFont(fontSpec()) : plainSprite(4 + s));
    }
    for (int s = 0; s < 4; ++s) f.levelSprites.push_back(plainSprite(2 + s));
    f.generalTexts = {"Splash", "One", "Later"};
    f.levelTexts = {"Level"};
    for (int m = 0; m < 2; ++m) {
      testdata::MapData map;
      map.second = 7;
      for (int layer = 0; layer < 3; ++layer) {
        testdata::MapLayer l;
        l.flags = static_cast<uint8_t>(layer);
        l.columns = 30 + layer;
        l.rows = 15 + m;
        for (int c = 0; c < l.columns * l.rows; ++c) l.cells.push_back(static_cast<uint16_t>(c + layer));
        map.layers.push_back(l);
      }
      f.maps.push_back(map);
    }
    for (int lv = 0; lv < 2; ++lv) {
      testdata::LevelData level;
      level.headerA = 1000 + lv;
      level.headerShorts = {1, 2, 3};
      testdata::ActorRecord hero;
      hero.type = 7;
      hero.params = {5};
      level.actors.records = {hero};
      level.paths = {{{1, 2, 3, 4, 5, 6, 7, 8}}, {}};
      testdata::CinematicData cin;
      cin.id = 42;
      cin.tracks = {{3, {{1, 1, 1, 1, 1, 1, 1, 1}, {2, 2, 2, 2, 2, 2, 2, 2}}}};
      level.cinematics = {cin};
      f.levels.push_back(level);
    }
    return f;
  }

  // Every file of the game.
  std::vector<std::pair<std::u16string, Bytes>> resources() const {
    std::vector<std::pair<std::u16string, Bytes>> r;
    auto add = [&](std::u16string name, Bytes bytes) {
      for (const auto& skip : files.leaveOut) {
        if (skip == name) return;
      }
      r.emplace_back(std::move(name), std::move(bytes));
    };
    add(u"boot.bin", testdata::buildBootTables(files.boot));
    add(u"trig.bin", testdata::trigTables());
    std::vector<uint8_t> zeros(files.sharedSprites.size(), 0);
    testdata::IndexedSet shared = testdata::indexedSet(files.sharedSprites, zeros);
    add(u"sprites.idx", shared.index);
    for (auto& [n, bytes] : shared.files) add(u"sp" + toU16(std::to_string(n)), bytes);
    testdata::IndexedSet level =
        testdata::indexedSet(files.levelSprites, std::vector<uint8_t>(files.levelSprites.size(), 0));
    add(u"lsprites.idx", level.index);
    for (auto& [n, bytes] : level.files) add(u"lsp" + toU16(std::to_string(n)), bytes);
    add(u"menus.bin", testdata::menuTables(Bytes(8, 1), Bytes(16, 2)));
    testdata::PackWriter charMap;
    charMap.stored(testdata::typedInts(testdata::fontCharMap(fontSpec(), 16), 4));
    for (auto& [name, bytes] : charMap.build(u"charmap.bin", u"_")) add(name, bytes);
    testdata::PackWriter texts;
    texts.stored(testdata::textPack(0, files.generalTexts));
    for (size_t lv = 0; lv < files.levels.size(); ++lv) {
      texts.stored(testdata::textPack(static_cast<uint8_t>(lv + 1), files.levelTexts));
    }
    for (auto& [name, bytes] : texts.build(u"texts.bin", u"_")) add(name, bytes);
    add(u"strings.bin", testdata::stringTable({"one", "two"}));
    if (files.titleImage) add(u"title.png", testdata::rgbPng(800, 480, std::vector<uint32_t>(800 * 480, 0x3366CC)));
    if (files.splashImage) add(u"splash.png", testdata::rgbPng(40, 20, std::vector<uint32_t>(40 * 20, 0xFFFFFF)));
    std::vector<Bytes> maps;
    for (const auto& m : files.maps) maps.push_back(testdata::buildMap(m));
    testdata::IndexedSet mapSet = testdata::indexedSet(maps, std::vector<uint8_t>(maps.size(), 0));
    add(u"maps.idx", mapSet.index);
    for (auto& [n, bytes] : mapSet.files) add(u"map" + toU16(std::to_string(n)), bytes);
    std::vector<Bytes> levels;
    std::vector<uint8_t> levelFiles;
    for (size_t lv = 0; lv < files.levels.size(); ++lv) {
      levels.push_back(testdata::levelData(files.levels[lv]));
      levelFiles.push_back(static_cast<uint8_t>(lv));
    }
    testdata::IndexedSet levelSet = testdata::indexedSet(levels, levelFiles);
    add(u"levels.idx", levelSet.index);
    for (auto& [n, bytes] : levelSet.files) add(u"level" + toU16(std::to_string(n)), bytes);
    return r;
  }
  void installGame() const { install(resources()); }
  // Installs the game again: the archive's index is read anew and nothing
  // of the old data buffer is served.
  void reinstallGame() const {
    auto& index = m_statics->javax_microedition_io_ResourceInputStream;
    index.archiveFile = nullptr;
    index.entryNames = nullptr;
    index.entryOffsets = nullptr;
    index.entrySizes = nullptr;
    CGame::releaseDataBuffer();
    installGame();
  }

  static std::u16string toU16(const std::string& s) { return std::u16string(s.begin(), s.end()); }

  CGame_ScreenStatics& screens() const { return m_statics->CGame.screens; }
  ASpriteEx* slot(int32_t i) const {
    ObjectArray* sprites = screens().sprites;
    return sprites && i < sprites->length ? static_cast<ASpriteEx*>(sprites->elements()[i]) : nullptr;
  }

  // Runs one kind of loading from its first step; steps run until the
  // driver has run `steps` of them (failures included).
  void startKind(int32_t kind, int32_t next) const { CGame::startLoading(kind, next); }
  // Boot, then the title steps without running the title's state.
  void boot() const {
    CGame::startLoading(0, -1);
    for (int i = 0; i < CGame::kBootSteps; ++i) CGame::loadStep();
  }
  // Level steps [from, to] of the current level.
  void levelSteps(int32_t from, int32_t to) const {
    for (int32_t step = from; step <= to; ++step) {
      screens().loadStepIndex = step;
      screens().loadStepCount = CGame::kLevelSteps;
      screens().loadKind = 2;
      CGame::loadStep();
    }
  }

  // System.out into a byte array; the text written so far.
  void captureOut() {
    outBytes = newInstance<java_io_ByteArrayOutputStream>();
    m_statics->java_lang_System.out = newInstance<java_io_PrintStream>(outBytes);
  }
  std::string outText() const {
    ByteArray* b = outBytes ? outBytes->toByteArray() : nullptr;
    return b ? std::string(reinterpret_cast<const char*>(b->elements()), static_cast<size_t>(b->length)) : "";
  }

  GameFiles files;
  // Both stay reachable through statics: the back buffer and System.out.
  javax_microedition_lcdui_Image* back = nullptr;
  java_io_ByteArrayOutputStream* outBytes = nullptr;
};

}  // namespace loadingtest
