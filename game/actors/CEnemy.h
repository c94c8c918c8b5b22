#pragma once
// CEnemy: the guards (actors of type 9). This file holds the guard's fields
// and set-up hooks; its behaviour overrides come with the guards' own code.

#include "game/actors/CActor.h"

class CEnemy : public CActor {
 public:
  static constexpr uint16_t kClassId = cid::CEnemy;

  // Alert modes.
  static constexpr int32_t kUnaware = 0;
  static constexpr int32_t kSuspicious = 1;
  static constexpr int32_t kAlerted = 2;
  static constexpr int32_t kHeld = 3;

  void initFields();
  void construct();

  // The static initialiser, done in place at start-up: the speech bubble is
  // empty (priority -1, text -1, no frames, speaker -1).
  static void staticInit();

  // ---- What the hero's takedowns ask of a guard ------------------------------
  // A guard of kinds 5 to 8, at a fixed post.
  bool hasFixedPost();
  // The guard is drawn on the hero's side of the scenery.
  bool isOnHeroPlane();

  // ---- Fields, in order, after CActor's ------------------------------------
  int32_t alertMode;   // 0 unaware, 1 suspicious, 2 alerted, 3 held by the hero
  CActor* target;      // the actor the guard is after, else null
  int32_t lit;         // stood in a light zone during the hero's timed action
  int32_t fireRange;   // px within which the guard stops and shoots
  int32_t searchJitter;
  int32_t shotDamage;
  int32_t speed;       // running speed, 1/256 px a frame
  uint8_t counted;     // its neutralisation is counted in the statistics
  CActor* restingOn;   // the block a fallen body lies on, else null
};
