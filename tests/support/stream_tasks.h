#pragma once
// Task bodies for managed threads that use a stream the test made.

#include "device/io/java_io_InputStream.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/thread_tasks.h"

// Reads one byte from the java_io_InputStream in testRoot(1) (a root, so
// collections meanwhile keep it) and reports the call in the CallReport
// given as context.
inline void readOneByte(void* context) {
  auto* report = static_cast<CallReport*>(context);
  auto* in = static_cast<java_io_InputStream*>(testRoot(1));
  report->started = 1;
  report->result = in->read();
  report->exception = takePendingClassId();
  report->returned = 1;
}
