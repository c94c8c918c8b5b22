// The level results: scores, the reveal, the records written on the first
// frame, and the way on to the next level or the menus after the game.
#include <gtest/gtest.h>

#include "tests/game/screens/ingame_fixture.h"

namespace {

class Results : public InGameTest {
 protected:
  void SetUp() override {
    InGameTest::SetUp();
    frameState().gameSubState = 6;
    st().menuSelection = 0;
    statics()->CGame.loading.currentLevel = 2;
    st().difficulty = 0;
    for (int32_t i = 0; i < 11; ++i) setStatTotal(i, 0);
  }
  int32_t bestScore(int32_t level, int32_t d) {
    const int32_t at = 100 + 10 * level + 2 * d;
    return (saveByte(at) & 0xFF) << 8 | (saveByte(at + 1) & 0xFF);
  }
  void runToTheEnd() {
    for (int32_t i = 0; i < 300 && st().menuSelection < CGame::kResultsRevealed; ++i) runFrame();
  }
};

TEST_F(Results, RowScores) {
  struct Case {
    int32_t row;
    int32_t value;
    int32_t score;
  } cases[] = {
      {0, 3, 600}, {2, 1, -200}, {8, 2, -400}, {9, 0, 8000}, {9, 100, 7000}, {9, 800, 0}, {9, 5000, 0},
  };
  for (const Case& c : cases) {
    setStatTotal(c.row, c.value);
    EXPECT_EQ(CGame::resultRowScore(c.row), c.score) << c.row << " " << c.value;
  }
  st().itemsCollected = 2;
  EXPECT_EQ(CGame::resultRowScore(10), 200);
}

TEST_F(Results, TheComputingFrameDrawsOnlyTheBackdropAndWritesTheRecords) {
  setStatTotal(0, 5);    // 1000
  setStatTotal(9, 100);  // 7000
  st().itemsCollected = 5;  // 500, at most 2 stored for level 2
  runFrame();
  EXPECT_EQ(pixel(400, 200), mapfix::rgb565(0x071212));  // no row yet
  EXPECT_EQ(st().menuSelection, 1);
  EXPECT_EQ(bestScore(2, 0), 8500);
  EXPECT_EQ(saveByte(190), 3);
  EXPECT_EQ(saveByte(45), 4);
  EXPECT_EQ(saveByte(55 + 2), 2);
  // The first row shows once 18 frames have passed, with its stripe.
  for (int32_t n = 1; n < 18; ++n) runFrame();
  EXPECT_EQ(pixel(400, 200), mapfix::rgb565(0x071212));
  runFrame();
  EXPECT_EQ(pixel(400, 70), mapfix::rgb565(0x1C4747));
}

TEST_F(Results, RecordsNeverDecreaseAndTheBestScoreNeedsMore) {
  saveByte(45) = 7;
  saveByte(190) = 6;
  saveByte(55 + 2) = 2;
  saveByte(100 + 20) = 0x20;  // 8192 stored
  saveByte(100 + 21) = 0x00;
  setStatTotal(9, 0);  // 8000 + 0
  st().itemsCollected = 1;
  runFrame();
  EXPECT_EQ(bestScore(2, 0), 8192);
  EXPECT_EQ(saveByte(45), 7);
  EXPECT_EQ(saveByte(190), 6);
  EXPECT_EQ(saveByte(55 + 2), 2);
}

TEST_F(Results, ANegativeTotalCountsAsZero) {
  setStatTotal(9, 900);  // time bonus 0
  setStatTotal(8, 5);    // -1000
  runFrame();
  EXPECT_EQ(bestScore(2, 0), 0);
  EXPECT_FALSE(st().rankImproved);
}

TEST_F(Results, UnlimitedItemsKeepTheirRecordsInColumnFour) {
  st().unlimitedItems = true;
  st().difficulty = 2;
  setStatTotal(9, 0);
  runFrame();
  EXPECT_EQ(st().difficulty, 4);
  EXPECT_EQ(bestScore(2, 4), 8000);
  EXPECT_EQ(bestScore(2, 2), 0);
  EXPECT_EQ(saveByte(198), 3);
}

TEST_F(Results, FireShowsTheWholeTableAndAKeyThenLeads) {
  runFrame();
  runFrame();
  press(kFire);
  runFrame();
  EXPECT_EQ(st().menuSelection, CGame::kResultsRevealed);
  EXPECT_EQ(gameState(), 7);  // the press that completes the table does not leave
  releaseAll();
  runFrame();
  EXPECT_EQ(gameState(), 7);
  press(1);
  runFrame();
  EXPECT_EQ(statics()->CGame.loading.currentLevel, 3);
  EXPECT_EQ(gameState(), 6);
  EXPECT_EQ(screens().unloadStep, 1);  // the old level unloaded, the next one's unload started
}

TEST_F(Results, TheDifficultyOneCollectionUnlocksOnce) {
  st().difficulty = 1;
  for (int32_t l = 0; l < 9; ++l) saveByte(64 + l) = static_cast<int8_t>(l == 2 ? 0 : (l < 4 ? 2 : 1));
  st().itemsCollected = 2;  // brings the sum to 13
  runToTheEnd();
  EXPECT_EQ(st().collectionState, 13);
  EXPECT_TRUE(st().collectionUnlocked);
  EXPECT_EQ(saveByte(50), 13);
  press(1);
  runFrame();
  EXPECT_EQ(gameState(), 13);
  EXPECT_EQ(screens().currentMenu, 25);
  EXPECT_FALSE(st().collectionUnlocked);

  // A later finish, on another difficulty, keeps the stored 13 and unlocks
  // nothing.
  frameState().gameState = 7;
  frameState().gameSubState = 6;
  st().menuSelection = 0;
  st().difficulty = 2;
  st().collectionState = 1;
  runToTheEnd();
  EXPECT_EQ(saveByte(50), 13);
  EXPECT_FALSE(st().collectionUnlocked);
}

TEST_F(Results, TheLastLevelLeadsToTheMenusAfterTheGame) {
  statics()->CGame.loading.currentLevel = 8;
  st().difficulty = 2;
  saveByte(47) = 1;
  runToTheEnd();
  press(kFire);
  runFrame();
  EXPECT_EQ(statics()->CGame.loading.currentLevel, 9);
  EXPECT_EQ(gameState(), 13);
  EXPECT_EQ(saveByte(47), 3);
  EXPECT_EQ(screens().currentMenu, 16);
}

// Every row revealed with its label, value and score, and the total, in the
// game's fonts.
TEST_F(Results, TheWholeTableInText) {
  installTexts({{261, "ab"}, {262, "ba"}, {263, "aa"}, {272, "bb"}, {273, "ab"}, {274, "abab"}, {260, "b"}});
  putConstant(21, "a");
  putConstant(134, "b");
  putConstant(135, "b");
  setStatTotal(0, 1);
  setStatTotal(9, 61);
  runToTheEnd();
  runFrame();
  EXPECT_GT(whitePixels(300, 0, 500, 50), 0);     // the header
  EXPECT_GT(whitePixels(20, 64, 60, 90), 0);      // row 0's label
  EXPECT_GT(whitePixels(20, 334, 60, 360), 0);    // row 9's label
  EXPECT_GT(whitePixels(20, 456, 80, 480), 0);    // the total's label
  EXPECT_EQ(whitePixels(20, 94, 60, 120), 0);     // row 1 has no text
}

}  // namespace
