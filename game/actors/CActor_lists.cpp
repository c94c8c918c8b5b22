// The frame of the actors: the activity test, the update, interactive and
// paint-layer lists rebuilt once a frame, the update pass and the searches
// over the guards of the interactive list.
#include <cstdlib>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/actors/actor_access.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

// Guard state that the searches treat as out of play. Query 11 and count mode 2 select it; the
// other queries and count modes exclude it.
constexpr int32_t kNeutralised = 70;

// Appends to a list; a full list takes no more (a level never has more than
// 70 actors active at once).
void append(ObjectArray* list, int32_t& count, CActor* actor) {
  // The count grows only when an actor is stored, so a full or missing list drops further actors
  // without error.
  if (list && list->elements() && count >= 0 && count < list->length) list->elements()[count++] = actor;
}

CEnemy* asGuard(CActor* a) {
  // Both the type and the class id must match before the cast.
  return a && a->actorType == CActor::kEnemyType && a->classId == cid::CEnemy ? static_cast<CEnemy*>(a) : nullptr;
}

}  // namespace

// Only the counts are reset. Stale entries past each count stay in the arrays, but every reader
// stops at its count.
void CActor::clearListCounts() {
  CActor_Statics& s = actorStatics();
  s.updateCount = s.interactiveCount = 0;
  s.layerCount100 = s.layerCount90 = s.layerCount70 = s.layerCount50 = s.layerCount30 = s.layerCount10 = 0;
}

// Both parameters are ignored. The hero is never listed here, and updateActive and
// paintHeroOnPlane handle it separately.
void CActor::buildActiveLists(int32_t, int32_t) {
  CActor_Statics& s = actorStatics();
  clearListCounts();
  CHero_Statics& h = getStaticClass()->CHero;
  h.cameraSnap = 1;
  h.cameraRegionsOn = 1;
  for (int32_t i = 0; i < s.actorCount; ++i) {
    CActor* a = actorAt(i);
    if (!a) continue;
    // Every actor's zone is refreshed, including the hero and disabled actors, before the overlap
    // test.
    a->updateZone();
    // The always-active flag wins over the disabled flag and over the zone test.
    const bool candidate =
        a->actorType != kHeroType && (a->hasFlag(kFlagAlwaysActive) ||
                                      (!a->hasFlag(kFlagDisabled) && rectsOverlap(a->zone, activeRect())));
    // isActive sets flags as a side effect. The short-circuit means it runs only for candidates.
    if (candidate && a->isActive()) {
      a->addToLists();
    } else {
      // Marks the actor as out of this frame's lists.
      a->listed = 0;
    }
  }
}

bool CActor::isActive() {
  if (activity == kFinished) return false;
  // Of the activity values other than kActive and kEnabledAgain, only 2 counts as active, and it
  // skips the per-type steps below.
  if (activity != kActive && activity != kEnabledAgain) return activity == 2;
  switch (actorType) {
    case 53:
      updateBoxes();
      break;
    case 4:
    case 9:
    case 10:
    case 11:
    case 12:
      // The flag stays set, so on later frames these types pass the candidate test without the
      // zone overlap.
      setFlag(kFlagAlwaysActive);
      break;
    case 5:
      activateZoneByAnim();
      break;
    case 68:
      // Type 68 becomes always active only when its second parameter is not negative.
      if (param(1) >= 0) setFlag(kFlagAlwaysActive);
      break;
    default:
      break;
  }
  return true;
}

// Type 5 actors showing one of these animations become permanently always active.
void CActor::activateZoneByAnim() {
  switch (anim) {
    case 1: case 2: case 4: case 5: case 6: case 7: case 8:
      setFlag(kFlagAlwaysActive);
      break;
    default:
      break;
  }
}

void CActor::addToLists() {
  CActor_Statics& s = actorStatics();
  // Every listed actor is updated. Interactive ones can also be found by the guard searches, and
  // each goes into exactly one paint layer.
  listed = 1;
  append(s.updateList, s.updateCount, this);
  if (isInteractive()) append(s.interactiveList, s.interactiveCount, this);
  switch (takePaintLayer()) {
    case 100:
      append(s.layerList100, s.layerCount100, this);
      break;
    case 90:
      append(s.layerList90, s.layerCount90, this);
      break;
    case 70:
      append(s.layerList70, s.layerCount70, this);
      break;
    case 50:
      append(s.layerList50, s.layerCount50, this);
      break;
    case 10:
      append(s.layerList10, s.layerCount10, this);
      break;
    // Any layer value not named above, 30 included, paints in layer 30.
    default:
      append(s.layerList30, s.layerCount30, this);
      break;
  }
}

void CActor::updateActive() {
  CActor_Statics& s = actorStatics();
  // The count is read once: the pass covers the list as it was built.
  const int32_t n = s.updateCount;
  for (int32_t i = 0; i < n; ++i) {
    if (CActor* a = listAt(s.updateList, i)) a->update();
  }
  // The hero is updated last, once a frame, after every listed actor.
  if (CHero* hero = actorStatics().hero) hero->update();
}

void CActor::update() {
  // The animation advances first, so animEnded reflects this frame before a queued animation takes
  // over.
  updateAnimation();
  if (queuedAnim != -1 && animEnded) {
    setAnim(queuedAnim);
    queuedAnim = -1;
  }
  updateByType();
}

// Returns the interactive-list index of the first guard matching the query, not its actorId, or -1
// if none matches. a and b are used only by query 10.
int32_t CActor::findEnemy(int32_t query, int32_t a, int32_t b) {
  const CActor_Statics& s = actorStatics();
  for (int32_t i = 0; i < s.interactiveCount; ++i) {
    CEnemy* g = asGuard(listAt(s.interactiveList, i));
    if (!g) continue;
    bool match = false;
    switch (query) {
      case 10:
        // Query 10 asks for a guard in state 250 whose box is crossed by the segment from (a, b)
        // to this actor's target point.
        match = g->state == 250 && segmentHitsRect(a, b, targetX, targetY, g->box);
        break;
      case 11:
        // Query 11 asks for a neutralised guard standing inside this actor's zone.
        match = zoneContains(g->x, g->y) && g->state == kNeutralised;
        break;
      case 12:
        // Query 12 asks for a live guard whose body box overlaps this actor's box.
        match = boxesOverlap(g) && g->state != kNeutralised;
        break;
      case 13:
        match = g->alertMode == 0 && g->state == 253;
        break;
      case 14:
        // Query 14 asks for a live guard in the active rectangle, not in animation 50, within 20
        // pixels vertically and in front of this actor.
        match = rectsOverlap(g->box, activeRect()) && g->state != kNeutralised && g->anim != 50 &&
                std::abs(g->y - y) <= 20 && isInFront(g);
        break;
      default:
        break;
    }
    if (match) return i;
  }
  return -1;
}

// Mode 0 counts live guards in the active rectangle that have a target. Mode 1 counts live guards
// whose zone overlaps it. Mode 2 counts neutralised guards whose zone overlaps it.
int32_t CActor::countEnemies(int32_t mode) {
  const CActor_Statics& s = actorStatics();
  int32_t n = 0;
  for (int32_t i = 0; i < s.interactiveCount; ++i) {
    CEnemy* g = asGuard(listAt(s.interactiveList, i));
    if (!g) continue;
    switch (mode) {
      case 0:
        if (rectsOverlap(g->box, activeRect()) && g->state != kNeutralised && g->target) ++n;
        break;
      case 1:
        if (rectsOverlap(g->zone, activeRect()) && g->state != kNeutralised) ++n;
        break;
      case 2:
        if (rectsOverlap(g->zone, activeRect()) && g->state == kNeutralised) ++n;
        break;
      default:
        // An unknown mode returns 0 as soon as the first guard is met.
        return 0;
    }
  }
  return n;
}

bool CActor::listContains(ShortArray* list, int32_t n, int32_t id) {
  for (int32_t i = 0; i < n; ++i) {
    // An n past the array's length, or a null list, ends the search with false rather than reading
    // further.
    if (!list || i >= list->length) return false;
    if (list->elements()[i] == id) return true;
  }
  return false;
}
