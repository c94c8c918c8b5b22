// The level view's render modes: normal, scanlines (mode 1: black lines
// over the playfield, then a short burst that ends the mode and costs one
// unit of item 8) and the second view (mode 4: a 160x120 window showing the
// level around another point, tinted blue, opening and closing in steps of
// 40 px).
#include <algorithm>
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/actors/CActor.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using Image = javax_microedition_lcdui_Image;

// The window opens by widening 40 px a frame from 0 to 160 (four frames), then growing 40 px
// taller to 120 (three frames); it closes in the reverse order.
constexpr int32_t kWindowWidth = 160;
constexpr int32_t kWindowHeight = 120;
constexpr int32_t kWindowStep = 40;
// While the hero shows this animation, the second view waits in state 0 and draws nothing.
constexpr int32_t kWaitAnimation = 280;   // the hero's remote-view start
constexpr int32_t kClosedAnimation = 54;  // the hero after the view closes
constexpr int32_t kScanlineItem = 8;
constexpr int32_t kBannerText = 66;
constexpr int32_t kPauseMenuState = 8;

CGame_Statics& game() { return getStaticClass()->CGame; }

// Clears all three second-view buffers; runs once the window has fully closed.
void dropSecondView() {
  CGame_ScreenStatics& s = game().screens;
  s.secondViewImage = nullptr;
  s.secondViewGraphics = nullptr;
  s.secondViewPixels = nullptr;
}

// The hero's inventory row of an item; null when there is none.
IntArray* heroItem(int32_t item) {
  CHero* hero = getStaticClass()->CActor.hero;
  if (!hero || !hero->inventory || item < 0 || item >= hero->inventory->length) return nullptr;
  auto* row = static_cast<IntArray*>(hero->inventory->elements()[item]);
  return row && row->length > 0 ? row : nullptr;
}

// Clamps at 255, so a channel of 240 tinted by 32 gives 255, not 272.
int32_t tintChannel(int32_t v, int32_t add) { return std::min(255, v + add); }

}  // namespace

void CGame::paintBackground(Graphics* g) {
  if (!g) return;
  CGame_ScreenStatics& s = game().screens;
  // Mode 4 first paints the plain level with the banner for one frame, then shows the window from
  // the next frame on; any mode other than 0, 1 or 4 paints nothing.
  switch (s.renderMode) {
    case 0:
      paintLevel(g, 0, kPlayfieldTop);
      break;
    case 1:
      g->setClip(0, 0, kViewWidth, kViewHeight);
      paintLevel(g, 0, kPlayfieldTop);
      drawScanlines(g);
      break;
    case 4:
      if (s.secondViewReady) {
        paintSecondView(g);
      } else {
        g->setClip(0, 0, kPlayfieldWidth, kPlayfieldHeight);
        paintLevel(g, 0, kPlayfieldTop);
        paintBanner(g, kBannerText, 0, kViewHeight);
        s.secondViewReady = true;
      }
      break;
    default:
      break;
  }
}

void CGame::setRenderMode(int32_t mode) {
  CGame_Statics& c = game();
  CGame_ScreenStatics& s = c.screens;
  // Returning early keeps a repeated call from rebuilding the window or restarting the scanline
  // timers.
  if (mode == s.renderMode) return;
  if (mode == 1) {
    addElement(21, 0, 0, 0, 0, 0, 0, 2, 2);
    // A delay of 1 makes drawScanlines skip exactly the first frame.
    c.levelView.scanlineDelay = 1;
    c.levelView.scanlineTimer = 150;
  } else if (mode == 4) {
    s.secondViewReady = false;
    // The window is cleared to black and starts at 0x0 in state 0.
    Image* image = Image::createMutableImage(kWindowWidth, kWindowHeight);
    s.secondViewImage = image;
    Graphics* g = image ? image->getGraphics() : nullptr;
    s.secondViewGraphics = g;
    s.secondViewPixels = newIntArray(kWindowWidth * kWindowHeight);
    if (g) {
      g->setColor(0);
      g->fillRect(0, 0, kWindowWidth, kWindowHeight);
    }
    c.levelView.secondViewWidth = 0;
    c.levelView.secondViewHeight = 0;
    s.secondViewState = 0;
  }
  // Closing the second view restores this mode.
  s.previousRenderMode = s.renderMode;
  s.renderMode = mode;
}

void CGame::drawScanlines(Graphics* g) {
  CGame_Statics& c = game();
  CGame_Statics::LevelView& v = c.levelView;
  CGame_ScreenStatics& s = c.screens;
  if (v.scanlineDelay > 0) {
    v.scanlineDelay -= 1;
    return;
  }
  if (g) {
    g->setColor(0);
    // 41 one-pixel black lines, from y 70 to y 470, 10 px apart.
    for (int32_t y = 70; y <= 470; y += 10) g->fillRect(0, y, kViewWidth, 1);
  }
  // A timer of 150 counts down one unit per frame; the frame after it reaches 0 starts a
  // five-frame burst. On the burst's last frame the item loses a unit and the mode drops straight
  // to 0 without calling setRenderMode. The pause-menu state only holds the timer, not a burst
  // already running.
  if (s.scanlineBurst > 0) {
    s.scanlineBurst -= 1;
    if (s.scanlineBurst == 0) {
      if (IntArray* item = heroItem(kScanlineItem)) item->elements()[0] -= 1;
      if (s.renderMode != 0) {
        s.previousRenderMode = s.renderMode;
        s.renderMode = 0;
      }
    }
  } else if (c.frame.gameState != kPauseMenuState) {
    if (v.scanlineTimer > 0) {
      v.scanlineTimer -= 1;
    } else {
      s.scanlineBurst = 5;
    }
  }
}

void CGame::paintSecondView(Graphics* g) {
  CGame_Statics& c = game();
  CGame_Statics::LevelView& v = c.levelView;
  CGame_ScreenStatics& s = c.screens;
  bool refresh = true;
  // State 0 waits, 1 opens, 2 keeps the window fully open, 3 closes.
  switch (s.secondViewState) {
    case 0: {
      CHero* hero = getStaticClass()->CActor.hero;
      if (hero && hero->anim == kWaitAnimation) return;
      s.secondViewState = 1;
      break;
    }
    case 1:
      if (v.secondViewWidth < kWindowWidth) {
        v.secondViewWidth = std::min(v.secondViewWidth + kWindowStep, kWindowWidth);
      } else if (v.secondViewHeight < kWindowHeight) {
        v.secondViewHeight = std::min(v.secondViewHeight + kWindowStep, kWindowHeight);
      } else {
        s.secondViewState = 2;
      }
      break;
    case 3:
      if (v.secondViewHeight >= 1) {
        v.secondViewHeight -= kWindowStep;
        if (v.secondViewHeight < 0) {
          v.secondViewHeight = 0;
          refresh = false;
        }
      } else if (v.secondViewWidth >= 1) {
        // With both sizes at 0, the next frame restores the hero's animation and the earlier mode,
        // then frees the buffers.
        v.secondViewWidth -= kWindowStep;
      } else {
        if (CHero* hero = getStaticClass()->CActor.hero) hero->setAnim(kClosedAnimation);
        setRenderMode(s.previousRenderMode);
        dropSecondView();
        return;
      }
      break;
    default:
      break;
  }

  Image* image = s.secondViewImage;
  Graphics* window = s.secondViewGraphics;
  // Writes the second view's bounds and focus into the shared camera and focus fields before
  // painting the level into the window.
  if (refresh && v.secondViewHeight > 0 && window) {
    CGame_Statics::Camera& cam = c.camera;
    cam.cameraMinX = v.secondMinX;
    cam.cameraMaxX = v.secondMaxX;
    cam.cameraMinY = v.secondMinY;
    cam.cameraMaxY = v.secondMaxY;
    cam.cameraBoundsExtra = 0;
    c.tables.focusX = v.secondFocusX;
    c.tables.focusY = v.secondFocusY;
    updateCamera(false);
    paintLevel(window, 0, v.secondViewY);
  }
  if (!g) return;
  // The clip is centred near (320, 200), the centre of the image drawn at (240, 140). For example,
  // an 80x40 window clips to x 279, y 179, 82x42.
  g->setClip(319 - v.secondViewWidth / 2, 199 - v.secondViewHeight / 2, v.secondViewWidth + 2, v.secondViewHeight + 2);
  IntArray* pixels = s.secondViewPixels;
  if (!image || !pixels || pixels->length < kWindowWidth * kWindowHeight) return;
  image->getRGB(pixels, 0, kWindowWidth, 0, 0, kWindowWidth, kWindowHeight);

  // A blue tint with three bright diagonal bands; the key green becomes
  // transparent.
  IntArray* colours = c.tables.secondViewColors;
  const int32_t key = colours && colours->length > 3 ? colours->elements()[3] : 0;
  // The phase shifts the bands with the second view's position: a min X 400 below the focus X and
  // a focus Y 210 above the min Y give 0.
  const int32_t phase = (v.secondMinX - v.secondFocusX + 400) * 2 + (v.secondFocusY - v.secondMinY - 210) / 2;
  int32_t* p = pixels->elements();
  for (int32_t i = 0; i < kWindowWidth * kWindowHeight; ++i) {
    const int32_t px = p[i];
    if (px == key) {
      // A key-coloured pixel becomes 0, which has zero alpha.
      p[i] = 0;
      continue;
    }
    const int32_t r = (px >> 16) & 0xFF;
    const int32_t gr = (px >> 8) & 0xFF;
    const int32_t b = px & 0xFF;
    // d is constant along each anti-diagonal. With phase 0, row 0 column 60 gives 60, which lies
    // in the band 51 to 65.
    const int32_t d = i / kWindowWidth + i % kWindowWidth + phase;
    const bool bright = (d >= -59 && d <= -20) || (d >= 51 && d <= 65) || (d >= 121 && d <= 155);
    // Every output is opaque. Band pixels gain 32 red, 32 green and 64 blue; others gain only 32
    // blue, so 0x00102030 becomes 0xFF102050.
    const uint32_t out = bright ? 0xFF000000u | static_cast<uint32_t>(tintChannel(r, 32)) << 16 |
                                      static_cast<uint32_t>(tintChannel(gr, 32)) << 8 |
                                      static_cast<uint32_t>(tintChannel(b, 64))
                                : 0xFF000000u | static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(gr) << 8 |
                                      static_cast<uint32_t>(tintChannel(b, 32));
    p[i] = static_cast<int32_t>(out);
  }
  drawRGBClipped(g, pixels, 0, kWindowWidth, 240, 140, kWindowWidth, kWindowHeight, true);
}
