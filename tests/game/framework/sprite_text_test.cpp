// Sprite text: the character table, measuring, anchors, markup, pages with
// wrap, reveal and columns, and CGame's text helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "core/string.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "tests/game/framework/sprite_fixture.h"

namespace {

using namespace testdata;
using Box = std::vector<int32_t>;
using Graphics = javax_microedition_lcdui_Graphics;

FontLayout testFont() {
  FontLayout f;
  f.glyphs = {{u'a', 10, 0, 12}, {u'b', 12, 0, 12}, {u'c', 8, 0, 12}, {u'W', 50, 0, 12}, {u'x', 8, 2, 12}};
  f.spaceWidth = 6;
  f.lineHeight = 12;
  return f;
}

IntArray* intsOf(const std::vector<int32_t>& v) {
  IntArray* a = newIntArray(static_cast<int32_t>(v.size()));
  std::copy(v.begin(), v.end(), a->elements());
  return a;
}

String* str(const char* s) { return newStringFromCString(s); }

class SpriteText : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    font = load(buildFont(testFont()));
    ASpriteEx::initCharMap(intsOf(fontCharMap(testFont(), 3)));
    // The font is held by a slot, so a collection keeps it.
    statics()->CGame.screens.sprites = newObjectArray(nullptr, 100);
    statics()->CGame.screens.sprites->elements()[6] = font;
    statics()->CGame.spriteSlots.textFont = font;
    statics()->CGame.spriteSlots.titleFont = font;
  }
  ASpriteEx_Statics& text() { return statics()->ASpriteEx; }
  // The painted box within rows [top, bottom].
  Box boxInRows(int32_t top, int32_t bottom) const {
    Box b{-1, -1, -1, -1};
    for (int32_t y = top; y <= bottom; ++y) {
      for (int32_t x = 0; x < 800; ++x) {
        if (pixel(x, y) == 0) continue;
        if (b[0] < 0 || x < b[0]) b[0] = x;
        if (b[1] < 0) b[1] = y;
        b[2] = std::max(b[2], x);
        b[3] = y;
      }
    }
    return b;
  }
  // Text id 0 | index of slot 0 holds text.
  void putText(int32_t index, const char* t) {
    CGame_Statics::Text& tx = statics()->CGame.text;
    if (!tx.textCounts) {
      tx.textCounts = newIntArray(14);
      tx.textCache = newObjectArray(nullptr, 14);
      tx.textCache->elements()[0] = newObjectArray(nullptr, 16);
    }
    tx.textCounts->elements()[0] = 16;
    static_cast<ObjectArray*>(tx.textCache->elements()[0])->elements()[index] = str(t);
  }
  ASpriteEx* font = nullptr;
};

TEST_F(SpriteText, CharacterTable) {
  // Buckets of 3: 'a' 97 % 3 = 1, 'b' 2, 'c' 0, 'W' 87 % 3 = 0 (overflow), 'x' 120 % 3 = 0.
  EXPECT_EQ(ASpriteEx::getCharFrame(u'a'), 2);
  EXPECT_EQ(ASpriteEx::getCharFrame(u'c'), 4);
  EXPECT_EQ(ASpriteEx::getCharFrame(u'W'), 5);
  EXPECT_EQ(ASpriteEx::getCharFrame(u'x'), 6);
  EXPECT_EQ(ASpriteEx::getCharFrame(u'?'), 1);
  // A second record for a bucket drops the first one's pairs; records for a
  // bucket that does not exist are skipped; N <= 0 maps everything to 1.
  ASpriteEx::initCharMap(intsOf({2, 10, 3, 11, 4, 0, 1, 20, 5, 7, 1, 30, 6, 0, 1, 40, 7}));
  EXPECT_EQ(ASpriteEx::getCharFrame(10), 3);
  EXPECT_EQ(ASpriteEx::getCharFrame(20), 1);
  EXPECT_EQ(ASpriteEx::getCharFrame(40), 7);
  EXPECT_EQ(ASpriteEx::getCharFrame(11), 4);
  ASpriteEx::initCharMap(intsOf({0, 10, 3}));
  EXPECT_EQ(ASpriteEx::getCharFrame(10), 1);
  ASpriteEx::initCharMap(intsOf({-4}));
  EXPECT_EQ(ASpriteEx::getCharFrame(10), 1);
  ASpriteEx::initCharMap(intsOf({5, 1, 2}));  // fewer pairs than buckets
  EXPECT_EQ(ASpriteEx::getCharFrame(1), 2);
}

TEST_F(SpriteText, Measuring) {
  font->charSpacing = -1;
  font->measureText(str("ab"));
  EXPECT_EQ(text().textWidth, 20);  // 10 - 1 + 12 - 1
  EXPECT_EQ(text().textHeight, 12);
  font->charSpacing = 0;
  font->lineSpacing = 3;
  font->measureText(str("a|bc"));
  EXPECT_EQ(text().textWidth, 20);
  EXPECT_EQ(text().textHeight, 27);
  // Markup has no width; a space is the space width; the bearing adds.
  font->measureText(str("{a} x"));
  EXPECT_EQ(text().textWidth, 10 + 6 + 8 + 2);
  // Only the range set is measured.
  text().textStart = 1;
  text().textEnd = 2;
  font->measureText(str("abc"));
  EXPECT_EQ(text().textWidth, 12);
  text().textStart = text().textEnd = -1;
}

TEST_F(SpriteText, AnchorsMarkupAndTheClamp) {
  font->drawString(g, str("WW"), 400, 100, -1, Graphics::HCENTER | Graphics::TOP);
  EXPECT_EQ(paintedBox(), (Box{350, 100, 449, 111}));
  clear();
  font->drawString(g, str("ab"), 400, 100, -1, Graphics::RIGHT | Graphics::BOTTOM);
  EXPECT_EQ(paintedBox(), (Box{378, 88, 399, 99}));
  clear();
  // '{' paints in palette 1 and sets the highlight; '}' goes back.
  font->drawString(g, str("{a"), 0, 0, -1, Graphics::TOP | Graphics::LEFT);
  EXPECT_TRUE(font->highlight);
  EXPECT_EQ(font->currentPalette, 1);
  EXPECT_EQ(pixel(0, 0), 0xFFE0);  // yellow
  font->drawString(g, str("}a"), 20, 0, -1, Graphics::TOP | Graphics::LEFT);
  EXPECT_FALSE(font->highlight);
  EXPECT_EQ(pixel(20, 0), 0xFFFF);
  // maxEnd only works inside a range, and the clamp stays after the call.
  text().textStart = 0;
  text().textEnd = 8;
  font->drawString(g, str("abcabcab"), 0, 200, 4, Graphics::TOP | Graphics::LEFT);
  EXPECT_EQ(text().textEnd, 4);
  text().textStart = text().textEnd = -1;
  font->drawString(g, str("abc"), 0, 300, 1, Graphics::TOP | Graphics::LEFT);
  EXPECT_EQ(text().textEnd, -1);
  EXPECT_EQ(boxInRows(300, 320), (Box{0, 300, 29, 311}));
}

TEST_F(SpriteText, BaselineOffsetRaisesEveryLine) {
  FontLayout layout = testFont();
  layout.baseline = 3;
  ASpriteEx* raised = load(buildFont(layout));
  raised->drawString(g, str("a"), 10, 100, -1, Graphics::TOP | Graphics::LEFT);
  EXPECT_EQ(paintedBox(), (Box{10, 100, 19, 111}));  // the glyph's own offset adds it back
  EXPECT_EQ(static_cast<int32_t>(raised->fmodules->elements()[2]), 3);
}

TEST_F(SpriteText, WrapTakesBackTheLastBreakWhenItIsTheWidest) {
  // A short line, a one-letter word and a last word that fits alone: two
  // lines, the second wider than the wrap width.
  String* s = str("aa|a cccc");
  EXPECT_EQ(font->getPageLines(s, 40), 2);
  EXPECT_EQ(font->getPageWidth(s, 40), 38);
  EXPECT_EQ(font->getPageEndIndex(s, 40, 0, 1), 2);
  EXPECT_EQ(font->getPageEndIndex(s, 40, 0, 2), 9);
  // The last word fits alone but not with its space: a line of its own.
  String* t = str("aa|a ccccc");
  EXPECT_EQ(font->getPageLines(t, 40), 3);
  EXPECT_EQ(font->getPageEndIndex(t, 40, 0, 2), 4);
  // Three plain lines; the end index of lines 0..1 is the break of line 2.
  String* u = str("ab ab ab");
  EXPECT_EQ(font->getPageLines(u, 30), 3);
  EXPECT_EQ(font->getPageEndIndex(u, 30, 0, 2), 5);
  EXPECT_EQ(font->getPageEndIndex(u, 30, 0, 9), 8);
  EXPECT_EQ(font->getPageEndIndex(u, 30, -3, 3), 0);
  EXPECT_EQ(font->getPageEndIndex(u, 30, 0, 0), 0);
  font->lineSpacing = 2;
  EXPECT_EQ(font->getPageHeight(u, 30), 3 * 14 - 2);
}

TEST_F(SpriteText, OverlongWordsAndPagesBeyondTheTable) {
  // A word wider than the width is broken by force and loses nothing.
  String* s = str("WWWWW");
  EXPECT_EQ(font->getPageLines(s, 120), 3);
  font->drawPageAt(g, s, 0, 0, 120, Graphics::TOP | Graphics::LEFT);
  EXPECT_EQ(boxInRows(0, 11), (Box{0, 0, 99, 11}));
  EXPECT_EQ(boxInRows(24, 35), (Box{0, 24, 49, 35}));
  // More than 200 lines stop at 200.
  std::string many;
  for (int i = 0; i < 300; ++i) many += "a|";
  String* m = str(many.c_str());
  EXPECT_EQ(font->getPageLines(m, 100), 200);
  font->drawPageAt(g, m, 0, 0, 100, Graphics::TOP | Graphics::LEFT);
  EXPECT_EQ(text().textStart, -1);
}

TEST_F(SpriteText, RevealDrawsThePrefixAtTheFullLinesPlace) {
  // Line 1 covers characters 3..8; with reveal 5 only 3 and 4 are drawn,
  // where the centred whole line would put them.
  String* s = str("ab|cccccc");
  int32_t lines = font->drawPageCountLines(g, s, 400, 100, 200, 1, 1, 5, Graphics::HCENTER | Graphics::TOP);
  EXPECT_EQ(lines, 2);
  EXPECT_EQ(paintedBox(), (Box{376, 100, 391, 111}));
  EXPECT_EQ(text().textEnd, -1);
  clear();
  // Reveal 0 draws everything; the palette is restored after a page.
  font->currentPalette = 0;
  font->drawPage(g, str("{ab|cc"), 0, 0, 200, -1, -1, 0, Graphics::TOP | Graphics::LEFT, 0);
  EXPECT_EQ(font->currentPalette, 0);
  EXPECT_EQ(boxInRows(12, 23), (Box{0, 12, 15, 23}));
}

TEST_F(SpriteText, TwoColumnsSplitAtTheSeparator) {
  font->drawPageAt(g, str("ab\tc|a"), 400, 100, 700, Graphics::HCENTER | Graphics::TOP);
  EXPECT_EQ(boxInRows(100, 111), (Box{25, 100, 774, 111}));
  EXPECT_EQ(pixel(25, 100), 0xFFFF);    // left column from x = 25
  EXPECT_EQ(pixel(767, 100), 0xFFFF);   // right column ends at 775
  EXPECT_EQ(boxInRows(112, 123), (Box{395, 112, 404, 123}));
  clear();
  // Label and value: the label at x = 25, the value centred on 450.
  EXPECT_EQ(font->drawLabelValue(g, str("a\tbb"), 0, 200), 12);
  EXPECT_EQ(boxInRows(190, 210), (Box{25, 194, 461, 205}));
  EXPECT_EQ(font->drawLabelValue(g, str("abc"), 0, 200), -1);
}

TEST_F(SpriteText, FormatNumberGroupsDigits) {
  struct Case {
    int32_t value;
    bool prefix;
    const char* text;
  } cases[] = {{0, false, "0"},           {999, true, "$999"},         {1000, false, "1,000"},
               {-42, false, "-42"},       {1234567, false, "1,234,567"}, {-1234567, true, "-$1,234,567"},
               {INT32_MAX, false, "2147,483,647"}, {INT32_MIN, false, "-2147,483,648"}};
  for (const Case& c : cases) EXPECT_EQ(narrow(CGame::formatNumber(c.value, c.prefix)), c.text) << c.value;
}

TEST_F(SpriteText, SoftKeysAndSpeakers) {
  EXPECT_EQ(CGame::softKeyTextId(0), 183);
  EXPECT_EQ(CGame::softKeyTextId(1), 183);
  EXPECT_EQ(CGame::softKeyTextId(5), 187);
  EXPECT_EQ(CGame::softKeyTextId(10), 192);
  EXPECT_EQ(CGame::softKeyTextId(11), 182);
  EXPECT_EQ(CGame::softKeyTextId(-1), 182);
  EXPECT_EQ(CGame::speakerPortrait(0), 20 << 16 | 6);
  EXPECT_EQ(CGame::speakerPortrait(2), 89 << 16);
  EXPECT_EQ(CGame::speakerPortrait(4), 1);
  EXPECT_EQ(CGame::speakerPortrait(13), 1);
  EXPECT_EQ(CGame::speakerPortrait(10), 22 << 16);
  statics()->CGame.tables.saveData->elements()[49] = 1;
  EXPECT_EQ(CGame::speakerPortrait(10), 1);
}

TEST_F(SpriteText, TextBoxGoesBelowAPointNearTheTop) {
  putText(3, "ab");
  // The box (80 x 22) would start above y = 60: it goes below the point.
  CGame::paintTextBox(g, 3, 300, 70, 5, false);
  EXPECT_EQ(boxInRows(93, 200), (Box{261, 93, 338, 113}));  // inside the black outline
  EXPECT_EQ(pixel(265, 95), 0xFFFF);  // the box
  EXPECT_EQ(pixel(301, 86), 0xFFFF);  // the pointer toward the point
  EXPECT_EQ(pixel(301, 70), 0);
  clear();
  // Room above: the box ends 18 px above the point, the pointer below it.
  CGame::paintTextBox(g, 3, 300, 300, 5, true);
  EXPECT_EQ(paintedBox(), (Box{261, 261, 338, 280}));
  EXPECT_EQ(pixel(265, 265), 0x8410);  // grey, and no pointer
  clear();
  CGame::paintTextBox(g, 3, 300, 600, 5, false);  // would end below the screen
  EXPECT_EQ(paintedBox(), (Box{-1, -1, -1, -1}));
}

TEST_F(SpriteText, BannerSlidesUpFromTheBottom) {
  putText(4, "ab");
  // Step 7 of 14: half of (12 + 6) px high, clipped to itself.
  CGame::paintBanner(g, 4, 7, 300);
  EXPECT_EQ(paintedBox(), (Box{0, 291, 799, 299}));
  EXPECT_EQ(pixel(0, 291), 0xFFFF);  // the white top line
  EXPECT_EQ(g->getClipHeight(), 480);
  clear();
  CGame::paintBanner(g, 4, 14, 300);
  EXPECT_EQ(paintedBox(), (Box{-1, -1, -1, -1}));
}

TEST_F(SpriteText, MessageBoxIsHiddenInThePauseMenu) {
  putText(5, "ab");
  statics()->CGame.frame.gameState = 8;
  CGame::paintMessageBox(g, 5, -1, 0);
  EXPECT_EQ(paintedBox(), (Box{-1, -1, -1, -1}));
  statics()->CGame.frame.gameState = 7;
  CGame::paintMessageBox(g, 5, -1, 0);
  EXPECT_EQ(boxInRows(0, 479)[1], 240 - 13 - 5);  // the band's top bar
}

}  // namespace
