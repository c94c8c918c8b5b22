#pragma once
// java_lang_Long: one signed 64-bit value, and the long natives (text to
// long by the rules of java_lang_Integer over the whole 64-bit range, long
// to decimal text). Nothing in the game creates a Long; its operations sit
// in the slots they would take all the same.

#include <cstdint>

#include "core/object.h"

class String;

class java_lang_Long : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Long;

  bool equals(Object* other) override;  // slot 1: a Long with the same longValue, all 64 bits
  String* toString() override;          // slot 3: toStringOf(value)

  virtual int64_t longValue();  // slot 6

  int32_t lowWord() { return static_cast<int32_t>(value); }

  void initFields() { value = 0; }
  void construct(int64_t v) {
    initFields();
    Object::construct();
    value = v;
  }

  // Past the 64-bit range the value saturates at its nearest end; a null
  // String is reported and reads as 0.
  static int64_t parseLong(String* s);
  static int64_t parseLongRadix(String* s, int32_t radix);  // radix 10 only, see java_lang_Integer
  static String* toStringOf(int64_t v);

  int64_t value;
};
