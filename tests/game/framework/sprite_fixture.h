#pragma once
// The fixture of the sprite tests: the game's statics initialised, the
// string constants of the sprite code, and an 800x480 back buffer to paint
// into, read back as RGB565.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/ASpriteEx.h"
#include "tests/game/framework/game_statics_fixture.h"
#include "tests/support/sprite_writers.h"

class SpriteTest : public GameStaticsTest {
 protected:
  int32_t objectHeapBytes() const override { return 8 << 20; }
  int32_t dataHeapBytes() const override { return 16 << 20; }

  void SetUp() override {
    GameStaticsTest::SetUp();
    for (int32_t i = 89; i <= 96; ++i) putConstant(i, "msg");
    putConstant(1, "");
    putConstant(32, "-");
    putConstant(97, "\t");
    putConstant(150, "$");
    putConstant(151, ",");
    back = javax_microedition_lcdui_Image::createMutableImage(800, 480);
    g = javax_microedition_lcdui_Graphics::forImage(back);
    ASSERT_NE(g, nullptr);
    // Held by statics, so a collection keeps them.
    m_statics->CGame.frame.backBuffer = back;
    m_statics->CGame.frame.frameGraphics = g;
    g->resetForPaint();
  }

  static ByteArray* bytesOf(const testdata::Bytes& b) {
    ByteArray* a = newByteArray(static_cast<int32_t>(b.size()));
    if (!b.empty()) std::memcpy(a->elements(), b.data(), b.size());
    return a;
  }
  static ASpriteEx* load(const testdata::Bytes& b) {
    ASpriteEx* s = ASpriteEx::create();
    s->load(bytesOf(b), 0, static_cast<int32_t>(b.size()));
    return s;
  }
  static ASpriteEx* load(const testdata::SpriteFile& f) { return load(testdata::buildSprite(f)); }

  // The back buffer's pixel at (x, y), RGB565.
  uint16_t pixel(int32_t x, int32_t y) const {
    lcdui::PixelSurface s{};
    if (!back->surface(&s)) return 0;
    return s.pixels[x + y * s.pitch];
  }
  std::vector<uint16_t> allPixels() const {
    lcdui::PixelSurface s{};
    std::vector<uint16_t> out;
    if (!back->surface(&s)) return out;
    for (int32_t y = 0; y < 480; ++y) out.insert(out.end(), s.pixels + y * s.pitch, s.pixels + y * s.pitch + 800);
    return out;
  }
  void clear() {
    g->setClip(0, 0, 800, 480);
    g->setColor(0);
    g->fillRect(0, 0, 800, 480);
  }
  // The bounding box {left, top, right, bottom} (inclusive) of the pixels
  // that are not black; all -1 when none.
  std::vector<int32_t> paintedBox() const {
    lcdui::PixelSurface s{};
    std::vector<int32_t> box{-1, -1, -1, -1};
    if (!back->surface(&s)) return box;
    for (int32_t y = 0; y < 480; ++y) {
      for (int32_t x = 0; x < 800; ++x) {
        if (s.pixels[x + y * s.pitch] == 0) continue;
        if (box[0] < 0 || x < box[0]) box[0] = x;
        if (box[1] < 0) box[1] = y;
        if (x > box[2]) box[2] = x;
        box[3] = y;
      }
    }
    return box;
  }

  javax_microedition_lcdui_Image* back = nullptr;
  javax_microedition_lcdui_Graphics* g = nullptr;
};

// A solid module of width x height in palette index 1.
inline testdata::SpriteModule solidModule(int w, int h, uint8_t index = 1) {
  testdata::SpriteModule m;
  m.width = w;
  m.height = h;
  m.indexes.assign(static_cast<size_t>(w * h), index);
  return m;
}
