#pragma once
// java_lang_Math: no instances; class code calls its natives directly.
// abs, min and max keep the class library's comparison rules (a NaN operand
// decides by which side of the comparison it stands on); the float forms of
// the C library functions widen to double and narrow the result.

#include <cstdint>

#include "core/object.h"

class java_lang_Math : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Math;

  // Negated when negative; the most negative value stays as it is.
  static int32_t absInt(int32_t a);
  static int64_t absLong(int64_t a);
  // x when x >= 0, else -x: a NaN comes back with its sign flipped, -0.0 as -0.0.
  static float absFloat(float a);
  static double absDouble(double a);

  static int32_t maxInt(int32_t a, int32_t b);  // b when a < b, else a
  static int64_t maxLong(int64_t a, int64_t b);  // a when a > b, else b
  static float maxFloat(float a, float b);       // a when a > b, else b
  static double maxDouble(double a, double b);
  static int32_t minInt(int32_t a, int32_t b);  // a when a < b, else b
  static int64_t minLong(int64_t a, int64_t b);
  static float minFloat(float a, float b);
  static double minDouble(double a, double b);

  static double sqrtDouble(double a);
  static double sinDouble(double a);
  static double cosDouble(double a);
  static float sqrtFloat(float a);
  static float sinFloat(float a);
  static float cosFloat(float a);
  static float tanFloat(float a);
  static float asinFloat(float a);
  static float acosFloat(float a);
  static float atan2Float(float y, float x);  // the ordinate first
  static float toRadiansFloat(float degrees);
  static float toDegreesFloat(float radians);
};
