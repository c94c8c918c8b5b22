/*
 * Tests the boxed Long class. parseLong and parseLongRadix read a decimal prefix and saturate at
 * the 64-bit ends. Text is formatted through toStringOf or the box's toString. The box exposes its
 * low word and compares all 64 bits in equals. Parsing reports through the log only for a
 * non-decimal radix or null text.
 */
#include "core/classlib/java_lang_Long.h"

#include <gtest/gtest.h>

#include <climits>

#include "core/classlib/java_lang_Integer.h"
#include "core/string.h"
#include "tests/core/classlib/vtable_slot.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"

namespace {

class LongTest : public MovingHeapTest {};
NF_MOVING_HEAP_SUITE(LongTest);

// Parsing stops at the first non-digit, so "+4294967296.5" gives 4294967296, and leading blanks
// and a sign are accepted.
TEST_P(LongTest, ParsesTheWhole64BitRange) {
  struct Case {
    const char* text;
    int64_t value;
  } cases[] = {
      {"9000000000", 9000000000LL},
      {"-1", -1},
      {"  -9223372036854775808x", LLONG_MIN},
      {"9223372036854775807", LLONG_MAX},
      {"9223372036854775808", LLONG_MAX},  // saturates at the ends
      {"-99999999999999999999", LLONG_MIN},
      {"abc", 0},
      {"+4294967296.5", 4294967296LL},
  };
  for (const Case& c : cases) {
    LogCapture log;
    String* s = newStringFromCString(c.text);
    EXPECT_EQ(java_lang_Long::parseLong(s), c.value) << c.text;
    EXPECT_EQ(java_lang_Long::parseLongRadix(s, 10), c.value) << c.text;
    EXPECT_TRUE(log.lines().empty()) << log.text();
  }
}

// A radix of 16 is logged as "base == 10" but still read as decimal, so "9000000000" keeps its
// decimal value. Null text logs NullPointer and reads as 0.
TEST_P(LongTest, OtherRadixAndNullTextAreReported) {
  LogCapture log;
  EXPECT_EQ(java_lang_Long::parseLongRadix(newStringFromCString("9000000000"), 16), 9000000000LL);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines().front(), "base == 10");
  // The first report is cleared so the null case's line is the front one.
  log.clear();
  EXPECT_EQ(java_lang_Long::parseLong(nullptr), 0);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines().front(), "NullPointer");
}

TEST_P(LongTest, FormatsTheWholeSignedValue) {
  struct Case {
    int64_t v;
    const char* text;
  } cases[] = {{9000000000LL, "9000000000"}, {-1, "-1"}, {0, "0"}, {LLONG_MIN, "-9223372036854775808"}};
  for (const Case& c : cases) {
    EXPECT_EQ(narrow(java_lang_Long::toStringOf(c.v)), c.text);
    EXPECT_EQ(narrow(newInstance<java_lang_Long>(c.v)->toString()), c.text);
  }
}

// equals sits at slot 1 and longValue at slot 6, a different slot from the one Integer uses for
// longValue.
TEST_P(LongTest, BoxedLongComparesAll64Bits) {
  EXPECT_EQ(slotOf(&java_lang_Long::equals), 1);
  EXPECT_EQ(slotOf(&java_lang_Long::longValue), 6);

  auto* big = newInstance<java_lang_Long>(9000000000LL);
  EXPECT_EQ(big->classId, cid::java_lang_Long);
  EXPECT_EQ(big->longValue(), 9000000000LL);
  // lowWord is the low 32 bits as a signed int: 9000000000 is 0x218711A00, so its low word is
  // 0x18711A00.
  EXPECT_EQ(big->lowWord(), static_cast<int32_t>(9000000000LL & 0xFFFFFFFF));
  EXPECT_EQ(newInstance<java_lang_Long>(-1)->lowWord(), -1);
  EXPECT_TRUE(big->equals(newInstance<java_lang_Long>(9000000000LL)));
  // The same low word, another high word.
  EXPECT_FALSE(big->equals(newInstance<java_lang_Long>(9000000000LL + (1LL << 32))));
  EXPECT_FALSE(newInstance<java_lang_Long>(7)->equals(newInstance<java_lang_Integer>(7)));
  EXPECT_FALSE(big->equals(nullptr));
  // Long keeps the common Object hashCode instead of hashing its value.
  EXPECT_EQ(big->hashCode(), big->Object::hashCode());  // the common one
}

}  // namespace
