/*
 * Encodes sprite files and font sprites byte by byte for tests. storeColour converts ARGB into a
 * palette format, and encodePixels packs a module's palette indexes in one of the pixel formats.
 * buildSprite writes the sections in a fixed order: header, modules, frame-modules, rects, frames,
 * anim-frames, anims, palette and pixels, then mappings. It records each section's start in
 * SpriteSections. The declared* fields replace computed counts so that tests can write
 * inconsistent files. buildFont expresses a FontLayout as a SpriteFile, and fontCharMap builds the
 * matching hashed character-to-frame table.
 */
#include "tests/support/sprite_writers.h"

#include <algorithm>
#include <stdexcept>

#include "tests/support/pack_writers.h"

namespace testdata {

namespace {

void put8(Bytes& out, int v) { out.push_back(static_cast<uint8_t>(v)); }
void put16(Bytes& out, int v) { putLE16(out, static_cast<uint16_t>(v)); }

// Runs of equal indexes from position i (at most limit long).
size_t runLength(const std::vector<uint8_t>& v, size_t i, size_t limit) {
  size_t n = 1;
  while (i + n < v.size() && n < limit && v[i + n] == v[i]) ++n;
  return n;
}

}  // namespace

uint32_t storeColour(uint16_t format, uint32_t argb) {
  uint32_t a = argb >> 24, r = argb >> 16 & 0xFF, g = argb >> 8 & 0xFF, b = argb & 0xFF;
  switch (format) {
    case sprite::kPal4444:
      // For example, 0xFF102030 becomes 0xF123.
      return (a >> 4) << 12 | (r >> 4) << 8 | (g >> 4) << 4 | b >> 4;
    case sprite::kPal5515:
      // Any nonzero alpha sets the top bit, and each colour channel keeps its top 5 bits.
      return (a ? 0x8000u : 0u) | (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
    case sprite::kPal6505:
      // Fully transparent colours map to one fixed value, and the rest are packed as 5-6-5 RGB.
      return a == 0 ? 0xF81Fu : (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
    default:
      return argb;
  }
}

Bytes encodePixels(uint16_t format, const std::vector<uint8_t>& v, int colours) {
  Bytes out;
  switch (format) {
    case sprite::kPix8:
      out = v;
      break;
    case sprite::kPix4:
    case sprite::kPix2:
    case sprite::kPix1: {
      int bits = format == sprite::kPix4 ? 4 : format == sprite::kPix2 ? 2 : 1;
      int perByte = 8 / bits;
      for (size_t i = 0; i < v.size(); i += static_cast<size_t>(perByte)) {
        uint8_t b = 0;
        for (int k = 0; k < perByte; ++k) {
          uint8_t x = i + static_cast<size_t>(k) < v.size() ? v[i + static_cast<size_t>(k)] : 0;
          // The first index fills the highest bits. In 4-bit mode, {1, 2, 3} packs to 0x12 and
          // 0x30, with the last byte padded with 0.
          b = static_cast<uint8_t>(b | (x & ((1 << bits) - 1)) << (8 - bits * (k + 1)));
        }
        out.push_back(b);
      }
      break;
    }
    case sprite::kPixRleA:
      // Runs of 3 or more (and every index above 127) as {128 + n, c}.
      for (size_t i = 0; i < v.size();) {
        // The cap of 127 keeps 128 + n at or below 255.
        size_t n = runLength(v, i, 127);
        // An index above 127 always uses the run form, because a lone byte that high would read as
        // a run header. For example, {5,5,5,5,200,7} gives {132,5}, {129,200} and 7.
        if (n >= 3 || v[i] > 127) {
          put8(out, static_cast<int>(128 + n));
          put8(out, v[i]);
        } else {
          for (size_t k = 0; k < n; ++k) put8(out, v[i]);
        }
        i += n;
      }
      break;
    case sprite::kPixRleB:
      // Runs of 2 or more as {n, c}; other indexes as literal groups.
      for (size_t i = 0; i < v.size();) {
        size_t n = runLength(v, i, 127);
        if (n >= 2) {
          put8(out, static_cast<int>(n));
          put8(out, v[i]);
          i += n;
          continue;
        }
        size_t j = i;
        while (j < v.size() && j - i < 127 && runLength(v, j, 2) < 2) ++j;
        put8(out, static_cast<int>(128 + (j - i)));
        for (size_t k = i; k < j; ++k) put8(out, v[k]);
        i = j;
      }
      break;
    case sprite::kPixPacked: {
      int bits = 0;
      while ((1 << bits) < colours) ++bits;
      int shift = bits + 1;
      size_t limit = static_cast<size_t>(256 >> shift);
      for (size_t i = 0; i < v.size();) {
        size_t n = runLength(v, i, limit);
        put8(out, static_cast<int>((n - 1) << shift | v[i]));
        i += n;
      }
      break;
    }
    default:
      throw std::invalid_argument("unknown pixel format");
  }
  return out;
}

Bytes buildSprite(const SpriteFile& f, SpriteSections* sections) {
  using namespace sprite;
  SpriteSections at;
  Bytes out;
  put16(out, static_cast<uint16_t>(f.version));
  putLE32(out, f.flags);
  put16(out, static_cast<int>(f.modules.size()));
  // Recorded after the module count, so this offset points at the first module record.
  at.modules = out.size();
  for (const SpriteModule& m : f.modules) {
    if (f.flags & kModuleExtra) {
      put8(out, m.extraA);
      put8(out, m.extraB);
    }
    if (m.colour) {
      put8(out, 0xFE);
      putLE32(out, m.argb);
    }
    put8(out, m.width);
    put8(out, m.height);
  }

  at.fmodules = out.size();
  size_t fmCount = 0;
  for (const SpriteFrame& fr : f.frames) fmCount += fr.fmodules.size();
  put16(out, static_cast<int>(fmCount));
  for (const SpriteFrame& fr : f.frames) {
    for (const SpriteFModule& fm : fr.fmodules) {
      put8(out, fm.index & 0xFF);
      // Index bits 8 and 9 go into the top two bits of the flags byte. Index 0x2A5 with flags 1
      // gives 0xA5 and then 0x81.
      uint8_t flags = static_cast<uint8_t>((fm.flags & 0x3F) | (fm.index >> 8 & 3) << 6);
      if (f.flags & kSixByteFModules) {
        put16(out, fm.x);
        put16(out, fm.y);
      } else {
        put8(out, fm.x);
        put8(out, fm.y);
      }
      put8(out, flags);
    }
  }

  at.rects = out.size();
  if (f.flags & kRects) {
    size_t r = 0;
    for (const SpriteFrame& fr : f.frames) r += fr.rects.size();
    // declaredRectCount replaces only the count, and every rect is still written.
    put16(out, f.declaredRectCount.value_or(static_cast<int>(r)));
    for (const SpriteFrame& fr : f.frames) {
      for (const SpriteRect& rc : fr.rects) {
        put8(out, rc.x);
        put8(out, rc.y);
        put8(out, rc.w);
        put8(out, rc.h);
      }
    }
  }

  at.frames = out.size();
  put16(out, static_cast<int>(f.frames.size()));
  int running = 0;
  for (const SpriteFrame& fr : f.frames) {
    put8(out, static_cast<int>(fr.fmodules.size()));
    put8(out, fr.countHighByte);
    // The default start is the running total: frames with 2 and 3 frame-modules start at 0 and 2.
    // The field is left out entirely when kRunningFModules is set.
    if (!(f.flags & kRunningFModules)) put16(out, fr.firstFModule.value_or(running));
    if (f.flags & kRects) put8(out, static_cast<int>(fr.rects.size()));
    running += static_cast<int>(fr.fmodules.size());
  }
  if (f.flags & kRects) {
    // With rects each frame gets a fixed 32-bit value, and frame boxes are written only when there
    // are no rects.
    for (size_t i = 0; i < f.frames.size(); ++i) putLE32(out, 0xA5A5A5A5u);
  } else if (f.flags & kFrameBoxes) {
    for (const SpriteFrame& fr : f.frames) {
      put8(out, fr.box.x);
      put8(out, fr.box.y);
      put8(out, fr.box.w);
      put8(out, fr.box.h);
    }
  }

  at.aframes = out.size();
  size_t afCount = 0;
  for (const SpriteAnim& a : f.anims) afCount += a.aframes.size();
  put16(out, static_cast<int>(afCount));
  for (const SpriteAnim& a : f.anims) {
    for (const SpriteAFrame& af : a.aframes) {
      put8(out, af.frame & 0xFF);
      put8(out, af.duration);
      put8(out, af.x);
      put8(out, af.y);
      // Frame index bits 8 and 9 are placed above the 4 flag bits.
      put8(out, (af.flags & 0x0F) | (af.frame >> 8 & 3) << 6);
    }
  }
  at.anims = out.size();
  put16(out, static_cast<int>(f.anims.size()));
  running = 0;
  for (const SpriteAnim& a : f.anims) {
    put8(out, static_cast<int>(a.aframes.size()));
    put8(out, a.countHighByte);
    if (!(f.flags & kRunningAFrames)) put16(out, a.firstAFrame.value_or(running));
    running += static_cast<int>(a.aframes.size());
  }

  at.palettes = out.size();
  // Both offsets stay equal when there are no modules, because then no palette or pixel bytes are
  // written.
  at.pixels = out.size();
  if (!f.modules.empty()) {
    put16(out, f.paletteFormat);
    int colours = f.palettes.empty() ? 0 : static_cast<int>(f.palettes[0].size());
    if (f.declaredColours) colours = *f.declaredColours;
    put8(out, f.declaredPaletteCount.value_or(static_cast<int>(f.palettes.size())));
    // Only the low byte is written, so 256 colours is stored as 0.
    put8(out, colours & 0xFF);
    for (const auto& pal : f.palettes) {
      for (uint32_t c : pal) {
        if (f.paletteFormat == kPal8888) {
          putLE32(out, c);
        } else if (f.paletteFormat == kPal4444 || f.paletteFormat == kPal5515 || f.paletteFormat == kPal6505) {
          put16(out, static_cast<int>(c));
        }
      }
    }
    at.pixels = out.size();
    put16(out, f.pixelFormat);
    // A count of 0 is treated as 256 when choosing the packed bit width.
    int c = colours == 0 ? 256 : colours;
    for (const SpriteModule& m : f.modules) {
      // rawPixels takes precedence. Colour modules get empty pixel data, and all others are
      // encoded.
      Bytes px = m.rawPixels ? *m.rawPixels : m.colour ? Bytes{} : encodePixels(f.pixelFormat, m.indexes, c);
      put16(out, static_cast<int>(px.size()));
      out.insert(out.end(), px.begin(), px.end());
    }
  }

  at.mappings = out.size();
  // The mappings section exists only when there are mappings or a declared count.
  if (!f.mappings.empty() || f.declaredMappingCount) {
    put8(out, f.declaredMappingCount.value_or(static_cast<int>(f.mappings.size())));
    for (const auto& pairs : f.mappings) {
      // Each mapping is preceded by its byte length, four bytes per pair.
      putU16(out, static_cast<uint16_t>(pairs.size() * 4));
      for (auto [from, to] : pairs) {
        put16(out, from);
        put16(out, to);
      }
    }
  }
  at.end = out.size();
  if (sections) *sections = at;
  return out;
}

Bytes buildFont(const FontLayout& font) {
  using namespace sprite;
  SpriteFile f;
  f.flags = kRects;
  f.paletteFormat = kPal8888;
  // In both palettes index 0 is fully transparent, and index 1 is the normal colour in the first
  // and the highlight colour in the second.
  f.palettes = {{0x00000000u, font.colour}, {0x00000000u, font.highlightColour}};
  f.pixelFormat = kPix8;
  auto glyphModule = [](int w, int h) {
    SpriteModule m;
    m.width = w;
    m.height = h;
    // Every pixel is index 1, so each glyph draws as a solid box.
    m.indexes.assign(static_cast<size_t>(w * h), 1);
    return m;
  };
  // Module 0: the unknown-character box; module 1 + i: glyph i.
  f.modules.push_back(glyphModule(font.unknownWidth, font.lineHeight));
  for (const FontGlyph& g : font.glyphs) f.modules.push_back(glyphModule(g.width, g.height));
  // Frame 0: metrics only. Frame 1: the unknown character (its frame-module
  // is the first record, which carries the baseline).
  SpriteFrame metrics;
  // Rects hold halved sizes with integer division, so a spaceWidth of 7 is stored as 3.
  metrics.rects = {{0, 0, font.spaceWidth / 2, font.lineHeight / 2}};
  f.frames.push_back(metrics);
  SpriteFrame unknown;
  unknown.fmodules = {{0, 0, font.baseline, 0}};
  unknown.rects = {{0, 0, font.unknownWidth / 2, font.lineHeight / 2}};
  f.frames.push_back(unknown);
  for (size_t i = 0; i < font.glyphs.size(); ++i) {
    const FontGlyph& g = font.glyphs[i];
    SpriteFrame fr;
    // Glyph i uses module i + 1 and becomes frame i + 2.
    fr.fmodules = {{static_cast<int>(i + 1), 0, font.baseline, 0}};
    fr.rects = {{g.bearing, 0, g.width / 2, g.height / 2}};
    f.frames.push_back(fr);
  }
  return buildSprite(f);
}

std::vector<int32_t> fontCharMap(const FontLayout& font, int buckets) {
  std::vector<std::vector<std::pair<int32_t, int32_t>>> table(static_cast<size_t>(buckets));
  for (size_t i = 0; i < font.glyphs.size(); ++i) {
    int32_t c = font.glyphs[i].ch;
    // The value is the glyph's frame, i + 2, and the bucket is the char code modulo buckets.
    table[static_cast<size_t>(c % buckets)].push_back({c, static_cast<int32_t>(i + 2)});
  }
  // The brace form makes a one-element vector whose first value is the bucket count.
  std::vector<int32_t> out{buckets};
  for (const auto& bucket : table) {
    if (bucket.empty()) {
      // An empty bucket stores the pair {-1, 1}.
      out.insert(out.end(), {-1, 1});
    } else {
      out.insert(out.end(), {bucket[0].first, bucket[0].second});
    }
  }
  // Each bucket with collisions then lists its index, its extra count and its extra pairs. With 4
  // buckets, 'A' (65) and 'E' (69) both fall in bucket 1: the primary pair is {65, 2} and the
  // overflow is 1, 1, 69, 3.
  for (size_t b = 0; b < table.size(); ++b) {
    if (table[b].size() < 2) continue;
    out.push_back(static_cast<int32_t>(b));
    out.push_back(static_cast<int32_t>(table[b].size() - 1));
    for (size_t k = 1; k < table[b].size(); ++k) out.insert(out.end(), {table[b][k].first, table[b][k].second});
  }
  return out;
}

}  // namespace testdata
