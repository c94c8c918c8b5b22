// States, events and commands: how actors talk to each other. setState
// enters a type's state, onCommand enables, disables or triggers an object,
// trigger passes a signal from a linked object, onHit reacts to a hit,
// notify hears an event that broadcastEvent sends over the update list.
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/actors/actor_access.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

// Passes commands, events and hits between actors through switches on the receiver's actorType.
// Many of these paths end in setState, which runs the receiver's entry handler at once, so a
// single call can start state changes on several actors. broadcastEvent sends notify, and
// hitWithAttackBox sends onHit. Both walk the shared update list, skip the actor that started
// them, and read the list's count once, so entries added during the walk are not visited. Codes 0
// to 2 are command codes. Gunfire, noise and alert are event kinds, and 29 is the hit kind that
// attack boxes use.
constexpr int32_t kEnable = 0;
constexpr int32_t kDisable = 1;
constexpr int32_t kTrigger = 2;
constexpr int32_t kGunfire = 1;
constexpr int32_t kNoise = 49;
constexpr int32_t kGuardAlert = 60;
constexpr int32_t kAttackBoxHit = 29;

// A guard that the hero does not hold.
bool isFreeGuard(CActor* a) {
  // An actor of the enemy type that is not a CEnemy instance always counts as free.
  return a->actorType == CActor::kEnemyType &&
         !(a->classId == cid::CEnemy && static_cast<CEnemy*>(a)->alertMode == CEnemy::kHeld);
}

bool isNoiseObjectAtRest(CActor* a) {
  // Uses row 0 of noisePhases, the row of resting animations that updateWaterOrNoise also reads. A
  // missing row gives false.
  auto* row = static_cast<IntArray*>(objectAt(actorStatics().noisePhases, 0));
  for (int32_t i = 0; row && i < row->length; ++i) {
    if (row->elements()[i] == a->anim) return true;
  }
  return false;
}

}  // namespace

void CActor::setState(int32_t newState) {
  // The state is written first, so the entry handler and any setState it makes on other actors see
  // the new value.
  state = newState;
  enterTypeState();
}

bool CActor::onCommand(int32_t code, CActor* sender) {
  // Types 5 and 68 handle every code themselves. For type 5, only a disable while anim is 10 stops
  // the mission clock, and every other code calls applyZone. Other types are split by code, and
  // the result is always isActive() after the change.
  if (actorType == 5) {
    if (code == kDisable && anim == 10) {
      stopMissionClock();
    } else {
      applyZone();
    }
  } else if (actorType == 68) {
    clearBlockFootprint();
    finish();
    setFlag(kFlagDisabled);
    done = 1;
  } else if (code == kTrigger) {
    trigger(kTrigger, sender);
  } else if (code == kEnable) {
    clearFlag(kFlagDisabled);
    // Only a finished activity moves to kEnabledAgain; other activities stay as they are.
    if (activity == kFinished) activity = kEnabledAgain;
    switch (actorType) {
      case 48:
      case 49:
        // A positive param(0) makes this prompt the owner of key input and clears the pending
        // keys.
        if (param(0) > 0) {
          gameStatics().levelObjects.keyPromptOwner = actorId;
          CGame::clearKeys();
        }
        break;
      case 71:
        countdownA = countdownB = -1;
        break;
      case 4:
        updateByType();
        break;
      case 85:
        state = 0;
        done = 0;
        break;
      case 121:
        if (!hasFlag(kFlagVisible)) setFlag(kFlagVisible);
        setState(0);
        stateTimer = 0;
        break;
      default:
        break;
    }
  } else if (code == kDisable) {
    // The flag test stops a repeated disable from calling finish a second time.
    if (!hasFlag(kFlagDisabled)) {
      finish();
      setFlag(kFlagDisabled);
    }
  }
  return isActive();
}

void CActor::trigger(int32_t, CActor*) {
  // The code and the sender are ignored, so only the receiver's type decides the effect. Types not
  // listed do nothing. This is reached both by onCommand's kTrigger and by a pressure plate's
  // signal.
  switch (actorType) {
    case 4:
      endOwnCinematic();
      break;
    case 84:
      setState(1);
      done = 1;
      break;
    case 89:
      triggerDoor();
      break;
    case 92:
      toggleHangingDrop();
      break;
    default:
      break;
  }
}

void CActor::toggleHangingDrop() {
  // Alternates between two states. State 0 goes to 1 and sets hitPoints to 200. State 1 goes back
  // home to state 0 with velocity and acceleration zeroed. Other states are left alone.
  if (state == 0) {
    state = 1;
    hitPoints = 200;
  } else if (state == 1) {
    setPosition(homeX, homeY);
    state = 0;
    vx = vy = ax = ay = 0;
  }
}

void CActor::onHit(CActor* attacker, int32_t kind, int32_t amount) {
  // kind chooses the effect for each type. amount is read only by type 102, and attacker only by
  // type 72.
  switch (actorType) {
    case 54:
    case 55:
      if (state == 0) {
        setAnim(1);
        setState(1);
      }
      break;
    case 56:
      if (state == 0 && kind == 39) {
        CGame::playSoundOnce(15);
        setAnim(1);
        setState(1);
      }
      break;
    case 68:
      if (!blockLosesFloor()) break;
      if ((kind == 4 || kind == 5 || kind == kAttackBoxHit) && state != 5) {
        // Here the low byte of hitPoints holds the size class. Classes 2 and 4 set bit 0x100 of
        // effectCounter. Class 4 plays anim 21 and queues 19, and every other class plays 3 and
        // queues 1.
        const int32_t sizeClass = hitPoints & 0xFF;
        if (sizeClass == 2 || sizeClass == 4) effectCounter |= 0x100;
        if (sizeClass == 4) {
          setAnim(21);
          queuedAnim = 19;
        } else {
          setAnim(3);
          queuedAnim = 1;
        }
        setState(5);
      } else if (kind == 25) {
        setState(4);
      }
      break;
    case 72:
      if (state != 0) break;
      if (attacker && attacker->actorType == 78) --attacker->y;
      // An attack-box hit counts only when the attacker's position lies inside this actor's box.
      // Any other kind passes straight through.
      if (kind == kAttackBoxHit && (!attacker || !pointInRect(attacker->x, attacker->y, box))) break;
      done = 1;
      clearFlag(kFlagAlwaysActive);
      setAnim(1);
      setState(1);
      break;
    case 78:
      if (state == 0) setState(1);
      break;
    case 84:
      if (state == 0) {
        setState(1);
        done = 1;
        // effectCounter becomes the length of animation 5, or 0 when there is no sprite.
        effectCounter = sprite ? sprite->getAnimDuration(5) : 0;
      }
      break;
    case 102:
      // Kind 5 always costs one point, whatever the amount.
      hitPoints -= kind == 5 ? 1 : amount;
      break;
    default:
      break;
  }
}

void CActor::notify(int32_t kind, int32_t px, int32_t py, int32_t senderId) {
  // Gunfire reaches only type 5 with anim 6, and noise reaches only type 12.
  if (kind == kGunfire && actorType == 5 && anim == 6) {
    switchOffLights();
  } else if (kind == kNoise && actorType == 12) {
    // work[0] is the sight flag that updateSight writes. A type-12 actor that sees the hero and is
    // level with him ignores noise.
    if (intAt(work, 0) != 0 && isLevelWith(actorStatics().hero)) return;
    // The ray starts at the middle height of the box and goes to the noise point. Only a result of
    // 0 stores the sender id and target point and enters state 4.
    const int32_t eyeY = y + (intAt(boxRel, 1) + intAt(boxRel, 3)) / 2;
    if (rayCast(x, eyeY, px, py, 100) == 0) {
      setIntAt(work, 1, senderId);
      targetX = px;
      targetY = py;
      setState(4);
    }
  }
}

void CActor::updateSight() { setIntAt(work, 0, canSee(actorStatics().hero) ? 1 : 0); }

void CActor::switchOffLights() {
  updateZone();
  for (int32_t i = 0; i < actorStatics().actorCount; ++i) {
    CActor* a = actorAt(i);
    // Every actor of type 10 or 11 standing in this zone enters state 2, and then this actor
    // disables itself.
    if (a && zoneContains(a->x, a->y) && (a->actorType == 10 || a->actorType == 11)) a->setState(2);
  }
  stopHeroTimedAction();
  done = 1;
  finish();
  setFlag(kFlagDisabled);
}

void CActor::broadcastEvent(CActor* sender, int32_t kind, int32_t scope) {
  if (!sender) return;
  const CActor_Statics& s = actorStatics();
  const int32_t sx = sender->x, sy = sender->y, id = sender->actorId;
  const int32_t n = s.updateCount;
  for (int32_t i = 0; i < n; ++i) {
    CActor* a = listAt(s.updateList, i);
    if (!a || a == sender) continue;
    // The view test uses the activeRect of the actor the method is called on, not the sender's.
    const bool inView = rectsOverlap(a->zone, activeRect());
    // Scope 0 reaches every listed actor, and scope 1 reaches only free guards. Scope 2 filters by
    // kind and view, and on gunfire it only marks resting type-47 objects as done. Any other scope
    // notifies nobody.
    switch (scope) {
      case 0:
        a->notify(kind, sx, sy, id);
        break;
      case 1:
        if (isFreeGuard(a)) a->notify(kind, sx, sy, id);
        break;
      case 2:
        if (kind == kGunfire) {
          if ((isFreeGuard(a) || (a->actorType == 5 && a->anim == 6)) && inView) a->notify(kGunfire, sx, sy, id);
          if (a->actorType == 47 && isNoiseObjectAtRest(a) && inView) a->done = 1;
        } else if (kind == kNoise) {
          if ((isFreeGuard(a) || a->actorType == 12) && inView) a->notify(kNoise, sx, sy, id);
        } else if (kind == kGuardAlert) {
          if (isFreeGuard(a) && inView) a->notify(kGuardAlert, sx, sy, id);
        }
        break;
      default:
        return;
    }
  }
}

void CActor::hitWithAttackBox(int32_t amount) {
  updateFrameRect();
  // An attack box whose corners coincide counts as empty and hits nothing.
  if (intAt(attackBox, 0) == intAt(attackBox, 2) && intAt(attackBox, 1) == intAt(attackBox, 3)) return;
  const CActor_Statics& s = actorStatics();
  // work[0], when present, names one actor id that is spared. Without work the value is -1.
  const int32_t spared = work && work->length > 0 ? work->elements()[0] : -1;
  const int32_t n = s.updateCount;
  for (int32_t i = 0; i < n; ++i) {
    CActor* a = listAt(s.updateList, i);
    if (!a || a == this || a->actorId == spared) continue;
    if (attackBoxHits(a)) a->onHit(this, kAttackBoxHit, amount);
  }
  // The hero is tested separately after the update list, under the same spared-id rule.
  if (CHero* hero = actorStatics().hero; hero && hero->actorId != spared && attackBoxHits(hero)) {
    hero->onHit(this, kAttackBoxHit, amount);
  }
}
