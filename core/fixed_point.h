#pragma once
// The 16.16 fixed-point kit: signed 32-bit values with 16 fraction bits
// (65536 = 1.0). Products are formed in 64 bits and shifted right
// arithmetically by 16, keeping 32 bits; overflow wraps.

#include <array>
#include <cstdint>

namespace fixedpoint_detail {

// sin(x) for 0 <= x <= pi/2 by its Taylor series (exact to double rounding
// over that range), usable in constant expressions.
constexpr double sinQuadrant(double x) {
  double term = x;
  double sum = x;
  for (int k = 1; k < 30; ++k) {
    term *= -x * x / ((2.0 * k) * (2.0 * k + 1.0));
    sum += term;
  }
  return sum;
}

constexpr std::array<int32_t, 360> makeSinTable() {
  constexpr double kPi = 3.14159265358979323846;
  std::array<int32_t, 360> table{};
  for (int d = 0; d <= 90; ++d) {
    auto v = static_cast<int32_t>(sinQuadrant(d * kPi / 180.0) * 65536.0 + 0.5);
    table[d] = v;
    table[180 - d] = v;
    table[180 + d] = -v;
    if (d > 0) table[360 - d] = -v;
  }
  return table;
}

}  // namespace fixedpoint_detail

constexpr int32_t kFixedOne = 65536;
constexpr int32_t kFixedHalfPi = 102943;  // 0x1921F
constexpr int32_t kFixedFullTurn = 360 * kFixedOne;

// Entry d: sin(d degrees) x 65536, rounded to the nearest integer.
inline constexpr std::array<int32_t, 360> fixedSinTable = fixedpoint_detail::makeSinTable();

// floor(sqrt(n)) of a non-negative n; 0 for a negative n.
int32_t fixedSqrt(int32_t n);
// The same for a 64-bit radicand below 2^62.
int64_t fixedSqrt64(int64_t n);

// Sine of an angle in 16.16 degrees (any angle: whole turns are removed),
// interpolated linearly between the table's whole degrees.
int32_t fixedSinDeg(int32_t a);
// Arctangent in 16.16 radians.
int32_t fixedAtan(int32_t x);
// Arccosine and arcsine in 16.16 radians, meant for 0 <= x <= 65536.
int32_t fixedAcos(int32_t x);
int32_t fixedAsin(int32_t x);
