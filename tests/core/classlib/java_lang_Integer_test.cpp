/*
 * Tests the boxed Integer class. The parse entry points parseInt, parseIntRadix, valueOf and
 * valueOfText all read the leading decimal number and clamp it to the int range. The formatters
 * give decimal, hex and binary text, and the box has its own virtual slots, narrowing accessors
 * and value-based equality. The parse tests run as a parameterized moving-heap suite, and a
 * LogCapture around each call checks whether anything was reported.
 */
#include "core/classlib/java_lang_Integer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "core/classlib/java_lang_Byte.h"
#include "core/classlib/java_lang_Long.h"
#include "core/string.h"
#include "tests/core/classlib/vtable_slot.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"

namespace {

// A String of the given units (which may hold 0 units or units above 0xFF).
String* stringOfUnits(const std::u16string& units) {
  // The explicit count lets the string hold 0 units, which a C-string constructor would cut short.
  String* s = rawNew<String>();
  s->initFromUnitsCount(units.data(), static_cast<int32_t>(units.size()));
  return s;
}

class IntegerParseTest : public MovingHeapTest {};
NF_MOVING_HEAP_SUITE(IntegerParseTest);

// Input past the int range clamps rather than wraps: "2147483648" gives INT_MAX, and "-2147483649"
// gives INT_MIN.
TEST_P(IntegerParseTest, ReadsTheLeadingDecimalNumberClampedToInt) {
  struct Case {
    std::u16string text;
    int32_t value;
  } cases[] = {
      {u"  42abc", 42},
      {u"abc", 0},
      {u"-17", -17},
      {u"+8", 8},
      {u"", 0},
      {u"\t\n 7", 7},
      {u"007", 7},
      {u"12 34", 12},
      {u"0x1F", 0},
      {u"- 5", 0},
      {u"2147483647", INT_MAX},
      {u"-2147483648", INT_MIN},
      {u"2147483648", INT_MAX},
      {u"-2147483649", INT_MIN},
      {u"99999999999999999999", INT_MAX},
      {u"-99999999999999999999", INT_MIN},
      {u"4\u00005", 4},   // the narrow copy ends at a 0 unit
      {u"\u01312", 12},   // only the low 8 bits of a unit are read: 0x0131 is '1'
  };
  // Each case goes through all four entry points, which must agree on the value and stay silent.
  for (const Case& c : cases) {
    String* s = stringOfUnits(c.text);
    LogCapture log;
    EXPECT_EQ(java_lang_Integer::parseInt(s), c.value) << narrow(s);
    EXPECT_EQ(java_lang_Integer::parseIntRadix(s, 10), c.value) << narrow(s);
    java_lang_Integer* boxed = java_lang_Integer::valueOf(s);
    ASSERT_NE(boxed, nullptr);
    EXPECT_EQ(boxed->classId, cid::java_lang_Integer);
    EXPECT_EQ(boxed->value, c.value) << narrow(s);
    EXPECT_EQ(java_lang_Integer::valueOfText(s)->value, c.value) << narrow(s);
    // Text with no leading digits ("abc", "", "- 5") reads as 0 without any report.
    EXPECT_TRUE(log.lines().empty()) << log.text();
  }
}

// Any radix but 10 logs "base == 10" and a stack trace, but the text is still read as decimal. So
// "ff" in base 16 gives 0, because 'f' is no decimal digit, and "101" in base 2 gives 101.
TEST_P(IntegerParseTest, OtherRadixIsReportedAndReadAsDecimal) {
  struct Case {
    const char* text;
    int32_t radix, value;
  } cases[] = {{"ff", 16, 0}, {"12", 16, 12}, {"101", 2, 101}, {"7", 0, 7}};
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_EQ(java_lang_Integer::parseIntRadix(newStringFromCString(c.text), c.radix), c.value) << c.text;
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().front(), "base == 10");
    EXPECT_TRUE(log.contains("stacktrace:"));
  }
}

TEST_P(IntegerParseTest, NullTextIsReportedAndReadsAsZero) {
  LogCapture log;
  EXPECT_EQ(java_lang_Integer::parseInt(nullptr), 0);
  EXPECT_EQ(java_lang_Integer::parseIntRadix(nullptr, 10), 0);
  java_lang_Integer* boxed = java_lang_Integer::valueOf(nullptr);
  ASSERT_NE(boxed, nullptr);
  EXPECT_EQ(boxed->value, 0);
  std::vector<std::string> lines = log.lines();
  // Each of the three calls logs one NullPointer line, and valueOf still hands back a box holding
  // 0.
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "NullPointer"), 3) << log.text();
}

// Hex and binary read the value as unsigned 32 bits with no leading zeros. For example, -17 is
// ffffffef, and its binary form is 27 ones followed by 01111, 32 digits in all.
TEST_P(IntegerParseTest, FormatsDecimalHexAndBinary) {
  struct Case {
    int32_t v;
    const char* decimal;
    const char* hex;
    std::string binary;
  } cases[] = {
      {0, "0", "0", "0"},
      {5, "5", "5", "101"},
      {255, "255", "ff", "11111111"},
      {-17, "-17", "ffffffef", "111111111111111111111111111" "01111"},
      {-1, "-1", "ffffffff", std::string(32, '1')},
      {INT_MIN, "-2147483648", "80000000", "1" + std::string(31, '0')},
      {INT_MAX, "2147483647", "7fffffff", std::string(31, '1')},
      {0x1234abcd, "305441741", "1234abcd", "10010001101001010101111001101"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(narrow(java_lang_Integer::toStringOf(c.v)), c.decimal);
    EXPECT_EQ(narrow(java_lang_Integer::toDecimalString(c.v)), c.decimal);
    EXPECT_EQ(narrow(java_lang_Integer::toHexString(c.v)), c.hex);
    EXPECT_EQ(narrow(java_lang_Integer::toBinaryString(c.v)), c.binary) << c.v;
  }
}

class IntegerTest : public RuntimeTest {};

// The box fills the common slots: equals at 1, toString at 3, hashCode at 4, and the byte, short,
// int and long accessors at 6 to 9 in that order.
TEST_F(IntegerTest, OwnOperationsFollowTheCommonSlots) {
  EXPECT_EQ(slotOf(&java_lang_Integer::equals), 1);
  EXPECT_EQ(slotOf(&java_lang_Integer::toString), 3);
  EXPECT_EQ(slotOf(&java_lang_Integer::hashCode), 4);
  EXPECT_EQ(slotOf(&java_lang_Integer::byteValue), 6);
  EXPECT_EQ(slotOf(&java_lang_Integer::shortValue), 7);
  EXPECT_EQ(slotOf(&java_lang_Integer::intValue), 8);
  EXPECT_EQ(slotOf(&java_lang_Integer::longValue), 9);
}

// The narrowing accessors keep the low bits as a signed value. 300 is 0x12C, so its byte is 0x2C =
// 44. 70000 is 0x11170, so its short is 0x1170 = 4464 and its byte is 0x70 = 112. INT_MIN has all
// low bits clear.
TEST_F(IntegerTest, ValueAccessorsNarrowAndWiden) {
  struct Case {
    int32_t value;
    int8_t b;
    int16_t s;
    int64_t l;
  } cases[] = {
      {300, 44, 300, 300},
      {-1, -1, -1, -1},
      {128, -128, 128, 128},
      {70000, 112, 4464, 70000},
      {INT_MIN, 0, 0, -2147483648LL},
  };
  for (const Case& c : cases) {
    auto* boxed = newInstance<java_lang_Integer>(c.value);
    EXPECT_EQ(boxed->byteValue(), c.b) << c.value;
    EXPECT_EQ(boxed->shortValue(), c.s) << c.value;
    EXPECT_EQ(boxed->intValue(), c.value);
    EXPECT_EQ(boxed->longValue(), c.l) << c.value;
  }
}

// hashCode is the value itself, and equals also needs the other object to be an Integer, so a Long
// 7, a Byte 7 and the string "7" all compare unequal.
TEST_F(IntegerTest, EqualsHashCodeAndToStringGoByTheValue) {
  Object* seven = newInstance<java_lang_Integer>(7);
  Object* otherSeven = newInstance<java_lang_Integer>(7);
  EXPECT_TRUE(seven->equals(otherSeven));
  EXPECT_TRUE(otherSeven->equals(seven));
  EXPECT_EQ(seven->hashCode(), 7);
  EXPECT_EQ(newInstance<java_lang_Integer>(-40)->hashCode(), -40);
  EXPECT_EQ(narrow(newInstance<java_lang_Integer>(-40)->toString()), "-40");

  Object* strangers[] = {nullptr, newInstance<java_lang_Integer>(8), newInstance<java_lang_Long>(7),
                         newInstance<java_lang_Byte>(int8_t{7}), newInstance<Object>(), newStringFromCString("7")};
  for (Object* other : strangers) EXPECT_FALSE(seven->equals(other)) << (other ? other->classId : -1);
}

}  // namespace
