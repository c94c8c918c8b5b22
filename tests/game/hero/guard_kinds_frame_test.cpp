// The guard kinds other than the patrolling ones, and the hero's own
// projectile, in whole play frames on a level written with the shared
// writers and read by the level loader: the lookout in its pose (kind 2),
// the guard that waits for the hero and runs at him (3), the worker who
// sees only what the hero works on (4), the posts drawn behind the
// scenery, above or below their position (6, 7, 8).
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_frame_fixture.h"

namespace {


constexpr int16_t kGroundY = 400;  // a guard's feet end on y 399
constexpr int16_t kVisible = 0x08;
constexpr int16_t kFacesLeft = 0x01;
constexpr int32_t kCoverType = 40;  // an object of paint layer 50
constexpr int32_t kPostureZoneType = 5;
constexpr int32_t kPostureOneZone = 7;  // the zone animation that gives posture mode 1
constexpr int32_t kWorkTargetType = 28;
constexpr int32_t kProjectileType = 103;
constexpr int32_t kExplosiveType = 78;
constexpr int32_t kBlastSlot = 31;
constexpr int32_t kShotSlot = 32;

// A guard of the kind at (x, 400) in the animation, without a path.
testdata::ActorRecord guardOf(int16_t kind, int16_t x, int16_t flags = kVisible, int16_t anim = 0) {
  // Mapping parameter -1: the sprite's own modules.
  return framefix::record(CActor::kEnemyType, x, kGroundY, framefix::kGuardSlot, anim, {kind, -1, 0, -1}, flags);
}

class GuardKindsFrameTest : public HeroFrameTest {
 protected:
  void SetUp() override {
    HeroFrameTest::SetUp();
    statics()->CActor.typeLayer->elements()[kCoverType] = 50;
    statics()->CGame.menus.difficulty = 2;  // damage as dealt
  }
  CEnemy* guard(int32_t id) const { return static_cast<CEnemy*>(actor(id)); }
};

// The lookout stands in the level's pose (state 251, the record's
// animation) and sees round about him, but only 180 px far; an ordinary
// guard sees only ahead of him.
TEST_F(GuardKindsFrameTest, TheLookoutInHisPoseSeesBehindHimButOnlyClose) {
  struct Case {
    const char* what;
    int16_t kind;
    int16_t heroX;  // the guard stands at 500, facing right
    bool seen;
  } cases[] = {{"lookout, 140 px behind", CEnemy::kKindPosed, 360, true},
               {"lookout, 240 px behind", CEnemy::kKindPosed, 260, false},
               {"lookout, 240 px ahead", CEnemy::kKindPosed, 740, false},
               {"patrol guard, 140 px behind", CEnemy::kKindSentry, 360, false},
               {"patrol guard, 240 px ahead", CEnemy::kKindSentry, 740, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startLevel(c.heroX, herofix::kFloorY, {guardOf(c.kind, 500, kVisible, 20)});
    CEnemy* g = guard(1);
    frames(6);
    EXPECT_EQ(g->alertMode == 2, c.seen) << "alert mode " << g->alertMode << ", state " << g->state;
    if (!c.seen && c.kind == CEnemy::kKindPosed) {
      EXPECT_EQ(g->state, CEnemy::kStatePose);
      EXPECT_EQ(g->anim, 20) << "the record's pose";
      EXPECT_EQ(g->x, 500) << "a lookout keeps his place";
    }
  }
}

// The paint layer and the drawing offset of each kind: the lookout in his
// pose and the posts of kind 7 are drawn on layer 70, under an object of
// layer 50; kinds 0, 6 (layer 30) and 8 over it. Kind 7 is drawn 40 px
// above his position, kind 8 40 px below.
TEST_F(GuardKindsFrameTest, EachKindIsDrawnOnItsLayerAndAtItsHeight) {
  struct Case {
    int16_t kind;
    int32_t drawnAt;   // y offset of the picture from the position
    bool underCover;   // drawn before the layer-50 object
  } cases[] = {{CEnemy::kKindSentry, 0, false},   {CEnemy::kKindPosed, 0, true},   {CEnemy::kKindPostBack, 0, false},
               {CEnemy::kKindPostHigh, -40, true}, {CEnemy::kKindPostLow, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The guard's 10 x 10 picture at (500, 399 + offset); the cover's 20 x
    // 20 square over it.
    const int16_t top = static_cast<int16_t>(herofix::kFloorY + c.drawnAt);
    startLevel(100, herofix::kFloorY,
               {guardOf(c.kind, 500), framefix::record(kCoverType, 510, static_cast<int16_t>(top + 15),
                                                       framefix::kObjectSlot, 0, {}, kVisible)});
    frames(2);
    const int32_t cx = camera().cameraX, cy = camera().cameraY;
    frame();
    const int32_t px = viewX(505, cx), py = viewY(top + 5, cy);
    EXPECT_EQ(pixel(px, py), c.underCover ? framefix::kBlue : framefix::kWhite);
    if (c.drawnAt != 0) {
      EXPECT_NE(pixel(px, viewY(herofix::kFloorY + 5, cy)), framefix::kWhite) << "drawn at its position too";
    }
  }
}

// The waiting guard stands until he sees the hero, then runs at him; when
// he reaches him the mission fails.
TEST_F(GuardKindsFrameTest, TheWaitingGuardRunsAtTheHeroHeSeesAndCatchingHimFailsTheMission) {
  // Turned away from the hero he waits.
  startLevel(300, herofix::kFloorY, {guardOf(CEnemy::kKindWaiting, 600)});
  CEnemy* g = guard(1);
  EXPECT_EQ(g->state, CEnemy::kStateWaitForHero);
  frames(40);
  EXPECT_EQ(g->state, CEnemy::kStateWaitForHero);
  EXPECT_EQ(g->x, 600);

  startLevel(300, herofix::kFloorY, {guardOf(CEnemy::kKindWaiting, 600, kVisible | kFacesLeft)});
  g = guard(1);
  frame();
  ASSERT_EQ(g->state, CEnemy::kStateRunAtHero);
  EXPECT_EQ(g->anim, 34);
  const int32_t from = g->x;
  frame();
  EXPECT_EQ(g->x, from - 4) << "4 px a frame toward the hero";
  ASSERT_TRUE(runUntil([&] { return statics()->CGame.frame.gameSubState != 1; }, 100));
  EXPECT_EQ(statics()->CGame.frame.gameSubState, 5) << "the mission failed";
  EXPECT_EQ(statics()->CGame.ingame.failTextId, 69);
  EXPECT_LE(g->x - hero->x, 40) << "caught the hero";
  EXPECT_EQ(hero->hitPoints, 100) << "not by shooting";
}

// The worker at his post (animation 61: state 251) does not see the hero
// standing before him; he sees him once the hero works on something the
// worker stands at (a posture-mode-1 target under a posture zone), and
// then shoots from where he stands, 40 a shot whatever the facings.
TEST_F(GuardKindsFrameTest, TheWorkerSeesOnlyWhatTheHeroWorksOnAndShootsFromHisPlace) {
  startLevel(455, herofix::kFloorY, {guardOf(CEnemy::kKindWorker, 500, kVisible | kFacesLeft, 61)});
  CEnemy* g = guard(1);
  EXPECT_EQ(g->state, CEnemy::kStatePose);
  frames(30);
  EXPECT_EQ(g->alertMode, 0) << "saw a hero who works on nothing";

  const std::array<int16_t, 4> zone = {-200, -100, 200, 0};
  startLevel(455, herofix::kFloorY,
             {guardOf(CEnemy::kKindWorker, 500, kVisible | kFacesLeft, 61),
              framefix::record(kPostureZoneType, 430, kGroundY, -1, kPostureOneZone, {0}, 0, zone),
              framefix::record(kWorkTargetType, 477, kGroundY, framefix::kObjectSlot, 0, {}, kVisible)});
  g = guard(1);
  ASSERT_TRUE(runUntil([&] { return g->alertMode == 2; }, 20)) << "hero's target " << hero->interactTarget;
  EXPECT_EQ(hero->interactTarget, actor(3));
  // Alerted, the alarm follows; he shoots without leaving his place.
  const int32_t before = hero->hitPoints;
  ASSERT_TRUE(runUntil([&] { return hero->hitPoints < before; }, 120)) << "state " << g->state;
  EXPECT_EQ(before - hero->hitPoints, 40);
  EXPECT_EQ(g->x, 500);
}

// The posts of kinds 6, 7 and 8 see 220 px ahead, and, alerted, shoot
// from their post: 10 a shot, doubled as the hero faces them.
TEST_F(GuardKindsFrameTest, APostSeesOnlyCloseAndShootsFromItsPost) {
  for (int16_t kind : {CEnemy::kKindPostBack, CEnemy::kKindPostHigh, CEnemy::kKindPostLow}) {
    SCOPED_TRACE(kind);
    startLevel(260, herofix::kFloorY, {guardOf(kind, 500, kVisible | kFacesLeft)});
    frames(20);
    EXPECT_EQ(guard(1)->alertMode, 0) << "seen 240 px away";

    startLevel(300, herofix::kFloorY, {guardOf(kind, 500, kVisible | kFacesLeft)});
    CEnemy* g = guard(1);
    ASSERT_TRUE(runUntil([&] { return g->alertMode == 2; }, 10));
    const int32_t before = hero->hitPoints;
    ASSERT_TRUE(runUntil([&] { return hero->hitPoints < before; }, 120)) << "state " << g->state;
    EXPECT_EQ(before - hero->hitPoints, 20);
    frames(40);
    EXPECT_EQ(g->x, 500) << "left the post";
    EXPECT_TRUE(statics()->CGame.screens.alarmOn);
  }
}

// The hero's own projectile (weapon 7, the unlimited-items game): fired at
// a guard, it flies to him, strikes him and sets off its explosion there,
// which knocks the guard down and spares the hero beside him.
TEST_F(GuardKindsFrameTest, TheHerosProjectileStrikesTheGuardAndItsBlastSparesTheHero) {
  install(kBlastSlot, framefix::boxSprite(4, {-20, -40, 20, 0}, {-60, -100, 60, 20}, 0xFFFF00FF));
  install(kShotSlot, framefix::boxSprite(16, {-6, -6, 6, 6}, {0, 0, 0, 0}, 0xFFFFFF00));
  statics()->CGame.menus.unlimitedItems = true;
  // Ids: 0 the hero, 1 the guard (turned away), 2 the projectile, 3 its explosive.
  startLevel(400, herofix::kFloorY,
             {guardOf(CEnemy::kKindSentry, 480),
              framefix::record(kProjectileType, 100, 100, kShotSlot, 0, {0, 3}, 0),
              framefix::record(kExplosiveType, 100, 100, kBlastSlot, 3, {}, kVisible)});
  CEnemy* g = guard(1);
  CActor* shot = actor(2);
  CActor* blast = actor(3);
  ASSERT_EQ(hero->weapon, 7);
  ASSERT_EQ(statics()->CHero.projectileIds->elements()[0], 2);
  EXPECT_EQ(shot->state, 0);
  frame();
  frame(kFire);
  std::vector<int32_t> states;
  for (int i = 0; i < 60 && !(states.size() >= 3 && shot->state == 0); ++i) {
    frame();
    if (states.empty() || states.back() != shot->state) states.push_back(shot->state);
  }
  EXPECT_EQ(states, (std::vector<int32_t>{0, 4, 3, 0})) << "flying, striking, idle again";
  EXPECT_NE(blast->state, 0) << "the explosion never went off";
  EXPECT_NEAR(blast->x, g->x, 40) << "not where the guard was struck";
  EXPECT_EQ(g->state, CEnemy::kStateNeutralised);
  EXPECT_EQ(hero->hitPoints, 100) << "the blast hurt its owner";
}

}  // namespace
