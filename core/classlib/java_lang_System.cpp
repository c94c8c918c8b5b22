/*
 * Static natives of System. arraycopy checks both arrays and then does one memmove, gc asks the
 * object manager for a throttled collection, and the clock is the platform tick.
 */
#include "core/classlib/java_lang_System.h"

#include <cstring>

#include "core/runtime.h"
#include "core/array.h"
#include "core/object_manager.h"
#include "core/trace.h"
#include "platform/tick.h"

void java_lang_System::arraycopy(Object* src, int32_t srcPos, Object* dst, int32_t dstPos, int32_t length) {
  if (length == 0) return;
  if (isNullOrCollected(src) || isNullOrCollected(dst)) {
    reportNullPointer();
    return;
  }
  if (!isArrayClassId(src->classId) || !isArrayClassId(dst->classId)) {
    reportFailure("ArrayStore");
    return;
  }
  int32_t size = static_cast<Array*>(src)->elementSize();
  if (static_cast<Array*>(dst)->elementSize() != size) {
    reportFailure("ArrayStore");
    return;
  }
  // rangeAddress gives null for a bad position or length, and then nothing is written to dst.
  void* from = Array::rangeAddress(src, srcPos, length, size);
  if (!from) return;
  void* to = Array::rangeAddress(dst, dstPos, length, size);
  if (!to) return;
  // memmove rather than memcpy, because src and dst may be one array with overlapping ranges.
  std::memmove(to, from, static_cast<size_t>(length) * static_cast<size_t>(size));
}

void java_lang_System::gc() {
  // With no object manager the request does nothing.
  if (ObjectManager* om = getObjectManager()) om->gc(kGcThrottled);
}

int64_t java_lang_System::currentTimeMillis() { return static_cast<int64_t>(platform::tickCount()); }
