#pragma once
// com_sun_cldc_i18n_uclc_DefaultCaseConverter: the case and digit questions
// of java_lang_Character for the ISO-8859-1 range. The letters above 0x7F
// are treated like the ASCII ones: lower case is 0xDF..0xF6 and 0xF8..0xFF,
// upper case 0xC0..0xD6 and 0xD8..0xDE, and the conversions move by 32 (so
// 0xDF becomes 0xBF and 0xFF becomes 0xDF in upper case). Every operation
// takes the low 16 bits of ch.

#include <cstdint>

#include "core/object.h"

class com_sun_cldc_i18n_uclc_DefaultCaseConverter : public Object {
 public:
  static constexpr uint16_t kClassId = cid::com_sun_cldc_i18n_uclc_DefaultCaseConverter;

  static bool isLowerCase(int32_t ch);
  static bool isUpperCase(int32_t ch);
  static bool isDigit(int32_t ch);  // '0'..'9' only
  static char16_t toLowerCase(int32_t ch);
  static char16_t toUpperCase(int32_t ch);
  // -1 unless 2 <= radix <= 36; a digit gives ch - '0', a letter (by the
  // tests above) (ch & 31) + 9; a value not below radix gives -1.
  static int32_t digit(int32_t ch, int32_t radix);
};
