/*
 * Checks the Latin-1 character rules shared by the default case converter and java_lang_Character;
 * both must give the same answer for every table row. The tables show that only the low 16 bits of
 * a code point count. Letters from 0xC0 to 0xFE, apart from the multiplication and division signs,
 * change case by 0x20 just like ASCII. digit gives -1 for radix values such as 0, 1, 37 and -10.
 * The last test boxes a char and checks its value, hash, one-unit text and equality.
 */
#include "core/classlib/java_lang_Character.h"

#include <gtest/gtest.h>

#include "core/classlib/com_sun_cldc_i18n_uclc_DefaultCaseConverter.h"
#include "core/classlib/java_lang_Integer.h"
#include "core/string.h"
#include "tests/support/runtime_fixture.h"

namespace {

using Converter = com_sun_cldc_i18n_uclc_DefaultCaseConverter;

TEST(CaseConverter, TreatsLatin1LettersLikeAscii) {
  struct Case {
    int32_t ch;
    bool lower, upper, digit;
    char16_t toLower, toUpper;
  } cases[] = {
      {'A', false, true, false, 'a', 'A'},
      {'z', true, false, false, 'z', 'Z'},
      {'@', false, false, false, '@', '@'},
      {'[', false, false, false, '[', '['},
      {'`', false, false, false, '`', '`'},
      {'{', false, false, false, '{', '{'},
      {'0', false, false, true, '0', '0'},
      {'9', false, false, true, '9', '9'},
      {0xC0, false, true, false, 0xE0, 0xC0},
      {0xD6, false, true, false, 0xF6, 0xD6},
      {0xD7, false, false, false, 0xD7, 0xD7},  // the multiplication sign
      {0xD8, false, true, false, 0xF8, 0xD8},
      {0xDE, false, true, false, 0xFE, 0xDE},
      {0xDF, true, false, false, 0xDF, 0xBF},  // sharp s moves like any lower-case letter
      {0xE9, true, false, false, 0xE9, 0xC9},
      {0xF7, false, false, false, 0xF7, 0xF7},  // the division sign
      {0xFF, true, false, false, 0xFF, 0xDF},
      {0x0130, false, false, false, 0x0130, 0x0130},  // beyond Latin-1: no letter
      {0x10041, false, true, false, 'a', 'A'},       // only the low 16 bits count
      {0x10030, false, false, true, '0', '0'},
  };
  // Each row is checked through both classes, so their rules cannot drift apart.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.ch);
    EXPECT_EQ(Converter::isLowerCase(c.ch), c.lower);
    EXPECT_EQ(Converter::isUpperCase(c.ch), c.upper);
    EXPECT_EQ(Converter::isDigit(c.ch), c.digit);
    EXPECT_EQ(Converter::toLowerCase(c.ch), c.toLower);
    EXPECT_EQ(Converter::toUpperCase(c.ch), c.toUpper);
    EXPECT_EQ(java_lang_Character::isLowerCase(c.ch), c.lower);
    EXPECT_EQ(java_lang_Character::isUpperCase(c.ch), c.upper);
    EXPECT_EQ(java_lang_Character::isDigit(c.ch), c.digit);
    EXPECT_EQ(java_lang_Character::toLowerCase(c.ch), c.toLower);
    EXPECT_EQ(java_lang_Character::toUpperCase(c.ch), c.toUpper);
  }
}

// Latin-1 letters get digit value (ch & 31) + 9: 0xC0 gives 0 + 9 = 9 and 0xE9 gives 9 + 9 = 18. A
// value is kept only if it is below the radix, so 0xDF's 40 fails even in radix 36, just as 'f'
// fails in radix 10.
TEST(CaseConverter, DigitValuesDependOnTheRadix) {
  struct Case {
    int32_t ch, radix, value;
  } cases[] = {
      {'f', 16, 15}, {'f', 10, -1}, {'F', 16, 15}, {'7', 8, 7},   {'7', 7, -1},   {'0', 1, -1},
      {'0', 37, -1}, {'0', 0, -1},  {'0', -10, -1}, {'0', 2, 0},  {'1', 2, 1},    {'2', 2, -1},
      {'9', 10, 9},  {'a', 10, -1}, {'a', 11, 10},  {'z', 36, 35}, {'Z', 36, 35}, {'/', 36, -1},
      {':', 36, -1}, {'@', 36, -1},
      {0xC0, 36, 9},  // Latin-1 letters take their low five bits
      {0xE9, 36, 18},
      {0xDF, 36, -1},  // (0xDF & 31) + 9 = 40
      {0xD7, 36, -1},
      {0x10035, 10, 5},
  };
  // Each row is checked through both classes, which must agree.
  for (const Case& c : cases) {
    EXPECT_EQ(Converter::digit(c.ch, c.radix), c.value) << std::hex << c.ch << std::dec << " radix " << c.radix;
    EXPECT_EQ(java_lang_Character::digit(c.ch, c.radix), c.value) << std::hex << c.ch;
  }
}

class CharacterTest : public RuntimeTest {};

TEST_F(CharacterTest, BoxedCharComparesAndPrintsTheChar) {
  auto* e = newInstance<java_lang_Character>(char16_t{0xE9});
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->classId, cid::java_lang_Character);
  EXPECT_EQ(e->charValue(), 0xE9);
  // The hash is the char's own value.
  EXPECT_EQ(e->hashCode(), 0xE9);
  String* text = e->toString();
  // toString gives a string of exactly one unit, the char itself.
  ASSERT_EQ(text->length(), 1);
  EXPECT_EQ(text->units[0], 0xE9);

  EXPECT_TRUE(e->equals(newInstance<java_lang_Character>(char16_t{0xE9})));
  EXPECT_FALSE(e->equals(newInstance<java_lang_Character>(char16_t{0xC9})));
  // An Integer with the same number is not equal, so equals also checks the class.
  EXPECT_FALSE(e->equals(newInstance<java_lang_Integer>(0xE9)));
  EXPECT_FALSE(e->equals(nullptr));
}

}  // namespace
