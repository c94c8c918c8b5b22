// CEnemy's behaviour states: the state entries, the per-frame AI, the
// unaware and suspicious guard, giving up and raising the alarm.
#include <algorithm>
#include <cstdlib>

#include "core/statics.h"
#include "game/actors/CEnemy.h"
#include "game/actors/actor_access.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

// The hero's timed action that, like posture mode 2, makes heroIsConspicuous true.
constexpr int32_t kWatchedAction = 21;
constexpr int32_t kDisguisePosture = 2;
constexpr int32_t kAlarmSound = 14;

// Each accessor re-reads the shared game statics on every call, so a value another object changed
// earlier in the frame is seen at once.
CGame_Statics& game() { return gameStatics(); }
bool alarmOn() { return game().screens.alarmOn; }
int32_t alertMeter() { return game().ingame.alertMeter; }
int32_t cameraX() { return game().camera.cameraX; }
int32_t cameraY() { return game().camera.cameraY; }
// True only while a cinematic track and frame are both non-negative and the cinematic holds the
// hero; the wake-up trigger in updateAI waits while it is true.
bool cinematicWithHero() {
  const CGame_ScreenStatics& s = game().screens;
  return s.cinematicTrack >= 0 && s.cinematicFrame >= 0 && s.cinematicHoldsHero;
}
// The hero works at the watched timed action, or is in posture mode 2.
bool heroIsConspicuous(CHero* hero) {
  return hero && (hero->timedAction == kWatchedAction || hero->postureMode == kDisguisePosture);
}
// Gives a signed speed that is negative only when `to` lies left of `from`, so equal positions
// give +speed, e.g. toward(100, 100, 512) is 512.
int32_t toward(int32_t from, int32_t to, int32_t speed) { return to < from ? -speed : speed; }
// Suspicion only rises here: raiseSuspicion(30) leaves 40 at 40 and lifts 10 to 30.
void raiseSuspicion(int32_t v) {
  int32_t& s = game().ingame.suspicion;
  s = std::max(s, v);
}

// Walks (or runs) toward x = tx in the animation given, facing the way.
void walkToward(CEnemy* g, int32_t tx, int32_t speed, int32_t animation) {
  g->setAnim(animation);
  g->vx = toward(g->x, tx, speed);
  // Facing follows the sign of vx, so a target at the same x leaves the enemy facing right.
  g->facingLeft = g->vx < 0 ? 1 : 0;
}

// Stops and stands in animation 11 when the way ahead is blocked.
void stopWhenBlocked(CEnemy* g) {
  if (g->isBlockedAhead(true)) {
    g->setAnim(11);
    g->vx = 0;
  }
}

}  // namespace

// A neutralised enemy never leaves that state, because the call returns before anything changes.
// Otherwise the timer is reset before the per-state entry, so an entry that sets stateTimer itself
// (Watch sets 13) wins over the reset.
void CEnemy::setState(int32_t s) {
  if (state == kStateNeutralised) return;
  stateTimer = 0;
  state = s;
  switch (s) {
    case kStatePatrol:
    case kStateIdle:
      vx = vy = 0;
      setAnim(0);
      break;
    case kStateStartled:
    case kStateStare:
      vx = vy = 0;
      setAnim(11);
      break;
    case kStateNeutralised:
      setAlertMode(kUnaware);
      break;
    case kStateWalkBack:
      // Within 2 of the target the enemy stands still in animation 0 instead of walking; otherwise
      // facing is set from x against targetX before vx is taken from mirrorX.
      if (!isNear(targetX, targetY, 2)) {
        facingLeft = x > targetX ? 1 : 0;
        vx = mirrorX(1024);
        setAnim(1);
      } else {
        vx = vy = 0;
        setAnim(0);
      }
      break;
    case kStateAttack:
      vx = vy = 0;
      enemyWork = 0;
      break;
    case kStateSearch:
      vx = vy = 0;
      // The search animation follows the current one: 4 gives 17, 5 gives 18, and anything else
      // gives 12.
      setAnim(anim == 4 ? 17 : anim == 5 ? 18 : 12);
      searchJitter = CGame::random(-5, 5);
      break;
    case kStateWoken:
      // Clears the noticed flag on this enemy itself, so a guard that later finds it as a body
      // counts it as unnoticed in updateGoToBody.
      clearExtFlag(kFlagBodyNoticed);
      setAnim(11);
      break;
    case kStateRevive:
      vx = vy = 0;
      setAnim(57);
      break;
    case kStatePose:
      vx = vy = 0;
      // The pose animation is read from level parameter 2.
      setAnim(getLevelParam(2));
      break;
    case kStateWaitForHero:
      vx = vy = 0;
      setAnim(0);
      break;
    case kStateWatch:
      // Watch starts at 13, set after the reset above; updateWatch counts it up while the target
      // is seen, counts it down otherwise, and feeds it to raiseSuspicion.
      stateTimer = 13;
      vx = vy = 0;
      setAnim(11);
      break;
    case kStateStartWalkBack:
      setAnim(0);
      break;
    case kStateHeroDead:
      vx = vy = 0;
      setAnim(35);
      break;
    case kStateHeld1:
    case kStateHeld2:
    case kStateHeldEnd: {
      // All three held states enter kHeld, copy the hero's facing when there is a hero, and choose
      // animation 14, 102 or 72 in the order listed.
      setAlertMode(kHeld);
      vx = vy = 0;
      if (CHero* hero = actorStatics().hero) facingLeft = hero->facingLeft;
      setAnim(s == kStateHeld1 ? 14 : s == kStateHeld2 ? 102 : 72);
      break;
    }
    default:
      break;
  }
}

// Runs once per frame. The wake-up trigger and the hero-dead state end it early; thinking states
// then check the alarm, a disguised hero and sight, any of which may switch state and target. The
// handler for the current alert mode runs last.
void CEnemy::updateAI() {
  CHero* hero = actorStatics().hero;
  if (state == kStateWaitTrigger) {
    // Patrol starts only when both this enemy and the hero are on screen and no cinematic holds
    // the hero; until then nothing else in the AI runs.
    if (hero && isOnScreen(cameraX(), cameraY()) && hero->isOnScreen(cameraX(), cameraY()) && !cinematicWithHero()) {
      setState(kStatePatrol);
    }
    return;
  }
  if (state == kStateHeroDead) return;

  CEnemy* body = nullptr;
  // Running at the hero, neutralised, grabbed, waiting for the hero and any held mode skip the
  // checks below and go straight to the alert-mode handler.
  const bool thinks = state != kStateRunAtHero && state != kStateNeutralised && state != kStateGrabbed &&
                      state != kStateWaitForHero && alertMode != kHeld;
  if (thinks) {
    // With the alarm on, the enemy takes its own position as target and goes alerted and
    // searching. The listed body, recovery and follow states are exempt, and so is an idle enemy
    // that is already suspicious or alerted.
    if (alarmOn() && state != kStateFollowX && state != kStateGoToBody && state != kStateRevive &&
        state != kStateStepBack && state != kStateGetUp && state != kStateGetUpAlarm &&
        !(state == kStateIdle && alertMode != kUnaware)) {
      targetX = x;
      targetY = y;
      setAlertMode(kAlerted);
      if (state != kStateAttack && state != kStateSearch) setState(kStateSearch);
    }
    // A guard with a fixed post raises the alarm when a hero in posture mode 2 overlaps it on the
    // same plane.
    if (hasFixedPost() && state != kStateNeutralised && hero && boxesOverlap(hero) &&
        hero->postureMode == kDisguisePosture && isOnHeroPlane()) {
      raiseAlert();
    }
    updateSight();
    if (!target) {
      // While no target is seen, a conspicuous hero with an empty alert meter keeps an unaware
      // guard's stateTimer at 0.
      if (heroIsConspicuous(hero) && alertMeter() == 0 && alertMode == kUnaware) stateTimer = 0;
      // Only an on-screen enemy looks for bodies. The GoToBody entry runs once, and later frames
      // only refresh targetX and targetY to the body; body stays null otherwise and is what
      // updateSuspicious receives.
      if (isOnScreen(cameraX(), cameraY()) && (body = findVisibleBody()) != nullptr) {
        if (state != kStateGoToBody && state != kStateRevive) {
          setAlertMode(kSuspicious);
          setState(kStateGoToBody);
          vx = vy = 0;
          enemyWork = 0;
        }
        targetX = body->x;
        targetY = body->y;
      }
    } else {
      // A target below 1 hit point switches to kStateHeroDead, and while that state lasts every
      // later frame returns at the top of this method.
      if (target->hitPoints < 1) {
        setState(kStateHeroDead);
        return;
      }
      bool aimAtHero = true;
      // A conspicuous hero with an empty meter is watched instead of startling the enemy. Once the
      // enemy is already watching as suspicious, targetX and targetY keep their last values.
      if (heroIsConspicuous(hero) && alertMeter() == 0) {
        if (state == kStateWatch && alertMode == kSuspicious) {
          aimAtHero = false;
        } else {
          setAlertMode(kSuspicious);
          setState(kStateWatch);
        }
      } else {
        if (state == kStateRevive) {
          // Seeing the hero while reviving clears the noticed flag on the body it sees, so that
          // body can be noticed again.
          if (CEnemy* seen = findVisibleBody()) seen->clearExtFlag(kFlagBodyNoticed);
        }
        // Relies on the alert modes being ordered: unaware or suspicious becomes alerted and
        // startled, while an enemy already alerted or held keeps its state.
        if (alertMode < kAlerted) {
          setAlertMode(kAlerted);
          setState(kStateStartled);
        }
      }
      if (aimAtHero) {
        targetX = target->x;
        targetY = target->y;
      }
    }
  }

  updateBubble(x, y);
  switch (alertMode) {
    case kUnaware:
      updateUnaware();
      break;
    case kSuspicious:
      updateSuspicious(body);
      break;
    case kAlerted:
      // Alerted enemies face the hero each frame, except while attacking or getting up after the
      // alarm.
      if (state != kStateAttack && state != kStateGetUpAlarm) faceTowards(hero);
      updateAlerted();
      break;
    case kHeld:
      updateHeld();
      break;
    default:
      break;
  }
}

void CEnemy::updateUnaware() {
  // On a lift only a neutralised enemy is updated here; every other state waits until the lift is
  // left.
  if (onLift && state != kStateNeutralised) return;
  CHero* hero = actorStatics().hero;
  switch (state) {
    case kStateNeutralised:
      updateBody();
      break;
    case kStatePose:
      if (kind() == kKindPosed) paintLayerOverride = 70;
      break;
    case kStateWalkBack:
      // Arrival within 6 of the target, or an obstacle ahead, ends the walk and enters the state
      // stored in variant.
      if (isNearTargetWithin(6) || isBlockedAhead(false)) {
        vx = vy = 0;
        setState(variant);
      }
      break;
    case kStateIdle:
      // Turns round every sixth frame: the timer passes 5 on the sixth increment and then restarts
      // at 0.
      if (++stateTimer > 5) {
        turnAround();
        stateTimer = 0;
      }
      break;
    case kStateGrabbed:
      updateGrabbed();
      break;
    case kStateWaitForHero:
      updateSight();
      if (target) setState(kStateRunAtHero);
      break;
    case kStateRunAtHero:
      updateSight();
      // Losing sight ends the chase. Touching the hero sets fail text 69, music 8 and game
      // sub-state 5, and the path follower runs after either branch.
      if (!target) {
        returnToPatrol(false);
      } else {
        targetX = target->x;
        targetY = target->y;
        walkToward(this, targetX, 1024, 34);
        if (hero && boxesOverlap(hero)) {
          game().ingame.failTextId = 69;
          CGame::playMusic(8, 1, true);
          game().frame.gameSubState = 5;
        }
      }
      followPath();
      break;
    // Because of the lift check above, this switch to the walk back happens only once the enemy is
    // off the lift.
    case kStateStartWalkBack:
      setState(kStateWalkBack);
      break;
    default:
      followPath();
      break;
  }
}

// In animation 49 a missing floor under the enemy makes it take a hit from the hero, and otherwise
// the end of 49 leads to 50. In 50 it is released with 51 after 20 frames.
void CEnemy::updateGrabbed() {
  if (anim == 49) {
    // mid is the centre between the relative box's left and right (10 and 30 give 20), and below
    // lies 4 under its bottom edge.
    const int32_t mid = (intAt(boxRel, 0) + intAt(boxRel, 2)) / 2;
    const int32_t below = intAt(boxRel, 3) + 4;
    // Uses the same test as isBlocking: a tile with no bits above the low six counts as no floor.
    if ((tileAt(mid, below) & ~63) == 0 && !isPlatformBesideWall(mid, below)) {
      onHit(actorStatics().hero, 14, 100);
    } else if (animEnded) {
      stateTimer = 0;
      setAnim(50);
    }
  } else if (anim == 50) {
    if (++stateTimer >= 20) {
      stateTimer = 0;
      onReleased(this, 51);
    }
  }
}

void CEnemy::updateSuspicious(CEnemy* body) {
  CHero* hero = actorStatics().hero;
  switch (state) {
    // Seeing the target pushes the alert up every frame. Otherwise the enemy stands for 19 frames
    // facing the target position, then walks, and looks around on arrival within 5, at an
    // obstacle, or when level with targetX but 40 or more away vertically.
    case kStateInvestigate:
      if (target) {
        CGame::increaseAlert();
        setAnim(11);
        vx = 0;
        break;
      }
      ++stateTimer;
      // Increments 1 to 19 stand still; the walk starts at 20.
      if (stateTimer < 20) {
        setAnim(11);
        vx = 0;
        if (targetX != x) facingLeft = targetX < x ? 1 : 0;
        break;
      }
      walkToward(this, targetX, 1024, 34);
      if (isNear(targetX, targetY, 5) || isBlockedAhead(true) ||
          (isNear(targetX, y, 5) && std::abs(y - targetY) >= 40)) {
        setState(kStateLookAround);
      }
      break;
    case kStateLookAround:
      vx = 0;
      setAnim(11);
      ++stateTimer;
      // Both tests fire together at 75, so the enemy turns round once and returns to patrol in the
      // same frame.
      if (stateTimer % 75 == 0) turnAround();
      if (stateTimer >= 75) returnToPatrol(false);
      break;
    case kStateIdle:
      if (target) {
        setAlertMode(kAlerted);
        setState(kStateAttack);
        break;
      }
      if (hero) {
        // The angle from the hero to the enemy selects animation 17 for 31 to 149, 18 for 211 to
        // 329, and 12 otherwise (90 gives 17). Within 200 pixels vertically the enemy faces the
        // hero; otherwise it turns on every 16th frame.
        const int32_t a = CGame::atan2Deg(x - hero->x, y - hero->y);
        setAnim(a >= 31 && a <= 149 ? 17 : a >= 211 && a <= 329 ? 18 : 12);
        if (std::abs(y - hero->y) < 201) {
          faceTowards(hero);
        } else if (++stateTimer > 15) {
          turnAround();
          stateTimer = 0;
        }
      }
      // Once the alarm is off, the enemy returns to patrol with a comment bubble.
      if (!alarmOn()) returnToPatrol(true);
      break;
    case kStateStartled:
      // Raises suspicion to at least 40 - stateTimer, which falls from 40 at entry to 0 by frame
      // 40. The enemy turns every 10 frames and gives up after 41.
      raiseSuspicion(40 - stateTimer);
      if (target) {
        setState(kStateStare);
        break;
      }
      ++stateTimer;
      if (stateTimer % 10 == 0) turnAround();
      if (stateTimer >= 41) returnToPatrol(false);
      break;
    case kStateGoToBody:
      updateGoToBody(body);
      break;
    case kStateStare:
      if (!target) {
        returnToPatrol(false);
        break;
      }
      faceTowards(target);
      // From the 14th frame of staring on, the alert rises every frame.
      if (++stateTimer >= 14) CGame::increaseAlert();
      break;
    case kStateFollowX:
      if (target) {
        setAlertMode(kAlerted);
        setState(kStateAttack);
        break;
      }
      // Stays idle when within 40 horizontally, when there is no hero, or when holdsPosition is
      // true; otherwise it walks at 512 and stops at obstacles.
      if (!hero || std::abs(x - hero->x) <= 40 || holdsPosition()) {
        setState(kStateIdle);
      } else {
        walkToward(this, hero->x, 512, 34);
        stopWhenBlocked(this);
      }
      if (!alarmOn()) returnToPatrol(true);
      break;
    case kStateWoken:
      setAnim(11);
      if (target) {
        setState(kStateStare);
        break;
      }
      ++stateTimer;
      if (stateTimer % 10 == 0) turnAround();
      if (stateTimer >= 31) returnToPatrol(false);
      break;
    case kStateRevive:
      // Once the revive animation ends, the body gets animation 48; body is null here unless
      // updateAI found a visible body this frame.
      if (animEnded && body) body->setAnim(48);
      break;
    case kStateWatch:
      updateWatch();
      break;
    default:
      break;
  }
}

void CEnemy::updateGoToBody(CEnemy* body) {
  if (target) {
    setState(kStateStare);
    return;
  }
  if (!body) {
    returnToPatrol(false);
    return;
  }
  // Facing is turned toward the body only for the obstacle test and then restored, so the test
  // looks the way the walk will go.
  const uint8_t facing = facingLeft;
  facingLeft = body->x < x ? 1 : 0;
  const bool blocked = isBlockedAhead(true);
  facingLeft = facing;
  // Walks with a bubble each frame until within 40 or blocked, then stands for 20 frames before
  // deciding.
  if (!isNearTargetWithin(40) && !blocked) {
    walkToward(this, targetX, speed, 6);
    showBubble(93, 30, 410, x, y);
    return;
  }
  setAnim(11);
  vx = 0;
  if (++stateTimer < 20) return;
  stateTimer = 0;
  // The flag is read before it is set. Only the first guard to finish looking at a body in
  // animation 45 revives it; later arrivals find it noticed and return to patrol.
  const bool unnoticed = !body->hasExtFlag(kFlagBodyNoticed);
  body->setExtFlag(kFlagBodyNoticed);
  if (body->anim == 45 && unnoticed && isNearTargetWithin(40)) {
    faceTowards(body);
    setState(kStateRevive);
    // The body's paint layer becomes the negation of this enemy's savedPaintLayer.
    body->paintLayerOverride = -savedPaintLayer;
  } else {
    returnToPatrol(false);
  }
}

// Frozen while a conversation is active. With the target seen, stateTimer counts up and the alarm
// goes at 41, which from the entry value 13 takes 28 frames. Without the target it counts down and
// returns to patrol at 0.
void CEnemy::updateWatch() {
  if (game().screens.conversationActive) return;
  CHero* hero = actorStatics().hero;
  raiseSuspicion(stateTimer);
  if (target) {
    faceTowards(target);
    if (!boxesOverlap(target)) {
      // Out of overlap, a hero in posture mode 2 with a sequenceEnemy raises the alarm at once;
      // otherwise the watcher creeps toward the target at 256.
      if (hero && hero->postureMode == kDisguisePosture && hero->sequenceEnemy) {
        raiseAlert();
      } else {
        walkToward(this, target->x, 256, 1);
        stopWhenBlocked(this);
      }
    } else if (hero && hero->postureMode == kDisguisePosture && isOnHeroPlane()) {
      raiseAlert();
    }
    if (state != kStateWatch) return;  // the alarm is up: the watch is over
    if (++stateTimer > 40) raiseAlert();
    return;
  }
  if (std::abs(x - targetX) <= 40) {
    vx = 0;
    setAnim(11);
  } else {
    walkToward(this, targetX, 512, 1);
    stopWhenBlocked(this);
  }
  if (--stateTimer <= 0) returnToPatrol(false);
}

// There are three ways back. With no path the target is the home point. When nextPathNode() is -1
// the target is the current path node. Otherwise goToPathNode restarts the path. The walk back is
// put off through kStateStartWalkBack while on a lift.
void CEnemy::returnToPatrol(bool comment) {
  // The third bubble argument peaks at 400 when x lies 400 to the right of cameraX and falls by
  // one per pixel away from there, e.g. x - cameraX = 100 gives 100.
  if (comment) showBubble(77, 30, 400 - std::abs(x - cameraX() - 400), x, y);
  setAlertMode(kUnaware);
  if (path == -1) {
    targetX = homeX;
    targetY = homeY;
  } else if (nextPathNode() == -1) {
    targetX = pathNodeX(pathNode);
    targetY = pathNodeY(pathNode);
  } else {
    goToPathNode(pathNode);
    pathStarted = 1;
    enemyWork = 0;
    pathDone = 0;
  }
  setState(onLift ? kStateStartWalkBack : kStateWalkBack);
}

// Does nothing without a living hero. Otherwise it raises the global alarm, attacks and restarts
// the alarm sound; updateWatch depends on the state leaving kStateWatch here.
void CEnemy::raiseAlert() {
  CHero* hero = actorStatics().hero;
  if (!hero || hero->hitPoints <= 0) return;
  CGame::raiseAlarm();
  setAlertMode(kAlerted);
  setState(kStateAttack);
  CGame::playSoundRestart(kAlarmSound);
}
