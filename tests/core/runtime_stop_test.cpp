// Runtime teardown with other managed threads alive: a thread that is
// collecting when the stop begins, and threads that are stopped for good.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/classlib/java_lang_Thread.h"
#include "core/object_manager.h"
#include "core/runtime.h"
#include "core/threads.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/test_objects.h"
#include "tests/support/thread_tasks.h"

namespace {

std::atomic<int> g_collections{0};
std::atomic<int> g_afterStop{0};
std::atomic<bool> g_stopping{false};

// Sleeps a little at a time without end; counts its turns after the stop.
class Sleeper : public java_lang_Thread {
 public:
  void run() override {
    for (;;) {
      java_lang_Thread::sleep(1);
      if (g_stopping.load()) g_afterStop.fetch_add(1);
    }
  }
};

// Collects and allocates without end; counts what it does after the stop.
class Collector : public java_lang_Thread {
 public:
  void run() override {
    for (;;) {
      newInstance<TestNode>();
      if (ObjectManager* om = getObjectManager()) om->gc(kGcFull);
      if (g_stopping.load()) g_afterStop.fetch_add(1);
      g_collections.fetch_add(1);
    }
  }
};

class RuntimeStopTest : public RuntimeTest {};

TEST_F(RuntimeStopTest, StopWhileOtherThreadsCollectStopsThemForGood) {
  g_collections = 0;
  g_afterStop = 0;
  g_stopping = false;
  for (int i = 0; i < 2; ++i) {
    auto* collector = rawNew<Collector>();
    collector->construct();
    ASSERT_GE(collector->start(), 0);
  }
  auto* sleeper = rawNew<Sleeper>();
  sleeper->construct();
  ASSERT_GE(sleeper->start(), 0);
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (g_collections.load() < 20) {
    ASSERT_LT(std::chrono::steady_clock::now(), until);
    java_lang_Thread::sleep(1);
  }
  g_stopping = true;
  getRuntime()->stop();
  EXPECT_FALSE(getRuntime()->started());
  int after = g_afterStop.load();
  // A new runtime: the stopped threads never come back into it.
  ASSERT_TRUE(getRuntime()->start(1 << 20, 1 << 20));
  for (int i = 0; i < 20; ++i) {
    java_lang_Thread::sleep(1);
    getObjectManager()->gc(kGcFull);
  }
  EXPECT_EQ(g_afterStop.load(), after);
  EXPECT_EQ(ThreadTable::activeCount(), 1);
}

// A thread waiting on a monitor when the runtime stops: the final collection
// frees the object and its monitor while the thread is inside the wait. The
// stop must not wait for the wait to end, and the waiter must neither touch
// the freed monitor nor come back into managed code.
struct MonitorWaiter {
  Object* monitor;
  uint32_t waitMs;  // 0: no limit
  std::atomic<int> returned{0};
};

void waitOnMonitor(void* context) {
  auto* waiter = static_cast<MonitorWaiter*>(context);
  monitorEnter(waiter->monitor);
  monitorWait(waiter->monitor, waiter->waitMs, 0);
  waiter->returned = 1;
  monitorExit(waiter->monitor);
}

TEST_F(RuntimeStopTest, StopWithAThreadWaitingOnAMonitorReturnsAndTheWaiterStaysAway) {
  // Without a limit, and with the idle timer thread's 30 s.
  // The waiters outlive the test: their threads are stopped for good.
  static MonitorWaiter waiters[2];
  waiters[0].waitMs = 0;
  waiters[1].waitMs = 30000;
  for (MonitorWaiter& waiter : waiters) {
    SCOPED_TRACE(waiter.waitMs);
    if (!getRuntime()->started()) {
      ASSERT_TRUE(getRuntime()->start(1 << 20, 1 << 20));
      getRuntime()->addRoot(&testRoot(0));
    }
    waiter.monitor = newInstance<TestNode>();
    testRoot(0) = waiter.monitor;
    startTask(waitOnMonitor, &waiter);
    ASSERT_TRUE(awaitMonitorWaiter(waiter.monitor));
    testRoot(0) = nullptr;
    auto begin = std::chrono::steady_clock::now();
    stopRuntimeWithin(5000);
    EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
    EXPECT_FALSE(getRuntime()->started());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(waiter.returned.load(), 0);
  }
}

}  // namespace
