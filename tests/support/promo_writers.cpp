/*
 * Builds the byte images of a promotion data file for tests: each writer returns one entry's
 * bytes, using a u16 little-endian length followed by the bytes for every string or image.
 * promoDataFile then packs the entries behind a count and an offset table, and the entries' order
 * in its vector sets their indexes. The entry writers share no state and can be called in any
 * order. promoCellFont makes a synthetic font: a palette PNG sheet from palettePng plus glyph
 * records ready for promoFontEntry.
 */
#include "tests/support/promo_writers.h"

#include "tests/support/pack_writers.h"
#include "tests/support/png_writers.h"

namespace testdata {

const std::vector<std::pair<int32_t, std::string>>& promoConstantTexts() {
  // A function-local static, built on the first call, so every caller gets a reference to the same
  // table.
  static const std::vector<std::pair<int32_t, std::string>> table = {
      {1, ""},
      {19, "OFF"},
      {20, "PROPERTY VALUE EMPTY"},
      {21, "0"},
      {22, "="},
      {23, ";"},
      {24, "CODE"},
      {25, "$ITEM$"},
      {27, "&n="},
      {28, "?via=nf"},
      {29, "Promo-Main-Keys"},
      {31, "HOME"},
      {34, "L2"},
      {37, "Promo-Template"},
      {38, "&lang="},
      {39, "Promo-Pages"},
      {40, "Promo-Main"},
      {41, "Promo-Text"},
      {42, "MAIN"},
      {44, "Promo-List-A"},
      {45, "Promo-List-B"},
      {46, "&code=1"},
      {52, "XX"},
      {53, "DL"},
      {54, "Promo-Direct"},
      {55, "\n"},
      {56, "UTF-8"},
      {57, "DE"},
      {58, "FR"},
      {59, "&lang="},
      {60, "promo_seen"},
      {74, "JA"},
      {75, "|"},
  };
  return table;
}

void putPromoBytes(Bytes& out, const Bytes& bytes) {
  // The prefix holds only the low 16 bits of the size, so a payload must stay under 65536 bytes
  // for the prefix to match it.
  putLE16(out, static_cast<uint16_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The string's chars are copied as raw bytes with no encoding conversion, so the caller supplies
// ISO-8859-1 text.
void putPromoString(Bytes& out, const std::string& text) { putPromoBytes(out, Bytes(text.begin(), text.end())); }

namespace {
void putStringArray(Bytes& out, const std::vector<std::string>& strings) {
  putLE16(out, static_cast<uint16_t>(strings.size()));
  for (const std::string& s : strings) putPromoString(out, s);
}
}  // namespace

Bytes promoCatalogue(const PromoCatalogue& c) {
  Bytes out;
  putLE16(out, c.first);
  putPromoString(out, c.name);
  putStringArray(out, c.languages);
  putStringArray(out, c.pageKeys);
  // The three lists follow one another with no list count, so a reader takes exactly three string
  // arrays here.
  for (const auto& list : c.lists) putStringArray(out, list);
  putLE16(out, c.extraPage);
  putPromoString(out, c.version);
  return out;
}

Bytes promoTextBlock(const std::vector<std::optional<std::string>>& texts) {
  std::string all;
  std::vector<uint16_t> ends;
  // Ends are cumulative: texts {"ab", none, "c"} give all "abc" and ends {2, 2, 3}, and an absent
  // text adds an empty span.
  for (const auto& t : texts) {
    if (t) all += *t;
    ends.push_back(static_cast<uint16_t>(all.size()));
  }
  Bytes out;
  putPromoString(out, all);
  // The u16 that readers ignore, written as zero.
  putLE16(out, 0);
  putLE16(out, static_cast<uint16_t>(texts.size()));
  // The last end always equals the text length, so only T - 1 ends are written: for the example
  // above, 2 and 2. Writing i + 1 < size rather than i < size - 1 avoids an unsigned wrap when
  // there are no texts, where T is 0 and no ends follow.
  for (size_t i = 0; i + 1 < ends.size(); ++i) putLE16(out, ends[i]);
  return out;
}

Bytes promoTextsEntry(const std::vector<Bytes>& blocks) {
  Bytes out;
  for (const Bytes& b : blocks) putPromoBytes(out, b);
  return out;
}

Bytes promoFontEntry(const PromoFont& font) {
  Bytes out;
  putPromoBytes(out, font.sheet);
  Bytes records;
  for (const PromoGlyph& g : font.glyphs) {
    putLE16(records, g.code);
    // Small records take 6 bytes each (u16 code and four bytes); large records take 8 because x
    // and y are u16.
    if (font.large) {
      putLE16(records, g.x);
      putLE16(records, g.y);
    } else {
      // In small mode x and y keep only their low 8 bits.
      records.push_back(static_cast<uint8_t>(g.x));
      records.push_back(static_cast<uint8_t>(g.y));
    }
    records.push_back(g.width);
    records.push_back(g.height);
  }
  // G is a byte count, not a glyph count: three small glyphs give 18.
  putLE16(out, static_cast<uint16_t>(records.size()));
  putLE16(out, font.highest);
  out.insert(out.end(), records.begin(), records.end());
  return out;
}

Bytes promoImagesEntry(const std::vector<Bytes>& images) {
  Bytes out;
  for (const Bytes& image : images) putPromoBytes(out, image);
  return out;
}

Bytes promoDataFile(const std::vector<Bytes>& entries) {
  Bytes out;
  // There is one more offset than there are entries. Entry sizes {5, 0, 7} give N = 4 and offsets
  // 0, 5, 5, 12, so entry 1 has equal offsets and reads as absent.
  putLE16(out, static_cast<uint16_t>(entries.size() + 1));
  uint32_t offset = 0;
  putLE32(out, offset);
  for (const Bytes& e : entries) {
    offset += static_cast<uint32_t>(e.size());
    putLE32(out, offset);
  }
  for (const Bytes& e : entries) out.insert(out.end(), e.begin(), e.end());
  return out;
}

PromoFont promoCellFont(uint16_t first, int32_t cells, int32_t cellWidth, int32_t cellHeight) {
  constexpr int32_t kPerRow = 16;
  const int32_t width = kPerRow * cellWidth;
  // The row count is rounded up. For 20 cells of 8x10, width is 128, rows is 2 and height is 20.
  const int32_t rows = (cells + kPerRow - 1) / kPerRow;
  const int32_t height = rows * cellHeight;
  std::vector<uint8_t> indexes(static_cast<size_t>(width * height), 0);
  for (int32_t y = 0; y < height; ++y) {
    const int32_t cy = y % cellHeight;
    // The top and bottom pixel rows of each cell stay index 0.
    if (cy == 0 || cy + 1 == cellHeight) continue;
    for (int32_t x = 0; x < width; ++x) {
      // The left column of each cell stays index 0, and the rest of the cell becomes index 1.
      if (x % cellWidth != 0) indexes[static_cast<size_t>(y * width + x)] = 1;
    }
  }
  PromoFont font;
  // Palette entry 0 is black with alpha 0, and entry 1 is white with alpha 255.
  font.sheet = palettePng(width, height, indexes, {0x000000, 0xFFFFFF}, {0, 255});
  for (int32_t k = 0; k < cells; ++k) {
    // Cell k sits at column k % 16 and row k / 16. With 8x10 cells, k = 17 lands at x 8, y 10.
    font.glyphs.push_back({static_cast<uint16_t>(first + k), static_cast<uint16_t>(k % kPerRow * cellWidth),
                           static_cast<uint16_t>(k / kPerRow * cellHeight), static_cast<uint8_t>(cellWidth),
                           static_cast<uint8_t>(cellHeight)});
  }
  return font;
}

}  // namespace testdata
