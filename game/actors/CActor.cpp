// The framework's view of the level objects until their subsystem is built.
#include "game/actors/CActor.h"

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/array_literals.h"

int32_t CActor::takePaintLayer() { return getPaintLayer(); }
int32_t CActor::getPaintLayer() { return 30; }
void CActor::update() {}
void CActor::paint(javax_microedition_lcdui_Graphics*, int32_t, int32_t) {}
void CActor::init() {}
void CActor::onCommand(int32_t, CActor*) {}
void CActor::trigger(int32_t, CActor*) {}
void CActor::onGrabbed() {}
void CActor::onReleased() {}
void CActor::onHit(CActor*, int32_t, int32_t) {}
void CActor::setState(int32_t newState) { state = newState; }
void CActor::paintOverlay(javax_microedition_lcdui_Graphics*, int32_t, int32_t) {}
bool CActor::isInteractive() { return false; }
void CActor::updateCinematic() {}
void CActor::startCinematic(int32_t) {}
void CActor::setAnim(int32_t animation) { anim = animation; }
void CActor::onAnimationChanged(int32_t) {}
bool CActor::isAlive() { return hitPoints > 0; }
bool CActor::canAct() { return true; }
bool CActor::probeMapCollision(int32_t) { return false; }
void CActor::moveWithCollision() {}
int32_t CActor::mirrorX(int32_t dx) { return dx; }
void CActor::saveState() {}
void CActor::restoreState() {}
void CActor::startPathAction() {}
void CActor::notify(int32_t, int32_t, int32_t, int32_t) {}
void CActor::updateSight() {}
bool CActor::canSee(CActor*) { return false; }

void CActor::initFields() {
  actorId = 0;
  actorType = 0;
  anim = 0;
  state = 0;
  x = 0;
  y = 0;
  vx = 0;
  vy = 0;
  fall = 0;
  hitPoints = 0;
  sprite = nullptr;
  registerReferenceFields(this, {&sprite});
}

void CActor::construct() {
  initFields();
  Object::construct();
}

void CActor::initStatics() {
  CActor_Statics& s = getStaticClass()->CActor;
  s.recordLength = kRecordLength;
  s.lastCheckpointZone = -1;
  s.tempRect = newIntArray(4);
  s.noisePhases = intRowsOf({{0, 15, 12}, {1, 16, 13}});
  s.doorPhases = intRowsOf({{4, 8, 0}, {7, 11, 3}, {5, 9, 1}, {6, 10, 2}});
  s.liftRiders = newIntArray(10);
  s.sweepTable = intArrayOf({0, 6, 3, 6, 5, 6, 6, 6});
}

void CActor::releaseAll() {
  CActor_Statics& s = getStaticClass()->CActor;
  s.actors = nullptr;
  s.actorRecords = nullptr;
  s.updateList = nullptr;
  s.interactiveList = nullptr;
  s.layerList100 = nullptr;
  s.layerList90 = nullptr;
  s.layerList70 = nullptr;
  s.layerList50 = nullptr;
  s.layerList30 = nullptr;
  s.layerList10 = nullptr;
  s.updateCount = 0;
  s.interactiveCount = 0;
  s.recordCount = 0;
  s.actorCount = 0;
  s.hero = nullptr;
}

void CActor::initAll() {}
void CActor::saveAllStates() {}
void CActor::buildActiveLists(int32_t, int32_t) {}
void CActor::updateActive() {}
void CActor::paintBackLayer(javax_microedition_lcdui_Graphics*, int32_t, int32_t) {}
void CActor::paintLayers(javax_microedition_lcdui_Graphics*, int32_t, int32_t) {}
void CActor::launchCarriedObject(CHero*) {}
void CActor::updateThrowable(CActor*) {}
