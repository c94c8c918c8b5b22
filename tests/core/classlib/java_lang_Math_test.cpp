/*
 * Tests the static Math helpers. The integer abs, min and max forms are checked at their edge
 * values. The floating forms are compared by bit pattern so that signs of zero and NaN show. The
 * float trigonometric and conversion forms are checked against double results and known values.
 */
#include "core/classlib/java_lang_Math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

namespace {

// Only the positive infinity is named; negative infinity is written as -kInfF.
constexpr float kInfF = std::numeric_limits<float>::infinity();

template <class T>
bool sameBits(T a, T b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// Negating INT_MIN or LLONG_MIN has no positive result, and the expected value is the input
// unchanged.
TEST(MathAbs, NegatesNegativesOnly) {
  for (auto [in, out] : {std::pair{INT_MIN, INT_MIN}, {-5, 5}, {5, 5}, {0, 0}, {-INT_MAX, INT_MAX}}) {
    EXPECT_EQ(java_lang_Math::absInt(in), out) << in;
  }
  for (auto [in, out] : {std::pair{LLONG_MIN, LLONG_MIN}, {-9000000000LL, 9000000000LL}, {-1LL, 1LL},
                         {-(1LL << 32), 1LL << 32}, {0x80000000LL, 0x80000000LL}}) {
    EXPECT_EQ(java_lang_Math::absLong(in), out) << in;
  }
}

// The cases match negation unless the input compares >= 0. -0.0 compares equal to 0 and is kept,
// while NaN fails every comparison and so always has its sign bit flipped.
TEST(MathAbs, FloatingFormsFlipTheSignOfNaNAndKeepMinusZero) {
  const float nan = std::nanf("");
  struct Case {
    float in, out;
  } cases[] = {{-2.5f, 2.5f}, {2.5f, 2.5f}, {-0.0f, -0.0f}, {0.0f, 0.0f}, {-kInfF, kInfF}, {nan, -nan}, {-nan, nan}};
  for (const Case& c : cases) {
    EXPECT_TRUE(sameBits(java_lang_Math::absFloat(c.in), c.out)) << c.in;
    EXPECT_TRUE(sameBits(java_lang_Math::absDouble(double{c.in}), double{c.out})) << c.in;
  }
}

TEST(MathMinMax, IntegerFormsCompareSigned) {
  struct Case {
    int64_t a, b, min, max;
  } cases[] = {
      {1, 2, 1, 2},
      {-1, 0, -1, 0},
      {INT_MIN, INT_MAX, INT_MIN, INT_MAX},
      {5, 5, 5, 5},
  };
  for (const Case& c : cases) {
    // The cases are stored as int64_t for the table and cut back to int32_t, and the INT_MIN and
    // INT_MAX values survive exactly.
    auto a = static_cast<int32_t>(c.a), b = static_cast<int32_t>(c.b);
    EXPECT_EQ(java_lang_Math::minInt(a, b), c.min);
    EXPECT_EQ(java_lang_Math::maxInt(a, b), c.max);
    EXPECT_EQ(java_lang_Math::minInt(b, a), c.min);
    EXPECT_EQ(java_lang_Math::maxInt(b, a), c.max);
  }
  struct LongCase {
    int64_t a, b, min, max;
  } longs[] = {
      {1LL << 32, 0xFFFFFFFFLL, 0xFFFFFFFFLL, 1LL << 32},       // decided by the high word
      {0x80000000LL, 0x7FFFFFFFLL, 0x7FFFFFFFLL, 0x80000000LL},  // the low word is unsigned
      {-1, 0, -1, 0},
      {LLONG_MIN, LLONG_MAX, LLONG_MIN, LLONG_MAX},
  };
  // Both argument orders are tried, so the result cannot depend on which operand comes first.
  for (const LongCase& c : longs) {
    EXPECT_EQ(java_lang_Math::minLong(c.a, c.b), c.min);
    EXPECT_EQ(java_lang_Math::maxLong(c.a, c.b), c.max);
    EXPECT_EQ(java_lang_Math::minLong(c.b, c.a), c.min);
    EXPECT_EQ(java_lang_Math::maxLong(c.b, c.a), c.max);
  }
}

// Each form returns the first operand only when a < b for min, or a > b for max, and otherwise the
// second. So (NaN, 1) gives 1, (1, NaN) gives NaN, and (0.0, -0.0) gives -0.0 for both min and
// max.
TEST(MathMinMax, FloatingFormsGiveTheSecondOperandUnlessTheComparisonHolds) {
  const float nan = std::nanf("");
  struct Case {
    float a, b, min, max;
  } cases[] = {
      {nan, 1.0f, 1.0f, 1.0f},
      {1.0f, nan, nan, nan},
      {0.0f, -0.0f, -0.0f, -0.0f},
      {-0.0f, 0.0f, 0.0f, 0.0f},
      {1.0f, 2.0f, 1.0f, 2.0f},
      {2.0f, 1.0f, 1.0f, 2.0f},
      {-kInfF, kInfF, -kInfF, kInfF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b);
    EXPECT_TRUE(sameBits(java_lang_Math::minFloat(c.a, c.b), c.min));
    EXPECT_TRUE(sameBits(java_lang_Math::maxFloat(c.a, c.b), c.max));
    // The float operands widen exactly to double, so the double forms must give the same bits as
    // the float ones.
    EXPECT_TRUE(sameBits(java_lang_Math::minDouble(c.a, c.b), double{c.min}));
    EXPECT_TRUE(sameBits(java_lang_Math::maxDouble(c.a, c.b), double{c.max}));
  }
}

// Each float form computes in double and rounds once, so sqrtFloat(2) equals the float of
// sqrt(2.0) exactly.
TEST(MathFunctions, FloatFormsGoThroughDouble) {
  EXPECT_EQ(java_lang_Math::sqrtDouble(2.0), std::sqrt(2.0));
  EXPECT_EQ(java_lang_Math::sinDouble(1.0), std::sin(1.0));
  EXPECT_EQ(java_lang_Math::cosDouble(1.0), std::cos(1.0));
  EXPECT_EQ(java_lang_Math::sqrtFloat(2.0f), static_cast<float>(std::sqrt(2.0)));
  EXPECT_FLOAT_EQ(java_lang_Math::sinFloat(0.5f), 0.47942554f);
  EXPECT_FLOAT_EQ(java_lang_Math::cosFloat(0.5f), 0.87758256f);
  EXPECT_FLOAT_EQ(java_lang_Math::tanFloat(0.5f), 0.54630249f);
  EXPECT_FLOAT_EQ(java_lang_Math::asinFloat(0.5f), 0.52359878f);
  EXPECT_FLOAT_EQ(java_lang_Math::acosFloat(0.5f), 1.0471976f);
  EXPECT_TRUE(std::isnan(java_lang_Math::sqrtFloat(-1.0f)));
  // The ordinate comes first.
  EXPECT_FLOAT_EQ(java_lang_Math::atan2Float(1.0f, 0.0f), std::numbers::pi_v<float> / 2);
  EXPECT_FLOAT_EQ(java_lang_Math::atan2Float(0.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(java_lang_Math::atan2Float(0.0f, -1.0f), std::numbers::pi_v<float>);
  EXPECT_FLOAT_EQ(java_lang_Math::toRadiansFloat(180.0f), std::numbers::pi_v<float>);
  EXPECT_FLOAT_EQ(java_lang_Math::toDegreesFloat(std::numbers::pi_v<float>), 180.0f);
  // One radian is 180/pi ≈ 57.29578 degrees.
  EXPECT_FLOAT_EQ(java_lang_Math::toDegreesFloat(1.0f), 57.29578f);
  // 1e38 x 180 leaves the float range before the division by pi.
  EXPECT_EQ(java_lang_Math::toDegreesFloat(1e38f), kInfF);
}

}  // namespace
