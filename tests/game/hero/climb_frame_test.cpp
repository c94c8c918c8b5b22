// The hero's climbing poses played through whole frames on levels written
// with the shared writers: hanging from bars, moving along them, climbing
// onto them and dropping off; the grab of a guard standing over the hero on
// a ladder and its struggle; the slide down a slope; climbable walls;
// poles; and the rope swing let down from an item-4 place of use.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_frame_fixture.h"

namespace {


class ClimbFrameTest : public HeroFrameTest {
 protected:
  // Bars along row 6 (y 240..279) over columns 4 to 9 (x 160..399), 40 px
  // over the standing hero's head.
  void laysBars() {
    for (int c = 4; c <= 9; ++c) tile(c, 6) = herofix::kColumn;
  }
};

// ---- Bars overhead ---------------------------------------------------------------------------

// Under the bars up takes the hero up to hang from them (62, or 169 in
// the bars zone's posture), his feet at y 340 (the bar row at head
// height); held right moves him along them (82) at most to their end, up
// over them he climbs (84, or 167 in the posture) to stand on them, and
// down from there takes him back under them (85, or 168 in the posture).
TEST_F(ClimbFrameTest, UnderBarsTheHeroHangsMovesAlongToTheirEndAndClimbsOnto) {
  struct Case {
    const char* name;
    bool zone;
    int32_t stand, reach, climb, down;
  };
  const Case cases[] = {{"no posture", false, 54, 62, 84, 85}, {"bars zone", true, 156, 169, 167, 168}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    laysBars();
    std::vector<testdata::ActorRecord> others;
    if (c.zone) others.push_back(framefix::record(5, 280, 399, -1, 7, {0, 0}, 0, {-200, -200, 200, 0}));
    startLevel(220, herofix::kFloorY, others);
    frames(2);
    ASSERT_EQ(hero->anim, c.stand);
    frame(kUp);
    EXPECT_EQ(hero->anim, c.reach);
    EXPECT_EQ(hero->queuedAnim, 83);
    ASSERT_TRUE(runUntil([&] { return hero->anim == 83; }, 10)) << hero->anim;
    EXPECT_EQ(hero->y, 340) << "the hands are not on the bars";
    frames(5);
    EXPECT_EQ(hero->y, 340) << "the hanging hero sinks";

    int32_t lastX = hero->x;
    bool moved = false;
    for (int i = 0; i < 40; ++i) {
      frame(0, kRight);
      EXPECT_GE(hero->x, lastX);
      EXPECT_LE(hero->x + 20, 400) << "moved beyond the last bar";
      EXPECT_EQ(hero->y, 340);
      EXPECT_TRUE(hero->anim == 82 || hero->anim == 83) << hero->anim;
      moved = moved || hero->anim == 82;
      lastX = hero->x;
    }
    EXPECT_TRUE(moved);
    EXPECT_EQ(hero->x, 379) << "he stops with his box at the end of the bars";
    EXPECT_EQ(hero->anim, 83);

    frame(kUp);
    EXPECT_EQ(hero->anim, c.climb);
    EXPECT_EQ(hero->queuedAnim, 54);
    EXPECT_EQ(hero->y, 239) << "not standing on the bars";
    frames(8);
    EXPECT_EQ(hero->y, 239) << "he does not stay on the bars";
    EXPECT_NE(hero->anim, 31);

    // Down from on top takes him back under them to hang, his head 4 px
    // into the bar row.
    ASSERT_TRUE(runUntil([&] { return hero->anim == c.stand; }, 10)) << hero->anim;
    frame(kDown);
    EXPECT_EQ(hero->anim, c.down);
    EXPECT_EQ(hero->queuedAnim, 83);
    ASSERT_TRUE(runUntil([&] { return hero->anim == 83; }, 10)) << hero->anim;
    EXPECT_EQ(hero->y, 239 + 80 + 4) << "not hanging from the bars again";
    frames(3);
    EXPECT_EQ(hero->anim, 83);
    EXPECT_EQ(hero->y, 323) << "the hanging hero sinks";
  }
}

// Down lets go of the bars: the hero falls (31) from where he hung and
// lands softly on the floor below (199, then 54).
TEST_F(ClimbFrameTest, DownLetsGoOfTheBarsAndTheHeroLandsBelow) {
  laysBars();
  startLevel(300, herofix::kFloorY);
  frames(2);
  frame(kUp);
  ASSERT_TRUE(runUntil([&] { return hero->anim == 83; }, 10));
  const int32_t hp = hero->hitPoints;
  frame(kDown);
  EXPECT_TRUE(hero->anim == 31 || hero->anim == 199) << hero->anim;
  EXPECT_EQ(hero->fallStartY, 342);
  ASSERT_TRUE(runUntil([&] { return hero->anim == 199; }, 20)) << hero->anim;
  EXPECT_EQ(hero->queuedAnim, 54);
  EXPECT_EQ(hero->y, herofix::kFloorY);
  EXPECT_EQ(hero->x, 300);
  EXPECT_EQ(hero->hitPoints, hp);
}

// ---- The grab of a guard standing over the hero ------------------------------------------

// A ladder in column 5 from row 7 to the floor, a ledge of solid tiles
// right of it in row 7 (its top at y 279), and a guard on the ledge beside
// the ladder's top, looking away. The hero goes down the ladder from the
// top and holds still (-8) with his feet at y 359.
class GuardOverLadderTest : public ClimbFrameTest {
 protected:
  CEnemy* guard = nullptr;

  void hangBelowGuard(int16_t guardX) {
    for (int r = 7; r <= 9; ++r) tile(5, r) = herofix::kLadder;
    for (int c = 6; c <= 9; ++c) tile(c, 7) = herofix::kSolid;
    startLevel(220, 279, {framefix::guard(guardX, 279)});
    guard = static_cast<CEnemy*>(actor(1));
    guard->facingLeft = 0;
    frames(2);
    frame(kDown);
    ASSERT_TRUE(runUntil([&] { return hero->anim == -8; }, 10)) << hero->anim;
    ASSERT_EQ(hero->y, 359);
  }

  // The act key pulls the guard into a struggle (65) at the hero's x, the
  // meter at 10.
  void grabTheGuard() {
    frame(kFire);
    ASSERT_EQ(hero->anim, 65);
    EXPECT_EQ(hero->sequenceEnemy, guard);
    EXPECT_EQ(hero->struggleMeter, 10);
    EXPECT_EQ(guard->x, hero->x) << "the guard is not pulled to the hero";
    EXPECT_EQ(guard->anim, 58);
    EXPECT_EQ(hero->y, 359) << "the hero leaves the ladder";
  }
};

// The act key pulls the guard whose feet are over 60 px above the hero's
// into a struggle (65) at the hero's x; three presses before the meter
// drains win it: 64, back to the ladder (-8), the guard hit and brought down.
TEST_F(GuardOverLadderTest, TheActKeyGrabsTheGuardAboveAndThreePressesWinTheStruggle) {
  ASSERT_NO_FATAL_FAILURE(hangBelowGuard(250));
  ASSERT_NO_FATAL_FAILURE(grabTheGuard());
  for (int i = 0; i < 3; ++i) {
    frame(kFire);
    frame();
  }
  EXPECT_EQ(hero->anim, 64) << "the struggle is not won";
  EXPECT_EQ(hero->queuedAnim, -8) << "the struggle does not lead back to the ladder";
  EXPECT_EQ(hero->sequenceEnemy, nullptr);
  EXPECT_EQ(hero->struggleMeter, -1);
  EXPECT_LT(guard->hitPoints, 100) << "the guard is not hit";
  ASSERT_TRUE(runUntil([&] { return hero->anim == -8; }, 10)) << hero->anim;
  EXPECT_EQ(hero->y, 359);
  EXPECT_EQ(hero->hitPoints, 100);
}

// Left alone the meter drains by one every second frame and the guard wins:
// the hero is hurt and knocked to 148 (149 queued), the guard let go (69).
// Holding on in 149, up takes him back (150) to the ladder (63, then -8);
// down lets him fall.
TEST_F(GuardOverLadderTest, AStruggleLeftAloneIsLostAndTheHeroHoldsOnOrFalls) {
  for (const bool up : {true, false}) {
    SCOPED_TRACE(up ? "up" : "down");
    ASSERT_NO_FATAL_FAILURE(hangBelowGuard(250));
    ASSERT_NO_FATAL_FAILURE(grabTheGuard());
    EXPECT_GE(struggleLeftAlone(65), 18) << "lost too soon: the meter of 10 drains by 1 every second frame";
    EXPECT_EQ(hero->anim, 148);
    EXPECT_EQ(hero->queuedAnim, 149);
    EXPECT_LT(hero->hitPoints, 100) << "the hero is not hurt";
    EXPECT_EQ(hero->sequenceEnemy, nullptr);
    EXPECT_EQ(hero->struggleMeter, -1);
    EXPECT_EQ(guard->hitPoints, 100) << "the guard is hurt";
    EXPECT_EQ(guard->anim, 69) << "the guard is not let go";
    ASSERT_TRUE(runUntil([&] { return hero->anim == 149; }, 10)) << hero->anim;
    if (up) {
      frame(kUp);
      EXPECT_EQ(hero->anim, 150);
      ASSERT_TRUE(runUntil([&] { return hero->anim == -8; }, 12)) << hero->anim;
      EXPECT_EQ(hero->x, 220);
    } else {
      frame(kDown);
      EXPECT_EQ(hero->anim, 31);
      ASSERT_TRUE(runUntil([&] { return hero->anim == 199; }, 20)) << hero->anim;
      EXPECT_EQ(hero->y, herofix::kFloorY);
    }
  }
}

// Only a guard overlapping the hero's box raised by 20 px and standing more
// than 60 px above his feet is grabbed; a guard too far aside is not.
TEST_F(GuardOverLadderTest, AGuardOutOfReachIsNotGrabbed) {
  ASSERT_NO_FATAL_FAILURE(hangBelowGuard(290));
  frame(kFire);
  EXPECT_NE(hero->anim, 65);
  EXPECT_EQ(hero->sequenceEnemy, nullptr);
  EXPECT_EQ(guard->x, 290);
}

// ---- Sliding down a slope ------------------------------------------------------------------

// A slope object (type 53) at (400, 200) with the box {-200, 0, 0, 200},
// facing right: its surface at x is 200 + (400 - x), from the floor
// (y 399, reached at x 201) up to its top row (y 239). The hero walks up
// it from the floor, then stops.
class SlopeFrameTest : public ClimbFrameTest {
 protected:
  static constexpr int32_t kSlopeSlot = 40;

  static int32_t surfaceAt(int32_t x) { return std::min(399, std::max(239, 200 + (400 - x))); }

  void walkUpTheSlope() {
    install(kSlopeSlot, framefix::boxSprite(4, {-200, 0, 0, 200}, {0, 0, 0, 0}, 0xFF00FF00));
    startLevel(120, herofix::kFloorY,
               {framefix::record(53, 400, 200, kSlopeSlot, 0, {}, 0x08, {-200, 0, 0, 200})});
    frames(2);
    frames(8, kRight);
    ASSERT_TRUE(runUntil([&] { return hero->anim == 54; }, 10)) << hero->anim;
    ASSERT_NE(hero->slopeActor, nullptr);
    ASSERT_GT(hero->x, 240);
    ASSERT_NEAR(hero->y, surfaceAt(hero->x), 1) << "not on the slope";
  }
};

// Facing down the slope, up starts the slide (174, then 175): the hero
// goes down along the surface, never through it nor above it, and stands
// (54) on the floor past the slope's foot.
TEST_F(SlopeFrameTest, FacingDownTheSlopeUpSlidesTheHeroDownToItsFoot) {
  ASSERT_NO_FATAL_FAILURE(walkUpTheSlope());
  ASSERT_TRUE(runUntil([&] { return hero->facingLeft != 0; }, 8, kLeft));
  ASSERT_TRUE(runUntil([&] { return hero->anim == 54; }, 12)) << hero->anim;
  const int32_t startX = hero->x;
  ASSERT_NEAR(hero->y, surfaceAt(hero->x), 1);
  frame(kUp);
  EXPECT_EQ(hero->anim, 174);
  EXPECT_EQ(hero->queuedAnim, 175);
  bool slid = false;
  int32_t lastX = hero->x;
  for (int i = 0; i < 40 && !(slid && hero->anim == 54); ++i) {
    frame();
    if (hero->anim == 175) slid = true;
    EXPECT_LE(hero->x, lastX) << "the slide goes up the slope";
    EXPECT_NEAR(hero->y, surfaceAt(hero->x), 1) << "off the surface at x " << hero->x << " in " << hero->anim;
    EXPECT_NE(hero->anim, 31) << "the slide falls";
    lastX = hero->x;
  }
  EXPECT_TRUE(slid);
  EXPECT_EQ(hero->anim, 54);
  EXPECT_EQ(hero->y, herofix::kFloorY);
  EXPECT_LT(hero->x, 201) << "the slide ends before the slope's foot";
  EXPECT_LT(hero->x, startX);
  EXPECT_EQ(hero->hitPoints, 100);
}

// Facing up the slope, up is a plain jump (194), not the slide.
TEST_F(SlopeFrameTest, FacingUpTheSlopeUpJumpsInstead) {
  ASSERT_NO_FATAL_FAILURE(walkUpTheSlope());
  frame(kUp);
  EXPECT_EQ(hero->anim, 194);
  for (int i = 0; i < 30; ++i) {
    frame();
    EXPECT_NE(hero->anim, 174);
    EXPECT_NE(hero->anim, 175);
  }
}

// ---- Climbable walls ------------------------------------------------------------------------

// A climbable wall face in column 8 (x 320..359) from row 5 to the floor
// (y 200..399). Walking right into it the hero takes hold (23, then -34)
// with his box against it; held up climbs it (24) 10 px a frame. Over an
// open top he goes over (22, 40 px up, then 81 px on and down the far
// side); under a solid cap he holds on below it.
TEST_F(ClimbFrameTest, AtAClimbableWallTheHeroTakesHoldClimbsAndGoesOverAnOpenTop) {
  struct Case {
    const char* name;
    bool capped;
  };
  for (const Case& c : {Case{"open top", false}, Case{"solid cap", true}}) {
    SCOPED_TRACE(c.name);
    for (int r = 5; r <= 9; ++r) tile(8, r) = herofix::kSlide;
    tile(8, 4) = c.capped ? herofix::kSolid : herofix::kEmpty;
    startLevel(220, herofix::kFloorY);
    frames(2);
    ASSERT_TRUE(runUntil([&] { return hero->anim == 23; }, 12, kRight)) << hero->anim;
    EXPECT_EQ(hero->queuedAnim, -34);
    EXPECT_EQ(hero->x, 299) << "the hero does not stand against the wall";
    ASSERT_TRUE(runUntil([&] { return hero->anim == -34; }, 6));
    frames(3);
    EXPECT_EQ(hero->y, herofix::kFloorY) << "holding on without a key moves the hero";

    int32_t lastY = hero->y;
    int climbed = 0;
    for (int i = 0; i < 40 && hero->anim != 22; ++i) {
      frame(0, kUp);
      if (hero->anim == 24) {
        EXPECT_EQ(hero->x, 299);
        EXPECT_TRUE(hero->y == lastY - 10 || hero->y == lastY) << lastY << " to " << hero->y;
        ++climbed;
      }
      if (hero->anim != 22) lastY = hero->y;
    }
    EXPECT_GE(climbed, 10);
    if (c.capped) {
      EXPECT_EQ(hero->anim, -34) << "he does not hold on under the cap";
      EXPECT_EQ(hero->y, 279) << "he climbs into the cap";
      continue;
    }
    ASSERT_EQ(hero->anim, 22);
    EXPECT_EQ(hero->queuedAnim, 31);
    EXPECT_EQ(hero->y, lastY - 40);
    ASSERT_TRUE(runUntil([&] { return hero->anim == 199; }, 30)) << hero->anim;
    EXPECT_EQ(hero->x, 299 + 81) << "not over on the far side";
    EXPECT_EQ(hero->y, herofix::kFloorY);
  }
}

// Climbing down the wall with down held, the hero comes off it at the floor
// (58) where he started.
TEST_F(ClimbFrameTest, DownTheClimbableWallTheHeroStepsOffOntoTheFloor) {
  for (int r = 5; r <= 9; ++r) tile(8, r) = herofix::kSlide;
  startLevel(220, herofix::kFloorY);
  frames(2);
  ASSERT_TRUE(runUntil([&] { return hero->anim == -34; }, 20, kRight)) << hero->anim;
  frames(6, kUp);
  ASSERT_TRUE(runUntil([&] { return hero->anim == -34; }, 6)) << "the climbing step does not end";
  const int32_t high = hero->y;
  ASSERT_LT(high, herofix::kFloorY - 30);
  frames(4);
  EXPECT_EQ(hero->y, high) << "the hero slips down the wall";
  int32_t lastY = hero->y;
  for (int i = 0; i < 30 && hero->anim != 58; ++i) {
    frame(0, kDown);
    EXPECT_GE(hero->y, lastY);
    EXPECT_LE(hero->y, herofix::kFloorY) << "through the floor";
    lastY = hero->y;
  }
  EXPECT_EQ(hero->anim, 58);
  EXPECT_EQ(hero->y, herofix::kFloorY);
  EXPECT_EQ(hero->x, 299);
}

// ---- Poles -----------------------------------------------------------------------------------

// A pole in column 5 (x 200..239) from row 3 to the floor. On the pole the
// hero's box is {-24, -80, 24, 0}, wider than the pole, so its edges read
// the columns beside it. He stands one tile before the pole, facing it.
class PoleFrameTest : public ClimbFrameTest {
 protected:
  void SetUp() override {
    ClimbFrameTest::SetUp();
    testdata::SpriteFile f = framefix::heroSprite();
    testdata::SpriteFrame wide = f.frames[0];
    wide.rects[0] = {-12, -40, 24, 40};
    f.frames.push_back(wide);
    const auto w = static_cast<int16_t>(f.frames.size() - 1);
    for (int a : {15, 16, 17, 18, 19, 20, 21, 79}) {
      for (testdata::SpriteAFrame& af : f.anims[a].aframes) af.frame = w;
    }
    install(herofix::kHeroSlot, f);
    for (int r = 3; r <= 9; ++r) tile(5, r) = herofix::kGrabPoint;
  }

  // Up takes hold of the pole ahead (21, then 18) with the hero on its middle.
  void takeThePole() {
    startLevel(180, herofix::kFloorY);
    frames(2);
    frame(kUp);
    EXPECT_EQ(hero->anim, 21);
    EXPECT_EQ(hero->queuedAnim, 18);
    EXPECT_EQ(hero->x, 220) << "not on the pole's middle";
    ASSERT_TRUE(runUntil([&] { return hero->anim == 18; }, 8)) << hero->anim;
  }
};

// Under a solid cap (row 2, y 80..119) held up climbs (19) a step at a time
// until his head meets the cap; held down then slides (16) to the pole's
// foot (17), and pressed down there steps off (15, then 54) unhurt.
TEST_F(PoleFrameTest, TheHeroClimbsThePoleToItsCapAndSlidesDownToTheFloor) {
  tile(5, 2) = herofix::kSolid;
  ASSERT_NO_FATAL_FAILURE(takeThePole());
  int32_t lastY = hero->y;
  int steps = 0;
  for (int i = 0; i < 60; ++i) {
    frame(0, kUp);
    EXPECT_EQ(hero->x, 220);
    EXPECT_LE(hero->y, lastY) << "climbing up moves down";
    EXPECT_TRUE(hero->anim == 19 || hero->anim == 18) << hero->anim;
    if (hero->y < lastY) ++steps;
    lastY = hero->y;
  }
  EXPECT_GE(steps, 3);
  EXPECT_EQ(hero->anim, 18) << "still climbing under the cap";
  EXPECT_GT(hero->y - 80, 80) << "the hero's head went through the cap";
  EXPECT_LE(hero->y - 80, 119) << "he stopped short of the cap";

  const int32_t top = hero->y;
  bool slid = false;
  for (int i = 0; i < 40 && hero->anim != 17; ++i) {
    frame(0, kDown);
    slid = slid || hero->anim == 16;
    EXPECT_LE(hero->y, herofix::kFloorY) << "through the floor";
    EXPECT_EQ(hero->x, 220);
  }
  EXPECT_TRUE(slid);
  EXPECT_GT(herofix::kFloorY - top, 200);
  // At the foot of the pole he holds on (17), 172 px over the floor as
  // the pose is drawn, until down is pressed again.
  ASSERT_EQ(hero->anim, 17);
  EXPECT_EQ(hero->y, herofix::kFloorY - 172);
  frames(5);
  EXPECT_EQ(hero->anim, 17);
  frame(kDown);
  EXPECT_EQ(hero->anim, 15);
  EXPECT_EQ(hero->queuedAnim, 54);
  ASSERT_TRUE(runUntil([&] { return hero->anim == 54; }, 10)) << hero->anim;
  EXPECT_EQ(hero->y, herofix::kFloorY);
  EXPECT_EQ(hero->x, 220);
  EXPECT_EQ(hero->hitPoints, 100) << "stepping off the pole is not a fall";
}

// A pole tile beside the pole at head height marks its top: climbing up to
// it the hero climbs off (79) on that side onto the ledge there (solid
// row 4, its top at y 159); on the left he first turns round.
TEST_F(PoleFrameTest, AtTheMarkedTopTheHeroClimbsOffOntoTheLedgeOnThatSide) {
  struct Case {
    const char* name;
    int markColumn, ledgeFrom, ledgeTo;
    bool facingLeft;
    int32_t x;
  };
  const Case cases[] = {{"right", 6, 6, 9, false, 300}, {"left", 4, 0, 4, true, 140}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int col = 0; col <= 9; ++col) {
      if (col != 5) tile(col, 3) = herofix::kEmpty;
      if (col != 5) tile(col, 4) = col >= c.ledgeFrom && col <= c.ledgeTo ? herofix::kSolid : herofix::kEmpty;
    }
    tile(c.markColumn, 3) = herofix::kGrabPoint;
    ASSERT_NO_FATAL_FAILURE(takeThePole());
    ASSERT_TRUE(runUntil([&] { return hero->anim == 79; }, 40, kUp)) << hero->anim;
    EXPECT_EQ(hero->queuedAnim, 54);
    EXPECT_EQ(hero->facingLeft != 0, c.facingLeft);
    ASSERT_TRUE(runUntil([&] { return hero->anim == 54; }, 10)) << hero->anim;
    EXPECT_EQ(hero->x, c.x);
    EXPECT_EQ(hero->y, 159) << "not standing on the ledge";
    frames(10);
    EXPECT_EQ(hero->y, 159) << "the hero does not stay on the ledge";
  }
}

// ---- The rope swing --------------------------------------------------------------------------

// A ledge (row 4, its top at y 159) ends at x 320. On it the hero stands on
// an item-4 pick-up (type 77, animation 0) and by the place of use at its
// edge (type 77, animation 3, a rope of 3 tiles swinging at most 5). The
// act key there lets him down the rope (126, 127, 128, 129) to hang still
// from it (130), 140 px out and 120 px below the place.
class RopeFrameTest : public ClimbFrameTest {
 protected:
  static constexpr uint32_t kUpLeft = 1u << 7;
  static constexpr uint32_t kUpRight = 1u << 9;
  CActor* place = nullptr;

  void hangFromTheRope() {
    for (int c = 0; c <= 7; ++c) tile(c, 4) = herofix::kSolid;
    startLevel(270, 159, {framefix::record(77, 270, 159, framefix::kObjectSlot, 0, {0, 0, -1}),
                          framefix::record(77, 290, 159, framefix::kObjectSlot, 3, {3, 5, -1})});
    place = actor(2);
    frames(3);
    frame(kFire);
    EXPECT_EQ(hero->anim, 126);
    EXPECT_EQ(hero->x, 290) << "the hero is not at the place of use";
    EXPECT_EQ(hero->gadgetObject, place);
    ASSERT_TRUE(runUntil([&] { return hero->anim == 130; }, 20)) << hero->anim;
    frames(3);
    ASSERT_EQ(hero->anim, 130);
    EXPECT_EQ(hero->x, 290 + 140);
    EXPECT_EQ(hero->y, 159 + 120) << "not at the rope's end";
    EXPECT_EQ(hero->vx, 0);
  }
};

// Pushing with the swing (right while it swings right, left while it swings
// left) makes it wider by at most one a half swing, up to the rope's
// largest (5); the hero moves to both sides of the rope and back, 187 and
// 188 showing the way he swings. Let alone, the swing dies down, one step
// at most every 31 frames, until he hangs still again (130).
TEST_F(RopeFrameTest, PushedTheSwingGrowsToTheRopesLargestAndLeftAloneDiesDown) {
  ASSERT_NO_FATAL_FAILURE(hangFromTheRope());
  const int32_t rest = hero->x;
  frame(0, kRight);
  EXPECT_EQ(hero->anim, 188);
  EXPECT_EQ(hero->swingAmplitude, 1) << "a swing from rest starts at 1";
  EXPECT_EQ(hero->swingDirection, 1);

  int32_t largest = 0, lowX = rest, highX = rest;
  int32_t lastAmplitude = hero->swingAmplitude, lastDirection = hero->swingDirection, changes = 0;
  for (int i = 0; i < 300; ++i) {
    frame(0, hero->swingDirection < 0 ? kLeft : kRight);
    const int32_t a = hero->swingAmplitude;
    EXPECT_LE(a, 5) << "beyond the rope's largest";
    EXPECT_LE(std::abs(a - lastAmplitude), 1);
    if (a != lastAmplitude) ++changes;
    if (hero->swingDirection != lastDirection) {
      EXPECT_LE(changes, 1) << "the amplitude changed twice in one half swing";
      changes = 0;
    }
    EXPECT_TRUE(hero->anim == 187 || hero->anim == 188) << hero->anim;
    EXPECT_EQ(hero->y <= 279 && hero->y > 279 - 40, true) << hero->y;
    largest = std::max(largest, a);
    lowX = std::min(lowX, hero->x);
    highX = std::max(highX, hero->x);
    lastAmplitude = a;
    lastDirection = hero->swingDirection;
  }
  EXPECT_EQ(largest, 5);
  EXPECT_EQ(hero->swingAmplitude, 5) << "pushing does not keep the swing at its widest";
  EXPECT_LT(lowX, rest - 20) << "the swing does not reach out on the left";
  EXPECT_GT(highX, rest + 20) << "the swing does not reach out on the right";
  EXPECT_EQ(hero->gadgetObject, place);

  int32_t frames_ = 0, lastDrop = 0;
  lastAmplitude = hero->swingAmplitude;
  for (; frames_ < 600 && !(hero->anim == 130 && hero->vx == 0); ++frames_) {
    frame();
    if (hero->swingAmplitude < lastAmplitude) {
      EXPECT_EQ(lastAmplitude - hero->swingAmplitude, 1);
      if (lastAmplitude != 5) {
        EXPECT_GE(frames_ - lastDrop, 31) << "the swing dies down too fast";
      }
      lastDrop = frames_;
    }
    EXPECT_GE(hero->swingAmplitude, 0);
    lastAmplitude = hero->swingAmplitude;
  }
  EXPECT_EQ(hero->anim, 130) << "the swing never dies down";
  EXPECT_EQ(hero->swingAmplitude, 0);
  EXPECT_EQ(hero->vx, 0);
  EXPECT_EQ(hero->swingDirection, 0);
  EXPECT_GE(frames_, 4 * 31) << "five steps down in fewer than 4 x 31 frames";
  EXPECT_NEAR(hero->y, 279, 1);
}

// Off the rope: down from hanging still lets go (133): the hero drops 60 px
// back, turned round, and lands on the floor below; '3' while swinging
// right jumps off to the right (132, then the jump's 195) down to the floor,
// '1' while swinging left back onto the ledge; '1' while swinging right
// only goes on swinging.
TEST_F(RopeFrameTest, TheHeroLetsGoOrJumpsOffTheWayHeSwings) {
  struct Case {
    const char* name;
    uint32_t push, key;
    int32_t anim;
    bool facingLeft;
    int32_t landY;
  };
  const Case cases[] = {{"down at rest", 0, kDown, 133, false, herofix::kFloorY},
                        {"'3' swinging right", kRight, kUpRight, 132, false, herofix::kFloorY},
                        {"'1' swinging left", kLeft, kUpLeft, 132, true, 159},
                        {"'1' swinging right", kRight, kUpLeft, 188, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(hangFromTheRope());
    if (c.push) frame(0, c.push);
    frame(c.key);
    EXPECT_EQ(hero->anim, c.anim);
    EXPECT_EQ(hero->facingLeft != 0, c.facingLeft);
    if (c.anim == 188) {
      EXPECT_EQ(hero->gadgetObject, place);
      continue;
    }
    EXPECT_EQ(hero->queuedAnim, c.anim == 133 ? 54 : 195);
    ASSERT_TRUE(runUntil([&] { return hero->anim == 199 || hero->anim == 72; }, 60)) << hero->anim;
    EXPECT_EQ(hero->gadgetObject, nullptr) << "the rope is still held";
    EXPECT_EQ(hero->y, c.landY);
    if (c.anim == 133) {
      EXPECT_EQ(hero->x, 430 - 60);
      EXPECT_TRUE(hero->facingLeft) << "not turned round";
    } else if (c.facingLeft) {
      EXPECT_LT(hero->x, 320) << "not back on the ledge";
    } else {
      EXPECT_GT(hero->x, 430 + 40) << "the jump does not carry him off";
    }
  }
}

}  // namespace
