// The hero's input by state: idling, diving, crouching, rolling, climbing a
// step, ladders and the run's way back to standing.
#include <gtest/gtest.h>

#include "core/statics.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_keys.h"
#include "game/hero/hero_game.h"
#include "tests/game/hero/hero_fixture.h"

namespace {
using herokeys::kUp;
using herokeys::kDown;
using herokeys::kRight;
using herokeys::kDownLeft;
}  // namespace

// The standing pose 54 lasts 34 frames before an idle variant replaces it; the 60-frame cap makes
// a hero that never leaves 54 fail on the count instead of looping forever.
TEST_F(HeroTest, StandingStillPlaysAnIdleVariant) {
  startHero(220, herofix::kFloorY);
  int n = 0;
  while (hero->anim == 54 && n < 60) {
    frames(1);
    ++n;
  }
  EXPECT_EQ(n, 34);
  EXPECT_EQ(hero->anim, 86);  // whichever of 86..88 is shown
  EXPECT_GE(hero->spriteAnim, 86);
  EXPECT_LE(hero->spriteAnim, 88);
  // After the switch the idle is queued back into standing and the idle frame counter starts again
  // from 0.
  EXPECT_EQ(hero->queuedAnim, 54);
  EXPECT_EQ(hero->idleFrames, 0);
}

TEST_F(HeroTest, InWaterTheStandingAndCrouchingPosesDive) {
  // Both standing (54) and crouching (49) dive the same way; the streamed value names the start
  // pose that failed.
  for (int32_t a : {54, 49}) {
    startHero(220, herofix::kFloorY, a);
    hero->inWater = 1;
    keys(key(kUp));
    hero->handleInput();
    EXPECT_EQ(hero->anim, 218) << a;
    EXPECT_EQ(hero->queuedAnim, 216);
  }
}

TEST_F(HeroTest, DownAsADisguisedHeroDoesNothing) {
  startHero(220, herofix::kFloorY);
  hero->disguised = 1;
  keys(key(kDown));
  hero->handleInput();
  EXPECT_EQ(hero->anim, 54);
  // The same Down press, once the disguise is cleared, crouches with -3 queued instead of the
  // roll.
  keys(key(kDown));
  hero->disguised = 0;
  hero->handleInput();
  EXPECT_EQ(hero->anim, 51);
  EXPECT_EQ(hero->queuedAnim, -3);
}

TEST_F(HeroTest, DownLeftRollsUnlessAgainstAWall) {
  startHero(220, herofix::kFloorY);
  keys(key(kDownLeft));
  hero->handleInput();
  EXPECT_TRUE(hero->facingLeft);
  EXPECT_EQ(hero->anim, 51);
  EXPECT_EQ(hero->queuedAnim, 39);
  // Pose 58 is what a wall stop queues, so from it DownLeft only crouches (-3 queued) instead of
  // rolling (39).
  hero->setAnim(58);
  keys(key(kDownLeft));
  hero->handleInput();
  EXPECT_EQ(hero->anim, 51);
  EXPECT_EQ(hero->queuedAnim, -3);
}

TEST_F(HeroTest, UpClimbsATwoTileStepUnlessALadderIsAtTheFeet) {
  // Column 6 is the one the box front faces: at x 200 the front is 220, and snapping it to 239,
  // the last pixel of column 5, gives x 219.
  tile(6, 9) = herofix::kSolid;
  tile(6, 8) = herofix::kSolid;
  startHero(200, herofix::kFloorY);
  keys(key(kUp));
  EXPECT_TRUE(hero->handleUpKeys());
  EXPECT_EQ(hero->anim, 44);
  EXPECT_EQ(hero->queuedAnim, 54);
  EXPECT_EQ(hero->x, 219);  // the box's front on its tile's last pixel
  EXPECT_EQ(hero->airStartY, herofix::kFloorY);

  // The step tiles stay; a ladder in the feet tile (5, 9) wins over the step, and x is set to 220,
  // the middle of column 5 (x 200..239).
  tile(5, 9) = herofix::kLadder;
  startHero(200, herofix::kFloorY);
  keys(key(kUp));
  EXPECT_TRUE(hero->handleUpKeys());
  EXPECT_EQ(hero->anim, 70);
  EXPECT_EQ(hero->queuedAnim, -8);
  EXPECT_EQ(hero->x, 220);
}

TEST_F(HeroTest, UpWithNothingAroundJumps) {
  startHero(220, herofix::kFloorY);
  keys(key(kUp));
  EXPECT_TRUE(hero->handleUpKeys());
  EXPECT_EQ(hero->anim, 194);
  EXPECT_EQ(hero->queuedAnim, 195);
  // The jump records where it started; with no key held the call reports that it handled nothing.
  EXPECT_EQ(hero->jumpStartX, 220);
  keys(0);
  EXPECT_FALSE(hero->handleUpKeys());
}

TEST_F(HeroTest, UpUnderAPipeHangsFromIt) {
  tile(5, 7) = herofix::kPipe;  // y 280..319, the box top reaches y 319
  startHero(210, herofix::kFloorY);
  keys(key(kUp));
  hero->handleUpKeys();
  EXPECT_EQ(hero->anim, 8);
  EXPECT_EQ(hero->queuedAnim, 12);
  // The hang puts y 130 below the pipe row's top: 319 / 40 = 7, 7 * 40 + 130 = 410.
  EXPECT_EQ(hero->y, (319 / 40) * 40 + 130);
}

TEST_F(HeroTest, ARunEndsThroughItsStop) {
  startHero(220, herofix::kFloorY);
  hero->setAnim(40);
  // With Right passed as the second argument of keys, the run (40) goes on; releasing it goes
  // through the stop 249 before standing.
  keys(0, key(kRight));
  hero->handleInput();
  EXPECT_EQ(hero->anim, 40);
  keys(0);
  hero->handleInput();
  EXPECT_EQ(hero->anim, 249);
  EXPECT_EQ(hero->queuedAnim, 54);
}

TEST_F(HeroTest, WalkingInputByFacing) {
  startHero(220, herofix::kFloorY);
  keys(0, key(kRight));
  hero->handleWalkInput(59, 55, -5);
  EXPECT_EQ(hero->anim, 55);
  // key(3) is the opposite direction here, so the hero turns with 59 and queues -5; from walk 55
  // with no key it stands (54).
  keys(0, key(3));
  hero->handleWalkInput(59, 55, -5);
  EXPECT_EQ(hero->anim, 59);
  EXPECT_EQ(hero->queuedAnim, -5);
  hero->setAnim(55);
  keys(0);
  hero->handleWalkInput(59, 40, -6);
  EXPECT_EQ(hero->anim, 54);
}

TEST_F(HeroTest, ADoublePressInPostureModeRollsTowardTheKey) {
  startHero(220, herofix::kFloorY, 50);
  hero->postureMode = 2;
  keys(key(3), key(3));
  hero->handleInput();
  EXPECT_TRUE(hero->facingLeft);  // the first press only turns the hero
  EXPECT_EQ(hero->anim, 50);
  // Only the facing is reset; the first press recorded in the first call stays, so this call
  // counts as the second press and rolls (39).
  hero->facingLeft = 0;
  keys(key(3), key(3));
  hero->handleInput();
  EXPECT_TRUE(hero->facingLeft);
  EXPECT_EQ(hero->anim, 39);
}

// Fire reaches the gadget use (here item 4 used up at a type-77 object,
// which posts notice 92) crouching whatever the disguise, standing only
// undisguised.
TEST_F(HeroTest, FireInDisguiseReachesTheGadgetsOnlyCrouching) {
  struct Case {
    int32_t anim;
    bool disguised;
    bool notice;
  };
  for (const Case& c : {Case{54, false, true}, Case{54, true, false}, Case{49, false, true}, Case{49, true, true}}) {
    startHero(220, herofix::kFloorY, c.anim);
    // Emptying the 40 element slots leaves only what this input posts in liveElements.
    for (int32_t slot = 0; slot < 40; ++slot) CGame::removeElement(slot);
    hero->disguised = c.disguised;
    hero->gadgetContext = 4;
    // Item 4's value is set to 0 under gadget context 4, the used-up case that posts notice 92.
    hero->setItemValue(4, 0, 0);
    keys(key(5));
    hero->handleInput();
    bool posted = false;
    // A posted notice is an element whose first two values are 9 and 92.
    for (const auto& e : liveElements()) posted = posted || (e[0] == 9 && e[1] == 92);
    EXPECT_EQ(posted, c.notice) << c.anim << " " << c.disguised;
  }
}

// The dispatch reaches the handlers of the other areas by animation: the
// placing pose, the raised weapon, a ladder and swimming each answer a key.
TEST_F(HeroTest, TheDispatchReachesGadgetsAimingClimbingAndSwimming) {
  startHero(220, herofix::kFloorY, 120);
  // The placing pose 120 turns Up into an aim step: 0 goes to -2, one aimSpeed step of 2.
  hero->aimAngle = 0;
  keys(0, key(kUp));
  hero->handleInput();
  EXPECT_EQ(hero->aimAngle, -2);

  startHero(220, herofix::kFloorY, 74);
  hero->aimAngle = 90;
  keys(key(kUp));
  hero->handleInput();
  EXPECT_EQ(hero->aimAngle, 88);

  tile(5, 6) = herofix::kLadder;  // at the head
  // At y 359 the ladder tile (5, 6) is at the head; Up from the ladder pose -8 climbs with 4.
  startHero(220, 359, -8);
  keys(0, key(kUp));
  hero->handleInput();
  EXPECT_EQ(hero->anim, 4);

  startHero(220, 359, 216);
  keys(0, key(kDown));
  hero->handleInput();
  EXPECT_EQ(hero->anim, 218);
}
