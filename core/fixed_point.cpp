#include "core/fixed_point.h"

namespace {

// (a x b) >> 16 over 64 bits, kept to 32 bits.
int32_t mul(int64_t a, int64_t b) { return static_cast<int32_t>((a * b) >> 16); }

}  // namespace

int64_t fixedSqrt64(int64_t n) {
  // Bit by bit: for each result bit from the top, keep it when the rest of
  // the radicand still holds (2 x root + bit) x bit.
  int64_t root = 0;
  int64_t rest = n;
  for (int b = 30; b >= 0; --b) {
    int64_t trial = ((2 * root) + (int64_t{1} << b)) << b;
    if (rest >= trial) {
      root += int64_t{1} << b;
      rest -= trial;
    }
  }
  return root;
}

int32_t fixedSqrt(int32_t n) { return static_cast<int32_t>(fixedSqrt64(n)); }

int32_t fixedSinDeg(int32_t a) {
  // Whole turns, rounded toward minus infinity.
  int64_t q = (static_cast<int64_t>(a) * (int64_t{1} << 32)) / kFixedFullTurn;
  int64_t turns = (q >> 16) >> 16;
  auto r = static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(turns * kFixedFullTurn));
  int32_t i = r >> 16;
  int32_t f = r & 0xFFFF;
  int32_t j = i + 1 > 359 ? 0 : i + 1;
  const auto& t = fixedSinTable;
  return t[i] + mul(f, t[j] - t[i]);
}

int32_t fixedAtan(int32_t x) {
  if (x > kFixedOne) {
    auto reciprocal = static_cast<int32_t>(((int64_t{1} << 48) / x) >> 16);
    return kFixedHalfPi - fixedAtan(reciprocal);
  }
  int32_t t = mul(x, x);
  int32_t p = mul(t, 1365);
  p = mul(p - 5579, t);
  p = mul(p + 11805, t);
  p = mul(p - 21646, t);
  p = p + 65527;
  return mul(p, x);
}

int32_t fixedAcos(int32_t x) {
  // sqrt(1 - x) as 16.16: the radicand (65536 - x) x 65536 needs 64 bits.
  auto s = static_cast<int32_t>(fixedSqrt64((int64_t{kFixedOne} - x) * kFixedOne));
  int32_t p = mul(x, -1228);
  p = mul(p + 4866, x);
  p = mul(p - 13901, x);
  p = p + 102939;
  return mul(p, s);
}

int32_t fixedAsin(int32_t x) { return kFixedHalfPi - fixedAcos(x); }
