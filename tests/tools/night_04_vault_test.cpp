// Night four, the vault, played through by its runs: the crate gripped,
// dragged back, pushed on and kicked into the flooded trench, where it
// sinks; the sweeping lamp passed in the shelf's shadow without an alarm;
// the hanging strongbox counting down under the hero and dropping behind
// him; the trolley ridden across the pen while the dog below sees the hero
// and barks but cannot reach him; the checkpoint taken only once he is off
// the trolley; the tall crate pushed into the pit, where its weight on the
// plate puts out the door's lamp; the climb onto the last strongbox, the
// vault door, the results and the next night's briefing. The careless run
// drops into the dog's pen after moving the tall crate, is bitten, and
// starts again from the checkpoint with the crate where it stood then. The
// runs' frames show each feature at work.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/tools/demo_night_run.h"

namespace {

class VaultRun : public DemoNightRun {
 protected:
  enum {
    kCrate = 1,
    kBeam,
    kTrolley,
    kWatcher,
    kExit,
    kWater,
    kHanging,
    kTallCrate,
    kPlate,
    kDoorBeam,
    kLastCrate,
    kCheckpoint
  };
  // The hints, by their level text (the title; the body is five on).
  enum Hint { kCrateHint = 0, kLampHint, kPenHint, kPlateHint, kClimbHint };
  static constexpr int32_t kFloor = 7 * demo::kTile - 1;
  static constexpr int32_t kSunk = 0x100;

  void look(bool frames, const std::string& name) {
    if (frames) checkFrame(name);
  }
  // The collision value of a tile (the footprint bit 0x40 marks a block).
  static int32_t cell(int col, int row) { return CGame::tileAt(col * demo::kTile + 1, row * demo::kTile + 1); }
  // The x of a block standing on columns col - 1 and col.
  static int32_t blockAt(int col) { return col * demo::kTile - 1; }

  // Gripping the block the hero is against (fire, unless he grips it
  // already).
  void grip() {
    CHero* h = hero();
    if (h->grabState != 2) press('5');
    runFrames(2);
    ASSERT_EQ(h->grabState, 2) << "gripping the block";
    ASSERT_EQ(h->anim, 29);
  }
  // One push of the gripped block away from the hero (the key toward it
  // held for a push); whether the block moved while the hero pushed.
  bool push(int32_t key, CActor* block) {
    bool moving = false;
    game->keyPressed(key);
    for (int i = 0; i < 4; ++i) {
      frame();
      moving = moving || (hero()->anim == 30 && block->state == 2);
    }
    game->keyReleased(key);
    runFrames(8);
    return moving;
  }

  // The first crate: gripped, dragged back a tile, pushed on two, kicked
  // into the flooded trench, where it sinks with a splash; the hero climbs
  // down onto it and out on the far side.
  void crateIntoTheTrench(bool frames) {
    CHero* h = hero();
    CActor* crate = actor(kCrate);
    // The crate on columns 4 and 5 marks its tiles with the footprint bit.
    ASSERT_EQ(crate->x, blockAt(5));
    EXPECT_EQ(cell(4, 6), 64);
    EXPECT_EQ(cell(5, 5), 64);
    EXPECT_EQ(cell(6, 6), 0);

    // Off the ledge by the entrance, down to the floor.
    ASSERT_LT(h->y, kFloor) << "the hero starts up on the ledge";
    ASSERT_TRUE(holdUntil('6', [&] { return h->y == kFloor; }, 60)) << "down off the ledge";
    for (int i = 0; i < 20 && h->anim != 54; ++i) {
      frame();
      closeHint();
    }
    ASSERT_EQ(h->anim, 54) << "standing on the floor";
    EXPECT_EQ(h->hitPoints, 100) << "hurt by the drop";
    // A step back west under the ledge, to walk up to the crate.
    ASSERT_TRUE(holdUntil('4', [&] { return h->x <= demo::column(2); }, 30));
    runFrames(4);

    // East against it: it links itself to the hero; fire grips it. Its
    // hint has opened by the crate.
    ASSERT_TRUE(holdUntil('6', [&] { return h->grabbedBody == crate; }, 60));
    expectHint(kCrateHint, 2);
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

    // Fire held: the wind-up, the kick; the crate slides over the trench,
    // falls into its water and sinks, coming to rest on the water's floor
    // with its top under the water.
    ASSERT_EQ(h->grabState, 1);
    game->keyPressed('5');
    for (int i = 0; i < 40 && crate->state != 8; ++i) frame();
    game->keyReleased('5');
    ASSERT_EQ(crate->state, 8) << "never kicked";
    EXPECT_EQ(h->anim, 192);
    bool sank = false;
    for (int i = 0; i < 40 && !sank; ++i) {
      frame();
      sank = (crate->hitPoints & 0xF00) == kSunk;
    }
    ASSERT_TRUE(sank) << "the crate never sank";
    runFrames(1);
    look(frames, "vault_03_crate_sunk");
    EXPECT_EQ(crate->state, 0);
    EXPECT_EQ(crate->anim, 7) << "sunk";
    EXPECT_EQ(crate->hitPoints & 0xF00, kSunk);
    EXPECT_EQ(crate->x, blockAt(8));
    EXPECT_EQ(crate->y, kFloor + 4 * demo::kTile) << "on the water's floor";
    EXPECT_EQ(cell(7, 9), 6 | 64);
    EXPECT_EQ(cell(8, 10), 6 | 64);
    EXPECT_EQ(cell(6, 6), 0);

    // Down onto it, and up the far side.
    ASSERT_TRUE(holdUntil('6', [&] { return h->y == kFloor + 2 * demo::kTile && h->x >= 300; }, 60))
        << "down onto the sunk crate";
    runFrames(4);
    ASSERT_EQ(h->y, kFloor + 2 * demo::kTile);
    EXPECT_FALSE(g().ingame.heroInWater) << "standing on the crate, above the water";
    ASSERT_TRUE(holdUntil('2', [&] { return h->y == kFloor; }, 40)) << "up out of the trench";
  }

  // The hall: the lamp sweeps the floor either side of the shelf. Wait till
  // it turns back east off the near side, go into the shelf's shadow, wait
  // there till it has swept the far side and turns back west, then go on.
  void acrossTheHall(bool frames) {
    CHero* h = hero();
    CActor* beam = actor(kBeam);
    ASSERT_TRUE(holdUntil('6', [&] { return h->x >= 440; }, 60)) << "out of the trench";
    EXPECT_EQ(h->y, kFloor);
    expectHint(kLampHint, 10);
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
  }

  // Over the hanging strongbox, which counts down under the hero and drops
  // behind him; onto the trolley, across the pen while the dog barks, and
  // off it, where the checkpoint is taken.
  void overThePen(bool frames) {
    CHero* h = hero();
    CActor* hanging = actor(kHanging);
    CActor* trolley = actor(kTrolley);
    CActor* dog = actor(kWatcher);
    CActor* checkpoint = actor(kCheckpoint);
    EXPECT_EQ(hanging->anim, 2) << "on its chain";
    EXPECT_EQ(cell(20, 7), 64);
    bool sawCountdown = false;
    ASSERT_TRUE(holdUntil('6', [&] {
      sawCountdown = sawCountdown || hanging->state == 4;
      return h->grabbedBody == trolley && h->grabState == 6;
    }, 80));
    EXPECT_TRUE(sawCountdown) << "the hanging strongbox never counted down";
    expectHint(kPenHint, 20);
    EXPECT_EQ(g().ingame.alertMeter, 0);
    bool sawDrop = false;
    for (int i = 0; i < 40 && !(sawDrop && hanging->state == 0); ++i) {
      frame();
      if (!sawDrop && hanging->state == 5) {
        sawDrop = true;
        look(frames, "vault_05_strongbox_drops");
      }
    }
    EXPECT_TRUE(sawDrop);
    EXPECT_EQ(hanging->anim, 1) << "off its chain";
    EXPECT_EQ(hanging->y, kFloor + 3 * demo::kTile) << "at the pit's bottom";
    EXPECT_EQ(cell(20, 9), 64);
    EXPECT_EQ(cell(21, 7), 0);

    // Fire on the trolley sets it off.
    ASSERT_EQ(h->grabState, 6);
    EXPECT_EQ(h->y, kFloor);
    EXPECT_EQ(dog->state, 0) << "the dog saw him before the trolley moved";
    const int32_t from = trolley->x;
    press('5');
    bool sawBark = false;
    for (int i = 0; i < 70 && !(trolley->x > from && trolley->state == 0); ++i) {
      frame();
      if (trolley->vx != 0) {
        EXPECT_EQ(h->x, trolley->x) << "riding the trolley";
      }
      if (!sawBark && dog->state == 1) {
        sawBark = true;
        look(frames, "vault_06_riding_the_dog_barks");
      }
    }
    EXPECT_TRUE(sawBark) << "the dog never saw the hero ride over";
    EXPECT_EQ(trolley->x, from + 4 * demo::kTile);
    EXPECT_EQ(h->y, kFloor);
    EXPECT_NE(dog->state, 2) << "the dog ran at a hero on another floor";
    EXPECT_NE(dog->state, 3);
    // On the trolley the hero is inside the checkpoint's zone, but a
    // checkpoint taken there would bring him back over the pen without his
    // ride (the trolley starts its path again from home).
    runFrames(4);
    EXPECT_EQ(checkpoint->done, 0) << "the checkpoint saved the hero on the trolley";
    ASSERT_TRUE(holdUntil('6', [&] { return checkpoint->done == 1; }, 30)) << "the checkpoint off the trolley";
    EXPECT_GE(h->x, trolley->x + demo::kTile);
    EXPECT_EQ(h->y, kFloor);
  }

  // The tall crate pushed twice: into the pit, where it fills the pit and
  // its weight on the plate puts out the door's lamp.
  void tallCrateIntoThePit(bool frames) {
    CHero* h = hero();
    CActor* tall = actor(kTallCrate);
    CActor* plate = actor(kPlate);
    CActor* doorBeam = actor(kDoorBeam);
    ASSERT_EQ(tall->x, blockAt(33));
    EXPECT_EQ(tall->hitPoints & 0xFF, 3) << "a tall crate";
    EXPECT_EQ(cell(32, 4), 64);
    EXPECT_EQ(cell(33, 6), 64);
    EXPECT_EQ(doorBeam->state, 0);
    ASSERT_TRUE(holdUntil('6', [&] { return h->grabbedBody == tall; }, 60));
    expectHint(kPlateHint, 31);
    runFrames(3);
    grip();
    EXPECT_TRUE(push('6', tall));
    EXPECT_EQ(tall->x, blockAt(34));
    EXPECT_EQ(cell(34, 4), 64);
    EXPECT_EQ(cell(32, 4), 0);
    grip();
    // The second push takes it over the pit: it drops out of the hero's
    // hands, which let go, and falls in.
    bool sawFall = false;
    game->keyPressed('6');
    for (int i = 0; i < 4; ++i) frame();
    game->keyReleased('6');
    for (int i = 0; i < 40 && !(sawFall && tall->state == 0); ++i) {
      frame();
      if (!sawFall && tall->state == 5 && tall->y > kFloor + 30) {
        sawFall = true;
        look(frames, "vault_07_tall_crate_falling");
      }
    }
    EXPECT_TRUE(sawFall) << "the tall crate never fell into the pit";
    EXPECT_EQ(tall->x, blockAt(35));
    EXPECT_EQ(tall->y, kFloor + 3 * demo::kTile) << "at the pit's bottom, its top level with the floor";
    EXPECT_EQ(cell(34, 7), 64);
    EXPECT_EQ(cell(35, 9), 64);
    EXPECT_EQ(plate->state, 2) << "the plate under the crate";
    EXPECT_EQ(doorBeam->state, 1) << "the door's lamp still on";
    EXPECT_EQ(g().ingame.alertMeter, 0);
  }

  // Over the filled pit to the last strongbox, onto it and across to the
  // vault door, where the night ends.
  void upToTheVaultDoor(bool frames) {
    CHero* h = hero();
    CActor* last = actor(kLastCrate);
    ASSERT_TRUE(holdUntil('6', [&] { return h->grabbedBody == last; }, 60)) << "over the filled pit";
    expectHint(kClimbHint, 35);
    EXPECT_EQ(h->y, kFloor);
    runFrames(3);
    grip();
    ASSERT_TRUE(holdUntil('2', [&] { return h->y == kFloor - 2 * demo::kTile; }, 20)) << "onto the strongbox";
    runFrames(4);
    look(frames, "vault_08_on_the_last_strongbox");
    EXPECT_EQ(last->x, blockAt(37)) << "the strongbox moved";
    ASSERT_TRUE(holdUntil('6', [&] { return subState() == 6; }, 100)) << "the vault door";
    EXPECT_EQ(h->y, kFloor - 2 * demo::kTile);
    EXPECT_FALSE(g().screens.alarmOn);
    EXPECT_EQ(g().ingame.alertMeter, 0);
  }

  void toTheCheckpoint(bool frames) {
    crateIntoTheTrench(frames);
    if (HasFatalFailure()) return;
    acrossTheHall(frames);
    if (HasFatalFailure()) return;
    overThePen(frames);
  }
};

TEST_F(VaultRun, VaultPlayedThroughToItsResultsAndTheNextNight) {
  ASSERT_TRUE(startAtLevel(3));
  runFrames(4);
  checkFrame("vault_00_briefing");
  ASSERT_TRUE(enterPlay());
  toTheCheckpoint(true);
  ASSERT_FALSE(HasFatalFailure());
  tallCrateIntoThePit(true);
  ASSERT_FALSE(HasFatalFailure());
  upToTheVaultDoor(true);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(subState(), 6);
  // The crate on the plate put the door's lamp out; the hall's lamp
  // sweeps on. One page of the two taken; no guard.
  ASSERT_TRUE(resultsToNextNight({.lampsSweeping = 1, .pagesFound = 1}, "vault_09_results"));
  EXPECT_EQ(g().loading.currentLevel, 4);
}

// The lamp's alarm: out of the trench and straight on east without
// waiting, the hero walks into the lamp's sweep on one side of the shelf or
// the other. It raises the alarm at once; the alarm runs down and ends.
TEST_F(VaultRun, WalkingIntoTheBeamRaisesTheAlarm) {
  ASSERT_TRUE(startAtLevel(3));
  ASSERT_TRUE(enterPlay());
  CHero* h = hero();
  crateIntoTheTrench(false);
  ASSERT_FALSE(HasFatalFailure());
  // A step on, where the lamp's hint opens (closed as a player closes it);
  // then wait till the lamp sweeps the near side, and walk into it.
  ASSERT_TRUE(holdUntil('6', [&] { return h->x >= 420; }, 40));
  expectHint(kLampHint, 10);
  runFrames(10);
  CActor* beam = actor(kBeam);
  for (int i = 0; i < 200 && !(beam->sweepSpeed < 0 && beam->sweepAngle < -30 * 16); ++i) frame();
  EXPECT_FALSE(g().screens.alarmOn);
  ASSERT_TRUE(holdUntil('6', [&] { return g().screens.alarmOn; }, 40)) << "the beam never saw the hero";
  EXPECT_EQ(g().ingame.alertMeter, 81);
  EXPECT_LT(h->x, 640) << "seen in the open before the shelf";
  runFrames(2);
  checkFrame("vault_10_alarm");
  // The alarm runs down a point a frame and ends.
  for (int i = 0; i < 120 && g().screens.alarmOn; ++i) frame();
  EXPECT_FALSE(g().screens.alarmOn);
  EXPECT_EQ(g().ingame.alertMeter, 0);
}

// The careless run: past the checkpoint the hero pushes the tall crate into
// the pit (the door's lamp goes out), then walks back over the trolley and
// drops into the dog's pen. The dog barks, runs at him and bites: the hero
// is down. The restart from the checkpoint brings him back where he took
// it, on the floor beyond the trolley, with the tall crate standing where
// it stood then and the door's lamp sweeping again; what he did before the
// checkpoint stays done (the crate sunk in the trench, the strongbox in its
// pit). From there the night is played to its end.
TEST_F(VaultRun, BittenInTheDogPenTheHeroStartsAgainFromTheCheckpoint) {
  ASSERT_TRUE(startAtLevel(3));
  ASSERT_TRUE(enterPlay());
  CHero* h = hero();
  toTheCheckpoint(false);
  ASSERT_FALSE(HasFatalFailure());
  // Where the checkpoint saved the hero: off the trolley, on the floor.
  const int32_t savedAt = Array::getInt(h->snapshot, 2);
  EXPECT_GE(savedAt, actor(kTrolley)->x + demo::kTile);
  EXPECT_EQ(Array::getInt(h->snapshot, 3), kFloor);
  tallCrateIntoThePit(false);
  ASSERT_FALSE(HasFatalFailure());

  // Back west over the trolley and off its far end into the pen.
  CActor* dog = actor(kWatcher);
  ASSERT_TRUE(holdUntil('4', [&] { return h->y > kFloor + demo::kTile; }, 80)) << "into the pen";
  bool sawRun = false;
  for (int i = 0; i < 120 && subState() != 3; ++i) {
    frame();
    if (!sawRun && dog->state == 2) {
      sawRun = true;
      checkFrame("vault_11_the_dog_runs");
    }
  }
  EXPECT_TRUE(sawRun) << "the dog never ran at the hero";
  ASSERT_EQ(subState(), 3) << "the hero was never bitten down";
  EXPECT_EQ(dog->state, 3) << "bitten";
  EXPECT_LE(h->hitPoints, 0);

  // The hero-down screen takes keys from its 46th frame on.
  for (int i = 0; i < 60 && g().menus.menuSelection < 50; ++i) frame();
  checkFrame("vault_12_bitten");
  press('5');
  for (int i = 0; i < 20 && !playing(); ++i) frame();
  ASSERT_TRUE(playing());
  h = hero();
  EXPECT_GT(h->hitPoints, 0);
  EXPECT_EQ(h->x, savedAt) << "not back at the checkpoint";
  EXPECT_EQ(h->y, kFloor) << "not back on the floor beyond the pen";
  CActor* tall = actor(kTallCrate);
  EXPECT_EQ(tall->x, blockAt(33)) << "the tall crate not where the checkpoint saw it";
  EXPECT_EQ(tall->y, kFloor);
  EXPECT_EQ(tall->state, 0);
  EXPECT_EQ(cell(32, 4), 64);
  EXPECT_EQ(cell(34, 7), 0) << "the pit still filled";
  EXPECT_EQ(actor(kPlate)->state, 0);
  EXPECT_EQ(actor(kDoorBeam)->state, 0) << "the door's lamp still out";
  EXPECT_EQ(actor(kDoorBeam)->done, 0);
  CActor* crate = actor(kCrate);
  EXPECT_EQ(crate->anim, 7);
  EXPECT_EQ(crate->y, kFloor + 4 * demo::kTile) << "the first crate out of the trench";
  EXPECT_EQ(cell(7, 9), 6 | 64);
  EXPECT_EQ(actor(kHanging)->y, kFloor + 3 * demo::kTile) << "the strongbox back on its chain";
  EXPECT_EQ(actor(kTrolley)->x, blockAt(25)) << "the trolley starts its path again";
  EXPECT_EQ(actor(kCheckpoint)->done, 1);
  EXPECT_EQ(g().ingame.alertMeter, 0);
  runFrames(4);
  checkFrame("vault_13_back_at_the_checkpoint");

  tallCrateIntoThePit(false);
  ASSERT_FALSE(HasFatalFailure());
  upToTheVaultDoor(false);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(subState(), 6);
}

}  // namespace
