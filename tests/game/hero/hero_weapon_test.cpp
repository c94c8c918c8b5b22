// The hero's weapons and damage: firing and the traced shot, resolving the
// shot (hits, the blast of weapon 5, ammunition and the weapon switch, the
// projectile of weapon 7), the special weapon, the aim turn, hits scaled by
// difficulty with their reactions, the health update and dying, and the
// hold poses.
#include <gtest/gtest.h>

#include "core/array.h"
#include "core/statics.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_combat_fixture.h"

namespace {

constexpr uint32_t kFire = 1u << 5;

}  // namespace

// ---- Damage --------------------------------------------------------------------------

TEST_F(HeroCombatTest, HitsAreScaledByDifficulty) {
  // The trail is what was lost, less the health update's first shrink (1 on
  // difficulty 0, else 2), and 0 once the hero dies.
  struct Case {
    int32_t difficulty;
    int32_t kind;
    int32_t amount;
    int32_t loss;
    int32_t trail;
  } cases[] = {
      {0, 35, 100, 50, 49}, {1, 35, 100, 70, 68}, {2, 35, 100, 100, 0}, {3, 35, 30, 45, 43}, {4, 35, 30, 30, 28},
      {0, 26, 3, 1, 0},     {1, 26, 3, 2, 0},     {2, 26, 3, 3, 1},     {3, 26, 3, 4, 2},    {3, 35, 100, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " kind " << c.kind << " amount " << c.amount);
    start(200);
    setDifficulty(c.difficulty);
    hero->effectCounter = 0;
    hero->onHit(nullptr, c.kind, c.amount);
    EXPECT_EQ(hero->hitPoints, 100 - c.loss);  // never below 0
    EXPECT_EQ(hero->damageTrail, c.trail);
    EXPECT_EQ(hero->effectCounter, c.kind == 26 ? 0 : 1);  // drowning has no hurt flash
  }
}

TEST_F(HeroCombatTest, HitReactionDependsOnPoseAndSide) {
  struct Case {
    int32_t anim;
    int32_t kind;
    bool facingLeft;
    int32_t attackerX;
    int32_t want;
    int32_t queued;
  } cases[] = {
      {54, 5, false, 100, 271, 54},  // shot from behind
      {54, 5, false, 300, 250, 54},  // from the front
      {40, 5, true, 300, 271, 54},   // running left, shot from the right
      {-5, 5, true, 100, 250, 54},
      {49, 5, false, 300, 76, 49},  // crouching
      {52, 35, false, 300, 76, 49},
      {54, 35, false, 100, 54, -1},  // other kinds only hurt a standing hero
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "anim " << c.anim << " kind " << c.kind);
    start(200);
    setDifficulty(2);
    CActor* attacker = add(30, c.attackerX, herofix::kFloorY);
    hero->setAnim(c.anim);
    hero->facingLeft = c.facingLeft;
    hero->onHit(attacker, c.kind, 10);
    EXPECT_EQ(hero->anim, c.want);
    EXPECT_EQ(hero->queuedAnim, c.queued);
    EXPECT_EQ(hero->hitFromLeft, c.attackerX < 200 ? 1 : 0);
    EXPECT_EQ(hero->hitPoints, 90);
  }
}

TEST_F(HeroCombatTest, HitWhileHoldingAGuardLetsItGo) {
  for (bool guardFacesLeft : {false, true}) {
    start(200);
    SpyGuard* g = guard(215);
    g->alertMode = CEnemy::kHeld;
    g->facingLeft = guardFacesLeft;
    hero->setAnim(33);
    hero->sequenceEnemy = g;
    hero->onHit(g, 35, 10);
    EXPECT_EQ(hero->anim, 271);
    EXPECT_EQ(hero->queuedAnim, 54);
    EXPECT_EQ(g->callsOf(GuardCall::kState), (Calls{{264, 0}}));
    EXPECT_EQ(g->x, guardFacesLeft ? 190 : 210);
    EXPECT_EQ(g->y, hero->y);
    EXPECT_EQ(hero->sequenceEnemy, nullptr);
  }
  // A guard that is not held (alert mode other than 3) stays linked.
  start(200);
  SpyGuard* g = guard(215);
  g->alertMode = CEnemy::kAlerted;
  hero->setAnim(33);
  hero->sequenceEnemy = g;
  hero->onHit(g, 35, 10);
  EXPECT_EQ(hero->anim, 33);
  EXPECT_EQ(hero->sequenceEnemy, g);
}

TEST_F(HeroCombatTest, ShotKnocksAHangingHeroDownWhenThereIsRoom) {
  struct Case {
    int32_t anim;
    bool blocked;
    int32_t kind;
    int32_t dy;  // 0: stays hanging
  } cases[] = {
      {12, false, 5, 120}, {13, false, 5, 120}, {-9, false, 5, 120}, {-7, false, 5, 2},
      {9, false, 5, 2},    {12, true, 5, 0},    {12, false, 35, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "anim " << c.anim << " blocked " << c.blocked << " kind " << c.kind);
    // Hanging with its feet at y 199; 120 px below lies row 7 (280..319).
    for (int col = 0; col < herofix::kColumns; ++col) tile(col, 7) = c.blocked ? herofix::kSolid : herofix::kEmpty;
    start(200, 199, 31);
    setDifficulty(2);
    hero->setAnim(c.anim);
    hero->onHit(nullptr, c.kind, 10);
    EXPECT_EQ(hero->y, 199 + c.dy);
    EXPECT_EQ(hero->yFixed, (199 + c.dy) << 8);
    EXPECT_EQ(hero->anim, c.dy ? 31 : c.anim);
    EXPECT_EQ(hero->knockedOff, c.dy ? 1 : 0);
    if (c.dy) {
      EXPECT_EQ(hero->fallStartY, hero->y);
    }
  }
  for (int col = 0; col < herofix::kColumns; ++col) tile(col, 7) = herofix::kEmpty;
  // Without hit points left it falls where it hangs.
  start(200, 199, 31);
  hero->setAnim(12);
  hero->hitPoints = 5;
  setDifficulty(2);
  hero->onHit(nullptr, 5, 10);
  EXPECT_EQ(hero->anim, 31);
  EXPECT_EQ(hero->y, 199);
  EXPECT_EQ(hero->airStartY, 199);
  EXPECT_EQ(hero->knockedOff, 0);
}

TEST_F(HeroCombatTest, InstantDeathAndDeadHeroes) {
  start(200);
  hero->onHit(nullptr, 48, 1);
  EXPECT_EQ(hero->hitPoints, 0);
  EXPECT_EQ(hero->anim, 104);
  EXPECT_EQ(hero->queuedAnim, 25);

  start(200);
  hero->onHit(nullptr, 49, 1);
  EXPECT_EQ(hero->hitPoints, 0);
  EXPECT_EQ(hero->anim, 25);  // on the ground the death starts at once
  EXPECT_EQ(hero->queuedAnim, -2);

  // Dying or dead, or without hit points: hits are ignored.
  for (int32_t a : {25, -2, 81, 104}) {
    start(200);
    hero->setAnim(a);
    hero->onHit(nullptr, 35, 50);
    EXPECT_EQ(hero->hitPoints, 100) << a;
  }
  start(200);
  hero->hitPoints = 0;
  hero->onHit(nullptr, 48, 1);
  EXPECT_EQ(hero->anim, 54);
}

TEST_F(HeroCombatTest, DamageTrailShrinksAndTheDeathStarts) {
  struct Case {
    int32_t difficulty;
    int32_t trail;
    int32_t after;
  } cases[] = {{0, 10, 9}, {1, 10, 8}, {3, 10, 8}, {2, 1, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    start(200);
    setDifficulty(c.difficulty);
    hero->damageTrail = c.trail;
    EXPECT_FALSE(hero->updateHealth());
    EXPECT_EQ(hero->damageTrail, c.after) << c.difficulty << " " << c.trail;
  }

  // In the air the hero falls on until it lands, then dies.
  start(200, 199, 1);
  hero->hitPoints = 0;
  hero->damageTrail = 30;
  EXPECT_TRUE(hero->updateHealth());
  EXPECT_EQ(hero->damageTrail, 0);
  EXPECT_EQ(hero->anim, 31);
  EXPECT_EQ(hero->fallStartY, 199);
  hero->setFallStart(5);
  EXPECT_TRUE(hero->updateHealth());
  EXPECT_EQ(hero->fallStartY, 5);  // already falling: not restarted
  hero->setY(herofix::kFloorY);
  EXPECT_TRUE(hero->updateHealth());
  EXPECT_EQ(hero->anim, 25);
  EXPECT_EQ(hero->queuedAnim, -2);
  EXPECT_TRUE(hero->updateHealth());  // dying answers true without change
  EXPECT_EQ(hero->anim, 25);
}

TEST_F(HeroCombatTest, DyingLetsTheFoughtGuardGo) {
  struct Case {
    bool sequence;
    int32_t meter;
    int32_t guardAnim;
    bool released;
  } cases[] = {{true, -1, 0, true}, {false, 3, 0, true}, {false, -1, 14, true}, {false, 0, 0, false}};
  for (const Case& c : cases) {
    start(200);
    SpyGuard* g = guard(230);
    g->anim = c.guardAnim;
    hero->sequenceEnemy = g;
    hero->sequenceRunning = c.sequence;
    hero->struggleMeter = c.meter;
    hero->hitPoints = 0;
    EXPECT_TRUE(hero->updateHealth());
    EXPECT_EQ(g->callsOf(GuardCall::kReleased), c.released ? (Calls{{0, 0}}) : Calls{});
    EXPECT_EQ(hero->sequenceEnemy, c.released ? nullptr : g);
    if (c.released) {
      EXPECT_EQ(hero->sequenceRunning, 0);
      EXPECT_EQ(hero->struggleMeter, -1);
    }
  }
}

TEST_F(HeroCombatTest, HoldPosesFinishTheGuardBeforeZonesAct) {
  start(200);
  SpyGuard* g = guard(215, herofix::kFloorY, 3);
  hero->setAnim(275);
  hero->sequenceEnemy = g;
  EXPECT_FALSE(hero->isAttackable());
  EXPECT_EQ(hero->anim, 38);
  EXPECT_EQ(hero->queuedAnim, 54);
  EXPECT_EQ(g->callsOf(GuardCall::kHit), (Calls{{18, 100}}));
  EXPECT_EQ(hero->sequenceEnemy, nullptr);

  struct Case {
    int32_t anim;
    int32_t hitPoints;
    bool attackable;
  } cases[] = {{38, 100, false}, {31, 100, false}, {25, 100, false}, {-2, 100, false}, {81, 100, false},
               {54, 0, false},   {54, 100, true},  {40, 1, true}};
  for (const Case& c : cases) {
    start(200);
    hero->setAnim(c.anim);
    hero->hitPoints = c.hitPoints;
    EXPECT_EQ(hero->isAttackable(), c.attackable) << c.anim;
  }
}

// ---- Firing ----------------------------------------------------------------------------

TEST_F(HeroCombatTest, FiringWaitsForTheCooldownOfTheWeapon) {
  struct Case {
    int32_t weapon;
    int32_t cooldown;
  } cases[] = {{1, 10}, {5, 15}, {6, 2}, {7, 10}};
  for (const Case& c : cases) {
    start(200);
    hero->weapon = c.weapon;
    hero->setItemValue(c.weapon, 0, 5);
    hero->fire(54);
    EXPECT_EQ(hero->fireCooldown, c.cooldown) << c.weapon;
    EXPECT_EQ(hero->anim, 42);
    hero->setAnim(54);
    hero->fireCooldown = 1;
    hero->fire(54);
    EXPECT_EQ(hero->anim, 54) << "no shot before the cooldown has run out";
    EXPECT_EQ(hero->fireCooldown, 1);
  }
}

TEST_F(HeroCombatTest, FireTracesTheShotFromTheMuzzleByPose) {
  struct Case {
    int32_t pose;
    int32_t before;  // previous animation
    int32_t anim, queued, frame;
  } cases[] = {
      {54, 40, 42, -5, 0}, {54, 42, 42, -5, 1}, {54, 77, 42, -5, 1}, {49, 52, 73, -3, 0},
      {49, 78, 73, -3, 1}, {0, 77, 43, 0, 6},   {74, 78, 75, 74, 6}, {33, 35, 276, 33, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "pose " << c.pose << " after " << c.before);
    start(200);
    SpyGuard* g = guard(400);
    hero->weapon = 1;
    hero->setItemValue(1, 0, 5);
    hero->setItemValue(1, 1, 800);
    hero->aimAngle = 90;
    hero->setAnim(c.before);
    hero->setAnim(c.pose);
    hero->fire(c.pose);
    EXPECT_EQ(hero->anim, c.anim);
    EXPECT_EQ(hero->queuedAnim, c.queued);
    EXPECT_EQ(hero->spriteFrame, c.frame);
    // The muzzle is the middle of the second rectangle {10, -50, 20, -40}.
    EXPECT_EQ(hero->shotFromX, 215);
    EXPECT_EQ(hero->shotFromY, herofix::kFloorY - 45);
    EXPECT_EQ(hero->shotTarget, g->actorId);
    EXPECT_EQ(hero->shotToX >> 8, 381);  // the first 2-px step inside the guard's box
    EXPECT_EQ(hero->shotToY >> 8, herofix::kFloorY - 45);
  }
}

TEST_F(HeroCombatTest, ShotsStopAtWallsAndMirrorWithTheFacing) {
  start(400);
  hero->weapon = 1;
  hero->setItemValue(1, 0, 5);
  hero->setItemValue(1, 1, 300);
  hero->facingLeft = 1;
  hero->fire(54);
  EXPECT_EQ(hero->shotFromX, 385);
  EXPECT_EQ(hero->shotTarget, -1);
  EXPECT_EQ(hero->shotToX >> 8, 85);  // the full range of 300 px to the left

  tile(12, 8) = herofix::kSolid;  // x 480..519 at the muzzle's height
  start(400);
  hero->weapon = 1;
  hero->setItemValue(1, 0, 5);
  hero->setItemValue(1, 1, 300);
  hero->fire(54);
  EXPECT_EQ(hero->shotToX >> 8, 481);
  EXPECT_EQ(hero->shotTarget, -1);
}

// ---- Resolving the shot -------------------------------------------------------------------

TEST_F(HeroCombatTest, ResolvedShotHitsItsTargetAndWeaponFiveItsNeighbours) {
  struct Case {
    int32_t weapon;
    int32_t otherX;
    bool otherHit;
  } cases[] = {
      {5, 440, true},   // 40 px from the target, same side
      {5, 460, true},   // 60 px
      {5, 461, false},  // 61 px
      {5, 150, false},  // within reach of nothing
      {1, 440, false},  // only weapon 5 has a blast
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " other at " << c.otherX);
    start(200);
    SpyGuard* target = guard(400);
    SpyGuard* other = guard(c.otherX);
    hero->weapon = c.weapon;
    hero->setItemValue(c.weapon, 0, 5);
    hero->shotTarget = target->actorId;
    hero->setAnim(42);
    hero->resolveShot();
    EXPECT_EQ(target->callsOf(GuardCall::kHit), (Calls{{5, 100}}));
    EXPECT_EQ(other->callsOf(GuardCall::kHit), c.otherHit ? (Calls{{5, 100}}) : Calls{});
  }
  // Neighbours on the other side of the hero are spared even when close.
  start(200);
  SpyGuard* target = guard(230);
  SpyGuard* behind = guard(180);
  hero->weapon = 5;
  hero->setItemValue(5, 0, 5);
  hero->shotTarget = target->actorId;
  hero->resolveShot();
  EXPECT_EQ(behind->callsOf(GuardCall::kHit), Calls{});
}

TEST_F(HeroCombatTest, LastRoundSwitchesToTheNextStockedWeaponBelow) {
  struct Case {
    int32_t weapon;
    std::vector<std::pair<int32_t, int32_t>> stock;  // other items' counts
    int32_t anim;
    int32_t wantWeapon;
    int32_t wantAnim;
  } cases[] = {
      {5, {{1, 3}, {6, 4}}, 42, 1, 54},  // 4, 3, 2, 1: weapon 1
      {6, {{5, 2}}, 73, 5, 49},
      {5, {{7, 9}}, 276, 7, 33},          // 4 .. 0, then 9, 8, 7: wrapped
      {6, {{2, 9}, {3, 9}}, 43, 0, 54},  // no shot weapon stocked: none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "weapon " << c.weapon);
    start(200);
    for (int32_t i = 0; i < CHero::kItemCount; ++i) hero->setItemValue(i, 0, 0);
    for (auto [item, count] : c.stock) hero->setItemValue(item, 0, count);
    hero->weapon = c.weapon;
    hero->setItemValue(c.weapon, 0, 1);
    hero->shotTarget = -1;
    hero->setAnim(c.anim);
    hero->resolveShot();
    EXPECT_EQ(hero->itemValue(c.weapon, 0), 0);
    EXPECT_EQ(hero->previousWeapon, c.weapon);
    EXPECT_EQ(hero->weapon, c.wantWeapon);
    EXPECT_EQ(hero->anim, c.wantAnim);
  }
}

TEST_F(HeroCombatTest, AmmunitionAndTheAlarmPhase) {
  // Weapons 5 and 6 use a round; weapon 1 does not; a shot arms the idle alarm.
  for (int32_t w : {1, 5, 6}) {
    start(200);
    game().ingame.alarmPhase = 2;
    hero->weapon = w;
    hero->setItemValue(w, 0, 4);
    hero->shotTarget = -1;
    hero->setAnim(42);
    hero->resolveShot();
    EXPECT_EQ(hero->itemValue(w, 0), w == 1 ? 4 : 3) << w;
    EXPECT_EQ(game().ingame.alarmPhase, 0);
    EXPECT_EQ(hero->anim, 42);
  }
  // With unlimited items nothing is counted.
  start(200);
  game().menus.unlimitedItems = true;
  game().ingame.alarmPhase = 2;
  hero->weapon = 5;
  hero->setItemValue(5, 0, 1);
  hero->shotTarget = -1;
  hero->resolveShot();
  EXPECT_EQ(hero->itemValue(5, 0), 1);
  EXPECT_EQ(hero->weapon, 5);
  EXPECT_EQ(game().ingame.alarmPhase, 2);
}

TEST_F(HeroCombatTest, MissShowsAnImpactWhereTheShotStopped) {
  start(200);
  game().camera.cameraX = 100;
  game().camera.cameraY = 20;
  hero->weapon = 1;
  hero->setItemValue(1, 0, 5);
  hero->shotTarget = -1;
  hero->shotToX = 500 << 8;
  hero->shotToY = 300 << 8;
  hero->transform = 1;
  hero->resolveShot();
  // Sprite slot 21, animation 2 at the end point, the hero's flags, 3 frames.
  EXPECT_EQ(elementsOf(19), (std::vector<std::vector<int32_t>>{{19, 21, 2, 400, 340, 1, 0, 3, 2}}));
}

TEST_F(HeroCombatTest, WeaponSevenSendsTheFirstRestingProjectile) {
  start(200);
  CActor* busy = add(103, 0, 0);
  CActor* resting = add(103, 0, 0);
  CActor* other = add(103, 0, 0);
  busy->state = 4;
  statics()->CHero.projectileIds = newIntArray(3);
  int32_t* ids = statics()->CHero.projectileIds->elements();
  ids[0] = busy->actorId;
  ids[1] = resting->actorId;
  ids[2] = other->actorId;
  hero->weapon = 7;
  hero->setItemValue(7, 0, 1);
  hero->shotFromX = 215;
  hero->shotFromY = 354;
  hero->shotToX = 600 << 8;
  hero->shotToY = 354 << 8;
  hero->resolveShot();
  EXPECT_EQ(resting->x, 215);
  EXPECT_EQ(resting->yFixed, 354 << 8);
  EXPECT_EQ(resting->targetX, 600);
  EXPECT_EQ(resting->targetY, 354);
  EXPECT_EQ(resting->state, 4);
  EXPECT_EQ(busy->x, 0);
  EXPECT_EQ(hero->itemValue(7, 0), 1);  // no ammunition used here

  // All flying: the last one goes.
  resting->state = 4;
  other->state = 4;
  hero->resolveShot();
  EXPECT_EQ(other->x, 215);

  // Entries that name no projectile (the ids of a level without three)
  // never move another object: here id 0 is the hero itself.
  ids[0] = ids[1] = ids[2] = 0;
  hero->resolveShot();
  EXPECT_EQ(hero->x, 200);
  EXPECT_EQ(hero->anim, 54);
}

// ---- Special weapon and the aim turn ---------------------------------------------------------

TEST_F(HeroCombatTest, SpecialWeaponNeedsItsItemGadgetAndView) {
  struct Case {
    int32_t count, gadget, viewMode, pose;
    bool used;
    int32_t anim, queued;
  } cases[] = {
      {1, 8, 0, 54, true, 287, 54}, {1, 8, 0, 49, true, 288, 49}, {1, 8, 4, 74, true, 288, 74},
      {0, 8, 0, 54, false, 54, -1}, {1, 9, 0, 54, false, 54, -1}, {1, 8, 1, 54, false, 54, -1},
  };
  for (const Case& c : cases) {
    start(200);
    hero->setItemValue(8, 0, c.count);
    hero->gadget = c.gadget;
    game().screens.renderMode = c.viewMode;
    EXPECT_EQ(hero->useSpecialWeapon(c.pose), c.used);
    EXPECT_EQ(hero->anim, c.anim);
    EXPECT_EQ(hero->queuedAnim, c.queued);
    EXPECT_EQ(hero->fireCooldown, c.used ? 15 : 0);
  }
}

TEST_F(HeroCombatTest, AimTurnEndsFacingTheOtherWay) {
  for (int32_t queued : {-1, 0}) {
    start(200);
    hero->setAnim(224);
    hero->queuedAnim = queued;
    hero->finishAimTurn();
    EXPECT_EQ(hero->anim, 224) << "not before the turn has ended";
    hero->animEnded = 1;
    hero->finishAimTurn();
    EXPECT_EQ(hero->facingLeft, 1);
    EXPECT_EQ(hero->anim, queued == -1 ? 219 : queued);
  }
}

// ---- Through the frame ---------------------------------------------------------------------------

TEST_F(HeroCombatTest, FireKeyShootsAndTheShotLandsAtTheEndOfTheAnimation) {
  start(200);
  SpyGuard* g = guard(400);
  hero->weapon = 1;
  hero->setItemValue(1, 0, 5);
  hero->setItemValue(1, 1, 800);
  keys(kFire);
  hero->update();
  EXPECT_EQ(hero->anim, 42);
  EXPECT_EQ(g->callsOf(GuardCall::kHit), Calls{});
  for (int i = 0; i < 6 && g->callsOf(GuardCall::kHit).empty(); ++i) frames(1);
  EXPECT_EQ(g->callsOf(GuardCall::kHit), (Calls{{5, 100}}));
  EXPECT_EQ(hero->anim, -5);
}

TEST_F(HeroCombatTest, AimLineStopsAtTheFirstGuardOnIt) {
  // The aim line is traced as a shot: it ends in the guard's box.
  start(200);
  SpyGuard* onLine = guard(300);
  hero->weapon = 1;
  hero->setItemValue(1, 1, 400);
  hero->setAnim(0);
  hero->aimAngle = 90;
  clear();
  hero->paintOverlay(g, 0, 0);
  EXPECT_EQ(statics()->CActor.hitActorId, onLine->actorId);
  EXPECT_EQ(statics()->CActor.hitX >> 8, 281);
  EXPECT_EQ(pixel(270, herofix::kFloorY - 45), mapfix::kGreen);
  EXPECT_EQ(pixel(300, herofix::kFloorY - 45), 0);
}
