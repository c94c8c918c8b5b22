// The sprite loader over any bytes, then everything the game does with a
// loaded sprite: every frame and animation painted (decoded and cached,
// mirrored, through each palette and mapping), the rectangle and timing
// queries, and a text drawn with the sprite as a font.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/ASpriteEx.h"
#include "tests/fuzz/game_data_fuzz.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

Graphics* startSprites() {
  static Graphics* g = nullptr;
  if (g) return g;
  gameDataFuzzStart();
  ASpriteEx::staticInit();
  CGame_FrameStatics& f = getStaticClass()->CGame.frame;
  f.backBuffer = javax_microedition_lcdui_Image::createMutableImage(800, 480);
  g = Graphics::forImage(f.backBuffer);
  f.frameGraphics = g;
  return g;
}

void paintEverything(ASpriteEx* s, Graphics* g) {
  const int32_t frames = std::min(s->frameCount(), 128);
  const int32_t anims = std::min(s->animCount(), 32);
  const int32_t palettes = std::min(s->paletteCount, 16);
  const int32_t mappings = std::min(s->mappingCount, 16);
  for (int32_t p = 0; p <= palettes; ++p) {  // one past the last: not drawn
    s->currentPalette = p;
    for (int32_t m = -1; m < mappings; ++m) {
      s->currentMapping = m;
      for (int32_t f = 0; f < frames; ++f) {
        s->paintFrame(g, f, 400, 240, (f + p) & 7, 0, 0);
        s->paintFrame(g, f, -5, 475, 3, 0, 0);
      }
    }
  }
  s->currentPalette = 0;
  s->currentMapping = -1;
  IntArray* rect = newIntArray(4);
  for (int32_t a = 0; a < anims; ++a) {
    for (int32_t i = 0; i < 6; ++i) s->paintAnim(g, a, (a & 1) != 0, 100, 100, i & 3, 0, 0, true);
    const int32_t n = std::min(s->getAFrameCount(a), 32);
    for (int32_t k = 0; k < n; ++k) {
      s->paintAFrameOffset(g, a, k, 300, 200, k & 3, 0, 0);
      s->getAFrameRect(rect, a, k);
      s->getAFrameRectAt(k, rect, a, k);
      s->getAFrameMoveX(a, k, 0, 1);
      s->getAFrameMoveY(a, k, 0, 2);
    }
    s->getAFrameAt(a, 7);
    s->getAnimDuration(a);
  }
  for (int32_t f = 0; f < frames; ++f) {
    s->getFrameRectCount(f);
    s->getFrameWidth(f);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Graphics* g = startSprites();
  ASpriteEx* s = ASpriteEx::create();
  s->load(fuzzInputBytes(data, size), 0, static_cast<int32_t>(size));
  paintEverything(s, g);
  // The sprite as a font.
  ASpriteEx::initCharMap(nullptr);
  s->drawPageAt(g, newStringFromCString("ab cd|{ef} gh ij"), 400, 240, 60, Graphics::HCENTER | Graphics::VCENTER);
  // The cached path: every palette built (with a fixed alpha for half of
  // them), the raw data dropped.
  getStaticClass()->ASpriteEx.alpha = (size & 1) ? 153 : -1;
  s->buildAllCaches();
  s->buildModuleCache(0, 0, -1, 1);
  getStaticClass()->ASpriteEx.alpha = -1;
  s->dropModuleData();
  paintEverything(s, g);
  s->releaseModuleCache();
  s->release();
  gameDataFuzzEnd();
  return 0;
}
