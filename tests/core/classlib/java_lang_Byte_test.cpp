/*
 * Checks the boxed byte and its two parsers. parseByte and parseByteRadix read a leading decimal
 * number. A value outside the signed byte range sets a pending NumberFormatException and gives 0.
 * Either parser gives 0 while another exception is already pending. A radix other than 10 is
 * logged and then read as decimal. TearDown clears the pending exception, so one test cannot
 * affect the next.
 */
#include "core/classlib/java_lang_Byte.h"

#include <gtest/gtest.h>

#include "core/classlib/java_lang_Integer.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/string.h"
#include "core/threads.h"
#include "tests/core/classlib/vtable_slot.h"
#include "tests/support/constant_pool_fixture.h"
#include "tests/support/log_capture.h"

namespace {

class ByteTest : public ConstantPoolTest {
 protected:
  void TearDown() override {
    clearPending();
    ConstantPoolTest::TearDown();
  }
  static void clearPending() { currentThreadState()->pendingException = nullptr; }
};

TEST_F(ByteTest, ParseOutsideTheByteRangeThrowsNumberFormatException) {
  struct Case {
    const char* text;
    int8_t value;
    bool thrown;
  } cases[] = {
      {"127", 127, false},  {"128", 0, true},   {"-128", -128, false},         {"-129", 0, true},
      {"abc", 0, false},    {"  12x", 12, false}, {"99999999999", 0, true}, {"0", 0, false},
  };
  // Text with no number, or with characters after the number, gives 0 or the leading value without
  // throwing, as "abc" and "  12x" show; only values such as 128, -129 or the eleven-digit one
  // throw.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case goes through both entry points, which must agree.
    for (bool viaRadix : {false, true}) {
      String* s = newStringFromCString(c.text);
      int8_t value = viaRadix ? java_lang_Byte::parseByteRadix(s, 10) : java_lang_Byte::parseByte(s);
      EXPECT_EQ(value, c.value);
      java_lang_Throwable* pending = getPendingException();
      ASSERT_EQ(pending != nullptr, c.thrown);
      if (pending) {
        EXPECT_EQ(pending->classId, cid::java_lang_NumberFormatException);
        EXPECT_TRUE(instanceOf(pending, cid::java_lang_IllegalArgumentException));
        EXPECT_EQ(pending->getMessage(), getStringConstant(1));  // the constructor without a message
      }
      // Cleared after each pass; otherwise the next parse would see a pending exception and give
      // 0, as the next test shows.
      clearPending();
    }
  }
}

TEST_F(ByteTest, ParseByteGivesZeroWhileAnExceptionIsPending) {
  // An exception is already pending; the parse must leave that same one in place.
  throwNew<java_lang_IllegalStateException>();
  java_lang_Throwable* earlier = getPendingException();
  EXPECT_EQ(java_lang_Byte::parseByte(newStringFromCString("5")), 0);
  EXPECT_EQ(getPendingException(), earlier);
}

TEST_F(ByteTest, OtherRadixIsReportedAndReadAsDecimal) {
  LogCapture log;
  // In radix 16, "10" would be sixteen; getting 10 shows the text is read as decimal, with one log
  // line and no exception.
  EXPECT_EQ(java_lang_Byte::parseByteRadix(newStringFromCString("10"), 16), 10);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines().front(), "base == 10");
  EXPECT_EQ(getPendingException(), nullptr);
}

TEST_F(ByteTest, BoxedByteIsSigned) {
  EXPECT_EQ(slotOf(&java_lang_Byte::byteValue), 6);
  auto* b = newInstance<java_lang_Byte>(int8_t{-128});
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->classId, cid::java_lang_Byte);
  EXPECT_EQ(b->byteValue(), -128);
  // The hash is the signed value itself, so -128 rather than 128.
  EXPECT_EQ(b->hashCode(), -128);
  EXPECT_EQ(narrow(b->toString()), "-128");
  EXPECT_TRUE(b->equals(newInstance<java_lang_Byte>(int8_t{-128})));
  EXPECT_FALSE(b->equals(newInstance<java_lang_Byte>(int8_t{127})));
  EXPECT_FALSE(b->equals(newInstance<java_lang_Integer>(-128)));
  EXPECT_FALSE(b->equals(nullptr));
}

}  // namespace
