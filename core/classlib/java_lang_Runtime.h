#pragma once
// java_lang_Runtime: one object without fields (kept in the runtime static
// once the statics block exists). Its own virtual operations do nothing:
// slot 6 exit, slot 7 gc. (getRuntime, freeMemory, totalMemory and staticInit
// come with the statics block and the memory figures.)

#include <cstdint>

#include "core/object.h"

class java_lang_Runtime : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_lang_Runtime;

  virtual void exit(int32_t status);  // slot 6
  virtual void gc();                  // slot 7
};
