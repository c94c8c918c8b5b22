// The hero's aiming: the accelerating aim and its presets, the raised
// weapon, holding a guard and aiming over it, the weapon-2 stance and its
// projectile, and panning the second view.
#include <gtest/gtest.h>

#include <vector>

#include "core/statics.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_keys.h"
#include "game/hero/hero_game.h"
#include "tests/game/hero/hero_fixture.h"

namespace {
using herokeys::kUp;
using herokeys::kDown;
using herokeys::kLeft;
using herokeys::kRight;
using herokeys::kFire;
using herokeys::kWeapon;
using herokeys::kUpLeft;
using herokeys::kUpRight;
using herokeys::kDownLeft;
using herokeys::kDownRight;
}  // namespace

// Adds helpers on top of HeroTest for a held guard, spare projectiles and key releases. guard()
// places the guard from the hero's position, so a test must call startHero first.
class HeroAimTest : public HeroTest {
 protected:
  // A held object that shows the calls it gets: a breakable object breaks
  // (state 1) when hit, and keeps any state it is put in.
  CActor* guard() {
    CActor* g = newInstance<CActor>();
    g->actorType = 54;
    // The guard stands 30 px ahead at the hero's height. Setting sequenceEnemy is what makes the
    // hero hold it. The tests expect sequenceEnemy to be nullptr again once the hold ends.
    g->setPosition(hero->x + 30, hero->y);
    hero->sequenceEnemy = g;
    return g;
  }
  CActor* projectile() {
    CActor* p = newInstance<CActor>();
    // (20, 20) is far from the hero's hand, so a test can tell whether a shot moved the projectile
    // (the no-free-projectile test expects x to stay 20).
    p->setPosition(20, 20);
    return p;
  }
  // Clears the pressed and held masks first, then writes only the release mask into the game's key
  // statics. The aim handler reads this mask to stop accelerating.
  void release(uint32_t keysReleased) {
    keys(0);
    statics()->CGame.keys.keysReleased = keysReleased;
  }
  uint8_t weaponDrawn() { return statics()->CHero.weaponDrawn; }
};

// The first press of up moves the aim 2 degrees (90 to 88). Each held frame then steps one degree
// more than the last, 2, 3, 4, 5, 6, and the step stays at 6. That gives 86, 83, 79, 74, 68, 62.
TEST_F(HeroAimTest, HoldingUpAcceleratesTheAimAndReleasingStopsIt) {
  startHero(220, herofix::kFloorY, 0);
  hero->aimAngle = 90;
  keys(key(kUp));
  hero->handleInput();
  EXPECT_EQ(hero->aimAngle, 88);
  std::vector<int32_t> seen;
  for (int i = 0; i < 6; ++i) {
    keys(0, key(kUp));
    hero->handleInput();
    seen.push_back(hero->aimAngle);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{86, 83, 79, 74, 68, 62}));
  // The sprite frame is (angle - 20) / 20 in integer division, so 62 gives 42 / 20 = 2.
  EXPECT_EQ(hero->spriteFrame, (62 - 20) / 20);
  release(key(kUp));
  hero->handleInput();
  // Releasing up clears the accumulated speed but keeps the angle reached.
  EXPECT_EQ(hero->aimSpeed, 0);
  EXPECT_EQ(hero->aimAngle, 62);

  // Down the other way, stopped at the stance's limit.
  hero->aimAngle = 140;
  keys(key(kDown));
  hero->handleInput();
  for (int i = 0; i < 5; ++i) {
    keys(0, key(kDown));
    hero->handleInput();
  }
  // Going down from 140, the press gives 142, then the held steps 2, 3 and 4 would reach 151, but
  // the angle stops at 150. The frame is (150 - 20) / 20 = 6.
  EXPECT_EQ(hero->aimAngle, 150);
  EXPECT_EQ(hero->spriteFrame, 6);
}

TEST_F(HeroAimTest, TheDiagonalKeysInTheRaisedStance) {
  struct Case {
    bool facingLeft;
    int key;
    int32_t aim;   // after the key; -1: the hero turns instead
    int32_t stance;
  };
  // A diagonal toward the facing sets a preset aim: 45 for up, 135 for down. A diagonal away from
  // the facing turns the hero instead. The turn plays 59 from stance 0 or 60 from stance 74,
  // queues a return to the stance, and sets the weapon-drawn flag.
  for (const Case& c : std::vector<Case>{{true, kUpLeft, 45, 0},
                                         {true, kDownLeft, 135, 0},
                                         {false, kUpRight, 45, 0},
                                         {false, kDownRight, 135, 74},
                                         {false, kUpLeft, -1, 0},
                                         {true, kDownRight, -1, 74}}) {
    startHero(220, herofix::kFloorY, c.stance);
    hero->facingLeft = c.facingLeft;
    hero->aimAngle = 90;
    // The flag starts at 0 so the turning cases show it being set to 1.
    statics()->CHero.weaponDrawn = 0;
    keys(key(c.key));
    hero->handleInput();
    if (c.aim == -1) {
      EXPECT_EQ(hero->anim, c.stance == 0 ? 59 : 60) << c.key;
      EXPECT_EQ(hero->queuedAnim, c.stance);
      EXPECT_EQ(weaponDrawn(), 1);
    } else {
      EXPECT_EQ(hero->aimAngle, c.aim) << c.key;
      EXPECT_EQ(hero->anim, c.stance);
    }
  }
}

// In both stances, right or the weapon key lowers a drawn weapon: anim 54 from stance 0, 49 from
// stance 74. The drawn flag is cleared either way.
TEST_F(HeroAimTest, TowardOrTheWeaponKeyLowersTheWeapon) {
  for (int32_t stance : {0, 74}) {
    for (int k : {kRight, kWeapon}) {
      startHero(220, herofix::kFloorY, stance);
      statics()->CHero.weaponDrawn = 1;
      keys(key(k));
      hero->handleInput();
      EXPECT_EQ(hero->anim, stance == 0 ? 54 : 49) << stance << " " << k;
      EXPECT_EQ(weaponDrawn(), 0);
    }
  }
}

TEST_F(HeroAimTest, HoldingAGuardLetsGoAtAGapAndAtAnEdge) {
  // Fire with nothing under the feet 20 px ahead: the guard is pushed off.
  tile(6, herofix::kFloorRow) = herofix::kEmpty;
  startHero(215, herofix::kFloorY, 33);
  CActor* g = guard();
  keys(key(kFire));
  hero->handleInput();
  // Losing the guard at the gap plays 34 and queues 54. The guard is put in state 1 and the hero
  // lets go.
  EXPECT_EQ(hero->anim, 34);
  EXPECT_EQ(hero->queuedAnim, 54);
  EXPECT_EQ(g->state, 1);  // hit
  EXPECT_EQ(hero->sequenceEnemy, nullptr);

  // Walking with it to the edge ends the hold the same way.
  startHero(220, herofix::kFloorY, 35);
  g = guard();
  keys(0, key(kRight));
  hero->handleInput();
  EXPECT_EQ(hero->anim, 34);
  EXPECT_EQ(g->state, 1);
  EXPECT_EQ(hero->sequenceEnemy, nullptr);
}

TEST_F(HeroAimTest, HoldingAGuardOnFloorKeepsIt) {
  startHero(220, herofix::kFloorY, 35);
  CActor* g = guard();
  keys(0);
  hero->handleInput();
  // Fire on solid floor does not push the guard off. It gives the finishing blow instead, which
  // drops the guard's hit points to 0.
  EXPECT_EQ(hero->anim, 33);  // the walk with the guard stops
  keys(key(kFire));
  hero->handleInput();  // the finishing blow (38): the hold ends
  EXPECT_EQ(hero->anim, 38);
  EXPECT_EQ(hero->sequenceEnemy, nullptr);
  EXPECT_EQ(g->hitPoints, 0);
}

TEST_F(HeroAimTest, TheWeaponKeyAimsOverTheHeldGuardWithWeaponOne) {
  struct Case {
    int32_t weapon, item1;
    int32_t anim, weaponAfter, previous;
  };
  // Weapon one is switched in only where item 1 has a nonzero count (4) and the weapon is 5 or
  // already 1. The old weapon goes to previousWeapon. With item 1 at 0, or with weapon 8, the hero
  // stays in 33 and the weapon and previousWeapon are left alone.
  for (const Case& c : std::vector<Case>{{5, 4, 278, 1, 5}, {1, 4, 278, 1, 1}, {5, 0, 33, 5, 0}, {8, 4, 33, 8, 0}}) {
    startHero(215, herofix::kFloorY, 33);
    CActor* g = guard();
    hero->setItemValue(1, 0, c.item1);
    hero->setItemValue(5, 0, 4);
    hero->weapon = c.weapon;
    hero->previousWeapon = 0;
    statics()->CHero.weaponDrawn = 0;
    keys(key(kWeapon));
    hero->handleInput();
    EXPECT_EQ(hero->anim, c.anim) << c.weapon << " " << c.item1;
    EXPECT_EQ(hero->weapon, c.weaponAfter);
    EXPECT_EQ(hero->previousWeapon, c.previous);
    // A successful switch plays 278 and queues 275, the aiming-over stance. It resets the aim to
    // 90, sets the guard to 262 and marks the weapon drawn.
    if (c.anim == 278) {
      EXPECT_EQ(hero->queuedAnim, 275);
      EXPECT_EQ(hero->aimAngle, 90);
      EXPECT_EQ(g->state, 262);
      EXPECT_EQ(weaponDrawn(), 1);
    }
  }
}

TEST_F(HeroAimTest, AimingOverTheGuard) {
  struct Case {
    int key;
    int32_t anim, queued, guardState, weapon;
  };
  // From stance 275 with weapon 1 (previous 5): left plays 279 and queues 275, leaving the guard's
  // state at 0. Right plays 277 and sets the guard to 263. The weapon key drops back to 33 and
  // restores weapon 5. Up-right stays in 275 with the 45 preset.
  for (const Case& c : std::vector<Case>{{kLeft, 279, 275, 0, 1},
                                         {kRight, 277, -1, 263, 1},
                                         {kWeapon, 33, -1, 262, 5},
                                         {kUpRight, 275, -1, 262, 1}}) {
    startHero(220, herofix::kFloorY, 275);
    CActor* g = guard();
    hero->setItemValue(1, 0, 4);
    hero->setItemValue(5, 0, 4);
    hero->weapon = 1;
    hero->previousWeapon = 5;
    keys(key(c.key));
    hero->handleInput();
    EXPECT_EQ(hero->anim, c.anim) << c.key;
    EXPECT_EQ(hero->queuedAnim, c.queued) << c.key;
    EXPECT_EQ(g->state, c.guardState) << c.key;
    EXPECT_EQ(hero->weapon, c.weapon) << c.key;
    if (c.key == kUpRight) {
      EXPECT_EQ(hero->aimAngle, 45);
      // (45 - 20) / 20 = 1.
      EXPECT_EQ(hero->spriteFrame, (45 - 20) / 20);
    }
  }
}

TEST_F(HeroAimTest, TheWeaponTwoStanceRaisesTurnsAndLowers) {
  struct Case {
    int32_t anim;
    bool facingLeft;
    int key;
    bool pressedOnly;
    int32_t count;
    int32_t expected, queued;
  };
  // 219 is lowered and 222 is raised. The weapon key raises through 221 to 222 only when item 2
  // has rounds; with 0 rounds 219 stays. In 222, a key away from the facing turns through 224 and
  // queues 222 again, while left toward a left facing, or the weapon key, lowers to 219. 220 with
  // left held while facing left stays 220, and returns to 219 with no key. 223, the shot, ignores
  // left.
  for (const Case& c : std::vector<Case>{{219, false, kWeapon, true, 3, 221, 222},
                                         {219, false, kWeapon, true, 0, 219, -1},
                                         {219, false, kLeft, false, 3, 224, -1},
                                         {220, true, kLeft, false, 3, 220, -1},
                                         {220, true, 0, false, 3, 219, -1},
                                         {222, false, kLeft, true, 3, 224, 222},
                                         {222, false, kDownLeft, true, 3, 224, 222},
                                         {222, true, kUpRight, true, 3, 224, 222},
                                         {222, true, kLeft, true, 3, 219, -1},
                                         {222, false, kWeapon, true, 3, 219, -1},
                                         {223, false, kLeft, true, 3, 223, -1}}) {
    startHero(220, herofix::kFloorY, c.anim);
    hero->facingLeft = c.facingLeft;
    hero->weapon = 2;
    hero->setItemValue(2, 0, c.count);
    // Chooses whether the key arrives as a fresh press or only as held; key 0 means no input at
    // all.
    if (c.pressedOnly) {
      keys(c.key ? key(c.key) : 0);
    } else {
      keys(0, c.key ? key(c.key) : 0);
    }
    hero->handleInput();
    EXPECT_EQ(hero->anim, c.expected) << c.anim << " " << c.key;
    EXPECT_EQ(hero->queuedAnim, c.queued) << c.anim << " " << c.key;
    if (c.expected == 221) {
      EXPECT_EQ(hero->aimAngle, 45);
    }
  }
}

TEST_F(HeroAimTest, TheWeaponTwoStanceAimsBetweenThirtyAndNinety) {
  startHero(220, herofix::kFloorY, 222);
  hero->aimAngle = 32;
  keys(key(kUp));
  hero->handleInput();
  // In this stance the frame is (97 - angle) / 15, so 30 gives 67 / 15 = 4 and 90 gives 7 / 15 =
  // 0.
  EXPECT_EQ(hero->aimAngle, 30);
  EXPECT_EQ(hero->spriteFrame, 4);
  hero->facingLeft = 1;
  keys(key(kDownLeft));  // the second preset, toward the facing
  hero->handleInput();
  // Down-left, toward the facing, sets the 60 preset and stays in 222.
  EXPECT_EQ(hero->aimAngle, 60);
  EXPECT_EQ(hero->anim, 222);
  keys(key(kDownRight));  // away from it: the hero turns
  hero->handleInput();
  EXPECT_EQ(hero->anim, 224);
  startHero(220, herofix::kFloorY, 222);
  hero->aimAngle = 88;
  keys(key(kDown));
  hero->handleInput();
  // Down from 88 stops at 90, the stance's lower limit, instead of continuing as in the raised
  // stance.
  EXPECT_EQ(hero->aimAngle, 90);
  EXPECT_EQ(hero->spriteFrame, 0);
}

TEST_F(HeroAimTest, TheAimedShotFliesTheFreeProjectile) {
  // The hand is the middle of the attack rectangle {10, -50, 20, -40}; aim
  // 60 is (222, 128)/256 with the fixture's table.
  for (bool left : {false, true}) {
    startHero(220, herofix::kFloorY, 222);
    hero->facingLeft = left;
    hero->aimAngle = 60;
    CActor* first = projectile();
    CActor* second = projectile();
    hero->shotProjectile = first;
    hero->shotProjectile2 = second;
    keys(key(kFire));
    hero->handleInput();
    // The hand is the middle of the attack rectangle: x (10 + 20) / 2 = 15, so 220 + 15 = 235
    // facing right and 220 - 15 = 205 facing left. Its y is (-50 + -40) / 2 = -45 from the floor.
    const int32_t hx = left ? 205 : 235;
    const int32_t hy = herofix::kFloorY - 45;
    EXPECT_EQ(first->state, 2) << left;
    EXPECT_EQ(first->x, hx);
    EXPECT_EQ(first->y, hy);
    // xFixed is x in 8-bit fixed point, 235 << 8.
    EXPECT_EQ(first->xFixed, hx << 8);
    EXPECT_EQ(first->targetX, hx + (left ? -217 : 216));  // the shift rounds down
    EXPECT_EQ(first->targetY, hy - 125);
    // Only the first free projectile is launched; the second stays in state 0.
    EXPECT_EQ(second->state, 0);
    EXPECT_EQ(hero->anim, 223);
    EXPECT_EQ(hero->spriteFrame, 2 * 6);  // frame (97 - 60) / 15
    // The shot plays 223 and queues the lowered stance 219.
    EXPECT_EQ(hero->queuedAnim, 219);

    // The first still flies: the second one goes.
    hero->setAnim(222);
    keys(key(kFire));
    hero->handleInput();
    EXPECT_EQ(second->state, 2);
    EXPECT_EQ(second->x, hx);
  }
}

TEST_F(HeroAimTest, AShotWithoutAFreeProjectileOnlyPlaysTheAnimation) {
  startHero(220, herofix::kFloorY, 222);
  hero->aimAngle = 90;
  CActor* first = projectile();
  first->state = 2;
  hero->shotProjectile = first;
  keys(key(kFire));
  hero->handleInput();
  EXPECT_EQ(first->x, 20);
  EXPECT_EQ(hero->anim, 223);
  // Aim 90 gives frame (97 - 90) / 15 = 0. The animation plays even though no projectile moves.
  EXPECT_EQ(hero->spriteFrame, 0);
  startHero(220, herofix::kFloorY, 222);
  keys(key(kFire));
  hero->handleInput();  // no projectile at all
  EXPECT_EQ(hero->anim, 223);
}

TEST_F(HeroAimTest, TheSecondViewPansWithinItsBoundsAndClosesOnAlert) {
  CGame_Statics& game = statics()->CGame;
  auto open = [&] {
    // Opens the second view fully: mode 4, window state 2, camera bounds x 100..300 and y 50..90,
    // focus (600, 270), and no alert or suspicion.
    herogame::viewMode() = 4;
    game.screens.secondViewState = 2;
    game.camera.lastCameraMinX = 100;
    game.camera.lastCameraMaxX = 300;
    game.camera.lastCameraMinY = 50;
    game.camera.lastCameraMaxY = 90;
    game.levelView.secondFocusX = 600;
    game.levelView.secondFocusY = 270;
    game.ingame.alertMeter = 0;
    game.ingame.suspicion = 0;
  };
  struct Case {
    int key;
    int32_t focusX, focusY;
  };
  startHero(220, herofix::kFloorY);
  // Each held arrow moves the focus 5 px per call. With no key the focus stays, and the window
  // stays open.
  for (const Case& c : std::vector<Case>{{kUp, 600, 265},
                                         {kDown, 600, 275},
                                         {kLeft, 595, 270},
                                         {kRight, 605, 270},
                                         {0, 600, 270}}) {
    open();
    keys(0, c.key ? key(c.key) : 0);
    hero->panSecondView();
    EXPECT_EQ(game.levelView.secondFocusX, c.focusX) << c.key;
    EXPECT_EQ(game.levelView.secondFocusY, c.focusY) << c.key;
    EXPECT_EQ(game.screens.secondViewState, 2);
  }
  // The bounds plus half the view: x 500..700, y 260..300.
  open();
  // A left step from 502 would reach 497 but stops at 500. A down step from 298 would reach 303
  // but stops at 300.
  game.levelView.secondFocusX = 502;
  game.levelView.secondFocusY = 298;
  keys(0, key(kLeft));
  hero->panSecondView();
  keys(0, key(kDown));
  hero->panSecondView();
  EXPECT_EQ(game.levelView.secondFocusX, 500);
  EXPECT_EQ(game.levelView.secondFocusY, 300);

  // A raised alert meter, raised suspicion or a fire press each close the window (state 3). Each
  // also blocks the held-left pan that frame, so x stays 600.
  for (int closer = 0; closer < 3; ++closer) {
    open();
    if (closer == 0) game.ingame.alertMeter = 1;
    if (closer == 1) game.ingame.suspicion = 1;
    keys(closer == 2 ? key(kFire) : 0, key(kLeft));
    hero->panSecondView();
    EXPECT_EQ(game.screens.secondViewState, 3) << closer;
    EXPECT_EQ(game.levelView.secondFocusX, 600);
  }
  // Only while the window is fully open in the second view's mode.
  open();
  // With the window in state 1, even a raised alert leaves the state unchanged.
  game.screens.secondViewState = 1;
  game.ingame.alertMeter = 1;
  hero->panSecondView();
  EXPECT_EQ(game.screens.secondViewState, 1);
  open();
  // Outside view mode 4, held left does not pan.
  herogame::viewMode() = 0;
  keys(0, key(kLeft));
  hero->panSecondView();
  EXPECT_EQ(game.levelView.secondFocusX, 600);
}
