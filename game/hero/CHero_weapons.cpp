// CHero, weapons and damage: firing (the shot is traced when the trigger is
// pulled and applied when the firing animation ends), the special weapon,
// the turn in the aim stance, and everything that hurts the hero: hits
// scaled by difficulty, the health and its damage trail, the start of dying,
// and finishing a guard held in a hold pose.
#include <cstdint>
#include <initializer_list>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CEnemy.h"
#include "game/actors/actor_access.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_combat.h"
#include "game/hero/hero_game.h"

using herocombat::in;
using herocombat::rectAt;

namespace {

constexpr int32_t kProjectileType = 103;
constexpr int32_t kSpecialItem = 8;
constexpr int32_t kShot = 5;
constexpr int32_t kDrowning = 26;
constexpr int32_t kInstantDeath = 48;
constexpr int32_t kDeathByHealth = 49;
constexpr int32_t kEffectsSlot = 21;
constexpr int32_t kSplashRadius = 60;

bool isShotWeapon(int32_t w) { return w == 1 || w == 5 || w == 6 || w == 7; }

// The hero's projectile for weapon 7: the first of its projectile objects
// that rests (state 0), else the last one. Only objects of the projectile
// type count: an entry the level did not fill reads as absent.
CActor* freeProjectile() {
  IntArray* ids = getStaticClass()->CHero.projectileIds;
  CActor* last = nullptr;
  for (int32_t i = 0; ids && i < ids->length; ++i) {
    CActor* p = CActor::actorAt(ids->elements()[i]);
    if (!p || p->actorType != kProjectileType) continue;
    if (p->state == 0) return p;
    last = p;
  }
  return last;
}

// Damage of a hit by the game's difficulty (0 easiest, 3 hardest; the
// unlimited-items game counts as 2).
int32_t scaledDamage(int32_t amount) {
  const int64_t a = amount;
  int64_t d;
  switch (herogame::difficulty()) {
    case 0:
      d = a / 2;
      break;
    case 1:
      d = a * 7 / 10;
      break;
    case 3:
      d = a * 15 / 10;
      break;
    default:
      d = a;
      break;
  }
  if (d > INT32_MAX) return INT32_MAX;
  if (d < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(d);
}

}  // namespace

// ---- Firing --------------------------------------------------------------------

void CHero::fire(int32_t pose) {
  if (fireCooldown > 0) return;
  fireCooldown = weapon == 5 ? 15 : weapon == 6 ? 2 : 10;
  CGame::playSoundRestart(weapon == 1 ? 18 : 28);

  bool keep = false;
  if (pose == 54) {
    keep = prevAnim == 42 || prevAnim == 77;
    setAnim(0);
  } else if (pose == 49) {
    keep = prevAnim == 73 || prevAnim == 78;
    setAnim(74);
  }

  // The muzzle: the second rectangle of the aim frame, taken from the
  // weapon's firing pose when it has one.
  const int32_t aimFrame = (aimAngle - 20) / 20;
  spriteFrame = aimFrame;
  const int32_t shown = spriteAnim;
  const int32_t pose2 = firingPose();
  if (pose2 != -1) spriteAnim = pose2;
  attackBoxValid = sprite && sprite->getAFrameSecondRect(attackBox, spriteAnim, spriteFrame) ? 1 : 0;
  spriteAnim = shown;
  const int32_t muzzleX = x + mirrorX((rectAt(attackBox, 0) + rectAt(attackBox, 2)) >> 1);
  const int32_t muzzleY = y + ((rectAt(attackBox, 1) + rectAt(attackBox, 3)) >> 1);

  const int64_t range = itemValue(weapon, 1);
  const int64_t sine = CGame::sinDeg(aimAngle, true);
  const int64_t cosine = CGame::sinDeg(aimAngle, false);
  const auto endX = static_cast<int32_t>(muzzleX + ((range * mirrorX(static_cast<int32_t>(sine))) >> 8));
  const auto endY = static_cast<int32_t>(muzzleY + ((-(range * cosine)) >> 8));
  traceShot(this, muzzleX * 256, muzzleY * 256, endX * 256, endY * 256);

  if (pose == 0 || pose == 54) {
    setAnim(43);
  } else if (pose == 74 || pose == 49) {
    setAnim(75);
  } else if (pose == 275 || pose == 33) {
    setAnim(276);
  }
  const CActor_Statics& s = getStaticClass()->CActor;
  shotTarget = s.hitActorId;
  shotFromX = muzzleX;
  shotFromY = muzzleY;
  shotToX = s.hitX;
  shotToY = s.hitY;
  spriteFrame = aimFrame * 2;

  if (pose == 54) {
    startAnim(42, -5);
    spriteFrame = keep ? 1 : 0;
  } else if (pose == 49) {
    startAnim(73, -3);
    spriteFrame = keep ? 1 : 0;
  } else {
    queuedAnim = pose;
  }
  broadcastEvent(this, 1, 2);
}

void CHero::resolveShot() {
  if (weapon == 7) {
    CActor* p = freeProjectile();
    if (!p) return;
    p->setPosition(shotFromX, shotFromY);
    p->targetX = shotToX >> 8;
    p->targetY = shotToY >> 8;
    p->setState(4);
    return;
  }

  if (shotTarget < 0) {
    auto* effects = static_cast<ASpriteEx*>(actors::objectAt(herogame::game().screens.sprites, kEffectsSlot));
    const int32_t life = effects ? effects->getAnimDuration(2) : 0;
    CGame::addElement(19, kEffectsSlot, 2, (shotToX >> 8) - herogame::cameraX(),
                      (shotToY >> 8) - herogame::cameraY() + 60, transform, 0, life, 2);
  } else if (CActor* hit = actorAt(shotTarget)) {
    hit->onHit(this, kShot, 100);
    if (weapon == 5) {
      // The blast of weapon 5 takes everything near the target on its side
      // of the hero.
      const CActor_Statics& s = getStaticClass()->CActor;
      for (int32_t i = 0; i < s.interactiveCount; ++i) {
        CActor* other = listAt(s.interactiveList, i);
        if (!other || other == hit) continue;
        const int32_t d = CGame::distanceFixed(other->x - hit->x, other->y - hit->y) >> 16;
        const int64_t side = static_cast<int64_t>(hit->x - x) * (other->x - x);
        if (d <= kSplashRadius && side > 0) other->onHit(this, kShot, 100);
      }
    }
  }

  if (herogame::unlimitedItems()) return;
  if (weapon == 5 || weapon == 6) setItemValue(weapon, 0, itemValue(weapon, 0) - 1);
  int32_t& phase = herogame::game().ingame.alarmPhase;
  if (phase == 2) phase = 0;
  if (itemValue(weapon, 0) > 0) return;

  previousWeapon = weapon;
  const int32_t slots = inventory ? inventory->length : kItemCount;
  int32_t next = weapon;
  for (int32_t k = 1; k <= kItemCount; ++k) {
    int32_t slot = weapon - k;
    if (slot < 0) slot += slots;
    if (isShotWeapon(slot) && itemValue(slot, 0) > 0) {
      next = slot;
      break;
    }
  }
  weapon = next == weapon ? 0 : next;
  if (anim == 75 || anim == 73) {
    setAnim(49);
  } else if (anim == 276) {
    setAnim(33);
  } else {
    setAnim(54);
  }
}

bool CHero::useSpecialWeapon(int32_t pose) {
  if (itemValue(kSpecialItem, 0) <= 0 || gadget != kSpecialItem || herogame::viewMode() == 1) return false;
  fireCooldown = 15;
  if (pose == 54) {
    startAnim(287, 54);
  } else {
    startAnim(288, pose);
  }
  CGame::playSoundRestart(22);
  return true;
}

void CHero::finishAimTurn() {
  if (anim != 224 || !animEnded) return;
  turnAround();
  setAnim(queuedAnim == -1 ? 219 : queuedAnim);
  stopAtEdge(219);
}

// ---- Damage ---------------------------------------------------------------------

void CHero::onHit(CActor* attacker, int32_t kind, int32_t amount) {
  if (isDead() || hitPoints <= 0) return;
  if (kind == kInstantDeath) {
    settleOnFloor();
    hitPoints = 0;
    startAnim(104, 25);
    CGame::playSoundOnce(15);
    return;
  }
  if (kind == kDeathByHealth) {
    hitPoints = 0;
    updateHealth();
    return;
  }

  const int32_t damage = scaledDamage(amount);
  if (switchObject) switchObject->flipSwitchBack();
  damageTrail += damage;
  hitPoints -= damage;
  if (!(inWater && air <= 0)) CGame::playSoundOnce(20);
  if (attacker) hitFromLeft = attacker->x < x ? 1 : 0;
  if (kind != kDrowning && anim != 110) effectCounter = 1;
  if (hitPoints < 0) hitPoints = 0;

  const bool hanging = isHangingPose();
  if (!hanging || kind != kShot) {
    if (updateHealth()) return;
    if (in(anim, {54, 55, -5, 40, -6}) && kind == kShot) {
      startAnim(hitFromLeft != facingLeft ? 271 : 250, 54);
    } else if (!isCrouchPose()) {
      CActor* held = sequenceEnemy;
      if (held && held->classId == cid::CEnemy && static_cast<CEnemy*>(held)->alertMode == CEnemy::kHeld) {
        startAnim(271, 54);
        held->setState(264);
        held->setPosition(held->facingLeft ? x - 10 : x + 10, y);
        sequenceEnemy = nullptr;
      }
    } else {
      startAnim(76, 49);
    }
    return;
  }

  // A shot knocks a hanging hero down when there is room below.
  if (hitPoints <= 0) {
    setAnim(31);
    setFallStart(y);
  } else {
    updateBoxesFor(31, 0);
    if (!isSolid(tileAt(rectAt(boxRel, 2), 120)) && !isSolid(tileAt(rectAt(boxRel, 0), 120))) {
      setY(y + (in(anim, {-7, 9, 11, 8, 6}) ? 2 : 120));
      setAnim(31);
      knockedOff = 1;
      setFallStart(y);
    }
  }
  updateBoxes();
}

bool CHero::updateHealth() {
  if (isDead()) return true;
  if (damageTrail > 0) {
    damageTrail -= herogame::difficulty() == 0 ? 1 : 2;
    if (damageTrail < 0) damageTrail = 0;
  }
  if (hitPoints >= 1) return false;

  damageTrail = 0;
  if (!isOnGround() && !onLift) {
    if (anim != 31) {
      setAnim(31);
      setFallStart(y);
    }
  } else {
    startAnim(25, -2);
  }
  if (sequenceRunning || struggleMeter > 0 || (sequenceEnemy && sequenceEnemy->anim == 14)) {
    sequenceRunning = 0;
    struggleMeter = -1;
    if (sequenceEnemy) sequenceEnemy->onReleased(this, 0);
    sequenceEnemy = nullptr;
  }
  return true;
}

void CHero::finishHeldEnemy() {
  startAnim(38, 54);
  CActor* held = sequenceEnemy;
  if (held) {
    held->onHit(this, 18, 100);
    const int32_t item = held->param(2);
    if (item != 0) pickUpItem(item);
  }
  sequenceEnemy = nullptr;
}

bool CHero::isAttackable() {
  if (in(anim, {35, 33, 275, 276, 277, 278, 279})) {
    finishHeldEnemy();
    return false;
  }
  return !in(anim, {38, 31, 25, -2, 81}) && hitPoints > 0;
}
