// The code-lock minigame: the deal under a fixed seed, cursor moves with
// key repeat and their guard, entries right and wrong, the timer, and the
// lock's painting.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/screens/CGame_hud.h"
#include "tests/game/screens/popups_fixture.h"

namespace {

// Game key numbers; keys() sets bit 1 << k of the pressed and held masks for each, so kFire is bit
// 5.
constexpr int32_t kUp = 1, kDown = 2, kLeft = 3, kRight = 4, kFire = 5;

class CodeLock : public PopupsTest {
 protected:
  // The game's random(low, high) over a generator of the same seed.
  static int32_t draw(java_util_Random* r, int32_t low, int32_t high) {
    // next(32) yields a signed 32-bit value; its magnitude is taken as unsigned so INT32_MIN
    // becomes 2^31 instead of overflowing, then reduced modulo the range size, e.g. draw(r, 0, 10)
    // is magnitude % 11, in 0..10.
    const int32_t v = r->next(32);
    const uint32_t m = v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
    return low + static_cast<int32_t>(m % static_cast<uint32_t>(high - low + 1));
  }
  // Mode 2 is the code lock; after this one update the checks below see state 1, the dealt target
  // and a full timer.
  void start() {
    CGame::startMinigame(2, 0);
    update();
  }
  // One frame: the frame counter moves on, then the keys, then the update.
  void update(std::initializer_list<int32_t> pressed = {}, std::initializer_list<int32_t> held = {}) {
    // The move and fire guards are compared against this counter, so each simulated frame advances
    // it before the keys are set and the update reads them.
    frame().frameCount += 1;
    keys(pressed, held);
    CGame::updateCodeMinigame();
  }
  // Puts the cursor on the target and enters it.
  void enterTarget() {
    // The target packs column * 100 + value, so a target of 104 puts the cursor on column 1, value
    // 4.
    game->lockColumn() = game->lockTarget() / 100;
    game->lockValue() = game->lockTarget() % 100;
    update({kFire});
  }
  int32_t state() { return popups().minigameState; }
};

TEST_F(CodeLock, DealDrawsTargetAndSymbolsInOrder) {
  seed(31337);
  start();
  // A fresh generator with the same seed replays the deal's draws in the same order: target
  // column, target value, then one symbol per column.
  java_util_Random* r = newInstance<java_util_Random>(int64_t{31337});
  const int32_t column = draw(r, 0, 2);
  const int32_t value = draw(r, 0, 10);
  const int32_t r1 = draw(r, 0, 8), r2 = draw(r, 0, 8), r3 = draw(r, 0, 8);
  EXPECT_EQ(state(), 1);
  EXPECT_EQ(game->lockTarget(), column * 100 + value);
  // Symbols are packed one byte per column, with column 0 in the low byte.
  EXPECT_EQ(game->lockSymbols(), (r1 << 16) | (r2 << 8) | r3);
  EXPECT_EQ(game->lockColumn(), 0);
  EXPECT_EQ(game->lockValue(), 0);
  EXPECT_EQ(game->lockSolved(), 0);
  EXPECT_EQ(popups().minigameTimer, 800);
  EXPECT_EQ(popups().minigameFrame, 1);
}

TEST_F(CodeLock, CursorWraps) {
  start();
  struct {
    int32_t key;
    int32_t column;
    int32_t value;
  } steps[] = {{kUp, 0, 10}, {kDown, 0, 0}, {kLeft, 2, 0}, {kRight, 0, 0}, {kDown, 0, 1}};
  for (auto [key, column, value] : steps) {
    update({key});
    EXPECT_EQ(game->lockColumn(), column) << "key " << key;
    EXPECT_EQ(game->lockValue(), value) << "key " << key;
    // Two idle updates after each move keep the next press outside the three-update move guard.
    update();
    update();
  }
  game->lockValue() = 10;
  update({kDown});
  EXPECT_EQ(game->lockValue(), 0);
}

TEST_F(CodeLock, HeldKeyRepeatsAfterTenFramesThenEverySix) {
  start();
  std::vector<int32_t> moves;
  for (int32_t i = 0; i < 30; ++i) {
    const int32_t before = game->lockValue();
    if (i == 0) {
      // Frame 0 presses and holds; later frames only hold, so any later move comes from the key
      // repeat alone.
      update({kDown}, {kDown});
    } else {
      update({}, {kDown});
    }
    if (game->lockValue() != before) moves.push_back(i);
  }
  // The press moves at once, the hold first repeats ten frames later and then every sixth frame:
  // 0, 10, 16, 22, 28.
  EXPECT_EQ(moves, (std::vector<int32_t>{0, 10, 16, 22, 28}));
}

TEST_F(CodeLock, MovesAreAtLeastThreeUpdatesApart) {
  start();
  update({kDown});
  EXPECT_EQ(game->lockValue(), 1);
  // The presses one and two updates after the move are dropped; the one three updates later moves
  // the cursor.
  update({kRight});
  update({kRight});
  EXPECT_EQ(game->lockColumn(), 0);
  update({kRight});
  EXPECT_EQ(game->lockColumn(), 1);
}

TEST_F(CodeLock, RightEntryMovesTheTargetToTheNextColumn) {
  start();
  // Column 1, value 4; a right entry sets bit 1 of lockSolved, giving 2.
  game->lockTarget() = 104;
  enterTarget();
  EXPECT_EQ(game->lockSolved(), 2);
  EXPECT_EQ(game->lockTarget() / 100, 2);
  EXPECT_EQ(game->lockColumn(), 1);  // the cursor stays
  EXPECT_EQ(game->lockValue(), 4);
  // A second fire within 6 updates is ignored, even a wrong one.
  const int32_t target = game->lockTarget();
  // Five fires within the six-update guard change nothing.
  for (int32_t i = 0; i < 5; ++i) update({kFire});
  EXPECT_EQ(state(), 1);
  EXPECT_EQ(game->lockTarget(), target);
  // The sixth fire is taken; the cursor is still on column 1 while the target moved to column 2,
  // so the entry is wrong.
  update({kFire});
  EXPECT_EQ(state(), 3);
  EXPECT_EQ(popups::failTextId(), 72);
}

TEST_F(CodeLock, WrongEntryFailsTheMission) {
  start();
  game->lockTarget() = 205;
  game->lockColumn() = 2;
  game->lockValue() = 6;
  update({kFire});
  EXPECT_EQ(state(), 3);
  EXPECT_EQ(popups::failTextId(), 72);
  // A failure resets both guard frames and the minigame frame; the minigame stays 2 until the next
  // update ends it.
  EXPECT_EQ(popups().lastFireFrame, -1);
  EXPECT_EQ(popups().lastMoveFrame, -1);
  EXPECT_EQ(popups().minigameFrame, 0);
  EXPECT_EQ(popups::minigame(), 2);
  update();
  EXPECT_EQ(frame().gameSubState, 5);
  EXPECT_EQ(popups::minigame(), -1);
}

TEST_F(CodeLock, TimeRunsOutAfter800Updates) {
  start();
  // start() already ran the dealing update that left the timer at 800; 799 more keep the lock
  // running and the 800th fails it, with a text id other than a wrong entry's.
  for (int32_t i = 0; i < 799; ++i) update();
  EXPECT_EQ(state(), 1);
  update();
  EXPECT_EQ(state(), 3);
  EXPECT_EQ(popups::failTextId(), 70);
  update();
  EXPECT_EQ(frame().gameSubState, 5);
  EXPECT_EQ(popups::minigame(), -1);
}

TEST_F(CodeLock, ThirdColumnOpensTheLockInThatFrame) {
  start();
  for (int32_t column = 0; column < 3; ++column) {
    enterTarget();
    // Waits out the fire guard before the next entry, stopping early once the lock leaves state 1.
    for (int32_t i = 0; i < 6 && state() == 1; ++i) update();
  }
  EXPECT_EQ(state(), 2);
  // One bit per column gives 1 | 2 | 4 = 7; state 2 is reached in the frame of the third entry,
  // and the minigame turns 0 only on the next update.
  EXPECT_EQ(game->lockSolved(), 7);
  EXPECT_EQ(popups::minigame(), 2);
  update();
  EXPECT_EQ(popups::minigame(), 0);
}

TEST_F(CodeLock, PaintsEnteredColumnsTargetAndCursor) {
  popupsfix::Probe probe;
  // Slot 78 takes a probe whose animation frames tell every drawn element apart.
  for (int32_t a = 0; a <= 13; ++a) probe.anims[a] = a >= 2 && a <= 4 ? 3 : 1;  // the headers have 3 frames
  putProbe(78, probe);
  start();
  game->lockSymbols() = (7 << 16) | (3 << 8) | 1;  // columns 0, 1, 2: symbols 1, 3, 7
  // Only bit 0 is set, so column 0 is entered; target 209 is column 2, value 9; the cursor is on
  // column 1, value 2.
  game->lockSolved() = 1;
  game->lockTarget() = 209;
  game->lockColumn() = 1;
  game->lockValue() = 2;
  frame().frameCount = 4;
  clear();
  CGame::paintCodeMinigameScreen(g);
  EXPECT_EQ(codeAt(227, 60), probe.animCode(0, 0));
  // Columns sit 45 pixels apart from x 349, and rows 19 pixels apart from y 120.
  for (int32_t i = 1; i < 3; ++i) EXPECT_EQ(codeAt(349 + 45 * i, 120), probe.animCode(i + 2, 1)) << i;
  EXPECT_EQ(codeAt(349, 120 + 19 * 5), probe.animCode(1 + 5, 0));   // column 0 entered
  // Column 1 is neither entered nor the target's column, so no symbol stands there.
  EXPECT_EQ(codeAt(394, 120 + 19 * 5), -1);
  EXPECT_EQ(codeAt(439, 120 + 19 * 9), probe.animCode(7 + 5, 0));   // the target
  EXPECT_EQ(pixel(394, 120 + 19 * 2), 0xF800);                       // the cursor's corner
  // In state 3 the animation 0 frame at (227, 60) is no longer drawn.
  popups().minigameState = 3;
  clear();
  CGame::paintCodeMinigameScreen(g);
  EXPECT_EQ(codeAt(227, 60), -1);
}

}  // namespace
