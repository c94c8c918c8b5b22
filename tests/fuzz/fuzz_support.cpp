#include "tests/fuzz/fuzz_support.h"

#include "core/runtime.h"
#include "core/object_manager.h"
#include "platform/log.h"

#if defined(NIGHTFOLD_SANITIZE)
// The collector scans real stack frames: locals must not move to a fake stack.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=0:detect_leaks=0"; }
#endif

namespace {
void quiet(const char*, void*) {}
}  // namespace

void fuzzStartRuntime(int32_t objectHeapBytes, int32_t dataHeapBytes) {
  static bool started = false;
  if (started) return;
  started = true;
  platform::setLogSink(quiet, nullptr);
  getRuntime()->start(objectHeapBytes, dataHeapBytes);
}

void fuzzCollect() {
  if (getObjectManager()) getObjectManager()->gc(kGcFull);
}
