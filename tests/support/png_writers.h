#pragma once
// PNG files written with libpng's own write API, for the image tests, the
// fuzz corpus and the demo-data tool. Nothing of the runtime is used, so a
// fixture cannot share a fault with the decoder under test.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace testdata {

using PngBytes = std::vector<uint8_t>;

// A picture in the PNG's own sample layout.
struct PngPicture {
  int32_t width = 0;
  int32_t height = 0;
  int32_t colorType = 2;  // 0 grey, 2 RGB, 3 palette, 4 grey + alpha, 6 RGBA
  int32_t bitDepth = 8;   // 1, 2, 4 (grey, palette), 8 or 16
  bool interlaced = false;  // Adam7
  // Rows top to bottom, each packed as the PNG stores it unfiltered:
  // channels x bit depth bits a pixel, 16-bit samples big-endian, rows
  // padded to whole bytes.
  std::vector<uint8_t> samples;
  std::vector<std::array<uint8_t, 3>> palette;  // colour type 3
  std::vector<uint8_t> paletteAlpha;             // tRNS of a palette PNG
  // tRNS of a grey or RGB PNG: the transparent colour (one value for grey,
  // three for RGB), in sample units.
  std::vector<uint16_t> transparentColor;
};

// The PNG file of the picture (default compression).
PngBytes writePng(const PngPicture& picture);

// Shorthands for 8-bit pictures: rgb holds 0xRRGGBB, argb 0xAARRGGBB, grey
// one byte a pixel, indexes one palette index a pixel.
PngBytes rgbPng(int32_t width, int32_t height, const std::vector<uint32_t>& rgb, bool interlaced = false);
PngBytes rgbaPng(int32_t width, int32_t height, const std::vector<uint32_t>& argb);
PngBytes palettePng(int32_t width, int32_t height, const std::vector<uint8_t>& indexes,
                    const std::vector<uint32_t>& paletteRgb, const std::vector<uint8_t>& paletteAlpha);

// Chunk surgery on a written file: the chunks in order as {type, start of
// the length field, total bytes with length, type and CRC}.
struct PngChunk {
  std::array<char, 4> type;
  size_t start;
  size_t size;
};
std::vector<PngChunk> pngChunks(const PngBytes& png);
// The file without every chunk of the type.
PngBytes withoutChunk(const PngBytes& png, std::string_view type);
// The file with IHDR's width and height replaced (its CRC is not renewed).
PngBytes withSize(const PngBytes& png, uint32_t width, uint32_t height);

}  // namespace testdata
