// CEnemy's behaviour states: the state entries, the per-frame AI, the
// unaware and suspicious guard, giving up and raising the alarm.
#include "core/statics.h"
#include "game/actors/CEnemy.h"
#include "game/actors/actor_access.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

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
      setAnim(anim == 4 ? 17 : anim == 5 ? 18 : 12);
      searchJitter = CGame::random(-5, 5);
      break;
    case kStateWoken:
      clearExtFlag(kFlagBodyNoticed);
      setAnim(11);
      break;
    case kStateRevive:
      vx = vy = 0;
      setAnim(57);
      break;
    case kStatePose:
      vx = vy = 0;
      setAnim(getLevelParam(2));
      break;
    case kStateWaitForHero:
      vx = vy = 0;
      setAnim(0);
      break;
    case kStateWatch:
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

void CEnemy::updateAI() {}
void CEnemy::updateUnaware() {}
void CEnemy::updateSuspicious(CEnemy*) {}
void CEnemy::returnToPatrol(bool) {}
void CEnemy::raiseAlert() {}
