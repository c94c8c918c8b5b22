/*
 * Checks the boxed double. parseDouble and valueOf skip leading whitespace and read the leading
 * decimal number, stopping at the first character that cannot continue it; text that starts with
 * no digits gives 0. toString prints fixed notation with six decimals. The value accessors cut
 * toward zero and saturate at the limits. Equality and hash are Object's identity versions, not
 * value ones. The parse tests are value-parameterised through MovingHeapTest.
 */
#include "core/classlib/java_lang_Double.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>

#include "core/string.h"
#include "tests/core/classlib/vtable_slot.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
const double kNaN = std::nan("");

class DoubleParseTest : public MovingHeapTest {};
NF_MOVING_HEAP_SUITE(DoubleParseTest);

TEST_P(DoubleParseTest, ReadsTheLeadingDecimalNumber) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {
      {"1.5", 1.5},
      {"  -2.25e2xyz", -225.0},
      {".5", 0.5},
      {"5.", 5.0},
      {"-.25", -0.25},
      {"1e", 1.0},
      {"1e+", 1.0},
      {"2E-3", 0.002},
      {"3.14159", 3.14159},
      {"abc", 0.0},
      {"-", 0.0},
      {".", 0.0},
      {"+.e5", 0.0},
      {"0x10", 0.0},  // decimal only
      {"inf", 0.0},
      {"nan", 0.0},
      {"1e400", kInf},
      {"\t 12 34", 12.0},
  };
  // An unfinished exponent such as "1e" or "1e+" is dropped and the mantissa kept. A lone sign or
  // dot, hex, and words like inf or nan give 0, while an exponent that is too large gives
  // infinity. No case may write to the log.
  for (const Case& c : cases) {
    LogCapture log;
    String* s = newStringFromCString(c.text);
    EXPECT_EQ(java_lang_Double::parseDouble(s), c.value) << c.text;
    java_lang_Double* boxed = java_lang_Double::valueOf(s);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->classId, cid::java_lang_Double);
    EXPECT_EQ(boxed->doubleValue(), c.value) << c.text;
    EXPECT_TRUE(log.lines().empty()) << log.text();
  }
  // Checked with signbit because EXPECT_EQ cannot tell -0.0 from 0.0.
  EXPECT_TRUE(std::signbit(java_lang_Double::parseDouble(newStringFromCString("-0"))));
}

// The two entry points handle null differently: valueOf logs its own message and boxes 0.0, while
// parseDouble reports NullPointer and returns 0.0.
TEST_P(DoubleParseTest, NullTextReadsAsZero) {
  LogCapture log;
  java_lang_Double* boxed = java_lang_Double::valueOf(nullptr);
  ASSERT_NE(boxed, nullptr);
  EXPECT_EQ(boxed->doubleValue(), 0.0);
  EXPECT_EQ(log.text(), "java_lang_Double::valueOf(): param0 is NULL, returning 0.0 Double.\n");

  log.clear();
  EXPECT_EQ(java_lang_Double::parseDouble(nullptr), 0.0);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines().front(), "NullPointer");
}

TEST_P(DoubleParseTest, ToStringHasSixDecimals) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {{1.5, "1.500000"}, {-0.25, "-0.250000"}, {1e20, "100000000000000000000.000000"}, {0.0000004, "0.000000"}};
  for (const Case& c : cases) EXPECT_EQ(narrow(newInstance<java_lang_Double>(c.v)->toString()), c.text);
  // The longest text of any double.
  EXPECT_EQ(narrow(newInstance<java_lang_Double>(-DBL_MAX)->toString()).size(), 317u);
}

class DoubleTest : public RuntimeTest {};

TEST_F(DoubleTest, ClassifiesNaNAndInfinities) {
  struct Case {
    double v;
    bool nan, infinite;
  } cases[] = {{kNaN, true, false},   {-kNaN, true, false}, {kInf, false, true}, {-kInf, false, true},
               {DBL_MAX, false, false}, {0.0, false, false}, {-DBL_MIN, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(java_lang_Double::isNaN(c.v), c.nan) << c.v;
    EXPECT_EQ(java_lang_Double::isInfinite(c.v), c.infinite) << c.v;
    auto* boxed = newInstance<java_lang_Double>(c.v);
    EXPECT_EQ(boxed->isNaNValue(), c.nan) << c.v;
    EXPECT_EQ(boxed->isInfiniteValue(), c.infinite) << c.v;
  }
}

TEST_F(DoubleTest, ValueAccessorsConvertTowardZero) {
  // These lines fix each accessor to its virtual slot.
  EXPECT_EQ(slotOf(&java_lang_Double::toString), 3);
  EXPECT_EQ(slotOf(&java_lang_Double::byteValue), 6);
  EXPECT_EQ(slotOf(&java_lang_Double::shortValue), 7);
  EXPECT_EQ(slotOf(&java_lang_Double::intValue), 8);
  EXPECT_EQ(slotOf(&java_lang_Double::longValue), 9);
  EXPECT_EQ(slotOf(&java_lang_Double::floatValue), 10);

  struct Case {
    double v;
    int8_t b;
    int16_t s;
    int32_t i;
    int64_t l;
  } cases[] = {
      {1e10, -1, -1, INT_MAX, 10000000000LL},  // byte and short are the low bits of the saturated int
      {-2.7, -2, -2, -2, -2},
      {300.9, 44, 300, 300, 300},
      {70000.5, 112, 4464, 70000, 70000},
      {kNaN, 0, 0, 0, 0},
      {-1e20, 0, 0, INT_MIN, LLONG_MIN},
  };
  // byteValue and shortValue take the low bits of the saturated int. For example, 70000 is
  // 0x11170, so the short is 0x1170 = 4464 and the byte is 0x70 = 112, and 300 = 0x12C gives byte
  // 44. -1e20 becomes INT_MIN, whose low bits are all 0.
  for (const Case& c : cases) {
    auto* boxed = newInstance<java_lang_Double>(c.v);
    EXPECT_EQ(boxed->byteValue(), c.b) << c.v;
    EXPECT_EQ(boxed->shortValue(), c.s) << c.v;
    EXPECT_EQ(boxed->intValue(), c.i) << c.v;
    EXPECT_EQ(boxed->longValue(), c.l) << c.v;
  }
  EXPECT_EQ(newInstance<java_lang_Double>(1.1)->floatValue(), 1.1f);
  // 1e300 is too large for a float, so the narrowing gives infinity.
  EXPECT_EQ(newInstance<java_lang_Double>(1e300)->floatValue(), std::numeric_limits<float>::infinity());
}

TEST_F(DoubleTest, EqualityAndHashAreIdentity) {
  Object* a = newInstance<java_lang_Double>(1.5);
  Object* b = newInstance<java_lang_Double>(1.5);
  // Two boxes of 1.5 are still unequal, because equality is by identity.
  EXPECT_FALSE(a->equals(b));
  EXPECT_TRUE(a->equals(a));
  EXPECT_EQ(a->hashCode(), a->Object::hashCode());
  EXPECT_NE(a->hashCode(), b->hashCode());
}

}  // namespace
