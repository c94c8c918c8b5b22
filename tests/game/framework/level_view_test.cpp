// The level view's render modes: normal, scanlines with their burst, and
// the second view's window (opening, tint, closing), in the back buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/game/framework/map_fixture.h"

namespace {

using namespace testdata;
using namespace mapfix;

class LevelView : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    installMap(plainMap(60, 30));
    camera().cameraMaxX = 60 * 40 - 800;
    camera().cameraMaxY = 30 * 40 - 420;
    hero = makeHero();
    itemValue(hero, 8, 0) = 3;
    statics()->CGame.frame.gameState = 7;
  }
  void frame() {
    clear();
    CGame::paintBackground(g);
  }
  int32_t elementsInUse() {
    int32_t n = 0;
    ObjectArray* list = tables().elements;
    for (int32_t i = 0; i < list->length; ++i) n += static_cast<IntArray*>(list->elements()[i])->elements()[7] != 0;
    return n;
  }
  CHero* hero = nullptr;
};

TEST_F(LevelView, NormalModePaintsTheLevelUnderTheHud) {
  frame();
  EXPECT_EQ(pixel(0, 60), kRed);
  EXPECT_EQ(pixel(799, 479), kRed);
  EXPECT_EQ(pixel(0, 59), 0);
  // A mode without a view draws nothing.
  screens().renderMode = 2;
  frame();
  EXPECT_EQ(pixel(0, 60), 0);
}

TEST_F(LevelView, ScanlinesBurstAtFrames152To157AndCostItemEight) {
  CGame::setRenderMode(1);
  EXPECT_EQ(screens().renderMode, 1);
  EXPECT_EQ(screens().previousRenderMode, 0);
  EXPECT_EQ(elementsInUse(), 0);  // the flash element is refused
  for (int32_t f = 1; f <= 157; ++f) {
    frame();
    const bool lines = f >= 2;
    ASSERT_EQ(pixel(5, 70), lines ? 0 : kRed) << "frame " << f;
    ASSERT_EQ(pixel(5, 470), lines ? 0 : kRed) << "frame " << f;
    ASSERT_EQ(pixel(5, 71), kRed) << "frame " << f;
    ASSERT_EQ(pixel(5, 60), kRed) << "frame " << f;
    if (f < 152) {
      ASSERT_EQ(screens().scanlineBurst, 0) << "frame " << f;
    } else if (f == 152) {
      EXPECT_EQ(screens().scanlineBurst, 5);
    }
    if (f < 157) {
      ASSERT_EQ(screens().renderMode, 1) << "frame " << f;
      ASSERT_EQ(itemValue(hero, 8, 0), 3) << "frame " << f;
    }
  }
  EXPECT_EQ(screens().renderMode, 0);
  EXPECT_EQ(screens().previousRenderMode, 1);
  EXPECT_EQ(itemValue(hero, 8, 0), 2);
  frame();
  EXPECT_EQ(pixel(5, 70), kRed);
}

TEST_F(LevelView, ThePauseMenuHoldsTheScanlineTimer) {
  statics()->CGame.frame.gameState = 8;
  CGame::setRenderMode(1);
  for (int32_t f = 1; f <= 300; ++f) frame();
  EXPECT_EQ(levelView().scanlineTimer, 150);
  EXPECT_EQ(screens().scanlineBurst, 0);
  EXPECT_EQ(screens().renderMode, 1);
  EXPECT_EQ(pixel(5, 70), 0);  // the lines stay
  // A burst already running goes on in the pause menu.
  screens().scanlineBurst = 2;
  frame();
  frame();
  EXPECT_EQ(screens().renderMode, 0);
  EXPECT_EQ(itemValue(hero, 8, 0), 2);
}

TEST_F(LevelView, EnteringTheSecondViewMakesABlackWindow) {
  CGame::setRenderMode(4);
  ASSERT_NE(screens().secondViewImage.get(), nullptr);
  ASSERT_NE(screens().secondViewGraphics.get(), nullptr);
  ASSERT_NE(screens().secondViewPixels.get(), nullptr);
  EXPECT_EQ(screens().secondViewPixels->length, 19200);
  EXPECT_EQ(screens().secondViewImage->getWidth(), 160);
  EXPECT_EQ(screens().secondViewImage->getHeight(), 120);
  EXPECT_FALSE(screens().secondViewReady);
  EXPECT_EQ(screens().secondViewState, 0);
  EXPECT_EQ(screens().previousRenderMode, 0);
  // The same mode again changes nothing.
  auto* image = screens().secondViewImage.get();
  screens().secondViewState = 2;
  CGame::setRenderMode(4);
  EXPECT_EQ(screens().secondViewImage.get(), image);
  EXPECT_EQ(screens().secondViewState, 2);
}

class SecondView : public LevelView {
 protected:
  void SetUp() override {
    LevelView::SetUp();
    // A second camera over the map's middle.
    levelView().secondMinX = 400;
    levelView().secondMaxX = 800;
    levelView().secondMinY = 200;
    levelView().secondMaxY = 400;
    levelView().secondFocusX = 1000;
    levelView().secondFocusY = 500;
    levelView().secondViewY = 0;
    CGame::setRenderMode(4);
    hero->anim = 280;
    frame();  // the first frame paints the level and the banner
    ASSERT_TRUE(screens().secondViewReady);
  }
  std::vector<int32_t> size() { return {levelView().secondViewWidth, levelView().secondViewHeight}; }
};

TEST_F(SecondView, OpensInStepsOfFortyAfterTheHeroIsReady) {
  EXPECT_EQ(pixel(5, 65), kRed);  // the level of the first frame
  frame();
  frame();
  EXPECT_EQ(screens().secondViewState, 0);  // waits while animation 280 runs
  hero->anim = 0;
  frame();
  EXPECT_EQ(screens().secondViewState, 1);
  EXPECT_EQ(size(), (std::vector<int32_t>{0, 0}));
  const std::vector<std::vector<int32_t>> steps = {{40, 0},   {80, 0},   {120, 0},  {160, 0},
                                                   {160, 40}, {160, 80}, {160, 120}};
  for (const auto& step : steps) {
    frame();
    EXPECT_EQ(size(), step);
    EXPECT_EQ(screens().secondViewState, 1);
  }
  frame();
  EXPECT_EQ(screens().secondViewState, 2);
  // The main camera took the second camera's values.
  EXPECT_EQ(camera().cameraX, 600);
  EXPECT_EQ(camera().cameraY, 290);
  EXPECT_EQ(camera().cameraMinX, 400);
  EXPECT_EQ(camera().cameraMaxY, 400);
}

TEST_F(SecondView, TheOpenWindowIsTintedAndClipped) {
  hero->anim = 0;
  for (int32_t i = 0; i < 9; ++i) frame();
  ASSERT_EQ(screens().secondViewState, 2);
  // The window image holds the level (red tiles) as its own pixels read.
  IntArray* px = newIntArray(1);
  screens().secondViewImage->getRGB(px, 0, 1, 10, 10, 1, 1);
  const uint32_t red = static_cast<uint32_t>(px->elements()[0]);
  const int32_t r = (red >> 16) & 0xFF;
  const int32_t gr = (red >> 8) & 0xFF;
  const int32_t b = red & 0xFF;
  ASSERT_GT(r, 200);
  // phase = (400 - 1000 + 400) x 2 + (500 - 200 - 210) / 2 = -355.
  // Pixel (row 100, column 150): d = -105, outside the bands: blue tint.
  const uint32_t tinted = 0xFF000000u | r << 16 | gr << 8 | std::min(255, b + 32);
  EXPECT_EQ(pixel(240 + 150, 140 + 100), rgb565(tinted));
  // With focus x 900 the phase is -155: row 0 lies in the band [-59, -20]
  // from column 96 to column 135.
  levelView().secondFocusX = 900;
  frame();
  const uint32_t bright =
      0xFF000000u | std::min(255, r + 32) << 16 | std::min(255, gr + 32) << 8 | std::min(255, b + 64);
  EXPECT_EQ(pixel(240 + 96, 140), rgb565(bright));
  EXPECT_EQ(pixel(240 + 135, 140), rgb565(bright));
  EXPECT_EQ(pixel(240 + 95, 140), rgb565(tinted));
  EXPECT_EQ(pixel(240 + 136, 140), rgb565(tinted));
  // Outside the clip (the window grows from (319, 199)) nothing is drawn.
  EXPECT_EQ(pixel(239, 200), 0);
  EXPECT_EQ(pixel(320, 139), 0);
  EXPECT_EQ(pixel(401, 200), 0);
  EXPECT_EQ(g->getClipX(), 239);
  EXPECT_EQ(g->getClipY(), 139);
  EXPECT_EQ(g->getClipWidth(), 162);
}

TEST_F(SecondView, PixelsOfTheKeyColourAreTransparent) {
  // Every tile frame 5: its left 10 columns are green. RGB565 green reads
  // back as 0xFF00FF00, never as the stored key 0xFF00FC00, so the game's
  // key matches nothing; with the key set to that green the columns drop out.
  MapData map = plainMap(60, 30);
  for (auto& cell : map.layers[0].cells) cell = 5;
  installMap(map);
  hero->anim = 0;
  for (int32_t i = 0; i < 9; ++i) frame();
  ASSERT_EQ(screens().secondViewState, 2);
  IntArray* px = newIntArray(1);
  screens().secondViewImage->getRGB(px, 0, 1, 0, 50, 1, 1);  // camera x 600: a tile's first column
  ASSERT_EQ(static_cast<uint32_t>(px->elements()[0]), 0xFF00FF00u);
  EXPECT_EQ(pixel(240, 190), rgb565(0x00FF20));  // tinted like any other pixel
  tables().secondViewColors->elements()[3] = static_cast<int32_t>(0xFF00FF00u);
  frame();
  EXPECT_EQ(pixel(240, 190), 0);  // shows what was under the window
  EXPECT_EQ(pixel(249, 190), 0);
  EXPECT_NE(pixel(250, 190), 0);  // the blue part of the tile, tinted
  EXPECT_EQ(pixel(280, 190), 0);  // the next tile's green
}

TEST_F(SecondView, ClosesAndGivesTheHeroAnimationFiftyFour) {
  hero->anim = 0;
  for (int32_t i = 0; i < 9; ++i) frame();
  ASSERT_EQ(screens().secondViewState, 2);
  screens().secondViewState = 3;
  const std::vector<std::vector<int32_t>> steps = {{160, 80}, {160, 40}, {160, 0}, {120, 0}, {80, 0}, {40, 0}, {0, 0}};
  for (const auto& step : steps) {
    frame();
    EXPECT_EQ(size(), step);
  }
  EXPECT_EQ(screens().renderMode, 4);
  frame();
  EXPECT_EQ(hero->anim, 54);
  EXPECT_EQ(screens().renderMode, 0);
  EXPECT_EQ(screens().previousRenderMode, 4);
  EXPECT_EQ(screens().secondViewImage.get(), nullptr);
  EXPECT_EQ(screens().secondViewGraphics.get(), nullptr);
  EXPECT_EQ(screens().secondViewPixels.get(), nullptr);
  EXPECT_EQ(paintedBox(), (std::vector<int32_t>{-1, -1, -1, -1}));  // nothing drawn that frame
}

TEST_F(SecondView, AHeightNotAMultipleOfFortyEndsAtZeroWithoutARefresh) {
  hero->anim = 0;
  for (int32_t i = 0; i < 9; ++i) frame();
  screens().secondViewState = 3;
  levelView().secondViewHeight = 30;
  camera().cameraX = 5;
  frame();
  EXPECT_EQ(size(), (std::vector<int32_t>{160, 0}));
  EXPECT_EQ(camera().cameraX, 5);  // no refresh, so no camera step
}

}  // namespace

namespace {

// A level frame on a data heap that moves every block at each allocation:
// the map's cells, the element list and the window's pixels are indexed
// afresh after anything that may allocate (decoding tiles, translucent
// boxes, the window image).
using MovingLevelView = MovingHeapOf<LevelView>;
NF_MOVING_HEAP_SUITE(MovingLevelView);

TEST_P(MovingLevelView, LevelElementsAndSecondView) {
  MapData map = plainMap(60, 30);
  map.layers[0].at(1, 0) = 0x8005;
  map.layers[1].at(2, 0) = 0;
  installMap(map);
  spriteA->releaseModuleCache();  // tiles decoded at each paint
  CGame::addElement(20, 100, 200, 30, 30, static_cast<int32_t>(0xFF0000FFu), 0, 3, 1);
  CGame::addElement(21, 0, 0, 0, 0, 0, 0, 1, 2);  // refused
  CGame::addElement(20, 300, 200, 30, 30, static_cast<int32_t>(0xFF00FF00u), 0, 1, 0);
  for (int32_t f = 0; f < 2; ++f) {
    clear();
    CGame::paintLevel(g, 0, 60);
    CGame::paintElements();
  }
  EXPECT_EQ(pixel(5, 65), kRed);
  EXPECT_EQ(pixel(77, 65), kGreen);  // the mirrored tile's green edge
  EXPECT_EQ(pixel(85, 65), kWhite);
  EXPECT_EQ(pixel(110, 210), kBlue);
  EXPECT_EQ(pixel(310, 210), kRed);  // the green box lived one frame
  EXPECT_EQ(static_cast<IntArray*>(tables().elements->elements()[0])->elements()[7], 1);

  CGame::setRenderMode(4);
  hero->anim = 0;
  levelView().secondMaxX = 1600;
  levelView().secondMaxY = 780;
  levelView().secondFocusX = 1000;
  levelView().secondFocusY = 500;
  for (int32_t i = 0; i < 10; ++i) frame();
  EXPECT_EQ(screens().secondViewState, 2);
  EXPECT_NE(pixel(320, 200), 0);
}

}  // namespace
