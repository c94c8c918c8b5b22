/*
 * Tests Font metrics and text drawing, all resting on one fixed-cell bitmap font: any face, style
 * or size gets that font's height, ascent and per-character advance, so every width is a character
 * count times kAdvance. The drawing tests paint into blank images and compare the bounding box of
 * the ink, from inkOf, with boxes derived from the glyph of "H". getFont results are cached per
 * face, style and size, and that cache must survive a collection. The last test checks the glyph
 * table itself: fallback box, blank space, distinct Latin-1 glyphs and where accent marks sit.
 */
#include "device/lcdui/javax_microedition_lcdui_Font.h"

#include <gtest/gtest.h>

#include <set>

#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/threads.h"
#include "platform/bitmap_font.h"
#include "tests/device/lcdui/lcdui_test_support.h"
#include "tests/support/constant_pool_fixture.h"

namespace {

using Font = javax_microedition_lcdui_Font;
constexpr int32_t kH = platform::kBitmapFontHeight;
constexpr int32_t kAscent = platform::kBitmapFontAscent;
constexpr int32_t kAdvance = platform::kBitmapFontAdvance;

class FontTest : public MovingHeapOf<ConstantPoolTest> {
 protected:
  // SpecifiersOtherThanTextKindsThrow leaves an IllegalArgumentException pending; it is cleared
  // before the base teardown runs.
  void TearDown() override {
    currentThreadState()->pendingException = nullptr;
    MovingHeapOf<ConstantPoolTest>::TearDown();
  }
  static String* text(const char16_t* s) {
    String* str = rawNew<String>();
    str->initFromWideString(s);
    return str;
  }
};
NF_MOVING_HEAP_SUITE(FontTest);

// The smallest rectangle holding every non-zero pixel: {left, top, right, bottom} inclusive.
struct Box {
  // These start values make Box{} mean no ink at all, so comparing with Box{} checks that an image
  // stayed blank.
  int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
  bool operator==(const Box&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Box& b) {
  return os << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}
// Scans row by row at stride m_width and widens the box at each non-zero pixel; a lone pixel at
// (3, 4) gives (3,4)-(3,4).
Box inkOf(Image* image) {
  Box b;
  Pixels p = pixelsOf(image);
  for (int32_t y = 0; y < image->m_height; ++y)
    for (int32_t x = 0; x < image->m_width; ++x)
      if (p[x + y * image->m_width]) b = {std::min(b.left, x), std::min(b.top, y), std::max(b.right, x), std::max(b.bottom, y)};
  return b;
}

TEST_P(FontTest, EveryFontMeasuresWithTheOneSystemFont) {
  Font* def = Font::getDefaultFont();
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(Font::getDefaultFont(), def);
  EXPECT_EQ(m_statics->javax_microedition_lcdui_Font.defaultFont.get(), def);
  // Face 32, style 1 and size 16 differ from the default font, yet its height, baseline and widths
  // all equal the default font's.
  Font* large = Font::getFont(32, 1, 16);
  ASSERT_NE(large, nullptr);
  EXPECT_EQ(large->getHeight(), def->getHeight());
  EXPECT_EQ(large->getHeight(), kH);
  EXPECT_EQ(large->getBaselinePosition(), kAscent);
  EXPECT_EQ(large->getFace(), 32);
  EXPECT_TRUE(large->isBold());
  EXPECT_FALSE(large->isPlain());
  EXPECT_EQ(large->getSize(), 16);
  EXPECT_EQ(large->stringWidth(text(u"abc")), def->stringWidth(text(u"abc")));
  // One Font per face | style | size, kept across collections.
  scrubStack();
  // After the stack is scrubbed and a collection runs, the same triple still returns the same
  // Font, while style 2 yields another.
  collect();
  EXPECT_EQ(Font::getFont(32, 1, 16), large);
  EXPECT_NE(Font::getFont(32, 2, 16), large);
}

TEST_P(FontTest, SpecifiersOtherThanTextKindsThrow) {
  EXPECT_EQ(Font::getFontBySpecifier(0), Font::getDefaultFont());
  EXPECT_EQ(Font::getFontBySpecifier(1), Font::getDefaultFont());
  // Specifier 2 returns null and leaves IllegalArgumentException pending, which the checks below
  // read.
  EXPECT_EQ(Font::getFontBySpecifier(2), nullptr);
  Object* pending = currentThreadState()->pendingException;
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->classId, cid::java_lang_IllegalArgumentException);
}

TEST_P(FontTest, WidthsCountTheCharactersOfTheRange) {
  Font* f = Font::getDefaultFont();
  String* s = text(u"Hello\u00e9\u4e2d");
  EXPECT_EQ(f->stringWidth(s), 7 * kAdvance);
  // Start is inclusive and end exclusive, so 1..4 counts 3 characters.
  EXPECT_EQ(Font::textWidth(f, s, 1, 4), 3 * kAdvance);
  EXPECT_EQ(Font::textWidth(nullptr, s, 0, 1), kAdvance);  // the font is not used
  // Each of these returns 0: end before start, a negative start, end 8 past the length 7, and an
  // empty range.
  for (auto [start, end] : {std::pair{4, 3}, {-1, 2}, {0, 8}, {3, 3}}) EXPECT_EQ(Font::textWidth(f, s, start, end), 0);
  EXPECT_EQ(f->charWidth(u'W'), kAdvance);
  CharArray* chars = newCharArray(6);
  // Offset 2 and length 3 end at 5, inside the 6 chars. Offset 4 would end at 7, past the array,
  // and -1 is negative, so both give 0.
  EXPECT_EQ(f->charsWidth(chars, 2, 3), 3 * kAdvance);
  EXPECT_EQ(f->charsWidth(chars, 4, 3), 0);
  EXPECT_EQ(f->charsWidth(chars, -1, 3), 0);
}

TEST_P(FontTest, AnchorsPlaceTheTextBox) {
  // "H" fills the glyph columns 0..4 and the rows from the cap line (cell
  // row 2) down to the baseline (cell row kAscent - 1).
  struct Case {
    int32_t anchor;
    int32_t left, top;  // of the cell
  };
  const Case cases[] = {
      {0, 20, 20},                          // TOP | LEFT
      {4 | 16, 20, 20},
      {1 | 32, 20 - kAdvance / 2, 20 - kH},  // HCENTER | BOTTOM
      {64 | 4, 20, 20 - kAscent},           // BASELINE | LEFT
      {8 | 16, 20 - kAdvance, 20},          // RIGHT | TOP
      {16, 0, 20},                          // TOP only: left stays 0
      {2 | 4, 20, 0},                       // VCENTER is not used: top stays 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anchor);
    Image* image = blank(40, 40);
    painter(image, 0xFF0000)->drawString(text(u"H"), 20, 20, c.anchor);
    // The ink of "H" spans columns left..left+4 and rows top+2..top+kAscent-1; red 0xFF0000 is
    // stored as 0xF800.
    EXPECT_EQ(inkOf(image), (Box{c.left, c.top + 2, c.left + 4, c.top + kAscent - 1}));
    EXPECT_EQ(pixelsOf(image)[c.left + (c.top + 2) * 40], 0xF800);
  }
}

TEST_P(FontTest, TextIgnoresTranslationAndClipButStaysInsideTheImage) {
  Image* image = blank(40, 20);
  Graphics* g = painter(image, 0x00FF00);
  g->translate(5, 5);
  g->setClip(0, 0, 1, 1);
  g->drawString(text(u"HH"), 2, 3, 0);
  // Translation (5, 5) and the 1x1 clip are ignored: ink starts at x 2 and at row 3 + 2, and the
  // second H ends at 2 + kAdvance + 4.
  EXPECT_EQ(inkOf(image), (Box{2, 5, 2 + kAdvance + 4, 3 + kAscent - 1}));
  // Partly or wholly outside on every side: only the inside is written.
  image = blank(8, 8);
  g = painter(image);
  g->drawString(text(u"HHHH"), -7, -4, 0);
  EXPECT_EQ(inkOf(image), (Box{0, 0, 7, kAscent - 1 - 4}));  // the third H is cut at the edge
  // These calls carry no expectation; they must only complete, including at the int extremes where
  // the position plus the text width passes the int range.
  for (auto [x, y] : {std::pair{6, 6}, {-100, 0}, {100, 0}, {0, -100}, {0, 100}, {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}})
    g->drawString(text(u"long enough text to leave the image"), x, y, 0);
}

TEST_P(FontTest, NothingIsDrawnForBadRangesOrTheKeyColour) {
  Image* image = blank(30, 20);
  Graphics* g = painter(image);
  String* s = text(u"abc");
  // Offset 1 with length 3 runs past "abc", -1 is a negative offset, and -1 is a negative length;
  // none of them draws.
  g->drawSubstring(s, 1, 3, 0, 0, 0);
  g->drawSubstring(s, -1, 2, 0, 0, 0);
  g->drawSubstring(s, 0, -1, 0, 0, 0);
  g->drawSubstring(text(u""), 0, 0, 0, 0, 0);
  g->drawSubstring(nullptr, 0, 0, 0, 0, 0);
  g->drawString(nullptr, 0, 0, 0);
  g->setColorRGB(0, 0xF8, 0x1F);  // the background key
  g->drawString(s, 0, 0, 0);
  EXPECT_EQ(inkOf(image), Box{});
  g->setColor(0xFFFFFF);
  // Offset 2 with length 1 draws only "c" at the origin; its box is (0,4)-(4,8).
  g->drawSubstring(s, 2, 1, 0, 0, 0);  // just the "c"
  EXPECT_EQ(inkOf(image), (Box{0, 4, 4, 8}));
}

TEST_P(FontTest, DrawCharAndDrawCharsUseTheSameGlyphs) {
  Image* a = blank(30, 20);
  Image* b = blank(30, 20);
  painter(a)->drawString(text(u"xy"), 1, 2, 0);
  CharArray* chars = newCharArray(4);
  chars->elements()[1] = u'x';
  chars->elements()[2] = u'y';
  // Offset 1 and length 2 select 'x' and 'y', matching drawString of "xy" pixel for pixel.
  painter(b)->drawChars(chars, 1, 2, 1, 2, 0);
  EXPECT_EQ(pixelsOf(a), pixelsOf(b));
  painter(b)->drawChars(chars, 3, 2, 1, 2, 0);  // past the array: nothing
  EXPECT_EQ(pixelsOf(a), pixelsOf(b));
  Image* c = blank(30, 20);
  Graphics* g = painter(c);
  g->drawChar(u'x', 1, 2, 0);
  // drawChar does not advance the pen, so 'y' is placed one kAdvance further by hand.
  g->drawChar(u'y', 1 + kAdvance, 2, 0);
  EXPECT_EQ(pixelsOf(a), pixelsOf(c));
}

TEST(BitmapFont, LatinOneLettersAreTheirBaseWithAMark) {
  auto cell = [](char16_t c) {
    const uint8_t* g = platform::bitmapGlyph(c);
    return std::vector<uint8_t>(g, g + kH);
  };
  // U+4E2D has no glyph of its own and gets the box cell, as U+0001 does below.
  const auto box = cell(u'\u4e2d');
  EXPECT_EQ(cell(u'\u0001'), box);
  EXPECT_EQ(cell(u' '), std::vector<uint8_t>(kH, 0));
  std::set<std::vector<uint8_t>> seen;
  for (char16_t c = 33; c < 256; ++c) {
    // 0x7F..0xA0 are skipped; every other character from 33 to 255 must differ from the box and
    // from every other glyph.
    if (c >= 0x7F && c <= 0xA0) continue;
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_NE(cell(c), box);
    EXPECT_TRUE(seen.insert(cell(c)).second) << "two characters share a glyph";
  }
  // A capital's mark sits in the band above it, a small letter's in its own
  // top rows; the cedilla hangs below the baseline.
  auto E = cell(u'E'), Eacute = cell(u'\u00C9');
  // É equals E from row 2 down, with its mark in rows 0..1. é equals e from row 4 down and leaves
  // rows 0..1 empty. ç equals c above the baseline and has ink in rows kAscent and kAscent + 1.
  EXPECT_EQ(std::vector<uint8_t>(Eacute.begin() + 2, Eacute.end()), std::vector<uint8_t>(E.begin() + 2, E.end()));
  EXPECT_NE(Eacute[0] | Eacute[1], 0);
  auto e = cell(u'e'), eacute = cell(u'\u00E9');
  EXPECT_EQ(std::vector<uint8_t>(eacute.begin() + 4, eacute.end()), std::vector<uint8_t>(e.begin() + 4, e.end()));
  EXPECT_EQ(eacute[0] | eacute[1], 0);
  auto c = cell(u'c'), ccedil = cell(u'\u00E7');
  EXPECT_EQ(std::vector<uint8_t>(ccedil.begin(), ccedil.begin() + kAscent), std::vector<uint8_t>(c.begin(), c.begin() + kAscent));
  EXPECT_NE(ccedil[kAscent] | ccedil[kAscent + 1], 0);
  EXPECT_EQ(platform::bitmapTextWidth(3), 3 * kAdvance);
  EXPECT_EQ(platform::bitmapTextWidth(-1), 0);
  // The count is 64-bit: a negative count gives 0, and 2^40 characters clamp to INT32_MAX instead
  // of wrapping.
  EXPECT_EQ(platform::bitmapTextWidth(INT64_C(1) << 40), INT32_MAX);
}

}  // namespace
