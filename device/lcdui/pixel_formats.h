#pragma once
// Pixel formats shared by images, Graphics and text:
//   RGB565    red bits 11..15, green 5..10, blue 0..4; 0xF81F is the
//             transparent key colour of colour-keyed images;
//   ARGB4444  alpha bits 12..15, red 8..11, green 4..7, blue 0..3;
//   colours of a Graphics and of pixel arrays are 32-bit 0xAARRGGBB.
// Blends use arithmetic shifts, so a negative difference rounds toward minus
// infinity.

#include <cstdint>

namespace lcdui {

// Image pixel types.
constexpr int32_t kPixelRgb565 = 0;
constexpr int32_t kPixelColorKey = 1;  // RGB565, 0xF81F transparent
constexpr int32_t kPixelArgb4444 = 2;
constexpr int32_t kPixelByte = 3;  // one byte a pixel; any higher type: half a byte

constexpr uint16_t kKeyColor = 0xF81F;
// allocatePixels: the flag that makes the image mutable.
constexpr int32_t kMutableFlag = 0x1000000;

// Each channel truncated to its top bits.
inline uint16_t rgb888To565(uint32_t c) {
  return static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c & 0xFF) >> 3));
}

// The top four bits of each channel, alpha included.
inline uint16_t rgbTo4444(uint32_t c) {
  return static_cast<uint16_t>(((c >> 16) & 0xF000) | ((c >> 12) & 0x0F00) | ((c >> 8) & 0x00F0) | ((c >> 4) & 0x000F));
}

// One field moved toward its target by weight / 256: field + floor((target -
// field) * weight / 256).
inline int32_t blendField(int32_t field, int32_t target, int32_t weight) {
  return field + ((target - field) * weight >> 8);
}

// An RGB565 pixel moved toward the 5-6-5 fields (r5, g6, b5) by weight / 256.
inline uint16_t blend565(uint16_t pixel, int32_t r5, int32_t g6, int32_t b5, int32_t weight) {
  int32_t r = blendField(pixel >> 11, r5, weight);
  int32_t g = blendField((pixel >> 5) & 0x3F, g6, weight);
  int32_t b = blendField(pixel & 0x1F, b5, weight);
  return static_cast<uint16_t>((r << 11) | (g << 5) | b);
}

// An ARGB4444 pixel over an RGB565 one: weight = alpha x 17, the source's
// channels widened (R << 1, G << 2, B << 1).
inline uint16_t blend4444Over565(uint16_t dst, uint16_t src) {
  int32_t weight = (src >> 12) * 17;
  return blend565(dst, ((src >> 8) & 0xF) << 1, ((src >> 4) & 0xF) << 2, (src & 0xF) << 1, weight);
}

// Channel widening for read-back: floor(v * 255 / 31), floor(v * 255 / 63),
// n * 17.
inline uint32_t widen5(uint32_t v) { return v * 255 / 31; }
inline uint32_t widen6(uint32_t v) { return v * 255 / 63; }
inline uint32_t widen4(uint32_t v) { return v * 17; }

// A view of an image's 16-bit pixels, valid until the next data-heap
// allocation: pixel (x, y) is pixels[x + y * pitch].
struct PixelSurface {
  uint16_t* pixels;
  int32_t width;
  int32_t height;
  int32_t pitch;  // pixels from one row to the next (stride / 2)
  int32_t type;
};

}  // namespace lcdui
