// Hint popups: the band opening from a thin line, the texts uncovered with
// it, the pause and quit states, reopening, and the illustrations' timing
// by text id.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/string.h"
#include "game/screens/CGame_hud.h"
#include "tests/game/screens/popups_fixture.h"

namespace {

using namespace testdata;

// RGB565 white; halfHeight looks for it as the band's top edge and textAround as glyph ink.
constexpr uint16_t kWhite = 0xFFFF;

// Returned fresh on each call so installTexts builds the font and its character map from one and
// the same layout.
FontLayout hintFont() {
  FontLayout f;
  f.glyphs = {{u'a', 10, 0, 12}, {u'b', 12, 0, 12}};
  return f;
}

class HintPopup : public PopupsTest {
 protected:
  void SetUp() override {
    PopupsTest::SetUp();
    // Each pair is an animation number and its frame count, e.g. {287, 18} gives the 18 frames
    // Illustration60 matches and {0, 12} and {43, 14} the two the default sweep steps through.
    slot10.anims = {{0, 12}, {43, 14}, {56, 1}, {126, 1}, {280, 1}, {281, 1}, {287, 18}};
    slot11.anims = {{11, 1}, {29, 1}, {34, 1}};
    slot17.anims = {{0, 1}, {9, 1}};
    slot61.anims = {{0, 1}};
    slot67.anims = {{4, 1}};
    slot14.anims = {{76, 1}};
    // The probes go into the sprite slots so that codeAt can tell which animation and frame
    // painted a pixel.
    putProbe(10, slot10);
    putProbe(11, slot11);
    putProbe(17, slot17);
    putProbe(61, slot61);
    putProbe(67, slot67);
    putProbe(14, slot14);
  }
  // Both return references so a test can set the timers before a paint and read what the paint
  // left in them.
  int32_t& counter() { return screens().hintTimer; }
  int32_t& sweep() { return screens().hintTimerB; }
  void paint(int32_t textId) {
    clear();
    CGame::paintHint(g, textId);
  }
  // The band's half height read from its white top edge (5 rows above it).
  int32_t halfHeight() {
    // The band is centred on row 240, so the first white row y gives 240 - (y + 5); an edge at row
    // 102 reads as 133, and -1 means no band was drawn.
    for (int32_t y = 0; y < 240; ++y) {
      if (pixel(10, y) == kWhite) return 240 - (y + 5);
    }
    return -1;
  }
  // A white glyph pixel in the rows around y near the centre.
  bool textAround(int32_t y) {
    for (int32_t yy = y - 8; yy <= y + 8; ++yy) {
      // The window spans 80 columns (360 to 439) and 17 rows around y.
      for (int32_t x = 360; x < 440; ++x) {
        if (pixel(x, yy) == kWhite) return true;
      }
    }
    return false;
  }
  void installTexts() {
    ASpriteEx* font = load(buildFont(hintFont()));
    const std::vector<int32_t> charMap = fontCharMap(hintFont(), 3);
    IntArray* map = newIntArray(static_cast<int32_t>(charMap.size()));
    std::copy(charMap.begin(), charMap.end(), map->elements());
    ASpriteEx::initCharMap(map);
    statics()->CGame.spriteSlots.textFont = font;
    CGame_Statics::Text& tx = statics()->CGame.text;
    tx.textCounts = newIntArray(14);
    tx.textCache = newObjectArray(nullptr, 14);
    // Text slot 0 gets 128 entries, of which only ids 55, 99 and 104 hold strings; every other id
    // stays null.
    tx.textCache->elements()[0] = newObjectArray(nullptr, 128);
    tx.textCounts->elements()[0] = 128;
    auto* slot0 = static_cast<ObjectArray*>(tx.textCache->elements()[0]);
    slot0->elements()[55] = newStringFromCString("ab");
    slot0->elements()[99] = newStringFromCString("ba");
    slot0->elements()[104] = newStringFromCString("abba");
  }
  popupsfix::Probe slot10, slot11, slot17, slot61, slot67, slot14;
};

TEST_F(HintPopup, BandOpensFromAThinLineInEightFrames) {
  counter() = 0;
  std::vector<int32_t> counters, heights;
  for (int32_t i = 0; i < 10; ++i) {
    counters.push_back(counter());
    paint(99);
    heights.push_back(halfHeight());
  }
  // The counter rises by 15 per paint until it reaches 120, then by 1, and the half height stays
  // 13 above the counter, so it stops at 133.
  EXPECT_EQ(counters, (std::vector<int32_t>{0, 15, 30, 45, 60, 75, 90, 105, 120, 121}));
  EXPECT_EQ(heights, (std::vector<int32_t>{13, 28, 43, 58, 73, 88, 103, 118, 133, 133}));
  EXPECT_EQ(codeAt(780, 133 + 230), slot14.animCode(76, 0));  // the fire prompt
}

TEST_F(HintPopup, OpeningStartsTheSweepAndReopeningStartsOver) {
  // From 105 one paint reaches 120, and reaching it resets the sweep from 99 to 30.
  counter() = 105;
  sweep() = 99;
  paint(99);
  EXPECT_EQ(counter(), 120);
  EXPECT_EQ(sweep(), 30);
  paint(99);
  counter() = 0;  // closed and opened again
  paint(99);
  EXPECT_EQ(halfHeight(), 13);
}

TEST_F(HintPopup, NothingInThePauseMenuOrWhileQuitting) {
  // Both state pairs must leave the screen untouched and the counter unchanged.
  for (auto [state, sub] : {std::pair{8, 1}, std::pair{7, 4}}) {
    frame().gameState = state;
    frame().gameSubState = sub;
    counter() = 30;
    paint(99);
    EXPECT_EQ(paintedBox(), (std::vector<int32_t>{-1, -1, -1, -1})) << state << " " << sub;
    EXPECT_EQ(counter(), 30);
  }
}

TEST_F(HintPopup, TextsAreUncoveredAsTheBandOpens) {
  installTexts();
  counter() = 0;
  paint(99);
  EXPECT_FALSE(textAround(130));
  EXPECT_FALSE(textAround(320));
  counter() = 120;
  paint(99);
  EXPECT_TRUE(textAround(130));
  EXPECT_TRUE(textAround(320));
}

// Text 56: the second sprite (slot 17) shows on every frame but the wrap.
TEST_F(HintPopup, Illustration56) {
  counter() = 120;
  int32_t wraps = 0;
  // The counter runs from 120 to 180, where that paint draws nothing at (440, 270) and sets it
  // back to 121, so 62 paints wrap exactly once.
  for (int32_t i = 0; i < 62; ++i) {
    const int32_t t = counter();
    paint(56);
    if (t >= 180) {
      ++wraps;
      EXPECT_EQ(codeAt(440, 270), -1) << t;
      EXPECT_EQ(counter(), 121);
      continue;
    }
    EXPECT_EQ(codeAt(440, 270), slot17.animCode(t < 142 ? 9 : 0, 0)) << t;
    if (t >= 152 && t < 160) {
      EXPECT_EQ(codeAt(340, 270), slot11.animCode(11, 0)) << t;
    }
    if (t >= 160) {
      // The slot 11 sprite moves 2 px per tick and arrives at x 400 when t is 180.
      EXPECT_EQ(codeAt(400 + 2 * (t - 180), 270), slot11.animCode(34, 0)) << t;
    }
  }
  EXPECT_EQ(wraps, 1);
}

TEST_F(HintPopup, Illustration60StepsThroughItsFrames) {
  counter() = 120;
  std::vector<int32_t> frames;
  for (int32_t i = 0; i < 20; ++i) {
    paint(60);
    int32_t k = -1;
    for (int32_t j = 0; j < 18; ++j) {
      if (codeAt(400, 270) == slot10.animCode(287, j)) k = j;
    }
    frames.push_back(k);
  }
  // Frames 0 to 6 play, frame 6 is held for eight paints, then 14 to 17 play before the wrap
  // starts over at 0.
  EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 6, 6, 6, 14, 15, 16, 17, 0, 1}));
}

TEST_F(HintPopup, Illustrations57And59) {
  counter() = 120;
  paint(57);
  EXPECT_EQ(codeAt(405, 270), slot67.animCode(4, 0));
  EXPECT_EQ(codeAt(400, 270), slot10.animCode(126, 0));
  counter() = 150;
  paint(57);
  EXPECT_EQ(codeAt(400, 270), slot10.animCode(56, 0));
  counter() = 159;
  paint(57);
  EXPECT_EQ(codeAt(400, 270), slot10.animCode(126, 0));
  // Text 57 wraps at 159 and text 59 at 144, each back to 121.
  EXPECT_EQ(counter(), 121);
  counter() = 140;
  paint(59);
  EXPECT_EQ(codeAt(395, 270), slot61.animCode(0, 0));
  EXPECT_EQ(codeAt(400, 270), slot10.animCode(281, 0));
  counter() = 144;
  paint(59);
  EXPECT_EQ(codeAt(400, 270), slot10.animCode(280, 0));
  EXPECT_EQ(counter(), 121);
}

TEST_F(HintPopup, DefaultIllustrationSweeps) {
  counter() = 120;
  sweep() = 30;
  std::vector<int32_t> frames;
  bool green = false;
  for (int32_t i = 0; i < 36; ++i) {
    const int32_t t = counter();
    paint(12);
    const int32_t code = codeAt(401, 271);  // (400, 270) is where the sight line starts
    int32_t k = -1;
    for (int32_t j = 0; j < 12; ++j) {
      if (code == slot10.animCode(0, j)) k = j;
    }
    for (int32_t j = 0; j < 14; ++j) {
      if (code == slot10.animCode(43, j)) k = 100 + j;
    }
    frames.push_back(k);
    if (t < 140) {
      for (int32_t y = 200; y < 290 && !green; ++y) {
        for (int32_t x = 340; x < 460 && !green; ++x) green = pixel(x, y) == 0x07E0;
      }
    }
  }
  // Angles 30, 33, ...: frame (a - 17) / 20 below 140; anim 43 after; the
  // wrap at 155 starts over at frame 0 with the angle at 30.
  std::vector<int32_t> expected;
  int32_t a = 30;
  int32_t t = 120;
  // The angle a follows the sweep, which grows by 3 each paint; e.g. at t 120 the angle is 30 and
  // the frame is (30 - 17) / 20 = 0.
  for (int32_t i = 0; i < 36; ++i, ++t) {
    if (t < 140) {
      expected.push_back((a - 17) / 20);
    } else if (t < 150) {
      // Between 140 and 150 the frame goes up by one whenever t % 4 is 3.
      expected.push_back(100 + (t % 4) / 3 + (a - 20) / 10);
    } else if (t < 155) {
      expected.push_back(100 + (a - 20) / 10);
    } else {
      expected.push_back(0);
      t = 120;
      // With a set to 27, the step a += 3 below brings it back to 30 for the next paint, as the
      // painter does after a wrap.
      a = 27;
    }
    a += 3;
  }
  EXPECT_EQ(frames, expected);
  // Pure green must appear somewhere near the centre in at least one paint before counter 140.
  EXPECT_TRUE(green);
}

}  // namespace
