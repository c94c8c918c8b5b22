// ASpriteEx: the sprite file loader, the module decoder, the queries and
// the releases.
#include "game/framework/ASpriteEx.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "game/framework/CGame.h"

namespace {

ASpriteEx_Statics& spriteStatics() { return getStaticClass()->ASpriteEx; }

// Little-endian reads over data[pos, end), every one checked against end.
// The array's storage is re-read at each read, since allocations between
// reads may move it.
class SpriteReader {
 public:
  // Reads run from pos up to end. After any failed read ok() stays false and every later read
  // returns 0 or null, so a parser can test ok() once after a group of reads.
  SpriteReader(ByteArray* data, int32_t pos, int32_t end) : m_data(data), m_pos(pos), m_end(end) {}

  bool ok() const { return m_ok; }
  int32_t pos() const { return m_pos; }
  // false both at the end of the range and after any failure.
  bool more() const { return m_ok && m_pos < m_end; }
  void fail() { m_ok = false; }

  int32_t u8() {
    const uint8_t* p = take(1);
    return p ? p[0] : 0;
  }
  // Looks at the next byte without consuming it; at the end it fails the reader just as a read
  // would.
  int32_t peekU8() {
    if (!m_ok || m_pos >= m_end) {
      m_ok = false;
      return 0;
    }
    return bytes()[m_pos];
  }
  // s8 and s16 sign-extend the unsigned reads, so bytes FF FF give s16 = -1 but u16 = 65535.
  int32_t s8() { return static_cast<int8_t>(u8()); }
  int32_t u16() {
    const uint8_t* p = take(2);
    return p ? p[0] | p[1] << 8 : 0;
  }
  int32_t s16() { return static_cast<int16_t>(u16()); }
  // Big-endian: bytes 01 02 give 258, where u16 gives 513.
  int32_t u16be() {
    const uint8_t* p = take(2);
    return p ? p[0] << 8 | p[1] : 0;
  }
  int32_t s32() {
    const uint8_t* p = take(4);
    if (!p) return 0;
    // Assembled as uint32_t and then cast, so a top byte of 0x80 or more gives a negative value,
    // e.g. 00 00 00 80 gives -2147483648.
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
  }
  // n is 64-bit so callers can pass products such as 4 * count; a negative or too-large n fails
  // the reader and leaves the position unchanged.
  bool skip(int64_t n) {
    if (!m_ok || n < 0 || n > m_end - m_pos) {
      m_ok = false;
      return false;
    }
    m_pos += static_cast<int32_t>(n);
    return true;
  }
  // Whether n more bytes are there (nothing consumed).
  bool has(int64_t n) {
    // Unlike the reads, this only checks; a shortfall still fails the reader.
    if (!m_ok || n < 0 || n > m_end - m_pos) m_ok = false;
    return m_ok;
  }
  // n bytes into a new byte array; null (and failed) when they are not there
  // or the array cannot be had.
  ByteArray* copy(int64_t n) {
    // A zero-length copy succeeds and yields an empty array.
    if (!has(n)) return nullptr;
    ByteArray* out = newByteArray(static_cast<int32_t>(n));
    if (!out || (n > 0 && !out->elements())) {
      m_ok = false;
      return nullptr;
    }
    if (n > 0) std::memcpy(out->elements(), bytes() + m_pos, static_cast<size_t>(n));
    m_pos += static_cast<int32_t>(n);
    return out;
  }
  // Copies n bytes into dst at offset (dst already allocated).
  bool copyInto(ByteArray* dst, int32_t offset, int32_t n) {
    // Only the source side is checked; the caller must size dst to at least offset + n.
    if (!has(n)) return false;
    if (n > 0) std::memcpy(dst->elements() + offset, bytes() + m_pos, static_cast<size_t>(n));
    m_pos += n;
    return true;
  }

 private:
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(m_data->elements()); }
  // The returned pointer is used at once and never kept, since a later allocation may move the
  // array.
  const uint8_t* take(int32_t n) {
    if (!m_ok || n > m_end - m_pos) {
      m_ok = false;
      return nullptr;
    }
    const uint8_t* p = bytes() + m_pos;
    m_pos += n;
    return p;
  }

  ByteArray* m_data;
  int32_t m_pos;
  int32_t m_end;
  bool m_ok = true;
};

// Quiet element reads for the queries and the painter: 0 outside the array.
inline int32_t byteAt(ByteArray* a, int64_t i) {
  // byteAt gives the signed byte and ubyteAt the value masked to 0..255, so a stored 0xF0 reads as
  // -16 and 240.
  return a && i >= 0 && i < a->length ? a->elements()[i] : 0;
}
inline int32_t ubyteAt(ByteArray* a, int64_t i) { return byteAt(a, i) & 0xFF; }
inline int32_t shortAt(ShortArray* a, int64_t i) {
  return a && i >= 0 && i < a->length ? a->elements()[i] : 0;
}
// A null array counts as empty, so the count queries return 0 before anything is loaded.
inline int32_t lengthOf(Array* a) { return a ? a->length : 0; }

void printText(String* s) { CGame::printLine(s); }

// The decoder's size message: constants 92, w, 93, h, 94, w x h, 95, buffer
// length, 96.
void printSizeMessage(int32_t w, int32_t h) {
  StringBuffer* sb = newStringBuffer(16);
  if (!sb) return;
  sb->appendString(getStringConstant(92))
      ->appendInt(w)
      ->appendString(getStringConstant(93))
      ->appendInt(h)
      ->appendString(getStringConstant(94))
      ->appendInt(w * h)
      ->appendString(getStringConstant(95))
      ->appendInt(ASpriteEx::kDecodePixels)
      ->appendString(getStringConstant(96));
  printText(sb->toString());
}

// One palette colour as ARGB; sets *translucent when it is not opaque.
uint32_t convertColour(int32_t format, SpriteReader& r, bool* translucent) {
  // Each case reads its bytes even after the reader has failed, producing colour bits from zeros;
  // the caller checks r.ok() after every colour.
  switch (format) {
    case ASpriteEx::kPal8888: {
      uint32_t c = static_cast<uint32_t>(r.s32());
      if ((c >> 24) != 0xFF) *translucent = true;
      return c;
    }
    case ASpriteEx::kPal4444: {
      uint32_t v = static_cast<uint32_t>(r.u16());
      if ((v >> 12) != 0xF) *translucent = true;
      // Each 4-bit channel times 17 spreads 0..15 over 0..255, e.g. 0xF84C becomes 0xFF8844CC.
      return (v >> 12 & 0xF) * 17 << 24 | (v >> 8 & 0xF) * 17 << 16 | (v >> 4 & 0xF) * 17 << 8 | (v & 0xF) * 17;
    }
    case ASpriteEx::kPal5515: {
      uint32_t v = static_cast<uint32_t>(r.u16());
      // The top bit gives fully opaque or fully clear. Each 5-bit channel moves to the top of its
      // byte, so 31 becomes 248.
      uint32_t a = (v & 0x8000) ? 0xFF000000u : 0;
      if (!a) *translucent = true;
      return a | (v >> 10 & 0x1F) << 19 | (v >> 5 & 0x1F) << 11 | (v & 0x1F) << 3;
    }
    case ASpriteEx::kPal6505: {
      uint32_t v = static_cast<uint32_t>(r.u16());
      uint32_t a = 0xFF000000u;
      // The single value 0xF81F gives alpha 0 and marks the palette translucent. Everything else
      // is opaque, with its 5-6-5 channels moved to the top of their bytes.
      if (v == 0xF81F) {
        a = 0;
        *translucent = true;
      }
      return a | (v & 0xF800) << 8 | (v & 0x07E0) << 5 | (v & 0x001F) << 3;
    }
    default:
      return 0;
  }
}

}  // namespace

// ---- Creation ---------------------------------------------------------------

void ASpriteEx::initFields() {
  moduleTypes = nullptr;
  moduleColors = nullptr;
  moduleCount = 0;
  moduleExtraA = nullptr;
  moduleExtraB = nullptr;
  moduleWidths = nullptr;
  moduleHeights = nullptr;
  frameFModuleCounts = nullptr;
  frameFirstFModule = nullptr;
  frameRects = nullptr;
  frameBoxes = nullptr;
  frameFirstRect = nullptr;
  fmodules = nullptr;
  animAFrameCounts = nullptr;
  animFirstAFrame = nullptr;
  aframes = nullptr;
  moduleMappings = nullptr;
  mappingCount = 0;
  currentMapping = 0;
  palettes = nullptr;
  paletteCount = 0;
  currentPalette = 0;
  highlight = false;
  hasAlpha = false;
  pixelFormat = 0;
  packedIndexMask = 0;
  packedShift = 0;
  moduleData = nullptr;
  moduleDataOffsets = nullptr;
  moduleImageCache = nullptr;
  flags = 0;
  sixByteFModules = false;
  lineSpacing = 0;
  charSpacing = 0;
  animCurrentAFrame = nullptr;
  animTime = nullptr;
  // The registered list names each array field nulled above.
  registerReferenceFields(
      this, {&moduleTypes, &moduleColors, &moduleExtraA, &moduleExtraB, &moduleWidths, &moduleHeights,
             &frameFModuleCounts, &frameFirstFModule, &frameRects, &frameBoxes, &frameFirstRect, &fmodules,
             &animAFrameCounts, &animFirstAFrame, &aframes, &moduleMappings, &palettes, &moduleData,
             &moduleDataOffsets, &moduleImageCache, &animCurrentAFrame, &animTime});
}

void ASpriteEx::construct() {
  initFields();
  Object::construct();
  lineSpacing = 0;
  charSpacing = 0;
}

ASpriteEx* ASpriteEx::create() { return newInstance<ASpriteEx>(); }

void ASpriteEx::staticInit() {
  ASpriteEx_Statics& s = spriteStatics();
  // alpha, textStart and textEnd start at -1, the value setAlphaPercent stores for a percentage
  // outside 0..99.
  s.alpha = -1;
  s.textStart = -1;
  s.textEnd = -1;
}

void ASpriteEx::setAlphaPercent(int32_t percent) {
  // Maps 0..99 onto 0..252 with integer division (50 gives 127); a negative percentage or one of
  // 100 or more stores -1.
  spriteStatics().alpha = percent >= 0 && percent < 100 ? percent * 255 / 100 : -1;
}

// ---- Loading ------------------------------------------------------------------

void ASpriteEx::load(ByteArray* data, int32_t offset, int32_t length) {
  // A null array returns with the previous contents untouched; a rejected parse leaves no
  // half-loaded tables, because clearAfterReject drops them.
  java_lang_System::gc();
  if (!data) return;
  if (!parse(data, offset, length)) clearAfterReject();
}

// release drops the arrays. The module types, colours, extra arrays and counts, which release
// leaves alone, are cleared here, and currentMapping becomes -1.
void ASpriteEx::clearAfterReject() {
  release();
  moduleTypes = nullptr;
  moduleColors = nullptr;
  moduleExtraA = nullptr;
  moduleExtraB = nullptr;
  moduleCount = 0;
  mappingCount = 0;
  currentMapping = -1;
  paletteCount = 0;
  hasAlpha = false;
}

// Reads the sections in a fixed order: header, modules, frame-modules, frames with rectangles or
// boxes, animation frames, animations, then the index check. A file with modules goes on to
// palettes, pixel blocks and optional module mappings. Any short read, bad count or bad index
// returns false.
bool ASpriteEx::parse(ByteArray* data, int32_t offset, int32_t length) {
  if (offset < 0 || length < 0 || offset > data->length) return false;
  // end is computed in 64 bits and clamped to the array, so an over-long length reads to the
  // array's end instead of failing; offset 10 with length 1000 on a 500-byte array gives end 500.
  int32_t end = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(offset) + length, data->length));
  SpriteReader r(data, offset, end);

  int32_t version = r.s16();
  if (!r.ok()) return false;
  // A version mismatch only prints string constant 89, and parsing goes on.
  if (version != kVersion) printText(getStringConstant(89));
  flags = r.s32();
  sixByteFModules = (flags & kFlagSixByteFModules) != 0;
  int32_t m = r.u16();
  if (!r.ok()) return false;
  moduleCount = m;

  // Modules.
  if (m > 0) {
    moduleWidths = newByteArray(m);
    moduleHeights = newByteArray(m);
    if (!moduleWidths || !moduleHeights) return false;
    if (flags & kFlagModuleExtra) {
      moduleExtraA = newByteArray(m);
      moduleExtraB = newByteArray(m);
      if (!moduleExtraA || !moduleExtraB) return false;
    }
    for (int32_t i = 0; i < m; ++i) {
      if (flags & kFlagModuleExtra) {
        int32_t a = r.u8();
        int32_t b = r.u8();
        if (!r.ok()) return false;
        moduleExtraA->elements()[i] = static_cast<int8_t>(a);
        moduleExtraB->elements()[i] = static_cast<int8_t>(b);
      }
      // A module may begin with the colour-module marker and a 32-bit colour. moduleTypes and
      // moduleColors are allocated at the first such module, so they stay null in files without
      // one, and width and height still follow.
      if (r.peekU8() == kColorModule) {
        r.u8();
        int32_t colour = r.s32();
        if (!r.ok()) return false;
        if (!moduleTypes) {
          moduleTypes = newByteArray(m);
          moduleColors = newIntArray(m);
          if (!moduleTypes || !moduleColors) return false;
        }
        moduleTypes->elements()[i] = static_cast<int8_t>(kColorModule);
        moduleColors->elements()[i] = colour;
      }
      int32_t w = r.u8();
      int32_t h = r.u8();
      if (!r.ok()) return false;
      // Stored as signed bytes; readers use ubyteAt to get 0..255 back.
      moduleWidths->elements()[i] = static_cast<int8_t>(w);
      moduleHeights->elements()[i] = static_cast<int8_t>(h);
    }
  }

  // Frame-modules.
  int32_t fmCount = r.u16();
  // Each frame-module record is 4 or 6 bytes, and its last byte holds the flags that indexesSound
  // reads.
  int32_t fmSize = sixByteFModules ? 6 : 4;
  if (fmCount > 0) {
    fmodules = r.copy(static_cast<int64_t>(fmCount) * fmSize);
    if (!fmodules) return false;
  }

  // Frames, with their rectangles or boxes.
  int32_t rectCount = 0;
  if (flags & kFlagRects) {
    // The rectangle count is signed 16-bit, and a negative count rejects the file.
    rectCount = r.s16();
    if (!r.ok() || rectCount < 0) return false;
    if (rectCount > 0) {
      frameRects = r.copy(4LL * rectCount);
      if (!frameRects) return false;
    }
  }
  int32_t f = r.u16();
  if (!r.ok()) return false;
  if (f > 0) {
    frameFModuleCounts = newByteArray(f);
    frameFirstFModule = newShortArray(f);
    if (!frameFModuleCounts || !frameFirstFModule) return false;
    if (flags & kFlagRects) {
      frameFirstRect = newShortArray(f);
      if (!frameFirstRect) return false;
    }
    int32_t fmSum = 0;
    int32_t rectSum = 0;
    for (int32_t i = 0; i < f; ++i) {
      // Only the low byte of the 16-bit count is kept, so counts are 0..255. With running
      // frame-modules each start is the running sum, e.g. counts 3, 2, 4 give starts 0, 3, 5.
      int32_t count = r.u16() & 0xFF;
      int32_t first = (flags & kFlagRunningFModules) ? fmSum : r.s16();
      int32_t rects = (flags & kFlagRects) ? r.u8() : 0;
      if (!r.ok()) return false;
      // The start indexes are 16-bit in the object as in the file.
      if (first < 0 || first + count > fmCount || first > 0x7FFF) return false;
      // The check above keeps first + count within fmCount, so no frame reaches past the
      // frame-module array.
      frameFModuleCounts->elements()[i] = static_cast<int8_t>(count);
      frameFirstFModule->elements()[i] = static_cast<int16_t>(first);
      if (flags & kFlagRects) {
        // Rectangle starts are always running sums of the per-frame counts, and after the loop
        // their total may not exceed rectCount.
        if (rectSum > 0x7FFF) return false;
        frameFirstRect->elements()[i] = static_cast<int16_t>(rectSum);
      }
      fmSum += count;
      rectSum += rects;
    }
    if ((flags & kFlagRects) && rectSum > rectCount) return false;
  }
  // With rectangles, four bytes per frame follow and are skipped; without them, frames may carry a
  // 4-byte box each.
  if (flags & kFlagRects) {
    if (!r.skip(4LL * f)) return false;
  } else if ((flags & kFlagFrameBoxes) && f > 0) {
    frameBoxes = r.copy(4LL * f);
    if (!frameBoxes) return false;
  }

  // Animation frames and animations.
  int32_t afCount = r.u16();
  if (afCount > 0) {
    // Each record is 5 bytes: the frame's low byte, time, signed x and y offsets, and a flag byte
    // whose top two bits extend the frame index.
    aframes = r.copy(5LL * afCount);
    if (!aframes) return false;
  }
  int32_t a = r.u16();
  if (!r.ok()) return false;
  if (a > 0) {
    animAFrameCounts = newByteArray(a);
    animFirstAFrame = newShortArray(a);
    if (!animAFrameCounts || !animFirstAFrame) return false;
    int32_t sum = 0;
    for (int32_t i = 0; i < a; ++i) {
      // Same count and start rules as the frames, checked against afCount.
      int32_t count = r.u16() & 0xFF;
      int32_t first = (flags & kFlagRunningAFrames) ? sum : r.s16();
      if (!r.ok()) return false;
      if (first < 0 || first + count > afCount || first > 0x7FFF) return false;
      animAFrameCounts->elements()[i] = static_cast<int8_t>(count);
      animFirstAFrame->elements()[i] = static_cast<int16_t>(first);
      sum += count;
    }
  }
  // Indexes are checked before the palettes and pixels are read.
  if (!indexesSound()) return false;

  // A sprite without modules prints string constant 90 with m and succeeds without palettes or
  // pixels.
  if (m < 1) {
    printText(constantWithNumber(90, m));
    java_lang_System::gc();
    return true;
  }

  // Palettes.
  int32_t paletteFormat = r.s16();
  int32_t p = r.u8();
  int32_t c = r.u8();
  if (!r.ok() || p > kMaxPalettes) return false;
  // A colour count byte of 0 stands for 256 colours.
  if (c == 0) c = 256;
  paletteCount = p;
  // palettes always has kMaxPalettes slots; only the first p are filled, and decodeModule refuses
  // any index at or beyond paletteCount.
  palettes = newObjectArray(nullptr, kMaxPalettes);
  if (!palettes) return false;
  bool known = paletteFormat == kPal8888 || paletteFormat == kPal4444 || paletteFormat == kPal5515 ||
               paletteFormat == kPal6505;
  for (int32_t i = 0; i < p; ++i) {
    IntArray* pal = newIntArray(c);
    if (!pal) return false;
    palettes->elements()[i] = pal;
    // An unknown palette format still allocates each palette but reads no colours, so the reader
    // does not advance past them.
    if (!known) continue;
    bool translucent = false;
    for (int32_t k = 0; k < c; ++k) {
      uint32_t colour = convertColour(paletteFormat, r, &translucent);
      if (!r.ok()) return false;
      pal->elements()[k] = static_cast<int32_t>(colour);
    }
    if (translucent) hasAlpha = true;
  }

  // Pixels.
  pixelFormat = static_cast<int16_t>(r.s16());
  if (!r.ok()) return false;
  if (pixelFormat == kPixPacked) {
    // bits is the smallest value with 2^bits >= c. For c = 16 that gives bits 4, mask 15 and shift
    // 5; c = 1 gives mask 0 and shift 1.
    int32_t bits = 0;
    while ((1 << bits) < c) ++bits;  // bits to write c - 1 (0 for one colour)
    packedIndexMask = (1 << bits) - 1;
    packedShift = bits + 1;
  }
  // The pixel blocks take two passes. The first reads each length and skips its bytes to size
  // moduleData and record offsets. The second, with a reader bounded to the same span, copies the
  // bytes.
  int32_t blocksStart = r.pos();
  moduleDataOffsets = newIntArray(m);
  if (!moduleDataOffsets) return false;
  int64_t total = 0;
  for (int32_t i = 0; i < m; ++i) {
    int32_t n = r.u16();
    if (!r.skip(n)) return false;
    moduleDataOffsets->elements()[i] = static_cast<int32_t>(total);
    total += n;
  }
  // total cannot exceed the span already skipped inside the array, so it fits in an int32.
  moduleData = newByteArray(static_cast<int32_t>(total));
  if (!moduleData) return false;
  SpriteReader blocks(data, blocksStart, r.pos());
  for (int32_t i = 0; i < m; ++i) {
    int32_t n = blocks.u16();
    if (!blocks.copyInto(moduleData, moduleDataOffsets->elements()[i], n)) return false;
  }

  // Module mappings.
  currentMapping = -1;
  // Mappings are read only when bytes remain after the pixel blocks; currentMapping is -1 either
  // way.
  mappingCount = 0;
  if (r.more()) {
    moduleMappings = newObjectArray(nullptr, kMaxMappings);
    if (!moduleMappings) return false;
    int32_t k = r.u8();
    if (!r.ok() || k > kMaxMappings) return false;
    mappingCount = k;
    for (int32_t i = 0; i < k; ++i) {
      IntArray* map = newIntArray(m);
      if (!map) return false;
      moduleMappings->elements()[i] = map;
      // Each mapping starts as the identity, and then the block's (from, to) pairs override
      // entries, e.g. the pair (3, 7) maps module 3 to 7.
      for (int32_t j = 0; j < m; ++j) map->elements()[j] = j;
      // The block length is big-endian, unlike every other field; the pairs inside are
      // little-endian.
      int32_t len = r.u16be();
      if (!r.has(len)) return false;
      int32_t blockEnd = r.pos() + len;
      while (r.pos() < blockEnd) {
        int32_t from = r.u16();
        int32_t to = r.u16();
        // from and to are unsigned, so only the upper bound needs checking.
        if (!r.ok() || from >= m || to >= m) return false;
        map->elements()[from] = to;
      }
    }
  }
  return true;
}

// Checks every frame-module and animation-frame index against the counts, and rejects nested
// frames that form a cycle; parse calls it before reading palettes.
bool ASpriteEx::indexesSound() {
  int32_t m = moduleCount;
  int32_t f = lengthOf(frameFModuleCounts);
  int32_t fmSize = sixByteFModules ? 6 : 4;
  // Frame-module indexes; nested frames listed per frame for the cycle test.
  std::vector<std::vector<int32_t>> nested(static_cast<size_t>(f));
  for (int32_t i = 0; i < f; ++i) {
    int32_t count = ubyteAt(frameFModuleCounts, i);
    int32_t first = shortAt(frameFirstFModule, i);
    for (int32_t k = 0; k < count; ++k) {
      int64_t rec = static_cast<int64_t>(first + k) * fmSize;
      int32_t recFlags = ubyteAt(fmodules, rec + fmSize - 1);
      // The low byte plus the flag byte's top two bits as bits 8 and 9, so 0..1023; low byte 5
      // with flags 0x40 gives 261.
      int32_t index = ubyteAt(fmodules, rec) | (recFlags & 0xC0) << 2;
      // Flag bit 0x10 makes the index a frame rather than a module, and such frames are recorded
      // for the cycle test.
      if (recFlags & 0x10) {
        if (index >= f) return false;
        nested[static_cast<size_t>(i)].push_back(index);
      } else if (index >= m) {
        return false;
      }
    }
  }
  // Animation-frame indexes.
  int32_t a = lengthOf(animAFrameCounts);
  for (int32_t i = 0; i < a; ++i) {
    int32_t count = ubyteAt(animAFrameCounts, i);
    int32_t first = shortAt(animFirstAFrame, i);
    for (int32_t k = 0; k < count; ++k) {
      int64_t rec = static_cast<int64_t>(first + k) * 5;
      int32_t frame = ubyteAt(aframes, rec) | (ubyteAt(aframes, rec + 4) & 0xC0) << 2;
      if (frame >= f) return false;
    }
  }
  // No frame may contain itself: a depth-first walk with colours.
  std::vector<uint8_t> colour(static_cast<size_t>(f), 0);  // 0 new, 1 on the path, 2 done
  std::vector<std::pair<int32_t, size_t>> stack;
  for (int32_t start = 0; start < f; ++start) {
    if (colour[static_cast<size_t>(start)]) continue;
    stack.push_back({start, 0});
    colour[static_cast<size_t>(start)] = 1;
    while (!stack.empty()) {
      // frame and next refer into stack.back() and are not used after push_back, which may
      // reallocate the stack.
      auto& [frame, next] = stack.back();
      const auto& children = nested[static_cast<size_t>(frame)];
      if (next == children.size()) {
        colour[static_cast<size_t>(frame)] = 2;
        stack.pop_back();
        continue;
      }
      int32_t child = children[next++];
      // Reaching a frame that is still on the path means a cycle, e.g. A contains B and B contains
      // A; a frame already finished is colour 2 and is passed over.
      if (colour[static_cast<size_t>(child)] == 1) return false;
      if (colour[static_cast<size_t>(child)] == 0) {
        colour[static_cast<size_t>(child)] = 1;
        stack.push_back({child, 0});
      }
    }
  }
  return true;
}

// ---- Decoding -------------------------------------------------------------------

IntArray* ASpriteEx::decodeModule(int32_t module, int32_t) {
  // Decodes one module with the current palette into the shared decode buffer and returns that
  // buffer, so the next call overwrites it. Null comes back for a bad module, missing data, an
  // oversized module or a bad palette.
  if (!moduleData || !moduleDataOffsets) return nullptr;
  if (module < 0 || module >= moduleCount || module >= moduleDataOffsets->length) return nullptr;
  int32_t w = ubyteAt(moduleWidths, module);
  int32_t h = ubyteAt(moduleHeights, module);
  ASpriteEx_Statics& s = spriteStatics();
  if (!s.decodeBuffer) {
    s.decodeBuffer = newIntArray(kDecodePixels);
    if (!s.decodeBuffer) return nullptr;
  }
  IntArray* buffer = s.decodeBuffer;
  // A module larger than kDecodePixels prints the size message instead of decoding.
  if (w * h > buffer->length) {
    printSizeMessage(w, h);
    return nullptr;
  }
  // A palette outside the file's own is not drawn.
  if (!palettes || currentPalette < 0 || currentPalette >= std::min(kMaxPalettes, paletteCount)) return nullptr;
  auto* pal = static_cast<IntArray*>(palettes->elements()[currentPalette]);
  if (!pal) return nullptr;

  // The module's own bytes only.
  int32_t start = moduleDataOffsets->elements()[module];
  // A module's bytes end where the next module's begin, or at the end of moduleData for the last;
  // the clamps keep both bounds inside the array.
  int32_t stop = module + 1 < moduleCount ? moduleDataOffsets->elements()[module + 1] : moduleData->length;
  start = std::clamp(start, 0, moduleData->length);
  stop = std::clamp(stop, start, moduleData->length);
  const uint8_t* in = reinterpret_cast<const uint8_t*>(moduleData->elements()) + start;
  const uint8_t* inEnd = reinterpret_cast<const uint8_t*>(moduleData->elements()) + stop;
  const int32_t* colours = pal->elements();
  const uint32_t colourCount = static_cast<uint32_t>(pal->length);
  int32_t* out = buffer->elements();
  const int32_t total = w * h;
  int32_t n = 0;
  // Palette indexes past the palette's length decode as 0.
  auto colourOf = [&](uint32_t index) { return index < colourCount ? colours[index] : 0; };
  auto run = [&](int32_t colour, int32_t count) {
    // Runs are cut at the module's pixel count, so a long run never writes past w * h.
    count = std::min(count, total - n);
    std::fill_n(out + n, count, colour);
    n += count;
  };

  switch (pixelFormat) {
    case kPix8:
      while (n < total && in < inEnd) out[n++] = colourOf(*in++);
      break;
    case kPix4:
      // High nibble first: byte 0x3A gives colours 3 and then 10.
      while (n < total && in < inEnd) {
        uint32_t b = *in++;
        out[n++] = colourOf(b >> 4);
        if (n < total) out[n++] = colourOf(b & 0xF);
      }
      break;
    case kPix2:
      while (n < total && in < inEnd) {
        uint32_t b = *in++;
        // Four 2-bit pixels per byte, most significant first.
        for (int32_t shift = 6; shift >= 0 && n < total; shift -= 2) out[n++] = colourOf(b >> shift & 3);
      }
      break;
    case kPix1:
      while (n < total && in < inEnd) {
        uint32_t b = *in++;
        for (int32_t shift = 7; shift >= 0 && n < total; --shift) out[n++] = colourOf(b >> shift & 1);
      }
      break;
    case kPixRleA:
      while (n < total && in < inEnd) {
        uint32_t b = *in++;
        // A byte above 127 gives b - 128 copies of the next byte's colour, so 0x85 0x02 is five
        // pixels of colour 2; any other byte is one pixel.
        if (b > 127) {
          if (in >= inEnd) break;
          run(colourOf(*in++), static_cast<int32_t>(b) - 128);
        } else {
          out[n++] = colourOf(b);
        }
      }
      break;
    case kPixRleB:
      while (n < total && in < inEnd) {
        uint32_t b = *in++;
        // The reverse of the previous format: a byte above 127 starts b - 128 single-pixel
        // indexes, and 0..127 repeats the next byte's colour b times, so 0x03 0x01 gives three
        // pixels of colour 1.
        if (b > 127) {
          for (uint32_t k = 0; k < b - 128 && n < total && in < inEnd; ++k) out[n++] = colourOf(*in++);
        } else {
          if (in >= inEnd) break;
          run(colourOf(*in++), static_cast<int32_t>(b));
        }
      }
      break;
    case kPixPacked: {
      const uint32_t mask = static_cast<uint32_t>(packedIndexMask);
      const int32_t shift = packedShift;
      while (n < total && in < inEnd) {
        uint32_t b = *in++;
        // The low bits give the index and the bits above shift give the run length minus one. With
        // mask 15 and shift 5, byte 0x47 gives colour 7 for 2 + 1 = 3 pixels.
        run(colourOf(b & mask), static_cast<int32_t>(b >> shift) + 1);
      }
      break;
    }
    default:
      return buffer;  // an unknown format writes nothing
  }
  // Bytes that end before the module does leave the rest transparent.
  if (n < total) std::fill_n(out + n, total - n, 0);
  return buffer;
}

// ---- Release ------------------------------------------------------------------

void ASpriteEx::dropModuleData() {
  // After this decodeModule returns null for every module.
  moduleData = nullptr;
  moduleDataOffsets = nullptr;
  java_lang_System::gc();
}

void ASpriteEx::releaseModuleCache() {
  // Does nothing without modules or a cache. Otherwise it empties each inner image array, drops
  // the cache, and also drops the colour-module tables.
  if (moduleCount <= 0 || !moduleImageCache) return;
  moduleTypes = nullptr;
  moduleColors = nullptr;
  for (int32_t p = 0; p < moduleImageCache->length; ++p) {
    auto* images = static_cast<ObjectArray*>(moduleImageCache->elements()[p]);
    if (!images) continue;
    for (int32_t i = 0; i < images->length; ++i) images->elements()[i] = nullptr;
  }
  moduleImageCache = nullptr;
  java_lang_System::gc();
}

// Nulls every parsed table, emptying the slots of the three object tables first; counts,
// moduleTypes and moduleColors are left for clearAfterReject to reset.
void ASpriteEx::release() {
  moduleWidths = nullptr;
  moduleHeights = nullptr;
  frameFModuleCounts = nullptr;
  frameFirstFModule = nullptr;
  frameRects = nullptr;
  frameBoxes = nullptr;
  frameFirstRect = nullptr;
  fmodules = nullptr;
  animAFrameCounts = nullptr;
  animFirstAFrame = nullptr;
  aframes = nullptr;
  moduleData = nullptr;
  moduleDataOffsets = nullptr;
  for (ObjectArray* table : {moduleMappings, palettes, moduleImageCache}) {
    if (!table) continue;
    for (int32_t i = 0; i < table->length; ++i) table->elements()[i] = nullptr;
  }
  moduleMappings = nullptr;
  palettes = nullptr;
  moduleImageCache = nullptr;
}

// ---- Queries ------------------------------------------------------------------

int32_t ASpriteEx::frameCount() { return lengthOf(frameFModuleCounts); }
// Both counts are 0 before a load.
int32_t ASpriteEx::animCount() { return lengthOf(animAFrameCounts); }

// Gives the byte offset of animation a's k-th record in aframes, or -1 when a or k is out of
// range; a start of 10 with k 2 gives 60.
int32_t ASpriteEx::aframeRecord(int32_t a, int32_t k) {
  if (a < 0 || a >= lengthOf(animAFrameCounts) || k < 0 || k >= ubyteAt(animAFrameCounts, a)) return -1;
  return (shortAt(animFirstAFrame, a) + k) * 5;
}

int32_t ASpriteEx::fmoduleRecord(int32_t frame, int32_t k) {
  if (frame < 0 || frame >= lengthOf(frameFModuleCounts) || k < 0 || k >= ubyteAt(frameFModuleCounts, frame)) {
    return -1;
  }
  // Same as aframeRecord, with the record size of 4 or 6 bytes.
  return (shortAt(frameFirstFModule, frame) + k) * (sixByteFModules ? 6 : 4);
}

int32_t ASpriteEx::getAFrameCount(int32_t a) {
  return a >= 0 && a < lengthOf(animAFrameCounts) ? ubyteAt(animAFrameCounts, a) : 0;
}

int32_t ASpriteEx::getAFrameTime(int32_t a, int32_t k) {
  int32_t rec = aframeRecord(a, k);
  return rec < 0 ? 0 : ubyteAt(aframes, rec + 1);
}

// Sums the frame times; an unknown animation gives 0.
int32_t ASpriteEx::getAnimDuration(int32_t a) {
  int32_t sum = 0;
  for (int32_t k = 0, n = getAFrameCount(a); k < n; ++k) sum += getAFrameTime(a, k);
  return sum;
}

// Returns the first frame whose running time passes t. With times 3 and 4, t = 3 gives frame 1 and
// t of 7 or more gives the last frame; an empty animation gives -1.
int32_t ASpriteEx::getAFrameAt(int32_t a, int32_t t) {
  int32_t n = getAFrameCount(a);
  int32_t sum = 0;
  for (int32_t k = 0; k < n; ++k) {
    sum += getAFrameTime(a, k);
    if (sum > t) return k;
  }
  return n - 1;
}

int32_t ASpriteEx::getAFrameFrame(int32_t a, int32_t k) {
  int32_t rec = aframeRecord(a, k);
  // Same index formula as indexesSound uses; an out-of-range record gives frame 0.
  return rec < 0 ? 0 : ubyteAt(aframes, rec) | (ubyteAt(aframes, rec + 4) & 0xC0) << 2;
}

int32_t ASpriteEx::getAFrameX(int32_t a, int32_t k, int32_t x, int32_t, int32_t flip) {
  int32_t rec = aframeRecord(a, k);
  int32_t ox = rec < 0 ? 0 : byteAt(aframes, rec + 2);
  // Offsets are signed bytes, and a flip mirrors the offset about the given point.
  return (flip & kFlipX) ? x - ox : x + ox;
}

int32_t ASpriteEx::getAFrameY(int32_t a, int32_t k, int32_t, int32_t y, int32_t flip) {
  int32_t rec = aframeRecord(a, k);
  int32_t oy = rec < 0 ? 0 : byteAt(aframes, rec + 3);
  return (flip & kFlipY) ? y - oy : y + oy;
}

// Only when elapsed is 0 or less: the change of x offset from frame k - 1 to k, e.g. 4 then 10
// gives 6, or -6 when flipped; frame 0 is measured from 0.
int32_t ASpriteEx::getAFrameMoveX(int32_t a, int32_t k, int32_t elapsed, int32_t flip) {
  if (elapsed > 0) return 0;
  int32_t rec = aframeRecord(a, k);
  int32_t now = rec < 0 ? 0 : byteAt(aframes, rec + 2);
  int32_t before = k > 0 && aframeRecord(a, k - 1) >= 0 ? byteAt(aframes, aframeRecord(a, k - 1) + 2) : 0;
  int32_t d = now - before;
  return (flip & kFlipX) ? -d : d;
}

// Same as the x movement, with the y offsets and the vertical flip.
int32_t ASpriteEx::getAFrameMoveY(int32_t a, int32_t k, int32_t elapsed, int32_t flip) {
  if (elapsed > 0) return 0;
  int32_t rec = aframeRecord(a, k);
  int32_t now = rec < 0 ? 0 : byteAt(aframes, rec + 3);
  int32_t before = k > 0 && aframeRecord(a, k - 1) >= 0 ? byteAt(aframes, aframeRecord(a, k - 1) + 3) : 0;
  int32_t d = now - before;
  return (flip & kFlipY) ? -d : d;
}

// Rectangles run up to the next frame's start, or up to the total for the last frame; without
// rectangles the count is 0.
int32_t ASpriteEx::getFrameRectCount(int32_t f) {
  int32_t frames = lengthOf(frameFirstRect);
  if (f < 0 || f >= frames) return 0;
  int32_t rects = lengthOf(frameRects) / 4;
  int32_t next = f + 1 < frames ? shortAt(frameFirstRect, f + 1) : rects;
  return next - shortAt(frameFirstRect, f);
}

int32_t ASpriteEx::getFrameRectX(int32_t f) { return byteAt(frameRects, shortAt(frameFirstRect, f) * 4LL); }

// Widths and heights are stored halved and doubled on read, so a byte of 20 gives 40.
int32_t ASpriteEx::getFrameWidth(int32_t f) { return ubyteAt(frameRects, shortAt(frameFirstRect, f) * 4LL + 2) * 2; }

int32_t ASpriteEx::getFrameHeight(int32_t f) {
  return ubyteAt(frameRects, shortAt(frameFirstRect, f) * 4LL + 3) * 2;
}

// Writes left, top, right and bottom in doubled units when r has four entries, and returns whether
// the rectangle has any size; bytes -5, 0, 10, 4 give {-10, 0, 10, 8}.
bool ASpriteEx::rectOf(int32_t rect, IntArray* r) {
  int64_t at = rect * 4LL;
  int32_t x = byteAt(frameRects, at) * 2;
  int32_t y = byteAt(frameRects, at + 1) * 2;
  int32_t w = ubyteAt(frameRects, at + 2) * 2;
  int32_t h = ubyteAt(frameRects, at + 3) * 2;
  if (r && r->length >= 4) {
    int32_t* e = r->elements();
    e[0] = x;
    e[1] = y;
    e[2] = x + w;
    e[3] = y + h;
  }
  return w != 0 || h != 0;
}

// With rectangles this uses the frame's first rectangle; otherwise it uses the frame box, whose
// values are not doubled.
bool ASpriteEx::getAFrameRect(IntArray* r, int32_t a, int32_t k) {
  int32_t f = getAFrameFrame(a, k);
  if (flags & kFlagRects) {
    if (!frameRects || frameRects->length == 0) return false;
    return rectOf(shortAt(frameFirstRect, f), r);
  }
  if (!frameBoxes) return false;
  int64_t at = f * 4LL;
  int32_t x = byteAt(frameBoxes, at);
  int32_t y = byteAt(frameBoxes, at + 1);
  int32_t w = ubyteAt(frameBoxes, at + 2);
  int32_t h = ubyteAt(frameBoxes, at + 3);
  if (r && r->length >= 4) {
    int32_t* e = r->elements();
    e[0] = x;
    e[1] = y;
    e[2] = x + w;
    e[3] = y + h;
  }
  return w != 0 || h != 0;
}

// n counts from the frame's first rectangle; an n out of range zeroes r and returns false.
bool ASpriteEx::getAFrameRectAt(int32_t n, IntArray* r, int32_t a, int32_t k) {
  if (!(flags & kFlagRects) || !frameRects) return false;
  int32_t f = getAFrameFrame(a, k);
  if (n >= 0 && getFrameRectCount(f) > n) return rectOf(shortAt(frameFirstRect, f) + n, r);
  if (r && r->length >= 4) std::fill_n(r->elements(), 4, 0);
  return false;
}

// Rectangle 1, the frame's second.
bool ASpriteEx::getAFrameSecondRect(IntArray* r, int32_t a, int32_t k) { return getAFrameRectAt(1, r, a, k); }
