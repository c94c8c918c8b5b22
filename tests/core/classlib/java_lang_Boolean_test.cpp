/*
 * Checks the boxed boolean: staticInit creates the TRUE and FALSE instances held in the statics,
 * and these must still be live after a collection. Equality goes by value, the hash is 1 or 0, and
 * toString returns string constants 228 and 229.
 */
#include "core/classlib/java_lang_Boolean.h"

#include <gtest/gtest.h>

#include "core/classlib/java_lang_Integer.h"
#include "core/constants.h"
#include "core/statics.h"
#include "tests/support/constant_pool_fixture.h"

namespace {

class BooleanTest : public ConstantPoolTest {
 protected:
  // Both constants are put before each test, so toString can be compared by pointer with
  // getStringConstant.
  void SetUp() override {
    ConstantPoolTest::SetUp();
    putConstant(228, "true");
    putConstant(229, "false");
  }
};

// Not inlined, so references that staticInit leaves in its frame sit in a frame of their own,
// which scrubStack can clear before collect; the statics are then the roots being tested.
__attribute__((noinline)) void runStaticInit() { java_lang_Boolean::staticInit(); }

TEST_F(BooleanTest, StaticInitFillsTrueAndFalseAndTheStaticsKeepThem) {
  runStaticInit();
  scrubStack();
  collect();
  java_lang_Boolean* yes = m_statics->java_lang_Boolean.TRUE;
  java_lang_Boolean* no = m_statics->java_lang_Boolean.FALSE;
  ASSERT_NE(yes, nullptr);
  ASSERT_NE(no, nullptr);
  EXPECT_TRUE(isLive(yes));
  EXPECT_TRUE(isLive(no));
  EXPECT_EQ(yes->classId, cid::java_lang_Boolean);
  EXPECT_TRUE(yes->booleanValue());
  EXPECT_FALSE(no->booleanValue());
}

TEST_F(BooleanTest, EqualByValueHashAndTextFromTheConstants) {
  java_lang_Boolean::staticInit();
  java_lang_Boolean* yes = m_statics->java_lang_Boolean.TRUE;
  java_lang_Boolean* no = m_statics->java_lang_Boolean.FALSE;
  auto* anotherYes = newInstance<java_lang_Boolean>(true);
  // Two distinct objects holding true; equals must match by value in both directions.
  EXPECT_NE(yes, anotherYes);
  EXPECT_TRUE(yes->equals(anotherYes));
  EXPECT_TRUE(anotherYes->equals(yes));
  EXPECT_FALSE(yes->equals(no));
  EXPECT_FALSE(no->equals(newInstance<java_lang_Integer>(0)));
  EXPECT_FALSE(yes->equals(nullptr));

  EXPECT_EQ(yes->hashCode(), 1);
  EXPECT_EQ(no->hashCode(), 0);
  EXPECT_EQ(yes->toString(), getStringConstant(228));
  EXPECT_EQ(no->toString(), getStringConstant(229));
}

}  // namespace
