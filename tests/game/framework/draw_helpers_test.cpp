// CGame's drawing and maths helpers.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_util_Random.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "tests/game/framework/sprite_fixture.h"

namespace {

using Box = std::vector<int32_t>;

// Fixture on the sprite tests. Before each test it fills the game's trigonometry tables.
class DrawHelpers : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    // The game data's tables: sine with 256 = 1.0, tangent scaled by 65536.
    CGame_TableStatics& t = statics()->CGame.tables;
    // Sine entries 0..90 hold round(sin(k°)×256). Tangent entries 1..89 hold round(tan(k°)×65536),
    // and entry 0 stays 0.
    for (int k = 0; k <= 90; ++k) t.sinTable->elements()[k] = static_cast<int32_t>(std::lround(std::sin(k * M_PI / 180) * 256));
    t.tanTable = newIntArray(90);
    for (int k = 1; k < 90; ++k) {
      t.tanTable->elements()[k] = static_cast<int32_t>(std::lround(std::tan(k * M_PI / 180) * 65536));
    }
  }
  int32_t sinTable(int k) { return statics()->CGame.tables.sinTable->elements()[k]; }
};

// Results are not always the floor: 10 gives 4 and 99 gives 10. A negative input uses its absolute
// value, so -16 gives 4.
TEST_F(DrawHelpers, IntegerSquareRoot) {
  struct Case {
    int32_t n;
    int32_t root;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {9, 3}, {10, 4}, {99, 10}, {100, 10}, {-16, 4}, {1 << 30, 32768}};
  for (const Case& c : cases) EXPECT_EQ(CGame::isqrt(c.n), c.root) << c.n;
  // Every int, the extremes included, ends within 1 of the root.
  for (int32_t n : {INT_MAX, INT_MIN, INT_MIN + 1, 3, 46340 * 46340, 123456789}) {
    double root = std::sqrt(std::fabs(static_cast<double>(n)));
    EXPECT_LE(std::fabs(CGame::isqrt(n) - root), 1.0) << n;
  }
}

// Angles are reduced mod 360 and mapped onto the 0..90 table. In C, INT_MIN % 360 is -128, and
// sin(-128°) = -sin(52°). Cosine reads the table at 90 minus the angle, so cos(-30°) is
// sinTable(60).
TEST_F(DrawHelpers, SineAndCosineByWholeDegrees) {
  struct Case {
    int32_t angle;
    bool sine;
    int32_t value;
  } cases[] = {{-90, true, -sinTable(90)}, {450, true, sinTable(90)}, {720, false, sinTable(90)},
               {180, false, -sinTable(90)}, {30, true, sinTable(30)},  {210, true, -sinTable(30)},
               {60, false, sinTable(30)},   {300, false, sinTable(30)}, {-30, false, sinTable(60)},
               {0, true, 0},                {360, false, sinTable(90)}, {INT_MIN, true, -sinTable(52)}};
  for (const Case& c : cases) EXPECT_EQ(CGame::sinDeg(c.angle, c.sine), c.value) << c.angle << " " << c.sine;
}

// Direction convention from these cases: (5,0) gives 0, (0,0) gives 90, (-5,0) gives 180 and
// (0,-3) gives 270. Mirrored vectors give sums of 360 and 180.
TEST_F(DrawHelpers, AnglesOfVectors) {
  EXPECT_EQ(CGame::atan2Deg(0, 0), 90);
  EXPECT_EQ(CGame::atan2Deg(0, -3), 270);
  EXPECT_EQ(CGame::atan2Deg(5, 0), 0);
  EXPECT_EQ(CGame::atan2Deg(-5, 0), 180);
  // tan(45°)×65536 is exactly 65536. That only equals the ratio 1 and does not exceed it, so the
  // search goes on to 46.
  EXPECT_EQ(CGame::atan2Deg(10, 10), 46);  // the first k whose tangent exceeds the ratio
  EXPECT_EQ(CGame::atan2Deg(3, 4) + CGame::atan2Deg(3, -4), 360);
  EXPECT_EQ(CGame::atan2Deg(-3, 4) + CGame::atan2Deg(3, 4), 180);
  EXPECT_EQ(CGame::atan2Deg(1000, 1), 1);  // small angles give at least 1
  EXPECT_EQ(CGame::atan2Deg(1, 100000), 90);
  // Components past 32767 compare in 64 bits.
  EXPECT_EQ(CGame::atan2Deg(100000, 100000), 46);
  // Both components negative gives 180 + 46.
  EXPECT_EQ(CGame::atan2Deg(INT_MIN, INT_MIN), 226);
}

TEST_F(DrawHelpers, VectorLengths) {
  // Entry 0 is √2 × 65536 rounded, so equal components scale it: (10,10) gives 10 × 92682. Results
  // are 16.16 fixed point, for example 3 gives 3 << 16.
  EXPECT_EQ(statics()->CGame.tables.distanceTable->elements()[0], 92682);
  EXPECT_EQ(CGame::distanceFixed(3, 0), 196608);
  EXPECT_EQ(CGame::distanceFixed(0, -3), 196608);
  EXPECT_EQ(CGame::distanceFixed(30, 3), 1975890);
  EXPECT_EQ(CGame::distanceFixed(10, 10), 926820);
  EXPECT_EQ(CGame::distanceFixed(1000, 1), 1000 << 16);  // ratio past 110: no correction
  EXPECT_NEAR(CGame::distanceFixed(-4, 3) / 65536.0, 5.0, 0.02);
  EXPECT_EQ(CGame::distance(-4, 3), 5);
  // Lengths past 32767 px wrap as 32-bit values do.
  EXPECT_EQ(CGame::distanceFixed(40000, 0), static_cast<int32_t>(40000u << 16));
  // With these extreme inputs the calls are only required to return; no value is checked.
  CGame::distanceFixed(INT_MIN, INT_MIN);
  CGame::distanceFixed(INT_MIN, 1);
  // The quotient has a 12-bit fraction: 1/2 gives 2048, 1/3 truncates to 1365, and a zero divisor
  // gives 0.
  EXPECT_EQ(CGame::fixedDiv(1, 2), 2048);
  EXPECT_EQ(CGame::fixedDiv(1, 3), 1365);
  EXPECT_EQ(CGame::fixedDiv(5, 0), 0);
}

TEST_F(DrawHelpers, RandomGenerators) {
  CGame_FrameStatics& f = statics()->CGame.frame;
  ASSERT_NE(f.random.get(), nullptr);
  f.random->setSeed(0);
  EXPECT_EQ(CGame::random(0, 9), 6);  // first nextInt of seed 0: -1155484576
  int64_t seed = f.random->seed;
  // When the bounds are equal, the lower bound is returned without advancing the seed.
  EXPECT_EQ(CGame::random(5, 5), 5);
  EXPECT_EQ(f.random->seed, seed);
  for (int i = 0; i < 200; ++i) {
    // Bounds given in reverse order still produce values inside [3,7].
    int32_t r = CGame::random(7, 3);
    EXPECT_GE(r, 3);
    EXPECT_LE(r, 7);
  }
  // The full range and the extremes stay inside their bounds.
  for (int i = 0; i < 200; ++i) {
    int32_t r = CGame::random(INT_MIN, INT_MAX - 1);
    EXPECT_LT(r, INT_MAX);
    EXPECT_GE(CGame::random(INT_MAX - 2, INT_MAX), INT_MAX - 2);
  }
  f.secondRandom = newInstance<java_util_Random>(int64_t{0});
  for (int i = 0; i < 5; ++i) {
    int64_t before = f.secondRandom->seed;
    // randomBelow's upper bound is exclusive, so (0,1) always gives 0, yet the second generator's
    // seed still advances on every call.
    EXPECT_EQ(CGame::randomBelow(0, 1), 0);
    EXPECT_NE(f.secondRandom->seed, before);
  }
  EXPECT_EQ(CGame::randomBelow(4, 4), 4);
  for (int i = 0; i < 100; ++i) {
    int32_t r = CGame::randomBelow(10, 20);
    EXPECT_GE(r, 10);
    EXPECT_LT(r, 20);
  }
  CGame::seedRandom();
  CGame::random(0, 1);
}

TEST_F(DrawHelpers, TranslucentAndBlendedFills) {
  // The fill paints 10..73 in both directions. The clip is restored to the full 800×480
  // afterwards, and zero or negative sizes paint nothing.
  CGame::fillTranslucentRect(g, 10, 10, 64, 64, static_cast<int32_t>(0xFFFF0000u));
  EXPECT_EQ(paintedBox(), (Box{10, 10, 73, 73}));
  EXPECT_EQ(g->getClipWidth(), 800);
  EXPECT_EQ(pixel(73, 73), 0xF800);
  clear();
  CGame::fillTranslucentRect(g, 10, 10, 0, 0, static_cast<int32_t>(0xFFFF0000u));
  CGame::fillTranslucentRect(g, 10, 10, 50, -5, static_cast<int32_t>(0xFFFF0000u));
  EXPECT_EQ(paintedBox(), (Box{-1, -1, -1, -1}));
  EXPECT_EQ(g->getClipHeight(), 480);
  // 100 px wide: two tile columns, the second cut by the clip.
  CGame::fillTranslucentRect(g, 700, 400, 100, 30, static_cast<int32_t>(0xFF00FF00u));
  EXPECT_EQ(paintedBox(), (Box{700, 400, 799, 429}));
  CGame::fillBlendedRect(g, 0, 0, 1, 1, static_cast<int32_t>(0xFF000000u), 0x00FFFFFF);
  // 0xFF000000 blended with 0x00FFFFFF gives 0x7F in every byte, the same as halving 0xFF + 0x00.
  EXPECT_EQ(static_cast<uint32_t>(statics()->CGame.drawing.rgbTileColor), 0x7F7F7F7Fu);
}

TEST_F(DrawHelpers, ClippedPixelArrays) {
  // Red is column×8, so in RGB565 a pixel's top five bits give the column back (80 >> 3 = 10).
  IntArray* rgb = newIntArray(60);  // 30 x 2, red level = the element's column
  for (int i = 0; i < 60; ++i) rgb->elements()[i] = static_cast<int32_t>(0xFF000000u | ((i % 30) * 8u) << 16);
  // The 10 columns left of the screen are cut off, so columns 10..29 land on screen x 0..19.
  CGame::drawRGBClipped(g, rgb, 0, 30, -10, 5, 30, 2, false);
  EXPECT_EQ(paintedBox(), (Box{0, 5, 19, 6}));
  EXPECT_EQ(pixel(0, 5) >> 11, 10);
  EXPECT_EQ(pixel(19, 6) >> 11, 29);
  clear();
  CGame::drawRGBClipped(g, rgb, 0, 30, 790, 478, 30, 2, false);  // cut on the right and bottom
  EXPECT_EQ(paintedBox(), (Box{791, 478, 799, 479}));  // column 0 is black
  clear();
  // Every row used must lie inside the array.
  IntArray* shorter = newIntArray(59);
  CGame::drawRGBClipped(g, shorter, 0, 30, -10, 5, 30, 2, false);
  // Rows -5 and -4 lie entirely above the screen.
  CGame::drawRGBClipped(g, rgb, 0, 30, -10, -5, 30, 2, false);
  CGame::drawRGBClipped(g, rgb, 40, 30, 0, 0, 30, 2, false);
  CGame::drawRGBClipped(g, rgb, -1, 30, 0, 0, 30, 2, false);
  EXPECT_EQ(paintedBox(), (Box{-1, -1, -1, -1}));
}

TEST_F(DrawHelpers, GaugesStripesAndBands) {
  // The frame is drawn blue at 350 and 450. Its 99 interior pixels, 351..449, are filled red even
  // though the value of 150 exceeds the width of 100.
  CGame::paintGaugeBar(g, 400, 100, 100, 150, 0);
  EXPECT_EQ(pixel(351, 101), 0xF800);
  EXPECT_EQ(pixel(449, 101), 0xF800);  // 99 pixels filled
  EXPECT_EQ(pixel(450, 101), 0x001F);  // the frame's right edge
  EXPECT_EQ(pixel(350, 100), 0x001F);  // the blue frame
  clear();
  CGame::paintGaugeBar(g, 100, 200, 40, 10, 1);
  EXPECT_EQ(pixel(101, 219), 0xF800);  // filled from the bottom
  EXPECT_EQ(pixel(101, 210), 0xF800);
  EXPECT_EQ(pixel(101, 209), 0x0000);
  clear();
  // Rows 0–1 come out red and rows 2–4 blue, and the pattern repeats every 5 rows.
  CGame::fillStripedRect(g, 0, 0, 10, 20, 0x0000FF, 2, 3, 0xFF0000, false);
  EXPECT_EQ(pixel(0, 0), 0xF800);
  EXPECT_EQ(pixel(0, 2), 0x001F);
  EXPECT_EQ(pixel(0, 5), 0xF800);
  CGame::fillStripedRect(g, 0, 0, 10, 20, 0x0000FF, 0, 0, 0xFF0000, false);  // ends
  CGame::fillStripedRect(g, 0, 0, 10, 20, 0x0000FF, 2, -5, 0xFF0000, false);
  clear();
  CGame::drawBand(g, 240, 20, false);
  EXPECT_EQ(pixel(0, 215), 0xFFFF);  // white bar above
  EXPECT_EQ(pixel(0, 216), 0xAD55);  // grey line inside it
  EXPECT_EQ(pixel(0, 217), 0x8C51);  // dark line in the middle
  EXPECT_EQ(pixel(0, 230), 0x0000);  // no fill
  EXPECT_EQ(pixel(0, 260), 0xFFFF);
  EXPECT_EQ(pixel(0, 262), 0x8C51);
}

}  // namespace
