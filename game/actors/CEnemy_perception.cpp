// CEnemy's perception: a guard sees the hero (canSee, asked every frame
// through updateSight), hears the events other objects send (notify) and
// finds the bodies of other guards (findVisibleBody). What it does then is
// the behaviour's business.
#include <algorithm>
#include <cstdlib>

#include "core/statics.h"
#include "game/actors/CEnemy.h"
#include "game/actors/actor_access.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

// The rayCast kind that canSeeBody uses for sight lines.
constexpr int32_t kSightLine = 100;
constexpr int32_t kLightZoneType = 5;
constexpr int32_t kLightZoneAnim = 6;
constexpr int32_t kWatchedAction = 21;  // the hero's timed action that any light betrays
constexpr int32_t kScanLineView = 1;

// Events.
constexpr int32_t kGunfire = 1;
constexpr int32_t kTurnToward = 2;
constexpr int32_t kStandDown = 8;
constexpr int32_t kTurnTowardToo = 10;
constexpr int32_t kAlertHere = 15;
constexpr int32_t kWake = 30;
constexpr int32_t kNoise = 49;
constexpr int32_t kNearbyGunfire = 50;
constexpr int32_t kGuardAlert = 60;

bool alarmOn() { return gameStatics().screens.alarmOn; }
bool scanLineView() { return gameStatics().screens.renderMode == kScanLineView; }

bool animIn(int32_t a, std::initializer_list<int32_t> set) { return std::find(set.begin(), set.end(), a) != set.end(); }

// An actor is cast only when both its type and its class match; anything else gives null.
CEnemy* asGuard(CActor* a) {
  return a && a->actorType == CActor::kEnemyType && a->classId == cid::CEnemy ? static_cast<CEnemy*>(a) : nullptr;
}

}  // namespace

bool CEnemy::canSee(CActor* other) {
  if (!other) return false;
  // The hero's own fields come from the level's hero (other is the hero in every call).
  CHero* hero = other->classId == cid::CHero ? static_cast<CHero*>(other) : actorStatics().hero;
  if (!hero) return false;

  // With the alarm on, range, facing and disguise are not checked: hasLineOfSight alone decides,
  // and it gets a false flag when the hero is unseen or the scan-line view is on.
  if (alarmOn()) return hasLineOfSight(!CGame::isHeroUnseen() && !scanLineView(), other);

  // Anim 27 counts as facing the hero, whatever the guard's facing.
  const bool front = anim == 27 || isInFront(other);
  const int32_t k = kind();
  // A worker watches only what the hero works on. In animations 60 to 64, or when facing, it sees
  // him whenever its box overlaps the hero's interactTarget, with no line-of-sight test.
  if (k == kKindWorker) {
    CActor* work = hero->interactTarget;
    if (!work) return false;
    return ((anim >= 60 && anim <= 64) || front) && boxesOverlap(work);
  }
  if (isDirectlyAboveOrBelow(other)) return false;

  // Example: an ordinary guard sees 620 px, only ahead; a marksman sees 800 ahead; a posed guard
  // in its pose sees 180 in any direction; a fixed-post guard sees 220 ahead.
  int32_t range = 620;
  bool enabled = front;
  if (k == kKindMarksman) {
    range = 800;
  } else if (k == kKindPosed && state == kStatePose) {
    range = 180;
    enabled = true;
  } else if (hasFixedPost()) {
    // A fixed-post guard ignores a hero in animation 50 or 39 who is working at something while
    // off this guard's plane.
    if ((hero->anim == 50 || hero->anim == 39) && !isOnHeroPlane() && hero->interactTarget) return false;
    range = 220;
  }
  bool seen = isInViewRange(enabled, range, other);
  // These tests can only clear seen, so each one hides the hero whatever the range test found.
  if (state != kStateGoToBody && animIn(hero->anim, {110, 111, 112})) seen = false;
  if (std::abs(y - hero->y) >= 241) seen = false;
  if (hero->disguised || animIn(hero->anim, {107, 109})) seen = false;

  // A guard that once stood in a light zone while the hero worked at a timed
  // action watches for him only while it is itself in the active area.
  if (hero->timedAction != -1 && lit != 1) {
    const CActor_Statics& s = actorStatics();
    for (int32_t i = 0; i < s.updateCount; ++i) {
      CActor* a = listAt(s.updateList, i);
      if (a && a->actorType == kLightZoneType && a->anim == kLightZoneAnim && rectsOverlap(a->zone, box)) {
        lit = 1;
        break;
      }
    }
  }
  if ((hero->timedAction == kWatchedAction || lit == 1) && !rectsOverlap(box, activeRect())) seen = false;
  if (CGame::isHeroUnseen() || scanLineView()) seen = false;
  return hasLineOfSight(seen, other);
}

void CEnemy::updateSight() {
  CHero* hero = actorStatics().hero;
  // target is cleared on every frame the hero is not seen, and the attack and search states test
  // it.
  target = hero && canSee(hero) ? hero : nullptr;
}

void CEnemy::notify(int32_t kind, int32_t px, int32_t py, int32_t) {
  // A neutralised guard hears only kWake, unless it is in animation 14.
  if (state == kStateNeutralised && kind != kWake && anim != 14) return;
  switch (kind) {
    // Nearby gunfire counts only within 120 px, and then it acts like gunfire.
    case kNearbyGunfire:
      if (!isNear(px, py, 120)) break;
      [[fallthrough]];
    case kGunfire:
    case kGuardAlert:
      // A guard that is already alerted or investigating keeps its state.
      if (isAlive() && alertMode != kAlerted && state != kStateInvestigate) {
        setAlertMode(kSuspicious);
        setState(kStateStartled);
      }
      break;
    case kTurnToward:
    case kTurnTowardToo:
      facingLeft = px < x ? 1 : 0;
      break;
    case kStandDown:
      setAlertMode(kUnaware);
      setState(kStatePatrol);
      break;
    case kAlertHere:
      if (alertMode != kAlerted) {
        setAlertMode(kAlerted);
        facingLeft = px < x ? 1 : 0;
        setState(kStateStartled);
      }
      break;
    case kWake:
      setAnim(9);
      break;
    case kNoise: {
      setAlertMode(kSuspicious);
      setState(kStateInvestigate);
      // Up to 20 px nearer to the guard than the noise.
      const int32_t s = px < x ? 1 : -1;
      const int32_t d = std::min(std::abs(px - x), 20);
      targetX = static_cast<int16_t>(px + s * CGame::random(0, d));
      targetY = static_cast<int16_t>(py);
      break;
    }
    default:
      break;
  }
}

bool CEnemy::canSeeBody(CEnemy* body) {
  if (!body) return false;
  // Living guards are never bodies, and a body more than 80 px above the guard is not seen.
  if (body->y < y - 80 || body->isAlive()) return false;
  // A body behind the guard counts only when their boxes overlap or the alarm is on.
  if (!isInFront(body) && !boxesOverlap(body) && !alarmOn()) return false;
  const CGame_Statics::Camera& cam = gameStatics().camera;
  if (!body->isOnScreen(cam.cameraX, cam.cameraY)) return false;
  // A post guard sees only the bodies of post guards, and other guards see no post guard's body.
  if ((kind() == kKindPost || body->kind() == kKindPost) && kind() != body->kind()) return false;
  const int32_t eyeY = y + intAt(boxRel, 1);
  // One clear ray from the guard's eye to either the left or the right edge of the body, at the
  // body's y, is enough.
  return rayCast(x, eyeY, body->x + intAt(body->boxRel, 0), body->y, kSightLine) == 0 ||
         rayCast(x, eyeY, body->x + intAt(body->boxRel, 2), body->y, kSightLine) == 0;
}

CEnemy* CEnemy::findVisibleBody() {
  const CActor_Statics& s = actorStatics();
  for (int32_t i = 0; i < s.updateCount; ++i) {
    CEnemy* g = asGuard(listAt(s.updateList, i));
    if (!g || g == this || g->isAlive()) continue;
    // Bodies already noticed are skipped unless this guard is reviving. The first visible body in
    // update-list order is returned.
    if (g->hasExtFlag(kFlagBodyNoticed) && state != kStateRevive) continue;
    if (canSeeBody(g)) return g;
  }
  return nullptr;
}
