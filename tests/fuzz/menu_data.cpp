// The menus over any menu file: the bytes split into menu and item records
// as the boot loading keeps them, then every menu id opened, its list built
// and a few frames of input and painting run in it. The first 16 bytes are
// the frames' keys (a game key each, the high bit also holds it and the one
// before); the menu file follows (a 16-bit value, the menu and item counts,
// the records; records the data cannot hold are cut).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/array.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/framework/game_framework_setup.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/sprite_writers.h"

namespace {

constexpr size_t kKeyBytes = 16;
constexpr int32_t kFramesPerMenu = 8;
constexpr int32_t kMaxMenusOpened = 40;

ByteArray* bytesOf(const uint8_t* data, size_t n) {
  ByteArray* a = newByteArray(static_cast<int32_t>(n));
  if (a && n > 0) std::memcpy(a->elements(), data, n);
  return a;
}

// A menu sprite whose frames and animations 0..111 are small blocks.
ASpriteEx* menuSprite() {
  testdata::SpriteFile f;
  f.palettes = {{0x00000000u}};
  testdata::SpriteModule m;
  m.colour = true;
  m.argb = 0xFF336699u;
  m.width = 30;
  m.height = 12;
  f.modules = {m};
  for (int k = 0; k < 112; ++k) {
    testdata::SpriteFrame fr;
    fr.fmodules = {{0, -15, -6, 0}};
    f.frames.push_back(fr);
    testdata::SpriteAnim a;
    a.aframes = {{k, 1}, {(k + 1) % 112, 2}};
    f.anims.push_back(a);
  }
  const testdata::Bytes b = testdata::buildSprite(f);
  ASpriteEx* s = ASpriteEx::create();
  s->load(bytesOf(b.data(), b.size()), 0, static_cast<int32_t>(b.size()));
  return s;
}

CGame* start() {
  static CGame* game = nullptr;
  if (game) return game;
  fuzzStartRuntime(8 << 20, 8 << 20);
  StaticClass* statics = getStaticClass();
  statics->constantPool = newObjectArray(nullptr, 240);
  for (int32_t i : {1, 56, 135, 137, 138, 139, 169}) {
    String* s = newStringFromCString(i == 56 ? "UTF-8" : i == 135 ? "/" : "");
    s->collectable = 0;
    statics->constantPool->elements()[i] = s;
  }
  installGameFramework();
  statics->initialize();
  CGame_Statics& c = statics->CGame;
  c.frame.backBuffer = javax_microedition_lcdui_Image::createMutableImage(800, 480);
  c.frame.frameGraphics = javax_microedition_lcdui_Graphics::forImage(c.frame.backBuffer);
  game = newInstance<CGame>(nullptr, nullptr);
  c.frame.instance = game;
  c.screens.sprites = newObjectArray(nullptr, 16);
  c.screens.sprites->elements()[7] = menuSprite();
  c.screens.sprites->elements()[4] = menuSprite();
  return game;
}

// Back to no menu, a fresh save and the main menus' state.
void reset(CGame* game) {
  CGame_Statics& c = getStaticClass()->CGame;
  c.menus = CGame_Statics::Menus{};
  c.screens.currentMenu = -1;
  c.screens.menuSelectedRow = 0;
  c.screens.menuTop = 0;
  c.screens.menuTransition = 0;
  c.screens.menuScroll = 1;
  c.screens.titlePhase = 0;
  c.screens.titlePhaseFrames = 0;
  c.screens.unloadStep = 0;
  c.frame.gameState = 3;
  c.frame.gameSubState = 1;
  for (IntArray* a : {game->listSelection, game->listRowItems, game->listScroll, c.tables.menuStack.get()}) {
    if (a) std::fill(a->elements(), a->elements() + a->length, 0);
  }
  game->listMenu = -9999;
  ByteArray* save = c.tables.saveData;
  if (save) std::fill(save->elements(), save->elements() + save->length, 0);
}

void setKeys(uint8_t now, uint8_t before) {
  CGame_KeyStatics& k = getStaticClass()->CGame.keys;
  const uint32_t pressed = 1u << (now % 24);
  uint32_t held = pressed;
  if (now & 0x80) held |= 1u << (before % 24);
  k.keysPressed = pressed;
  k.keysHeld = held;
  k.keysReleased = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CGame* game = start();
  reset(game);
  uint8_t keys[kKeyBytes] = {};
  if (size > 0) std::memcpy(keys, data, std::min(size, kKeyBytes));
  const uint8_t* file = size > kKeyBytes ? data + kKeyBytes : nullptr;
  const size_t fileSize = size > kKeyBytes ? size - kKeyBytes : 0;
  int32_t menus = fileSize > 2 ? static_cast<int8_t>(file[2]) : 0;
  int32_t items = fileSize > 3 ? static_cast<int8_t>(file[3]) : 0;
  menus = std::max(menus, 0);
  items = std::max(items, 0);
  const size_t recordsAt = 4;
  const size_t available = fileSize > recordsAt ? fileSize - recordsAt : 0;
  const size_t menuBytes = std::min<size_t>(4 * static_cast<size_t>(menus), available);
  const size_t itemBytes = std::min<size_t>(8 * static_cast<size_t>(items), available - menuBytes);
  CGame_Statics& c = getStaticClass()->CGame;
  c.loading.menuRecords = bytesOf(file ? file + recordsAt : nullptr, menuBytes);
  c.loading.menuItemRecords = bytesOf(file ? file + recordsAt + menuBytes : nullptr, itemBytes);

  int32_t frame = 0;
  for (int32_t id = 0; id < std::min(std::max(menus, 1), kMaxMenusOpened); ++id) {
    c.frame.gameState = id % 3 == 0 ? 8 : 3;
    CGame::gotoMenu(id);
    for (int32_t f = 0; f < kFramesPerMenu; ++f, ++frame) {
      setKeys(keys[frame % kKeyBytes], keys[(frame + kKeyBytes - 1) % kKeyBytes]);
      c.frame.frameCount = frame;
      if (c.frame.gameState != 3 && c.frame.gameState != 8 && c.frame.gameState != 13) c.frame.gameState = 3;
      CGame::menuState(game);
      currentThreadState()->pendingException = nullptr;
    }
  }
  c.loading.menuRecords = nullptr;
  c.loading.menuItemRecords = nullptr;
  currentThreadState()->pendingException = nullptr;
  fuzzCollect();
  return 0;
}
