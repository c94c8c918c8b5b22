#pragma once
// Byte-exact writers of sprite files and sprite fonts, for tests and the
// demo-data tool. Like data_writers.h they use nothing of the runtime.
//
//   sprite file   little-endian: version (16), flags (32), M (16) and the
//                 module records (flag 0x2: two extra bytes first; a colour
//                 module 0xFE, ARGB as B G R A, w, h; an image module w, h),
//                 FM (16) and the frame-module records (4 bytes: index low
//                 byte, x s8, y s8, flags; 6 with flag 0x400: x and y s16),
//                 flag 0x8000: R (s16) and R rectangles {x, y, w, h} in units
//                 of 2 px; F (16) and the frame records (count as 2 bytes,
//                 first frame-module s16 unless flag 0x200, flag 0x8000: a
//                 rectangle count byte); flag 0x8000: 4F skipped bytes, else
//                 flag 0x2000: F boxes {x, y, w, h}; AF (16) and 5-byte
//                 animation frames {frame low byte, duration, x, y, flags};
//                 A (16) and the animation records (count as 2 bytes, first
//                 animation frame s16 unless flag 0x20000); when M > 0 the
//                 palette block (format 16, P 8, C 8 with 0 for 256, colours)
//                 and the pixel block (format 16, per module a 16-bit length
//                 and its bytes); when any, the mappings (K 8, per mapping a
//                 big-endian 16-bit byte length and pairs {module, with}).
//   sprite font   a sprite file with flag 0x8000 and 4-byte frame-modules:
//                 frame 0 holds the space width and line height in its
//                 rectangle, frame 1 the glyph of unknown characters, one
//                 frame per glyph after it (its rectangle: bearing, 0, width,
//                 height); the y offset of the first frame-module record is
//                 the baseline offset. The character map is an int array:
//                 N, N first pairs {character, frame}, then overflow records
//                 {bucket, n, n pairs}.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/data_writers.h"

namespace testdata {

namespace sprite {

// Palette formats and pixel formats.
constexpr uint16_t kPal8888 = 0x8888;
constexpr uint16_t kPal4444 = 0x4444;
constexpr uint16_t kPal5515 = 0x5515;
constexpr uint16_t kPal6505 = 0x6505;
constexpr uint16_t kPix8 = 0x5602;
constexpr uint16_t kPix4 = 0x1600;
constexpr uint16_t kPix2 = 0x0400;
constexpr uint16_t kPix1 = 0x0200;
constexpr uint16_t kPixRleA = 0x27F1;
constexpr uint16_t kPixRleB = 0x56F2;
constexpr uint16_t kPixPacked = 0x64F0;

// File flags.
constexpr uint32_t kModuleExtra = 0x2;
constexpr uint32_t kRunningFModules = 0x200;
constexpr uint32_t kSixByteFModules = 0x400;
constexpr uint32_t kFrameBoxes = 0x2000;
constexpr uint32_t kRects = 0x8000;
constexpr uint32_t kRunningAFrames = 0x20000;

// Frame-module flags.
constexpr uint8_t kFlipX = 1;
constexpr uint8_t kFlipY = 2;
constexpr uint8_t kSwap = 4;
constexpr uint8_t kNested = 0x10;

}  // namespace sprite

struct SpriteModule {
  bool colour = false;
  uint32_t argb = 0;  // colour modules
  int width = 0;
  int height = 0;
  uint8_t extraA = 0;  // written with flag 0x2
  uint8_t extraB = 0;
  // Palette indexes, row by row, encoded in the file's pixel format.
  std::vector<uint8_t> indexes;
  // The module's pixel bytes exactly as given, in place of the encoding.
  std::optional<Bytes> rawPixels;
};

struct SpriteFModule {
  int index = 0;  // 0..1023; bits 8-9 go into the flags' bits 6-7
  int x = 0;
  int y = 0;
  uint8_t flags = 0;  // flip bits and kNested
};

struct SpriteRect {
  int x = 0;  // stored values (units of 2 px for rectangles, px for boxes)
  int y = 0;
  int w = 0;
  int h = 0;
};

struct SpriteFrame {
  std::vector<SpriteFModule> fmodules;
  std::vector<SpriteRect> rects;  // flag 0x8000
  SpriteRect box;                 // flag 0x2000 without 0x8000
  std::optional<int> firstFModule;  // written in place of the running index
  uint8_t countHighByte = 0;        // the second byte of the count field
};

struct SpriteAFrame {
  int frame = 0;  // 0..1023
  int duration = 1;
  int x = 0;
  int y = 0;
  uint8_t flags = 0;  // bits 0-3
};

struct SpriteAnim {
  std::vector<SpriteAFrame> aframes;
  std::optional<int> firstAFrame;  // written in place of the running index
  uint8_t countHighByte = 0;
};

struct SpriteFile {
  int16_t version = 0x03DF;
  uint32_t flags = 0;
  std::vector<SpriteModule> modules;
  std::vector<SpriteFrame> frames;
  std::vector<SpriteAnim> anims;
  uint16_t paletteFormat = sprite::kPal8888;
  // Each palette's colours as stored: 32-bit values for 0x8888, 16-bit for
  // the others.
  std::vector<std::vector<uint32_t>> palettes;
  std::optional<int> declaredPaletteCount;  // P written in place of palettes.size()
  std::optional<int> declaredColours;       // C written (0 = 256) in place of the palettes' size
  uint16_t pixelFormat = sprite::kPix8;
  // Per mapping the pairs {module, replacement}.
  std::vector<std::vector<std::pair<uint16_t, uint16_t>>> mappings;
  std::optional<int> declaredMappingCount;
  std::optional<int> declaredRectCount;
};

// Where each section of a built file starts.
struct SpriteSections {
  size_t modules = 0;
  size_t fmodules = 0;
  size_t rects = 0;
  size_t frames = 0;
  size_t aframes = 0;
  size_t anims = 0;
  size_t palettes = 0;
  size_t pixels = 0;
  size_t mappings = 0;
  size_t end = 0;
};

Bytes buildSprite(const SpriteFile& file, SpriteSections* sections = nullptr);

// Palette indexes (colours colours per palette) in a pixel format; the
// packed format needs the colour count for its index width.
Bytes encodePixels(uint16_t format, const std::vector<uint8_t>& indexes, int colours);

// An ARGB colour stored in a 16-bit palette format (0x4444, 0x5515, 0x6505);
// 0x6505 stores a colour with alpha 0 as 0xF81F.
uint32_t storeColour(uint16_t format, uint32_t argb);

// ---- Sprite fonts ----------------------------------------------------------------

struct FontGlyph {
  char16_t ch = 0;
  int width = 0;    // even, pixels
  int bearing = 0;  // the rectangle's x as stored (added to the advance)
  int height = 0;   // even, pixels
};

struct FontLayout {
  std::vector<FontGlyph> glyphs;
  int spaceWidth = 6;   // even
  int lineHeight = 12;  // even
  int baseline = 0;     // subtracted from the y of every line
  int unknownWidth = 8;  // frame 1
  // Palette 0 and palette 1 (highlight) colours of the glyph pixels.
  uint32_t colour = 0xFFFFFFFF;
  uint32_t highlightColour = 0xFFFFFF00;
};

// The font's sprite file; glyph i is frame 2 + i.
Bytes buildFont(const FontLayout& font);
// The character map of the font's glyphs over buckets buckets: first pairs
// per bucket, the rest as overflow records.
std::vector<int32_t> fontCharMap(const FontLayout& font, int buckets);

}  // namespace testdata
