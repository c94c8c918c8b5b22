/*
 * Float wrapper with bit-pattern equality. intValue uses the shared f2i helper, and intValueOf
 * adds a null check in front of it.
 */
#include "core/classlib/java_lang_Float.h"

#include <cmath>
#include <cstring>

#include "core/constants.h"
#include "core/java_arith.h"
#include "core/trace.h"

namespace {

// The value's bits with every NaN as the one canonical NaN.
uint32_t valueBits(float v) {
  // Every NaN maps to one pattern before the comparison, so NaNs with different payloads compare
  // equal.
  if (std::isnan(v)) return 0x7FC00000u;
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

}  // namespace

bool java_lang_Float::equals(Object* other) {
  return instanceOf(other, kClassId) && valueBits(static_cast<java_lang_Float*>(other)->value) == valueBits(value);
}

int32_t java_lang_Float::intValue() { return java::f2i(value); }

int32_t java_lang_Float::intValueOf(java_lang_Float* f) {
  if (isNullOrCollected(f)) {
    reportNullPointer();
    return 0;
  }
  return f->intValue();
}

String* java_lang_Float::constantText() { return getStringConstant(222); }
