// Painting the actors: the back layer before the tile map, the front layers
// and the hero's plane after it, each actor's sprite frame mirrored by its
// facing, and the per-type drawings before and after the sprite (many of
// them queued as screen elements for the framework's later passes).
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/actor_access.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

constexpr int32_t kViewTop = 60;  // the level area starts this far down the view

// The same surface animations that init gives a work array for type 47.
bool isSurfaceAnim(int32_t a) { return a == 3 || a == 4 || a == 5 || a == 14 || a == 22 || a == 23 || a == 24; }

// A character of a key prompt hidden by the save-array option.
bool isHiddenPromptAnim(int32_t a) { return (a >= 15 && a <= 22) || (a >= 48 && a <= 57) || (a >= 72 && a <= 75); }

ASpriteEx* spriteOfSlot(int32_t slot) {
  return static_cast<ASpriteEx*>(objectAt(gameStatics().screens.sprites, slot));
}

// Only the first count entries are painted.
void paintList(ObjectArray* list, int32_t count, CActor::Graphics* g, int32_t cx, int32_t cy) {
  for (int32_t i = 0; i < count; ++i) {
    if (CActor* a = CActor::listAt(list, i)) a->paint(g, cx, cy);
  }
}

// The hero is never in the layer lists, so it is painted only when its override names plane 1 to
// 4.
void paintHeroOnPlane(int32_t plane, CActor::Graphics* g, int32_t cx, int32_t cy) {
  CHero* hero = actorStatics().hero;
  if (hero && hero->paintLayerOverride == plane) hero->paint(g, cx, cy);
}

// Some overlays place themselves by these camera values rather than by cx and cy.
int32_t cameraX() { return gameStatics().camera.cameraX; }
int32_t cameraY() { return gameStatics().camera.cameraY; }

}  // namespace

void CActor::paintBackLayer(Graphics* g, int32_t cx, int32_t cy) {
  const CActor_Statics& s = actorStatics();
  paintList(s.layerList100, s.layerCount100, g, cx, cy);
}

// The layers go from back to front: 90, hero plane 1, 70, plane 2, 50, plane 3, 30, plane 4, then
// 10.
void CActor::paintLayers(Graphics* g, int32_t cx, int32_t cy) {
  const CActor_Statics& s = actorStatics();
  paintList(s.layerList90, s.layerCount90, g, cx, cy);
  paintHeroOnPlane(1, g, cx, cy);
  paintList(s.layerList70, s.layerCount70, g, cx, cy);
  paintHeroOnPlane(2, g, cx, cy);
  paintList(s.layerList50, s.layerCount50, g, cx, cy);
  paintHeroOnPlane(3, g, cx, cy);
  paintList(s.layerList30, s.layerCount30, g, cx, cy);
  paintHeroOnPlane(4, g, cx, cy);
  paintList(s.layerList10, s.layerCount10, g, cx, cy);
}

void CActor::paint(Graphics* g, int32_t cx, int32_t cy) {
  const bool visible = hasFlag(kFlagVisible);
  // An invisible actor paints nothing, except type 47 with a surface animation, which draws its
  // surface and then stops.
  if (!visible && !(actorType == 47 && isSurfaceAnim(anim))) return;
  // A non-zero save byte 52 hides the characters of key prompts of type 48 and all of type 49.
  if (saveByte(52) != 0) {
    if (actorType == 48 && isHiddenPromptAnim(anim)) return;
    if (actorType == 49) return;
  }
  switch (actorType) {
    case 121:
      paintIndicator(g);
      break;
    case 122:
      paintFloatingText(g, cx, cy);
      break;
    case 92:
      paintRope(g, cx, cy);
      break;
    case 27:
      paintSwitchHighlight(g, cx, cy);
      break;
    case 46:
      if (state == 2) CGame::addElement(5, 19, actorId, 1, 0, 0, 0, 1, 2);
      break;
    case 47:
      paintSurface(g, cx, cy);
      if (!visible) return;
      break;
    default:
      break;
  }
  // The transform is rebuilt every paint, so only the current facing's flip applies.
  transform = 0;
  addDrawFlags(facingLeft ? ASpriteEx::kFlipX : 0);
  // Type 39 queues its frame as a screen element instead of painting it now.
  if (actorType == 39) {
    CGame::addElement(18, spriteSlot, spriteAnim, spriteFrame, x - cx, y - cy, transform, 1, 2);
  } else {
    paintSprite(g, x - cx, y - cy);
  }
  paintOverlay(g, cx, cy);
}

// The sprite comes from a slot that every actor with that slot shares, so palette and mapping are
// set again on each paint.
void CActor::paintSprite(Graphics* g, int32_t sx, int32_t sy) {
  if (!sprite) return;
  sprite->setPalette(palette);
  sprite->setModuleMapping(mapping);
  sprite->paintAFrame(g, spriteAnim, spriteFrame, sx, sy, transform, 0, 0);
}

void CActor::paintOverlay(Graphics* g, int32_t cx, int32_t cy) {
  switch (actorType) {
    case 73:
      // The gauge fills stateTimer * 30 / 200 of 30 pixels; a timer of 100 gives 15.
      if (anim == 3) CGame::paintGaugeBar(g, x - cameraX(), y - cameraY(), 30, stateTimer * 30 / 200, 0);
      break;
    case 84:
      // At 2 or more, the counter drops by one each paint while showing frame 5. At 1, frame 6
      // shows on every paint.
      if (effectCounter >= 2) {
        CGame::addElement(19, 72, 5, x - cx, y - cy, 0, 0, 1, 2);
        --effectCounter;
      } else if (effectCounter == 1) {
        CGame::addElement(19, 72, 6, x - cx, y - cy, 0, 0, 1, 2);
      }
      break;
    case 102:
      if (effectCounter > 0) {
        ASpriteEx* flash = spriteOfSlot(9);
        const int32_t frames = flash ? flash->getAFrameCount(9) : 0;
        if (frames > 0) {
          const int32_t d = sprite ? sprite->getAFrameMoveY(anim, 0, 0, 0) : 0;
          flash->paintAFrame(g, 9, stateTimer % frames, x - cameraX(), y - cameraY() - d + kViewTop, 0, 0, 0);
        }
      }
      break;
    case 68: {
      // The low byte holds the splash frame plus one, and bit 0x100 is a separate flag.
      const int32_t f = effectCounter & 0xFF;
      const int32_t waterLine = gameStatics().levelObjects.waterLine;
      if (f >= 1 && waterLine >= 1) {
        effectCounter &= 0x100;
        ASpriteEx* splash = spriteOfSlot(13);
        if (splash) splash->paintAFrame(g, 11, f - 1, x - cx, waterLine - cy, 0, 0, 0);
        const int32_t frames = splash ? splash->getAFrameCount(11) : 0;
        // The frame advances while frames remain. With 4 frames, f runs 1 to 4 and then the low
        // byte stays 0.
        if (f + 1 <= frames) effectCounter |= f + 1;
      }
      if (effectCounter & 0x100) CGame::addElement(19, 63, 9, homeX - cx, homeY - cy, 0, 0, 1, 2);
      break;
    }
    case 48:
    case 49:
      paintCharacterText(g, cx, cy);
      break;
    case 57:
      if (effectCounter >= 1) {
        // Counter 2 shows frame 0 and counter 1 shows frame 1.
        CGame::addElement(18, 17, 6, 2 - effectCounter, x - cx, y - cy, 0, 1, 2);
        --effectCounter;
      }
      break;
    default:
      break;
  }
}

void CActor::paintFloatingText(Graphics* g, int32_t cx, int32_t cy) {
  // The count drops on each paint, and the actor deactivates once it is below 0.
  if (--textFrames < 0) {
    deactivate();
    return;
  }
  if (ASpriteEx* font = gameStatics().spriteSlots.textFont) {
    // The string is centred on the actor by the zone's size.
    font->drawString(g, CGame::lookupString(param(0)), x - textWidth / 2 - cx, y - textHeight / 2 - cy, -1, 3);
  }
}

void CActor::paintRope(Graphics* g, int32_t cx, int32_t cy) {
  if (!sprite) return;
  // The rope runs from 200 pixels above the home point to the current position.
  const int32_t ax = homeX, ay = homeY - 200;
  for (int32_t k = 0; k <= 32; ++k) {
    // The 33 pieces are spaced by integer steps of k/32; k = 16 lands at the midpoint.
    const int32_t px = ax + (x - ax) * k / 32;
    const int32_t py = ay + (y - ay) * k / 32;
    sprite->paintAFrame(g, 1, 0, px - cx, py - cy, 0, 0, 0);
  }
}

void CActor::paintCharacterText(Graphics* g, int32_t cx, int32_t cy) {
  if (param(1) == -1) return;
  ASpriteEx* font = gameStatics().spriteSlots.textFont;
  if (!font) return;
  font->setPalette(0);
  // The text sits 29 pixels right of the actor, or starts 100 pixels left when the actor faces
  // left, and 90 pixels above.
  const int32_t px = facingLeft ? x - cx - 100 : x - cx + 29;
  font->drawPage(g, CGame::lookupString(param(1)), px, y - cy - 90, 800, -1, -1, -1, 20, 0);
}

void CActor::paintIndicator(Graphics*) {
  const int32_t kind = param(0);
  const int32_t camX = cameraX(), camY = cameraY();
  const int32_t text = param(1);
  if (kind == 4) {
    // A gauge whose full value is 0 shows empty.
    const int32_t full = param(2);
    // The bar fills stateTimer * 40 / full of 40 pixels.
    CGame::addElement(6, x - camX, y - camY + kViewTop, 40, full != 0 ? stateTimer * 40 / full : 0, 0, 0, 1, 1);
    return;
  }
  if (kind == 3 || kind == 7) {
    // param(6) names a guard index. The indicator ends when that guard is missing or leaves state
    // 259.
    const int32_t waitingGuard = param(6);
    if (waitingGuard != -1) {
      CActor* guard = actorAt(waitingGuard);
      if (!guard || guard->state != 259) {
        deactivate();
        return;
      }
    }
    int32_t t = stateTimer;
    // The sound plays on the first tick, and only when there is a text.
    if (t == 1 && text != -1) CGame::playSoundOnce(23);
    // Late ticks turn negative. With param(2) = 20, a timer of 17 becomes -4.
    if (t > param(2) - 4) t = t - param(2) - 1;
    int32_t px = x;
    // A non-zero param(3) pins the indicator 15 pixels inside whichever screen edge is nearer.
    if (param(3) != 0) px = x > camX + 400 ? camX + 785 : camX + 15;
    CGame::addElement(8, text, px - camX, y - camY, t, 0, kind == 3 ? 7 : 3, 1, 1);
    return;
  }
  if (text == -1) return;
  switch (kind) {
    case 2:
      CGame::addElement(5, text, param(4), param(5), 0, 0, 0, 1, 2);
      break;
    case 6:
      if (saveByte(51) == 0) CGame::addElement(16, text, 0, 0, 0, 0, 0, 1, 2);
      break;
    case 5:
      CGame::addElement(13, text, 230, 252, 0, 0, 0, 1, 1);
      break;
    default:
      // Text above the view is dropped, unless a guard is named and the text is within 65 pixels
      // above the top.
      if (y - camY <= 0 && !(param(6) != -1 && y - camY >= -65)) return;
      CGame::addElement(4, text, x - camX, y - camY + kViewTop, 97, param(0), 0, 1, 1);
      break;
  }
}
