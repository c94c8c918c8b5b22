/*
 * Provides the gtest runtime fixture and helpers around it. SetUp clears the fake tick, nulls the
 * four test roots, starts the runtime with the fixture's heap sizes and registers the roots.
 * TearDown stops the runtime and clears the roots and the tick again, so each test starts from the
 * same state. The free helpers check the data heap, zero dead stack, enforce a time limit through
 * a watchdog thread that ends the process, and poll a monitor's waiter list.
 */
#include "tests/support/runtime_fixture.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

#include "core/heap.h"
#include "core/memory.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/string.h"
#include "core/threads.h"
#include "platform/tick.h"

namespace {
Object* g_testRoots[4];
}  // namespace

// There is no bounds check, so i must be 0 to 3.
Object*& testRoot(int32_t i) { return g_testRoots[i]; }

void RuntimeTest::SetUp() {
  platform::clearFakeTick();
  // The roots are nulled before start so that pointers left by a previous test are never seen as
  // live.
  for (Object*& root : g_testRoots) root = nullptr;
  ASSERT_TRUE(getRuntime()->start(objectHeapBytes(), dataHeapBytes()));
  // The roots are registered only after start succeeds, because ASSERT_TRUE returns from SetUp on
  // failure.
  for (Object*& root : g_testRoots) getRuntime()->addRoot(&root);
}

void RuntimeTest::TearDown() {
  getRuntime()->stop();
  for (Object*& root : g_testRoots) root = nullptr;
  platform::clearFakeTick();
}

void expectDataHeapSound() {
  char why[256] = "";
  EXPECT_TRUE(getRuntime()->m_dataHeap->checkInvariants(why, sizeof why)) << why;
}

std::string movingHeapName(const testing::TestParamInfo<bool>& info) { return info.param ? "Moving" : "Still"; }

// Not instrumented: AddressSanitizer's redzones in this frame would be left
// unzeroed, and the collector's frames later land on them.
__attribute__((noinline, no_sanitize("address"))) void scrubStack() {
  volatile char area[64 * 1024];
  // The const_cast drops volatile for memset. The empty asm that uses area keeps the zeroing from
  // being removed as a dead store.
  std::memset(const_cast<char*>(area), 0, sizeof area);
  __asm__ volatile("" : : "r"(area) : "memory");
}

std::string narrow(String* s) {
  std::string out;
  if (!s) return out;
  // Each unit keeps only its low 8 bits.
  for (int32_t i = 0; i < s->length(); ++i) out += static_cast<char>(s->units[i]);
  return out;
}

void returnWithin(uint32_t limitMs, const std::string& what, const std::function<void()>& work) {
  std::mutex mutex;
  std::condition_variable changed;
  bool returned = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> g(mutex);
    // The predicate form returns true once work has finished, even if the watchdog starts waiting
    // late. Otherwise the process ends through _Exit, with no unwinding, because the hung work
    // cannot be interrupted.
    if (changed.wait_for(g, std::chrono::milliseconds(limitMs), [&] { return returned; })) return;
    std::fprintf(stderr, "FAILED: %s did not return within %u ms\n", what.c_str(), limitMs);
    std::fflush(stderr);
    std::_Exit(1);
  });
  work();
  {
    std::lock_guard<std::mutex> g(mutex);
    // The flag is set under the mutex before notifying, so the watchdog cannot check it, miss it
    // and then sleep for the full limit.
    returned = true;
  }
  changed.notify_all();
  // The thread must be joined before returning, because the lambda captures locals by reference.
  watchdog.join();
}

void stopRuntimeWithin(uint32_t limitMs) {
  returnWithin(limitMs, "Runtime::stop", [] { getRuntime()->stop(); });
}

bool awaitMonitorWaiter(Object* obj) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    // Holding the monitor: a waiter is listed before it lets the monitor go.
    bool listed = false;
    monitorEnter(obj);
    const MonitorEntry& entry = getRuntime()->m_monitors[MonitorTable::findOrCreate(obj, false)];
    // A waiter slot holding id 0 is treated as empty.
    for (uint32_t id : entry.waiters) listed = listed || id != 0;
    monitorExit(obj);
    if (listed) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    // The loop polls every millisecond as a managed thread until the 10 s deadline.
    java_lang_Thread::sleep(1);
  }
}
