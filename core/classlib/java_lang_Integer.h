#pragma once
// java_lang_Integer: one signed 32-bit value, and the int natives of the
// class library (text to int by the atoi rules, int to text through "%d",
// "%x" and a binary writer). Decimal is the only radix: any other is
// reported ("base == 10") and the text is read as decimal all the same.
//
// Text to number reads the narrow copy of the String (the low 8 bits of each
// unit): leading white space, an optional sign, then the digits up to the
// first character that does not fit; no number at all gives 0. A value past
// the int range is clamped to its nearest end. A null String is reported
// ("NullPointer") and reads as 0.

#include <cstdint>

#include "core/object.h"

class String;

class java_lang_Integer : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Integer;

  bool equals(Object* other) override;  // slot 1: an Integer with the same intValue
  String* toString() override;          // slot 3: toStringOf(value)
  int32_t hashCode() override;          // slot 4: the value

  virtual int8_t byteValue();    // slot 6: the low 8 bits
  virtual int16_t shortValue();  // slot 7: the low 16 bits
  virtual int32_t intValue();    // slot 8
  virtual int64_t longValue();   // slot 9: sign-extended

  void initFields() { value = 0; }
  void construct(int32_t v) {
    initFields();
    Object::construct();
    value = v;
  }

  static int32_t parseInt(String* s);
  static int32_t parseIntRadix(String* s, int32_t radix);
  // A new Integer of parseInt(s) (a null s is reported: an Integer of 0).
  static java_lang_Integer* valueOf(String* s);
  static java_lang_Integer* valueOfText(String* s);

  static String* toStringOf(int32_t v);       // "%d"
  static String* toDecimalString(int32_t v);  // the same
  static String* toHexString(int32_t v);      // "%x" of the 32-bit pattern
  static String* toBinaryString(int32_t v);   // the unsigned pattern, no leading zeros

  int32_t value;
};

namespace numtext {

// The bytes of a new narrow copy of s (zero-terminated). The copy is a
// managed array: read it at once, before anything else allocates. A null s
// is reported ("NullPointer") and gives null, as does a copy that cannot be
// had.
char* narrowCopy(String* s);

// Reports "base == 10" (with the stack trace) for any radix other than 10.
void checkDecimalRadix(int32_t radix);

}  // namespace numtext
