/*
 * Byte wrapper. Parsing hands the text to Integer parsing and then applies a range check that
 * throws NumberFormatException.
 */
#include "core/classlib/java_lang_Byte.h"

#include "core/classlib/java_lang_Integer.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/string.h"

bool java_lang_Byte::equals(Object* other) {
  return instanceOf(other, kClassId) && static_cast<java_lang_Byte*>(other)->byteValue() == value;
}

String* java_lang_Byte::toString() { return String::valueOfInt(value); }

int32_t java_lang_Byte::hashCode() { return value; }

int8_t java_lang_Byte::byteValue() { return value; }

int8_t java_lang_Byte::parseByteRadix(String* s, int32_t radix) {
  int32_t i = java_lang_Integer::parseIntRadix(s, radix);
  // parseIntRadix clamps only to the int range, so "300" arrives here as 300. It is refused rather
  // than wrapped to 44.
  if (i < -128 || i > 127) {
    throwNew<java_lang_NumberFormatException>();
    return 0;
  }
  return static_cast<int8_t>(i);
}

int8_t java_lang_Byte::parseByte(String* s) {
  int8_t b = parseByteRadix(s, 10);
  if (testPendingException(1)) return 0;
  return b;
}
