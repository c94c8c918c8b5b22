// Night four, the vault, played through by its run: the crate gripped,
// dragged back, pushed on and kicked into the trench it fills; the
// sweeping beam passed in the shelf's shadow without an alarm; the trolley
// ridden across the pen while the dog below sees the hero and barks but
// cannot reach him; the vault door, the results and the next night's
// briefing. The run's frames show each feature at work.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/tools/demo_night_run.h"

namespace {

class VaultRun : public DemoNightRun {
 protected:
  enum { kCrate = 1, kBeam, kTrolley, kWatcher, kExit };
  static constexpr int32_t kFloor = 7 * demo::kTile - 1;

  void look(bool frames, const std::string& name) {
    if (frames) checkFrame(name);
  }
  // The collision value of a tile (the footprint bit 0x40 marks a block).
  static int32_t cell(int col, int row) { return CGame::tileAt(col * demo::kTile + 1, row * demo::kTile + 1); }
  // The x of a block standing on columns col - 1 and col.
  static int32_t blockAt(int col) { return col * demo::kTile - 1; }

  // The night as its run plays it, asserting each feature's state on the
  // way and comparing its frames when frames is set.
  void finishVault(bool frames) {
    CHero* h = hero();
    CActor* crate = actor(kCrate);
    auto grip = [&] {
      if (h->grabState != 2) press('5');
      runFrames(2);
      ASSERT_EQ(h->grabState, 2) << "gripping the crate";
      ASSERT_EQ(h->anim, 29);
    };
    // The crate on columns 4 and 5 marks its tiles with the footprint bit.
    ASSERT_EQ(crate->x, blockAt(5));
    EXPECT_EQ(cell(4, 6), 64);
    EXPECT_EQ(cell(5, 5), 64);
    EXPECT_EQ(cell(6, 6), 0);

    // East against it: it links itself to the hero; fire grips it.
    ASSERT_TRUE(holdUntil('6', [&] { return h->grabbedBody == crate; }, 60));
    runFrames(3);
    EXPECT_EQ(h->grabState, 1);
    grip();
    look(frames, "vault_01_crate_gripped");

    // Dragged back a tile, pushed on two: each step a whole tile, its
    // footprint following it.
    hold('4', 4);
    runFrames(8);
    EXPECT_EQ(crate->x, blockAt(4)) << "pulled a tile";
    EXPECT_EQ(cell(3, 6), 64);
    EXPECT_EQ(cell(5, 6), 0);
    grip();
    hold('6', 4);
    runFrames(8);
    EXPECT_EQ(crate->x, blockAt(5));
    grip();
    bool sawPush = false;
    game->keyPressed('6');
    for (int i = 0; i < 4; ++i) {
      frame();
      if (!sawPush && h->anim == 30 && crate->state == 2) {
        sawPush = true;
        look(frames, "vault_02_crate_pushed");
      }
    }
    game->keyReleased('6');
    runFrames(8);
    EXPECT_TRUE(sawPush);
    EXPECT_EQ(crate->x, blockAt(6)) << "pushed to the trench's edge";
    EXPECT_EQ(cell(6, 6), 64);
    EXPECT_EQ(cell(4, 6), 0);

    // Fire held: the wind-up, the kick; the crate slides into the trench,
    // falls and lands, filling it level with the floor.
    ASSERT_EQ(h->grabState, 1);
    game->keyPressed('5');
    for (int i = 0; i < 40 && crate->state != 8; ++i) frame();
    game->keyReleased('5');
    ASSERT_EQ(crate->state, 8) << "never kicked";
    EXPECT_EQ(h->anim, 192);
    bool sawFall = false;
    for (int i = 0; i < 30 && !(sawFall && crate->state == 0); ++i) {
      frame();
      if (!sawFall && crate->state == 5 && crate->y > kFloor + 20) {
        sawFall = true;
        look(frames, "vault_03_crate_falling");
      }
    }
    EXPECT_TRUE(sawFall);
    EXPECT_EQ(crate->state, 0);
    EXPECT_EQ(crate->x, blockAt(8));
    EXPECT_EQ(crate->y, kFloor + 2 * demo::kTile) << "at the trench's bottom";
    EXPECT_EQ(cell(7, 7), 64);
    EXPECT_EQ(cell(8, 8), 64);
    EXPECT_EQ(cell(6, 6), 0);

    // Over the crate to the hall; the beam sweeps the floor either side of
    // the shelf. Wait till it turns back east off the near side, go into
    // the shelf's shadow, wait there till it has swept the far side and
    // turns back west, then go on.
    CActor* beam = actor(kBeam);
    ASSERT_TRUE(holdUntil('6', [&] { return h->x >= 440; }, 60)) << "over the filled trench";
    EXPECT_EQ(h->y, kFloor);
    runFrames(4);
    for (int i = 0; i < 200 && !(beam->sweepSpeed > 0 && beam->sweepAngle > -25 * 16); ++i) frame();
    EXPECT_EQ(g().ingame.alertMeter, 0);
    ASSERT_TRUE(holdUntil('6', [&] { return h->x >= 680; }, 60));
    runFrames(4);
    EXPECT_GE(h->x, 640);
    EXPECT_LE(h->x, 760);
    for (int i = 0; i < 200 && beam->sweepAngle < 32 * 16; ++i) frame();
    look(frames, "vault_04_in_the_shelfs_shadow");
    EXPECT_EQ(g().ingame.alertMeter, 0) << "the beam saw the hero under the shelf";
    for (int i = 0; i < 300 && !(beam->sweepSpeed < 0 && beam->sweepAngle < 25 * 16); ++i) frame();
    EXPECT_EQ(g().ingame.alertMeter, 0);

    // Onto the trolley: standing on it links him to it; fire sets it off.
    CActor* trolley = actor(kTrolley);
    CActor* dog = actor(kWatcher);
    EXPECT_EQ(dog->state, 0) << "the dog saw him before the trolley moved";
    ASSERT_TRUE(holdUntil('6', [&] { return h->grabbedBody == trolley && h->grabState == 6; }, 80));
    runFrames(3);
    ASSERT_EQ(h->grabState, 6);
    EXPECT_EQ(h->y, kFloor);
    const int32_t from = trolley->x;
    press('5');
    bool sawBark = false;
    for (int i = 0; i < 90 && !(trolley->x > from && trolley->state == 0); ++i) {
      frame();
      if (trolley->vx != 0) {
        EXPECT_EQ(h->x, trolley->x) << "riding the trolley";
      }
      if (!sawBark && dog->state == 1) {
        sawBark = true;
        look(frames, "vault_05_riding_the_dog_barks");
      }
    }
    EXPECT_TRUE(sawBark) << "the dog never saw the hero ride over";
    EXPECT_EQ(trolley->x, from + 6 * demo::kTile);
    EXPECT_EQ(h->y, kFloor);
    EXPECT_NE(dog->state, 2) << "the dog ran at a hero on another floor";
    EXPECT_NE(dog->state, 3);

    // Off the trolley east to the vault door, where the night ends.
    ASSERT_TRUE(holdUntil('6', [&] { return subState() == 6; }, 100));
    EXPECT_EQ(h->y, kFloor);
    EXPECT_FALSE(g().screens.alarmOn);
  }
};

TEST_F(VaultRun, VaultPlayedThroughToItsResultsAndTheNextNight) {
  ASSERT_TRUE(startAtLevel(3));
  runFrames(4);
  checkFrame("vault_00_briefing");
  ASSERT_TRUE(enterPlay());
  finishVault(true);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(subState(), 6);
  ASSERT_TRUE(resultsToNextNight("vault_06_results"));
  EXPECT_EQ(g().loading.currentLevel, 4);
}

// The beam's alarm: over the filled trench and straight on east without
// waiting, the hero walks into the beam's sweep on one side of the shelf
// or the other. It raises the alarm at once; the alarm runs down and ends,
// and the night goes on to the vault door.
TEST_F(VaultRun, WalkingIntoTheBeamRaisesTheAlarm) {
  ASSERT_TRUE(startAtLevel(3));
  ASSERT_TRUE(enterPlay());
  CHero* h = hero();
  CActor* crate = actor(kCrate);
  // The crate straight into the trench: pushed on twice, then kicked.
  ASSERT_TRUE(holdUntil('6', [&] { return h->grabbedBody == crate; }, 60));
  runFrames(3);
  for (int step = 0; step < 2; ++step) {
    if (h->grabState != 2) press('5');
    runFrames(2);
    hold('6', 4);
    runFrames(8);
  }
  ASSERT_EQ(crate->x, blockAt(7));
  game->keyPressed('5');
  for (int i = 0; i < 40 && crate->state != 8; ++i) frame();
  game->keyReleased('5');
  for (int i = 0; i < 30 && crate->state != 0; ++i) frame();
  ASSERT_EQ(crate->y, kFloor + 2 * demo::kTile) << "the crate in the trench";

  // Wait till the beam sweeps the near side, then walk into it.
  CActor* beam = actor(kBeam);
  for (int i = 0; i < 200 && !(beam->sweepSpeed < 0 && beam->sweepAngle < -30 * 16); ++i) frame();
  EXPECT_FALSE(g().screens.alarmOn);
  ASSERT_TRUE(holdUntil('6', [&] { return g().screens.alarmOn; }, 30)) << "the beam never saw the hero";
  EXPECT_EQ(g().ingame.alertMeter, 81);
  EXPECT_LT(h->x, 640) << "seen in the open before the shelf";
  runFrames(2);
  checkFrame("vault_07_alarm");
  // The alarm runs down a point a frame and ends.
  for (int i = 0; i < 120 && g().screens.alarmOn; ++i) frame();
  EXPECT_FALSE(g().screens.alarmOn);
  EXPECT_EQ(g().ingame.alertMeter, 0);
}

}  // namespace
