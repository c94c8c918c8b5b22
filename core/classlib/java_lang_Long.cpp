/*
 * Wraps one signed 64-bit value. Parsing narrows the String with numtext::narrowCopy and reads it
 * as decimal with strtoll, and a null copy reads as 0.
 */
#include "core/classlib/java_lang_Long.h"

#include <cstdlib>

#include "core/classlib/java_lang_Integer.h"
#include "core/string.h"

bool java_lang_Long::equals(Object* other) {
  return instanceOf(other, kClassId) && static_cast<java_lang_Long*>(other)->longValue() == value;
}

String* java_lang_Long::toString() { return toStringOf(value); }

int64_t java_lang_Long::longValue() { return value; }

int64_t java_lang_Long::parseLong(String* s) {
  const char* text = numtext::narrowCopy(s);
  return text ? static_cast<int64_t>(std::strtoll(text, nullptr, 10)) : 0;
}

int64_t java_lang_Long::parseLongRadix(String* s, int32_t radix) {
  // The radix only passes through checkDecimalRadix; the parse after it is decimal whatever the
  // radix.
  numtext::checkDecimalRadix(radix);
  return parseLong(s);
}

String* java_lang_Long::toStringOf(int64_t v) { return String::valueOfLong(v); }
