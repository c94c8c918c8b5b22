#pragma once
// PNG decoding straight into 16-bit image pixels, with libpng reading from
// memory. Every read is bounded by the data; a decoding error leaves the
// pixels written so far and frees everything the decoder took.

#include <cstddef>
#include <cstdint>

#include "device/lcdui/pixel_formats.h"

namespace lcdui {

// PNG colour types.
constexpr int32_t kPngGrey = 0;
constexpr int32_t kPngRgb = 2;
constexpr int32_t kPngPalette = 3;
constexpr int32_t kPngGreyAlpha = 4;
constexpr int32_t kPngRgbAlpha = 6;

// The largest image a PNG may make: 4096 pixels a side and 4,194,304
// pixels in all (8 MB of 16-bit pixels, 16 MB of libpng's interlaced rows).
// The screen is 480x800 and the game's largest pictures are a few screens,
// so nothing real comes near it; a header asking for more (a 60-byte file
// can declare 16384x16384) is refused before anything is allocated, and
// libpng is held to the same sides.
constexpr int64_t kMaxImageSide = 4096;
constexpr int64_t kMaxImagePixels = int64_t{1} << 22;

struct PngHeader {
  bool found;  // an IHDR chunk was read whole
  int64_t width;
  int64_t height;
  int32_t bitDepth;
  int32_t colorType;
};

// The chunk scan: after the 8-byte signature (not checked), chunk by chunk
// (big-endian length and type) up to IEND or the end of the data; the last
// IHDR read whole gives the size, bit depth and colour type.
PngHeader readPngHeader(const uint8_t* data, size_t length);

// Whether an image of the header's size stays within the limits above.
bool pngSizeAllowed(const PngHeader& header);

// The image pixel type a header decodes into: ARGB4444 when the PNG has an
// alpha channel (RGB or grey with alpha), else RGB565.
int32_t pixelTypeForPng(const PngHeader& header);

// Decodes the PNG into pixels (header.width x header.height, pitch pixels a
// row) converted for pixelType. Palette, grey and low-depth data are
// expanded to 8-bit RGB, 16-bit samples are cut to 8 bits. With a
// transparency chunk, alpha 0 gives the key colour 0xF81F and any other alpha
// the opaque colour; otherwise ARGB4444 for pixelType 2 and RGB565 for the
// others. False when libpng rejects the data or its header disagrees with
// `header` (the pixels then keep what was written).
bool decodePng(const uint8_t* data, size_t length, const PngHeader& header, uint16_t* pixels, int32_t pitch,
               int32_t pixelType);

}  // namespace lcdui
