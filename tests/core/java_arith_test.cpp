/*
 * Checks that the java:: helpers give Java-style integer results where plain C++ would trap, be
 * undefined or differ. Division and remainder truncate toward zero and wrap on overflow. A zero
 * divisor gives a quotient of zero and a remainder equal to the dividend. Shift counts are masked.
 * Floating-to-integer conversion truncates, saturates at the type's limits and turns NaN into
 * zero.
 */
#include "core/java_arith.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr int32_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kIntMax = std::numeric_limits<int32_t>::max();
constexpr int64_t kLongMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kLongMax = std::numeric_limits<int64_t>::max();

// The remainder takes the sign of the dividend and the quotient truncates toward zero, so -7 / 2
// is -3 rem -1 and 7 / -2 is -3 rem 1.
TEST(JavaArith, DivisionAndRemainder) {
  struct {
    int32_t a, b, q, r;
  } cases[] = {
      {7, 2, 3, 1},   {-7, 2, -3, -1}, {7, -2, -3, 1}, {-7, -2, 3, -1},
      {kIntMin, -1, kIntMin, 0},  // wraps instead of trapping
      {5, 0, 0, 5},   {0, 0, 0, 0},    {kIntMax, 1, kIntMax, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(java::idiv(c.a, c.b), c.q) << c.a << "/" << c.b;
    EXPECT_EQ(java::irem(c.a, c.b), c.r) << c.a << "%" << c.b;
  }
  EXPECT_EQ(java::ldiv(kLongMin, -1), kLongMin);
  EXPECT_EQ(java::lrem(kLongMin, -1), 0);
  EXPECT_EQ(java::ldiv(-9000000000, 7), -1285714285);
  EXPECT_EQ(java::lrem(-9000000000, 7), -5);
  EXPECT_EQ(java::ldiv(1, 0), 0);
  EXPECT_EQ(java::lrem(9, 0), 9);
}

// Only the low five bits of an int shift count and the low six of a long count are used: 33 & 31
// is 1, so ishl(1, 33) is 2, and 32 & 31 is 0, so iushr(-1, 32) leaves -1.
TEST(JavaArith, ShiftCountsAreMasked) {
  EXPECT_EQ(java::ishl(1, 33), 2);
  EXPECT_EQ(java::ishl(1, 31), kIntMin);
  EXPECT_EQ(java::ishr(-8, 33), -4);
  EXPECT_EQ(java::iushr(-1, 28), 15);
  EXPECT_EQ(java::iushr(-1, 32), -1);
  EXPECT_EQ(java::lshl(1, 65), 2);
  EXPECT_EQ(java::lshr(-16, 66), -4);
  EXPECT_EQ(java::lushr(-1, 60), 15);
}

TEST(JavaArith, FloatingToIntegerSaturates) {
  const double nan = std::nan("");
  const double inf = std::numeric_limits<double>::infinity();
  struct {
    double v;
    int32_t i;
    int64_t l;
  } cases[] = {
      {1.9, 1, 1},           {-1.9, -1, -1},
      {nan, 0, 0},           {inf, kIntMax, kLongMax},
      {-inf, kIntMin, kLongMin}, {3e9, kIntMax, 3000000000},
      {-3e9, kIntMin, -3000000000}, {1e19, kIntMax, kLongMax},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(java::d2i(c.v), c.i) << c.v;
    EXPECT_EQ(java::d2l(c.v), c.l) << c.v;
  }
  EXPECT_EQ(java::f2i(2.5f), 2);
  EXPECT_EQ(java::f2i(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(java::f2l(-1e30f), kLongMin);
}

}  // namespace
