// The hero in the air: the ledge above, the jump phases, catching ledges,
// ladders, grab points, pipes and hanging objects, the rope slide and the
// ledge climb, and the landing with its fall damage.
//
// The fixture's hero box is {-20, -80, 20, 0}; the floor is row 10 (y 400),
// so a standing hero has y = 399. A hero at x 219 stands in column 5.
#include <gtest/gtest.h>

#include "core/statics.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_world_fixture.h"

namespace {

using herofix::kEmpty;
using herofix::kFloorY;
using herofix::kLadder;
using herofix::kPipe;
using herofix::kSolid;

}  // namespace

// Fixture for the airborne code: airborne() puts the hero in an animation in mid air, and fill()
// paints tiles into a column. The tests call updateClimbAndJump or updateFall directly, without
// input.
class HeroClimbTest : public HeroWorldTest {
 protected:
  // A hero in the air at (x, y) in animation a.
  CHero* airborne(int32_t x, int32_t y, int32_t a, bool left = false) {
    startHero(x, y, a);
    hero->facingLeft = left;
    // anim is cleared to -1 first so setAnim never starts from the animation it is asked to set.
    hero->anim = -1;
    hero->setAnim(a);
    return hero;
  }
  void fill(int column, int row0, int row1, uint16_t value) {
    // Fills rows row0 through row1 inclusive.
    for (int r = row0; r <= row1; ++r) tile(column, r) = value;
  }
};

// ---- The ledge above --------------------------------------------------------------------

TEST_F(HeroClimbTest, LedgeAboveIsSearchedOverThreeRowsAndThreeColumns) {
  struct Case {
    const char* name;
    int ledgeColumn, ledgeRow;  // a solid tile, -1 none
    int blockColumn, blockRow;  // a second tile, -1 none
    uint16_t blockValue;
    bool inWater;
    bool found;
    // Each case gives the ledge tile, an optional second tile, the water flag, and whether a ledge
    // is found with its ledgeX and ledgeY. ledgeY is the ledge row's top plus 111: row 7 gives
    // 391, row 5 gives 311, row 6 gives 351. ledgeX puts the hero's front edge against the ledge
    // column: 220 + 20 = 240 for column 6, 180 + 20 = 200 for column 5.
    int32_t ledgeX, ledgeY;
  } cases[] = {
      // Hero at x 219 (column 5), y 399: rows searched 7, 6, 5 from (399 - 80) / 40 = 7.
      {"ahead in the first row", 6, 7, -1, -1, 0, false, true, 220, 391},
      {"ahead two rows up", 6, 5, -1, -1, 0, false, true, 220, 311},
      {"from the column behind", 5, 7, -1, -1, 0, false, true, 180, 391},
      {"a wall above it: the wall's top row is the ledge", 6, 7, 6, 6, kSolid, false, true, 220, 351},
      {"a ladder where the body hangs", 6, 7, 5, 9, kLadder, false, false, 0, 0},
      {"in water only the first row", 6, 6, -1, -1, 0, true, false, 0, 0},
      {"nothing", -1, -1, -1, -1, 0, false, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Columns 3 to 8 are cleared each case so no tile from an earlier case stays.
    for (int col = 3; col <= 8; ++col) fill(col, 0, 9, kEmpty);
    if (c.ledgeColumn >= 0) tile(c.ledgeColumn, c.ledgeRow) = kSolid;
    if (c.blockColumn >= 0) tile(c.blockColumn, c.blockRow) = c.blockValue;
    startHero(219, kFloorY);
    hero->inWater = c.inWater;
    // Zeroed so the check below proves a successful search sets fallStartY and airStartY to the
    // hero's y.
    hero->fallStartY = 0;
    EXPECT_EQ(hero->findLedgeAbove(), c.found);
    if (!c.found) continue;
    EXPECT_EQ(hero->ledgeX, c.ledgeX);
    EXPECT_EQ(hero->ledgeY, c.ledgeY);
    EXPECT_EQ(hero->fallStartY, kFloorY);
    EXPECT_EQ(hero->airStartY, kFloorY);
  }
}

TEST_F(HeroClimbTest, LedgeAboveFacingLeftLooksTheOtherWay) {
  tile(4, 7) = kSolid;
  startHero(219, kFloorY);
  hero->facingLeft = 1;
  EXPECT_TRUE(hero->findLedgeAbove());
  // Facing left, 220 - 20 = 200 is column 4's right edge, so the back-facing edge goes against the
  // ledge.
  EXPECT_EQ(hero->ledgeX, 220);  // column 5, the ledge one column to the left
}

// ---- Jump phases ------------------------------------------------------------------------

TEST_F(HeroClimbTest, JumpPhasesQueueTheNextAndStartTheEffectOverGround) {
  airborne(219, kFloorY, 194);
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->queuedAnim, 195);
  EXPECT_EQ(hero->fallStartY, kFloorY);

  airborne(219, kFloorY, 195);
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->queuedAnim, 196);
  // Phase 195 over ground sets effectFlags to 0x100 and records jumpStartX; 80 px above the floor
  // at y 300 the flags stay 0.
  EXPECT_EQ(hero->effectFlags, 0x100);
  EXPECT_EQ(hero->jumpStartX, 219);

  // In the air (no ground 20 px below) the effect does not start.
  airborne(219, 300, 195);
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->effectFlags, 0);
  EXPECT_EQ(hero->jumpStartX, 219);
  EXPECT_EQ(hero->fallStartY, 300);
}

TEST_F(HeroClimbTest, TheLastPhaseEndsInAFallForward) {
  for (bool left : {false, true}) {
    SCOPED_TRACE(left);
    airborne(219, 300, 198, left);
    hero->animEnded = 1;
    hero->updateClimbAndJump();
    EXPECT_EQ(hero->anim, 31);
    EXPECT_EQ(hero->vy, 5100);
    EXPECT_EQ(hero->vx, left ? -2048 : 2048);
    // ax opposes vx, 256 against 2048, so the forward motion slows during the fall.
    EXPECT_EQ(hero->ax, left ? 256 : -256);
  }
}

TEST_F(HeroClimbTest, AJumpFarBelowItsStartTurnsIntoAFall) {
  struct Case {
    int32_t below;
    int32_t anim, vy;
  } cases[] = {{4102, 196, 0}, {4103, 196, 5376}, {4119, 31, 3072}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.below);
    airborne(219, 300, 196);
    hero->vy = 0;
    hero->setFallStart(300 - c.below);
    hero->updateClimbAndJump();
    EXPECT_EQ(hero->anim, c.anim);
    EXPECT_EQ(hero->vy, c.vy);
    if (c.anim == 31) {
      EXPECT_EQ(hero->fallStartY, 300);
    }
  }
}

// ---- Catching a ledge -------------------------------------------------------------------

TEST_F(HeroClimbTest, AJumpCatchesALedgeAheadOfTheHands) {
  // The hero at (219, 300): hands at y 220 (row 5), the ledge probed in column 6.
  struct Case {
    const char* name;
    int wallTop, wallBottom;  // solid rows of column 6
    int32_t anim, queued, y;
  } cases[] = {
      {"a lone block at head height", 5, 5, 89, 48, 311},
      {"a wall at head height", 5, 9, 48, -29, 311},
      {"a wall one row lower", 6, 9, 48, -29, 351},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(6, 0, 9, kEmpty);
    fill(6, c.wallTop, c.wallBottom, kSolid);
    airborne(219, 300, 196);
    hero->updateClimbAndJump();
    EXPECT_EQ(hero->anim, c.anim);
    EXPECT_EQ(hero->queuedAnim, c.queued);
    EXPECT_EQ(hero->x, 219);
    EXPECT_EQ(hero->y, c.y);
    // yFixed holds y with 8 fraction bits, 311 << 8, so both are set together.
    EXPECT_EQ(hero->yFixed, c.y << 8);
  }
}

TEST_F(HeroClimbTest, NoLedgeIsCaughtBackwardsTooFarDownOrWithHandsInAWall) {
  struct Case {
    const char* name;
    int32_t anim, vx, fallen;
    bool handsInWall;
  } cases[] = {
      {"falling forward", 31, 512, 160, false},
      {"falling backwards", 31, -512, 0, false},
      {"falling without moving", 31, 0, 0, false},
      {"fallen more than 160 px", 31, 512, 161, false},
      {"hands in a wall", 196, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fill(6, 0, 9, kEmpty);
    tile(6, 5) = kSolid;
    tile(5, 5) = c.handsInWall ? kSolid : kEmpty;
    airborne(219, 300, c.anim);
    hero->vx = c.vx;
    hero->setFallStart(300 - c.fallen);
    hero->updateClimbAndJump();
    const bool caught = hero->anim == 89;
    // Only a forward fall (31, vx > 0) from 160 px or less catches; a jump whose own hands are in
    // the wall in column 5 never does.
    EXPECT_EQ(caught, c.anim == 31 && c.vx > 0 && c.fallen <= 160);
  }
}

TEST_F(HeroClimbTest, AJumpAgainstTheSlopeCatchesNoLedge) {
  tile(6, 5) = kSolid;
  airborne(219, 300, 196);
  // A slope object facing right blocks the catch; once it faces left the same hero catches.
  CActor* slope = addObject(53, 300, 300, {-40, 0, 0, 40});
  hero->slopeActor = slope;
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->anim, 196);
  slope->facingLeft = 1;
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->anim, 89);
}

// ---- Catching a ladder --------------------------------------------------------------------

TEST_F(HeroClimbTest, ALadderAtTheFeetIsCaughtUnlessTheJumpLeftALadder) {
  // At y 300 the feet are in row 7; x 212 stands in column 5.
  tile(5, 7) = kLadder;
  airborne(212, 300, 196);
  hero->noLadderCatch = 1;
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->anim, 196);
  EXPECT_EQ(hero->noLadderCatch, 1);  // kept through the jump phases

  hero->noLadderCatch = 0;
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->anim, 70);
  EXPECT_EQ(hero->queuedAnim, -8);
  // 220 is column 5's middle, so catching the ladder centres him on it.
  EXPECT_EQ(hero->x, 220);  // the ladder's middle
  EXPECT_EQ(hero->y, 300);

  // The fall after the jump clears the flag.
  airborne(212, 300, 31);
  hero->noLadderCatch = 1;
  hero->vx = -512;
  // Any fall step clears noLadderCatch, so later ladders can be caught again.
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->noLadderCatch, 0);
}

TEST_F(HeroClimbTest, ALadderCaughtOverSolidGroundLiftsTheHero) {
  tile(5, 9) = kLadder;
  airborne(220, kFloorY, 197);
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->anim, 70);
  // Caught over the floor, he is lifted one tile, 40 px.
  EXPECT_EQ(hero->y, kFloorY - 40);
}

// ---- Rope slide, ledge climb, climb finish ---------------------------------------------------

TEST_F(HeroClimbTest, TheRopeSlideEndsAtTheRopesLength) {
  airborne(219, 179, 128);
  // With the rope object at y 100 and the parameter 2, y 179 keeps sliding and y 180 ends the
  // slide with 129 and 130 queued.
  CActor* rope = addObject(77, 219, 100, {0, 0, 0, 0}, false, {2});
  hero->gadgetObject = rope;
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->anim, 128);
  hero->setY(180);
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->anim, 129);
  EXPECT_EQ(hero->queuedAnim, 130);
  EXPECT_EQ(hero->y, 180);
  // Without a rope nothing happens.
  airborne(219, 500, 128);
  hero->gadgetObject = nullptr;
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->anim, 128);
}

TEST_F(HeroClimbTest, TheLedgeClimbHalvesTheDistanceFromItsFourthFrame) {
  airborne(219, kFloorY, 62);
  hero->queuedAnim = 48;
  hero->ledgeX = 300;
  hero->ledgeY = 200;
  hero->spriteFrame = 2;
  hero->vx = hero->vy = 99;
  // Frames before the fourth (spriteFrame 3) hold the hero still.
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
  EXPECT_EQ(hero->fallStartY, kFloorY);
  hero->spriteFrame = 3;
  hero->updateClimbAndJump();
  // 128 is half of 256, one pixel in the 8-bit fixed-point units, so vx = 81 * 128 moves him half
  // the 81 px left to ledgeX in one step.
  EXPECT_EQ(hero->vx, (300 - 219) * 128);
  EXPECT_EQ(hero->vy, (200 - kFloorY) * 128);
}

TEST_F(HeroClimbTest, TheLedgeClimbWithNothingQueuedFindsTheLedgeRowAhead) {
  // Hands at y 319 (row 7); the tiles probed are in column 6.
  struct Case {
    int solidRow;  // -1 none
    int32_t ledgeY;
  } cases[] = {{8, 431}, {7, 391}, {-1, 351}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.solidRow);
    fill(6, 0, 9, kEmpty);
    if (c.solidRow >= 0) tile(6, c.solidRow) = kSolid;
    airborne(219, kFloorY, 62);
    hero->updateClimbAndJump();
    EXPECT_EQ(hero->ledgeX, 219);
    EXPECT_EQ(hero->ledgeY, c.ledgeY);
    EXPECT_EQ(hero->y, c.ledgeY);
    EXPECT_EQ(hero->anim, 48);
    EXPECT_EQ(hero->queuedAnim, -29);
  }
}

TEST_F(HeroClimbTest, TheClimbFinishPutsTheHeroOnTheTargetInItsSecondFrame) {
  airborne(219, kFloorY, 169);
  hero->ledgeX = 260;
  hero->ledgeY = 250;
  hero->vx = hero->vy = 500;
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->x, 219);
  hero->spriteFrame = 1;
  // Only the second frame (spriteFrame 1) puts the hero on ledgeX and ledgeY and clears his speed.
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->x, 260);
  EXPECT_EQ(hero->y, 250);
  EXPECT_EQ(hero->xFixed, 260 << 8);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->vy, 0);
}

TEST_F(HeroClimbTest, NothingClimbsWhenDeadOrKnockedOff) {
  tile(6, 5) = kSolid;
  airborne(219, 300, 196);
  // Either knockedOff or zero hit points stops the ledge catch that would otherwise succeed here.
  hero->knockedOff = 1;
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->anim, 196);
  hero->knockedOff = 0;
  hero->hitPoints = 0;
  hero->updateClimbAndJump();
  EXPECT_EQ(hero->anim, 196);
}

// ---- Catches during a fall ------------------------------------------------------------

TEST_F(HeroClimbTest, AGrabPointIsCaughtOnlyWithTheThreeTilesBelowFree) {
  struct Case {
    int blockedColumn;  // a solid tile in row 8, -1 none
    bool caught;
  } cases[] = {{-1, true}, {5, false}, {6, false}, {7, false}, {8, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blockedColumn);
    for (int col = 4; col <= 8; ++col) tile(col, 8) = col == c.blockedColumn ? kSolid : kEmpty;
    tile(6, 7) = herofix::kGrabPoint;
    airborne(219, 300, 31);
    hero->updateFall();
    if (c.caught) {
      EXPECT_EQ(hero->anim, 20);
      EXPECT_EQ(hero->queuedAnim, 18);
      EXPECT_EQ(hero->x, 260);
      EXPECT_EQ(hero->y, 292);
    } else {
      EXPECT_EQ(hero->anim, 31);
      EXPECT_EQ(hero->x, 219);
    }
  }
}

TEST_F(HeroClimbTest, APipeAcrossBothHandsIsCaught) {
  tile(4, 5) = tile(5, 5) = kPipe;
  airborne(219, 300, 198);
  hero->updateFall();
  // At x 219 the box spans 199 to 239, so the hands are in columns 4 and 5; both must be pipe.
  EXPECT_EQ(hero->anim, 11);
  EXPECT_EQ(hero->y, 300);  // the hands on the pipe row: (220 / 40) * 40 + 20 + 80
  // One hand on the pipe is not enough.
  tile(4, 5) = kEmpty;
  airborne(219, 300, 198);
  hero->updateFall();
  EXPECT_EQ(hero->anim, 198);
}

TEST_F(HeroClimbTest, AHangingObjectIsTakenAndReleasedFromItsRestingState) {
  airborne(219, 300, 31);
  CActor* rope = addObject(92, 230, 300, {-20, -80, 20, 0});
  hero->updateFall();
  EXPECT_EQ(hero->anim, 200);
  EXPECT_EQ(hero->airGrabActor, rope);
  EXPECT_EQ(hero->x, 230);
  EXPECT_EQ(rope->state, 1);      // swinging
  // The held object is turned to face away from the hero: facingLeft 1 for a hero facing right.
  EXPECT_EQ(rope->facingLeft, 1);  // away from the hero's facing

  // Still overlapping the held object: the link stays; once apart it goes.
  hero->setAnim(31);
  hero->updateFall();
  EXPECT_EQ(hero->airGrabActor, rope);
  // Once unlisted the object no longer overlaps, so the link clears on the next fall step.
  unlist(rope);
  hero->updateFall();
  EXPECT_EQ(hero->airGrabActor, nullptr);
}

TEST_F(HeroClimbTest, AHangingObjectAlreadySwingingKeepsItsSwing) {
  airborne(219, 300, 198, true);
  CActor* rope = addObject(92, 219, 300, {-20, -80, 20, 0});
  rope->state = 1;
  rope->stateTimer = 7;
  hero->updateFall();
  EXPECT_EQ(hero->anim, 200);
  EXPECT_EQ(rope->state, 1);
  EXPECT_EQ(rope->stateTimer, 7);
  // An object already in state 1 keeps its timer; only its facing is set, away from this hero, who
  // faces left.
  EXPECT_EQ(rope->facingLeft, 0);
}

// ---- Landing ------------------------------------------------------------------------------

TEST_F(HeroClimbTest, FallDamageByDistance) {
  struct Case {
    int32_t fallen;
    // Each case gives the distance fallen, then the expected anim, queuedAnim, hit points and
    // shake. Under 280 px there is no damage. From 280 to 359 the landing costs 80 hit points and
    // shakes by -10, and 360 or more leaves 0 and plays 25.
    int32_t anim, queued, hitPoints, shake;
  } cases[] = {
      {279, 199, 54, 100, 0},
      {280, 72, 54, 20, -10},
      {359, 72, 54, 20, -10},
      {360, 25, -2, 0, -10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fallen);
    // Reset each case so the shake checked comes from this landing only.
    shake() = 0;
    airborne(219, kFloorY, 31);
    hero->setFallStart(kFloorY - c.fallen);
    hero->updateFall();
    EXPECT_EQ(hero->anim, c.anim);
    EXPECT_EQ(hero->queuedAnim, c.queued);
    EXPECT_EQ(hero->hitPoints, c.hitPoints);
    EXPECT_EQ(shake(), c.shake);
  }
}

TEST_F(HeroClimbTest, AHardFallThatLeavesNoHitPointsKills) {
  airborne(219, kFloorY, 31);
  hero->hitPoints = 80;
  hero->setFallStart(kFloorY - 300);
  hero->updateFall();
  // The 80-point loss leaves 0, so a damage-sized fall also kills.
  EXPECT_EQ(hero->anim, 25);
  EXPECT_EQ(hero->hitPoints, 0);
}

TEST_F(HeroClimbTest, OnlyTheFallAnimationCountsTheDistance) {
  airborne(219, kFloorY, 198);
  // The fall is from y 0 but the anim is 198, not 31, so no damage is taken.
  hero->setFallStart(0);
  hero->updateFall();
  EXPECT_EQ(hero->anim, 199);
  EXPECT_EQ(hero->hitPoints, 100);
}

TEST_F(HeroClimbTest, LandingOnALadderTopPlaysTheSoftLandingEvenAfterDamage) {
  tile(5, 10) = kLadder;
  airborne(219, kFloorY, 31);
  hero->setFallStart(kFloorY - 300);
  hero->updateFall();
  EXPECT_EQ(hero->anim, 199);
  EXPECT_EQ(hero->queuedAnim, 54);
  // Damage is still taken (100 - 80), but the soft landing is played and there is no shake.
  EXPECT_EQ(hero->hitPoints, 20);
  EXPECT_EQ(shake(), 0);
}

TEST_F(HeroClimbTest, LandingOnADeadlyTileKills) {
  // At y 399 the feet are in row 9, so this is the tile he lands on.
  tile(5, 9) = herofix::kDeadly;
  airborne(219, kFloorY, 31);
  hero->setFallStart(kFloorY - 10);
  hero->updateFall();
  EXPECT_EQ(hero->anim, 25);
  EXPECT_EQ(hero->hitPoints, 0);
  EXPECT_EQ(shake(), 0);
}

TEST_F(HeroClimbTest, LandingAtTheEndsOfAFloor) {
  struct Case {
    const char* name;
    int32_t x;
    int gapFrom;      // columns from here on have no floor
    bool wallBelow;   // column 5 row 11 solid
    // Each case gives x, where the floor's gap begins, whether column 5 has a wall below, then the
    // expected anim, queuedAnim and end position. gapFrom 6 removes the floor from column 6 on; -5
    // removes column 5 only.
    int32_t anim, queued, endX, endY;
  } cases[] = {
      // Back corner on the floor, the middle over the gap: moved on, still falling.
      {"back corner only", 250, 6, false, 31, -1, 260, kFloorY},
      // Front corner on the floor, the middle over the gap: climbs onto the step.
      {"front corner only", 230, -5, false, 44, 54, 219, kFloorY + 80},
      {"front corner with a wall below", 230, -5, true, 31, -1, 230, kFloorY},
      // The front over the edge: stops on the last pixel, then lands.
      {"the front over the edge", 225, 6, false, 199, 54, 219, kFloorY},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int col = 0; col < herofix::kColumns; ++col) {
      // A negative gapFrom removes only the column -gapFrom; row 11 is cleared so only wallBelow
      // puts anything under the gap.
      const bool floor = c.gapFrom >= 0 ? col < c.gapFrom : col != -c.gapFrom;
      tile(col, 10) = floor ? kSolid : kEmpty;
      tile(col, 11) = kEmpty;
    }
    if (c.wallBelow) tile(5, 11) = kSolid;
    airborne(c.x, kFloorY, 31);
    // A 40 px fall is too short for damage, so only the landing position is tested.
    hero->setFallStart(kFloorY - 40);
    hero->updateFall();
    EXPECT_EQ(hero->anim, c.anim);
    EXPECT_EQ(hero->queuedAnim, c.queued);
    EXPECT_EQ(hero->x, c.endX);
    EXPECT_EQ(hero->y, c.endY);
  }
}

TEST_F(HeroClimbTest, AFallingHeroWithoutSpeedLosesItsSidewaysMotion) {
  airborne(219, 200, 31);
  hero->vx = 255;
  hero->ax = 40;
  hero->updateFall();
  // vx 255 is cleared with its ax, while vx -256 below is kept.
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->ax, 0);
  airborne(219, 200, 31);
  hero->vx = -256;
  hero->updateFall();
  EXPECT_EQ(hero->vx, -256);
}

TEST_F(HeroClimbTest, AJumpFromTheFloorRunsItsArcAndLands) {
  startHero(219, kFloorY);
  hero->startAnim(194, 195);
  // The fall start is set to the floor so landing from the arc costs no hit points.
  hero->setFallStart(kFloorY);
  int32_t highest = kFloorY;
  // 80 frames bound the loop; it stops as soon as the landing anim 54 is reached.
  for (int i = 0; i < 80 && hero->anim != 54; ++i) {
    frames(1);
    if (hero->y < highest) highest = hero->y;
  }
  EXPECT_EQ(hero->anim, 54);
  EXPECT_EQ(hero->y, kFloorY);
  EXPECT_LT(highest, kFloorY - 40);
  EXPECT_EQ(hero->hitPoints, 100);
}
