// Operations of behaviours that are not built yet: zones, the mission
// clock, blocks, doors, thrown objects, cinematic tracks, sight lines and
// the hero's timed action. Each does the least its callers rely on:
// nothing, or the answer of an actor without that behaviour.
#include "game/actors/CActor.h"

// Zones and the mission clock.
void CActor::applyZone() {}
void CActor::stopMissionClock() {}
// Pushable blocks.
void CActor::initBlock() {}
void CActor::resetBlock() {}
void CActor::removeBlockFootprint() {}
bool CActor::blockLosesFloor() { return false; }
// Doors.
void CActor::triggerDoor() {}
// Thrown objects.
void CActor::launchCarriedObject(CHero*) {}
void CActor::updateThrowable(CActor*) {}
// Cinematic tracks.
void CActor::updateCinematic() {}
void CActor::startCinematic(int32_t) {}
void CActor::endOwnCinematic() {}
void CActor::stopCinematicAtOnce() {}
// Sight lines: nothing blocks a ray, nothing is seen.
void CActor::updateSight() {}
bool CActor::canSee(CActor*) { return false; }
int32_t CActor::rayCast(int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }
// The hero's timed action.
void CActor::stopHeroTimedAction() {}
