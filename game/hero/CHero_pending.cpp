// The hero's operations of areas still to be built (aiming, weapons and
// damage, gadgets, context actions, attack sequences, climbing, slopes and
// water, hiding and passages, gripping blocks), and the level-object
// operations the hero calls that their types do not offer yet. Each does
// what its absence means: nothing acts, nothing is found. The landing of a
// fall is the one stand-in that does more: without it a falling hero would
// never stand again.
#include <cstdint>
#include <algorithm>
#include <climits>
#include <cstdlib>

#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_links.h"

// ---- Aiming and the second view --------------------------------------------------

// ---- Weapons and damage ------------------------------------------------------------

// ---- Gadgets and items -----------------------------------------------------------------

// ---- Context actions ----------------------------------------------------------------------
void CHero::checkLeaveHidingSpot() {}

// ---- Attack sequences and struggles ----------------------------------------------------------

// ---- Climbing, jumping and falling -------------------------------------------------------------
// Stand-in for the fall: a hero coming down onto the ground stands.
void CHero::updateFall() {
  if (vy >= 0 && isOnGround()) {
    setAnim(54);
    settleOnFloor();
  }
}
void CHero::updateClimbAndJump() {}
bool CHero::findLedgeAbove() { return false; }

// ---- Slopes and water ----------------------------------------------------------------------------
CActor* CHero::findSlopeActor() { return slopeActor; }
void CHero::followSlope() {}
void CHero::updateAir() {}
bool CHero::tryJumpOffSlope() { return false; }
bool CHero::chooseSwimPose() { return false; }  // stand-in until heroc lands

// ---- Hiding spots and passages ----------------------------------------------------------------------
bool CHero::tryUsePassage() { return false; }
bool CHero::useHidingSpot(bool) { return false; }
void CHero::updateHidingState() {}
void CHero::updatePassage() {}
void CHero::applyAnimationInteraction(int32_t) {}
void CHero::checkConcealment() {}

// ---- Level-object operations ---------------------------------------------------------------------------------
namespace herolinks {

void flipSwitch(CActor*) {}

}  // namespace herolinks

// Asked by the contact attacks of an area still to come.
bool CHero::isAtSlopeEnd(bool) { return false; }       // stand-in until heroc lands
int32_t CHero::slopeBottomX() { return x; }            // stand-in until heroc lands
int32_t CHero::slopeBottomY() { return y; }            // stand-in until heroc lands
