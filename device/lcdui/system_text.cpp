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
  uint16_t colour = rgb888To565(rgb);
  constexpr int64_t advance = platform::kBitmapFontAdvance;
  // Only the characters and rows that fall inside the image.
  int64_t firstChar = std::max<int64_t>(0, -left / advance - 1);
  int64_t endChar = std::min<int64_t>(n, (target.width - left) / advance + 1);
  int64_t firstRow = std::max<int64_t>(0, -top);
  int64_t endRow = std::min<int64_t>(platform::kBitmapFontHeight, target.height - top);
  for (int64_t i = firstChar; i < endChar; ++i) {
    const uint8_t* glyph = platform::bitmapGlyph(text[i]);
    int64_t cellLeft = left + i * advance;
    for (int64_t row = firstRow; row < endRow; ++row) {
      uint8_t bits = glyph[row];
      if (!bits) continue;
      uint16_t* line = target.pixels + (top + row) * target.pitch;
      for (int32_t col = 0; col < platform::kBitmapGlyphWidth; ++col) {
        int64_t x = cellLeft + col;
        if ((bits >> (platform::kBitmapGlyphWidth - 1 - col) & 1) && x >= 0 && x < target.width) line[x] = colour;
      }
    }
  }
}

}  // namespace lcdui
