// CHero, painting: the sprite frame with the firing pose or the disguise,
// the indicator over the head, and the effects drawn over the hero (death,
// hit, splashes, jump, rope, muzzle flash, spent shells, aim line, throw
// preview).
#include <cstdint>
#include <initializer_list>

#include "core/array.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_game.h"

namespace {

// Bit tested through hasFlag at the start of paint. When it is clear, paint returns before
// anything is drawn: no sprite, no head indicator and no effects.
constexpr int32_t kVisible = 0x08;
// Indices into the screen sprite array that slotSprite resolves. The indicator, effects and flash
// slots are also handed to CGame::addElement as the sprite of a queued element.
constexpr int32_t kIndicatorSlot = 10;
constexpr int32_t kWaterEffectsSlot = 13;
constexpr int32_t kEffectsSlot = 18;
constexpr int32_t kFlashSlot = 23;
constexpr int32_t kDisguiseSlot = 80;

// Screen elements are drawn in view coordinates: the level point less the
// camera position, and the 60-pixel bar above the level area. The painter's
// offsets also carry the screen shake and that bar, so elements do not use
// them.
constexpr int32_t kLevelAreaTop = 60;
// Example: with the camera at (320, 100), level point (500, 200) becomes element point (180, 160),
// because y also gains the 60-pixel bar.
int32_t elementX(int32_t levelX) { return levelX - herogame::cameraX(); }
int32_t elementY(int32_t levelY) { return levelY - herogame::cameraY() + kLevelAreaTop; }

// In this file, entries 0 and 2 of a rectangle are averaged for a horizontal centre and entries 1
// and 3 for a vertical one.
int32_t rectAt(IntArray* r, int32_t i) { return static_cast<int32_t>(Array::getInt(r, i)); }

// Plain linear scan of a short brace list. An empty list gives false.
bool in(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set) {
    if (s == v) return true;
  }
  return false;
}

ASpriteEx* slotSprite(int32_t slot) {
  ObjectArray* sprites = getStaticClass()->CGame.screens.sprites;
  // A missing array or an out-of-range slot gives null, and callers skip their drawing on null.
  // The element stored at a valid slot may itself be null.
  if (!sprites || slot < 0 || slot >= sprites->length) return nullptr;
  return static_cast<ASpriteEx*>(sprites->elements()[slot]);
}

// The effects sprite, with the module mapping the property switch chooses.
ASpriteEx* effectsSprite() {
  ASpriteEx* s = slotSprite(kEffectsSlot);
  // The mapping is set again on every fetch, so each effect drawn from this shared sprite uses the
  // current state of the property switch.
  if (s) s->setModuleMapping(herogame::propertySwitch() ? -1 : 0);
  return s;
}

// One frame of a running effect counter u (1-based) of an animation; the
// next value of the counter (0 once past the animation's last frame).
int32_t paintEffectFrame(ASpriteEx* s, javax_microedition_lcdui_Graphics* g, int32_t anim, int32_t u, int32_t px,
                         int32_t py) {
  // Without a sprite the counter drops to 0, so the effect stops instead of staying pending.
  if (!s) return 0;
  // The counter is 1-based so that 0 can mean "not running". Frame u-1 is drawn.
  s->paintAFrame(g, anim, u - 1, px, py, 0, 0, 0);
  // Example: an animation with 4 frames and u = 3 draws frame 2 and returns 4. With u = 4 it draws
  // frame 3 and returns 0, because 5 > 4.
  return u + 1 > s->getAFrameCount(anim) ? 0 : u + 1;
}

}  // namespace

int32_t CHero::firingPose() {
  // Weapons 5 and 6 set the module mapping before the table lookup, so the mapping changes even
  // when no row matches.
  if (weapon == 5) mapping = -1;
  if (weapon == 6) mapping = 1;
  // Each row holds the shown sprite animation, then the firing pose for weapons 5 and 6, then the
  // pose for weapon 7. Example: spriteAnim 73 with weapon 7 picks 265.
  static constexpr int32_t kPoses[][3] = {{0, 252, 262},  {42, 253, 263}, {43, 254, 264}, {73, 257, 265},
                                          {74, 258, 266}, {75, 259, 267}, {77, 260, 268}, {78, 261, 269}};
  int32_t column;
  if (weapon == 5 || weapon == 6) {
    column = 1;
  } else if (weapon == 7) {
    column = 2;
  } else {
    // Any other weapon never overrides the shown animation.
    return -1;
  }
  for (const auto& row : kPoses) {
    if (row[0] == spriteAnim) return row[column];
  }
  return -1;
}

// Gives an animation of the disguise sprite for the current hero animation. -1, when the disguise
// sprite is absent or the animation has no disguise pose, makes paint fall back to the ordinary
// actor painting.
int32_t CHero::getDisguisePose() {
  if (!slotSprite(kDisguiseSlot)) return -1;
  switch (anim) {
    case 54:
    case 58:
    case 86:
    case 107:
    case 166:
      return 0;
    case 55:
    case -5:
      return 1;
    case 93:
    case 96:
      return 2;
    case 95:
    case 97:
      return 3;
    case 29:
    case 213:
      return 4;
    case 214:
      return 5;
    case 98:
      return 6;
    case 59:
      return 7;
    default:
      return -1;
  }
}

void CHero::paint(javax_microedition_lcdui_Graphics* g, int32_t camX, int32_t camY) {
  if (!hasFlag(kVisible)) return;
  // The paint offset is applied through setX and setY for drawing only. At the end the saved
  // fixed-point values are written back and x and y are recomputed from them by the 8-bit shift,
  // so the offset never reaches movement.
  const int32_t savedXFixed = xFixed;
  const int32_t savedYFixed = yFixed;
  setX(x + paintOffsetX);
  setY(y + paintOffsetY);

  if (disguised) {
    const int32_t pose = getDisguisePose();
    if (pose != -1) {
      transform = 0;
      addDrawFlags(facingLeft ? 1 : 0);
      // The disguise slot is non-null here, because getDisguisePose returns -1 when it is missing.
      slotSprite(kDisguiseSlot)->paintAFrame(g, pose, spriteFrame, x - camX, y - camY, transform, 0, 0);
      paintOverlay(g, camX, camY);
    } else {
      CActor::paint(g, camX, camY);
    }
  } else {
    const int32_t pose = firingPose();
    if (pose != -1) {
      // The base painter draws spriteAnim, so the firing pose is swapped in just for this call.
      // The shown animation is restored at once.
      const int32_t shown = spriteAnim;
      spriteAnim = pose;
      CActor::paint(g, camX, camY);
      spriteAnim = shown;
    } else {
      CActor::paint(g, camX, camY);
    }
  }
  paintHeadIndicator();

  xFixed = savedXFixed;
  yFixed = savedYFixed;
  x = savedXFixed >> 8;
  y = savedYFixed >> 8;
  // The water line is cleared after each hero paint. paintEffects reads it earlier in the same
  // paint, so water effects appear only when it was set positive before this paint.
  herogame::waterLine() = 0;
}

void CHero::paintHeadIndicator() {
  int32_t k = -1;
  // When facing left the indicator is moved 12 pixels left.
  int32_t px = elementX(x) - (facingLeft ? 12 : 0);
  int32_t py = elementY(y);
  int32_t q = 0;
  // Without a target the type is -1, which matches none of the sets below.
  const int32_t targetType = interactTarget ? interactTarget->actorType : -1;
  // The cases run in priority order, so a running timed action wins over any target. At most one
  // indicator is queued.
  if (timedAction != -1) {
    k = 182;
  } else if (postureMode == 2 || in(targetType, {22, 16, 21})) {
    k = 183;
  } else if (in(targetType, {25, 23, 26, 15, 30})) {
    // These target types get an indicator only on plane 1, raised 16 pixels and moved 7 to the
    // left.
    if (plane() == 1) {
      k = 182;
      px = elementX(x) - 7;
      py = elementY(y) - 16;
    }
  } else if (interactTarget && targetType != 27 && targetType != 28) {
    k = 182;
    px = elementX(x);
    q = transform;
  }
  // k stays -1 when no case applies, for example with a target of type 27 or 28, so nothing is
  // queued.
  if (k != -1) CGame::addElement(19, kIndicatorSlot, k, px, py, q, 0, 1, 0);
}

void CHero::paintOverlay(javax_microedition_lcdui_Graphics* g, int32_t camX, int32_t camY) {
  if (anim == 104) {
    if (ASpriteEx* s = effectsSprite()) {
      const int32_t n = s->getAFrameCount(0);
      // The looping animation is picked by the counter modulo the frame count. Example: 6 frames
      // and counter 8 give frame 2. The n > 0 test avoids a modulo by zero.
      if (n > 0) s->paintAFrame(g, 0, effectCounter % n, x - camX, y - camY, facingLeft ? 1 : 0, 0, 0);
    }
    effectCounter += 1;
    // Returning here skips paintEffects, which also uses effectCounter, so the two uses never
    // advance the counter in the same paint.
    return;
  }
  paintEffects(g, camX, camY);
  if (in(anim, {128, 129, 130, 131, 133, 184, 187, 188})) {
    attackBoxValid = sprite && sprite->getAFrameSecondRect(attackBox, spriteAnim, spriteFrame);
    // The rope is drawn only when entries 1 and 2 of the frame's second rectangle are non-zero and
    // a gadget object is held.
    if (rectAt(attackBox, 1) != 0 && rectAt(attackBox, 2) != 0 && gadgetObject) paintRopeLine(g, camX, camY);
  }
  paintShotAndAim(g, camX, camY);
  if (anim == 120 || anim == 121) CGame::addElement(10, 0, 0, 0, 0, 0, 0, 1, 1);
}

void CHero::paintEffects(javax_microedition_lcdui_Graphics* g, int32_t camX, int32_t camY) {
  // A positive effectCounter plays effects animation 3, mirrored when the hit came from the left.
  // The counter resets once it reaches the animation's duration, or at once when the sprite is
  // missing.
  if (effectCounter > 0) {
    if (ASpriteEx* s = effectsSprite()) {
      s->paintAFrame(g, 3, s->getAFrameAt(3, effectCounter), x - camX, y - camY, hitFromLeft ? 1 : 0, 0, 0);
      effectCounter += 1;
      if (effectCounter >= s->getAnimDuration(3)) effectCounter = 0;
    } else {
      effectCounter = 0;
    }
  }
  const int32_t w = herogame::waterLine();
  // effectFlags packs three 1-based counters. Byte 0 drives water animation 9 and byte 2 drives
  // water animation 10, both drawn at the water line and only while it is positive. Byte 1 drives
  // effects animation 4 at the jump start point. updateState starts bytes 0 and 2 at 1.
  int32_t u = effectFlags & 0xFF;
  if (u != 0 && w > 0) {
    // The byte is cleared before the new counter is ORed back. Example: 0x010302 with a long
    // enough animation becomes 0x010303.
    effectFlags &= 0xFF00;
    u = paintEffectFrame(slotSprite(kWaterEffectsSlot), g, 9, u, x - camX, w - camY);
    effectFlags |= u;
  }
  u = (effectFlags >> 8) & 0xFF;
  if (u != 0) {
    effectFlags &= 0xFF;
    u = paintEffectFrame(effectsSprite(), g, 4, u, jumpStartX - camX, fallStartY - camY);
    effectFlags |= u << 8;
  }
  u = (effectFlags >> 16) & 0xFF;
  if (u != 0 && w > 0) {
    // Masking with 0xFFFF also clears every bit above byte 2.
    effectFlags &= 0xFFFF;
    u = paintEffectFrame(slotSprite(kWaterEffectsSlot), g, 10, u, x - camX, w - camY);
    effectFlags |= u << 16;
  }
}

// The rope of a slide or swing: a sagging polyline between the rope's ends
// and a straight line from the hand to its far end.
void CHero::paintRopeLine(javax_microedition_lcdui_Graphics* g, int32_t camX, int32_t camY) {
  CActor* rope = gadgetObject;
  // The rope's width comes from its first parameter, 0 when it has none. Half of it is kept off
  // the near end.
  const int32_t w = rope->params && rope->params->length > 0 ? rope->params->elements()[0] : 0;
  const int32_t a = rope->x - camX;
  const int32_t b = rope->mirrorX(130) - camX + rope->x;
  int32_t left;
  int32_t right;
  if (b < a) {
    left = b;
    right = a - w / 2;
  } else {
    left = a + w / 2;
    right = b;
  }
  // The rope y is rounded down to a 40-pixel row and moved one row lower. Example: y = 95 gives
  // 120.
  const int32_t top = (rope->y / 40 + 1) * 40 - camY;
  const int32_t mid = left + ((right - left) >> 1);
  // The line runs in 7-pixel segments. Before the midpoint each segment moves y by -step and step
  // shrinks by 2. After the midpoint it moves y by +step and step grows by 2. Example: left 100
  // and right 170 give step 10 and a midpoint of 135.
  int32_t step = (right - left) / 7;
  g->setColor(0);
  int32_t cx = left;
  int32_t cy = top;
  int32_t nx = left;
  for (;;) {
    nx += 7;
    int32_t ny;
    if (cx < mid) {
      ny = cy - step;
      step -= 2;
    } else if (cx > mid) {
      ny = cy + step;
      step += 2;
    } else {
      ny = cy;
    }
    // The last segment is clamped to (right, top), so the loop always ends. When right <= left,
    // one segment is drawn straight to the end.
    if (nx >= right) {
      nx = right;
      ny = top;
    }
    g->drawLine(cx, cy, nx, ny);
    if (nx == right) break;
    cx += 7;
    cy = ny;
  }
  // A straight line from the hand, taken from entries 2 and 1 of the attack box, to the rope's far
  // end.
  g->drawLine(x + mirrorX(rectAt(attackBox, 2)) - camX, y + rectAt(attackBox, 1) - camY, b, top);
}

void CHero::paintShotAndAim(javax_microedition_lcdui_Graphics* g, int32_t camX, int32_t camY) {
  const bool aiming = in(anim, {0, 74, 222, 275, 277});
  // Animations 42 and 73 count as firing on every frame but 0.
  const bool firing = in(anim, {43, 75, 276}) || ((anim == 42 || anim == 73) && spriteFrame != 0);
  if (!aiming && !firing) return;
  if (firing) {
    // Repeating fire animations flash on odd frames. Animations 42 and 73 flash on frame 2 only.
    const bool flash = in(anim, {43, 75, 276}) ? spriteFrame % 2 == 1 : spriteFrame == 2;
    if (flash) {
      int32_t mx = -1;
      int32_t my = -1;
      if (weapon == 1) {
        updateFrameRect();
        mx = x + mirrorX((rectAt(attackBox, 0) + rectAt(attackBox, 2)) / 2);
        my = y + (rectAt(attackBox, 1) + rectAt(attackBox, 3)) / 2;
      } else if (weapon == 5 || weapon == 6) {
        if (sprite) sprite->getAFrameRectAt(2, muzzleRect, spriteAnim, spriteFrame);
        mx = x + mirrorX((rectAt(muzzleRect, 0) + rectAt(muzzleRect, 2)) / 2);
        my = y + (rectAt(muzzleRect, 1) + rectAt(muzzleRect, 3)) / 2;
      }
      // The muzzle stays at -1 for weapons other than 1, 5 and 6, so no flash is queued for them.
      if (mx != -1 && my != -1) {
        CGame::addElement(19, kFlashSlot, 0, elementX(mx), elementY(my), 0, 0, 1, 2);
        if (weapon != 7) {
          ASpriteEx* s = effectsSprite();
          // The shell element lives as long as effects animation 5, or 0 when the sprite is
          // missing.
          const int32_t life = s ? s->getAnimDuration(5) : 0;
          CGame::addElement(19, kEffectsSlot, 5, elementX(x), elementY(y), transform, 0, life, 2);
        }
      }
    }
  }
  attackBoxValid = sprite && sprite->getAFrameSecondRect(attackBox, spriteAnim, spriteFrame);
  const int32_t hx = x + mirrorX((rectAt(attackBox, 0) + rectAt(attackBox, 2)) / 2);
  const int32_t hy = y + (rectAt(attackBox, 1) + rectAt(attackBox, 3)) / 2;
  // A tile with either of the bits 0xC0 at the hand point stops the trace and the aim line.
  if ((CGame::tileAt(hx, hy) & 0xC0) != 0) return;
  const int32_t range = itemValue(weapon, 1);
  const int32_t sine = CGame::sinDeg(aimAngle, true);
  const int32_t cosine = CGame::sinDeg(aimAngle, false);
  // Products are shifted right by 8, which treats the trig values as fractions with 256 as one.
  // Weapon range is itemValue field 1.
  const int32_t endX = hx + ((range * mirrorX(sine)) >> 8);
  const int32_t endY = hy + ((-(range * cosine)) >> 8);
  // The trace takes 8-bit fixed-point points. The hit point is then read back from the CActor
  // statics and shifted down again.
  traceShot(this, hx << 8, hy << 8, endX << 8, endY << 8);
  g->setColor(0x00FF00);
  // The trace runs while firing too, but the line is drawn only while aiming.
  if (aiming && !firing) {
    const CActor_Statics& s = getStaticClass()->CActor;
    g->drawLine(hx - camX, hy - camY, (s.hitX >> 8) - camX, (s.hitY >> 8) - camY);
  }
}
