// The guard's behaviour states: the state entries, the frame's AI (alarm,
// sight, bodies, the conspicuous hero), the unaware guard (patrol, idle,
// waiting, running at the hero) and the suspicious guard (noise, startle,
// stare, follow, watch, bodies), giving up and raising the alarm.
#include <gtest/gtest.h>

#include "tests/game/actors/enemy_guards_fixture.h"

namespace {

using guardfix::guard;

class GuardStates : public GuardTest {
 protected:
  // A guard of a kind at x 400 facing right and the hero at heroX, alive,
  // hidden unless the test says otherwise.
  CEnemy* setUp2(int16_t kind, int32_t heroX, bool hidden = true) {
    start({guard(400, kind), guardfix::hero(heroX)});
    placeHero(heroX, 199);
    hero()->hitPoints = 100;
    ingame().heroHidden = hidden;
    ingame().alertMeter = 0;
    screens().alarmOn = false;
    statics()->CGame.frame.gameSubState = 1;
    return guardAt(0);
  }
  void frames(CEnemy* g, int32_t n) {
    for (int32_t i = 0; i < n; ++i) g->update();
  }
};

TEST_F(GuardStates, StateEntriesStopAnimateAndPrepare) {
  struct Case {
    int32_t state;
    int32_t anim, vx, vy;  // after entry from animation 4 moving at (300, 300)
    int32_t mode = 1;      // alert mode after entry (from 1)
    int32_t timer = 0;
  };
  const Case cases[] = {
      {0, 0, 0, 0},        {11, 0, 0, 0},        {40, 11, 0, 0},       {70, 4, 300, 300, 0},
      {80, 4, 300, 300},   {83, 4, 300, 300},    {84, 4, 300, 300},    {90, 4, 0, 0},
      {100, 17, 0, 0},     {220, 11, 0, 0},      {230, 4, 300, 300},   {240, 11, 300, 300},
      {241, 57, 0, 0},     {250, 4, 300, 300},   {251, 33, 0, 0},      {252, 0, 0, 0},
      {253, 4, 300, 300},  {254, 4, 300, 300},   {258, 11, 0, 0, 1, 13}, {259, 4, 300, 300},
      {260, 0, 300, 300},  {261, 35, 0, 0},      {262, 14, 0, 0, 3},   {263, 102, 0, 0, 3},
      {264, 72, 0, 0, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state);
    start({guard(400, 0, 33), guardfix::hero(100)});
    CEnemy* g = guardAt(0);
    g->state = 0;
    g->setAnim(4);
    g->vx = g->vy = 300;
    g->alertMode = 1;
    g->stateTimer = 9;
    g->enemyWork = 9;
    g->setExtFlag(CActor::kFlagBodyNoticed);
    hero()->facingLeft = 1;
    g->setState(c.state);
    EXPECT_EQ(g->state, c.state);
    EXPECT_EQ(g->anim, c.anim);
    EXPECT_EQ(g->vx, c.vx);
    EXPECT_EQ(g->vy, c.vy);
    EXPECT_EQ(g->alertMode, c.mode);
    EXPECT_EQ(g->stateTimer, c.timer);
    EXPECT_EQ(g->enemyWork, c.state == 90 ? 0 : 9);
    EXPECT_EQ(g->hasExtFlag(CActor::kFlagBodyNoticed), c.state != 240);
    EXPECT_EQ(g->facingLeft, c.state >= 262 ? 1 : 0);
  }
}

TEST_F(GuardStates, SearchLooksByTheShotItFiredAndDrawsAJitter) {
  CEnemy* g = setUp2(0, 100);
  for (const auto& [from, look] : {std::pair<int32_t, int32_t>{4, 17}, {5, 18}, {3, 12}, {0, 12}}) {
    g->setAnim(from);
    g->setState(100);
    EXPECT_EQ(g->anim, look) << from;
    EXPECT_EQ(g->searchJitter, -5);  // the low end without a generator
  }
  seedRandom(5);
  for (int32_t i = 0; i < 20; ++i) {
    g->setState(100);
    EXPECT_GE(g->searchJitter, -5);
    EXPECT_LE(g->searchJitter, 5);
  }
}

TEST_F(GuardStates, WalkingBackStartsTowardTheTargetPointUnlessThere) {
  CEnemy* g = setUp2(0, 100);
  const std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t> cases[] = {
      // target x, target y, anim, vx, facing left
      {600, 199, 1, 1024, 0}, {100, 199, 1, -1024, 1}, {403, 199, 0, 0, 0}, {400, 195, 0, 0, 0}};
  for (const auto& [tx, ty, anim, vx, left] : cases) {
    g->facingLeft = 0;
    g->targetX = tx;
    g->targetY = ty;
    g->setState(86);
    EXPECT_EQ(g->anim, anim) << tx;
    EXPECT_EQ(g->vx, vx) << tx;
    EXPECT_EQ(g->facingLeft, left) << tx;
  }
}

TEST_F(GuardStates, ANeutralisedGuardIgnoresEveryStateChange) {
  CEnemy* g = setUp2(0, 100);
  g->setState(70);
  g->stateTimer = 7;
  g->setAnim(45);
  for (int32_t s : {0, 40, 90, 100, 240, 262}) {
    g->setState(s);
    EXPECT_EQ(g->state, 70);
    EXPECT_EQ(g->stateTimer, 7);
    EXPECT_EQ(g->anim, 45);
  }
}

TEST_F(GuardStates, ANoiseIsInvestigatedThenTheGuardLooksAroundAndWalksBack) {
  CEnemy* g = setUp2(0, 1200);
  g->notify(49, 300, 199, 1);
  ASSERT_EQ(g->state, 80);
  ASSERT_EQ(g->targetX, 300);
  for (int32_t i = 1; i <= 19; ++i) {
    g->update();
    EXPECT_EQ(g->anim, 11) << i;
    EXPECT_EQ(g->x, 400) << i;
    EXPECT_EQ(g->facingLeft, 1) << i;
  }
  g->update();
  EXPECT_EQ(g->anim, 34);
  EXPECT_EQ(g->x, 396);
  int32_t n = 1;
  while (g->state == 80 && n < 100) {
    g->update();
    ++n;
  }
  EXPECT_EQ(g->state, 84);
  EXPECT_LE(std::abs(g->x - 300), 14);
  const uint8_t facing = g->facingLeft;
  frames(g, 74);
  EXPECT_EQ(g->state, 84);
  EXPECT_EQ(g->facingLeft, facing);
  g->update();  // frame 75: it turns and walks back, saying nothing
  EXPECT_EQ(g->state, 86);
  EXPECT_EQ(g->alertMode, 0);
  EXPECT_EQ(g->targetX, 400);  // home, having no path
  EXPECT_EQ(g->vx, 1024);
  EXPECT_EQ(bubble().bubbleSpeaker, -1);
  while (g->state == 86 && n < 300) {
    g->update();
    ++n;
  }
  EXPECT_EQ(g->state, 0);  // its variant
  EXPECT_LE(std::abs(g->x - 400), 12);
}

TEST_F(GuardStates, AnInvestigationEndsAtAPointAboveOrBelowOrAtAWall) {
  // The noise came from 60 px above: the guard stops under it.
  CEnemy* g = setUp2(0, 1200);
  g->notify(49, 340, 139, 1);
  frames(g, 19);
  int32_t n = 0;
  while (g->state == 80 && n++ < 100) g->update();
  EXPECT_EQ(g->state, 84);
  EXPECT_LE(std::abs(g->x - 340), 14);

  // A guard that sees the hero while investigating stands and raises the meter.
  g = setUp2(0, 1200);
  g->notify(49, 300, 199, 1);
  g->target = hero();
  g->updateSuspicious(nullptr);
  EXPECT_EQ(ingame().alertMeter, 24);
  EXPECT_EQ(g->anim, 11);
}

TEST_F(GuardStates, AnIdleSuspiciousGuardGivesUpAtOnceOutsideAnAlarm) {
  CEnemy* g = setUp2(0, 700);
  camera().cameraX = 60;
  setActiveRect(60, 0, 860, 420);
  g->alertMode = 1;
  g->setState(11);
  g->update();
  EXPECT_EQ(g->alertMode, 0);
  EXPECT_EQ(g->state, 86);
  EXPECT_EQ(bubble().bubbleSpeaker, 0);
  EXPECT_EQ(bubble().bubbleText, 77);
  EXPECT_EQ(bubble().bubbleFrames, 30);
  EXPECT_EQ(bubble().bubblePriority, 400 - 60);  // |400 - 60 - 400| from the middle of the view

  // During an alarm it stays and looks toward the hero: up, down or level.
  struct Case {
    int32_t heroX, heroY, anim;
    uint8_t left;
  };
  const Case cases[] = {{700, 199, 12, 0}, {100, 199, 12, 1}, {400, 59, 17, 0}, {400, 439, 18, 0}};
  for (const Case& c : cases) {
    g = setUp2(0, c.heroX);
    placeHero(c.heroX, c.heroY);
    screens().alarmOn = true;
    g->alertMode = 1;
    g->setState(11);
    g->updateSuspicious(nullptr);
    EXPECT_EQ(g->state, 11) << c.heroX;
    EXPECT_EQ(g->anim, c.anim) << c.heroY;
    EXPECT_EQ(g->facingLeft, c.left) << c.heroX;
  }
  // A hero 201 px or more above or below: it turns every 16 frames instead.
  g = setUp2(0, 400);
  placeHero(430, 440);
  screens().alarmOn = true;
  g->alertMode = 1;
  g->setState(11);
  for (int32_t i = 0; i < 15; ++i) g->updateSuspicious(nullptr);
  EXPECT_EQ(g->facingLeft, 0);
  g->updateSuspicious(nullptr);
  EXPECT_EQ(g->facingLeft, 1);
  EXPECT_EQ(g->stateTimer, 0);
}

TEST_F(GuardStates, AStartledGuardLooksAroundAndGivesUpFromFrameFortyOne) {
  CEnemy* g = setUp2(0, 1200);
  g->notify(1, 100, 199, 1);
  ASSERT_EQ(g->state, 40);
  ingame().suspicion = 0;
  g->update();
  EXPECT_EQ(ingame().suspicion, 40);
  std::vector<int32_t> turns;
  uint8_t facing = g->facingLeft;
  for (int32_t i = 2; i <= 41 && g->state == 40; ++i) {
    g->update();
    if (g->facingLeft != facing) turns.push_back(i);
    facing = g->facingLeft;
    if (i == 40) {
      EXPECT_EQ(g->state, 40);
    }
  }
  EXPECT_EQ(turns, (std::vector<int32_t>{10, 20, 30, 40}));
  EXPECT_EQ(g->state, 86);
  EXPECT_EQ(g->alertMode, 0);
}

TEST_F(GuardStates, AGuardThatSeesTheHeroIsAlertedAndStaresOnlyWhenToldTo) {
  CEnemy* g = setUp2(0, 600, false);
  g->update();
  EXPECT_EQ(g->target, hero());
  EXPECT_EQ(g->alertMode, 2);
  EXPECT_EQ(g->state, 40);
  EXPECT_EQ(g->targetX, 600);

  // The stare (state 220) raises the meter once a frame from its 14th frame.
  g = setUp2(0, 600, false);
  g->alertMode = 1;
  g->setState(220);
  g->target = hero();
  for (int32_t i = 1; i <= 13; ++i) g->updateSuspicious(nullptr);
  EXPECT_EQ(ingame().alertMeter, 0);
  g->updateSuspicious(nullptr);
  EXPECT_EQ(ingame().alertMeter, 24);
  g->updateSuspicious(nullptr);
  EXPECT_EQ(ingame().alertMeter, 48);
  g->target = nullptr;
  g->updateSuspicious(nullptr);
  EXPECT_EQ(g->state, 86);  // lost him: gives up

  // A hero who is down ends the guard's interest.
  g = setUp2(0, 600, false);
  hero()->hitPoints = 0;
  g->update();
  EXPECT_EQ(g->state, 261);
  EXPECT_EQ(g->anim, 35);
  g->update();
  EXPECT_EQ(g->state, 261);
}

TEST_F(GuardStates, AWatchedTimedActionRaisesTheAlarmAfterFortyFramesInSight) {
  CEnemy* g = setUp2(0, 600, false);
  hero()->timedAction = 21;
  g->update();
  EXPECT_EQ(g->alertMode, 1);
  EXPECT_EQ(g->state, 258);
  EXPECT_EQ(g->stateTimer, 14);  // 13 on entry, one frame counted
  EXPECT_EQ(g->anim, 1);         // walks toward him
  EXPECT_EQ(g->vx, 256);
  EXPECT_EQ(g->targetX, 600);
  placeHero(650, 199);
  g->update();
  EXPECT_EQ(g->targetX, 600);  // a watching guard keeps the point where it first saw him
  int32_t n = 2;
  while (g->state == 258 && n < 100) {
    g->update();
    ++n;
  }
  EXPECT_EQ(n, 28);  // the timer passed 40
  EXPECT_EQ(g->state, 90);
  EXPECT_EQ(g->alertMode, 2);
  EXPECT_EQ(ingame().alertMeter, 81);
  EXPECT_TRUE(screens().alarmOn);
  EXPECT_GE(ingame().suspicion, 40);
}

TEST_F(GuardStates, AWatchingGuardThatLosesTheHeroCountsDownAndGivesUp) {
  CEnemy* g = setUp2(0, 430, false);
  hero()->postureMode = 2;
  g->update();
  ASSERT_EQ(g->state, 258);
  EXPECT_EQ(g->stateTimer, 14);
  ingame().heroHidden = true;
  for (int32_t i = 0; i < 13; ++i) g->update();
  EXPECT_EQ(g->state, 258);
  EXPECT_EQ(g->stateTimer, 1);
  EXPECT_EQ(g->vx, 0);  // within 40 px of where he was
  EXPECT_EQ(g->anim, 11);
  g->update();
  EXPECT_EQ(g->state, 86);
  EXPECT_EQ(g->alertMode, 0);
  // While a conversation runs the watch stands still.
  g = setUp2(0, 600, false);
  hero()->timedAction = 21;
  screens().conversationActive = true;
  g->update();
  g->update();
  EXPECT_EQ(g->stateTimer, 13);
}

TEST_F(GuardStates, ADisguisedHeroTouchingAFixedPostOnItsPlaneRaisesTheAlarm) {
  struct Case {
    int16_t kind;
    int32_t posture, plane, heroHp;
    bool alarm;
  };
  const Case cases[] = {{5, 2, 1, 100, true},  {7, 2, 1, 100, true},  {6, 2, 2, 100, true},
                        {5, 1, 1, 100, false}, {5, 2, 2, 100, false}, {5, 2, 1, 0, false},
                        {0, 2, 2, 100, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " posture " << c.posture << " plane " << c.plane);
    CEnemy* g = setUp2(c.kind, 405);
    hero()->postureMode = c.posture;
    hero()->setPlane(c.plane);
    hero()->hitPoints = c.heroHp;
    ingame().alertMeter = 5;  // a conspicuous hero is not merely watched
    g->update();
    EXPECT_EQ(ingame().alertMeter >= 80, c.alarm);
    // The alarm sends the guard to attack; with the hero hidden it has no
    // target, so the attack turns into the search in the same frame.
    EXPECT_EQ(g->state == 100, c.alarm);
    if (c.alarm) {
      EXPECT_EQ(g->alertMode, 2);
    }
  }
}

TEST_F(GuardStates, DuringTheAlarmGuardsSearchFromWhereTheyStand) {
  struct Case {
    int32_t state, mode;
    bool searches;
  };
  const Case cases[] = {{0, 0, true},     {11, 0, true},   {40, 1, true},    {80, 1, true},
                        {230, 1, false},  {83, 1, false},  {241, 1, false},  {254, 2, false}, {256, 2, false},
                        {257, 2, false},  {11, 1, false},  {70, 0, false},   {250, 0, false}, {252, 0, false},
                        {253, 0, false},  {262, 3, false}, {86, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "state " << c.state << " mode " << c.mode);
    CEnemy* g = setUp2(0, 1200);
    g->state = c.state;
    g->alertMode = c.mode;
    g->targetX = 77;
    screens().alarmOn = true;
    g->update();
    EXPECT_EQ(g->state == 100, c.searches);
    if (c.searches) {
      EXPECT_EQ(g->alertMode, 2);
      EXPECT_EQ(g->targetX, 400);
    }
  }
  // An attacking guard that has lost its target searches too, from its own
  // position, and stays alerted.
  CEnemy* g = setUp2(0, 1200);
  g->alertMode = 2;
  g->state = 90;
  screens().alarmOn = true;
  g->update();
  EXPECT_EQ(g->state, 100);
  EXPECT_EQ(g->alertMode, 2);
  EXPECT_EQ(g->targetX, 400);
}

TEST_F(GuardStates, AWaitingGuardRunsAtTheHeroAndFailsTheMissionOnTouch) {
  CEnemy* g = setUp2(3, 600, false);
  ASSERT_EQ(g->state, 252);
  g->update();
  EXPECT_EQ(g->state, 253);
  EXPECT_EQ(g->alertMode, 0);
  g->update();
  EXPECT_EQ(g->anim, 34);
  EXPECT_EQ(g->vx, 1024);
  int32_t n = 0;
  while (statics()->CGame.frame.gameSubState != 5 && n++ < 100) g->update();
  EXPECT_EQ(statics()->CGame.frame.gameSubState, 5);
  EXPECT_EQ(ingame().failTextId, 69);
  EXPECT_TRUE(g->boxesOverlap(hero()));

  // One that loses sight of him gives up quietly.
  g = setUp2(3, 600, false);
  g->update();
  ASSERT_EQ(g->state, 253);
  ingame().heroHidden = true;
  g->update();
  EXPECT_EQ(g->state, 86);
  EXPECT_EQ(bubble().bubbleSpeaker, -1);
  EXPECT_NE(statics()->CGame.frame.gameSubState, 5);
}

TEST_F(GuardStates, AnUnawareIdleGuardTurnsEverySixFrames) {
  CEnemy* g = setUp2(0, 1200);
  g->setState(11);
  std::vector<int32_t> turns;
  uint8_t facing = g->facingLeft;
  for (int32_t i = 1; i <= 18; ++i) {
    g->update();
    if (g->facingLeft != facing) turns.push_back(i);
    facing = g->facingLeft;
  }
  EXPECT_EQ(turns, (std::vector<int32_t>{6, 12, 18}));
}

TEST_F(GuardStates, AGuardOnALiftWaitsAndStartsItsWalkBackAfterward) {
  CEnemy* g = setUp2(0, 1200);
  g->alertMode = 1;
  g->setState(84);
  g->stateTimer = 74;
  g->onLift = 1;
  g->update();
  EXPECT_EQ(g->state, 260);
  EXPECT_EQ(g->anim, 0);
  g->update();
  EXPECT_EQ(g->state, 260);  // nothing while it rides
  g->onLift = 0;
  g->update();
  EXPECT_EQ(g->state, 86);
}

TEST_F(GuardStates, AGuardThatFindsABodyRunsToItAndRevivesALyingOne) {
  for (const int32_t lying : {45, 8}) {
    SCOPED_TRACE(testing::Message() << "body animation " << lying);
    start({guard(400, 0), guard(600, 0), guardfix::hero(1200)});
    placeHero(1200, 199);
    ingame().heroHidden = true;
    CEnemy* g = guardAt(0);
    CEnemy* body = guardAt(1);
    body->hitPoints = 0;
    body->setState(70);
    body->setAnim(lying);
    g->savedPaintLayer = -70;
    g->update();
    EXPECT_EQ(g->alertMode, 1);
    EXPECT_EQ(g->state, 83);
    EXPECT_EQ(g->targetX, 600);
    EXPECT_EQ(g->anim, 6);
    EXPECT_EQ(g->vx, 2048);
    EXPECT_EQ(bubble().bubbleText, 93);
    EXPECT_EQ(bubble().bubblePriority, 410);
    int32_t n = 0;
    while (g->anim == 6 && n++ < 100) g->update();
    EXPECT_GE(g->x, 520);  // within 80 px
    EXPECT_LT(g->x, 540);
    EXPECT_EQ(g->stateTimer, 1);
    frames(g, 18);
    EXPECT_EQ(g->state, 83);
    g->update();
    EXPECT_TRUE(body->hasExtFlag(CActor::kFlagBodyNoticed));
    if (lying == 45) {
      EXPECT_EQ(g->state, 241);
      EXPECT_EQ(g->anim, 57);
      EXPECT_EQ(body->paintLayerOverride, 70);
      frames(g, 2);  // the reviving animation ends: the body gets up
      EXPECT_EQ(body->anim, 48);
    } else {
      EXPECT_EQ(g->state, 86);
      EXPECT_EQ(g->alertMode, 0);
      frames(g, 3);
      EXPECT_NE(g->state, 83);  // a noticed body is not found again
    }
  }
}

TEST_F(GuardStates, FollowingTheHerosXAfterLosingHim) {
  CEnemy* g = setUp2(0, 700);
  screens().alarmOn = true;
  g->alertMode = 1;
  g->setState(230);
  g->update();
  EXPECT_EQ(g->anim, 34);
  EXPECT_EQ(g->vx, 512);
  placeHero(g->x + 40, 199);
  g->update();
  EXPECT_EQ(g->state, 11);
  // Outside an alarm it gives up at once, with a comment.
  g = setUp2(0, 700);
  g->alertMode = 1;
  g->setState(230);
  g->update();
  EXPECT_EQ(g->state, 86);
  EXPECT_EQ(bubble().bubbleText, 77);
}

TEST_F(GuardStates, RaisingTheAlarmNeedsALivingHero) {
  CEnemy* g = setUp2(0, 1200);
  hero()->hitPoints = 0;
  g->raiseAlert();
  EXPECT_EQ(ingame().alertMeter, 0);
  EXPECT_EQ(g->state, 0);
  hero()->hitPoints = 1;
  g->showBubble(77, 30, 400, 400, 199);
  g->raiseAlert();
  EXPECT_EQ(ingame().alertMeter, 81);
  EXPECT_EQ(g->alertMode, 2);
  EXPECT_EQ(g->state, 90);
  EXPECT_EQ(bubble().bubbleSpeaker, -1);
}

TEST_F(GuardStates, AGrabbedGuardStandsThenHangsOnItsFloor) {
  CEnemy* g = setUp2(0, 1200);
  g->setState(250);
  g->setAnim(49);
  g->update();
  EXPECT_EQ(g->anim, 49);
  g->update();  // the animation ended on a floor
  EXPECT_EQ(g->anim, 50);
  EXPECT_EQ(g->stateTimer, 0);
  frames(g, 19);
  EXPECT_EQ(g->stateTimer, 19);
  g->update();
  EXPECT_EQ(g->stateTimer, 0);  // 20 frames: it lets itself go
}

}  // namespace
