// Screen elements: posting and freeing the entries of the fixed element
// list (drawn by the framework's element painter), and the two routines of
// the list's own element types, the 12-segment gauge and the message bar.
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/screens/ingame_statics.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using ingame::sprite;

constexpr int32_t kBlinkingText = 9;
constexpr int32_t kFlash = 21;
constexpr int32_t kAnimationFrame = 18;
constexpr int32_t kPlayingAnimation = 19;
constexpr int32_t kGaugeSprite = 14;
constexpr int32_t kGaugeFrame = 147;
constexpr int32_t kFirstSegmentFrame = 135;
constexpr int32_t kSegments = 12;
constexpr int32_t kMessageBarSprite = 20;

CGame_TableStatics& tables() { return getStaticClass()->CGame.tables; }

// Entry i of the element list; null when it is missing or too short for
// its nine words.
IntArray* elementEntry(int32_t i) {
  CGame_TableStatics& t = tables();
  ObjectArray* elements = t.elements;
  if (!elements || i < 0 || i >= elements->length || i >= t.elementSlots) return nullptr;
  auto* entry = static_cast<IntArray*>(elements->elements()[i]);
  return entry && entry->length > t.elementPassIndex && entry->length > t.elementActiveIndex && entry->length >= 9
             ? entry
             : nullptr;
}

}  // namespace

void CGame::addElement(int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                       int32_t life, int32_t pass) {
  CGame_TableStatics& t = tables();
  if (type == kFlash || (type == kAnimationFrame && p2 >= 34 && p2 <= 43)) return;
  // The first free entry of all but the last; a new blinking text frees
  // the blinking texts it meets on its way there (and takes the first of
  // them); those after the free entry stay.
  int32_t slot = t.elementSlots - 1;
  for (int32_t i = 0; i < t.elementSlots - 1; ++i) {
    IntArray* e = elementEntry(i);
    if (!e) continue;
    int32_t* w = e->elements();
    if (type == kBlinkingText && w[0] == kBlinkingText) w[t.elementActiveIndex] = 0;
    if (w[t.elementActiveIndex] == 0) {
      slot = i;
      break;
    }
  }
  IntArray* e = elementEntry(slot);
  if (!e) return;
  int32_t* w = e->elements();
  const int32_t params[] = {p1, p2, p3, p4, p5, p6};
  w[0] = type;
  for (int32_t k = 0; k < 6; ++k) w[1 + k] = params[k];
  w[t.elementActiveIndex] = life;
  w[t.elementPassIndex] = pass;
  if (type == kPlayingAnimation && life != 1) {
    if (ASpriteEx* s = sprite(p1)) s->resetAnim(p2);
  }
}

void CGame::removeElement(int32_t slot) {
  if (IntArray* e = elementEntry(slot)) e->elements()[tables().elementActiveIndex] = 0;
}

// A maximum of 0 or less lights every segment (a value of 0 does too).
void CGame::paintGauge(Graphics* g, int32_t x, int32_t y, int32_t max, int32_t value) {
  ASpriteEx* s = sprite(kGaugeSprite);
  if (!g || !s) return;
  g->setClip(0, 0, kViewWidth, kViewHeight);
  s->paintFrame(g, kGaugeFrame, x, y, 0, 0, 0);
  const int32_t lit = max > 0 ? static_cast<int32_t>(int64_t{value} * kSegments / max) : kSegments;
  for (int32_t i = 0; i < kSegments; ++i) {
    if (lit > kSegments - 1 - i || value == 0) s->paintFrame(g, kFirstSegmentFrame + i, x, y, 0, 0, 0);
  }
}

// The top message bar: a black band in which a white frame grows from the
// centre (steps -1..-4 and 4..7 name its sizes), then the animation and the
// text; the icon animation at (x, y) is drawn in any case.
void CGame::paintMessageBar(Graphics* g, int32_t textId, int32_t x, int32_t y, int32_t step, int32_t anim) {
  if (!g) return;
  ASpriteEx* bar = sprite(kMessageBarSprite);
  if (textId != -1) {
    g->setClip(0, 0, kViewWidth, kViewHeight);
    g->setColor(0);
    g->fillRect(0, 0, kViewWidth, kPlayfieldTop);
    int32_t pair = -1;
    if (step < 0) {
      pair = -step - 1;
    } else if (step >= 4 && step <= 7) {
      pair = step - 4;
    }
    IntArray* sizes = tables().boxMetrics;
    if (pair >= 0 && sizes && 2 * pair + 1 < sizes->length) {
      const int32_t w = sizes->elements()[2 * pair];
      const int32_t h = sizes->elements()[2 * pair + 1];
      g->setColor(0xFFFFFF);
      g->fillRect(400 - w / 2, 30 - h / 2, w, h);
    } else if (step >= 8) {
      if (bar) ASpriteEx::paintAnimUnlessPaused(bar, g, anim, false, 400, 0, 0, 0, 0);
      if (ASpriteEx* font = getStaticClass()->CGame.spriteSlots.titleFont) {
        font->setPalette(0);
        font->drawPage(g, lookupString(textId), 309, 30, 240, -1, -1, -1, Graphics::LEFT | Graphics::VCENTER, 0);
      }
    }
  }
  if (bar) ASpriteEx::paintAnimUnlessPaused(bar, g, 0, true, x, y, 0, 0, 0);
}
