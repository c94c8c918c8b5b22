#pragma once
// The fixture of the connection tests: a running runtime with the string
// constants the exceptions use, run on a still and on a moving data heap,
// and a resolver that knows only the names a test maps to 127.0.0.1.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/exceptions.h"
#include "core/string.h"
#include "core/threads.h"
#include "platform/net_http.h"
#include "tests/device/net/loopback_server.h"
#include "tests/support/constant_pool_fixture.h"
#include "tests/support/log_capture.h"

class NetTest : public MovingHeapOf<ConstantPoolTest> {
 protected:
  void SetUp() override {
    MovingHeapOf<ConstantPoolTest>::SetUp();
    platform::resetConnMgrCounters();
  }
  void TearDown() override {
    currentThreadState()->pendingException = nullptr;
    MovingHeapOf<ConstantPoolTest>::TearDown();
    platform::resetConnMgrCounters();
  }

  // The class id of the pending exception, 0 when none; clears it.
  static int32_t takePending() {
    ThreadState* state = currentThreadState();
    Object* exc = state->pendingException;
    state->pendingException = nullptr;
    return exc ? exc->classId : 0;
  }
  static String* str(const std::string& text) { return newStringFromCString(text.c_str()); }

  TestResolver m_resolver;
};
