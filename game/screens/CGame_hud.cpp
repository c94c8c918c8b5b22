// The HUD drawn over play: the mission clock with its time bar, the alert
// meter, health or air, the gadget and item icons, the weapon with its
// ammunition, the puzzle-piece counter, and the on-screen touch controls.
#include "game/screens/CGame_hud.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/array.h"
#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/actors/CActor.h"
#include "game/screens/CTouch.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

CGame_Statics& game() { return getStaticClass()->CGame; }
CGame_Statics::Popups& popupStatics() { return game().popups; }

constexpr int32_t kHudSlot = 15;
// The HUD's words and counts (the alert text, the charge count, the
// puzzle pieces) are in the text and menu font of slot 6, not in the small
// font of slot 5 that the message bar and the results' rows use.
constexpr int32_t kTextFontSlot = 6;
constexpr int32_t kTouchSlot = 0;

// Frames and animations of the HUD sprite.
constexpr int32_t kTopBarFrame = 18;
constexpr int32_t kClockFrame = 110;
constexpr int32_t kClockColonFrame = 54;
constexpr int32_t kLargeDigitFrame = 31;
constexpr int32_t kSmallDigitFrame = 44;
constexpr int32_t kMeterAnim = 7;
constexpr int32_t kAirAnim = 5;
constexpr int32_t kHealthAnim = 6;
constexpr int32_t kPuzzleAnim = 3;

// Bars and meter geometry.
constexpr int32_t kBarX = 112;
constexpr int32_t kBarWidth = 119;
constexpr int32_t kIconY = 34;

constexpr int32_t kAlertSound = 29;
constexpr int32_t kAlertText = 73;
constexpr int32_t kCountPrefixConstant = 1;
constexpr int32_t kPiecesPrefixConstant = 93;

// The item rows the HUD shows.
constexpr int32_t kItemWire = 4;
constexpr int32_t kItemCarried = 3;
constexpr int32_t kItemRemote = 9;
constexpr int32_t kItemCharge = 8;

// Reinterprets a 32-bit ARGB literal as the signed int the fill calls take. Colours with alpha FF
// are above INT32_MAX as unsigned values.
int32_t argb(uint32_t v) { return static_cast<int32_t>(v); }

// The alert meter's four ways of showing.
enum class MeterKind { Alert, Suspicion, Covered, Scan };

void drawText(ASpriteEx* font, Graphics* g, String* text, int32_t x, int32_t y, int32_t anchor) {
  if (font && text) font->drawString(g, text, x, y, -1, anchor);
}

void frameAt(ASpriteEx* sprite, Graphics* g, int32_t frame, int32_t x, int32_t y) {
  if (sprite) sprite->paintFrame(g, frame, x, y, 0, 0, 0);
}

void paintAnim(ASpriteEx* sprite, Graphics* g, int32_t anim, int32_t x, int32_t y) {
  ASpriteEx::paintAnimUnlessPaused(sprite, g, anim, true, x, y, 0, 0, 0);
}

// |screen shake|: the HUD's routines stand that far lower.
int32_t shakeOffset() { return std::abs(game().camera.shakeY); }

// The time bar of a time limit: its opacity swings between 52 and 100
// percent in steps of 6 (pulse entry 4, its step entry 5).
void paintTimeBar(Graphics* g, int32_t secondsLeft, int32_t limit) {
  // The pulse table needs at least six entries, because entries 4 and 5 hold the opacity and its
  // step.
  IntArray* pulse = game().tables.pulse;
  if (!pulse || pulse->length < 6) return;
  int32_t* p = pulse->elements();
  // The step's sign flips only once the value has left 56 to 94, so it turns one step beyond. With
  // a step entry of 1 or -1, for example, 58 goes to 52 and then back to 58 on the next frame.
  if (p[4] < 56 || p[4] > 94) p[5] = -p[5];
  p[4] -= 6 * p[5];
  // Percent to 0–255 alpha in the top byte: 100 gives 255 and 52 gives 132.
  const uint32_t alpha = static_cast<uint32_t>(p[4] * 255 / 100) << 24;
  // The bar is 90 px wide at the full limit and shrinks in proportion, for example 30 of 60
  // seconds gives 45. paintClock calls this only when limit is positive, and the 64-bit product
  // keeps a large secondsLeft from overflowing.
  const int32_t w = static_cast<int32_t>(static_cast<int64_t>(secondsLeft) * 90 / limit);
  CGame::fillTranslucentRect(g, 0, 9, w, 46, static_cast<int32_t>(alpha | 0xB91010u));
}

void paintClock(ASpriteEx* hud, Graphics* g) {
  const int32_t limit = popups::timeLimit();
  // playTime is in milliseconds. With a limit the clock counts down and stops at 0: a limit of 90
  // after 75.4 s played shows 00:14. Without a limit it shows elapsed time.
  int64_t t = game().frame.playTime / 1000;
  if (limit > 0) t = std::max<int64_t>(limit - t, 0);
  const int32_t seconds = static_cast<int32_t>(t);
  // Two digits each. paintNumber keeps only the first two digits of a longer value, so 100 minutes
  // shows as 10.
  const int32_t minutes = std::max(seconds / 60, 0);
  const int32_t rest = std::max(seconds - 60 * minutes, 0);
  if (limit > 0) paintTimeBar(g, seconds, limit);
  frameAt(hud, g, kClockFrame, 0, 0);
  CGame::paintNumber(hud, 7, 15, minutes, 2, false);
  frameAt(hud, g, kClockColonFrame, 36, 15);
  CGame::paintNumber(hud, 49, 15, rest, 2, false);
}

void paintMeter(ASpriteEx* hud, Graphics* g) {
  CGame_Statics::Popups& p = popupStatics();
  // Alert outranks suspicion, which outranks cover, and a running scanline timer overrides all
  // three. With none of them, the kind stays Suspicion with suspicion's own value.
  MeterKind kind = MeterKind::Suspicion;
  int32_t value = popups::suspicion();
  if (popups::alertMeter() > 0) {
    kind = MeterKind::Alert;
    value = popups::alertMeter();
  } else if (popups::suspicion() > 0) {
    kind = MeterKind::Suspicion;
  } else if (popups::heroCovered()) {
    kind = MeterKind::Covered;
    value = 0;
  }
  if (game().levelView.scanlineTimer > 0) {
    kind = MeterKind::Scan;
    value = game().levelView.scanlineTimer;
  }
  paintAnim(hud, g, kMeterAnim, -16, 0);
  if (kind == MeterKind::Alert) {
    // The alarm sound plays once per alert spell. Any non-alert frame clears the flag, so the next
    // alert plays it again.
    if (!p.alarmSoundPlayed) {
      p.alarmSoundPlayed = 1;
      CGame::playSound(0, kAlertSound, 1, true);
    }
  } else {
    p.alarmSoundPlayed = 0;
  }
  switch (kind) {
    case MeterKind::Alert:
      // Each kind fills the 119 px bar at its own full value: alert at 80, suspicion at 40, scan
      // at 150. For example, alert 40 gives 59 px. The alert word needs a value above 1.
      CGame::fillBlendedRect(g, kBarX, 32, value * kBarWidth / 80, 18, argb(0xFF93051Eu), argb(0xFFE70951u));
      if (value > 1) {
        if (ASpriteEx* font = popups::sprite(kTextFontSlot)) {
          font->setPalette(1);
          drawText(font, g, CGame::lookupString(kAlertText), 171, 41, Graphics::HCENTER | Graphics::VCENTER);
        }
      }
      break;
    case MeterKind::Suspicion:
      CGame::fillBlendedRect(g, kBarX, 32, value * kBarWidth / 40, 18, argb(0xFFE78709u), argb(0xFFE5B607u));
      break;
    case MeterKind::Scan:
      CGame::fillBlendedRect(g, kBarX, 32, value * kBarWidth / 150, 18, argb(0xFF323232u), argb(0xFFADABABu));
      break;
    case MeterKind::Covered:
      break;
  }
}

void paintHealth(ASpriteEx* hud, Graphics* g, CHero* hero) {
  const int32_t air = popups::heroAir(hero);
  // Only a partial air value (1 to 99) swaps the health bar for the air bar. Full air, which is
  // also what heroAir reports with no hero, and 0 both show health.
  if (air >= 1 && air <= 99) {
    paintAnim(hud, g, kAirAnim, -16, 0);
    CGame::fillBlendedRect(g, kBarX, 14, air * kBarWidth / 100, 12, argb(0xFF033961u), argb(0xFF069CCDu));
    return;
  }
  paintAnim(hud, g, kHealthAnim, -16, 0);
  const int32_t hp = hero ? hero->hitPoints : 0;
  const int32_t trail = popups::heroDamageTrail(hero);
  // The damage trail is the wider bar drawn first, as hit points plus trail. The hit points' bar
  // goes over it, so hp 50 with trail 20 gives 83 px and then 59 px.
  CGame::fillBlendedRect(g, kBarX, 14, (trail + hp) * kBarWidth / 100, 12, argb(0xFF00605Au), argb(0xFF18B090u));
  CGame::fillBlendedRect(g, kBarX, 14, hp * kBarWidth / 100, 12, argb(0xFF00605Au), argb(0xFF18B090u));
}

void paintGadgets(ASpriteEx* hud, Graphics* g, CHero* hero) {
  const int32_t gadget = popups::heroGadget(hero);
  // Icons sit 60 px apart from x 279. Each owned item gets a highlighted animation when it is the
  // chosen gadget.
  if (popups::itemCount(hero, kItemWire) > 0) paintAnim(hud, g, 8, 279, kIconY);
  if (popups::itemCount(hero, kItemCarried) > 0) {
    const bool variant = popups::carriedVariant(hero) == 1;
    // Four carried-item animations, chosen by whether it is the gadget and whether the variant is
    // 1.
    const int32_t anim = gadget == kItemCarried ? (variant ? 26 : 11) : (variant ? 25 : 9);
    paintAnim(hud, g, anim, 339, kIconY);
  }
  if (popups::itemCount(hero, kItemRemote) > 0) paintAnim(hud, g, gadget == kItemRemote ? 12 : 10, 399, kIconY);
  const int32_t charges = popups::itemCount(hero, kItemCharge);
  if (charges > 0) {
    paintAnim(hud, g, gadget == kItemCharge ? 14 : 13, 459, kIconY);
    // The count is drawn only beside two or more charges, after string constant 1.
    if (charges > 1) {
      drawText(popups::sprite(kTextFontSlot), g,
               popups::joined(getStringConstant(kCountPrefixConstant), String::valueOfInt(charges)), 483, kIconY,
               Graphics::LEFT | Graphics::VCENTER);
    }
  }
}

}  // namespace

// ---- Links to other areas ------------------------------------------------------------------

namespace popups {

int32_t& minigame() { return game().ingame.minigame; }
int32_t& alertMeter() { return game().ingame.alertMeter; }
int32_t& suspicion() { return game().ingame.suspicion; }
uint8_t& heroCovered() { return popupStatics().heroCovered; }
int32_t& timeLimit() { return game().ingame.timeLimit; }
int32_t& weaponChangeTimer() { return popupStatics().weaponChangeTimer; }
bool& unlimitedItems() { return game().menus.unlimitedItems; }
int32_t& failTextId() { return game().ingame.failTextId; }

CHero* hero() { return getStaticClass()->CActor.hero; }
// With no hero these read as full air, no trail, no weapon or gadget, and plane 0.
int32_t heroAir(CHero* hero) { return hero ? hero->air : 100; }
int32_t heroDamageTrail(CHero* hero) { return hero ? hero->damageTrail : 0; }
int32_t heroWeapon(CHero* hero) { return hero ? hero->weapon : 0; }
int32_t heroPreviousWeapon(CHero* hero) { return hero ? hero->previousWeapon : 0; }
int32_t heroGadget(CHero* hero) { return hero ? hero->gadget : 0; }
int32_t heroPaintPlane(CHero* hero) { return hero ? hero->paintLayerOverride : 0; }
// The hero argument only guards null. The variant itself comes from CActor's static state.
int32_t carriedVariant(CHero* hero) { return hero ? CActor::getCarriedVariant() : -1; }

int32_t itemCount(CHero* hero, int32_t item) {
  ObjectArray* rows = hero ? hero->inventory : nullptr;
  if (!rows || item < 0 || item >= rows->length) return 0;
  auto* row = static_cast<IntArray*>(rows->elements()[item]);
  // A row's first element is its count. A row that is missing, empty or outside the table counts
  // as 0, which includes weapon 0.
  return row && row->length > 0 ? row->elements()[0] : 0;
}

namespace {
// Key zone i's state; 0 (off) for a zone the table lacks.
int32_t keyZoneState(int32_t zone) {
  ObjectArray* zones = getStaticClass()->CTouch.keyZones;
  if (!zones || zone < 0 || zone >= zones->length) return 0;
  auto* row = static_cast<IntArray*>(zones->elements()[zone]);
  // The state is element 5 of the zone's row. A row with five or fewer elements reads as off.
  return row && row->length > 5 ? row->elements()[5] : 0;
}
}  // namespace

bool keyZoneEnabled(int32_t zone) { return keyZoneState(zone) != 0; }
bool keyZonePressed(int32_t zone) { return keyZoneState(zone) == 2; }
bool stickOn() { return getStaticClass()->CTouch.stickOn != 0; }
int32_t stickKey() { return getStaticClass()->CTouch.stickKey; }
void markTouchDirty() {
  if (CTouch* touch = game().frame.touch) touch->dirty = 1;
}

ASpriteEx* sprite(int32_t slot) {
  ObjectArray* sprites = game().screens.sprites;
  if (!sprites || slot < 0 || slot >= sprites->length) return nullptr;
  return static_cast<ASpriteEx*>(sprites->elements()[slot]);
}

CGame* gameObject() {
  CGame_FrameStatics& f = game().frame;
  // The instance is preferred, with self as the fallback.
  return f.instance ? f.instance.get() : f.self.get();
}

String* joined(String* a, String* b) {
  if (!a) return b;
  if (!b) return a;
  // Concatenation happens only when both parts exist. Two nulls give null.
  return a->concat(b);
}

}  // namespace popups

// ---- The HUD ---------------------------------------------------------------------------------

void CGame::paintHud() {
  CGame_Statics& s = game();
  Graphics* g = s.frame.frameGraphics;
  if (!g) return;
  const int32_t shake = s.camera.shakeY;
  // Shake is zeroed while the HUD paints and restored at the end. The digits and icons below add
  // shakeOffset(), so here they are drawn unshaken.
  s.camera.shakeY = 0;
  g->setClip(0, 0, kViewWidth, kViewHeight);
  ASpriteEx* hud = popups::sprite(kHudSlot);
  CHero* hero = popups::hero();
  frameAt(hud, g, kTopBarFrame, 0, 0);
  paintClock(hud, g);
  paintMeter(hud, g);
  paintHealth(hud, g, hero);
  paintGadgets(hud, g, hero);
  const int32_t weapon = popups::heroWeapon(hero);
  int32_t& changeTimer = popups::weaponChangeTimer();
  // While the change timer runs, the change animation (or the plain icon) and the ammo are shown
  // whether or not the weapon is owned, and the timer drops by one each HUD frame. Afterwards the
  // weapon appears only while its inventory count is positive.
  if (changeTimer > 0) {
    paintItemIcons(hud, weapon, popups::heroPreviousWeapon(hero));
    changeTimer -= 1;
    paintAmmo(hud, weapon);
  } else if (popups::itemCount(hero, weapon) > 0) {
    paintWeaponIcon(hud, weapon);
    paintAmmo(hud, weapon);
  }
  const int32_t pieces = s.popups.puzzlePieces;
  if (pieces > 0) {
    paintAnim(hud, g, kPuzzleAnim, 10, 62);
    drawText(popups::sprite(kTextFontSlot), g,
             popups::joined(getStringConstant(kPiecesPrefixConstant), String::valueOfInt(pieces)), 20, 62,
             Graphics::LEFT | Graphics::TOP);
  }
  s.camera.shakeY = shake;
}

void CGame::paintNumber(ASpriteEx* sprite, int32_t x, int32_t y, int32_t value, int32_t digits, bool small) {
  Graphics* g = game().frame.frameGraphics;
  if (!sprite || !g) return;
  char text[16];
  // Draws into the frame's Graphics, not a passed one. Digits advance 12 px when small and 14 px
  // otherwise.
  const int32_t length = std::snprintf(text, sizeof text, "%d", value);
  const int32_t per = small ? 12 : 14;
  const int32_t zero = small ? kSmallDigitFrame : kLargeDigitFrame;
  // Missing leading places use the '0' frame: value 7 in two digits gives pad 1, so zero then zero
  // + 7. Value 123 in two digits draws '1' and '2'.
  const int32_t pad = digits > length ? digits - length : 0;
  const int32_t dy = y + shakeOffset();
  for (int32_t k = 0; k < digits; ++k) {
    // A value longer than digits shows only its first digits.
    const int32_t frame = k >= pad ? zero + (text[k - pad] - '0') : zero;
    sprite->paintFrame(g, frame, x + k * per, dy, 0, 0, 0);
  }
}

void CGame::paintWeaponIcon(ASpriteEx* sprite, int32_t weapon) {
  int32_t frame = -1;
  // Weapons 1, 2, 5 and 6 map to frames 9, 10, 13 and 14. Weapon 7 shares frame 10 with weapon 2,
  // and any other weapon draws nothing.
  if (weapon == 1 || weapon == 2 || weapon == 5 || weapon == 6) frame = weapon + 8;
  if (weapon == 7) frame = 10;
  if (frame >= 0) frameAt(sprite, game().frame.frameGraphics, frame, 606, 6 + shakeOffset());
}

void CGame::paintItemIcons(ASpriteEx* sprite, int32_t weapon, int32_t previousWeapon) {
  struct Change {
    int32_t from;
    int32_t to;
    int32_t anim;
  };
  // Each entry is a previous-to-current weapon pair with its change animation, for example 1 to 6
  // plays 15. A pair not listed falls back to the still icon.
  static constexpr Change kChanges[] = {{1, 6, 15}, {1, 5, 16}, {1, 7, 23}, {6, 1, 17}, {6, 5, 18},
                                        {6, 7, 21}, {5, 1, 19}, {5, 6, 20}, {7, 1, 22}};
  for (const Change& c : kChanges) {
    if (c.from == previousWeapon && c.to == weapon) {
      paintAnim(sprite, game().frame.frameGraphics, c.anim, 606, shakeOffset());
      return;
    }
  }
  paintWeaponIcon(sprite, weapon);
}

void CGame::paintAmmo(ASpriteEx* sprite, int32_t weapon) {
  if (popups::unlimitedItems()) return;
  // Only weapons 5, 6 and 7 show a count, and none shows it with unlimited items.
  if (weapon == 5 || weapon == 6 || weapon == 7) {
    paintNumber(sprite, 646, 33, popups::itemCount(popups::hero(), weapon), 2, false);
  }
}

void CGame::paintTouchHud(Graphics* g) {
  constexpr int32_t kPauseZone = 12;
  constexpr int32_t kFireZone = 5;
  constexpr int32_t kZeroZone = 0;
  ASpriteEx* touch = popups::sprite(kTouchSlot);
  if (!touch || !g) return;
  if (popups::keyZoneEnabled(kPauseZone)) {
    frameAt(touch, g, popups::keyZonePressed(kPauseZone) ? 6 : 5, 739, 1);
  }
  if (!popups::stickOn()) return;
  int32_t stickFrame = 0;
  // The stick key is a character code. '1' to '9' except '5' pick frames, and any other key
  // (including '5') draws frame 0.
  switch (popups::stickKey()) {
    case '1': stickFrame = 7; break;
    case '2': stickFrame = 1; break;
    case '3': stickFrame = 8; break;
    case '4': stickFrame = 2; break;
    case '6': stickFrame = 3; break;
    case '7': stickFrame = 9; break;
    case '8': stickFrame = 4; break;
    case '9': stickFrame = 10; break;
    default: break;
  }
  frameAt(touch, g, stickFrame, 32, 260);
  if (popups::keyZoneEnabled(kFireZone)) {
    const bool pressed = popups::keyZonePressed(kFireZone);
    const bool drawn = getStaticClass()->CHero.weaponDrawn != 0;
    const bool plane1 = popups::heroPaintPlane(popups::hero()) == 1;
    // Pressed and idle frame pairs, chosen in this order: weapon drawn (14/13), paint plane 1
    // (12/11), otherwise 18/17.
    const int32_t frame = pressed ? (drawn ? 14 : plane1 ? 12 : 18) : (drawn ? 13 : plane1 ? 11 : 17);
    frameAt(touch, g, frame, 610, 365);
  }
  if (popups::keyZoneEnabled(kZeroZone)) {
    frameAt(touch, g, popups::keyZonePressed(kZeroZone) ? 16 : 15, 700, 280);
  }
}
