// The promotion screen's bitmap font: measuring and drawing with line
// breaks, the word wrap, normalisation and formatting.
#include <gtest/gtest.h>

#include "tests/game/screens/pravo_fixture.h"

namespace {

using namespace promotest;

class PravoText : public PravoTest {
 protected:
  void SetUp() override {
    PravoTest::SetUp();
    startStandard();
    enterAndLoad();  // 8-pixel glyphs, 13 high, letter spacing 0
  }
  static String* str(const std::u16string& t) {
    String* s = rawNew<String>();
    s->initFromWideString(t.c_str());
    return s;
  }
  // The line ends of the last wrap.
  std::vector<int32_t> lines(const std::u16string& t, int32_t width, bool allowBar) {
    return linesOf(str(t), width, allowBar);
  }
  std::vector<int32_t> linesOf(String* t, int32_t width, bool allowBar) {
    Pravo::breakLines(t, width, 0, allowBar);
    std::vector<int32_t> out;
    ShortArray* table = pravo().lineTable;
    for (int32_t k = 0; k < table->elements()[0]; ++k) out.push_back(table->elements()[1 + 2 * k]);
    return out;
  }
  std::pair<int32_t, int32_t> measure(const std::u16string& t) {
    pravo().measureOnly = 1;
    Pravo::drawString(str(t), nullptr, 0, 0, 0, 0);
    return {pravo().textWidth, pravo().textHeight};
  }
  std::string format(const std::u16string& t, int32_t width, int32_t maxLines) {
    return text(Pravo::formatText(str(t), width, maxLines, true));
  }
};
NF_MOVING_HEAP_SUITE(PravoText);

TEST_P(PravoText, MeasuringCountsLinesAndWidths) {
  struct Case {
    std::u16string text;
    int32_t width, height;
  } cases[] = {
      {u"abc", 24, 13},
      {u"ab\ncdef", 32, 26},
      {u"ab\\Ncd", 16, 26},    // backslash-N breaks
      {u"a\\nb", 24, 13},      // backslash before another letter: one glyph, the letter hidden
      {std::u16string(u"a\x01") + u"b", 16, 13},  // characters 0 and 1 measure nothing
  };
  for (const Case& c : cases) {
    EXPECT_EQ(measure(c.text), std::make_pair(c.width, c.height)) << std::string(c.text.begin(), c.text.end());
  }
  // Eleven line feeds: ten lines, the rest measured as glyphs.
  std::u16string many;
  for (int32_t i = 0; i < 11; ++i) many += u"a\n";
  EXPECT_EQ(measure(many).second, 10 * 13);
  std::u16string escapes;
  for (int32_t i = 0; i < 14; ++i) escapes += u"a\\N";
  EXPECT_EQ(measure(escapes).second, 10 * 13);
  EXPECT_FALSE(pravo().measureOnly);
}

TEST_P(PravoText, NarrowScreensSpaceTheLinesOfLinkPages) {
  restart();
  start(standardFile().build(), standardProps(), 176, 208);
  enterAndLoad();
  EXPECT_EQ(pravo().centreX, 88);
  EXPECT_EQ(pravo().topRow, 10);
  EXPECT_EQ(pravo().bottomRow, 193);
  ASSERT_EQ(pravo().currentPage, 0);  // a link page: two more pixels a line break
  EXPECT_EQ(measure(u"a\nb\nc").second, 2 * 2 + 3 * 13);
  Pravo::update(Pravo::kActionPreviousPage);  // the code page
  EXPECT_EQ(measure(u"a\nb\nc").second, 3 * 13);
}

TEST_P(PravoText, DrawingAnchorsLinesAndResetsTheColour) {
  Canvas canvas;
  canvas.make();
  canvas.g->setColor(0);
  canvas.g->fillRect(0, 0, 800, 480);
  pravo().fontColour = 2;
  Pravo::drawString(str(u"ab\nc"), canvas.g, 0, 400, 100, 1 | 16);
  EXPECT_EQ(pravo().fontColour, 1);
  // Line 0 "ab" (16 wide) centred: 392..407; line 1 "c" at 396..403, 12 rows down.
  EXPECT_EQ(canvas.at(393, 105), rgb565(0xFF0000));
  EXPECT_EQ(canvas.at(391, 105), 0);
  EXPECT_EQ(canvas.at(397, 117), rgb565(0xFF0000));
  EXPECT_EQ(canvas.at(405, 117), 0);
  // Right and bottom anchors.
  Pravo::drawString(str(u"a"), canvas.g, 0, 700, 300, 8 | 32);
  EXPECT_EQ(canvas.at(693, 295) & 0xF800, 0);  // the blue variant
  EXPECT_NE(canvas.at(693, 295) & 0x001F, 0);
  EXPECT_EQ(canvas.at(701, 295), 0);
}

TEST_P(PravoText, WordWrap) {
  struct Case {
    std::u16string text;
    int32_t width;
    bool allowBar;
    std::vector<int32_t> ends;
  } cases[] = {
      {u"aaa bbb ccc", 50, false, {4, 8, 11}},
      {u"aaa bbb ccc", 60, false, {8, 11}},              // the space that overflows ends the line
      {u"aaa\nbbb", 800, false, {3, 7}},
      {u"aaa\n", 800, false, {3}},                       // no line after a final line feed
      {u"aa|bb cc dd", 24, false, {11}},                 // bars not allowed: one line from the first bar on
      {u"aaaa|bb", 36, true, {4, 7}},                    // the bar starts the next line
      {u"aaaa bb c", 64, false, {5, 9}},                 // a last character that does not fit takes its word along
      {u"aaaaaaaaaaaa", 40, false, {12}},                // no break opportunity
  };
  for (const Case& c : cases) {
    EXPECT_EQ(lines(c.text, c.width, c.allowBar), c.ends) << std::string(c.text.begin(), c.text.end());
  }
  // A very narrow width or many lines never run away.
  EXPECT_LE(lines(u"| | | | |", -5, true).size(), 24u);
  std::u16string words;
  for (int32_t i = 0; i < 60; ++i) words += u"ab ";
  EXPECT_EQ(lines(words, 10, false).size(), 24u);
}

TEST_P(PravoText, NormalisationAndFormatting) {
  String* normal = Pravo::normaliseText(str(u"a\uFF0Cb\bc\nd"));
  EXPECT_EQ(std::u16string(normal->units, normal->units + normal->length()), u"a\uFF0C|b|c d");
  EXPECT_EQ(text(Pravo::stripBars(str(u"a|b||c"))), "abc");
  // Full-width comma: a break opportunity after normalisation.
  EXPECT_EQ(linesOf(Pravo::normaliseText(str(u"aaaa\uFF0Cbbbb")), 48, true), (std::vector<int32_t>{6, 10}));
  EXPECT_EQ(format(u"one two three", 64, 3), "one two\nthree");
  EXPECT_EQ(format(u"aa bb cc dd", 24, 2), "aa\nbb");
  EXPECT_EQ(format(u"aaaa|bb", 36, 3), "aaaa\n|bb");
  EXPECT_EQ(text(Pravo::stripBars(Pravo::formatText(str(u"aaaa|bb"), 36, 3, true))), "aaaa\nbb");
  // A language-74 text without spaces gets a break in its middle.
  pravo().languageCodes->elements()[0] = newStringFromCString("JA");
  EXPECT_EQ(text(Pravo::normaliseText(str(u"abcdef"))), "abc|def");
  EXPECT_EQ(text(Pravo::normaliseText(str(u"abcde"))), "abcde");
  EXPECT_EQ(text(Pravo::normaliseText(str(u"abc def"))), "abc def");
}

TEST_P(PravoText, RewrapFitsListItemsAndLabels) {
  // Titles, list items and labels are wrapped; texts after the lists are not.
  restart();
  PromoFile f = standardFile();
  std::string longText;
  for (int32_t i = 0; i < 60; ++i) longText += "word ";
  f.languageTexts[0][static_cast<size_t>(20)] = longText;  // first list-0 item (B + 14)
  f.languageTexts[0][static_cast<size_t>(15)] = longText;  // select label (B + 9)
  f.languageTexts[0][static_cast<size_t>(1)] = longText;   // a title
  f.languageTexts[0][static_cast<size_t>(30)] = longText;  // after the lists
  start(f.build(), standardProps());
  enterAndLoad();
  auto lineCount = [&](int32_t n) {
    std::string t = text(Pravo::getText(n));
    return std::count(t.begin(), t.end(), '\n') + 1;
  };
  EXPECT_EQ(lineCount(20), 3);
  EXPECT_EQ(lineCount(15), 2);
  EXPECT_EQ(lineCount(1), 3);
  EXPECT_EQ(lineCount(30), 1);
}

}  // namespace
