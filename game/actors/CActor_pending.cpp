// Operations of behaviours that are not built yet: zones, the mission
// clock, blocks, doors, thrown objects, cinematic tracks, the hero's timed
// action and hiding flags, and the alert meter. Each does the least its callers rely on:
// nothing, or the answer of an actor without that behaviour.
#include "game/actors/CActor.h"

// Zones and the mission clock.
void CActor::applyZone() {}
void CActor::stopMissionClock() {}
// Switches, doors, noise objects and water bodies.
void CActor::triggerDoor() {}
void CActor::paintSwitchHighlight(Graphics*, int32_t, int32_t) {}
void CActor::paintSurface(Graphics*, int32_t, int32_t) {}
// Cinematic tracks.
void CActor::updateCinematicCamera() {}  // stand-in until zones lands
void CActor::updateZoneByAnim() {}       // stand-in until zones lands
// The hero's timed action and hiding flags, and the alert meter.
bool CActor::isHeroUnseen() { return false; }
bool CActor::isAlertRaised() { return false; }
// stand-in until zones lands: the water bodies.
int32_t CActor::findWaterSurface(CActor*, int32_t) { return -1; }
// Switches as the hero meets them.
void CActor::flipSwitchBack() {}  // stand-in until zones lands
