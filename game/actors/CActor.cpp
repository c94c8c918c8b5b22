// CActor: construction, the flag word, paint layers, the zone and facing.
#include "game/actors/CActor.h"

#include <cstdlib>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/actor_access.h"
#include "game/framework/array_literals.h"

using namespace actors;

// Zeroes every field, including the references, before `Object::construct` runs, so no stale
// pointer is ever registered or traced.
void CActor::initFields() {
  paintLayerOverride = 0;
  listed = 0;
  actorId = 0;
  actorType = 0;
  flags = 0;
  spriteSlot = 0;
  anim = 0;
  prevAnim = 0;
  queuedAnim = 0;
  x = 0;
  xFixed = 0;
  y = 0;
  yFixed = 0;
  zone = nullptr;
  zoneRel = nullptr;
  params = nullptr;
  activity = 0;
  vx = 0;
  vy = 0;
  ax = 0;
  ay = 0;
  hitPoints = 0;
  facingLeft = 0;
  palette = 0;
  mapping = 0;
  boxValid = 0;
  attackBox = nullptr;
  attackBoxValid = 0;
  snapshot = nullptr;
  work = nullptr;
  done = 0;
  sprite = nullptr;
  effectCounter = 0;
  frameTimer = 0;
  animEnded = 0;
  tileCollision = 0;
  state = 0;
  variant = 0;
  startFacingLeft = 0;
  homeX = 0;
  homeY = 0;
  stateTimer = 0;
  cineTrack = 0;
  cineKey = 0;
  spriteAnim = 0;
  spriteFrame = 0;
  transform = 0;
  boxRel = nullptr;
  box = nullptr;
  countdownA = 0;
  countdownB = 0;
  cameraTimer = 0;
  onLift = 0;
  path = 0;
  pathNode = 0;
  targetX = 0;
  targetY = 0;
  pathWait = 0;
  enemyWork = 0;
  pathAction = 0;
  pathNodeActor = 0;
  pathDone = 0;
  pathStarted = 0;
  splashPending = 0;
  sweepAngle = 0;
  sweepSpeed = 0;
  textWidth = 0;
  textHeight = 0;
  textFrames = 0;
  // A plain CActor registers only its own nine reference fields here; a subclass's initialiser
  // registers them together with its own through `registerActorFields`.
  registerActorFields({});
}

// Every field given is registered: a reference field left out of the map
// is not traced, and what it holds is collected under it.
void CActor::registerActorFields(std::initializer_list<const void*> own) {
  // CActor's nine reference fields come first and the subclass's follow, so one call covers the
  // whole object; the count is narrowed to `int32_t`.
  std::vector<const void*> fields = {&zone, &zoneRel, &params, &attackBox, &snapshot, &work, &sprite, &boxRel, &box};
  fields.insert(fields.end(), own.begin(), own.end());
  registerReferenceFields(this, fields.data(), static_cast<int32_t>(fields.size()));
}

void CActor::construct() {
  initFields();
  Object::construct();
  // The five rectangles are made after the fields are registered, so each new int[4] is held by a
  // traced field.
  zone = newIntArray(4);
  zoneRel = newIntArray(4);
  attackBox = newIntArray(4);
  boxRel = newIntArray(4);
  box = newIntArray(4);
  mapping = -1;
  tileCollision = 1;
  cineKey = 0;
  path = -1;
  pathNode = -1;
  pathAction = -1;
}

// ---- Per-type tables --------------------------------------------------------

bool CActor::typeHasFlag(int32_t type, int32_t bits) {
  return (byteAt(actorStatics().typeFlags, type) & bits) != 0;
}

int32_t CActor::typeLayerOf(int32_t type) { return byteAt(actorStatics().typeLayer, type); }

int32_t CActor::takePaintLayer() {
  // A negative override is a lasting layer, answered on every call: -2 gives layer 2 each frame.
  if (paintLayerOverride < 0) return -paintLayerOverride;
  // A positive override is used once and then cleared: override 3 gives 3 on this call, and the
  // type's table layer on the next.
  if (paintLayerOverride > 0) {
    int32_t layer = paintLayerOverride;
    paintLayerOverride = 0;
    return layer;
  }
  return typeLayerOf(actorType);
}

int32_t CActor::getPaintLayer() {
  // Reports the same layer as `takePaintLayer` but never consumes a one-shot override.
  return paintLayerOverride != 0 ? std::abs(paintLayerOverride) : typeLayerOf(actorType);
}

bool CActor::isInteractive() { return typeHasFlag(actorType, 0x01); }

int32_t CActor::getLevelParam(int32_t k) {
  ObjectArray* records = actorStatics().actorRecords;
  // The record is chosen by `actorId`, not by the type.
  return shortAt(static_cast<ShortArray*>(objectAt(records, actorId)), k);
}

int32_t CActor::param(int32_t k) { return intAt(params, k); }

// ---- Zone and facing ------------------------------------------------------

void CActor::updateZone() {
  const int32_t l = intAt(zoneRel, 0), t = intAt(zoneRel, 1), r = intAt(zoneRel, 2), b = intAt(zoneRel, 3);
  // The zone is used as stored when the facing matches the flag bit, and is mirrored about x
  // otherwise. Example: zoneRel {-10,-20,30,0} at (100,50) gives {90,30,130,50}, or mirrored
  // {70,30,110,50}; left stays at or below right.
  if ((facingLeft != 0) == ((flags & kFlagZoneFacesLeft) != 0)) {
    setRect(zone, x + l, y + t, x + r, y + b);
  } else {
    setRect(zone, x - r, y + t, x - l, y + b);
  }
}

bool CActor::zoneContains(int32_t px, int32_t py) {
  // All four edges are inclusive.
  return intAt(zone, 0) <= px && px <= intAt(zone, 2) && intAt(zone, 1) <= py && py <= intAt(zone, 3);
}

void CActor::turnAround() {
  facingLeft = facingLeft ? 0 : 1;
  // After the flip, the speed and acceleration signs follow the new facing whatever they were
  // before; a zero speed stays zero.
  vx = facingLeft ? -std::abs(vx) : std::abs(vx);
  ax = facingLeft ? -std::abs(ax) : std::abs(ax);
}

int32_t CActor::mirrorX(int32_t dx) { return facingLeft ? -dx : dx; }

void CActor::finish() {
  activity = kFinished;
  clearFlag(kFlagAlwaysActive);
}

void CActor::deactivate() {
  finish();
  setFlag(kFlagDisabled);
  clearFlag(kFlagVisible);
}

void CActor::setPosition(int32_t px, int32_t py) {
  x = px;
  y = py;
  // The fixed-point copies are in 1/256 pixel: px 3 gives xFixed 768.
  xFixed = px << 8;
  yFixed = py << 8;
}

bool CActor::isAlive() { return hitPoints > 0; }

// Types 10 and 11 cannot act while in state 2; every other type can in any state.
bool CActor::canAct() { return !((actorType == 10 || actorType == 11) && state == 2); }

// These hooks do nothing here; the subclasses give them meaning.
void CActor::onGrabbed(CActor*, int32_t) {}
void CActor::onReleased(CActor*, int32_t) {}
void CActor::onAnimationChanged(int32_t) {}

// ---- Statics ------------------------------------------------------------------

void CActor::initStatics() {
  StaticClass* block = getStaticClass();
  CActor_Statics& s = block->CActor;
  s.recordLength = kRecordLength;
  s.lastCheckpointId = -1;
  s.tempRect = newIntArray(4);
  s.noisePhases = intRowsOf({{0, 15, 12}, {1, 16, 13}});
  s.doorPhases = intRowsOf({{4, 8, 0}, {7, 11, 3}, {5, 9, 1}, {6, 10, 2}});
  s.liftRiders = newIntArray(10);
  s.sweepTable = intArrayOf({0, 6, 3, 6, 5, 6, 6, 6});
  // `keyPromptOwner` -1 means no actor owns the key prompt.
  block->CGame.levelObjects.keyPromptOwner = -1;
}

CActor* CActor::actorAt(int32_t id) { return static_cast<CActor*>(objectAt(actorStatics().actors, id)); }

CActor* CActor::listAt(ObjectArray* list, int32_t i) { return static_cast<CActor*>(objectAt(list, i)); }
