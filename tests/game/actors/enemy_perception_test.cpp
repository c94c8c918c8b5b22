// The guard's perception: sight of the hero by kind, range and facing, the
// rules that hide him (height, poses, disguise, light, hiding), the events a
// guard hears, and the bodies it finds.
#include <gtest/gtest.h>

#include "tests/game/actors/enemy_guards_fixture.h"

namespace {

using guardfix::guard;

class GuardSight : public GuardTest {
 protected:
  // A guard of a kind at x 400 facing right, and the hero.
  CEnemy* guardOfKind(int16_t kind, int32_t heroX, int32_t heroY = 199) {
    start({guard(400, kind), guardfix::hero(heroX)});
    placeHero(heroX, heroY);
    return guardAt(0);
  }
};

TEST_F(GuardSight, RangeAndFacingByKind) {
  struct Case {
    int16_t kind;
    int32_t state;  // -1 the start state
    int32_t heroDx;
    bool seen;
  };
  const Case cases[] = {
      {0, -1, 600, true},   {0, -1, 640, false},  {0, -1, -100, false},  // ordinary: 620 ahead
      {9, -1, 600, true},   {42, 0, 600, true},                          // every other guard too
      {1, -1, 780, true},   {1, -1, 820, false},  {1, -1, -100, false},  // marksman: 800 ahead
      {2, -1, 170, true},   {2, -1, -170, true},  {2, -1, 200, false},   // posed in 251: 180 all round
      {2, 0, 600, true},    {2, 0, -170, false},                         // posed out of 251: ordinary
      {5, -1, 200, true},   {6, -1, 230, false},  {8, -1, -100, false},  // fixed posts: 220 ahead
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " dx " << c.heroDx);
    CEnemy* g = guardOfKind(c.kind, 400 + c.heroDx);
    if (c.state >= 0) g->state = c.state;
    if (c.kind >= 5) hero()->setPlane(g->getPaintLayer() == 70 ? 1 : 2);
    EXPECT_EQ(g->canSee(hero()), c.seen);
    g->updateSight();
    EXPECT_EQ(g->target, c.seen ? hero() : nullptr);
  }
  // The range counts to the top of the hero's box as well as to its feet.
  CEnemy* g = guardOfKind(0, 1010);
  EXPECT_TRUE(g->isInViewRange(true, 620, hero()));
  placeHero(1010, 199 - 200);  // feet within range, head not
  EXPECT_FALSE(g->canSee(hero()));
  // Animation 27 looks behind.
  g = guardOfKind(0, 300);
  EXPECT_FALSE(g->canSee(hero()));
  g->anim = 27;
  EXPECT_TRUE(g->canSee(hero()));
}

TEST_F(GuardSight, DuringAnAlarmOnlyHidingAndTheScanLineViewSaveTheHero) {
  CEnemy* g = guardOfKind(1, 1400);
  screens().alarmOn = true;
  EXPECT_TRUE(g->canSee(hero()));  // 1000 px, any kind
  placeHero(40, 199);
  EXPECT_TRUE(g->canSee(hero()));  // behind its back
  hero()->disguised = 1;
  hero()->anim = 110;
  EXPECT_TRUE(g->canSee(hero()));  // no pose or disguise rule applies
  for (int32_t i = 0; i < 4; ++i) {
    ingame().heroHidden = i == 0;
    ingame().heroConcealed = i == 1;
    ingame().heroInWater = i == 2;
    screens().renderMode = i == 3 ? 1 : 0;
    EXPECT_FALSE(g->canSee(hero())) << i;
  }
  ingame().heroInWater = false;
  screens().renderMode = 4;
  EXPECT_TRUE(g->canSee(hero()));
  installFloor({{5, 3, guardfix::kWall}, {5, 4, guardfix::kWall}});  // a wall between them
  EXPECT_FALSE(g->canSee(hero()));
}

TEST_F(GuardSight, HeightPosesAndDisguiseHideTheHero) {
  // A gap in the floor from column 11 to 24 lets the guard look down.
  std::vector<std::tuple<int, int, uint16_t>> gap;
  for (int c = 11; c <= 24; ++c) gap.emplace_back(c, guardfix::kFloorRow, 0xFFFF);
  installFloor(gap);
  CEnemy* g = guardOfKind(0, 700, 439);
  EXPECT_TRUE(g->canSee(hero()));  // 240 px below
  placeHero(700, 440);
  EXPECT_FALSE(g->canSee(hero()));  // 241 px below

  placeHero(600, 199);
  for (int32_t a : {110, 111, 112, 107, 109}) {
    hero()->anim = a;
    EXPECT_FALSE(g->canSee(hero())) << a;
  }
  g->state = 83;  // walking to a body: the crouching poses do not hide him
  for (int32_t a : {110, 111, 112}) {
    hero()->anim = a;
    EXPECT_TRUE(g->canSee(hero())) << a;
  }
  hero()->anim = 0;
  hero()->disguised = 1;
  EXPECT_FALSE(g->canSee(hero()));
  hero()->disguised = 0;
  ingame().heroConcealed = true;
  EXPECT_FALSE(g->canSee(hero()));
  ingame().heroConcealed = false;
  screens().renderMode = 1;
  EXPECT_FALSE(g->canSee(hero()));
}

TEST_F(GuardSight, AGuardOnceLitDuringATimedActionWatchesOnlyFromTheActiveArea) {
  // A light zone (type 5, animation 6) over the guard.
  start({guard(400, 0), guardfix::hero(600), actorfix::record(5, 400, 180, 0x08, -1, 6)});
  placeHero(600, 199);
  CEnemy* g = guardAt(0);
  setActiveRect(500, 0, 1300, 420);  // the guard's box lies outside
  EXPECT_TRUE(g->canSee(hero()));
  hero()->timedAction = 21;  // this action is watched only from the active area
  EXPECT_FALSE(g->canSee(hero()));
  EXPECT_EQ(g->lit, 1);
  hero()->timedAction = -1;
  EXPECT_FALSE(g->canSee(hero()));  // lit stays
  setActiveRect(0, 0, 800, 420);
  EXPECT_TRUE(g->canSee(hero()));

  // Without a timed action the light is not looked for.
  start({guard(400, 0), guardfix::hero(600), actorfix::record(5, 400, 180, 0x08, -1, 6)});
  placeHero(600, 199);
  guardAt(0)->canSee(hero());
  EXPECT_EQ(guardAt(0)->lit, 0);
  hero()->timedAction = 3;
  guardAt(0)->canSee(hero());
  EXPECT_EQ(guardAt(0)->lit, 1);
}

TEST_F(GuardSight, AWorkerSeesOnlyWhatTheHeroWorksOn) {
  start({guard(400, 4), guardfix::hero(450), actorfix::record(40, 405, 199, 0x08, guardfix::kGuardSlot),
         actorfix::record(40, 300, 199, 0x08, guardfix::kGuardSlot), actorfix::record(40, 900, 199, 0x08,
                                                                                    guardfix::kGuardSlot)});
  placeHero(450, 199);
  CEnemy* g = guardAt(0);
  EXPECT_FALSE(g->canSee(hero()));  // no interaction target
  hero()->interactTarget = actor(2);
  EXPECT_TRUE(g->canSee(hero()));
  hero()->interactTarget = actor(4);  // not touching the guard
  EXPECT_FALSE(g->canSee(hero()));
  hero()->interactTarget = actor(3);  // behind the guard's back, touching it
  place(actor(3), 395, 199);
  EXPECT_TRUE(g->canSee(hero()));  // the hero is in front: what he works on is seen
  g->facingLeft = 1;               // the hero behind
  g->updateBoxes();
  EXPECT_FALSE(g->canSee(hero()));
  g->anim = 62;  // animations 60..64 look all round
  EXPECT_TRUE(g->canSee(hero()));
}

TEST_F(GuardSight, AFixedPostIgnoresAHeroWorkingOnAnotherPlane) {
  CEnemy* g = guardOfKind(5, 500);  // layer 70
  hero()->setPlane(2);
  hero()->interactTarget = g;
  for (int32_t a : {50, 39}) {
    hero()->anim = a;
    EXPECT_FALSE(g->canSee(hero())) << a;
  }
  hero()->setPlane(1);
  EXPECT_TRUE(g->canSee(hero()));
  hero()->setPlane(2);
  hero()->interactTarget = nullptr;
  EXPECT_TRUE(g->canSee(hero()));
}

TEST_F(GuardSight, EventsAlertTurnOrSendTheGuardToANoise) {
  struct Case {
    int32_t kind;
    int32_t eventX;
    int32_t mode, state;
  };
  // From a patrolling guard at x 400 (mode 0, state 0).
  const Case cases[] = {{1, 100, 1, 40},  {60, 100, 1, 40}, {50, 500, 1, 40}, {50, 700, 0, 0},
                        {15, 100, 2, 40}, {8, 100, 0, 0},   {49, 390, 1, 80}, {7, 100, 0, 0}};
  for (const Case& c : cases) {
    start({guard(400, 0)});
    CEnemy* g = guardAt(0);
    g->notify(c.kind, c.eventX, 199, 5);
    EXPECT_EQ(g->alertMode, c.mode) << c.kind;
    EXPECT_EQ(g->state, c.state) << c.kind;
    if (c.kind == 15) {
      EXPECT_EQ(g->facingLeft, 1);
    }
  }

  start({guard(400, 0)});
  CEnemy* g = guardAt(0);
  for (int32_t kind : {2, 10}) {
    g->facingLeft = 0;
    g->notify(kind, 399, 0, 5);
    EXPECT_EQ(g->facingLeft, 1);
    g->notify(kind, 400, 0, 5);
    EXPECT_EQ(g->facingLeft, 0);
  }
  // Gunfire leaves alerted, investigating and dead guards as they are.
  g->alertMode = 2;
  g->state = 90;
  g->notify(1, 100, 199, 5);
  EXPECT_EQ(g->state, 90);
  g->alertMode = 1;
  g->state = 80;
  g->notify(60, 100, 199, 5);
  EXPECT_EQ(g->state, 80);
  g->state = 0;
  g->hitPoints = 0;
  g->notify(1, 100, 199, 5);
  EXPECT_EQ(g->state, 0);
  // Event 8 stands it down.
  g->hitPoints = 100;
  g->alertMode = 1;
  g->state = 40;
  g->notify(8, 100, 199, 5);
  EXPECT_EQ(g->alertMode, 0);
  EXPECT_EQ(g->state, 0);
  // A changed alert mode takes the bubble from its speaker.
  g->showBubble(77, 30, 400, 400, 199);
  g->notify(1, 100, 199, 5);
  EXPECT_EQ(bubble().bubbleSpeaker, -1);
}

TEST_F(GuardSight, ANeutralisedGuardHearsOnlyTheWakeUpUnlessHeldDown) {
  start({guard(400, 0)});
  CEnemy* g = guardAt(0);
  g->setState(70);
  g->notify(2, 100, 0, 5);
  EXPECT_EQ(g->facingLeft, 0);
  g->notify(30, 100, 0, 5);
  EXPECT_EQ(g->anim, 9);
  g->anim = 14;  // held in the hero's attack sequence
  g->notify(2, 100, 0, 5);
  EXPECT_EQ(g->facingLeft, 1);
  g->notify(15, 500, 0, 5);
  EXPECT_EQ(g->state, 70);  // state 70 is final
}

TEST_F(GuardSight, ANoisePointLiesUpToTwentyPixelsNearerTheGuard) {
  seedRandom(11);
  start({guard(400, 0)});
  CEnemy* g = guardAt(0);
  int32_t lo = 1000, hi = -1000;
  for (int32_t i = 0; i < 60; ++i) {
    g->notify(49, 350, 199, 5);  // 50 px to the left
    lo = std::min(lo, g->targetX);
    hi = std::max(hi, g->targetX);
    EXPECT_EQ(g->targetY, 199);
  }
  EXPECT_GE(lo, 350);
  EXPECT_LE(hi, 370);
  EXPECT_LT(lo, hi);
  for (int32_t i = 0; i < 30; ++i) {
    g->notify(49, 406, 199, 5);  // 6 px to the right: at most 6 px nearer
    EXPECT_GE(g->targetX, 400);
    EXPECT_LE(g->targetX, 406);
  }
  // Both coordinates are kept as signed 16-bit values.
  g->notify(49, 70000, 40000, 5);
  EXPECT_LE(g->targetX, static_cast<int16_t>(70000));
  EXPECT_GE(g->targetX, static_cast<int16_t>(70000 - 20));
  EXPECT_EQ(g->targetY, static_cast<int16_t>(40000));
}

class GuardBodies : public GuardTest {
 protected:
  // Guard 0 at x 400 facing right; guard 1 a body at (bodyX, bodyY).
  void setUpBody(int32_t bodyX, int32_t bodyY, int16_t kind = 0, int16_t bodyKind = 0) {
    start({guard(400, kind), guard(600, bodyKind), guard(700, 0)});
    body()->hitPoints = 0;
    body()->state = 70;
    place(body(), bodyX, bodyY);
  }
  CEnemy* seeker() { return guardAt(0); }
  CEnemy* body() { return guardAt(1); }
};

TEST_F(GuardBodies, ABodyIsFoundInFrontOnScreenNotTooHighAndInSight) {
  setUpBody(600, 199);
  EXPECT_TRUE(seeker()->canSeeBody(body()));
  EXPECT_EQ(seeker()->findVisibleBody(), body());
  body()->hitPoints = 1;  // alive
  EXPECT_FALSE(seeker()->canSeeBody(body()));
  body()->hitPoints = 0;
  place(body(), 600, 199 - 80);
  EXPECT_TRUE(seeker()->canSeeBody(body()));
  place(body(), 600, 199 - 81);
  EXPECT_FALSE(seeker()->canSeeBody(body()));
  place(body(), 900, 199);
  EXPECT_FALSE(seeker()->canSeeBody(body()));  // off screen
  installFloor({{13, 4, guardfix::kWall}});
  place(body(), 600, 199);
  EXPECT_FALSE(seeker()->canSeeBody(body()));  // a wall between
}

TEST_F(GuardBodies, ABodyBehindIsFoundOnlyTouchingOrInAnAlarm) {
  setUpBody(300, 199);
  EXPECT_FALSE(seeker()->canSeeBody(body()));
  screens().alarmOn = true;
  EXPECT_TRUE(seeker()->canSeeBody(body()));
  screens().alarmOn = false;
  place(body(), 385, 199);  // the boxes overlap
  EXPECT_TRUE(seeker()->canSeeBody(body()));
}

TEST_F(GuardBodies, FixedPostsOfKindFiveFindOnlyTheirOwnKind) {
  const std::tuple<int16_t, int16_t, bool> cases[] = {{5, 0, false}, {0, 5, false}, {5, 5, true}, {6, 0, true}};
  for (const auto& [kind, bodyKind, found] : cases) {
    setUpBody(600, 199, kind, bodyKind);
    EXPECT_EQ(seeker()->canSeeBody(body()), found) << kind << " " << bodyKind;
  }
}

TEST_F(GuardBodies, ANoticedBodyIsFoundAgainOnlyByAReviver) {
  setUpBody(600, 199);
  guardAt(2)->hitPoints = 0;  // a second body further on
  body()->setExtFlag(CActor::kFlagBodyNoticed);
  EXPECT_EQ(seeker()->findVisibleBody(), guardAt(2));
  guardAt(2)->setExtFlag(CActor::kFlagBodyNoticed);
  EXPECT_EQ(seeker()->findVisibleBody(), nullptr);
  seeker()->state = 241;
  EXPECT_EQ(seeker()->findVisibleBody(), body());
}

}  // namespace
