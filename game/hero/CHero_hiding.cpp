// CHero, hiding spots and passages: entering and leaving the spots, the
// game's hidden flag while the hero is inside, the disguise of the type-25
// spot, the concealment over moving cover, the passages (type 63) that take
// the hero from object to object or into a cinematic or a zone, and the
// remote view that gadget 9 opens at a passage.
//
// The hero's plane is 1 while it hides behind or inside an object and 2 in
// the open. Walks to a spot go through startMoveTo(x, hero y, walk, arrive).
// Everything a passage names (the next object, the viewed object, the
// animations) comes from its level parameters: ids are looked up through
// actorAt (a missing object is none), and animation numbers go through
// setAnim, which copes with any value.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_game.h"

namespace {

constexpr int32_t kUp = 1;
constexpr int32_t kFire = 5;
// This is the tile value that footprintAlong searches for.
constexpr int32_t kFootprint = 64;
constexpr int32_t kPassageType = 63;
constexpr int32_t kRemoteViewItem = 9;
// Type-29 spots: the marker shown over the hero, and from which entry on
// it changes.
constexpr int32_t kSpotMarker = 76;
constexpr int32_t kSpotMarkerLater = 68;
constexpr int32_t kSpotMarkerFrames = 25;
constexpr int32_t kSpotUsesBeforeChange = 3;

bool in(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set) {
    if (s == v) return true;
  }
  return false;
}

// Raised to lo first, then lowered to hi (as the camera's bounds are).
int32_t raiseThenLower(int32_t v, int32_t lo, int32_t hi) {
  // When lo is above hi, hi wins. For example, with lo 400 and hi 200 the result is 200 whatever v
  // is.
  if (v < lo) v = lo;
  if (v > hi) v = hi;
  return v;
}

// A footprint tile (a block's or a door's) somewhere along the object's
// box at its feet.
bool footprintAlong(CActor* a) {
  // This searches box values 0 to 2 at offset 0; findTileAlong returns -1 when nothing is found.
  return a->findTileAlong(static_cast<int32_t>(Array::getInt(a->boxRel, 0)),
                          static_cast<int32_t>(Array::getInt(a->boxRel, 2)), 0, kFootprint, true) != -1;
}

bool isTypeOf(CActor* a, std::initializer_list<int32_t> types) { return a && in(a->actorType, types); }

}  // namespace

// ---- Hiding spots -------------------------------------------------------------------

bool CHero::useHidingSpot(bool enter) {
  // Only entering is refused while busy or during an alarm; leaving is always tried.
  if (enter && (isBusyWithActor() || herogame::isAlarmOn())) return false;
  const CActor_Statics& s = getStaticClass()->CActor;
  // The first overlapping spot in the update list decides the outcome. A handled spot returns at
  // once, and some refusals also end the search with false.
  for (int32_t i = 0; i < s.updateCount; ++i) {
    CActor* spot = listAt(s.updateList, i);
    if (!spot || !isHidingSpotType(spot->actorType)) continue;
    const int32_t type = spot->actorType;
    if ((type == 19 || type == 20) && disguised) continue;
    // These spot types are usable only while their picture is 0 or 1.
    if ((type == 23 || type == 25 || type == 26 || type == 30) && spot->anim != 0 && spot->anim != 1) continue;
    // Boxes are refreshed before the overlap test so that a moved spot is tested where it stands.
    spot->updateBoxes();
    if (!boxesOverlap(spot)) continue;
    switch (type) {
      case 14:
        if (disguised) return false;
        interactTarget = spot;
        if (enter) {
          faceTowards(spot);
          spot->setState(1);
          startMoveTo(spot->x, y, 40, 202, true);
        } else {
          setAnim(203);
        }
        return true;
      case 15:
        faceTowards(spot);
        interactTarget = spot;
        if (enter) {
          spot->setState(1);
          startMoveTo(spot->x, y, 40, 134, true);
        } else {
          setAnim(135);
        }
        return true;
      case 16:
      case 22:
        interactTarget = spot;
        if (enter) spot->setState(1);
        setAnim(enter ? 36 : 37);
        return true;
      case 19:
      case 20:
        interactTarget = spot;
        if (enter) spot->setState(1);
        setAnim(enter ? 185 : 186);
        return true;
      case 21:
        faceTowards(spot);
        interactTarget = spot;
        if (enter) {
          spot->setState(1);
          startMoveTo(spot->x, y, 40, 36, true);
        } else {
          startMoveTo(spot->x, y, 52, 37, true);
        }
        return true;
      case 23:
      case 25:
      case 26:
      case 30:
        faceTowards(spot);
        // A footprint tile along the spot refuses it and stops the search.
        if (footprintAlong(spot)) return false;
        interactTarget = spot;
        if (enter) {
          spot->setState(1);
          startMoveTo(spot->x, y, 40, 93, true);
        } else {
          setAnim(95);
        }
        return true;
      case 29:
        // Leaving type 29 acts only when a target is set, yet it returns true either way. Pose 232
        // goes to 54, 234 goes to 116, and the use count resets once it is above 3.
        if (!enter) {
          if (interactTarget) {
            interactTarget = nullptr;
            if (anim == 232) {
              setAnim(54);
            } else if (anim == 234) {
              setAnim(116);
            }
            if (spotUseCount > kSpotUsesBeforeChange) spotUseCount = 0;
            herogame::setHeroHidden(false);
          }
          return true;
        }
        interactTarget = spot;
        spot->setState(1);
        // Crouched poses 116 and 117 walk in with 117 and arrive in 233; otherwise the hero walks
        // with 40 and arrives in 228.
        if (anim == 116 || anim == 117) {
          startMoveTo(spot->x, y, 117, 233, true);
        } else {
          startMoveTo(spot->x, y, 40, 228, true);
        }
        stateTimer = 0;
        return true;
      default:
        break;
    }
  }
  return false;
}

void CHero::applyAnimationInteraction(int32_t a) {
  // Called with an animation number, this updates the target's picture or the hero's side of the
  // spot for that animation.
  CActor* t = interactTarget;
  switch (a) {
    case 202:
    case 203:
      if (isTypeOf(t, {14})) t->setAnim(0);
      break;
    case 36:
    case 37:
      if (isTypeOf(t, {22, 16})) {
        t->setAnim(0);
      } else if (isTypeOf(t, {21})) {
        t->setAnim(2);
        t->queuedAnim = 0;
      }
      if (a == 37) {
        herogame::setHeroHidden(false);
        setPlane(2);
      }
      break;
    case 93:
    case 95:
      // The spot opens (picture 2, then 3 queued) only from picture 0 or 1.
      if (isTypeOf(t, {23, 25, 26, 30}) && (t->anim == 0 || t->anim == 1)) {
        t->setAnim(2);
        t->queuedAnim = 3;
      }
      if (a == 93) {
        if (t) setX(t->x);
        // Entering snaps the hero to the spot's x facing right; leaving faces left.
        facingLeft = 0;
      } else {
        if (isTypeOf(t, {25})) {
          // Leaving a type-25 spot toggles the disguise, and putting it on drops the gadget.
          disguised = disguised ? 0 : 1;
          if (disguised) gadget = 0;
        }
        facingLeft = 1;
      }
      break;
    case 185:
    case 186:
      if (isTypeOf(t, {19, 20})) t->setAnim(0);
      break;
    case 134:
      if (t) setX(t->x);
      facingLeft = 0;
      break;
    case 228:
    case 233:
      // Each entry into a type-29 spot counts here; after more than 3 uses the marker changes.
      spotUseCount += 1;
      break;
    default:
      break;
  }
}

void CHero::updateHidingState() {
  CActor* t = interactTarget;
  const bool ended = animEnded != 0;
  auto outInTheOpen = [this] {
    herogame::setHeroHidden(false);
    setPlane(2);
    interactTarget = nullptr;
  };
  auto hidden = [this] {
    herogame::setHeroHidden(true);
    setPlane(1);
  };
  switch (anim) {
    case 186:
      if (ended) {
        setAnim(54);
        // This writes the hidden flag directly instead of going through setHeroHidden.
        herogame::heroHidden() = false;
        setPlane(2);
        interactTarget = nullptr;
      }
      break;
    case 95:
      // The hero counts as in the open as soon as the spot's picture reaches 3, before pose 95
      // ends.
      if (t && t->anim == 3) {
        herogame::setHeroHidden(false);
        setPlane(2);
      }
      if (ended) {
        setAnim(54);
        outInTheOpen();
      }
      break;
    case 36:
      if (ended) {
        // The end of 36 leaves the hero in pose -3, hidden on plane 1.
        setAnim(-3);
        hidden();
      }
      break;
    case 37:
    case 135:
      if (ended) {
        setAnim(54);
        outInTheOpen();
      }
      break;
    case 93:
      // The hero hides as soon as the spot shows picture 3, then holds pose 94 at the spot's x.
      if (t && t->anim == 3) hidden();
      if (ended) {
        setAnim(94);
        if (t) setX(t->x);
        hidden();
      }
      break;
    case 134:
      if (ended) {
        if (t) t->setAnim(0);
        setAnim(136);
        hidden();
      }
      break;
    case 185:
      if (ended) {
        setAnim(54);
        hidden();
      }
      break;
    case 202:
      // Hiding starts on frame 3 of 202, and leaving on frame 2 of 203, ahead of each animation's
      // end.
      if (spriteFrame == 3) hidden();
      if (ended) {
        setAnim(204);
        herogame::setHeroHidden(true);
      }
      break;
    case 203:
      if (spriteFrame == 2) {
        setPlane(2);
        herogame::setHeroHidden(false);
      }
      if (ended) {
        setAnim(54);
        outInTheOpen();
      }
      break;
    default:
      break;
  }
  // Entry poses 228 and 233 settle into holding poses 232 and 234.
  if ((anim == 228 || anim == 233) && ended) setAnim(anim == 228 ? 232 : 234);
  if (in(anim, {228, 232, 233, 234})) {
    stateTimer += 1;
    // The marker is drawn only for the first 25 frames in the spot.
    if (stateTimer <= kSpotMarkerFrames) {
      const int32_t marker = spotUseCount > kSpotUsesBeforeChange ? kSpotMarkerLater : kSpotMarker;
      CGame::addElement(4, marker, x - herogame::cameraX(), y - herogame::cameraY() - 5, 65, 0, 0, 1, 1);
    }
    // Inside the spot the hidden flag is set on each call unless an alarm is on and enemies are
    // counted.
    if (!herogame::isAlarmOn() || CActor::countEnemies(0) == 0) herogame::heroHidden() = true;
  }
}

void CHero::checkLeaveHidingSpot() {
  // Any key press or an alarm leaves the spot.
  if ((anim == 232 || anim == 234) && (CGame::anyKeyPressed() || herogame::isAlarmOn())) useHidingSpot(false);
}

void CHero::checkConcealment() {
  // The concealment flag is only ever set here, on the first overlapping type 10 or 11 while not
  // busy and with a zero alert meter.
  if (isBusyWithActor() || herogame::game().ingame.alertMeter != 0) return;
  const CActor_Statics& s = getStaticClass()->CActor;
  for (int32_t i = 0; i < s.updateCount; ++i) {
    CActor* a = listAt(s.updateList, i);
    if (isTypeOf(a, {10, 11}) && boxesOverlap(a)) {
      herogame::heroConcealed() = true;
      return;
    }
  }
}

// ---- Passages and the remote view -----------------------------------------------------

bool CHero::tryUsePassage() {
  if (isHandlingActor()) return false;
  const CActor_Statics& s = getStaticClass()->CActor;
  for (int32_t i = 0; i < s.updateCount; ++i) {
    CActor* p = listAt(s.updateList, i);
    if (!p || p->actorType != kPassageType) continue;
    p->updateBoxes();
    if (!boxesOverlap(p)) continue;
    // Parameter 0 selects up as the passage key; otherwise fire is used.
    const int32_t k = p->param(0) != 0 ? kUp : kFire;
    const bool fire = CGame::isKeyPressed(kFire);
    if (!CGame::isKeyPressed(k) && !fire) continue;
    // A vertical gap over 20 px ends the whole search with false.
    if (std::abs(p->y - y) > 20) return false;
    if (p->state != 1 && p->state != 2) continue;
    if (footprintAlong(p)) return false;
    // With parameter 10 set to 1, fire never enters the passage. It may open the remote view (item
    // 9 held as the gadget, calm or previous render mode 1), and it always returns false.
    if (p->param(10) == 1 && fire) {
      CGame_Statics& g = herogame::game();
      const bool calm = g.ingame.alertMeter < 1 && g.ingame.suspicion < 1;
      if (itemValue(kRemoteViewItem, 0) > 0 && gadget == kRemoteViewItem &&
          (calm || g.screens.previousRenderMode == 1)) {
        if (CActor* viewed = actorAt(p->param(1))) openRemoteView(viewed);
      }
      return false;
    }
    if (CGame::isKeyPressed(k)) {
      faceTowards(p);
      passageObject = p;
      p->setState(1);
      // The walk pose stays 155 when already in 155 or 156. The arrival pose is parameter 6 minus
      // 1.
      startMoveTo(p->x, y, anim == 155 || anim == 156 ? 155 : 40, p->param(6) - 1, true);
      return true;
    }
  }
  return false;
}

void CHero::openRemoteView(CActor* a) {
  CGame_Statics& g = herogame::game();
  IntArray* widths = g.map.mapWidths;
  IntArray* heights = g.map.mapHeights;
  // A missing or empty size table counts as 0.
  const int32_t mapWidth = widths && widths->length > 0 ? widths->elements()[0] : 0;
  const int32_t mapHeight = heights && heights->length > 0 ? heights->elements()[0] : 0;

  // The remote view's centre, then the bounds of the window camera's left
  // and top edges around it, kept inside the map.
  const int32_t centreX = raiseThenLower(a->x + 80, 400, mapWidth - 400);
  const int32_t centreY = raiseThenLower(a->y + 80, 210, mapHeight - 210);
  // These round down to the 560 by 480 block holding the object; for example, x 1300 gives 1120.
  const int32_t blockX = (a->x / 560) * 560;
  const int32_t blockY = (a->y / 480) * 480;
  // The left bound is the larger of the block edge and centre minus 600. The right bound is the
  // smaller of block edge plus 400 and the centre.
  int32_t minX = blockX > centreX - 600 ? blockX : centreX - 600;
  int32_t maxX = blockX + 400 < centreX ? blockX + 400 : centreX;
  int32_t minY = blockY > centreY - 410 ? blockY : centreY - 410;
  int32_t maxY = centreY - 190;
  // Window edges stay within the map for an 800 by 420 window whose focus lies 400 and 210 px
  // inside it.
  minX = raiseThenLower(minX, 0, mapWidth - 800);
  maxX = raiseThenLower(maxX, 0, mapWidth - 800);
  minY = raiseThenLower(minY, 0, mapHeight - 420);
  maxY = raiseThenLower(maxY, 0, mapHeight - 420);
  // The focus is the centre held between the bounds' own focus points.
  const int32_t viewX = raiseThenLower(centreX, minX + 400, maxX + 400);
  const int32_t viewY = raiseThenLower(centreY, minY + 210, maxY + 210);

  CGame_Statics::LevelView& v = g.levelView;
  v.secondFocusX = viewX;
  v.secondFocusY = viewY;
  v.secondMinX = minX;
  v.secondMaxX = maxX;
  v.secondMinY = minY;
  v.secondMaxY = maxY;
  // When the window top lies above the object's y minus 75, this is the negative gap. For example,
  // viewY 400 and y 500 give 190 - 425 = -235.
  v.secondViewY = viewY - 210 < a->y - 75 ? (viewY - 210) - (a->y - 75) : 0;

  startAnim(280, 281);
  // The latched masks: the press that opened the view is not seen again.
  CGame_KeyStatics& keys = g.keys;
  keys.keysPressed.store(0, std::memory_order_relaxed);
  keys.keysReleased.store(0, std::memory_order_relaxed);
  keys.keysHeld.store(0, std::memory_order_relaxed);
}

void CHero::updatePassage() {
  CActor* p = passageObject;
  const bool ended = animEnded != 0;
  // The passage is at its hold point when its picture equals parameter 4.
  const bool atHold = p && p->anim == p->param(4);
  // Exit poses 97 and 189 bring the hero back to plane 2 at the hold point, and at their end to
  // standing, unhidden.
  if (anim == 97 || anim == 189) {
    if (atHold) setPlane(2);
    if (ended) {
      setAnim(54);
      if (isGroundPose()) settleOnFloor();
      herogame::heroHidden() = false;
      setPlane(2);
      passageObject = nullptr;
    }
    return;
  }
  if (anim != 96 && anim != 190) return;
  if (atHold) setPlane(1);
  if (!ended) return;
  // Parameter 1 names the next object. Another passage moves the hero there, plays its parameter 7
  // minus 1 and keeps plane 1, so chained passages go on.
  CActor* next = p ? actorAt(p->param(1)) : nullptr;
  passageObject = next;
  if (next && next->actorType == kPassageType) {
    setX(next->x);
    setY(next->y);
    setAnim(next->param(7) - 1);
    setPlane(1);
    return;
  }
  // A cinematic zone, a zone, or nothing to lead to: the hero comes out
  // where it went in.
  if (next && next->actorType == 4) {
    next->startOwnCinematic();
  } else if (next && next->actorType == 5) {
    next->applyZone();
  }
  passageObject = nullptr;
  setPlane(2);
  setAnim(56);
}
