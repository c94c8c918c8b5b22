#pragma once
// java_lang_Float: one 32-bit IEEE value. Nothing in the game creates a
// Float; its operations sit in the slots they would take all the same.
//
// Equality follows the value bits: another Float is equal when both values
// have the same bit pattern, every NaN counting as one pattern. So a NaN
// equals a NaN, and 0.0 and -0.0 are not equal (unlike the == of floats).

#include <cstdint>

#include "core/object.h"

class String;

class java_lang_Float : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Float;

  bool equals(Object* other) override;  // slot 1

  virtual int32_t intValue();  // slot 6: toward zero (saturating, NaN 0)

  void initFields() { value = 0.0f; }
  void construct(float v) {
    initFields();
    Object::construct();
    value = v;
  }

  // The given Float's intValue; a null Float is reported and gives 0.
  static int32_t intValueOf(java_lang_Float* f);
  // String constant 222.
  static String* constantText();

  float value;
};
