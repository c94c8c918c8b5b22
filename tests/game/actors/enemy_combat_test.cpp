// Guard combat: hits and their reactions, grabs and releases, the body's
// step (falling, landing, knocking out a guard below, sliding, getting up),
// lying down, and the alert signs drawn over a guard.
#include <gtest/gtest.h>

#include "tests/game/actors/combat_fixture.h"

namespace {

using actorfix::record;

class EnemyCombat : public CombatTest {};

TEST_F(EnemyCombat, EveryKindOfHitPlaysItsReactionAndNeutralises) {
  struct Case {
    int32_t kind;
    int32_t anim;
    int32_t statRow;  // -1: none besides the neutralisation
  };
  const std::vector<Case> cases = {
      {1, 65, -1},  {4, 36, -1},  {5, 41, 3},   {29, 41, 3},  {8, 73, -1},  {12, 22, -1}, {14, 42, -1},
      {18, 28, -1}, {31, 22, -1}, {33, 86, 2},  {35, 87, -1}, {36, 56, -1}, {37, 54, -1}, {38, 54, 2},
      {40, 44, 3},  {41, 68, -1}, {42, 77, -1}, {43, 90, -1}, {44, 93, -1}, {45, 85, -1}, {46, 92, 2},
      {99, 2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    startLevel({guard(300), heroAt(100)});
    CEnemy* g = guardAt(0);
    g->setAlertMode(CEnemy::kAlerted);
    g->vx = 500;
    const int32_t before[4] = {pendingStat(0), pendingStat(1), pendingStat(2), pendingStat(3)};
    g->onHit(hero(), c.kind, 1);
    EXPECT_EQ(g->hitPoints, 0);  // any amount takes 100
    EXPECT_EQ(g->anim, c.anim);
    EXPECT_EQ(g->state, 70);
    EXPECT_EQ(g->alertMode, CEnemy::kUnaware);
    EXPECT_EQ(g->counted, 1);
    EXPECT_EQ(pendingStat(1), before[1] + 1);
    for (int32_t row : {2, 3}) EXPECT_EQ(pendingStat(row), before[row] + (row == c.statRow ? 1 : 0)) << row;
  }
}

TEST_F(EnemyCombat, ANeutralisationIsCountedOncePerGuard) {
  startLevel({guard(300), heroAt(100)});
  CEnemy* g = guardAt(0);
  g->onHit(hero(), 33, 100);
  EXPECT_EQ(pendingStat(1), 1);
  EXPECT_EQ(pendingStat(2), 1);
  // Hit again on the ground: ignored.
  g->anim = 22;
  g->onHit(hero(), 33, 100);
  EXPECT_EQ(g->anim, 22);
  // Held by the hero (14) without hit points: down again, but not counted.
  g->anim = 14;
  g->onHit(hero(), 33, 100);
  EXPECT_EQ(g->anim, 86);
  EXPECT_EQ(pendingStat(1), 1);
  EXPECT_EQ(pendingStat(2), 1);
  // Lying in 45, a hit only turns the body into 8.
  g->setAnim(45);
  g->state = 11;
  g->onHit(hero(), 5, 100);
  EXPECT_EQ(g->anim, 8);
  EXPECT_EQ(g->state, 11);
  EXPECT_EQ(pendingStat(3), 0);
}

TEST_F(EnemyCombat, AShotKnocksTheBodyAwayFromTheAttacker) {
  struct Case {
    int32_t weapon;
    int16_t heroX;
    int32_t vx;
  };
  for (const Case& c : std::vector<Case>{{5, 100, 32 * 256}, {2, 100, 4 * 256}, {5, 500, -32 * 256}}) {
    SCOPED_TRACE(c.heroX);
    startLevel({guard(300), heroAt(c.heroX)});
    CEnemy* g = guardAt(0);
    g->facingLeft = 0;
    hero()->weapon = c.weapon;
    g->onHit(hero(), 5, 100);
    EXPECT_EQ(g->vx, c.vx);
    EXPECT_EQ(g->facingLeft, 1);  // turned around
  }
}

TEST_F(EnemyCombat, ASequenceHitWithTheHerosEnemyHurtsTheHero) {
  startLevel({guard(300), heroAt(100)});
  hero()->sequenceEnemy = guardAt(0);
  guardAt(0)->onHit(hero(), 40, 100);
  EXPECT_EQ(guardAt(0)->anim, 44);
  EXPECT_EQ(pendingStat(3), 1);
}

TEST_F(EnemyCombat, GrabbedAndLetGo) {
  struct Case {
    int32_t anim;
    int32_t state;
    bool alarm;
  };
  const std::vector<Case> cases = {{69, 254, false}, {55, 257, true}, {0, 257, true},  {101, 257, true},
                                   {51, 256, false}, {12, 40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    startLevel({guard(300), heroAt(280)});
    statics()->CGame.screens.alarmOn = false;
    CEnemy* g = guardAt(0);
    g->setAlertMode(CEnemy::kSuspicious);
    g->vx = 300;
    g->onGrabbed(hero(), 49);
    EXPECT_EQ(g->state, 250);
    EXPECT_EQ(g->anim, 49);
    EXPECT_EQ(g->alertMode, CEnemy::kUnaware);
    EXPECT_EQ(g->vx, 0);
    g->hitPoints = 0;
    g->onReleased(hero(), c.anim);
    EXPECT_EQ(g->anim, c.state == 40 ? 11 : c.anim);  // state 40 plays 11
    EXPECT_EQ(g->state, c.state);
    EXPECT_EQ(g->alertMode, CEnemy::kAlerted);
    EXPECT_EQ(statics()->CGame.screens.alarmOn, c.alarm);
    EXPECT_EQ(g->hitPoints, c.state == 40 ? 100 : 0);
  }
}

TEST_F(EnemyCombat, AFallingBodyLandsByTheHeightOfItsFall) {
  struct Case {
    int16_t startY;
    int32_t anim;
  };
  // From y 239 it falls 160 px, from 79 it falls 320 px.
  for (const Case& c : std::vector<Case>{{239, 45}, {79, 8}}) {
    SCOPED_TRACE(c.startY);
    startLevel({guard(300, 0, c.startY)});
    CEnemy* g = guardAt(0);
    makeBody(g, 43);
    g->targetY = g->y;
    statics()->CGame.camera.shakeY = 0;
    int32_t frames = 0;
    while (g->anim == 43 && frames < 100) {
      g->update();
      ++frames;
    }
    EXPECT_LT(frames, 100);
    EXPECT_EQ(g->anim, c.anim);
    EXPECT_EQ(statics()->CGame.camera.shakeY, -10);
    EXPECT_EQ(g->vy, 0);
    EXPECT_EQ(g->tileCollision, 1);
    EXPECT_EQ(g->y, 399);  // settled on the floor
  }
}

TEST_F(EnemyCombat, ABodyFallingOnAGuardWellBelowKnocksItOut) {
  // The falling body's box reaches 40 px below it: it meets guard 1, 80 px
  // below, and guard 2, only 20 px below.
  startLevel({guard(300, 0, 279), guard(305, 0, 359), guard(400, 0, 339)});
  CEnemy* body = guardAt(0);
  makeBody(body, 43);
  body->targetY = body->y;
  guardAt(2)->setPosition(305, 299);
  CActor::buildActiveLists(0, 0);
  body->updateBoxes();
  guardAt(1)->updateBoxes();
  guardAt(2)->updateBoxes();
  body->updateBody();
  EXPECT_EQ(guardAt(1)->hitPoints, 0);
  EXPECT_EQ(guardAt(1)->state, 70);
  EXPECT_EQ(guardAt(2)->hitPoints, 100);
  EXPECT_EQ(body->vy, 4096);  // the fall has started
}

TEST_F(EnemyCombat, ABodyThatGetsUpWakesSuspicious) {
  startLevel({guard(300)});
  CEnemy* g = guardAt(0);
  makeBody(g, 48);
  g->updateBody();
  EXPECT_EQ(g->hitPoints, 100);
  EXPECT_EQ(g->state, 240);
  EXPECT_EQ(g->alertMode, CEnemy::kSuspicious);
}

TEST_F(EnemyCombat, BodyAnimationsLeadToTheirNext) {
  struct Case {
    int32_t from;
    int32_t to;
    bool turns;
  };
  const std::vector<Case> cases = {{37, 26, false}, {42, 43, false}, {73, 74, false}, {90, 91, false},
                                   {56, 45, true},  {65, 45, true},  {2, 45, false}, {8, 8, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    startLevel({guard(300)});
    CEnemy* g = guardAt(0);
    makeBody(g, c.from);
    g->facingLeft = 0;
    g->updateBody();
    EXPECT_EQ(g->anim, c.to);
    EXPECT_EQ(g->facingLeft, c.turns ? 1 : 0);
    if (c.from == 73) {
      EXPECT_EQ(g->paintLayerOverride, 70);
    }
  }
}

TEST_F(EnemyCombat, ABodyOverAGapStartsToFall) {
  startLevel({guard(300)});
  CEnemy* g = guardAt(0);
  makeBody(g, 45);
  g->setPosition(300, 199);  // nothing under it
  g->updateBoxes();
  g->updateBody();
  EXPECT_EQ(g->anim, 43);
  EXPECT_EQ(g->targetY, 199);
  // On the floor it stays.
  makeBody(g, 45);
  g->setPosition(300, 399);
  g->updateBoxes();
  g->updateBody();
  EXPECT_EQ(g->anim, 45);
}

TEST_F(EnemyCombat, LyingDownMovesTheGuardToTheMiddleOfItsBox) {
  struct Case {
    int32_t from;
    bool facingLeft;
    int32_t x;
  };
  // Animations 2, 41 and 86 show a box whose middle is 20 px ahead.
  const std::vector<Case> cases = {{2, false, 120}, {2, true, 80}, {41, false, 80}, {86, true, 120}, {0, false, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    startLevel({guard(100)});
    CEnemy* g = guardAt(0);
    g->facingLeft = c.facingLeft ? 1 : 0;
    g->setAnim(c.from);
    g->setAnim(45);
    EXPECT_EQ(g->x, c.x);
    EXPECT_EQ(g->xFixed, c.x << 8);
    // Lying down again in the same animation moves nothing.
    g->setAnim(45);
    EXPECT_EQ(g->x, c.x);
  }
}

TEST_F(EnemyCombat, ABodyOverAPlatformIsDrawnInFront) {
  testdata::MapData map = plainMap(30, 12);
  for (int col = 0; col < 30; ++col) map.layers[2].at(col, 10) = 1;
  map.layers[2].at(7, 10) = 2;  // a platform under x 280..319
  installMap(map);
  startLevel({guard(300), guard(500)});
  for (int32_t id : {0, 1}) {
    guardAt(id)->paintLayerOverride = -30;
    guardAt(id)->setAnim(8);
  }
  EXPECT_EQ(guardAt(0)->paintLayerOverride, -70);
  EXPECT_EQ(guardAt(0)->savedPaintLayer, -30);
  EXPECT_EQ(guardAt(1)->paintLayerOverride, -30);
}

TEST_F(EnemyCombat, TheAlertSignOverAGuardByModeAndState) {
  constexpr uint16_t kGreen = 0x07E0;  // animation 9, the question sign
  constexpr uint16_t kBlue = 0x001F;   // animation 10, the exclamation sign
  struct Case {
    int32_t mode;
    int32_t state;
    bool target;
    int32_t hitPoints;
    uint16_t colour;  // 0: nothing drawn
  };
  const std::vector<Case> cases = {
      {0, 0, false, 100, 0},      {1, 80, false, 100, kGreen}, {2, 230, false, 100, kGreen},
      {2, 100, false, 100, kGreen}, {2, 100, true, 100, kBlue}, {2, 90, false, 100, kBlue},
      {3, 262, false, 100, 0},    {2, 90, false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.state);
    startLevel({guard(300), heroAt(100)});
    CEnemy* g = guardAt(0);
    g->alertMode = c.mode;
    g->state = c.state;
    g->target = c.target ? hero() : nullptr;
    g->hitPoints = c.hitPoints;
    g->updateBoxes();
    clear();
    g->paintOverlay(this->g, 0, 0);
    // The sign is drawn at (x - 1, y - 3 + box top): its square is 20 px
    // wide around that x and 20 px high above that y.
    EXPECT_EQ(pixel(300 - 1, 399 - 3 - 40 - 10), c.colour);
  }
}

}  // namespace
