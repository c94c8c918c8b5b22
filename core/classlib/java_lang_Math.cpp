/*
 * Implements the Math natives. Integer abs negates through the unsigned type, so the most negative
 * value wraps to itself. Min and max are single comparisons. The float root and trigonometric
 * functions run in double through wide and are rounded once on return.
 */
#include "core/classlib/java_lang_Math.h"

#include <cmath>

namespace {

// Negation that wraps for the most negative value.
template <class Signed, class Unsigned>
Signed wrappingAbs(Signed a) {
  // Negating in the unsigned type cannot overflow: for INT32_MIN, 0u - 0x80000000u is 0x80000000u,
  // which converts back to INT32_MIN.
  return a < 0 ? static_cast<Signed>(Unsigned{0} - static_cast<Unsigned>(a)) : a;
}

double wide(float a) { return static_cast<double>(a); }

}  // namespace

int32_t java_lang_Math::absInt(int32_t a) { return wrappingAbs<int32_t, uint32_t>(a); }
int64_t java_lang_Math::absLong(int64_t a) { return wrappingAbs<int64_t, uint64_t>(a); }
float java_lang_Math::absFloat(float a) { return a >= 0.0f ? a : -a; }
double java_lang_Math::absDouble(double a) { return a >= 0.0 ? a : -a; }

int32_t java_lang_Math::maxInt(int32_t a, int32_t b) { return a < b ? b : a; }
int64_t java_lang_Math::maxLong(int64_t a, int64_t b) { return a > b ? a : b; }
float java_lang_Math::maxFloat(float a, float b) { return a > b ? a : b; }
double java_lang_Math::maxDouble(double a, double b) { return a > b ? a : b; }
int32_t java_lang_Math::minInt(int32_t a, int32_t b) { return a < b ? a : b; }
int64_t java_lang_Math::minLong(int64_t a, int64_t b) { return a < b ? a : b; }
float java_lang_Math::minFloat(float a, float b) { return a < b ? a : b; }
double java_lang_Math::minDouble(double a, double b) { return a < b ? a : b; }

double java_lang_Math::sqrtDouble(double a) { return std::sqrt(a); }
double java_lang_Math::sinDouble(double a) { return std::sin(a); }
double java_lang_Math::cosDouble(double a) { return std::cos(a); }
float java_lang_Math::sqrtFloat(float a) { return static_cast<float>(std::sqrt(wide(a))); }
float java_lang_Math::sinFloat(float a) { return static_cast<float>(std::sin(wide(a))); }
float java_lang_Math::cosFloat(float a) { return static_cast<float>(std::cos(wide(a))); }
float java_lang_Math::tanFloat(float a) { return static_cast<float>(std::tan(wide(a))); }
float java_lang_Math::asinFloat(float a) { return static_cast<float>(std::asin(wide(a))); }
float java_lang_Math::acosFloat(float a) { return static_cast<float>(std::acos(wide(a))); }

float java_lang_Math::atan2Float(float y, float x) {
  return static_cast<float>(std::atan2(wide(y), wide(x)));
}

float java_lang_Math::toRadiansFloat(float degrees) {
  // Multiplies in double by pi/180 and rounds to float once.
  return static_cast<float>(wide(degrees) * 0.017453292519943295);
}

float java_lang_Math::toDegreesFloat(float radians) {
  // The product radians*180 is rounded to float before widening, so only the multiplication by
  // 1/pi runs in double.
  float scaled = radians * 180.0f;
  return static_cast<float>(wide(scaled) * 0.3183098861837907);
}
