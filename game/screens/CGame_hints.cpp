// Hint popups: a band across the middle of the view that opens from a thin
// line, with a title, a body text and a small looping illustration. The
// open hint's kind is screens.hintPopupTimer; the popup's frame counter and
// the default illustration's sweep angle are screens.hintTimer and
// hintTimerB.
#include <algorithm>
#include <initializer_list>

#include "core/array.h"
#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/screens/CGame_hud.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

CGame_ScreenStatics& screens() { return getStaticClass()->CGame.screens; }
int32_t& openCounter() { return screens().hintTimer; }
int32_t& sweepAngle() { return screens().hintTimerB; }

// The counter's value once the band is fully open. While opening, the counter climbs by kOpenStep
// each frame up to this value. After that it grows by one each frame and serves as the
// illustration's clock, so an illustration test such as t < 144 means the first 24 frames after
// opening.
constexpr int32_t kOpen = 120;
constexpr int32_t kOpenStep = 15;
// The band's half height is min(counter, kOpen) plus this value. It runs from 13 at counter 0 to
// 133 when fully open, and it is centred on y 240.
constexpr int32_t kMinHalfHeight = 13;
constexpr int32_t kPauseMenuState = 8;
constexpr int32_t kQuittingSubState = 4;
constexpr int32_t kTitleText = 55;
constexpr int32_t kTitleSeparatorConstant = 75;
constexpr int32_t kBodyOffset = 5;
constexpr int32_t kPromptSlot = 14;
constexpr int32_t kPromptAnim = 76;
constexpr int32_t kSweepStart = 30;

// The illustrations' sprites.
constexpr int32_t kSlotA = 10;
constexpr int32_t kSlotB = 11;
constexpr int32_t kSlotC = 17;
constexpr int32_t kSlotD = 61;
constexpr int32_t kSlotE = 67;

void resetAnims(int32_t slot) {
  if (ASpriteEx* s = popups::sprite(slot)) s->resetAnims();
}

// Starts the illustration over: its sprites' animations from the start and
// the counter at its open value.
void wrap(std::initializer_list<int32_t> slots) {
  for (int32_t slot : slots) resetAnims(slot);
  openCounter() = kOpen;
}

// Plays animation a of the sprite in slot, with a loop choice and optional flip flags.
void anim(Graphics* g, int32_t slot, int32_t a, bool loop, int32_t x, int32_t y, int32_t flags = 0) {
  ASpriteEx::paintAnimUnlessPaused(popups::sprite(slot), g, a, loop, x, y, flags, 0, 0);
}

// Draws frame k of animation a and does nothing for an empty slot. The numbered illustrations use
// it to pick frames by the clock instead of letting the animation run.
void aframe(Graphics* g, int32_t slot, int32_t a, int32_t k, int32_t x, int32_t y) {
  if (ASpriteEx* s = popups::sprite(slot)) s->paintAFrame(g, a, k, x, y, 0, 0, 0);
}

// The illustration's strip is rows 150 to 289 across the full 800 width, which lies inside the
// band once it is open.
void illustrationClip(Graphics* g) { g->setClip(0, 150, 800, 140); }

}  // namespace

void CGame::paintHint(Graphics* g, int32_t textId) {
  const CGame_FrameStatics& f = getStaticClass()->CGame.frame;
  // Nothing is drawn or advanced in the pause-menu state, in the quitting sub-state or without a
  // Graphics. The hint then stays frozen at its current counter.
  if (!g || f.gameState == kPauseMenuState || f.gameSubState == kQuittingSubState) return;
  g->setClip(0, 0, kViewWidth, kViewHeight);
  int32_t& counter = openCounter();
  // For example, counter 45 gives h = 58, so the band and later the clip span y 182 to 297.
  const int32_t h = std::min(counter, kOpen) + kMinHalfHeight;
  drawBand(g, 240, h, true);
  // Opening phase: from 0 the counter takes eight frames to reach 120. An overshoot, for example
  // 110 + 15, is clamped back to 120.
  if (counter < kOpen) {
    counter += kOpenStep;
    // On the frame the band finishes opening, the sweep angle and the sprites of slots A, C and D
    // are restarted. The illustration itself first appears on the next frame.
    if (counter >= kOpen) {
      counter = kOpen;
      sweepAngle() = kSweepStart;
      resetAnims(kSlotA);
      resetAnims(kSlotC);
      resetAnims(kSlotD);
    }
  } else {
    // The text id picks the illustration. Any id other than 56, 57, 59 or 60 gets the default
    // sweep.
    switch (textId) {
      case 56: paintHintAnimation56(g); break;
      case 57: paintHintAnimation57(g); break;
      case 59: paintHintAnimation59(g); break;
      case 60: paintHintAnimation60(g); break;
      default: paintHintAnimationDefault(g); break;
    }
    // This one-a-frame tick is what the illustrations read as t, starting from 120.
    counter += 1;
  }
  // Title, body and prompt are clipped to the band's current height, so they are uncovered as it
  // opens.
  g->setClip(0, 240 - h, kViewWidth, 2 * h);
  if (ASpriteEx* font = getStaticClass()->CGame.spriteSlots.textFont) {
    font->setPalette(0);
    // The title is text 55, then string constant 75, then the hint's own text. joined skips any
    // null part.
    String* title = popups::joined(
        popups::joined(lookupString(kTitleText), getStringConstant(kTitleSeparatorConstant)), lookupString(textId));
    const int32_t centred = Graphics::HCENTER | Graphics::VCENTER;
    if (title) font->drawPage(g, title, 400, 130, 770, -1, -1, -1, centred, 0);
    // The body is the text five ids after the title's, for example 61 for hint 56.
    if (String* body = lookupString(textId + kBodyOffset)) font->drawPage(g, body, 400, 320, 770, -1, -1, -1, centred, 0);
  }
  // The prompt rides on the band's lower edge. When fully open, h = 133, which puts it at y 363.
  anim(g, kPromptSlot, kPromptAnim, true, 780, h + 230);
  g->setClip(0, 0, kViewWidth, kViewHeight);
}

void CGame::paintHintAnimation56(Graphics* g) {
  illustrationClip(g);
  const int32_t t = openCounter();
  // The loop is 60 frames long (t 120 to 179). The frame that wraps draws nothing and resets only
  // slots A and C.
  if (t >= 180) {
    wrap({kSlotA, kSlotC});
    return;
  }
  // Slot B shows anim 29 flipped up to t 143, anim 11 flipped for t 144 to 151, and anim 11
  // unflipped for t 152 to 159.
  if (t < 144) {
    anim(g, kSlotB, 29, true, 340, 270, ASpriteEx::kFlipX);
  } else if (t < 152) {
    anim(g, kSlotB, 11, true, 340, 270, ASpriteEx::kFlipX);
  } else if (t < 160) {
    anim(g, kSlotB, 11, true, 340, 270);
  } else {
    // For t 160 to 179 the figure walks right: x = 400 + 2 * (t - 180) runs from 360 at t 160 to
    // 398 at t 179.
    anim(g, kSlotB, 34, true, 400 + 2 * (t - 180), 270);
  }
  // Slot C switches from anim 9 to anim 0 at t 142.
  anim(g, kSlotC, t < 142 ? 9 : 0, true, 440, 270);
}

void CGame::paintHintAnimation57(Graphics* g) {
  illustrationClip(g);
  const int32_t t = openCounter();
  // The loop is 39 frames: anim 126 until t 142, anim 56 for t 143 to 158, and at t 159 a restart
  // that draws anim 126 again. Slot E loops under it throughout.
  if (t < 143) {
    anim(g, kSlotA, 126, false, 400, 270);
  } else if (t < 159) {
    anim(g, kSlotA, 56, false, 400, 270);
  } else {
    wrap({kSlotA});
    anim(g, kSlotA, 126, false, 400, 270);
  }
  anim(g, kSlotE, 4, true, 405, 270);
}

void CGame::paintHintAnimation59(Graphics* g) {
  illustrationClip(g);
  const int32_t t = openCounter();
  anim(g, kSlotD, 0, true, 395, 270);
  // Slot D is drawn first, under slot A. A shows anim 280 up to t 135 and anim 281 for t 136 to
  // 143, and restarts at t 144, so the loop is 24 frames.
  if (t < 136) {
    anim(g, kSlotA, 280, false, 400, 270);
  } else if (t < 144) {
    anim(g, kSlotA, 281, false, 400, 270);
  } else {
    wrap({kSlotA});
    anim(g, kSlotA, 280, false, 400, 270);
  }
}

void CGame::paintHintAnimation60(Graphics* g) {
  constexpr int32_t kAnim = 287;
  illustrationClip(g);
  const int32_t t = openCounter();
  // The frame index is taken from the clock. t 120 to 125 gives frames 0 to 5, and frame 6 is then
  // held for t 126 to 133.
  if (t < 126) {
    aframe(g, kSlotA, kAnim, t - 120, 400, 270);
  } else if (t < 134) {
    aframe(g, kSlotA, kAnim, 6, 400, 270);
  } else if (t < 138) {
    // For t 134 to 137 the index t - 120 jumps to frames 14 to 17.
    aframe(g, kSlotA, kAnim, t - 120, 400, 270);
  } else {
    // At t 138 the loop restarts on frame 0.
    wrap({kSlotA});
    aframe(g, kSlotA, kAnim, 0, 400, 270);
  }
}

// A sweeping sight line over a guard: the angle grows by 3 a frame.
void CGame::paintHintAnimationDefault(Graphics* g) {
  illustrationClip(g);
  const int32_t t = openCounter();
  // The angle is read before the increment, so the first frame after opening draws at 30. By t 139
  // the angle has reached 87.
  const int32_t a = sweepAngle();
  sweepAngle() += 3;
  if (t < 140) {
    // Frame of animation 0 from the angle: a = 30 gives (30 - 17) / 20 = 0, and a = 87 gives 3.
    const int32_t frame = (a - 17) / 20;
    aframe(g, kSlotA, 0, frame, 400, 270);
    ASpriteEx* s = popups::sprite(kSlotA);
    IntArray* rect = newIntArray(4);
    if (!s || !rect) return;
    s->getAFrameSecondRect(rect, 0, frame);
    // The line starts at the frame's second rectangle, offset to the illustration's origin (400,
    // 270).
    const int32_t x = rect->elements()[0] + 400;
    const int32_t y = rect->elements()[1] + 270;
    g->setColor(0x00FF00);
    // The y term is negated because screen y grows downward, so a positive value points the line
    // up.
    g->drawLine(x, y, x + ((sinDeg(a, true) * 50) >> 8), y + ((-sinDeg(a, false) * 50) >> 8));
  } else if (t < 150) {
    // For t 140 to 149 the angle runs 90 to 117, so (a - 20) / 10 gives frames 7 to 9. (t % 4) / 3
    // adds one on every fourth frame (t % 4 == 3) as a flicker.
    aframe(g, kSlotA, 43, (t % 4) / 3 + (a - 20) / 10, 400, 270);
  } else if (t < 155) {
    // For t 150 to 154 the angle is 120 to 132, giving frames 10 and 11.
    aframe(g, kSlotA, 43, (a - 20) / 10, 400, 270);
  } else {
    // At t 155 both the clock and the sweep angle return to their starting values.
    wrap({kSlotA});
    sweepAngle() = kSweepStart;
    aframe(g, kSlotA, 0, 0, 400, 270);
  }
}
