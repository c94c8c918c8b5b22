// The promotion data file: any bytes as the file. The module starts on it
// (catalogue and links from a fixed descriptor), the screen is opened and
// loaded, then paged through, its lists scrolled, links chosen, taps hit
// and every frame painted.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/array.h"
#include "core/classlib/java_util_Hashtable.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/midlet/javax_microedition_midlet_MIDlet.h"
#include "game/framework/CGame.h"
#include "game/screens/Pravo.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/promo_writers.h"

namespace {

std::filesystem::path g_dataFile;

void putConstant(int32_t index, const char* text) {
  String* s = newStringFromCString(text);
  s->collectable = 0;
  getStaticClass()->constantPool->elements()[index] = s;
}

void start() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  char folder[] = "/tmp/nf_fuzz_promo_XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  setenv("NIGHTFOLD_PROGRAM_FILES", folder, 1);
  std::filesystem::path install = std::filesystem::path(folder) / "Vantorel" / "Nightfold";
  std::filesystem::create_directories(install);
  g_dataFile = install / "promo.bar";
  fuzzStartRuntime(8 << 20, 16 << 20);
  getStaticClass()->constantPool = newObjectArray(nullptr, 240);
  for (const auto& [index, text] : testdata::promoConstantTexts()) putConstant(index, text.c_str());
  putConstant(9, "\\Program Files\\Vantorel\\Nightfold\\promo.bar");
  // No visit record: its store is written to the disk on every visit, which
  // is not what this target is about.
  putConstant(60, "");
  for (auto [index, text] : {std::pair{99, "full"}, {100, "\\"}, {101, "rms_"}, {102, ".db"}, {103, "no"}, {104, "."}}) {
    putConstant(index, text);
  }
}

// Images of many megapixels each cost a large allocation: such inputs are
// left to the tests.
bool hasHugeImage(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 12 <= size; ++i) {
    if (std::memcmp(data + i, "IHDR", 4) != 0) continue;
    auto be = [&](size_t at) {
      return uint64_t{data[at]} << 24 | uint64_t{data[at + 1]} << 16 | uint64_t{data[at + 2]} << 8 | data[at + 3];
    };
    if (be(i + 4) * be(i + 8) > (1u << 22)) return true;
  }
  return false;
}

javax_microedition_midlet_MIDlet* makeMidlet() {
  auto* midlet = newInstance<javax_microedition_midlet_MIDlet>();
  const std::pair<const char*, const char*> properties[] = {
      {"Promo-Template", "http://games.example.com/$ITEM$/?x&lang=EN"},
      {"Promo-Pages", "ALPHA=alpha;BETA=beta;K0=k;K1=k1;A=a"},
      {"Promo-Main", "http://games.example.com/"},
      {"Promo-Main-Keys", "MAIN=all;CODE=7;AL=more;BL=extra;DL=DL"},
      {"Promo-List-A", "A1=one;A2=two;R0=r;R1=r"},
      {"Promo-List-B", "B1=bee"},
      {"Promo-Text", "New games\\nevery week"},
  };
  for (const auto& [key, value] : properties) {
    midlet->m_properties->put(newStringFromCString(key), newStringFromCString(value));
  }
  return midlet;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start();
  if (size > (1 << 18) || hasHugeImage(data, size)) return 0;
  {
    std::ofstream out(g_dataFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  Pravo_Statics& s = getStaticClass()->Pravo;
  std::memset(static_cast<void*>(&s), 0, sizeof s);
  Pravo::staticInit();
  auto* screen = javax_microedition_lcdui_Image::createMutableImage(800, 480);
  auto* g = screen ? screen->getGraphics() : nullptr;
  Pravo::init(makeMidlet(), rawNew<CGame>(), 800, 480, nullptr);
  Pravo::findDirectLink();
  if (Pravo::isAvailable() && g) {
    // The language from the input's last byte: the table's first two.
    Pravo::enter(newStringFromCString("Loading"), size > 0 ? data[size - 1] & 1 : 0);
    static const int32_t kActions[] = {0, 24, 32, 32, 21, 24, 32, 25, 0, 24, 23, 23, 32, 27, 0, 24, 24, 26, 0};
    int32_t frame = 0;
    for (; frame < 60 && s.state == Pravo::kStateLoading; ++frame) {
      if (Pravo::update(0)) break;
      Pravo::paint(g);
    }
    for (int32_t action : kActions) {
      if (Pravo::update(action)) break;
      // A chosen link is dropped before the paint would open it.
      if (s.pendingLink) {
        s.pendingLink = nullptr;
        s.state = Pravo::kStateBrowsing;
      }
      Pravo::paint(g);
      Pravo::pointerPressed(400, 200);
      Pravo::pointerDragged(790, 240);
      Pravo::pointerReleased(10 + action * 7, 470);
      s.keepAction = 0;
    }
  }
  currentThreadState()->pendingException = nullptr;
  fuzzCollect();
  return 0;
}
