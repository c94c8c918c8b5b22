#pragma once
// java_lang_Runtime: one object without fields, kept in the static
// java_lang_Runtime.runtime. Its own virtual operations do nothing: slot 6
// exit, slot 7 gc (the working collection request is java_lang_System::gc).

#include <cstdint>

#include "core/object.h"

class java_lang_Runtime : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Runtime;

  virtual void exit(int32_t status);  // slot 6
  virtual void gc();                  // slot 7

  // The device's available and total physical memory in bytes (not the
  // managed heaps), as a long whose high word is 0.
  static int64_t freeMemory();
  static int64_t totalMemory();

  // The static initialiser: makes the one Runtime object.
  static void staticInit();
  static java_lang_Runtime* getRuntime();
};
