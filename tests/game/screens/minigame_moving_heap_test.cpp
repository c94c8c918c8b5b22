// The HUD, a hint popup and both minigames on a still data heap and on one
// that moves every movable block at each data allocation: the boards, the
// pulse table and the element arrays are read through their arrays afresh
// after any drawing.
#include <gtest/gtest.h>

#include "game/screens/CGame_hud.h"
#include "tests/game/screens/popups_fixture.h"
#include "tests/support/runtime_fixture.h"

namespace {

class PopupsMovingHeap : public MovingHeapOf<PopupsTest> {};

TEST_P(PopupsMovingHeap, FramesOfEveryScreen) {
  popupsfix::Probe probe;
  for (int32_t a = 0; a <= 30; ++a) probe.anims[a] = 2;
  for (int32_t slot : {0, 10, 11, 14, 15, 17, 77, 78}) putProbe(slot, probe);
  // The grid: a deal, moves, a pick and a placing, painted each frame.
  popups().puzzlePieces = 6;
  CGame::startMinigame(1, 5);
  noKeys();
  CGame::updateGridMinigame();
  auto square = [&](int32_t k) { return static_cast<IntArray*>(game->grid->elements()[k % 3])->elements()[k / 3]; };
  int32_t empty = 0;
  while (square(empty) != 0) ++empty;
  game->gridColumn() = empty % 3;
  game->gridRow() = empty / 3;
  const std::initializer_list<int32_t> grid[] = {{5}, {4}, {5}, {1}, {3}, {2}};
  for (auto pressed : grid) {
    keys(pressed);
    CGame::updateGridMinigame();
    CGame::paintGridMinigame(g);
  }
  EXPECT_EQ(popups().minigameState, 1);
  EXPECT_GT(square(empty), 0);
  // The lock.
  CGame::startMinigame(2, 0);
  for (int32_t i = 0; i < 12; ++i) {
    frame().frameCount += 1;
    keys(i % 4 == 1 ? std::initializer_list<int32_t>{2} : std::initializer_list<int32_t>{});
    CGame::updateCodeMinigame();
    CGame::paintCodeMinigameScreen(g);
  }
  EXPECT_EQ(game->lockValue(), 3);
  // The HUD with a time limit, and a hint opening.
  popups::timeLimit() = 90;
  statics()->CGame.tables.pulse->elements()[4] = 94;
  statics()->CGame.tables.pulse->elements()[5] = 1;
  popups::alertMeter() = 30;
  popups().puzzlePieces = 3;
  screens().hintTimer = 0;
  for (int32_t i = 0; i < 12; ++i) {
    CGame::paintHud();
    CGame::paintHint(g, 12);
  }
  EXPECT_EQ(screens().hintTimer, 124);
  EXPECT_EQ(statics()->CGame.tables.pulse->elements()[4], 82);
}

NF_MOVING_HEAP_SUITE(PopupsMovingHeap);

}  // namespace
