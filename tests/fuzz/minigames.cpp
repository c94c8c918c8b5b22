// The two minigames over any parameter and any keys: a level's terminal
// hands the grid its number of pieces from the level data, and the touch
// layer may put the tray cursor on any piece. The first four bytes are the
// pieces to place (signed), the pieces carried (signed) and the random seed;
// then one byte a frame: bits 0-4 press game keys 1 to 5, bit 5 holds them
// as well, bit 6 puts the tray cursor on the frame byte's low nibble minus
// 4, and bit 7 starts the code lock in place of the grid.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/array.h"
#include "core/classlib/java_util_Random.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/screens/CGame_hud.h"
#include "tests/fuzz/game_data_fuzz.h"
#include "tests/support/sprite_writers.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
constexpr size_t kParams = 4;
constexpr size_t kMaxFrames = 1200;

// A sprite whose frames and animations are small colour blocks.
ASpriteEx* blockSprite() {
  testdata::SpriteFile f;
  testdata::SpriteModule m;
  m.colour = true;
  m.argb = 0xFF00FF00u;
  m.width = 4;
  m.height = 4;
  f.modules = {m};
  for (int i = 0; i < 24; ++i) f.frames.push_back({{{0, 0, 0, 0}}, {}, {}, {}, 0});
  for (int i = 0; i < 24; ++i) {
    testdata::SpriteAnim anim;
    anim.aframes = {{i, 1, 0, 0, 0}, {(i + 1) % 24, 2, 0, 0, 0}};
    f.anims.push_back(anim);
  }
  f.palettes = {{0, 0xFFFFFFFFu}};
  const testdata::Bytes b = testdata::buildSprite(f);
  ByteArray* a = newByteArray(static_cast<int32_t>(b.size()));
  std::memcpy(a->elements(), b.data(), b.size());
  ASpriteEx* s = ASpriteEx::create();
  s->load(a, 0, static_cast<int32_t>(b.size()));
  return s;
}

Graphics* start() {
  static Graphics* g = nullptr;
  if (g) return g;
  gameDataFuzzStart();
  ASpriteEx::staticInit();
  CGame_Statics& c = getStaticClass()->CGame;
  c.frame.backBuffer = javax_microedition_lcdui_Image::createMutableImage(800, 480);
  g = Graphics::forImage(c.frame.backBuffer);
  c.frame.frameGraphics = g;
  c.tables.rgbTile = newIntArray(4096);
  c.tables.pulse = newIntArray(16);
  c.screens.sprites = newObjectArray(nullptr, 110);
  ASpriteEx* s = blockSprite();
  for (int32_t slot : {15, 77, 78}) c.screens.sprites->elements()[slot] = s;
  CGame* game = rawNew<CGame>();
  game->initFields();
  const int32_t sizes[] = {3, 3};
  game->grid = newMultiArray("[[I", sizes, 2);
  game->gridMarks = newBoolArray(9);
  c.frame.instance = game;
  c.frame.random = newInstance<java_util_Random>(int64_t{0});
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Graphics* g = start();
  if (size < kParams) return 0;
  CGame_Statics& c = getStaticClass()->CGame;
  CGame* game = c.frame.instance;
  c.frame.random->setSeed(data[2] << 8 | data[3]);
  c.popups.puzzlePieces = static_cast<int8_t>(data[1]);
  CGame::startMinigame(1, static_cast<int8_t>(data[0]));
  const size_t frames = size - kParams < kMaxFrames ? size - kParams : kMaxFrames;
  for (size_t i = 0; i < frames && popups::minigame() > 0; ++i) {
    const uint8_t b = data[kParams + i];
    if ((b & 0x80) && popups::minigame() == 1) CGame::startMinigame(2, 0);
    if (b & 0x40) game->gridTrayCursor() = (b & 0x0F) - 4;
    const uint32_t keys = (b & 0x1F) << 1;
    c.keys.keysPressed = keys;
    c.keys.keysHeld = (b & 0x20) ? keys : 0;
    c.frame.frameCount += 1;
    g->resetForPaint();
    if (popups::minigame() == 1) {
      CGame::updateGridMinigame();
      CGame::paintGridMinigame(g);
    } else {
      CGame::updateCodeMinigame();
      CGame::paintCodeMinigameScreen(g);
    }
  }
  popups::minigame() = 0;
  c.keys.keysPressed = 0;
  c.keys.keysHeld = 0;
  gameDataFuzzEnd();
  return 0;
}
