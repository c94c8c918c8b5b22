/*
 * Character wrapper. Equality, hash and text follow the one stored char. Each static character
 * test passes its argument unchanged to DefaultCaseConverter, so both classes give the same
 * answers, including -1 from digit for a radix outside 2..36.
 */
#include "core/classlib/java_lang_Character.h"

#include "core/classlib/com_sun_cldc_i18n_uclc_DefaultCaseConverter.h"
#include "core/string.h"

using Converter = com_sun_cldc_i18n_uclc_DefaultCaseConverter;

bool java_lang_Character::equals(Object* other) {
  return instanceOf(other, kClassId) && static_cast<java_lang_Character*>(other)->value == value;
}

String* java_lang_Character::toString() { return String::valueOfChar(value); }

int32_t java_lang_Character::hashCode() { return value; }

bool java_lang_Character::isLowerCase(int32_t ch) { return Converter::isLowerCase(ch); }
bool java_lang_Character::isUpperCase(int32_t ch) { return Converter::isUpperCase(ch); }
bool java_lang_Character::isDigit(int32_t ch) { return Converter::isDigit(ch); }
char16_t java_lang_Character::toLowerCase(int32_t ch) { return Converter::toLowerCase(ch); }
char16_t java_lang_Character::toUpperCase(int32_t ch) { return Converter::toUpperCase(ch); }
int32_t java_lang_Character::digit(int32_t ch, int32_t radix) { return Converter::digit(ch, radix); }
