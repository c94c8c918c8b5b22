#include <gtest/gtest.h>

#include "core/array.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/CGame.h"
#include "tests/game/framework/game_statics_fixture.h"

namespace {

using Image = javax_microedition_lcdui_Image;

uint16_t* pixelAt(Image* image, int32_t x, int32_t y) {
  return reinterpret_cast<uint16_t*>(image->getShortPixels()->elements()) + y * (image->m_stride / 2) + x;
}

// A pixel value that differs between neighbours and across tile seams.
uint16_t pattern(int32_t x, int32_t y) { return static_cast<uint16_t>((x * 31 + y * 977) & 0xFFFF); }

using PortraitBlit = GameStaticsTest;

TEST_F(PortraitBlit, ViewPointLandsOnScreenPoint479MinusYX) {
  Image* view = statics()->CGame.frame.backBuffer;
  ASSERT_NE(view, nullptr);
  ASSERT_EQ(view->getWidth(), 800);
  ASSERT_EQ(view->getHeight(), 480);
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 800; ++x) *pixelAt(view, x, y) = pattern(x, y);
  }
  Image* screen = Image::createMutableImage(480, 800);
  ASSERT_NE(screen, nullptr);
  CGame::blitPortrait(screen->getGraphics(), view);
  // The corners and the points on both sides of a tile seam.
  struct {
    int32_t x, y, sx, sy;
  } points[] = {{0, 0, 479, 0}, {799, 479, 0, 799}, {799, 0, 479, 799}, {0, 479, 0, 0},
                {79, 59, 420, 79}, {80, 60, 419, 80}, {80, 59, 420, 80}, {79, 60, 419, 79}};
  for (auto p : points) {
    EXPECT_EQ(*pixelAt(screen, p.sx, p.sy), pattern(p.x, p.y)) << "view (" << p.x << ", " << p.y << ")";
  }
  int32_t wrong = 0;
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 800; ++x) wrong += *pixelAt(screen, 479 - y, x) != pattern(x, y);
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(PortraitBlit, NoScreenDrawsNothing) {
  CGame::blitPortrait(nullptr, statics()->CGame.frame.backBuffer);
}

}  // namespace

#include "game/framework/CDebug.h"
#include "platform/tick.h"

namespace {

TEST_F(PortraitBlit, FpsBarsDrawNothingTwiceInOneMillisecond) {
  Image* image = Image::createMutableImage(240, 40);
  ASSERT_NE(image, nullptr);
  javax_microedition_lcdui_Graphics* g = image->getGraphics();
  platform::setFakeTick(5000);
  *pixelAt(image, 5, 12) = 0x1111;
  CDebug::drawFps(g);
  // 1000 / 5000 ms is 0 fps: the FPS row stays black, the bar strip too.
  EXPECT_EQ(*pixelAt(image, 5, 12), 0);
  EXPECT_EQ(statics()->CDebug.lastTick, 5000);
  *pixelAt(image, 5, 12) = 0x2222;
  CDebug::drawFps(g);
  EXPECT_EQ(*pixelAt(image, 5, 12), 0x2222);
  // The clip is given back.
  EXPECT_EQ(g->getClipHeight(), 40);
  platform::setFakeTick(5010);  // 100 fps: the green bar fills the row
  CDebug::drawFps(g);
  EXPECT_EQ(*pixelAt(image, 239, 12), 0x07E0);
  platform::clearFakeTick();
}

}  // namespace
