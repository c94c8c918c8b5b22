/*
 * Answers the case and digit questions by fixed code-unit ranges. Case changes add or subtract 32
 * only when the matching range test holds, and digit reuses the same tests.
 */
#include "core/classlib/com_sun_cldc_i18n_uclc_DefaultCaseConverter.h"

namespace {

using Converter = com_sun_cldc_i18n_uclc_DefaultCaseConverter;

char16_t unit(int32_t ch) { return static_cast<char16_t>(ch); }
bool within(char16_t c, char16_t lo, char16_t hi) { return c >= lo && c <= hi; }

}  // namespace

bool Converter::isLowerCase(int32_t ch) {
  char16_t c = unit(ch);
  return within(c, 0x61, 0x7A) || within(c, 0xDF, 0xF6) || within(c, 0xF8, 0xFF);
}

bool Converter::isUpperCase(int32_t ch) {
  char16_t c = unit(ch);
  return within(c, 0x41, 0x5A) || within(c, 0xC0, 0xD6) || within(c, 0xD8, 0xDE);
}

bool Converter::isDigit(int32_t ch) { return within(unit(ch), 0x30, 0x39); }

// 'A' (0x41) becomes 0x61; anything outside the upper-case ranges comes back unchanged.
char16_t Converter::toLowerCase(int32_t ch) { return isUpperCase(ch) ? unit(unit(ch) + 32) : unit(ch); }

char16_t Converter::toUpperCase(int32_t ch) { return isLowerCase(ch) ? unit(unit(ch) - 32) : unit(ch); }

int32_t Converter::digit(int32_t ch, int32_t radix) {
  if (radix < 2 || radix > 36) return -1;
  char16_t c = unit(ch);
  int32_t value = -1;
  if (isDigit(c)) {
    value = c - 0x30;
  } else if (isLowerCase(c) || isUpperCase(c)) {
    // A letter maps by its low five bits: 'a' (0x61) and 'A' (0x41) give 1 + 9 = 10 and 'z' gives
    // 35. In radix 16, 'g' gives 16, which is not below the radix, so the result is -1.
    value = (c & 31) + 9;
  }
  return value < radix ? value : -1;
}
