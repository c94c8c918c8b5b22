#pragma once
// CEnemy: the guards. This file holds the framework's view of them until
// the level-object subsystem is built.

#include "game/actors/CActor.h"

class CEnemy : public CActor {
 public:
  static constexpr uint16_t kClassId = cid::CEnemy;

  void initFields();
  void construct();

  // The static initialiser, done in place at start-up: the speech bubble is
  // empty (priority -1, text -1, no frames, speaker -1).
  static void staticInit();
};
