// The nights one after the other through the game's own transitions: each
// night's scenery (its map drawn with its own tile sets over its background)
// from the first play frame, and every level's map drawable from the tile
// sets its loading brings.
#include <gtest/gtest.h>

#include "tests/tools/demo_night_run.h"

namespace {

// Every level loads the sprites its map layers are drawn from, and every
// tile its map names is a frame of them.
class DemoNightTiles : public DemoNightRun, public ::testing::WithParamInterface<int32_t> {};

TEST_P(DemoNightTiles, TheLevelLoadsTheTileSetsItsMapIsDrawnWith) {
  const int32_t level = GetParam();
  SCOPED_TRACE(demo::nightOfLevel(level).place);
  ASSERT_TRUE(startAtLevel(level));
  auto* slots = static_cast<IntArray*>(g().tables.tileSprites->elements()[level]);
  const demo::TileSlots expected = demo::kLevelTileSlots[static_cast<size_t>(level)];
  for (int32_t layer : {0, 1}) {
    const int32_t s = slots->elements()[layer];
    ASSERT_EQ(s, layer == 0 ? expected.back : expected.front);
    ASpriteEx* tiles = slot(s);
    ASSERT_NE(tiles, nullptr) << "layer " << layer << " slot " << s;
    auto* cells = static_cast<ShortArray*>(g().map.mapLayers->elements()[layer]);
    for (int32_t i = 0; i < cells->length; ++i) {
      const int32_t frame = static_cast<uint16_t>(cells->elements()[i]) & 0x3FFF;
      if (frame == 0x3FFF) continue;
      ASSERT_LT(frame, tiles->frameCount()) << "layer " << layer << " cell " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, DemoNightTiles, ::testing::Range(0, demo::kLevelCount));

// Nights one, two and three in a row, as a player plays them: each night
// finished, its results, the next night's briefing and first play frames,
// where the night's scenery covers the playfield.
TEST_F(DemoNightRun, NightsOneTwoAndThreeThroughTheirTransitions) {
  ASSERT_TRUE(startAtLevel(0));
  ASSERT_TRUE(enterPlay());
  frame();
  EXPECT_GT(sceneryShare(), 0.5);
  finishNight(0);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(resultsToNextNight(rooftopCounts()));

  ASSERT_TRUE(enterPlay());
  frame();
  EXPECT_GT(sceneryShare(), 0.5) << "night two draws no scenery";
  checkFrame("20_night_two_first_view");
  finishNight(1);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(resultsToNextNight(officeCounts()));

  ASSERT_TRUE(enterPlay());
  frame();
  EXPECT_GT(sceneryShare(), 0.5) << "night three draws no scenery";
  checkFrame("30_night_three_first_view");
}

// The stylus on the stick from play, held across the night's end into the
// results (and moved a little, as a held mouse does). The results' whole
// view is one tap zone that takes a touch when it is lifted; the change of
// screen drops the touch to its lift, which was made for play: lifting the
// stylus there leaves the count going on. A tap made on the results shows
// the whole table at once, as the act key does during the count, and a
// second one goes on to the next night.
TEST_F(DemoNightRun, AStylusHeldFromPlayDoesNotLeaveTheResults) {
  ASSERT_TRUE(startAtLevel(0));
  ASSERT_TRUE(enterPlay());
  auto* guard = static_cast<CEnemy*>(actor(1));
  ASSERT_TRUE(holdUntil('6', [&] { return guard->x - hero()->x <= 36; }, 200));
  for (int i = 0; i < 40 && guard->state != CEnemy::kStateNeutralised; ++i) {
    press('5');
    runFrames(3);
  }
  ASSERT_EQ(guard->state, CEnemy::kStateNeutralised);
  runFrames(10);
  const int32_t x = CTouch::kStickCentreX + 70;
  const int32_t y = CTouch::kStickCentreY;
  stylusDown(x, y);
  for (int i = 0; i < 300 && subState() != 6; ++i) frame();
  ASSERT_EQ(subState(), 6) << "the stick never took the hero to the night's end";
  for (int i = 0; i < 15; ++i) {
    const std::array<int32_t, 2> p = canvasPoint(x + i % 2, y);
    game->pointerDragged(p[0], p[1]);
    frame();
    ASSERT_EQ(subState(), 6) << "held " << i << " frames";
    EXPECT_EQ(g().menus.menuSelection, i + 1) << "the count goes on under the held stylus";
  }
  stylusUp(x, y);
  runFrames(20);
  EXPECT_EQ(subState(), 6) << "the results were left by a press made in play";
  EXPECT_EQ(g().loading.currentLevel, 0);
  EXPECT_EQ(g().menus.menuSelection, 35) << "the lift of a press made in play passed the count";
  tap(400, 240);
  runFrames(2);
  EXPECT_EQ(subState(), 6);
  EXPECT_GE(g().menus.menuSelection, 216) << "a tap on the results: the whole table";
  tap(400, 240);
  runFrames(2);
  EXPECT_EQ(state(), 6) << "a new tap goes on to the next night";
  EXPECT_EQ(g().loading.currentLevel, 1);
}

// The stylus holding the stick east when night one's first hint opens
// under it: the change of screen drops the touch to its lift, so lifting
// the stylus leaves the hint open (and the level standing still) for as
// long as the player reads; a tap made on the hint closes it.
TEST_F(DemoNightRun, AStylusHeldFromPlayDoesNotCloseAHint) {
  ASSERT_TRUE(startAtLevel(0));
  ASSERT_TRUE(enterPlay());
  const int32_t x = CTouch::kStickCentreX + 70;
  const int32_t y = CTouch::kStickCentreY;
  stylusDown(x, y);
  for (int i = 0; i < 200 && g().screens.hintPopupTimer == 0; ++i) frame();
  ASSERT_EQ(g().screens.hintPopupTimer, 1) << "no hint opened on the way east";
  const int32_t text = openHintText();
  const int32_t at = hero()->x;
  for (int i = 0; i < 5; ++i) {
    const std::array<int32_t, 2> p = canvasPoint(x + i % 2, y);
    game->pointerDragged(p[0], p[1]);
    frame();
  }
  stylusUp(x, y);
  runFrames(60);
  EXPECT_EQ(g().screens.hintPopupTimer, 1) << "lifting the stylus held from play closed the hint";
  EXPECT_EQ(openHintText(), text);
  EXPECT_EQ(hero()->x, at) << "the level stands still under the hint";
  tap(400, 240);
  runFrames(2);
  EXPECT_EQ(g().screens.hintPopupTimer, 0) << "a tap made on the hint closes it";
}

}  // namespace
