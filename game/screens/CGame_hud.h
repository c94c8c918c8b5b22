#pragma once
// What the HUD, the hint popups and the minigames read and write of other
// areas (the alarm, the in-game flow, the hero, the menus, the touch layer).
// Every such value is reached through one function here, so each follows
// its area's own field with a one-line change once that area holds it.

#include <cstdint>

class ASpriteEx;
class CGame;
class CHero;
class String;

namespace popups {

// CGame statics of other areas: the in-game group's, and the hero's two
// kept in the popups group for now. The running minigame (0 none or won, 1
// grid, 2 code lock, -1 lost) is read by the play frame and the terminals
// as well.
int32_t& minigame();
int32_t& alertMeter();
int32_t& suspicion();
uint8_t& heroCovered();
int32_t& timeLimit();
int32_t& weaponChangeTimer();
bool& unlimitedItems();
int32_t& failTextId();

// The hero (null when none) and what the HUD reads of it. The hero's model
// does not hold these fields yet: air reads full, no damage trail, no weapon
// or gadget chosen, plane 0, no carried variant.
CHero* hero();
int32_t heroAir(CHero* hero);
int32_t heroDamageTrail(CHero* hero);
int32_t heroWeapon(CHero* hero);
int32_t heroPreviousWeapon(CHero* hero);
int32_t heroGadget(CHero* hero);
int32_t heroPaintPlane(CHero* hero);
int32_t carriedVariant(CHero* hero);
// The count of inventory row item; 0 for a row the inventory lacks.
int32_t itemCount(CHero* hero, int32_t item);

// The touch layer: key zone i's state (0 off, 1 idle, 2 held), the stick.
// The stick is off until the touch layer drives it.
bool keyZoneEnabled(int32_t zone);
bool keyZonePressed(int32_t zone);
bool stickOn();
int32_t stickKey();
// Flags the touch regions for rebuilding (a minigame starts).
void markTouchDirty();

// The sprite in a slot; null for an empty slot or one outside the table.
ASpriteEx* sprite(int32_t slot);
// The game object, which holds the minigames' boards; null before there is one.
CGame* gameObject();
// Text a followed by text b; either may be missing (null).
String* joined(String* a, String* b);

}  // namespace popups
