// CEnemy: the guard's fields and the shared speech bubble's start values.
#include "game/actors/CEnemy.h"

#include "core/statics.h"

void CEnemy::initFields() {
  alertMode = 0;
  target = nullptr;
  lit = 0;
  fireRange = 0;
  searchJitter = 0;
  shotDamage = 0;
  speed = 0;
  counted = 0;
  restingOn = nullptr;
  registerActorFields({&target, &restingOn});
}

void CEnemy::construct() {
  initFields();
  CActor::construct();
}

void CEnemy::staticInit() {
  CEnemy_Statics& s = getStaticClass()->CEnemy;
  s.bubblePriority = -1;
  s.bubbleText = -1;
  s.bubbleFrames = 0;
  s.bubbleSpeaker = -1;
}
