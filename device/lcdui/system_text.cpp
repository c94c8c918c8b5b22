#include "device/lcdui/system_text.h"

#include <algorithm>

#include "platform/bitmap_font.h"

namespace lcdui {

void resolveTextAnchor(int64_t w, int64_t h, int64_t ascent, int32_t anchor, int64_t x, int64_t y, int64_t* left,
                       int64_t* top) {
  if (anchor == 0) anchor = 4 | 16;
  *left = 0;
  *top = 0;
  if (anchor & 4) *left = x;            // LEFT
  if (anchor & 16) *top = y;            // TOP
  if (anchor & 8) *left = x - w;        // RIGHT
  if (anchor & 32) *top = y - h;        // BOTTOM
  if (anchor & 1) *left = x - (w >> 1);  // HCENTER
  if (anchor & 64) *top = y - ascent;   // BASELINE
}

void drawSystemText(const PixelSurface& target, const char16_t* text, int64_t n, int64_t left, int64_t top,
                    uint32_t rgb) {
  rgb &= 0xFFFFFF;
  // The rendered background is the key colour: text drawn in it vanishes.
  if (rgb == 0x00F81F || n <= 0) return;
  platform::drawBitmapText(target.pixels, target.pitch, target.width, target.height, text, n, left, top,
                           rgb888To565(rgb));
}

}  // namespace lcdui
