#pragma once
// java_lang_Character: one 16-bit char, and the static character tests,
// which ask com_sun_cldc_i18n_uclc_DefaultCaseConverter directly (the
// caseConverter static stays null). Nothing in the game creates a
// Character; its operations sit in the slots they would take all the same.

#include <cstdint>

#include "core/object.h"

class String;

class java_lang_Character : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Character;

  bool equals(Object* other) override;  // slot 1: a Character with the same char
  String* toString() override;          // slot 3: a String of the one char
  int32_t hashCode() override;          // slot 4: the char

  char16_t charValue() { return value; }

  void initFields() { value = 0; }
  void construct(char16_t v) {
    initFields();
    Object::construct();
    value = v;
  }

  static bool isLowerCase(int32_t ch);
  static bool isUpperCase(int32_t ch);
  static bool isDigit(int32_t ch);
  static char16_t toLowerCase(int32_t ch);
  static char16_t toUpperCase(int32_t ch);
  static int32_t digit(int32_t ch, int32_t radix);

  char16_t value;
};
