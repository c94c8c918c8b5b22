#pragma once
// Byte-exact writers of the promotion data file, for the tests, the fuzz
// corpus and the demo-data tool. Little-endian throughout:
//
//   file          u16 N, N u32 offsets (entry i spans offset[i] up to
//                 offset[i + 1], counted from the end of the offset table;
//                 equal offsets: the entry is absent), then the entry bytes
//   u16 bytes     u16 length, then that many bytes (strings ISO-8859-1,
//                 images PNG files)
//   entry 0       catalogue: u16 (ignored), name, language codes, page keys,
//                 three lists of keys (string arrays: u16 count, strings),
//                 u16 extra-page flag, version text
//   entry 1       per language: u16 B, B bytes of a text block (u16 L, L
//                 text bytes, u16 ignored, u16 T, T - 1 u16 end offsets)
//   entry 2       font: sheet image, u16 G, u16 M (highest code), G bytes of
//                 glyph records (u16 code, x, y, width, height; x and y u16
//                 in large mode)
//   entries 3..9  images, each as u16 bytes

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/data_writers.h"

namespace testdata {

struct PromoCatalogue {
  uint16_t first = 0;
  std::string name = "promo";
  std::vector<std::string> languages = {"EN"};
  std::vector<std::string> pageKeys;
  std::vector<std::string> lists[3];
  uint16_t extraPage = 0;
  std::string version = "1";
};

struct PromoGlyph {
  uint16_t code;
  uint16_t x, y;
  uint8_t width, height;
};

struct PromoFont {
  Bytes sheet;  // a PNG
  uint16_t highest = 127;
  std::vector<PromoGlyph> glyphs;
  bool large = false;
};

// The string constants the promotion screen reads, by index, as the tests
// and the demo data write them (constant 9, the data file's name, is each
// user's own; constants 99 to 104 are the record stores').
const std::vector<std::pair<int32_t, std::string>>& promoConstantTexts();

void putPromoBytes(Bytes& out, const Bytes& bytes);
void putPromoString(Bytes& out, const std::string& text);

Bytes promoCatalogue(const PromoCatalogue& c);
// One language's text block; a missing text is written empty (absent).
Bytes promoTextBlock(const std::vector<std::optional<std::string>>& texts);
// Entry 1 from the blocks of every language.
Bytes promoTextsEntry(const std::vector<Bytes>& blocks);
Bytes promoFontEntry(const PromoFont& font);
// Images (or any u16 bytes) one after the other.
Bytes promoImagesEntry(const std::vector<Bytes>& images);
// The file of the entries; an empty entry is absent.
Bytes promoDataFile(const std::vector<Bytes>& entries);

// A palette font sheet of cells of cellWidth x cellHeight, 16 to a row, each
// cell filled in palette entry 1 on entry 0 (transparent) but for its left
// column and its top and bottom rows, and its glyph records: cell k holds
// character first + k.
PromoFont promoCellFont(uint16_t first, int32_t cells, int32_t cellWidth, int32_t cellHeight);

}  // namespace testdata
