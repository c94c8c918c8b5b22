// Operations of behaviours that are not built yet: paths, blocks, thrown
// objects, cinematic tracks, sight lines. Each does the least its callers
// rely on: nothing, or the answer of an actor without that behaviour.
#include "game/actors/CActor.h"

#include "core/statics.h"
#include "game/framework/CGame.h"

void CActor::initBlock() {}
void CActor::launchCarriedObject(CHero*) {}
void CActor::updateThrowable(CActor*) {}
void CActor::updateCinematic() {}
void CActor::startCinematic(int32_t) {}
void CActor::updateSight() {}
bool CActor::canSee(CActor*) { return false; }
void CActor::updateByType() {}



// The entry actions of the types' states.
void CActor::enterTypeState() {}
// Zones, the mission clock, blocks, doors, cinematic zones and sight lines.
void CActor::applyZone() {}
void CActor::stopMissionClock() {}
void CActor::removeBlockFootprint() {}
bool CActor::blockLosesFloor() { return false; }
void CActor::triggerDoor() {}
void CActor::endOwnCinematic() {}
int32_t CActor::rayCast(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
// The hero's timed action.
void CActor::stopHeroTimedAction() {}
void CActor::resetBlock() {}
// Cinematics: the running cinematic's actors leave it at once.
void CActor::stopCinematicAtOnce() {}
