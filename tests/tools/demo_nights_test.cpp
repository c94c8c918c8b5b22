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
  ASSERT_TRUE(resultsToNextNight());

  ASSERT_TRUE(enterPlay());
  frame();
  EXPECT_GT(sceneryShare(), 0.5) << "night two draws no scenery";
  checkFrame("20_night_two_first_view");
  finishNight(1);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(resultsToNextNight());

  ASSERT_TRUE(enterPlay());
  frame();
  EXPECT_GT(sceneryShare(), 0.5) << "night three draws no scenery";
  checkFrame("30_night_three_first_view");
}

}  // namespace
