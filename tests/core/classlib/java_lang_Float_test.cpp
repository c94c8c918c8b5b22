/*
 * Checks the boxed float. It keeps the float itself; intValue and intValueOf cut toward zero, give
 * 0 for NaN and saturate at the int limits. equals looks at the whole float, not its int part: any
 * two NaNs are equal, and 0.0 and -0.0 are not. constantText returns string constant 222.
 */
#include "core/classlib/java_lang_Float.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "core/classlib/java_lang_Integer.h"
#include "core/constants.h"
#include "tests/core/classlib/vtable_slot.h"
#include "tests/support/constant_pool_fixture.h"
#include "tests/support/log_capture.h"

namespace {

class FloatTest : public ConstantPoolTest {};

TEST_F(FloatTest, KeepsTheFloatAndConvertsTowardZero) {
  // These lines fix equals and intValue to their virtual slots.
  EXPECT_EQ(slotOf(&java_lang_Float::equals), 1);
  EXPECT_EQ(slotOf(&java_lang_Float::intValue), 6);

  struct Case {
    float v;
    int32_t i;
  } cases[] = {{2.75f, 2}, {-2.75f, -2}, {0.5f, 0}, {std::nanf(""), 0}, {3e9f, INT_MAX}, {-3e9f, INT_MIN}};
  for (const Case& c : cases) {
    auto* f = newInstance<java_lang_Float>(c.v);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->classId, cid::java_lang_Float);
    // NaN never compares equal to itself, so its stored value is skipped here.
    if (!std::isnan(c.v)) {
      EXPECT_EQ(f->value, c.v);  // the float itself, not its int
    }
    EXPECT_EQ(f->intValue(), c.i) << c.v;
    EXPECT_EQ(java_lang_Float::intValueOf(f), c.i) << c.v;
  }
  LogCapture log;
  // A null box reports NullPointer and gives 0.
  EXPECT_EQ(java_lang_Float::intValueOf(nullptr), 0);
  ASSERT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines().front(), "NullPointer");
}

TEST_F(FloatTest, EqualsComparesValueBits) {
  struct Case {
    float a, b;
    bool equal;
  } cases[] = {
      {1.5f, 1.5f, true},
      {1.5f, 1.25f, false},  // the same int part is not enough
      {std::nanf(""), -std::nanf(""), true},
      {0.0f, -0.0f, false},
      {-3e9f, -4e9f, false},
  };
  for (const Case& c : cases) {
    Object* a = newInstance<java_lang_Float>(c.a);
    Object* b = newInstance<java_lang_Float>(c.b);
    EXPECT_EQ(a->equals(b), c.equal) << c.a << " " << c.b;
    EXPECT_EQ(b->equals(a), c.equal) << c.a << " " << c.b;
  }
  Object* one = newInstance<java_lang_Float>(1.0f);
  EXPECT_FALSE(one->equals(newInstance<java_lang_Integer>(1)));
  EXPECT_FALSE(one->equals(nullptr));
}

TEST_F(FloatTest, ConstantTextIsConstant222) {
  putConstant(222, "float text");
  // The result must be the very same constant string, compared by pointer.
  EXPECT_EQ(java_lang_Float::constantText(), getStringConstant(222));
  EXPECT_EQ(narrow(java_lang_Float::constantText()), "float text");
}

}  // namespace
