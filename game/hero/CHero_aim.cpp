// CHero, aiming and the second view: the aim angle, the raised-weapon
// stance, holding a guard and aiming over it, the weapon-2 stance with its
// aimed projectile, and panning the second view.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_game.h"
#include "game/hero/hero_keys.h"

namespace {

using namespace herokeys;

constexpr int32_t kMaxAimSpeed = 6;
// The guard's states while the hero aims over it.
constexpr int32_t kGuardCovered = 262;
// These are the states given to the held guard. It is covered while the hero aims over it or holds
// it again, and pushed while the hero steps forward with it (anim 277).
constexpr int32_t kGuardPushed = 263;

}  // namespace

// ---- The aim angle ---------------------------------------------------------------------

void CHero::adjustAimAngle(int32_t minAngle, int32_t maxAngle, int32_t preset1, int32_t preset2) {
  // The checks run in this order, so a diagonal press beats every other key this frame and jumps
  // straight to a preset instead of moving step by step.
  if (pressed(kUpLeft) || pressed(kUpRight)) {
    aimAngle = preset1;
  } else if (pressed(kDownLeft) || pressed(kDownRight)) {
    aimAngle = preset2;
  } else if (pressed(kUp)) {
    // A fresh press moves the angle 2 and seeds the speed, and holding then speeds it up. Trace
    // for up from 90: the press gives 88 with speed -2, then the held frames give 86, 83, 79, 74,
    // 68, 62 while the speed runs -3, -4, -5, -6 and stays at -6.
    aimAngle -= 2;
    aimSpeed = -2;
  } else if (pressed(kDown)) {
    aimAngle += 2;
    aimSpeed = 2;
  } else if (held(kUp)) {
    // Holding up or down adds aimSpeed to the angle each frame. The speed then grows by one per
    // frame, toward -6 or +6, and stops there.
    aimAngle += aimSpeed;
    aimSpeed = std::max(aimSpeed - 1, -kMaxAimSpeed);
  } else if (held(kDown)) {
    aimAngle += aimSpeed;
    aimSpeed = std::min(aimSpeed + 1, kMaxAimSpeed);
  } else if (released(kUp) || released(kDown)) {
    // Resetting the speed on release makes the next hold start from rest, not at the old speed.
    aimSpeed = 0;
  }
  // The clamp comes last so it covers every branch, presets included; with (30, 150) an angle of
  // 26 becomes 30.
  aimAngle = std::min(std::max(aimAngle, minAngle), maxAngle);
}

// ---- Dispatch of the stances ----------------------------------------------------------------

void CHero::handleAimingInput() {
  // Only these animations take aiming input. Any other animation outside 219..224 leaves the frame
  // untouched.
  switch (anim) {
    case 0:
    case 74:
      handleRaisedWeaponInput();
      break;
    case 33:
    case 35:
      handleHoldInput();
      break;
    case 275:
    case 277:
      handleAimOverGuardInput();
      break;
    default:
      if (anim >= 219 && anim <= 224) handleAimStanceInput();
      break;
  }
}

// ---- The raised weapon (0 standing, 74 crouching) ----------------------------------------------

void CHero::handleRaisedWeaponInput() {
  // Away means the straight key or either diagonal opposite the facing. Toward is only the
  // straight key, so a diagonal toward the facing falls through to aiming, where adjustAimAngle
  // treats it as a preset.
  const bool away = facingLeft ? pressed(kRight) || pressed(kUpRight) || pressed(kDownRight)
                               : pressed(kLeft) || pressed(kUpLeft) || pressed(kDownLeft);
  const bool toward = facingLeft ? pressed(kLeft) : pressed(kRight);
  const bool standing = anim == 0;
  CHero_Statics& statics = getStaticClass()->CHero;
  if (away) {
    if (standing) {
      startAnim(59, 0);
    } else {
      startAnim(60, 74);
    }
    statics.weaponDrawn = 1;
    adjustAimAngle(30, 150, 45, 135);
  } else if (toward || pressed(kWeapon)) {
    setAnim(standing ? 54 : 49);
    statics.weaponDrawn = 0;
  } else {
    adjustAimAngle(30, 150, 45, 135);
    // The angle picks one of seven frames: 30 gives 0, 90 gives 3, 150 gives 6.
    spriteFrame = (aimAngle - 20) / 20;
    // Weapon 6 fires on every frame the key is held; every other weapon needs a fresh press.
    if (pressed(kFire) || (weapon == 6 && held(kFire))) fire(anim);
  }
}

// ---- Holding a guard (33 standing, 35 walking) ------------------------------------------------

void CHero::releaseHeldGuard() {
  // The guard takes hit 14 at 100 before the link is dropped. The null check lets this run when no
  // guard is linked.
  startAnim(34, 54);
  if (sequenceEnemy) sequenceEnemy->onHit(this, 14, 100);
  sequenceEnemy = nullptr;
}

void CHero::handleHoldInput() {
  const bool walking = anim == 35;
  // stopAtEdge is called every frame. While standing, its result only skips walking, so the keys
  // below still work at an edge.
  const bool stopped = stopAtEdge(33);
  if (stopped && walking) {
    // Walking with the guard, the hold ends at the edge.
    releaseHeldGuard();
    return;
  }
  if (!stopped) handleWalkInput(90, 35, 33);
  if (pressed(kFire)) {
    // This reads the tile 20 px past the front of the hero's box, one pixel below y. An empty tile
    // there lets the guard go; anything else finishes it.
    if (tileAt(rectAt(boxRel, 2) + 20, 1) == 0) {
      releaseHeldGuard();
    } else {
      finishHeldEnemy();
    }
  } else if (pressed(kWeapon)) {
    // Aiming over the guard needs a weapon other than 8 in hand and at least one of item 1.
    if (weapon != 8 && itemValue(1, 0) > 0) {
      if (weapon == 1) {
        // With weapon 1 already in hand, previousWeapon is set to 1 so that leaving the aim
        // selects nothing.
        previousWeapon = 1;
      } else {
        selectWeapon(1);
      }
      aimAngle = 90;
      startAnim(278, 275);
      if (sequenceEnemy) sequenceEnemy->setState(kGuardCovered);
      getStaticClass()->CHero.weaponDrawn = 1;
    }
  }
}

// ---- Aiming over the guard (275) and stepping forward with it (277) -------------------------------

void CHero::handleAimOverGuardInput() {
  // While stepping forward the aim stays level. Reaching an edge lets the guard go, the same as
  // walking while holding.
  if (anim == 277) {
    aimAngle = 90;
    if (stopAtEdge(33)) {
      releaseHeldGuard();
    } else {
      handleWalkInput(279, 277, 275);
    }
    return;
  }
  const bool away = facingLeft ? pressed(kRight) || pressed(kUpRight) || pressed(kDownRight)
                               : pressed(kLeft) || pressed(kUpLeft) || pressed(kDownLeft);
  const bool toward = facingLeft ? pressed(kLeft) : pressed(kRight);
  if (away) {
    startAnim(279, 275);
    adjustAimAngle(30, 150, 45, 135);
  } else if (toward) {
    setAnim(277);
    // The weapon and aiming branches put the guard back to covered, so pushed lasts only while the
    // hero steps forward.
    if (sequenceEnemy) sequenceEnemy->setState(kGuardPushed);
  } else if (pressed(kWeapon)) {
    // This returns to the weapon held before aiming unless that was weapon 1, then goes back to
    // the plain hold.
    if (previousWeapon != 1) selectWeapon(previousWeapon);
    setAnim(33);
    if (sequenceEnemy) sequenceEnemy->setState(kGuardCovered);
  } else {
    adjustAimAngle(30, 150, 45, 135);
    if (sequenceEnemy) sequenceEnemy->setState(kGuardCovered);
    spriteFrame = (aimAngle - 20) / 20;
    if (pressed(kFire) || (weapon == 6 && held(kFire))) fire(275);
  }
}

// ---- The weapon-2 stance (219..224) -------------------------------------------------------------

void CHero::handleAimStanceInput() {
  if (anim == 219 || anim == 220) {
    if (!stopAtEdge(219)) {
      // isKeyDown follows the held key, so walking lasts as long as a direction is down. 220 is
      // used for the key matching the facing and 224 for the other, and with no key 220 drops back
      // to 219.
      if (CGame::isKeyDown(kLeft)) {
        setAnim(facingLeft ? 220 : 224);
      } else if (CGame::isKeyDown(kRight)) {
        setAnim(facingLeft ? 224 : 220);
      } else if (anim == 220) {
        setAnim(219);
      }
    }
    // Raising the weapon needs ammunition for the current weapon; the aim starts at 45.
    if (pressed(kWeapon) && itemValue(weapon, 0) > 0) {
      aimAngle = 45;
      startAnim(221, 222);
    }
    return;
  }
  if (anim != 222) return;  // 221, 223, 224 end by themselves
  const bool leftKeys = pressed(kLeft) || pressed(kUpLeft) || pressed(kDownLeft);
  const bool rightKeys = pressed(kRight) || pressed(kUpRight) || pressed(kDownRight);
  // Any away key, diagonal included, starts 224 and returns to 222. The straight toward key or the
  // weapon key lowers the stance to 219.
  if ((leftKeys && !facingLeft) || (rightKeys && facingLeft)) {
    startAnim(224, 222);
  } else if ((pressed(kLeft) && facingLeft) || (pressed(kRight) && !facingLeft) || pressed(kWeapon)) {
    setAnim(219);
  } else {
    adjustAimAngle(30, 90, 30, 60);
    // Higher angles give lower frames: 30 gives 4, 45 gives 3, 60 gives 2, 90 gives 0.
    spriteFrame = (97 - aimAngle) / 15;
    if (pressed(kFire)) fireAimedProjectile();
  }
}

void CHero::fireAimedProjectile() {
  // The attack box is read even when the sprite has no second rectangle; attackBoxValid records
  // whether it was filled.
  attackBoxValid = sprite && sprite->getAFrameSecondRect(attackBox, spriteAnim, spriteFrame) ? 1 : 0;
  const int32_t hx = x + mirrorX((rectAt(attackBox, 0) + rectAt(attackBox, 2)) / 2);
  const int32_t hy = y + (rectAt(attackBox, 1) + rectAt(attackBox, 3)) / 2;
  const int32_t dx = (mirrorX(CGame::sinDeg(aimAngle, true)) * 250) >> 8;
  // The target lies at (dx, dy) from the box centre. The first component is mirrored to the facing
  // and the second is negated.
  const int32_t dy = (CGame::sinDeg(aimAngle, false) * -250) >> 8;
  if (shotProjectile) {
    // The first projectile is used when it is idle (state 0), otherwise the second. If that one is
    // missing nothing is launched, but the hero still switches to 223.
    CActor* shot = shotProjectile->state == 0 ? shotProjectile : shotProjectile2;
    if (shot) {
      shot->setPosition(hx, hy);
      shot->targetX = hx + dx;
      shot->targetY = hy + dy;
      shot->setState(2);
    }
  }
  // The aim frame is read before setAnim and scaled by 6 into 223, so frame 2 becomes 12.
  const int32_t f = spriteFrame;
  setAnim(223);
  spriteFrame = f * 6;
  queuedAnim = 219;
}

// ---- The second view --------------------------------------------------------------------------

void CHero::panSecondView() {
  CGame_Statics& game = getStaticClass()->CGame;
  // Panning works only in view mode 4 with the second view in state 2.
  if (herogame::viewMode() != 4 || game.screens.secondViewState != 2) return;
  // An alert, any suspicion or the fire key closes the window instead of panning.
  if (game.ingame.alertMeter != 0 || game.ingame.suspicion != 0 || pressed(kFire)) {
    CGame::closeSecondView();
    return;
  }
  // The window's camera follows its focus within the bounds the camera last
  // used, half a view inside them.
  CGame_Statics::LevelView& v = game.levelView;
  const CGame_Statics::Camera& bounds = game.camera;
  // The view moves 5 px on one axis per frame, with up taking precedence over down, then left,
  // then right. Example: with lastCameraMinY 0, the focus stops at y 210.
  if (held(kUp)) {
    v.secondFocusY = std::max(v.secondFocusY - 5, bounds.lastCameraMinY + 210);
  } else if (held(kDown)) {
    v.secondFocusY = std::min(v.secondFocusY + 5, bounds.lastCameraMaxY + 210);
  } else if (held(kLeft)) {
    v.secondFocusX = std::max(v.secondFocusX - 5, bounds.lastCameraMinX + 400);
  } else if (held(kRight)) {
    v.secondFocusX = std::min(v.secondFocusX + 5, bounds.lastCameraMaxX + 400);
  }
}

