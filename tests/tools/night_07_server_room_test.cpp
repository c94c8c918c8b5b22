// Night seven, the server room, played through by its runs: the keypad's
// code lock (lost once by a wrong sign, which fails the mission, then
// cracked), the patch modules, the checkpoint, the technician taken down
// from behind, the patch panel's grid puzzle, the results and the next
// night's briefing; and a careless run (the keypad's time let run out; shot
// down after the checkpoint while the technician is mid-beat, the retry
// putting everything back as the checkpoint saved it; the patch panel's
// time let run out, which trips the alarm). The minigames are driven as a
// player drives them: taps on the stick, the act button, the sockets and
// the tray, and keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <vector>

#include "tests/tools/demo_last_nights_run.h"

namespace {

constexpr int32_t kLevel = 6;

class DemoNightServerRoom : public DemoLastNightsRun {
 protected:
  // The server room's actors, by id.
  enum Actor {
    kKeypad = 1,
    kCageDoor,
    kCageOpener,
    kModuleA,
    kModuleB,
    kModuleC,
    kCheckpoint,
    kAisleDoor,
    kAisleOpener,
    kGuard,
    kPanel,
    kBayDoor,
    kBayOpener,
    kExit
  };
  // The columns the hero comes in at and of the checkpoint.
  static constexpr int kStartColumn = 7;
  static constexpr int kCheckpointColumn = 16;
  // The hints, by their level text (the title; the body is five on), and
  // the columns where their zones lie.
  enum : int16_t { kKeypadHint = 4, kModulesHint, kPanelHint };
  static constexpr int kKeypadHintColumn = 8;
  static constexpr int kModulesHintColumn = 12;
  static constexpr int kPanelHintColumn = 32;
  // Door animations: style 0 shut 4, open 7; style 1 shut 8, open 11.
  static constexpr int32_t kCageShut = 4, kCageOpen = 7, kSlidingShut = 8, kSlidingOpen = 11;

  CGame_Statics::Popups& mini() const { return g().popups; }
  int32_t minigame() const { return g().ingame.minigame; }
  int32_t square(int32_t column, int32_t row) const {
    return static_cast<IntArray*>(game->grid->elements()[column])->elements()[row];
  }
  bool pieceOnBoard(int32_t p) const { return game->gridMarks->elements()[p] != 0; }

  // The stick in the code lock's tap mode: one tap, one move.
  void stickTap(int32_t dx, int32_t dy) { tap(CTouch::kStickCentreX + dx, CTouch::kStickCentreY + dy); }

  // Walks to the terminal and works it with the act button; the minigame
  // of the kind runs.
  void workTerminal(CActor* terminal, int32_t kind) {
    CHero* h = hero();
    const int32_t key = h->x < terminal->x ? '6' : '4';
    ASSERT_TRUE(holdUntil(key, [&] { return std::abs(h->x - terminal->x) <= 8; }));
    runFrames(3);
    tapActButton();
    for (int i = 0; i < 60 && minigame() != kind; ++i) frame();
    ASSERT_EQ(minigame(), kind);
    ASSERT_EQ(terminal->state, 2);
    runFrames(2);
  }

  // The code lock's cursor moved onto (column, value) with stick taps
  // (right steps the column, down and up the value the shorter way).
  void lockCursorTo(int32_t column, int32_t value) {
    for (int i = 0; i < 3 && game->lockColumn() != column; ++i) {
      stickTap(70, 0);
      runFrames(1);
    }
    ASSERT_EQ(game->lockColumn(), column);
    const int32_t down = (value - game->lockValue() + 11) % 11;
    for (int i = 0; i < 11 && game->lockValue() != value; ++i) {
      if (down <= 5) {
        stickTap(0, 70);
      } else {
        stickTap(0, -70);
      }
      runFrames(1);
    }
    ASSERT_EQ(game->lockValue(), value);
  }

  // The code lock cracked: each target in turn, the first two entered with
  // the act button, the last with the fire key.
  void crackCodeLock(bool frames) {
    for (int entry = 0; entry < 3; ++entry) {
      const int32_t target = game->lockTarget();
      lockCursorTo(target / 100, target % 100);
      if (HasFatalFailure()) return;
      if (entry == 1 && frames) checkFrame("server_03_code_lock_second_sign");
      if (entry < 2) {
        tapActButton();
        frame();
        EXPECT_NE(game->lockSolved() & (1 << (target / 100)), 0) << "entry " << entry;
        runFrames(6);  // a second enter this soon would be ignored
      } else {
        press('5');
      }
    }
  }

  // The patch panel's puzzle solved: the free modules tried on the empty
  // sockets until every row and column adds up; each placed by a tap on
  // its socket and one on the module in the tray, the last by keys (the
  // cursor moved onto its socket, then fire places the only module left).
  void solveGrid(bool frames) {
    std::vector<int32_t> free;
    std::vector<int32_t> empty;
    for (int32_t k = 0; k < 9; ++k) {
      if (!pieceOnBoard(k)) free.push_back(k);
      if (square(k % 3, k / 3) == 0) empty.push_back(k);
    }
    ASSERT_EQ(free.size(), 3u);
    ASSERT_EQ(empty.size(), 3u);
    auto sums = [&](const std::vector<int32_t>& pieces) {
      std::array<int32_t, 9> v{};
      for (int32_t k = 0; k < 9; ++k) v[static_cast<size_t>(k)] = std::abs(square(k % 3, k / 3));
      for (size_t i = 0; i < empty.size(); ++i) v[static_cast<size_t>(empty[i])] = pieces[i] + 1;
      for (int32_t i = 0; i < 3; ++i) {
        if (v[static_cast<size_t>(3 * i)] + v[static_cast<size_t>(3 * i + 1)] + v[static_cast<size_t>(3 * i + 2)] != 15) return false;
        if (v[static_cast<size_t>(i)] + v[static_cast<size_t>(i + 3)] + v[static_cast<size_t>(i + 6)] != 15) return false;
      }
      return true;
    };
    std::vector<int32_t> order = free;
    while (!sums(order)) ASSERT_TRUE(std::next_permutation(order.begin(), order.end())) << "no placing solves the board";
    for (size_t i = 0; i < 2; ++i) {
      const int32_t k = empty[i];
      tap(288 + 96 * (k % 3), 165 + 75 * (k / 3));
      runFrames(1);
      EXPECT_EQ(game->gridColumn(), k % 3);
      EXPECT_EQ(game->gridRow(), k / 3);
      // The tray shows the free modules in order, centred.
      std::vector<int32_t> tray;
      for (int32_t p = 0; p < 9; ++p) {
        if (!pieceOnBoard(p)) tray.push_back(p);
      }
      const auto at = std::find(tray.begin(), tray.end(), order[i]) - tray.begin();
      const int32_t x = (860 - 60 * kPiecesToPlace) / 2 + 60 * static_cast<int32_t>(at);
      tap(x, 440);
      runFrames(1);
      EXPECT_EQ(square(k % 3, k / 3), order[i] + 1) << "socket " << k;
      if (i == 0 && frames) checkFrame("server_06_grid_first_module_placed");
    }
    const int32_t last = empty[2];
    for (int i = 0; i < 3 && game->gridRow() != last / 3; ++i) press('8');
    for (int i = 0; i < 3 && game->gridColumn() != last % 3; ++i) press('6');
    ASSERT_EQ(game->gridRow(), last / 3);
    ASSERT_EQ(game->gridColumn(), last % 3);
    press('5');
  }

  static constexpr int32_t kPiecesToPlace = 3;

  // Frames run until the door shows itself open (at most 60); whether it
  // came to.
  bool doorOpens(int32_t id, int32_t openAnim) {
    for (int i = 0; i < 60 && actor(id)->anim != openAnim; ++i) frame();
    return actor(id)->anim == openAnim;
  }

  // Waits until the technician has just left the west (or the east) end of
  // his beat: seen standing there or walking toward it, then walking away
  // from it (met mid-beat walking that way, he is let walk on to the far
  // end and back first).
  void waitForGuardWalking(bool west) {
    CActor* guard = actor(kGuard);
    int32_t before = guard->x;
    bool atTheEnd = false;
    for (int i = 0; i < 400; ++i) {
      frame();
      const bool thatWay = west ? guard->x < before : guard->x > before;
      const bool leaving = thatWay && (west ? guard->x < demo::column(29) : guard->x > demo::column(21));
      before = guard->x;
      if (!thatWay) atTheEnd = true;
      if (leaving && atTheEnd) break;
    }
    ASSERT_EQ(guard->facingLeft, west) << "the technician never walked that way";
  }
};

TEST_F(DemoNightServerRoom, ServerRoomPlayedThroughToItsResultsAndTheNextNight) {
  ASSERT_TRUE(startAtLevel(kLevel));
  checkFrame("server_00_briefing");
  ASSERT_TRUE(enterPlay());
  CHero* h = hero();
  CActor* keypad = actor(kKeypad);
  const int32_t startX = h->x;
  EXPECT_EQ(startX, demo::column(kStartColumn));

  // The keypad, its hint opening a step before it: the code lock, lost the
  // first time by a wrong sign.
  workTerminal(keypad, 2);
  ASSERT_FALSE(HasFatalFailure());
  expectHint(kKeypadHint, kKeypadHintColumn);
  EXPECT_EQ(mini().minigameState, 1);
  EXPECT_EQ(mini().minigameTimer, 800 - 1);
  checkFrame("server_01_code_lock");
  const int32_t target = game->lockTarget();
  lockCursorTo(target / 100, (target % 100 + 1) % 11);
  ASSERT_FALSE(HasFatalFailure());
  tapActButton();
  for (int i = 0; i < 5 && subState() != 5; ++i) frame();
  ASSERT_EQ(subState(), 5) << "a wrong sign fails the mission";
  EXPECT_EQ(minigame(), -1);
  EXPECT_EQ(g().ingame.failTextId, 72);
  runFrames(3);
  checkFrame("server_02_code_lock_wrong_sign");

  // Fire starts again from the level's start: the keypad waits again.
  press('5');
  ASSERT_TRUE(playing());
  EXPECT_EQ(minigame(), 0);
  EXPECT_EQ(h->x, startX);
  EXPECT_EQ(keypad->state, 0);
  EXPECT_EQ(keypad->done, 0);
  EXPECT_EQ(actor(kCageDoor)->anim, kCageShut);

  // Again, cracked this time: the cage door opens.
  workTerminal(keypad, 2);
  ASSERT_FALSE(HasFatalFailure());
  crackCodeLock(true);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(game->lockSolved(), 7);
  EXPECT_EQ(mini().minigameState, 2);
  for (int i = 0; i < 5 && minigame() != 0; ++i) frame();
  EXPECT_EQ(minigame(), 0);
  EXPECT_EQ(subState(), 1);
  ASSERT_TRUE(doorOpens(kCageDoor, kCageOpen)) << "the cage door never opened";
  EXPECT_EQ(keypad->done, 1);
  checkFrame("server_04_cage_open");

  // Through the cage (the modules' hint), over the three modules, to the
  // checkpoint.
  ASSERT_TRUE(holdUntil('6', [&] { return actor(kCheckpoint)->done == 1; })) << "the checkpoint";
  expectHint(kModulesHint, kModulesHintColumn);
  EXPECT_EQ(mini().puzzlePieces, 3);
  for (int id : {kModuleA, kModuleB, kModuleC}) EXPECT_EQ(actor(id)->activity, 4) << "module " << id;
  runFrames(4);
  checkFrame("server_05_checkpoint");

  // Behind the aisle's shut door until the technician walks east, away
  // from it; then up to the door, which slides open, after him, and down
  // he goes from behind.
  auto* guard = static_cast<CEnemy*>(actor(kGuard));
  waitForGuardWalking(false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(holdUntil('6', [&] { return h->x - guard->x >= -36 && actor(kAisleDoor)->anim == kSlidingOpen; }, 300))
      << "the hero never came up behind the technician";
  takeDownWithFire(guard);
  ASSERT_EQ(guard->state, CEnemy::kStateNeutralised);
  EXPECT_EQ(g().ingame.alertMeter, 0);
  EXPECT_FALSE(g().screens.alarmOn);

  // The patch panel, its hint opening a step before it: the grid puzzle,
  // won with taps and keys; the bay door opens.
  CActor* panel = actor(kPanel);
  workTerminal(panel, 1);
  ASSERT_FALSE(HasFatalFailure());
  expectHint(kPanelHint, kPanelHintColumn);
  EXPECT_EQ(mini().minigameState, 1);
  EXPECT_EQ(mini().minigameParam, kPiecesToPlace);
  solveGrid(true);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(CGame::isGridSolved());
  EXPECT_EQ(mini().minigameState, 2);
  checkFrame("server_07_grid_solved");
  for (int i = 0; i < 5 && minigame() != 0; ++i) frame();
  EXPECT_EQ(minigame(), 0);
  ASSERT_TRUE(doorOpens(kBayDoor, kSlidingOpen)) << "the bay door never opened";
  EXPECT_EQ(panel->done, 1);
  checkFrame("server_08_bay_open");

  // Into the bay: the night's results, then night eight's briefing.
  ASSERT_TRUE(holdUntil('6', [&] { return subState() == 6; }, 200)) << "the loading bay";
  EXPECT_EQ(g().ingame.alertMeter, 0);
  // The technician, come up on from behind at a sneak, finished with the
  // fight's last blow after its two prompts; the keypad lost once, so one
  // retry. The page not taken.
  ASSERT_TRUE(resultsToNextNight({.finishedOff = 1, .promptsAnswered = 2, .retries = 1}, "server_09_results"));
  EXPECT_EQ(g().loading.currentLevel, kLevel + 1);
}

// The server room as it goes for a careless player: too slow at the
// keypad once (the mission fails; the retry starts from the beginning);
// then past the checkpoint
// (stepped on while the technician is mid-beat) and straight up to the
// aisle's door while he walks back towards it; the door slides open, he
// sees the hero, raises the alarm and shoots him down. The retry puts the
// hero on the checkpoint and every object back as the checkpoint saved it:
// the technician on the same leg of his beat at the same place, walking
// the same way and unaware; the aisle's door shut again and its opener
// armed; the cage open, the keypad done, the modules taken. From there the
// technician is taken down; the patch panel is then left to run out of
// time, which trips the alarm and ends the puzzle; the bay door opens all
// the same and the night ends in the bay.
TEST_F(DemoNightServerRoom, ServerRoomShotDownBeyondTheCheckpointStartsAgainAsItWasSaved) {
  ASSERT_TRUE(startAtLevel(kLevel));
  ASSERT_TRUE(enterPlay());
  CHero* h = hero();
  // First the keypad left to run out of time: the mission fails as for a
  // wrong sign, with its own message, and starts again from the start.
  workTerminal(actor(kKeypad), 2);
  ASSERT_FALSE(HasFatalFailure());
  for (int i = 0; i < 820 && subState() == 1; ++i) frame();
  ASSERT_EQ(subState(), 5) << "the code lock's time ran out";
  EXPECT_EQ(g().ingame.failTextId, 70);
  EXPECT_EQ(minigame(), -1);
  runFrames(3);
  tap(400, 240);
  for (int i = 0; i < 3 && !playing(); ++i) frame();
  ASSERT_TRUE(playing()) << "a tap on the message tries again";
  EXPECT_EQ(actor(kKeypad)->state, 0);
  EXPECT_EQ(h->x, demo::column(kStartColumn));

  workTerminal(actor(kKeypad), 2);
  ASSERT_FALSE(HasFatalFailure());
  crackCodeLock(false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(doorOpens(kCageDoor, kCageOpen));

  // Up to the checkpoint's edge; onto it while the technician walks east,
  // halfway along his beat.
  ASSERT_TRUE(holdUntil('6', [&] { return h->x >= demo::column(kCheckpointColumn - 1) - 8; }));
  auto* guard = static_cast<CEnemy*>(actor(kGuard));
  const int32_t middle = (demo::column(21) + demo::column(30)) / 2;
  int32_t before = guard->x;
  for (int i = 0; i < 600; ++i) {
    frame();
    const bool eastward = guard->x > before;
    before = guard->x;
    if (eastward && guard->x >= middle) break;
  }
  ASSERT_GE(guard->x, middle);
  ASSERT_TRUE(holdUntil('6', [&] { return actor(kCheckpoint)->done == 1; }, 20)) << "the checkpoint";
  // The checkpoint saved him where he was (he walks on after the save, in
  // the same frame: the guard's update comes after the zone's).
  ASSERT_EQ(guard->path, 0);
  const int32_t savedX = guard->snapshot->elements()[4];
  const int32_t savedNode = guard->snapshot->elements()[9];
  const bool savedFacing = guard->snapshot->elements()[3] == 1;
  EXPECT_EQ(savedNode, 0) << "on the eastward leg";
  EXPECT_FALSE(savedFacing);
  EXPECT_EQ(guard->pathNode, savedNode);
  EXPECT_GT(savedX, demo::column(21));
  EXPECT_LT(savedX, demo::column(30));
  EXPECT_NEAR(guard->x, savedX, 6);

  // Carelessly on, while he walks back west towards the door.
  waitForGuardWalking(true);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(holdUntil('6', [&] { return actor(kAisleDoor)->anim == kSlidingOpen; }, 200));
  for (int i = 0; i < 400 && subState() != 3; ++i) frame();
  ASSERT_EQ(subState(), 3) << "the hero was never shot down";
  EXPECT_LE(h->hitPoints, 0);
  EXPECT_EQ(guard->alertMode, 2);
  EXPECT_TRUE(g().screens.alarmOn);
  EXPECT_NE(guard->x, savedX);

  // The hero-down screen takes keys from its 46th frame on.
  for (int i = 0; i < 60 && g().menus.menuSelection < 50; ++i) frame();
  checkFrame("server_10_hero_down");
  press('5');
  for (int i = 0; i < 20 && !playing(); ++i) frame();
  ASSERT_TRUE(playing());

  // Everything as the checkpoint saved it. The restart lets the restored
  // objects run two frames before the picture is shown.
  EXPECT_GT(h->hitPoints, 0);
  EXPECT_NEAR(h->x, demo::column(kCheckpointColumn), 40) << "at the checkpoint";
  guard = static_cast<CEnemy*>(actor(kGuard));
  EXPECT_EQ(guard->path, 0);
  EXPECT_EQ(guard->pathNode, savedNode);
  EXPECT_EQ(guard->pathStarted, 1);
  EXPECT_EQ(guard->targetX, demo::column(30)) << "heading for the next node of the same leg";
  EXPECT_EQ(guard->facingLeft, savedFacing);
  EXPECT_GE(guard->x, savedX);
  EXPECT_LE(guard->x, savedX + 12);
  EXPECT_EQ(guard->alertMode, 0);
  EXPECT_EQ(g().ingame.alertMeter, 0);
  EXPECT_FALSE(g().screens.alarmOn);
  EXPECT_EQ(actor(kAisleDoor)->anim, kSlidingShut) << "the aisle's door shut again";
  EXPECT_EQ(actor(kAisleOpener)->countdownA, -1) << "its opener armed again";
  EXPECT_EQ(actor(kCageDoor)->anim, kCageOpen);
  EXPECT_EQ(actor(kKeypad)->done, 1);
  for (int id : {kModuleA, kModuleB, kModuleC}) EXPECT_EQ(actor(id)->activity, 4) << "module " << id;
  EXPECT_EQ(mini().puzzlePieces, 3);
  runFrames(2);
  checkFrame("server_11_again_at_the_checkpoint");

  // This time behind him, and down he goes.
  waitForGuardWalking(false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(holdUntil('6', [&] { return h->x - guard->x >= -36 && actor(kAisleDoor)->anim == kSlidingOpen; }, 300));
  takeDownWithFire(guard);
  ASSERT_EQ(guard->state, CEnemy::kStateNeutralised);

  // The patch panel left to run out of time: its message, then a tap trips
  // the alarm and ends the puzzle as lost.
  CActor* panel = actor(kPanel);
  workTerminal(panel, 1);
  ASSERT_FALSE(HasFatalFailure());
  for (int i = 0; i < 820 && mini().minigameState == 1; ++i) frame();
  ASSERT_EQ(mini().minigameState, 3) << "out of time";
  EXPECT_EQ(minigame(), 1);
  runFrames(3);
  checkFrame("server_12_grid_out_of_time");
  EXPECT_FALSE(g().screens.alarmOn);
  tap(400, 240);
  runFrames(1);
  EXPECT_EQ(minigame(), -1);
  EXPECT_TRUE(g().screens.alarmOn) << "losing the puzzle trips the alarm";
  EXPECT_TRUE(doorOpens(kBayDoor, kSlidingOpen)) << "the bay door opens all the same";
  EXPECT_EQ(panel->done, 1);
  ASSERT_TRUE(holdUntil('6', [&] { return subState() == 6; }, 200)) << "the loading bay";
}

}  // namespace
