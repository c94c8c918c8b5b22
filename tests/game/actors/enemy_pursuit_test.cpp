// Guard attack and pursuit: the stand-off, the aim, what a shot carries,
// the marksman's aiming, the shot's frames, closing in, backing away and
// turning, the way ahead and behind, searching, returning into view, the
// getting-up states and the held guard.
#include <gtest/gtest.h>

#include "tests/game/actors/combat_fixture.h"

namespace {

class EnemyPursuit : public CombatTest {
 protected:
  // Guard 0 alerted in the attack state with the hero (actor 1) as target.
  CEnemy* attacker(int16_t guardX, int16_t heroX, int16_t kind = 0, int16_t heroY = 399) {
    startLevel({guard(guardX, kind), heroAt(heroX, heroY)});
    CEnemy* g = guardAt(0);
    g->setAlertMode(CEnemy::kAlerted);
    g->setState(CEnemy::kStateAttack);
    g->target = hero();
    g->updateBoxes();
    return g;
  }
  bool alarm() { return statics()->CGame.screens.alarmOn; }
};

TEST_F(EnemyPursuit, TheStandOffGrowsWithTheHeightDifference) {
  struct Case {
    int16_t heroY;
    int32_t base;
  };
  // Up to 40 px: 40; beyond it 0.364 x the difference (80: 29, 100: 36, 160: 58).
  for (const Case& c : std::vector<Case>{{399, 40}, {359, 40}, {319, 29}, {299, 36}, {239, 58}}) {
    SCOPED_TRACE(c.heroY);
    CEnemy* g = attacker(300, 200, 0, c.heroY);
    hero()->setPosition(200, c.heroY);
    for (int i = 0; i < 50; ++i) {
      const int32_t v = g->shotStandOff();
      EXPECT_GE(v, c.base - 3);
      EXPECT_LE(v, c.base + 5);
    }
  }
}

TEST_F(EnemyPursuit, TheAimFollowsTheDirectionToTheTarget) {
  struct Case {
    int16_t heroX, heroY;
    int32_t heroAnim;
    int32_t look, shoot;
  };
  const std::vector<Case> cases = {
      {100, 399, 0, 12, 3},   // level
      {290, 239, 0, 17, 4},   // above the guard: it looks up
      {290, 559, 0, 18, 5},   // below it
      {305, 399, 51, 18, 5},  // within reach and crouching: 270 degrees
      {305, 399, 0, 12, 3},   // within reach standing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heroX << "," << c.heroY);
    CEnemy* g = attacker(300, 100);
    hero()->setPosition(c.heroX, c.heroY);
    hero()->anim = c.heroAnim;
    EXPECT_EQ(g->aimAnim(false), c.look);
    EXPECT_EQ(g->aimAnim(true), c.shoot);
  }
  CEnemy* g = attacker(300, 100);
  g->target = nullptr;
  EXPECT_EQ(g->aimAnim(false), 12);
}

TEST_F(EnemyPursuit, WhatAShotCarries) {
  struct Case {
    int32_t damage;
    int32_t posture;
    bool sameFacing;
    bool hanging;
    int32_t amount;
  };
  const std::vector<Case> cases = {
      {10, 0, true, false, 10},        {10, 0, false, false, 20},      {40, 0, false, false, 40},
      {10000, 2, true, false, 10000},  {10000, 2, false, false, 20000}, {10000, 1, true, false, 10},
      {10000, 0, false, false, 20},    {40, 0, true, true, 50},         {10000, 2, false, true, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.damage << " " << c.posture << " " << c.sameFacing);
    CEnemy* g = attacker(300, 100);
    g->shotDamage = c.damage;
    hero()->postureMode = c.posture;
    g->facingLeft = 1;
    hero()->facingLeft = c.sameFacing ? 1 : 0;
    hero()->anim = c.hanging ? 9 : 0;
    EXPECT_EQ(g->shotAmount(hero()), c.amount);
  }
}

TEST_F(EnemyPursuit, AMarksmanAimsNineteenFramesBeforeItsFirstShot) {
  struct Case {
    int16_t kind;
    int32_t lookFrames;
  };
  for (const Case& c : std::vector<Case>{{1, 19}, {0, 0}}) {
    SCOPED_TRACE(c.kind);
    CEnemy* g = attacker(300, 220, c.kind);
    g->fireRange = 100;
    int32_t looking = 0;
    while (g->anim != 3 && looking < 40) {
      g->updateAlerted();
      if (g->anim == 12) ++looking;
    }
    EXPECT_EQ(looking, c.lookFrames);
    EXPECT_EQ(g->anim, 3);
  }
}

TEST_F(EnemyPursuit, TheShotHitsOnItsSecondFrameAndEndsTheAttackOnItsLast) {
  CEnemy* g = attacker(300, 220);
  g->fireRange = 100;
  g->updateAlerted();
  ASSERT_EQ(g->anim, 3);
  EXPECT_TRUE(liveElements().empty());
  g->spriteFrame = 1;
  g->updateAlerted();
  bool flash = false;
  for (const auto& e : liveElements()) flash = flash || (e[0] == 19 && e[1] == 23);
  EXPECT_TRUE(flash);
  EXPECT_EQ(g->state, CEnemy::kStateAttack);
  g->spriteFrame = 2;
  g->updateAlerted();
  EXPECT_EQ(g->state, CEnemy::kStateSearch);
}

TEST_F(EnemyPursuit, AFarGuardClosesInAndAFixedPostNeverMoves) {
  CEnemy* g = attacker(600, 100);
  g->fireRange = 100;
  g->updateAlerted();
  EXPECT_EQ(g->anim, 6);
  EXPECT_EQ(g->vx, -g->speed);
  EXPECT_TRUE(g->facingLeft);
  for (int16_t kind : {5, 6, 7, 8}) {
    SCOPED_TRACE(kind);
    CEnemy* post = attacker(600, 100, kind);
    post->fireRange = 100;
    post->updateAlerted();
    EXPECT_EQ(post->vx, 0);
    EXPECT_EQ(post->anim, 3);  // it shoots from where it stands
  }
}

TEST_F(EnemyPursuit, ATooCloseHeroMakesTheGuardBackAwayOrTurn) {
  // The hero 10 px away on the same row: the guard backs away to the stand-off.
  CEnemy* g = attacker(300, 290);
  g->facingLeft = 1;
  g->fireRange = 400;
  g->updateAlerted();
  EXPECT_EQ(g->anim, 7);
  EXPECT_GT(g->vx, 0);  // away from the hero, facing him
  EXPECT_TRUE(g->facingLeft);
  // At the right edge of the view the spot behind is outside it: with the way
  // ahead free the guard turns around and backs away the other way.
  g = attacker(790, 780);
  g->facingLeft = 1;
  g->fireRange = 400;
  EXPECT_TRUE(g->isBlockedBehind());
  g->updateAlerted();
  EXPECT_FALSE(g->facingLeft);
}

TEST_F(EnemyPursuit, TheWayAheadAndBehind) {
  struct Case {
    int col;       // column of the tile changed, relative to the guard's
    int row;       // row of the tile changed (9 the guard's, 10 the floor)
    uint16_t raw;  // raw collision value put there
    int16_t kind;
    int32_t posture;
    bool blocked;
  };
  // The guard stands at x 310 (column 7) facing right; 8 px beyond its box
  // (x 328) is column 8.
  const std::vector<Case> cases = {
      {1, 10, 1, 0, 0, false},       // the floor goes on
      {1, 9, 1, 0, 0, true},         // a wall
      {1, 9, 16, 0, 0, true},        // a guard stop
      {1, 10, 0xFFFF, 0, 0, true},   // a gap
      {1, 10, 2, 0, 0, false},       // a platform
      {1, 10, 0, 4, 1, false},       // a worker while the hero's posture is 1 crosses a 0 floor
      {1, 10, 0, 7, 2, false},       // a raised post while it is 2
      {1, 10, 0, 7, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.row << " " << c.raw << " kind " << c.kind);
    testdata::MapData map = plainMap(30, 12);
    for (int col = 0; col < 30; ++col) map.layers[2].at(col, 10) = 1;
    map.layers[2].at(7 + c.col, c.row) = c.raw;
    installMap(map);
    startLevel({guard(310, c.kind), heroAt(100)});
    CEnemy* g = guardAt(0);
    g->facingLeft = 0;
    g->updateBoxes();
    hero()->postureMode = c.posture;
    EXPECT_EQ(g->isBlockedAhead(false), c.blocked);
  }
  // Kind 4, and a fixed post while alerted, respect their post.
  startLevel({guard(300, 4), guard(400, 5), guard(500, 5), heroAt(100)});
  guardAt(1)->alertMode = CEnemy::kAlerted;
  EXPECT_TRUE(guardAt(0)->isBlockedAhead(true));
  EXPECT_TRUE(guardAt(1)->isBlockedAhead(true));
  EXPECT_FALSE(guardAt(2)->isBlockedAhead(true));
  EXPECT_FALSE(guardAt(2)->isBlockedBehind());
}

TEST_F(EnemyPursuit, ASearchEndsInAnAttackOrAFollowingWatch) {
  struct Case {
    bool target;
    int32_t limit;
    int32_t state;
    int32_t mode;
  };
  for (const Case& c : std::vector<Case>{{false, 20, 230, CEnemy::kSuspicious}, {true, 15, 90, CEnemy::kAlerted}}) {
    SCOPED_TRACE(c.target);
    CEnemy* g = attacker(300, 100);
    g->fireRange = 1000;  // in range: no running
    g->setState(CEnemy::kStateSearch);
    g->target = c.target ? hero() : nullptr;
    int32_t frames = 0;
    while (g->state == CEnemy::kStateSearch && frames < 60) {
      g->updateAlerted();
      ++frames;
    }
    EXPECT_EQ(frames, c.limit + 1 + g->searchJitter);
    EXPECT_EQ(g->state, c.state);
    EXPECT_EQ(g->alertMode, c.mode);
  }
}

TEST_F(EnemyPursuit, AGuardOutsideTheActiveAreaRunsBackIntoView) {
  for (bool alarmOnNow : {true, false}) {
    SCOPED_TRACE(alarmOnNow);
    CEnemy* g = attacker(1000, 100);
    statics()->CGame.screens.alarmOn = alarmOnNow;
    setActiveRect(0, 0, 800, 420);
    g->updateAlerted();
    EXPECT_TRUE(g->facingLeft);
    if (alarmOnNow) {
      EXPECT_EQ(g->state, CEnemy::kStateAttack);
      EXPECT_EQ(g->anim, 6);
      EXPECT_EQ(g->vx, -g->speed);
    } else {
      EXPECT_EQ(g->alertMode, CEnemy::kUnaware);  // it gave up
      EXPECT_TRUE(g->state == CEnemy::kStateWalkBack || g->state == CEnemy::kStateStartWalkBack);
    }
  }
}

TEST_F(EnemyPursuit, WithoutATargetTheAttackEnds) {
  for (bool alarmOnNow : {true, false}) {
    SCOPED_TRACE(alarmOnNow);
    CEnemy* g = attacker(300, 100);
    statics()->CGame.screens.alarmOn = alarmOnNow;
    g->target = nullptr;
    g->updateAlerted();
    EXPECT_EQ(g->state, alarmOnNow ? CEnemy::kStateSearch : CEnemy::kStateWalkBack);
  }
}

TEST_F(EnemyPursuit, GettingUpAndBeingHeld) {
  struct Case {
    int32_t state;
    int32_t x;  // after the animation ended
  };
  for (const Case& c : std::vector<Case>{{254, 260}, {256, 300}, {257, 300}}) {
    SCOPED_TRACE(c.state);
    CEnemy* g = attacker(300, 100);
    g->setState(c.state);
    g->tileCollision = 0;
    g->facingLeft = 0;
    g->animEnded = 0;
    g->updateAlerted();
    EXPECT_EQ(g->state, c.state);  // waits for its animation
    g->animEnded = 1;
    g->updateAlerted();
    EXPECT_EQ(g->state, CEnemy::kStateStartled);
    EXPECT_EQ(g->x, c.x);
    EXPECT_EQ(g->tileCollision, c.state == 254 ? 0 : 1);
  }
  CEnemy* g = attacker(300, 100);
  hero()->setPosition(150, 379);
  hero()->facingLeft = 1;
  g->setState(CEnemy::kStateHeld1);
  EXPECT_EQ(g->alertMode, CEnemy::kHeld);
  g->updateHeld();
  EXPECT_EQ(g->x, 150);
  EXPECT_EQ(g->yFixed, 379 << 8);
  EXPECT_TRUE(g->facingLeft);
  g->setState(CEnemy::kStateHeldEnd);
  g->animEnded = 1;
  g->updateHeld();
  EXPECT_FALSE(g->facingLeft);
  EXPECT_EQ(g->state, 0);
  EXPECT_EQ(g->alertMode, CEnemy::kAlerted);
}

}  // namespace
