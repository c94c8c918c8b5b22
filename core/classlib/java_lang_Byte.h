#pragma once
// java_lang_Byte: one signed 8-bit value. Nothing in the game creates a
// Byte; its operations sit in the slots they would take all the same.

#include <cstdint>

#include "core/object.h"

class String;

class java_lang_Byte : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Byte;

  bool equals(Object* other) override;  // slot 1: a Byte with the same byteValue
  String* toString() override;          // slot 3: the signed value in decimal
  int32_t hashCode() override;          // slot 4: the signed value

  virtual int8_t byteValue();  // slot 6

  void initFields() { value = 0; }
  void construct(int8_t v) {
    initFields();
    Object::construct();
    value = v;
  }

  // java_lang_Integer::parseIntRadix(s, radix) when it lies in -128..127;
  // else a NumberFormatException is thrown and 0 returned.
  static int8_t parseByteRadix(String* s, int32_t radix);
  // parseByteRadix(s, 10); 0 whenever an exception is pending after it.
  static int8_t parseByte(String* s);

  int8_t value;
};
