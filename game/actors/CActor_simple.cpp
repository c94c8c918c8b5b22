// The small object types whose whole behaviour is a few lines: camera
// regions, hiding spots, containers and trap doors opened by key presses,
// pressure plates. Also the per-type dispatch of the update and of the
// state entries.
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/actor_access.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

// Routes each actor's per-frame update and its state entries to a handler chosen by actorType, and
// holds the handlers that take only a few lines. setState stores the new state before it calls
// enterTypeState, so each state change of these types runs its entry handler once, and that
// handler reads the new value. updateByType runs every frame. Hiding spots share one type list for
// their entry but split into plain and queued updates. Pressure plates test for overlap each frame
// and signal a linked actor through trigger.
constexpr int32_t kTriggerCode = 2;

// A linear scan; an empty list gives false.
bool contains(std::initializer_list<int32_t> list, int32_t v) {
  for (int32_t e : list) {
    if (e == v) return true;
  }
  return false;
}

}  // namespace

// These twelve types go to enterHidingSpotState in enterTypeState, and updateByType covers the
// same twelve across its three hiding-spot cases.
bool CActor::isHidingSpotType(int32_t type) {
  return contains({14, 15, 16, 19, 20, 21, 22, 23, 25, 26, 29, 30}, type);
}

// Types not listed fall to default and get no per-frame work here. Type 21 differs from 23, 25, 26
// and 30 only in which ended animations may hand over to a queued one.
void CActor::updateByType() {
  switch (actorType) {
    case 6:
      updateCameraRegion();
      break;
    case 12:
      updateWatcher();
      break;
    case 46:
      updateCollectable();
      break;
    case 48: case 49:
      updateKeyPrompt();
      break;
    case 54: case 55:
      updateBreakable();
      break;
    case 56:
      updateBlast();
      break;
    case 57:
      updateThrowable(this);
      break;
    case 58:
      updateItem9Pickup();
      break;
    case 73:
      updateSupplyOrTerminal();
      break;
    case 77:
      updateItem4Object();
      break;
    case 78:
      updateExplosive();
      break;
    case 84:
      updateSweep();
      break;
    case 85:
      updateMinigameTerminal();
      break;
    case 92:
      updateSwing();
      break;
    case 95:
      updateHeavyThrowable();
      break;
    case 101:
      updateFloorTrap();
      break;
    case 102:
      updateLauncher();
      break;
    case 103:
      updateProjectile();
      break;
    case 14: case 15: case 16: case 19: case 20: case 22: case 29:
      updateHidingSpot();
      break;
    case 21:
      updateHidingSpotQueued({0, 2});
      break;
    case 23: case 25: case 26: case 30:
      updateHidingSpotQueued({2, 3, 5});
      break;
    case 68:
      updatePushBlock();
      break;
    case 86:
      updateTrapDoor();
      break;
    case 87:
      updatePressurePlate();
      break;
    default:
      break;
  }
}

// The hiding-spot test comes before the switch, so no hiding-spot type reaches a case below. Type
// 86 has no handler of its own: entering state 2 only starts animation 2, and updateTrapDoor waits
// for that animation to end.
void CActor::enterTypeState() {
  if (isHidingSpotType(actorType)) {
    enterHidingSpotState(state);
    return;
  }
  switch (actorType) {
    case 68:
      enterBlockState(state);
      break;
    case 69:
      enterSpawnerState(state);
      break;
    case 12:
      enterWatcherState(state);
      break;
    case 57:
      enterThrowableState(state);
      break;
    case 73:
      enterSupplyState(state);
      break;
    case 78:
      enterExplosiveState(state);
      break;
    case 85:
      enterMinigameTerminalState(state);
      break;
    case 95:
      enterHeavyThrowableState(state);
      break;
    case 102:
      enterType102State(state);
      break;
    case 103:
      enterProjectileState(state);
      break;
    case 86:
      if (state == 2) setAnim(2);
      break;
    case 87:
      enterPressurePlateState(state);
      break;
    default:
      break;
  }
}

// Reads the hero's inventory entry kCarriedItem as an int row, and uses its kLinkColumn value as
// the id of an actor.
CActor* CActor::carriedObject() {
  CHero* hero = actorStatics().hero;
  if (!hero) return nullptr;
  constexpr int32_t kCarriedItem = 3, kLinkColumn = 3;
  return actorAt(intAt(static_cast<IntArray*>(objectAt(hero->inventory, kCarriedItem)), kLinkColumn));
}

int32_t CActor::getCarriedVariant() {
  CActor* carried = carriedObject();
  // -1 stands for nothing carried or no hero.
  return carried ? carried->variant : -1;
}

void CActor::updateCameraRegion() {
  StaticClass* block = getStaticClass();
  CHero* hero = block->CActor.hero;
  // Acts only while camera regions are on and the hero stands inside this actor's zone.
  if (!block->CHero.cameraRegionsOn || !hero || !zoneContains(hero->x, hero->y)) return;
  CGame_Statics& g = block->CGame;
  g.levelObjects.regionBoundsSet = true;
  g.camera.cameraMinX = intAt(zone, 0);
  // The zone's right and bottom edges are reduced by 800 and 420 to give the camera's maximum. For
  // example, a zone with a right edge of 2000 lets cameraMaxX reach only 1200.
  g.camera.cameraMaxX = intAt(zone, 2) - 800;
  g.camera.cameraMaxY = intAt(zone, 3) - 420;
  g.camera.cameraMinY = intAt(zone, 1);
  g.camera.cameraBoundsExtra = param(0);
  block->CHero.cameraSnap = 0;
}

void CActor::initHidingSpot() {
  // Anim 1 at init selects state 0, and any other anim selects state 1. The anim is then reset to
  // 0 after setState has already run the state entry.
  setState(anim == 1 ? 0 : 1);
  setAnim(0);
}

// Entering state 1 spreads to every other listed actor of the same type whose zone overlaps this
// one, so joined pieces switch together. Each of those setState calls re-enters this method.
// Because state is written before the entry runs, the state != 1 test ends the chain.
void CActor::enterHidingSpotState(int32_t s) {
  if (s != 1) return;
  const CActor_Statics& statics = actorStatics();
  for (int32_t i = 0; i < statics.updateCount; ++i) {
    CActor* a = listAt(statics.updateList, i);
    if (a && a != this && a->actorType == actorType && rectsOverlap(a->zone, zone) && a->state != 1) a->setState(1);
  }
  setAnim(0);
}

void CActor::updateHidingSpot() {
  // Works only in state 0. It recomputes each frame: anim 1 while the hero's box overlaps the
  // zone, anim 0 otherwise.
  if (state != 0) return;
  CHero* hero = actorStatics().hero;
  setAnim(hero && rectsOverlap(hero->box, zone) ? 1 : 0);
}

void CActor::updateHidingSpotQueued(std::initializer_list<int32_t> anims) {
  if (state == 0) {
    updateHidingSpot();
    return;
  }
  // In state 1, when an animation from the allowed list ends, the queued animation plays and the
  // queue is reset to -1. With nothing queued, anim 0 plays. For type 21 the list is {0, 2}, so an
  // ended anim 3 changes nothing.
  if (state != 1 || !contains(anims, anim) || !animEnded) return;
  if (queuedAnim != -1) {
    const int32_t next = queuedAnim;
    queuedAnim = -1;
    setAnim(next);
  } else {
    setAnim(0);
  }
}

void CActor::enterSpawnerState(int32_t s) {
  // state is written directly to 2 after the entry, not through setState, so no second entry runs.
  // A param(0) below 1 names no linked actor. Otherwise that actor is moved here, sent command 0,
  // put into state -1 and given a stateTimer of 8.
  if (s != 1) return;
  setAnim(anim != 0 ? 3 : 1);
  done = 1;
  state = 2;
  if (param(0) < 1) return;
  if (CActor* a = actorAt(param(0))) {
    a->setPosition(x, y);
    a->onCommand(0, nullptr);
    a->setState(-1);
    a->stateTimer = 8;
  }
}

void CActor::updateTrapDoor() {
  // Once the animation started on entering state 2 has ended, anim 3 is set and done is marked.
  if (state == 2 && animEnded) {
    setAnim(3);
    done = 1;
  }
}

bool CActor::isPlatePressed() {
  const CActor_Statics& s = actorStatics();
  const CGame_Statics::Camera& c = gameStatics().camera;
  for (int32_t i = 0; i < s.updateCount; ++i) {
    CActor* a = listAt(s.updateList, i);
    // A listed actor of type 9, 10, 11, 12 or 68 presses the plate only when it is on screen and
    // its box overlaps the plate. The hero presses it by overlap alone, with no on-screen test.
    if (a && contains({9, 12, 68, 10, 11}, a->actorType) && a->isOnScreen(c.cameraX, c.cameraY) && a->boxesOverlap(this)) {
      return true;
    }
  }
  CHero* hero = s.hero;
  return hero && hero->boxesOverlap(this);
}

void CActor::updatePressurePlate() {
  // State 0 goes to 2 when pressed, and 2 goes to 1 when released. State 1 returns to 0 only after
  // its animation ends, and pressure during state 1 is ignored.
  switch (state) {
    case 0:
      if (isPlatePressed()) setState(2);
      break;
    case 2:
      if (!isPlatePressed()) setState(1);
      break;
    case 1:
      if (animEnded) setState(0);
      break;
    default:
      break;
  }
}

void CActor::enterPressurePlateState(int32_t s) {
  // States 0 and 2 use their own number as the animation and call trigger on the actor named by
  // param(0), so the target hears both the press and the release. State 1 only plays anim 1. A
  // negative param(0) means there is no target.
  if (s == 1) {
    setAnim(1);
    return;
  }
  if (s != 0 && s != 2) return;
  setAnim(s);
  if (param(0) >= 0) {
    if (CActor* target = actorAt(param(0))) target->trigger(kTriggerCode, this);
  }
}
