#pragma once
// The demo's drawing surface: pictures drawn by code, with text in the
// platform's built-in bitmap font.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/bitmap_font.h"

namespace demo {

// A picture of palette indexes (0 transparent in sprites) or of 0xRRGGBB
// colours (PNG pictures).
template <class Pixel>
struct Canvas {
  int w = 0;
  int h = 0;
  std::vector<Pixel> px;

  Canvas(int width, int height, Pixel fill = 0) : w(width), h(height), px(static_cast<size_t>(width * height), fill) {}

  void dot(int x, int y, Pixel c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[static_cast<size_t>(y * w + x)] = c;
  }
  Pixel at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
  void rect(int x, int y, int rw, int rh, Pixel c) {
    for (int j = y; j < y + rh; ++j) {
      for (int i = x; i < x + rw; ++i) dot(i, j, c);
    }
  }
  void disc(int cx, int cy, int r, Pixel c) {
    for (int j = -r; j <= r; ++j) {
      for (int i = -r; i <= r; ++i) {
        if (i * i + j * j <= r * r) dot(cx + i, cy + j, c);
      }
    }
  }
  // Text in the bitmap font, each font pixel scale x scale.
  void text(int x, int y, std::u16string_view s, int scale, Pixel c) {
    for (char16_t ch : s) {
      const uint8_t* rows = platform::bitmapGlyph(ch);
      for (int row = 0; row < platform::kBitmapFontHeight; ++row) {
        for (int col = 0; col < platform::kBitmapGlyphWidth; ++col) {
          if (rows[row] >> (4 - col) & 1) rect(x + col * scale, y + row * scale, scale, scale, c);
        }
      }
      x += platform::kBitmapFontAdvance * scale;
    }
  }
  static int textWidth(std::u16string_view s, int scale) {
    return static_cast<int>(s.size()) * platform::kBitmapFontAdvance * scale;
  }
};

}  // namespace demo
