// The hero's climbing poses played through whole frames on levels written
// with the shared writers: hanging from bars and moving along them,
// climbing up over them and dropping off, the grab of a guard standing
// over the hanging hero and its struggle, climbable walls, and the slide
// down a slope.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_frame_fixture.h"

namespace {

constexpr uint32_t kUp = 1u << 1;
constexpr uint32_t kDown = 1u << 2;
constexpr uint32_t kLeft = 1u << 3;
constexpr uint32_t kRight = 1u << 4;
constexpr uint32_t kFire = 1u << 5;

class ClimbFrameTest : public HeroFrameTest {
 protected:
  // Plays frames with the keys held until done() or the limit.
  bool until(const std::function<bool()>& done, int limit, uint32_t held = 0) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frame(0, held);
    }
    return done();
  }
  // Bars along row 6 (y 240..279) over columns 4 to 9 (x 160..399), 40 px
  // over the standing hero's head.
  void laysBars() {
    for (int c = 4; c <= 9; ++c) tile(c, 6) = herofix::kColumn;
  }
  void trace(int n, uint32_t held = 0) {
    for (int i = 0; i < n; ++i) {
      frame(0, held);
      std::printf("anim %d q %d x %d y %d vy %d\n", hero->anim, hero->queuedAnim, hero->x, hero->y, hero->vy);
    }
  }
};

// ---- Bars overhead ---------------------------------------------------------------------------


// Under the bars up takes the hero up to hang from them (62, or 169 in
// the bars zone's posture), his feet at y 340 (the bar row at head height); held right
// moves him along them (82) at most to their end, and up over them he
// climbs (84, or 167 in the posture) to stand on them.
TEST_F(ClimbFrameTest, UnderBarsTheHeroHangsMovesAlongToTheirEndAndClimbsOnto) {
  struct Case {
    const char* name;
    bool zone;
    int32_t stand, reach, climb;
  };
  const Case cases[] = {{"no posture", false, 54, 62, 84}, {"bars zone", true, 156, 169, 167}};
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
    ASSERT_TRUE(until([&] { return hero->anim == 83; }, 10)) << hero->anim;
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
  }
}

// Down lets go of the bars: the hero falls (31) from where he hung and
// lands softly on the floor below (199, then 54).
TEST_F(ClimbFrameTest, DownLetsGoOfTheBarsAndTheHeroLandsBelow) {
  laysBars();
  startLevel(300, herofix::kFloorY);
  frames(2);
  frame(kUp);
  ASSERT_TRUE(until([&] { return hero->anim == 83; }, 10));
  const int32_t hp = hero->hitPoints;
  frame(kDown);
  EXPECT_TRUE(hero->anim == 31 || hero->anim == 199) << hero->anim;
  EXPECT_EQ(hero->fallStartY, 342);
  ASSERT_TRUE(until([&] { return hero->anim == 199; }, 20)) << hero->anim;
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
    ASSERT_TRUE(until([&] { return hero->anim == -8; }, 10)) << hero->anim;
    ASSERT_EQ(hero->y, 359);
  }
};

// The act key pulls the guard whose feet are over 60 px above the hero's
// into a struggle (65) at the hero's x; three presses before the meter
// drains win it: 64, back to the ladder (-8), the guard hit and brought down.
TEST_F(GuardOverLadderTest, TheActKeyGrabsTheGuardAboveAndThreePressesWinTheStruggle) {
  hangBelowGuard(250);
  frame(kFire);
  ASSERT_EQ(hero->anim, 65);
  EXPECT_EQ(hero->sequenceEnemy, guard);
  EXPECT_EQ(hero->struggleMeter, 10);
  EXPECT_EQ(guard->x, hero->x) << "the guard is not pulled to the hero";
  EXPECT_EQ(guard->anim, 58);
  EXPECT_EQ(hero->y, 359) << "the hero leaves the ladder";
  for (int i = 0; i < 3; ++i) {
    frame(kFire);
    frame();
  }
  EXPECT_EQ(hero->anim, 64) << "the struggle is not won";
  EXPECT_EQ(hero->queuedAnim, -8) << "the struggle does not lead back to the ladder";
  EXPECT_EQ(hero->sequenceEnemy, nullptr);
  EXPECT_EQ(hero->struggleMeter, -1);
  EXPECT_LT(guard->hitPoints, 100) << "the guard is not hit";
  ASSERT_TRUE(until([&] { return hero->anim == -8; }, 10)) << hero->anim;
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
    hangBelowGuard(250);
    frame(kFire);
    ASSERT_EQ(hero->anim, 65);
    int lastMeter = hero->struggleMeter;
    int i = 0;
    for (; i < 40 && hero->anim == 65; ++i) {
      frame();
      if (hero->anim == 65) {
        EXPECT_LE(lastMeter - hero->struggleMeter, 1);
        lastMeter = hero->struggleMeter;
      }
    }
    EXPECT_GE(i, 18) << "lost too soon: the meter of 10 drains by 1 every second frame";
    EXPECT_EQ(hero->anim, 148);
    EXPECT_EQ(hero->queuedAnim, 149);
    EXPECT_LT(hero->hitPoints, 100) << "the hero is not hurt";
    EXPECT_EQ(hero->sequenceEnemy, nullptr);
    EXPECT_EQ(hero->struggleMeter, -1);
    EXPECT_EQ(guard->hitPoints, 100) << "the guard is hurt";
    EXPECT_EQ(guard->anim, 69) << "the guard is not let go";
    ASSERT_TRUE(until([&] { return hero->anim == 149; }, 10)) << hero->anim;
    if (up) {
      frame(kUp);
      EXPECT_EQ(hero->anim, 150);
      ASSERT_TRUE(until([&] { return hero->anim == -8; }, 12)) << hero->anim;
      EXPECT_EQ(hero->x, 220);
    } else {
      frame(kDown);
      EXPECT_EQ(hero->anim, 31);
      ASSERT_TRUE(until([&] { return hero->anim == 199; }, 20)) << hero->anim;
      EXPECT_EQ(hero->y, herofix::kFloorY);
    }
  }
}

// Only a guard overlapping the hero's box raised by 20 px and standing more
// than 60 px above his feet is grabbed; a guard too far aside is not.
TEST_F(GuardOverLadderTest, AGuardOutOfReachIsNotGrabbed) {
  hangBelowGuard(290);
  frame(kFire);
  EXPECT_NE(hero->anim, 65);
  EXPECT_EQ(hero->sequenceEnemy, nullptr);
  EXPECT_EQ(guard->x, 290);
}

TEST_F(ClimbFrameTest, Explore3) {
  install(40, framefix::boxSprite(4, {-200, 0, 0, 200}, {0, 0, 0, 0}, 0xFF00FF00));
  for (int c = 10; c <= 14; ++c) tile(c, 5) = herofix::kSolid;
  startLevel(120, 399, {framefix::record(53, 400, 200, 40, 0, {}, 0x08, {-200, 0, 0, 200})});
  trace(3);
  trace(20, kRight);
  trace(3);
  frame(kLeft);
  trace(3);
  frame(kUp);
  trace(30);
}

TEST_F(ClimbFrameTest, Explore4) {
  for (int r = 5; r <= 9; ++r) tile(8, r) = herofix::kSlide;
  for (int c = 9; c <= 12; ++c) tile(c, 5) = herofix::kSolid;
  startLevel(220, herofix::kFloorY);
  trace(30, kRight);
  trace(30, kUp);
}

}  // namespace
