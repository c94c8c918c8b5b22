#pragma once
// String: immutable UTF-16 text. The stored count includes a terminating 0
// unit; up to 14 characters live inside the object, longer texts in a
// data-heap block owned by the units field.

#include <cstdint>

#include "core/object.h"

class String : public Object {
 public:
  static constexpr uint16_t kClassId = cid::String;
  static constexpr int32_t kInlineUnits = 16;

  void finalize() override;
  bool equals(Object* other) override;
  String* toString() override { return this; }
  int32_t hashCode() override;

  int32_t length() const { return count - 1; }

  // count units from a raw UTF-16 buffer (not one inside the data heap: the
  // allocation below may move data-heap blocks).
  void initFromUnitsCount(const char16_t* src, int32_t n);
  // A zero-terminated narrow text as ISO-8859-1.
  void initFromCString(const char* text);

  int32_t compareTo(String* other);

  // Sets count and units for a text of n units (0 when no storage can be
  // had) with the terminator stored; gives the units reserved.
  int32_t reserve(int32_t n);

  char16_t inlineUnits[kInlineUnits];
  char16_t* units;
  int32_t count;
};

String* newStringFromCString(const char* text);
