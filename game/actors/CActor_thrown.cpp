// Objects the hero throws, breaks, lifts or swings on: the throwable object
// he carries as item 3 (type 57) with the operations of carrying, placing
// and throwing it; breakable objects (54, 55), the blast (56) and the
// explosive (78) they set off; the heavy object he lifts and throws (95);
// the swinging rope (92) and the floor trap (101). Also the pop-up step
// that every object released from a container takes first.
#include <cstdlib>

#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/actor_access.h"
#include "game/actors/objects_common.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_links.h"

using namespace actors;
using namespace objects;

namespace {

// Per-frame update and state-entry code for each listed object type, driven by its state number:
// entry hooks set animations, flags and velocities, and update methods test tiles and the hero to
// choose the next state. A throwable object pops up and is taken as the carried item.
// placeCarriedObject then stores a launch point, and throwCarriedObject gives the object speed
// from the hero's aim; its flight bounces off tiles until it rests. A breaking object hits every
// blast and explosive in the shared update list, and those in turn hit the hero and overlapping
// guards. The heavy object follows the hero's animations from lift to throw, then falls to rest.
constexpr int32_t kBreakHit = 39;
constexpr int32_t kBreakAmount = 110;
constexpr int32_t kBlastDeath = 48;
constexpr int32_t kBlastOnGuard = 40;
constexpr int32_t kHeavyHit = 35;
constexpr int32_t kRestSpeed = 256;  // a thrown object rests once both speeds are within this

// Null is accepted, so a carried link that names no actor gives false.
bool isThrowable(CActor* a) { return a && a->actorType == 57; }

}  // namespace

// ---- Pop-up ---------------------------------------------------------------------

bool CActor::stepPopUp() {
  // Only actors in state -1 pop up. It returns true on every pop-up frame, including the one that
  // ends it, so callers skip their own state logic that frame.
  if (state != -1) return false;
  if (stateTimer > 0) --stateTimer;
  // The timer drops before the move, so each rise is smaller: a timer of 3 lifts the actor by 2,
  // then 1, then 0, and state 0 is set on that last frame. A timer already at 0 ends the pop-up at
  // once.
  setPosition(x, y - stateTimer);
  if (stateTimer == 0) state = 0;
  return true;
}

// ---- Type 57, the throwable object ----------------------------------------------

void CActor::enterThrowableState(int32_t s) {
  // State 1 (carried) marks the object done and arms one splash for its next flight. State 3
  // (resting after a throw) picks the variant's resting animation.
  if (s == 1) {
    done = 1;
    splashPending = 1;
    setAnim(2);
  } else if (s == 3) {
    setAnim(variant == 1 ? 7 : 0);
  }
}

void CActor::updateThrowable(CActor* object) {
  // Any other actor type, or no actor, is ignored.
  if (isThrowable(object)) object->stepThrowable();
}

void CActor::stepThrowable() {
  updateBoxes();
  // moveWithCollision below still runs on pop-up frames.
  if (!stepPopUp()) {
    switch (state) {
      case 0:
      case 3:
        // A resting object (state 3) needs the hero's touch. In state 0 a timer of 0 also takes
        // it, so an object whose pop-up has just ended is picked up on the next frame without
        // contact.
        if (touchesHero(this) || (state == 0 && stateTimer == 0)) {
          // The notice is shown only for visible objects, but the item link and count are set
          // either way.
          if (hasFlag(kFlagVisible)) notice(variant == 1 ? 79 : 78);
          setItemValue(kCarriedItem, kLinkColumn, actorId);
          setItemValue(kCarriedItem, kCountColumn, 1);
          pickUpSound();
          setState(1);
        }
        break;
      case 2:
        // splashPending is set on entering state 1, so a throw makes at most one splash, on the
        // first frame a water surface is found.
        if (splashPending) {
          const int32_t surface = findWaterSurface(this, -relEdge(this, 1));
          if (surface != -1) {
            ASpriteEx* splash = static_cast<ASpriteEx*>(objectAt(gameStatics().screens.sprites, 13));
            const int32_t frames = splash ? splash->getAFrameCount(10) : 0;
            // The splash is placed in screen coordinates: world x and the surface minus the
            // camera, with kViewTop added to y. Its length is the frame count of animation 10 of
            // sprite 13, or 0 when that sprite is missing.
            CGame::addElement(19, 13, 10, x - cameraX(), surface + kViewTop - cameraY(), 0, 0, frames, 2);
            splashPending = 0;
          }
        }
        throwableFlightStep();
        break;
      // A placed object (state 4) bounces and rests by the same rules but doesn't rejoin the
      // carried item when it rests.
      case 4:
        throwableFlightStep();
        break;
      default:
        break;
    }
  }
  moveWithCollision();
}

void CActor::throwableFlightStep() {
  if (vx != 0) {
    // The probe is one pixel beyond the leading box edge, at the object's y. A wall reverses vx
    // and keeps a third of it, so 900 becomes -300.
    const int32_t front = vx > 0 ? boxEdge(this, 2) + 1 : boxEdge(this, 0) - 1;
    if (isBlocking(CGame::tileAt(front, y))) vx = -(vx / 3);
  }
  // Only the floor while moving down or the ceiling while moving up counts as a hit.
  const bool falling = vy > 0 && isBlocking(CGame::tileAt(x, boxEdge(this, 3) + 1));
  const bool rising = vy < 0 && isBlocking(CGame::tileAt(x, boxEdge(this, 1) - 1));
  if (falling || rising) {
    // Only a thrown object landing gets the effect and the sound; variant 1's animations 7 and 8
    // land silently.
    if (state == 2 && falling) {
      effectCounter = 2;
      if (anim != 7 && anim != 8) CGame::playSoundOnce(13);
    }
    // Either hit reverses vy at a quarter and cuts vx to a third: vy 2000 and vx 600 become -500
    // and 200.
    vy = -(vy / 4);
    vx = vx / 3;
  }
  // Rest needs both speeds within kRestSpeed. A thrown object then links back as the carried
  // item's actor, waits in state 3 for the hero's touch, and broadcasts a noise.
  if (std::abs(vx) <= kRestSpeed && std::abs(vy) <= kRestSpeed) {
    vx = vy = ay = 0;
    settleOnFloor();
    if (state == 2) {
      setItemValue(kCarriedItem, kLinkColumn, actorId);
      setState(3);
      broadcastEvent(this, kNoiseEvent, 2);
    }
  }
}

bool CActor::placeCarriedObject(int32_t px, int32_t py) {
  CActor* object = carriedObject();
  CHero* h = hero();
  // Fails, changing nothing, without a carried object or when the target tile is solid.
  if (!object || isSolid(CGame::tileAt(px, py))) return false;
  // launchCarriedObject later moves the object to this home point, so placing must come before a
  // throw.
  object->homeX = px;
  object->homeY = py;
  if (h) object->facingLeft = h->facingLeft;
  object->setState(4);
  return true;
}

void CActor::launchCarriedObject(CHero* hero) {
  CActor* object = carriedObject();
  if (!object || !hero) return;
  object->setPosition(object->homeX, object->homeY);
  // The throw speed is 8 times the two sinDeg results of the hero's aim angle, with the horizontal
  // part mirrored to his facing; ay 512 then pulls the object down in flight.
  object->vx = hero->mirrorX(8 * CGame::sinDeg(hero->aimAngle, false));
  object->vy = 8 * CGame::sinDeg(hero->aimAngle, true);
  object->ay = 512;
}

bool CActor::throwCarriedObject(CHero* hero) {
  CActor* object = carriedObject();
  if (!object || !hero) return false;
  launchCarriedObject(hero);
  // The launch point is tested. If it lies in a solid tile, the object stays linked as carried and
  // the hero gets state 3 instead, although the object has already been moved and given speed.
  if (!isSolid(CGame::tileAt(object->x, object->y))) {
    object->setState(2);
    object->setAnim(object->variant == 1 ? 8 : 1);
    // Clearing the link ends carrying; the link is set again when the flight comes to rest.
    hero->setItemValue(kCarriedItem, kLinkColumn, -1);
  } else {
    hero->state = 3;
  }
  return true;
}

// ---- Types 54 and 55, breakable objects; type 56, the blast ------------------------

void CActor::updateBreakable() {
  updateBoxes();
  updateFrameRect();
  // The break happens when the state-1 animation ends; the move to state 2 keeps it from
  // repeating.
  if (state == 1 && animEnded) {
    const CActor_Statics& s = actorStatics();
    const int32_t n = s.updateCount;
    // Every blast and explosive in the update list is hit, with no distance test, so one break
    // sets off all of them being updated this frame.
    for (int32_t i = 0; i < n; ++i) {
      CActor* a = listAt(s.updateList, i);
      if (a && (a->actorType == 56 || a->actorType == 78)) a->onHit(this, kBreakHit, kBreakAmount);
    }
    setAnim(2);
    setState(2);
    done = 1;
  }
  moveWithCollision();
}

void CActor::updateBlast() {
  // In state 0 with animation 1, the blast hits itself with the same values a breaking object
  // sends.
  if (state == 0 && anim == 1) onHit(this, kBreakHit, kBreakAmount);
  if (state == 1) {
    CHero* h = hero();
    // The hero is hit, then the blast leaves state 1. Guards are still tested this frame because
    // the state was checked above, and each overlapping guard is hit on every frame of state 1.
    if (h && boxesOverlap(h)) {
      h->onHit(this, kBlastDeath, -1);
      setState(2);
    }
    const CActor_Statics& s = actorStatics();
    const int32_t n = s.updateCount;
    for (int32_t i = 0; i < n; ++i) {
      CActor* a = listAt(s.updateList, i);
      if (a && a->actorType == kEnemyType && boxesOverlap(a)) a->onHit(this, kBlastOnGuard, kBreakAmount);
    }
  }
  moveWithCollision();
}

// ---- Type 78, the explosive ---------------------------------------------------------

void CActor::enterExplosiveState(int32_t s) {
  // Only entry to state 1 acts: animation 0 starts, 3 becomes prevAnim, the attack box strikes at
  // once with hitPoints as the amount, and sound 16 plays.
  if (s != 1) return;
  setAnim(0);
  prevAnim = 3;
  hitWithAttackBox(hitPoints);
  CGame::playSoundOnce(16);
}

void CActor::updateExplosive() {
  updateBoxes();
  updateFrameRect();
  if (state != 1) return;
  // Throughout state 1 the explosive is marked done and strikes every frame.
  done = 1;
  hitWithAttackBox(hitPoints);
  if (!animEnded) return;
  setAnim(3);
  setState(2);
  const CActor_Statics& s = actorStatics();
  const int32_t n = s.updateCount;
  // When the animation ends, each guard in the update list that is on screen is told of a noise at
  // the explosive's position.
  for (int32_t i = 0; i < n; ++i) {
    CActor* a = listAt(s.updateList, i);
    if (a && a->actorType == kEnemyType && a->isOnScreen(cameraX(), cameraY())) a->notify(kNoiseEvent, x, y, actorId);
  }
}

// ---- Type 95, the heavy throwable -----------------------------------------------------

void CActor::enterHeavyThrowableState(int32_t s) {
  // Each variant owns eight animations, and the state number picks one: variant 1 in state 4 plays
  // animation 12.
  const int32_t base = variant * 8;
  switch (s) {
    case 0:
      tileCollision = 1;
      break;
    // While lifted the object ignores tiles; entry to states 0 and 4 turns tile collision back on.
    case 1:
      setAnim(base + 1);
      done = 1;
      tileCollision = 0;
      break;
    case 2:
    case 3:
      setAnim(base + s);
      break;
    case 4: {
      tileCollision = 1;
      vx = mirrorX(6320);
      vy = -1000;
      ay = 1000;
      // Before the animation switches, the object is centred on its box in the last frame of the
      // current animation, so the flight starts where the throw left it. With no sprite or no
      // frames, it keeps its position.
      const int32_t frames = sprite ? sprite->getAFrameCount(anim) : 0;
      if (frames > 0) {
        updateBoxesFor(anim, frames - 1);
        setPosition((boxEdge(this, 0) + boxEdge(this, 2)) / 2, (boxEdge(this, 1) + boxEdge(this, 3)) / 2);
      }
      setAnim(base + 4);
      break;
    }
    case 5:
      setAnim(base + 5);
      vx = 0;
      break;
    case 6:
      vx = vy = ax = ay = 0;
      setAnim(base + 6);
      queuedAnim = base + 7;
      setPosition(x, y - 40);
      settleOnFloor();
      break;
    default:
      break;
  }
  // Every state entry restarts stateTimer; the update adds one each frame.
  stateTimer = 0;
}

void CActor::updateHeavyThrowable() {
  // Edges come from the boxes as they stand; this update doesn't refresh them before probing.
  const int32_t l = boxEdge(this, 0), t = boxEdge(this, 1), r = boxEdge(this, 2), b = boxEdge(this, 3);
  const int32_t mid = (l + r) / 2;
  // Tiles are probed one pixel past an edge at the left, middle and right. Here any blocked probe
  // counts as ground, while state 6 needs all three.
  auto anyBelow = [&] {
    return isBlocking(CGame::tileAt(r, b + 1)) || isBlocking(CGame::tileAt(mid, b + 1)) ||
           isBlocking(CGame::tileAt(l, b + 1));
  };
  auto land = [this] {
    vy = 0;
    ay = 0;
    setState(6);
  };
  CHero* h = hero();
  switch (state) {
    case 1:
    case 2:
      // Lifting ends with the animation; the object then stays always active until it reaches
      // state 6.
      if (state == 1 && animEnded) {
        setFlag(kFlagAlwaysActive);
        setState(2);
      } else if (state == 2 && h) {
        // While held, the object follows the hero's animation: 231 starts the throw. During 230,
        // pressing key 3 while facing right or key 4 while facing left turns it around.
        if (h->anim == 231) {
          setState(3);
        } else if (h->anim == 230) {
          if ((CGame::isKeyPressed(3) && !facingLeft) || (CGame::isKeyPressed(4) && facingLeft)) turnAround();
        }
      }
      // If the hero's hit points fall below 1 while the object is lifted or held, it drops
      // straight to rest.
      if ((state == 1 || state == 2) && h && h->hitPoints < 1) setState(6);
      break;
    case 3:
      if (animEnded) setState(4);
      break;
    case 4: {
      if (vx != 0) {
        const int32_t front = vx > 0 ? r + 1 : l - 1;
        // A wall at the top, middle or bottom of the leading edge stops the flight, and state 5
        // then lets the object fall.
        if (isBlocking(CGame::tileAt(front, y)) || isBlocking(CGame::tileAt(front, t)) ||
            isBlocking(CGame::tileAt(front, b))) {
          vx = 0;
          setState(5);
          break;
        }
      }
      // While rising or level, the object tests the ceiling; while falling, it lands on any ground
      // below.
      if (vy <= 0) {
        if (isBlocking(CGame::tileAt(r, t - 1)) || isBlocking(CGame::tileAt(mid, t - 1)) ||
            isBlocking(CGame::tileAt(l, t - 1))) {
          vx = 0;
          setState(5);
          break;
        }
      } else if (anyBelow()) {
        land();
        break;
      }
      // findEnemy's result indexes the interactive list. The guard found is hit with amount 100,
      // and the object falls.
      const int32_t g = findEnemy(12, 0, 0);
      if (g >= 0) {
        if (CActor* guard = listAt(actorStatics().interactiveList, g)) guard->onHit(this, kHeavyHit, 100);
        setState(5);
      }
      break;
    }
    case 5:
      if (anyBelow()) land();
      break;
    case 6: {
      clearFlag(kFlagAlwaysActive);
      const bool resting = isBlocking(CGame::tileAt(r, b + 1)) && isBlocking(CGame::tileAt(mid, b + 1)) &&
                           isBlocking(CGame::tileAt(l, b + 1));
      // Gravity 3000 stays on while any of the three probes under the object is open.
      ay = resting ? 0 : 3000;
      break;
    }
    default:
      break;
  }
  ++stateTimer;
  moveWithCollision();
}

// ---- Type 92, the swinging rope --------------------------------------------------------

void CActor::updateSwing() {
  // Only state 1 swings. stateTimer is the phase in 10-degree steps, counting up or down by
  // startFacingLeft.
  if (state != 1) return;
  const int32_t step = startFacingLeft ? 1 : -1;
  // The reach is two fifths of hitPoints: 200 gives 80.
  const int32_t reach = hitPoints * 80 / 200;
  int32_t dx = (reach * CGame::sinDeg(10 * stateTimer, true)) >> 8;
  // With param 0 at 1 the swing decays. A product of the current and next offsets below 1 means
  // the rope is at or crossing the middle, and each such frame takes one hit point. At 0 the rope
  // hangs straight and toggleHangingDrop runs. The product is widened to 64 bits.
  if (param(0) == 1) {
    const int32_t next = (reach * CGame::sinDeg(10 * (stateTimer + step), true)) >> 8;
    if (static_cast<int64_t>(next) * dx < 1) --hitPoints;
    if (hitPoints < 1) {
      dx = 0;
      toggleHangingDrop();
    }
  }
  // The end point lies on a circle of radius 200 centred 200 above home. dx 0 gives homeY; dx 80
  // gives isqrt(33600) = 183, so y is homeY - 17.
  setPosition(homeX + dx, homeY - 200 + CGame::isqrt(40000 - dx * dx));
  stateTimer += step;
}

// ---- Type 101, the floor trap ------------------------------------------------------------

void CActor::updateFloorTrap() {
  // Each frame the cell 20 left of x is written with -125; while the trap is sprung, it is then
  // overwritten with -3.
  CGame::editCollisionRect(x - 20, y, 1, 1, -125);
  CHero* h = hero();
  // The hero must overlap the trap with his x strictly between its left and right edges.
  const bool heroOnTrap = h && boxesOverlap(h) && boxEdge(this, 0) < h->x && h->x < boxEdge(this, 2);
  switch (state) {
    case 0:
      // States are assigned directly, so no state entry code runs for the trap.
      if (heroOnTrap) {
        setAnim(1);
        stateTimer = 0;
        state = 1;
      }
      break;
    case 1:
      if (!heroOnTrap) {
        setAnim(0);
        state = 0;
        stateTimer = 0;
        break;
      }
      // The hero must stay on the trap 13 frames running; stepping off resets the count.
      if (++stateTimer < 13) break;
      setAnim(2);
      queuedAnim = 3;
      state = 3;
      h->stateTimer = 0;
      // h is non-null here because heroOnTrap held. A hero at or above the trap's y gets his y
      // from the trap's 40-pixel row (y 130 gives 120) minus relEdge(h, 1) plus 4. His x becomes
      // the column two past the one 20 left of the trap (x 100 gives 160).
      if (h->y <= y) {
        h->setAnim(82);
        h->setPosition(h->x, y / 40 * 40 - relEdge(h, 1) + 4);
        h->setAnim(148);
        h->queuedAnim = 149;
        h->setPosition(((x - 20) / 40 + 2) * 40, h->y);
      }
      break;
    case 3:
      CGame::editCollisionRect(x - 20, y, 1, 1, -3);
      break;
    default:
      break;
  }
}

// ---- The hero's links to these objects --------------------------------------------------

void herolinks::toggleHangingDrop(CActor* object) {
  // A null object is ignored.
  if (object) object->toggleHangingDrop();
}

// Forwards to the static throw and drops its result.
void herolinks::throwCarriedObject(CHero* hero) { CActor::throwCarriedObject(hero); }
