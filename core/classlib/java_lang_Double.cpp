/*
 * Double wrapper and text-to-double parsing. parseDouble takes the narrow copy of the String, and
 * readDecimal bounds the decimal number at its start before strtod converts it. The narrowing
 * conversions go through the shared d2i and d2l helpers, with byte and short taken from the int.
 */
#include "core/classlib/java_lang_Double.h"

#include <cmath>
#include <cstdlib>

#include "core/classlib/java_lang_Integer.h"
#include "core/java_arith.h"
#include "core/log.h"
#include "core/string.h"

namespace {

bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* skipDigits(const char* p) {
  while (isDigit(*p)) ++p;
  return p;
}

// The decimal number at the start of text (atof's grammar only: no
// hexadecimal, infinity or NaN forms). The text is cut after the number in
// place for the conversion and restored.
double readDecimal(char* text) {
  char* p = text;
  while (isSpace(*p)) ++p;
  const char* q = p;
  if (*q == '+' || *q == '-') ++q;
  const char* whole = q;
  q = skipDigits(q);
  bool digits = q != whole;
  if (*q == '.') {
    const char* fraction = q + 1;
    q = skipDigits(fraction);
    digits = digits || q != fraction;
  }
  // A sign or point with no digits, such as "-." or "e5", is not a number and reads as 0.0.
  if (!digits) return 0.0;
  if (*q == 'e' || *q == 'E') {
    const char* e = q + 1;
    if (*e == '+' || *e == '-') ++e;
    // An exponent mark with no digits after it is left out, so "1e" and "1e+" read as 1.
    if (isDigit(*e)) q = skipDigits(e);
  }
  char* end = p + (q - p);
  char saved = *end;
  *end = 0;
  double v = std::strtod(p, nullptr);
  *end = saved;
  return v;
}

}  // namespace

String* java_lang_Double::toString() { return String::valueOfDouble(value); }

// 300.7 becomes int 300, and its low 8 bits give 44.
int8_t java_lang_Double::byteValue() { return static_cast<int8_t>(intValue()); }

int16_t java_lang_Double::shortValue() { return static_cast<int16_t>(intValue()); }

int32_t java_lang_Double::intValue() { return java::d2i(value); }

int64_t java_lang_Double::longValue() { return java::d2l(value); }

float java_lang_Double::floatValue() { return static_cast<float>(value); }

bool java_lang_Double::isNaN(double v) { return std::isnan(v); }

bool java_lang_Double::isInfinite(double v) { return std::isinf(v); }

double java_lang_Double::parseDouble(String* s) {
  char* text = numtext::narrowCopy(s);
  return text ? readDecimal(text) : 0.0;
}

java_lang_Double* java_lang_Double::valueOf(String* s) {
  // A null is checked here so it yields the logged 0.0 Double instead of the NullPointer report
  // that parseDouble would make.
  if (isNullOrCollected(s)) {
    debugLog("java_lang_Double::valueOf(): param0 is NULL, returning 0.0 Double.");
    return newInstance<java_lang_Double>(0.0);
  }
  return newInstance<java_lang_Double>(parseDouble(s));
}
