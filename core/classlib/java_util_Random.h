#pragma once
// java_util_Random: the 48-bit linear congruential generator of the class
// library, bit for bit: seed = (seed * 0x5DEECE66D + 11) mod 2^48, and a draw
// of n bits is the top n of the 48. Each seed update holds the Random's
// monitor, so threads may share one; the two draws of nextLong take it
// separately.

#include <cstdint>

#include "core/object.h"

class java_util_Random : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_util_Random;
  static constexpr uint64_t kMultiplier = 0x5DEECE66DULL;
  static constexpr uint64_t kAddend = 0xB;
  static constexpr uint64_t kMask = (1ULL << 48) - 1;

  void initFields();
  // Seeded with java_lang_System::currentTimeMillis.
  void construct();
  void construct(int64_t seed);

  // sync: only the low 48 bits of seed XOR the multiplier are kept.
  void setSeed(int64_t seed);
  // sync: advances the seed once; bits (1..32) top bits of it.
  int32_t next(int32_t bits);
  int32_t nextInt();
  // Uniform in 0 .. n-1. n <= 0 leaves IllegalArgumentException (string
  // constant 192) pending and gives 0 without a draw.
  int32_t nextIntBelow(int32_t n);
  // Two draws of 32 bits: the first the high word, the second added
  // sign-extended.
  int64_t nextLong();
  // next(24) / 16777220.0f: from 0 up to just below 1.
  float nextFloat();

  int64_t seed;  // only the low 48 bits are ever set
};
