// The framework's view of the guards until the level-object subsystem is built.
#include "game/actors/CEnemy.h"

#include "core/statics.h"

void CEnemy::initFields() {}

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
