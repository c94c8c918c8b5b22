/*
 * Looks up the string constants of class code in the runtime's constant pool, and builds messages
 * from them.
 */
#include "core/constants.h"

#include "core/string_buffer.h"

#include "core/runtime.h"
#include "core/array.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/trace.h"

String* getStringConstant(int32_t n) {
  StaticClass* statics = getRuntime()->m_staticClass;
  ObjectArray* pool = statics ? statics->constantPool : nullptr;
  if (!pool) {
    reportNullPointer();
    return nullptr;
  }
  // An index outside the pool, or a pool without element storage, is reported instead of read.
  if (n < 0 || n >= pool->length || !pool->elements()) {
    reportFailure("getStringConstant OOB");
    return nullptr;
  }
  return static_cast<String*>(pool->elements()[n]);
}

String* constantWithNumber(int32_t n, int32_t number) {
  StringBuffer* text = newStringBuffer(16);
  return text ? text->appendString(getStringConstant(n))->appendInt(number)->toString() : nullptr;
}
