#pragma once
// java_lang_Boolean: one byte, 1 for true and 0 for false. The two statics
// java_lang_Boolean.TRUE and .FALSE are made by staticInit at start-up.

#include <cstdint>

#include "core/object.h"

class String;

class java_lang_Boolean : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Boolean;

  bool equals(Object* other) override;  // slot 1: a Boolean with the same value
  String* toString() override;          // slot 3: string constant 228 (true) or 229 (false)
  int32_t hashCode() override;          // slot 4: 1 or 0

  bool booleanValue() { return value != 0; }

  void initFields() { value = 0; }
  void construct(bool v) {
    initFields();
    Object::construct();
    value = v ? 1 : 0;
  }

  // Fills java_lang_Boolean.TRUE (a new Boolean of true), then .FALSE.
  static void staticInit();

  uint8_t value;
};
