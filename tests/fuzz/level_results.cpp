// The level results over any saved progress: the input's first 210 bytes
// are the save array (missing bytes 0), then the level, the difficulty, the
// item mode, the items collected and the collection state (one signed byte
// each), the eleven committed statistics (big-endian 16-bit), and then one
// byte per frame naming the game key pressed in it (above 23: none). The
// results screen runs until it leaves or the keys run out.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/array.h"
#include "core/statics.h"
#include "core/threads.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/CGame.h"
#include "tests/fuzz/game_data_fuzz.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
constexpr size_t kSaveBytes = 210;
constexpr size_t kHeader = kSaveBytes + 5 + 2 * 11;
constexpr int32_t kMaxFrames = 400;

IntArray* intsOf(std::initializer_list<int32_t> v) {
  IntArray* a = newIntArray(static_cast<int32_t>(v.size()));
  int32_t i = 0;
  for (int32_t x : v) a->elements()[i++] = x;
  return a;
}

Graphics* start() {
  static Graphics* g = nullptr;
  if (g) return g;
  gameDataFuzzStart();
  CGame_Statics& c = getStaticClass()->CGame;
  c.frame.backBuffer = javax_microedition_lcdui_Image::createMutableImage(800, 480);
  g = Graphics::forImage(c.frame.backBuffer);
  c.frame.frameGraphics = g;
  c.tables.saveData = newByteArray(static_cast<int32_t>(kSaveBytes));
  c.tables.stats = newObjectArray(nullptr, 11);
  for (int32_t i = 0; i < 11; ++i) c.tables.stats->elements()[i] = newIntArray(2);
  c.tables.resultWeights = intsOf({200, 150, -200, -200, -100, 100, 20, -20, -200, -10, 100});
  c.tables.collectionCaps = intsOf({2, 2, 2, 2, 0, 1, 1, 1, 2});
  return g;
}

uint8_t at(const uint8_t* data, size_t size, size_t i) { return i < size ? data[i] : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Graphics* g = start();
  CGame_Statics& c = getStaticClass()->CGame;
  std::memset(c.tables.saveData->elements(), 0, kSaveBytes);
  if (size > 0) std::memcpy(c.tables.saveData->elements(), data, size < kSaveBytes ? size : kSaveBytes);
  c.loading.currentLevel = static_cast<int8_t>(at(data, size, kSaveBytes));
  c.ingame.difficulty = static_cast<int8_t>(at(data, size, kSaveBytes + 1));
  c.ingame.unlimitedItems = at(data, size, kSaveBytes + 2) & 1;
  c.ingame.itemsCollected = static_cast<int8_t>(at(data, size, kSaveBytes + 3));
  c.ingame.collectionState = static_cast<int8_t>(at(data, size, kSaveBytes + 4));
  c.ingame.collectionUnlocked = false;
  for (int32_t i = 0; i < 11; ++i) {
    const size_t p = kSaveBytes + 5 + 2 * static_cast<size_t>(i);
    auto* row = static_cast<IntArray*>(c.tables.stats->elements()[i]);
    row->elements()[0] = static_cast<int16_t>(at(data, size, p) << 8 | at(data, size, p + 1));
  }
  c.frame.gameState = 7;
  c.frame.gameSubState = 6;
  c.ingame.menuSelection = 0;
  c.screens.unloadStep = 0;
  for (int32_t frame = 0; frame < kMaxFrames; ++frame) {
    if (c.frame.gameState != 7 || c.frame.gameSubState != 6) break;
    const size_t k = kHeader + static_cast<size_t>(frame);
    if (k >= size && c.ingame.menuSelection >= CGame::kResultsRevealed) break;
    const uint8_t key = at(data, size, k);
    c.keys.keysPressed = key < 24 ? 1u << key : 0u;
    c.frame.frameCount = frame;
    CGame::inGameState(nullptr, g);
  }
  c.keys.keysPressed = 0;
  gameDataFuzzEnd();
  return 0;
}
