// Runtime teardown with other managed threads alive: a thread that is
// collecting when the stop begins, and threads that are stopped for good.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/array.h"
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

// A thread blocked entering a monitor when the runtime stops, its owner
// stopped for good while holding it. The final collection frees the object;
// the lock must stay with the blocked thread, or a later runtime can be
// given its memory for a new monitor, whose first contended release wakes
// the blocked thread instead of the new entrant: that thread takes the new
// lock and keeps it for good.
struct BlockedEntry {
  Object* monitor;
  std::atomic<int> owning{0};
  std::atomic<int> entering{0};
  std::atomic<int> entered{0};
};

void holdMonitorForGood(void* context) {
  auto* blocked = static_cast<BlockedEntry*>(context);
  monitorEnter(blocked->monitor);
  blocked->owning = 1;
  for (;;) java_lang_Thread::sleep(1);
}

void enterHeldMonitor(void* context) {
  auto* blocked = static_cast<BlockedEntry*>(context);
  blocked->entering = 1;
  monitorEnter(blocked->monitor);
  blocked->entered = 1;
  monitorExit(blocked->monitor);
}

// The two sides of contended monitors in the new runtime: the first thread
// holds each monitor while the contender blocks entering it, then lets go.
struct Contention {
  ObjectArray* monitors;
  std::atomic<int> next{0};     // the monitor the contender is to enter
  std::atomic<int> entered{0};  // monitors the contender has entered
};

void contend(void* context) {
  auto* contention = static_cast<Contention*>(context);
  for (int32_t i = 0; i < contention->monitors->length; ++i) {
    while (contention->next.load() <= i) java_lang_Thread::sleep(0);
    Object* monitor = contention->monitors->elements()[i];
    monitorEnter(monitor);
    contention->entered++;
    monitorExit(monitor);
  }
}

// Starts the contender and, one monitor after another, holds the monitor
// while the contender blocks on it; false when the contender did not get a
// monitor within 5 s of its release.
__attribute__((noinline)) bool monitorsContendInANewRuntime(int32_t count) {
  static Contention contention;  // the contender outlives a failed test
  contention.next = 0;
  contention.entered = 0;
  contention.monitors = newObjectArray(nullptr, count);
  testRoot(1) = contention.monitors;
  for (int32_t i = 0; i < count; ++i) contention.monitors->elements()[i] = newInstance<TestNode>();
  java_lang_Thread* contender = startTask(contend, &contention);
  for (int32_t i = 0; i < count; ++i) {
    Object* monitor = contention.monitors->elements()[i];
    monitorEnter(monitor);
    contention.next = i + 1;
    java_lang_Thread::sleep(2);  // the contender blocks on the monitor meanwhile
    monitorExit(monitor);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (contention.entered.load() <= i) {
      if (std::chrono::steady_clock::now() > until) return false;
      java_lang_Thread::sleep(1);
    }
  }
  contender->join();
  return true;
}

TEST_F(RuntimeStopTest, ThreadBlockedEnteringAMonitorAtStopLeavesLaterRuntimesAlone) {
  static BlockedEntry blocked;  // its threads are stopped for good
  blocked.monitor = newInstance<TestNode>();
  testRoot(0) = blocked.monitor;
  startTask(holdMonitorForGood, &blocked);
  awaitFlag(blocked.owning);
  startTask(enterHeldMonitor, &blocked);
  awaitFlag(blocked.entering);
  java_lang_Thread::sleep(20);  // it blocks on the lock (the stop waits until it does)
  testRoot(0) = nullptr;
  stopRuntimeWithin(5000);
  EXPECT_EQ(blocked.entered.load(), 0);

  ASSERT_TRUE(getRuntime()->start(1 << 20, 1 << 20));
  for (int32_t i = 0; i < 4; ++i) getRuntime()->addRoot(&testRoot(i));
  EXPECT_TRUE(monitorsContendInANewRuntime(120)) << "a contended monitor was not handed on";
  EXPECT_EQ(blocked.entered.load(), 0);
}

}  // namespace
