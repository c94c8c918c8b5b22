// CGame's text helpers over the sprite fonts: centred text, the text box
// with a pointer, the message band, the sliding banner, soft-key and
// speaker codes, and numbers with digit groups.
#include <algorithm>

#include "core/array.h"
#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/actors/CActor.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// Game states in which paintMessageBox draws nothing.
constexpr int32_t kPauseMenuState = 8;
constexpr int32_t kInGameState = 7;
constexpr int32_t kInGameSubStateQuiet = 4;
// Sprite slot and animation of the prompt drawn beside the message band.
constexpr int32_t kPromptSpriteSlot = 14;
constexpr int32_t kPromptAnim = 76;

// String constants of number formatting.
constexpr int32_t kNumberAffix = 1;
// Indices for getStringConstant used by formatNumber.
constexpr int32_t kMinusSign = 32;
constexpr int32_t kNumberPrefix = 150;
constexpr int32_t kGroupSeparator = 151;

CGame_Statics& game() { return getStaticClass()->CGame; }

ASpriteEx* spriteInSlot(int32_t slot) {
  ObjectArray* sprites = game().screens.sprites;
  if (!sprites || slot < 0 || slot >= sprites->length) return nullptr;
  return static_cast<ASpriteEx*>(sprites->elements()[slot]);
}

}  // namespace

void CGame::paintCenteredText(Graphics* g, int32_t textId) {
  ASpriteEx* font = game().spriteSlots.textFont;
  if (!font) return;
  // Centred on 400, 240, the middle of the 800x480 frame.
  font->drawString(g, lookupString(textId), 400, 240, -1, Graphics::HCENTER | Graphics::VCENTER);
}

void CGame::paintTextBox(Graphics* g, int32_t textId, int32_t px, int32_t py, int32_t gap, bool grey) {
  ASpriteEx* font = game().spriteSlots.titleFont;
  String* s = lookupString(textId);
  if (!font || !s) return;
  // Shorter texts wrap at 160 px and longer ones at 230, so long notes get wider boxes.
  const int32_t wrap = s->length() < 60 ? 160 : 230;
  const int32_t h = font->getPageHeight(s, wrap) + 10;
  // The width is the wrapped text plus 14 px, at least 80.
  const int32_t bw = std::max(font->getPageWidth(s, wrap) + 14, 80);
  int32_t bx = std::max(px - bw / 2, 0);
  // Kept on screen horizontally; e.g. px 700 with bw 100 gives bx 650, and since 650 + 102 > 800
  // it moves to 698.
  if (bx + bw + 2 > 800) bx = 798 - bw;
  // The box sits above the point with 18 px left for the pointer; when its top would be above 60,
  // it goes below py + gap instead.
  int32_t by = py - h - 18;
  const bool below = by < 60;
  if (below) {
    by = py + gap + 18;
  } else if (by + h > 480) {
    // A box placed above runs past 480 only when py exceeds 498, and then nothing is drawn.
    return;
  }
  const int32_t colour = grey ? 0x808080 : 0xFFFFFF;
  g->setColor(colour);
  g->fillRoundRect(bx, by, bw, h, 5, 5);
  g->setColor(0);
  g->drawRoundRect(bx, by, bw, h, 5, 5);
  font->currentPalette = 1;
  font->drawPage(g, s, bx + bw / 2, by + h / 2 + 4, wrap, -1, -1, -1, Graphics::HCENTER | Graphics::VCENTER, 0);
  // Grey boxes get no pointer.
  if (grey) return;
  int32_t x1;
  int32_t x2;
  // On the right half the pointer leans left from x1, and on the left half it leans right, with x1
  // kept 12 px inside the box edge; e.g. px 700, bx 698: x1 700, x2 682.
  if (bx + bw / 2 >= 400) {
    x1 = std::min(px, bx + bw - 12);
    x2 = x1 - 18;
  } else {
    x1 = std::max(px, bx + 12);
    x2 = x1 + 18;
  }
  int32_t yb;
  int32_t yt;
  // The tip is 18 px outside the box edge that faces the point.
  if (below) {
    yb = by;
    yt = by - 18;
  } else {
    yb = by + h;
    yt = yb + 18;
  }
  g->setColor(colour);
  g->fillTriangle(x1, yb, x2, yb, x1, yt);
  g->setColor(0);
  g->drawLine(x1, yb, x1, yt);
  g->drawLine(x2, yb, x1, yt);
}

void CGame::paintMessageBox(Graphics* g, int32_t textId, int32_t actorIndex, int32_t anim) {
  const CGame_FrameStatics& f = game().frame;
  if (f.gameState == kPauseMenuState || (f.gameState == kInGameState && f.gameSubState == kInGameSubStateQuiet)) {
    return;
  }
  ASpriteEx* font = game().spriteSlots.textFont;
  String* s = lookupString(textId);
  if (!font || !s) return;
  g->setClip(0, 0, 800, 480);
  // The text wraps at 220 without an actor and at 500 with one.
  const int32_t wrap = actorIndex == -1 ? 220 : 500;
  // hh is half the text height plus 7, the half height of the band centred at y 240.
  const int32_t hh = font->getPageHeight(s, wrap) / 2 + 7;
  drawBand(g, 240, hh, true);
  if (actorIndex >= 0) {
    ObjectArray* actors = getStaticClass()->CActor.actors;
    auto* actor = actors && actorIndex < actors->length ? static_cast<CActor*>(actors->elements()[actorIndex]) : nullptr;
    // The speaker's animation anim - 1 is drawn at the band's left, at x 24.
    if (actor) ASpriteEx::paintAnimUnlessPaused(actor->sprite, g, anim - 1, true, 24, 240, 0, 0, 0);
  }
  font->currentPalette = 0;
  font->drawPage(g, s, 400, 240, wrap, -1, -1, -1, Graphics::HCENTER | Graphics::VCENTER, 0);
  // The prompt sits near the right edge at 240 + hh - 15, just inside the band's lower edge.
  ASpriteEx::paintAnimUnlessPaused(spriteInSlot(kPromptSpriteSlot), g, kPromptAnim, true, 770, hh + 225, 0, 0, 0);
}

int32_t CGame::paintBanner(Graphics* g, int32_t textId, int32_t step, int32_t bottom) {
  return paintBannerText(g, lookupString(textId), step, bottom);
}

int32_t CGame::paintBannerText(Graphics* g, String* s, int32_t step, int32_t bottom) {
  ASpriteEx* font = game().spriteSlots.textFont;
  if (!font || !s) return 0;
  const int32_t h = font->getPageHeight(s, 800);
  // The height scales with 14 - step: step 0 shows the banner whole and 14 hides it; e.g. text 30
  // high at step 7 gives 36 * 7 / 14 = 18.
  const int32_t bh = (h + 6) * (14 - step) / 14;
  // The banner grows up from bottom; its height is returned so paintElements can stack the next
  // banner above it.
  const int32_t top = bottom - bh;
  fillTranslucentRect(g, 0, top, 800, bh, static_cast<int32_t>(0x99003C00u));
  // Clipped to the band so the text is cut while it slides.
  g->setClip(0, top, 800, bh);
  g->setColor(0xFFFFFF);
  g->drawLine(0, top, 800, top);
  font->drawPage(g, s, 400, top + 3, 800, -1, -1, -1, Graphics::HCENTER | Graphics::TOP, 0);
  g->setClip(0, 0, 800, 480);
  return bh;
}

int32_t CGame::softKeyTextId(int32_t code) {
  // Codes 0 and 1 share 183, codes 2..10 map to 184..192, and anything else maps to 182.
  if (code == 0 || code == 1) return 183;
  if (code >= 2 && code <= 10) return 182 + code;
  return 182;
}

int32_t CGame::speakerPortrait(int32_t speaker) {
  // Packs a sprite slot into the high 16 bits and an animation into the low 16; 1 is returned
  // where no pair applies.
  auto portrait = [](int32_t slot, int32_t anim) { return slot << 16 | anim; };
  switch (speaker) {
    case 0:
      return portrait(20, 6);
    case 1:
      return portrait(20, 5);
    case 2:
      return portrait(89, 0);
    case 3:
      return portrait(22, 0);
    case 5:
      return portrait(90, 0);
    case 6:
      return portrait(91, 0);
    case 7:
      return portrait(85, 0);
    case 8:
      return portrait(88, 0);
    case 9:
      return portrait(20, 2);
    case 10: {
      ByteArray* save = game().tables.saveData;
      // Speaker 10 depends on save byte 49 being 1; a missing or short save counts as not set.
      bool flag = save && save->length > 49 && save->elements()[49] == 1;
      return flag ? 1 : portrait(22, 0);
    }
    case 11:
      return portrait(87, 0);
    case 12:
      return portrait(86, 0);
    default:
      return 1;
  }
}

String* CGame::formatNumber(int32_t value, bool withPrefix) {
  CGame_Statics& s = game();
  // One buffer is reused and emptied on each call.
  if (!s.textHelpers.numberText) {
    s.textHelpers.numberText = newStringBuffer(16);
    if (!s.textHelpers.numberText) return nullptr;
  }
  StringBuffer* out = s.textHelpers.numberText;
  out->setLength(0);
  // The magnitude is taken without overflow, so the lowest int has its digits.
  int64_t magnitude = value;
  // The prefix is chosen here but appended after any minus sign.
  String* prefix = getStringConstant(withPrefix ? kNumberPrefix : kNumberAffix);
  if (value < 0) {
    magnitude = -magnitude;
    out->appendString(getStringConstant(kMinusSign));
  }
  out->appendString(prefix);
  StringBuffer* digitsText = newStringBuffer(16);
  if (!digitsText) return nullptr;
  // digits is the affix constant followed by the magnitude; its length decides the grouping.
  String* digits = digitsText->appendString(getStringConstant(kNumberAffix))->appendLong(magnitude)->toString();
  const int32_t length = digits ? digits->length() : 0;
  // Up to 3 characters, the magnitude is appended directly, without separators.
  if (length <= 3) {
    out->appendLong(magnitude);
  } else {
    int32_t start = 0;
    // Longer texts split into groups: the last 3 characters, the 3 before them, and everything
    // before those, with separators between; e.g. length 7 splits as 1, 3, 3.
    if (length > 6) {
      out->appendString(digits->substring(0, length - 6))->appendString(getStringConstant(kGroupSeparator));
      start = length - 6;
    }
    out->appendString(digits->substring(start, length - 3))
        ->appendString(getStringConstant(kGroupSeparator))
        ->appendString(digits->substring(length - 3, length));
  }
  // The number always ends with the affix constant.
  out->appendString(getStringConstant(kNumberAffix));
  return out->toString();
}
