#pragma once
// What the object families (watchers, projectiles, thrown objects,
// pick-ups) share: the hero and the camera, the tile tests, the notices and
// sounds of pick-ups, and the hero's inventory rows they read and write.

#include <cstdint>

#include "game/actors/CActor.h"
#include "game/actors/actor_access.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

namespace objects {

constexpr int32_t kCountColumn = 0;  // inventory: count
constexpr int32_t kRangeColumn = 1;  // inventory: range or reload value
constexpr int32_t kLinkColumn = 3;   // inventory: id of the linked object, -1 none
constexpr int32_t kCarriedItem = 3;
constexpr int32_t kNoiseEvent = 49;
constexpr int32_t kAttackBoxHit = 29;
constexpr int32_t kPickUpSound = 17;
constexpr int32_t kViewTop = 60;  // the level area starts this far down the view

inline CHero* hero() { return actors::actorStatics().hero; }
inline int32_t cameraX() { return actors::gameStatics().camera.cameraX; }
inline int32_t cameraY() { return actors::gameStatics().camera.cameraY; }

using actors::isBlocking;
using actors::isSolid;

inline int32_t boxEdge(CActor* a, int32_t i) { return actors::intAt(a->box, i); }
inline int32_t relEdge(CActor* a, int32_t i) { return actors::intAt(a->boxRel, i); }

// The hero's box overlaps the actor's.
inline bool touchesHero(CActor* a) {
  CHero* h = hero();
  return h && a->boxesOverlap(h);
}

// A pick-up's notice: a banner with the text.
inline void notice(int32_t textId) { CGame::addElement(14, textId, 0, 0, 0, 0, 0, 34, 1); }
inline void pickUpSound() { CGame::playSound(1, kPickUpSound, 1, false); }

inline int32_t itemValue(int32_t item, int32_t column) {
  CHero* h = hero();
  return h ? h->itemValue(item, column) : 0;
}
inline void setItemValue(int32_t item, int32_t column, int32_t value) {
  if (CHero* h = hero()) h->setItemValue(item, column, value);
}

}  // namespace objects
