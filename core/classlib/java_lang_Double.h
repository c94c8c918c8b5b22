#pragma once
// java_lang_Double: one 64-bit IEEE value, and the double natives (text to
// double by the atof rules, the classification of doubles). Its equals and
// hashCode stay the common identity ones; toString is "%f" (six decimals).

#include <cstdint>

#include "core/object.h"

class String;

class java_lang_Double : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Double;

  String* toString() override;  // slot 3: "%f"

  // Converted to int or long toward zero (saturating, NaN 0); byte and short
  // are the low bits of the int.
  virtual int8_t byteValue();    // slot 6
  virtual int16_t shortValue();  // slot 7
  virtual int32_t intValue();    // slot 8
  virtual int64_t longValue();   // slot 9
  virtual float floatValue();    // slot 10: rounded to float

  double doubleValue() { return value; }
  bool isNaNValue() { return isNaN(value); }
  bool isInfiniteValue() { return isInfinite(value); }

  void initFields() { value = 0.0; }
  void construct(double v) {
    initFields();
    Object::construct();
    value = v;
  }

  static bool isNaN(double v);
  static bool isInfinite(double v);  // either infinity; never a NaN

  // The atof rules over the narrow copy: white space, an optional sign,
  // digits with an optional decimal point, an optional exponent; reading
  // stops at the first character that does not fit and no digits give 0.0.
  // A null String is reported ("NullPointer") and reads as 0.0.
  static double parseDouble(String* s);
  // A new Double of parseDouble(s). A null s logs
  // "java_lang_Double::valueOf(): param0 is NULL, returning 0.0 Double." and
  // gives a Double of 0.0.
  static java_lang_Double* valueOf(String* s);

  double value;
};
