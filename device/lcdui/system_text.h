#pragma once
// System text: the steps of drawing a text with the platform's bitmap font
// into a 16-bit image. The Graphics' translation and clip do not apply to
// text; only pixels inside the image are written.

#include <cstdint>

#include "device/lcdui/pixel_formats.h"

namespace lcdui {

// resolveTextAnchor: the text's top-left corner for a w x h text with the
// given ascent. An anchor of 0 counts as TOP | LEFT; then, in this order,
// LEFT, TOP, RIGHT, BOTTOM, HCENTER and BASELINE each assign their
// coordinate (a later one replaces an earlier); a coordinate no set bit
// assigns stays 0. VCENTER is not used for text.
void resolveTextAnchor(int64_t w, int64_t h, int64_t ascent, int32_t anchor, int64_t x, int64_t y, int64_t* left,
                       int64_t* top);

// Draws n characters with their cells' top-left corner at (left, top) in
// colour 0x00RRGGBB (alpha ignored). The font's background is the key
// 0x00F81F: text in exactly that colour leaves no trace.
void drawSystemText(const PixelSurface& target, const char16_t* text, int64_t n, int64_t left, int64_t top,
                    uint32_t rgb);

}  // namespace lcdui
