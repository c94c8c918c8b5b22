// The HUD and both minigames as the play frame runs them: the HUD over a
// play frame, a code lock failed by a wrong entry, a grid refused for want
// of pieces, and play going on once a minigame is over.
#include <gtest/gtest.h>

#include <cstdint>

#include "game/screens/CGame_hud.h"
#include "tests/game/screens/ingame_fixture.h"
#include "tests/game/screens/popups_fixture.h"

namespace {

class MinigamePlay : public InGameTest {
 protected:
  void SetUp() override {
    InGameTest::SetUp();
    game = newInstance<CGame>(nullptr, nullptr);
    statics()->CGame.frame.instance = game;
    popupsfix::Probe probe;
    for (int32_t a = 0; a <= 26; ++a) probe.anims[a] = 1;
    hud = load(probe.file());
    screens().sprites->elements()[15] = hud;
  }
  int32_t codeAt(int32_t x, int32_t y) const { return popupsfix::codeOf(pixel(x, y)); }
  CGame* game = nullptr;
  ASpriteEx* hud = nullptr;
};

TEST_F(MinigamePlay, TheHudStandsOverAPlayFrame) {
  frameState().playTime = 65000;
  runFrame();
  EXPECT_EQ(codeAt(0, 0), 110);
  EXPECT_EQ(codeAt(21, 15), 32);  // 01:05
  EXPECT_EQ(codeAt(63, 15), 36);
}

TEST_F(MinigamePlay, AWrongCodeFailsTheMission) {
  CGame::startMinigame(2, 0);
  runFrame();
  EXPECT_EQ(statics()->CGame.popups.minigameState, 1);
  game->lockTarget() = 107;
  game->lockColumn() = 0;
  game->lockValue() = 7;
  press(kFire);
  runFrame();
  releaseAll();
  EXPECT_EQ(statics()->CGame.popups.minigameState, 3);
  runFrame();
  EXPECT_EQ(popups::minigame(), -1);
  EXPECT_EQ(subState(), 5);
  EXPECT_EQ(st().failTextId, 72);
}

TEST_F(MinigamePlay, TooFewPiecesThenPlayGoesOn) {
  statics()->CGame.popups.puzzlePieces = 1;
  CGame::startMinigame(1, 3);
  runFrame();
  EXPECT_EQ(statics()->CGame.popups.minigameState, 4);
  EXPECT_EQ(codeAt(0, 0), -1);  // the minigame's panel covers the top bar
  press(kFire);
  runFrame();
  releaseAll();
  EXPECT_EQ(popups::minigame(), -1);
  runFrame();
  EXPECT_EQ(subState(), 1);
  EXPECT_EQ(codeAt(0, 0), 110);
}

}  // namespace
