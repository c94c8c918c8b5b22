// CEnemy's attack and pursuit: the alerted guard closes in, keeps a
// stand-off that grows with the height difference, backs away, shoots,
// searches, runs back into view; a guard held in the hero's attack sequence
// follows the hero.
#include <cstdlib>

#include "core/statics.h"
#include "game/actors/CEnemy.h"
#include "game/actors/actor_access.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

constexpr int32_t kRunAnim = 6;
constexpr int32_t kBackAwayAnim = 7;
constexpr int32_t kStandAnim = 11;
// The hit kind that a shot passes to hero->onHit.
constexpr int32_t kShotKind = 5;
constexpr int32_t kShotSound = 18;
constexpr int32_t kMuzzleSlot = 23;
constexpr int32_t kAimFrames = 20;  // a marksman's frames of aiming before its first shot
constexpr int32_t kSightLine = 100;
// The rayCast kind for the clear-ahead test in updateAttack.
constexpr int32_t kAnySolid = -64;

CGame_Statics& game() { return gameStatics(); }
bool alarmOn() { return game().screens.alarmOn; }
int32_t cameraX() { return game().camera.cameraX; }
int32_t cameraY() { return game().camera.cameraY; }
CHero* theHero() { return actorStatics().hero; }
// distanceFixed's result shifted down 16 bits to whole px.
int32_t distance(int32_t dx, int32_t dy) { return CGame::distanceFixed(dx, dy) >> 16; }
// True while a cinematic track plays at a valid frame and holds the hero.
bool cinematicWithHero() {
  const CGame_ScreenStatics& s = game().screens;
  return s.cinematicTrack >= 0 && s.cinematicFrame >= 0 && s.cinematicHoldsHero;
}
// The look animation that goes with a shooting animation.
int32_t lookAnimFor(int32_t shootAnim) { return shootAnim == 4 ? 17 : shootAnim == 5 ? 18 : 12; }

}  // namespace

// ---- The alerted guard ------------------------------------------------------------------

void CEnemy::updateAlerted() {
  // Handles the alerted states listed below; any other state does nothing here.
  switch (state) {
    case kStateGetUp:
    case kStateGetUpAlarm:
      // Tile collision, turned off by a throw, comes back once the guard is up.
      if (animEnded) {
        tileCollision = 1;
        setState(kStateStartled);
      }
      break;
    case kStateStepBack:
      if (animEnded) {
        // The step back moves the guard 40 px against its facing when its animation ends.
        x -= mirrorX(40);
        xFixed = x << 8;
        setState(kStateStartled);
      }
      break;
    case kStateStartled:
      // A startled guard raises the alert each frame until the alarm is on.
      if (!alarmOn()) CGame::increaseAlert();
      break;
    case kStateAttack:
      updateAttack();
      break;
    case kStateSearch:
      updateSearch();
      break;
    default:
      break;
  }
}

void CEnemy::updateAttack() {
  // A guard outside the active area only runs back into view.
  if (!rectsOverlap(box, activeRect())) {
    returnToView();
    return;
  }
  const int32_t shootAnim = aimAnim(true);
  CHero* hero = theHero();
  // Without a target or hero, or with the hero held by a cinematic, the guard patrols when there
  // is no alarm and searches when there is one.
  if (!target || !hero || cinematicWithHero()) {
    if (!alarmOn()) {
      returnToPatrol(true);
    } else {
      setState(kStateSearch);
    }
    return;
  }
  const int32_t amount = shotAmount(hero);
  CGame::increaseAlert();
  if (hero->hitPoints < 1) {
    setState(kStateHeroDead);
  } else {
    vx = vy = 0;
    // A guard keeps shooting while its shot animation runs, and a guard that holds position shoots
    // without moving.
    bool shoot = (anim == shootAnim && !animEnded) || holdsPosition();
    if (!shoot) {
      const int32_t off = shotStandOff();
      // When too close, a guard blocked behind but clear for 120 px ahead turns first. It then
      // backs toward a point off px from the target on the side it faces; backAway returns true
      // when it should shoot instead.
      if (std::abs(x - target->x) < off) {
        const int32_t front = x + mirrorX(intAt(boxRel, 2));
        if (isBlockedBehind() && rayCast(front, y, front + mirrorX(120), y, kAnySolid) == 0) turnAround();
        const int32_t tx = facingLeft ? target->x + off : target->x - off;
        shoot = backAway(tx, y, fireRange);
      } else if (closeInToShoot(off)) {
        shoot = true;
      } else if (isBlockedAhead(true)) {
        setAnim(kStandAnim);
        vx = 0;
        return;
      }
    }
    if (shoot && !shootAt(hero, shootAnim, amount)) return;
  }
  // After the move, a guard walking forward into a blocked way stops: it stands as 11 under the
  // alarm and as 0 without one.
  const bool forward = facingLeft ? vx < 0 : vx > 0;
  if (vx != 0 && forward && isBlockedAhead(false)) {
    vx = 0;
    setAnim(alarmOn() ? kStandAnim : 0);
  }
}

// Example: shotDamage 20 against a hero whose facing differs from the guard's gives 40. A damage
// of 10000 drops to 10 unless the hero's postureMode is 2, 40 is never doubled, and a hanging hero
// takes 50 whatever came before.
int32_t CEnemy::shotAmount(CHero* hero) {
  int32_t amount = shotDamage;
  if (amount == 10000 && hero->postureMode != 2) amount = 10;
  if (amount != 40 && hero->facingLeft != facingLeft) amount *= 2;
  if (hero->isHangingPose()) amount = 50;
  return amount;
}

// The shot of the attack state; false when the guard does no more this frame.
bool CEnemy::shootAt(CHero* hero, int32_t shootAnim, int32_t amount) {
  faceTowards(hero);
  const bool heroFacesGuard = hero->facingLeft ? x < hero->x : x > hero->x;
  // If the hero is busy with a sequence and faces the guard, the guard breaks off into search, and
  // this counts as acting this frame.
  if (hero->sequenceEnemy && heroFacesGuard) {
    setState(kStateSearch);
    return true;
  }
  // A marksman aims first. enemyWork counts up, so counts 1 to 19 show the look animation and the
  // 20th shoots; applyHitReaction resets the count to 0.
  if (kind() == kKindMarksman) {
    enemyWork += 1;
    if (enemyWork < kAimFrames) {
      setAnim(lookAnimFor(shootAnim));
      return false;
    }
  }
  setAnim(shootAnim);
  // The sound starts at sprite frame 0, the hit and muzzle flash come at frame 1, and after the
  // last frame the guard searches.
  if (spriteFrame == 0) CGame::playSoundRestart(kShotSound);
  if (spriteFrame == 1) {
    hero->onHit(this, kShotKind, amount);
    updateFrameRect();
    const int32_t l = intAt(attackBox, 0), t = intAt(attackBox, 1), r = intAt(attackBox, 2), b = intAt(attackBox, 3);
    // The flash sits at the middle of the attack box, mirrored to the facing, in screen
    // coordinates plus 60.
    CGame::addElement(19, kMuzzleSlot, 0, x + mirrorX((l + r) / 2) - cameraX(), y + (t + b) / 2 - cameraY() + 60, 0,
                      0, 1, 2);
  }
  if (sprite && spriteFrame == sprite->getAFrameCount(anim) - 1) setState(kStateSearch);
  return true;
}

void CEnemy::updateSearch() {
  stateTimer += 1;
  if (!rectsOverlap(box, activeRect())) {
    returnToView();
    return;
  }
  if (target) {
    CGame::increaseAlert();
    // While it still sees the target, the guard closes in and, once in reach, stops in the look
    // animation for the angle.
    if (closeInToShoot(shotStandOff())) {
      vx = 0;
      setAnim(aimAnim(false));
    }
  }
  // Example: with searchJitter 3, a guard that sees its target attacks once stateTimer exceeds 18.
  // One that does not waits until it exceeds 23, then turns suspicious and follows.
  if (stateTimer > (target ? 15 : 20) + searchJitter) {
    if (target) {
      setState(kStateAttack);
    } else {
      setAlertMode(kSuspicious);
      setState(kStateFollowX);
    }
  }
}

// ---- The held guard ------------------------------------------------------------------------

void CEnemy::updateHeld() {
  CHero* hero = theHero();
  if (!hero) return;
  switch (state) {
    case kStateHeld1:
    case kStateHeld2:
      // The held states copy the hero's position, fixed point included, every frame so the guard
      // moves with him.
      facingLeft = hero->facingLeft;
      x = hero->x;
      y = hero->y;
      xFixed = hero->xFixed;
      yFixed = hero->yFixed;
      break;
    case kStateHeldEnd:
      if (animEnded) {
        // When the end animation finishes, the guard faces opposite to the hero's facing and
        // patrols, alerted.
        facingLeft = hero->facingLeft ? 0 : 1;
        setState(kStatePatrol);
        setAlertMode(kAlerted);
      }
      break;
    default:
      break;
  }
}

// ---- Moves and tests ---------------------------------------------------------------------------

bool CEnemy::closeInToShoot(int32_t reach) {
  if (!target) return false;
  // Within fireRange there is nothing left to close, and a guard holding position never runs.
  if (distance(target->x - x, target->y - y) <= fireRange) return true;
  if (holdsPosition()) return false;
  faceTowards(target);
  if (anim != kRunAnim) {
    setAnim(kRunAnim);
    // A new run starts at a random sprite frame from 0 to 3.
    spriteFrame = CGame::random(0, 3);
  }
  vx = mirrorX(speed);
  // The guard stops and reports success when its next step would end within reach px of the
  // target's x.
  if (std::abs(((xFixed + vx) >> 8) - target->x) <= reach) {
    vx = 0;
    return true;
  }
  return false;
}

int32_t CEnemy::aimAnim(bool shooting) {
  int32_t a = 0;
  if (target) {
    // Within 10 px the angle is taken as 270 for a crouching hero and 0 otherwise; with no target
    // it stays 0.
    if (isNear(target->x, target->y, 10)) {
      CHero* hero = theHero();
      a = target == hero && hero->isCrouchPose() ? 270 : 0;
    } else {
      a = CGame::atan2Deg(x - target->x, y - target->y);
    }
  }
  // Example: 90 degrees gives 4 when shooting and 17 when looking; 270 gives 5 or 18; 0, 30 or 150
  // give 3 or 12.
  if (a > 30 && a < 150) return shooting ? 4 : 17;
  if (a > 210 && a < 330) return shooting ? 5 : 18;
  return shooting ? 3 : 12;
}

int32_t CEnemy::shotStandOff() {
  const int32_t d = target ? std::abs(y - target->y) : 0;
  // 0.364 x d (the tangent of 20 degrees) in 1/256 px; 64-bit so that no
  // height a level can hold overflows it.
  const int32_t v = d <= 40 ? 40 : static_cast<int32_t>(((static_cast<int64_t>(d) << 8) * 364 / 1000) >> 8);
  // Example: d 100 gives (25600 * 364 / 1000) >> 8 = 36, plus random(-3, 5); any d of 40 or less
  // gives 40.
  return v + CGame::random(-3, 5);
}

bool CEnemy::isBlockedAhead(bool respectPost) {
  const int32_t k = kind();
  // Workers, and fixed-post guards when alerted, count as blocked whenever respectPost is set, so
  // updateAttack stands them and returnToView stops them.
  if (respectPost && (k == kKindWorker || (hasFixedPost() && alertMode == kAlerted))) return true;
  const int32_t ahead = intAt(boxRel, 2) + 8;
  const int32_t top = intAt(boxRel, 1), bottom = intAt(boxRel, 3);
  // A wall 8 px past the box front is tile 16 just above the feet, or bits 0xC0 at the head or the
  // feet.
  const bool wall = tileAt(ahead, bottom - 2) == 16 || (tileAt(ahead, top) & 0xC0) != 0 ||
                    (tileAt(ahead, bottom) & 0xC0) != 0;
  const int32_t floor = tileAt(ahead, bottom + 8);
  CHero* hero = theHero();
  const int32_t posture = hero ? hero->postureMode : 0;
  // The tile 8 px below must block or be 2. An empty one is accepted only for a worker when the
  // hero's postureMode is 1, or for a PostHigh guard when it is 2.
  const bool acceptsGap = floor == 0 && ((k == kKindWorker && posture == 1) || (k == kKindPostHigh && posture == 2));
  const bool free = !wall && (isBlocking(floor) || floor == 2 || acceptsGap);
  return !free;
}

bool CEnemy::isBlockedBehind() {
  const int32_t back = intAt(boxRel, 0) - 8;
  const int32_t top = intAt(boxRel, 1), bottom = intAt(boxRel, 3);
  const int32_t px = x + mirrorX(intAt(boxRel, 0) - 4);
  const int32_t feet = tileAt(back, bottom);
  const int32_t floor = tileAt(back, bottom + 8);
  // The guard also counts as blocked when the point 4 px behind its box lies outside the 800 px
  // starting at cameraX.
  const bool free = (tileAt(back, top) & 0xC0) == 0 && !isBlocking(feet) && feet != 16 && px >= cameraX() &&
                    px <= cameraX() + 800 && (isBlocking(floor) || floor == 2);
  return !free;
}

bool CEnemy::backAway(int32_t tx, int32_t, int32_t range) {
  // True means stop and shoot: there is no target, the guard holds position, it is within 5 px of
  // tx, it is blocked behind, or the target is beyond range.
  if (!target || holdsPosition() || std::abs(x - tx) < 5 || isBlockedBehind() ||
      distance(target->x - x, target->y - y) > range) {
    vx = 0;
    return true;
  }
  setAnim(kBackAwayAnim);
  vx = tx < x ? -speed : speed;
  const int32_t eyeX = x + (vx >> 8);
  const int32_t eyeY = y + intAt(boxRel, 1);
  const bool seen =
      rayCast(eyeX, eyeY, target->x, target->y + intAt(target->boxRel, 1) + 40, kSightLine) == 0 ||
      rayCast(eyeX, eyeY, target->x, target->y + intAt(target->boxRel, 3), kSightLine) == 0;
  // The guard keeps backing (false) only while the target stays visible from the next position and
  // within range; otherwise it stops and shoots.
  if (seen && distance(((xFixed + vx) >> 8) - target->x, y - target->y) <= range) return false;
  vx = 0;
  return true;
}

void CEnemy::returnToView() {
  // The guard runs toward cameraX + 400 and stops when blocked or within two steps of it. Without
  // the alarm, it also goes back to patrol.
  facingLeft = x > cameraX() + 400 ? 1 : 0;
  setAnim(kRunAnim);
  vx = mirrorX(speed);
  if (isBlockedAhead(true) || std::abs(x - cameraX() - 400) < (speed >> 8) * 2) {
    setAnim(kStandAnim);
    vx = 0;
  }
  if (!alarmOn()) returnToPatrol(false);
}
