/*
 * Integer wrapper and the int text natives, plus numtext, whose narrowCopy supplies the byte text
 * that the Integer and Double parsers read. Parsing is base 10 through strtoll, with clamping.
 * Each writer formats into a local buffer and copies it into a new String.
 */
#include "core/classlib/java_lang_Integer.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "core/array.h"
#include "core/string.h"
#include "core/trace.h"

namespace numtext {

char* narrowCopy(String* s) {
  if (isNullOrCollected(s)) {
    reportNullPointer();
    return nullptr;
  }
  ByteArray* copy = s->toCString();
  if (!copy || !copy->storage) return nullptr;
  return reinterpret_cast<char*>(copy->elements());
}

void checkDecimalRadix(int32_t radix) {
  if (radix != 10) reportFailure("base == 10");
}

}  // namespace numtext

bool java_lang_Integer::equals(Object* other) {
  return instanceOf(other, kClassId) && static_cast<java_lang_Integer*>(other)->intValue() == value;
}

String* java_lang_Integer::toString() { return toStringOf(value); }

int32_t java_lang_Integer::hashCode() { return value; }

int8_t java_lang_Integer::byteValue() { return static_cast<int8_t>(value); }

int16_t java_lang_Integer::shortValue() { return static_cast<int16_t>(value); }

int32_t java_lang_Integer::intValue() { return value; }

int64_t java_lang_Integer::longValue() { return value; }

int32_t java_lang_Integer::parseInt(String* s) {
  const char* text = numtext::narrowCopy(s);
  if (!text) return 0;
  long long v = std::strtoll(text, nullptr, 10);
  // strtoll yields 64 bits, so "3000000000" arrives whole and is clamped here to INT32_MAX.
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

int32_t java_lang_Integer::parseIntRadix(String* s, int32_t radix) {
  numtext::checkDecimalRadix(radix);
  return parseInt(s);
}

java_lang_Integer* java_lang_Integer::valueOf(String* s) { return newInstance<java_lang_Integer>(parseInt(s)); }

java_lang_Integer* java_lang_Integer::valueOfText(String* s) { return valueOf(s); }

String* java_lang_Integer::toStringOf(int32_t v) { return String::valueOfInt(v); }

String* java_lang_Integer::toDecimalString(int32_t v) { return toStringOf(v); }

String* java_lang_Integer::toHexString(int32_t v) {
  char text[32];
  // The unsigned cast makes -1 print as "ffffffff" rather than with a sign.
  std::snprintf(text, sizeof text, "%x", static_cast<uint32_t>(v));
  return newStringFromCString(text);
}

String* java_lang_Integer::toBinaryString(int32_t v) {
  char text[64];
  // Digits are written backwards from the end of the buffer. The do loop gives "0" for 0, and -1
  // gives 32 ones, which fits well within 64 bytes.
  char* p = text + sizeof text;
  *--p = 0;
  auto bits = static_cast<uint32_t>(v);
  do {
    *--p = static_cast<char>('0' + (bits & 1));
    bits >>= 1;
  } while (bits != 0);
  return newStringFromCString(p);
}
