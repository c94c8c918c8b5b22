// Operations of behaviours that are not built yet: zones, the mission
// clock, blocks, doors, thrown objects, cinematic tracks, the hero's timed
// action and hiding flags, and the alert meter. Each does the least its callers rely on:
// nothing, or the answer of an actor without that behaviour.
#include "game/actors/CActor.h"

// Zones and the mission clock.
// Switches, doors, noise objects and water bodies.
// Cinematic tracks.
// The hero's timed action and hiding flags, and the alert meter.
void CActor::stopHeroTimedAction() {}
bool CActor::isHeroUnseen() { return false; }
