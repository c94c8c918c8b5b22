// CHero, gadgets and items: pick-ups, the weapon and gadget choice, the
// gadget cycle on '*', placing and throwing the object of item 3, item 4 on
// type-77 objects and the special shot of item 8.
#include <algorithm>
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_game.h"
#include "game/hero/hero_keys.h"

namespace {

using namespace herokeys;

// Items.
constexpr int32_t kCount = 0;
// kCount, kRange and kLink are value columns passed as the second argument of itemValue, while the
// names after them are item numbers. kLink and kPlacedItem both equal 3, but they are used in
// different argument positions.
constexpr int32_t kRange = 1;
constexpr int32_t kLink = 3;
constexpr int32_t kPlacedItem = 3;
constexpr int32_t kObjectItem = 4;
constexpr int32_t kSpecialItem = 8;
constexpr int32_t kViewItem = 9;
// Pick-ups cap an item's count here. For example, a count of 95 plus an amount of 30 is stored as
// 99.
constexpr int32_t kMaxCount = 99;

// The HUD's sprite, whose weapon icon is built from modules 15..22.
constexpr int32_t kHudSlot = 15;
constexpr int32_t kFirstIconModule = 15;
constexpr int32_t kLastIconModule = 22;

// What each pick-up kind yields: the item, the banner text when the hero had
// none of it and when it had some, the weapon it selects (0 none), the range
// column and the amount.
struct PickUp {
  int32_t item;
  int32_t textNew;
  int32_t textMore;
  int32_t weapon;
  int32_t range;
  int32_t amount;
};
// Indexed by pick-up kind minus one. Kind 2 yields item 6, banner 82 or 88, weapon 6, range 800
// and 30 more.
constexpr PickUp kPickUps[] = {
    {5, 83, 89, 5, 600, 8},
    {6, 82, 88, 6, 800, 30},
    {1, 81, 87, 1, 800, 10},
    {8, 86, 90, 0, 800, 1},
};

// The weapon icon of the HUD is built again: its cached module images go.
void dropWeaponIconImages() {
  // The function returns quietly when the sprite table, the HUD slot or its image cache is absent.
  // When the cleared entries are next needed, the icon is built again.
  ObjectArray* sprites = getStaticClass()->CGame.screens.sprites;
  if (!sprites || kHudSlot >= sprites->length) return;
  auto* hud = static_cast<ASpriteEx*>(sprites->elements()[kHudSlot]);
  if (!hud || !hud->moduleImageCache) return;
  ObjectArray* tables = hud->moduleImageCache;
  for (int32_t t = 0; t < tables->length; ++t) {
    auto* images = static_cast<ObjectArray*>(tables->elements()[t]);
    if (!images) continue;
    // The loop is bounded both by the last icon module and by each table's length, so a shorter
    // table only loses the modules it has.
    for (int32_t m = kFirstIconModule; m <= kLastIconModule && m < images->length; ++m) images->elements()[m] = nullptr;
  }
}

}  // namespace

// ---- Pick-ups and the weapon ------------------------------------------------------

void CHero::pickUpItem(int32_t kind) {
  // With unlimited items a pick-up changes nothing and shows no banner.
  if (herogame::unlimitedItems()) return;
  // Only kinds 1 to 4 match a table row; any other kind is ignored.
  if (kind < 1 || kind > static_cast<int32_t>(sizeof(kPickUps) / sizeof(kPickUps[0]))) return;
  const PickUp& p = kPickUps[kind - 1];
  const int32_t count = itemValue(p.item, kCount);
  CGame::addElement(14, count == 0 ? p.textNew : p.textMore, 0, 0, 0, 0, 0, 34, 1);
  // Only the first pick-up of a kind equips its weapon. Kind 4 has weapon 0, so it never changes
  // the weapon.
  if (count == 0 && p.weapon != 0) weapon = p.weapon;
  setItemValue(p.item, kRange, p.range);
  setItemValue(p.item, kCount, std::min(count + p.amount, kMaxCount));
}

void CHero::selectWeapon(int32_t w) {
  // This sums the counts of weapon items 1, 7, 5 and 6. For example, weapon 5 holding 8 with the
  // others empty gives 8 == 8, so nothing changes.
  const int32_t stocked = itemValue(1, kCount) + itemValue(7, kCount) + itemValue(5, kCount) + itemValue(6, kCount);
  if (stocked == itemValue(weapon, kCount)) return;  // no other weapon has anything
  // The popup timer, the icon rebuild and previousWeapon are all set before the disguise check. A
  // disguised or unarmed hero therefore still shows the change, while the weapon stays the same.
  getStaticClass()->CGame.popups.weaponChangeTimer = 6;
  dropWeaponIconImages();
  previousWeapon = weapon;
  if (disguised || weapon == 0) return;
  const bool unlimited = herogame::unlimitedItems();
  if (w != -1) {
    // An explicit choice takes effect only with stock or unlimited items; otherwise the weapon
    // stays.
    if (unlimited || itemValue(w, kCount) > 0) weapon = w;
  } else if (!unlimited) {
    // The loop walks the cycle, skipping empty weapons, and stops when it comes back to the
    // current weapon.
    int32_t candidate = nextWeaponInCycle(weapon);
    while (candidate != weapon && itemValue(candidate, kCount) <= 0) candidate = nextWeaponInCycle(candidate);
    weapon = candidate;
  } else if (weapon == 7) {
    weapon = 1;
  } else if (weapon == 6) {
    weapon = 7;
  } else {
    weapon = nextWeaponInCycle(weapon);
  }
}

// ---- Gadgets --------------------------------------------------------------------------

bool CHero::placeAtHand() {
  // The point is the box's right edge, mirrored for facing, and half of box value 1 below y. The
  // result is whatever placeCarriedObject reports.
  return CActor::placeCarriedObject(x + mirrorX(rectAt(boxRel, 2)), y + rectAt(boxRel, 1) / 2);
}

// The gadget and angle are set even when placing fails; the pose is only set on success.
void CHero::placeGadget3(int32_t angle, int32_t pose) {
  gadget = 3;
  aimAngle = angle;
  if (placeAtHand()) setAnim(pose);
}

void CHero::selectGadget(int32_t g) {
  // Choosing 0, or the gadget already held, turns the gadget off.
  if (g == 0 || g == gadget) {
    gadget = 0;
    return;
  }
  switch (g) {
    case 3:
      if (itemValue(kPlacedItem, kCount) > 0 && itemValue(kPlacedItem, kLink) != -1) placeGadget3(55, 121);
      break;
    case 8:
      // Item 8 can only be taken up from no gadget or from gadget 9.
      if ((gadget == 0 || gadget == 9) && itemValue(kSpecialItem, kCount) > 0) gadget = 8;
      break;
    case 9:
      if (itemValue(kViewItem, kCount) > 0) gadget = 9;
      break;
    default:
      gadget = 0;
      break;
  }
}

void CHero::standingGadgetCycle() {
  // From no gadget, the cycle tries a linked item 3 first (angle -30, pose 120), then item 9, then
  // item 8. From 9 it moves to 8 if stocked; anything else turns the gadget off.
  const bool placeable = itemValue(kPlacedItem, kCount) > 0;
  if (gadget == 0) {
    if (placeable && itemValue(kPlacedItem, kLink) != -1) {
      placeGadget3(-30, 120);
    } else if (itemValue(kViewItem, kCount) > 0) {
      gadget = 9;
      setAnim(54);
    } else if (itemValue(kSpecialItem, kCount) > 0) {
      gadget = 8;
    }
  } else if (gadget == 9 && itemValue(kSpecialItem, kCount) > 0) {
    gadget = 8;
  } else {
    gadget = 0;
    setAnim(54);
  }
}

// Unlike the standing cycle, a stocked but unlinked item 3 ends the choice here, and no pose is
// set.
void CHero::crouchingGadgetCycle() {
  if (gadget == 0) {
    if (itemValue(kPlacedItem, kCount) > 0) {
      // Without a linked object the crouching cycle stops here.
      if (itemValue(kPlacedItem, kLink) != -1) placeGadget3(55, 121);
    } else if (itemValue(kViewItem, kCount) > 0) {
      gadget = 9;
    } else if (itemValue(kSpecialItem, kCount) > 0) {
      gadget = 8;
    }
  } else if (gadget == 9 && itemValue(kSpecialItem, kCount) > 0) {
    gadget = 8;
  } else {
    gadget = 0;
  }
}

void CHero::hiddenGadgetCycle() { crouchingGadgetCycle(); }

bool CHero::useGadgetOnObject() {
  // This acts only in gadget context 4. A stocked but unlinked item 4 returns false, and no stock
  // shows banner 92 and returns true.
  if (gadgetContext != 4) return false;
  if (itemValue(kObjectItem, kCount) > 0) {
    if (itemValue(kObjectItem, kLink) == -1) return false;
    gadget = 0;
    return operateGadgetObject();
  }
  CGame::addElement(9, 92, 0, 0, 0, 0, 0, 40, 1);
  return true;
}

// ---- The poses of the gadgets --------------------------------------------------------------

// 120, 121 placing the object of item 3; 126 item 4 at a type-77 object;
// 287, 288 the special shot.
void CHero::handleGadgetInput() {
  // Poses 126 and 287/288 have their own handlers; the rest of this method drives placement poses
  // 120 and 121.
  if (anim == 126) {
    handleItem4Pose();
    return;
  }
  if (anim == 287 || anim == 288) {
    updateSpecialShot();
    return;
  }
  const bool crouched = anim == 121;
  if (held(kUp) || held(kDown)) {
    // Up lowers the angle by 2 per call and down raises it, and the object is placed again each
    // time.
    aimAngle += held(kUp) ? -2 : 2;
    placeAtHand();
  } else if (pressed(kFire)) {
    // Fire uses up one item 3 and plays the throw (106 crouched, 105 standing), which then returns
    // to 49 or 54.
    setItemValue(kPlacedItem, kCount, itemValue(kPlacedItem, kCount) - 1);
    startAnim(crouched ? 106 : 105, crouched ? 49 : 54);
    gadget = 0;
  } else if (pressed(kGadget)) {
    if (itemValue(kViewItem, kCount) > 0) {
      gadget = 9;
    } else if (itemValue(kSpecialItem, kCount) > 0) {
      gadget = 8;
    } else {
      gadget = 0;
    }
    setAnim(crouched ? 49 : 54);
  }
  // The angle is clamped on every call; for example, holding up from -30 stops at -75.
  aimAngle = std::clamp(aimAngle, -75, 75);
}

void CHero::handleItem4Pose() {
  // On frame 11 the pose is pushed back to frame 10 and one element is emitted. It only passes
  // frame 11 on the call where fire is pressed.
  if (spriteFrame != 11) return;
  spriteFrame = 10;
  frameTimer = 1;
  // The position is 50 px ahead of the hero, mirrored for facing, in screen coordinates after
  // subtracting the camera.
  CGame::addElement(19, 14, 7, x + mirrorX(50) - herogame::cameraX(), y - herogame::cameraY(), 0, 0, 1, 2);
  if (pressed(kFire)) {
    spriteFrame = 11;
    frameTimer = 0;
  }
}

void CHero::updateSpecialShot() {
  // This only runs on frame 6.
  if (spriteFrame != 6) return;
  CGame_Statics::InGame& alarm = getStaticClass()->CGame.ingame;
  // Any positive alert or suspicion is set to 5, and zero stays 0.
  alarm.alertMeter = alarm.alertMeter > 0 ? 5 : 0;
  alarm.suspicion = alarm.suspicion > 0 ? 5 : 0;
  if (herogame::viewMode() != 1) CGame::setRenderMode(1);
  // The gadget is dropped once no item 8 is left.
  if (itemValue(kSpecialItem, kCount) <= 0) gadget = 0;
}
