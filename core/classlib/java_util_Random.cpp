/*
 * Keeps a 48-bit seed that next advances under the object's monitor and slices into draws.
 * nextInt, nextIntBelow, nextLong and nextFloat all build on next, so the whole output sequence
 * follows from the seed given to construct or setSeed.
 */
#include "core/classlib/java_util_Random.h"

#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/threads.h"

void java_util_Random::initFields() { seed = 0; }

void java_util_Random::construct() { construct(java_lang_System::currentTimeMillis()); }

void java_util_Random::construct(int64_t initialSeed) {
  initFields();
  Object::construct();
  setSeed(initialSeed);
}

void java_util_Random::setSeed(int64_t newSeed) {
  Synchronized sync(this);
  // The seed is XORed with the multiplier and then masked: seed 1 becomes 0x5DEECE66C, and a
  // negative seed loses its high bits to kMask.
  seed = static_cast<int64_t>((static_cast<uint64_t>(newSeed) ^ kMultiplier) & kMask);
}

int32_t java_util_Random::next(int32_t bits) {
  Synchronized sync(this);
  uint64_t advanced = (static_cast<uint64_t>(seed) * kMultiplier + kAddend) & kMask;
  seed = static_cast<int64_t>(advanced);
  // Shifting right by 48 - bits keeps the top bits of the 48. For bits 32 the shift is 16, and the
  // uint32_t cast turns values of 2^31 and up into negative int32_t.
  return static_cast<int32_t>(static_cast<uint32_t>(advanced >> (48 - bits)));
}

int32_t java_util_Random::nextInt() { return next(32); }

int32_t java_util_Random::nextIntBelow(int32_t n) {
  if (n <= 0) {
    throwNew<java_lang_IllegalArgumentException>(getStringConstant(192));
    return 0;
  }
  // A power of two passes n & -n == n (8 & -8 = 8). It scales a 31-bit draw and keeps its top
  // bits: n = 8 gives next(31) * 8 >> 31, which lies in 0..7.
  if ((n & -n) == n) return static_cast<int32_t>((static_cast<int64_t>(n) * next(31)) >> 31);
  // Draws falling into the incomplete last block of n are drawn again.
  uint32_t bits;
  uint32_t val;
  do {
    bits = static_cast<uint32_t>(next(31));
    val = bits % static_cast<uint32_t>(n);
  } while (static_cast<int32_t>(bits - val + static_cast<uint32_t>(n - 1)) < 0);
  return static_cast<int32_t>(val);
}

int64_t java_util_Random::nextLong() {
  uint64_t high = static_cast<uint64_t>(static_cast<int64_t>(next(32))) << 32;
  return static_cast<int64_t>(high + static_cast<uint64_t>(static_cast<int64_t>(next(32))));
}

float java_util_Random::nextFloat() { return static_cast<float>(next(24)) / 16777220.0f; }
