/*
 * Checks the fixed-point sine table, interpolated sine, arctangent, arcsine, arccosine and integer
 * square roots against double-precision library results and worked values. Angles given to
 * fixedSinDeg carry 16 fraction bits of degrees, and results are scaled by 65536. Each test
 * compares exact edge cases first, then samples a range within a stated tolerance.
 */
#include "core/fixed_point.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <numbers>

namespace {

// One whole degree in fixedSinDeg's angle format, so kTurn is a full circle of 23592960 units.
constexpr int32_t kDegree = 65536;
constexpr int32_t kTurn = 360 * kDegree;

TEST(FixedSinTable, HoldsTheRoundedSineOfEveryWholeDegree) {
  EXPECT_EQ(fixedSinTable[0], 0);
  EXPECT_EQ(fixedSinTable[90], 65536);
  EXPECT_EQ(fixedSinTable[180], 0);
  EXPECT_EQ(fixedSinTable[270], -65536);
  EXPECT_EQ(fixedSinTable[1], 1144);
  for (int d = 0; d < 360; ++d) {
    double exact = std::sin(d * std::numbers::pi / 180.0) * 65536.0;
    // Each entry may differ from the exact scaled sine by at most half a unit, that is by rounding
    // alone.
    EXPECT_LE(std::abs(fixedSinTable[d] - exact), 0.5 + 1e-9) << d;
  }
}

TEST(FixedSinDeg, InterpolatesBetweenWholeDegrees) {
  const auto& t = fixedSinTable;
  struct {
    int32_t angle, sine;
  } cases[] = {
      {0, 0},
      {90 * kDegree, 65536},
      {-90 * kDegree, -65536},  // table entry 270
      {180 * kDegree, 0},
      {kDegree / 2, 572},  // the mean of entries 0 and 1
      {10 * kDegree + kDegree / 4, t[10] + ((t[11] - t[10]) >> 2)},
      {359 * kDegree + kDegree / 2, t[359] + ((kDegree / 2 * (t[0] - t[359])) >> 16)},  // wraps to entry 0
      {-kDegree / 2, t[359] + ((kDegree / 2 * (t[0] - t[359])) >> 16)},
      {30 * kDegree, 32768},
  };
  // Fractions interpolate linearly between entries: 10.25 degrees adds a quarter of the step from
  // entry 10 to entry 11, and 359.5 degrees takes its upper neighbour from entry 0.
  for (const auto& c : cases) EXPECT_EQ(fixedSinDeg(c.angle), c.sine) << c.angle;
}

TEST(FixedSinDeg, RemovesWholeTurnsOfAnyAngle) {
  // Around the turn boundaries on both sides of zero, and the int ends.
  for (int32_t a : {1, 7 * kDegree + 123, kTurn - 1, -1, -kDegree / 3, -kTurn, -kTurn - 1, -kTurn + 1,
                    -2 * kTurn - 5, INT_MIN, INT_MAX - kTurn, 45 * kDegree}) {
    // Using INT_MAX - kTurn keeps a + kTurn from overflowing while still reaching the top of the
    // int range.
    EXPECT_EQ(fixedSinDeg(a + kTurn), fixedSinDeg(a)) << a;
  }
  for (int32_t a : {INT_MIN, INT_MAX}) {
    double degrees = std::fmod(static_cast<double>(a) / kDegree, 360.0);
    // The int ends are compared against the fmod-reduced angle, with a looser tolerance of 40
    // units.
    EXPECT_NEAR(fixedSinDeg(a), std::sin(degrees * std::numbers::pi / 180.0) * 65536.0, 40.0) << a;
  }
}

TEST(FixedAtan, GivesTheEdgeValuesAndFollowsTheArctangent) {
  struct {
    int32_t x, radians;
  } cases[] = {{0, 0}, {65536, 51472}, {131072, 72558}, {-65536, -51472}};
  for (const auto& c : cases) EXPECT_EQ(fixedAtan(c.x), c.radians) << c.x;
  // Inside the polynomial's range and through the reciprocal above 1.0.
  for (int32_t x = -65536; x <= 20 * 65536; x += 4099) {
    // Steps of 4099 sample from -1.0 to 20.0, allowing 4 units of error.
    EXPECT_NEAR(fixedAtan(x), std::atan(x / 65536.0) * 65536.0, 4.0) << x;
  }
  EXPECT_NEAR(fixedAtan(INT_MAX), std::numbers::pi / 2 * 65536.0, 4.0);
}

TEST(FixedAcos, GivesTheEdgeValuesAndFollowsTheArccosine) {
  EXPECT_EQ(fixedAcos(65536), 0);
  EXPECT_EQ(fixedAsin(65536), 102943);
  EXPECT_EQ(fixedAcos(0), 102939);  // needs sqrt(65536 x 65536) exactly
  EXPECT_EQ(fixedAsin(0), 4);
  for (int32_t x = 0; x <= 65536; x += 1021) {
    EXPECT_NEAR(fixedAcos(x), std::acos(x / 65536.0) * 65536.0, 8.0) << x;
    // For every sampled input, arcsine and arccosine must sum to fixedAsin(65536).
    EXPECT_EQ(fixedAsin(x), 102943 - fixedAcos(x)) << x;
  }
}

TEST(FixedSqrt, IsTheFloorOfTheSquareRoot) {
  struct {
    int32_t n, root;
  } cases[] = {{65536, 256}, {2, 1}, {-5, 0}, {0, 0}, {1, 1}, {3, 1}, {4, 2},
               {INT_MAX, 46340}, {46340 * 46340, 46340}, {46340 * 46340 - 1, 46339}, {INT_MIN, 0}};
  // Negative inputs give 0, and 46340 squared minus one checks the floor just below a perfect
  // square.
  for (const auto& c : cases) EXPECT_EQ(fixedSqrt(c.n), c.root) << c.n;

  struct {
    int64_t n, root;
  } wide[] = {{int64_t{1} << 32, 65536},
              {(int64_t{1} << 32) - 1, 65535},
              {(int64_t{1} << 62) - 1, (int64_t{1} << 31) - 1},
              {int64_t{2147483647} * 2147483647 - 1, 2147483646},
              {-1, 0}};
  for (const auto& c : wide) EXPECT_EQ(fixedSqrt64(c.n), c.root) << c.n;
}

}  // namespace
