// Zones by animation played through the whole frame: written as a level,
// loaded, updated in the frame's update order and painted by the game
// state's handler.

#include "tests/game/hero/hero_frame_fixture.h"

namespace {

constexpr int16_t kZoneType = 5;
constexpr int16_t kLeverType = 90;
constexpr uint32_t kRight = 1u << 4;  // the right game key

// A zone of animation anim with box (l, t)-(r, b) relative to (x, y).
testdata::ActorRecord zoneRecord(int16_t anim, int16_t x, int16_t y, std::array<int16_t, 4> box, int16_t flags = 0) {
  return framefix::record(kZoneType, x, y, -1, anim, {0, 0}, flags, box);
}

}  // namespace

TEST_F(HeroFrameTest, PostureZonesGiveTheHeroHisPostureWhileHeIsInThem) {
  // The hero stands at (300, 399); his box spans about 290..310 across.
  struct Case {
    const char* name;
    testdata::ActorRecord zone;
    int32_t posture;
    int32_t plane;
  };
  const int32_t ownPlane = -1;
  const Case cases[] = {
      // 7: the hero's box meets the zone: posture mode 1.
      {"bars zone overlapping", zoneRecord(7, 300, 399, {-40, -80, 40, 0}), 1, ownPlane},
      {"bars zone touching his edge", zoneRecord(7, 330, 399, {-25, -80, 40, 0}), 1, ownPlane},
      // 8: only the centre of his box counts; facing left it puts him in plane 1.
      {"pole zone round his centre", zoneRecord(8, 300, 399, {-40, -80, 40, 0}), 2, ownPlane},
      {"pole zone facing left", zoneRecord(8, 300, 399, {-40, -80, 40, 0}, CActor::kFlagZoneFacesLeft), 2, 1},
      {"pole zone touching his edge only", zoneRecord(8, 330, 399, {-25, -80, 40, 0}), 0, ownPlane},
      // 3 and 9 do nothing to him.
      {"animation 3", zoneRecord(3, 300, 399, {-40, -80, 40, 0}), 0, ownPlane},
      {"animation 9", zoneRecord(9, 300, 399, {-40, -80, 40, 0}), 0, ownPlane},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startLevel(300, herofix::kFloorY, {c.zone});
    const int32_t planeBefore = hero->plane();
    frame();
    frame();
    EXPECT_EQ(hero->postureMode, c.posture);
    EXPECT_EQ(hero->plane(), c.plane == ownPlane ? planeBefore : c.plane);
    EXPECT_EQ(shake(), 0);
    EXPECT_EQ(hero->hitPoints, 100);
  }
}

TEST_F(HeroFrameTest, PostureZoneTakesThePostureBackWhenTheHeroLeavesIt) {
  // The hero walks right through a zone 80 px wide: in it he has the
  // zone's posture mode, past it none, and the zone is no longer always active.
  for (int16_t anim : {7, 8}) {
    SCOPED_TRACE(anim);
    startLevel(200, herofix::kFloorY, {zoneRecord(anim, 300, 399, {-40, -80, 40, 0})});
    CActor* zone = actor(1);
    frame();
    EXPECT_EQ(hero->postureMode, 0);
    int32_t seen = 0;
    for (int i = 0; i < 200 && hero->x < 400; ++i) {
      frame(0, kRight);
      if (hero->postureMode != 0) seen = hero->postureMode;
    }
    ASSERT_GE(hero->x, 400);
    frame();
    EXPECT_EQ(seen, anim == 7 ? 1 : 2);
    EXPECT_EQ(hero->postureMode, 0);
    EXPECT_EQ(zone->flags & CActor::kFlagAlwaysActive, 0);
  }
}

TEST_F(HeroFrameTest, ShakingZoneShakesTheViewOnItsBeatWhereverTheHeroIs) {
  // Far from the hero, yet always active: on even frames whose count modulo
  // 39 is 4 or less the zone shakes the view by -5, which the camera halves
  // in the same frame and again in the next ones.
  startLevel(300, herofix::kFloorY, {zoneRecord(2, 700, 399, {-20, -20, 20, 0})});
  frames(10);
  std::vector<int32_t> shaken, expected;
  for (int i = 0; i < 80; ++i) {
    frame();
    const int32_t f = statics()->CGame.frame.frameCount;
    if (shake() == -2) shaken.push_back(f);
    if (f % 2 == 0 && f % 39 <= 4) expected.push_back(f);
  }
  ASSERT_EQ(expected.size(), 5u);
  EXPECT_EQ(shaken, expected);
}

TEST_F(HeroFrameTest, DeadlyZoneSetsOffTheLeversInItAndSparesAHeroOutsideIt) {
  // Two levers (type 90) in their armed animation 3, one inside the deadly
  // zone and one outside; the hero stands outside.
  startLevel(200, herofix::kFloorY,
             {zoneRecord(5, 500, 399, {-40, -80, 40, 0}),
              framefix::record(kLeverType, 510, 399, herofix::kHeroSlot, 3),
              framefix::record(kLeverType, 620, 399, herofix::kHeroSlot, 3)});
  CActor* inside = actor(2);
  CActor* outside = actor(3);
  frame();
  EXPECT_EQ(inside->anim, 9);
  EXPECT_EQ(inside->queuedAnim, 12);
  EXPECT_EQ(outside->anim, 3);
  EXPECT_EQ(soundRequests(12), 1);
  frames(3);
  // Set off once: no longer in animation 3, it is not set off again.
  EXPECT_EQ(soundRequests(12), 1);
  EXPECT_EQ(hero->hitPoints, 100);
  // The hero steps into the zone: it takes all his hit points.
  hero->x = 500;
  frames(2);
  EXPECT_LE(hero->hitPoints, 0);
}

TEST_F(HeroFrameTest, NoiseObjectTouchedByTheHeroStartlesTheGuardsAndHides) {
  // A noise object (type 47) resting in animation 0 on the hero's way, a
  // guard far to its right looking away from him.
  startLevel(200, herofix::kFloorY,
             {framefix::record(47, 300, 399, herofix::kHeroSlot, 0, {}, 0x08, {-20, -40, 20, 0}),
              framefix::guard(700, herofix::kFloorY)});
  CActor* noise = actor(1);
  auto* guard = static_cast<CEnemy*>(actor(2));
  frames(2);
  ASSERT_EQ(noise->anim, 0);
  ASSERT_NE(guard->alertMode, CEnemy::kSuspicious);
  int i = 0;
  for (; i < 100 && noise->anim == 0; ++i) frame(0, kRight);
  ASSERT_EQ(noise->anim, 1);  // struck
  EXPECT_EQ(guard->alertMode, CEnemy::kSuspicious);
  EXPECT_EQ(guard->state, CEnemy::kStateStartled);
  // Once the struck animation has played out it hides for good.
  for (i = 0; i < 20 && (noise->flags & CActor::kFlagVisible); ++i) frame();
  EXPECT_EQ(noise->flags & CActor::kFlagVisible, 0);
  EXPECT_NE(noise->flags & CActor::kFlagDisabled, 0);
}
