/*
 * Exercises monitors from plain host threads: reentrant enter and exit, timed and untimed wait,
 * notify of one or of all waiters, racing creation of a table slot, calls from a thread that does
 * not own the monitor, a full table, and freeing a slot when its object is collected. Tests
 * inspect the MonitorEntry fields count, owner, waiters and event through entryOf to see the state
 * each call leaves. Threads are sequenced with atomics and short sleeps rather than monitor
 * signals, so a monitor bug cannot hide a hang.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/classlib/java_lang_Thread.h"
#include "core/threads.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/test_objects.h"

namespace {

class MonitorTest : public RuntimeTest {};

// Runs body on a new host thread that is not a managed thread: monitors work
// there without touching managed memory.
template <class F>
std::thread onOtherThread(F body) {
  return std::thread(body);
}

// Passing false to findOrCreate only looks the object up, and -1 means it has no slot, so callers
// that dereference the result rely on the object already holding a monitor.
MonitorEntry* entryOf(Object* obj) {
  int32_t i = MonitorTable::findOrCreate(obj, false);
  return i >= 0 ? &getRuntime()->m_monitors[i] : nullptr;
}

TEST_F(MonitorTest, EnterIsReentrantAndExitFreesItForOthers) {
  Object* obj = newInstance<TestNode>();
  monitorEnter(obj);
  monitorEnter(obj);
  EXPECT_EQ(entryOf(obj)->count, 2);
  monitorExit(obj);
  std::atomic<int> got{0};
  std::thread other = onOtherThread([&] {
    monitorEnter(obj);
    got = 1;
    monitorExit(obj);
  });
  // The pause gives the other thread time to try entering; it must still be blocked, because one
  // of the two enters has not yet been matched by an exit.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(got.load(), 0);  // still held once
  monitorExit(obj);
  other.join();
  EXPECT_EQ(got.load(), 1);
  EXPECT_EQ(entryOf(obj)->count, 0);
}

TEST_F(MonitorTest, WaitWithTimeoutReturnsHoldingTheMonitorAgain) {
  Object* obj = newInstance<TestNode>();
  monitorEnter(obj);
  monitorEnter(obj);
  auto start = std::chrono::steady_clock::now();
  monitorWait(obj, 50, 0);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(50));
  MonitorEntry* entry = entryOf(obj);
  EXPECT_EQ(entry->count, 2);
  EXPECT_EQ(entry->owner, currentPlatformThreadId());
  // A waiter slot holds a nonzero thread id while in use, so an all-zero list shows that the
  // timed-out waiter removed itself.
  for (uint32_t id : entry->waiters) EXPECT_EQ(id, 0u);  // the timed-out waiter left the list
  monitorExit(obj);
  monitorExit(obj);
}

TEST_F(MonitorTest, NotifyWithoutWaitersOnlyMakesTheEvent) {
  Object* obj = newInstance<TestNode>();
  monitorEnter(obj);
  EXPECT_EQ(entryOf(obj)->event, nullptr);
  monitorNotify(obj, 1);
  EXPECT_NE(entryOf(obj)->event, nullptr);
  monitorExit(obj);
}

TEST_F(MonitorTest, NotifyWakesExactlyNAndNotifyAllWakesEveryone) {
  Object* obj = newInstance<TestNode>();
  std::atomic<int> woken{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.push_back(onOtherThread([&] {
      monitorEnter(obj);
      monitorWait(obj, 0, 0);
      ++woken;
      monitorExit(obj);
    }));
  }
  auto listed = [&] {
    monitorEnter(obj);
    int n = 0;
    for (uint32_t id : entryOf(obj)->waiters) n += id != 0;
    monitorExit(obj);
    return n;
  };
  while (listed() < 3) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  monitorEnter(obj);
  monitorNotify(obj, 1);
  monitorExit(obj);
  while (woken.load() < 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The extra pause would let a second waiter wake if notify with a count of 1 had released more
  // than one thread.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(woken.load(), 1);
  EXPECT_EQ(listed(), 2);

  monitorEnter(obj);
  monitorNotifyAll(obj);
  monitorExit(obj);
  for (std::thread& t : waiters) t.join();
  EXPECT_EQ(woken.load(), 3);
}

TEST_F(MonitorTest, RacingCreationGivesOneMonitor) {
  Object* obj = newInstance<TestNode>();
  std::atomic<int> go{0};
  std::vector<std::thread> racers;
  std::vector<int32_t> seen(8, -2);
  for (int i = 0; i < 8; ++i) {
    racers.push_back(onOtherThread([&, i] {
      while (!go.load()) {
      }
      // All eight threads spin until go is set and then call at once; every one must get the same
      // index, and only one table entry may name obj.
      seen[i] = MonitorTable::findOrCreate(obj, true);
    }));
  }
  go = 1;
  for (std::thread& t : racers) t.join();
  for (int32_t index : seen) EXPECT_EQ(index, seen[0]);
  int holders = 0;
  for (const MonitorEntry& entry : getRuntime()->m_monitors) holders += entry.object == obj;
  EXPECT_EQ(holders, 1);
}

TEST_F(MonitorTest, MisuseIsReportedAndHarmless) {
  Object* obj = newInstance<TestNode>();
  Object* never = newInstance<TestNode>();
  LogCapture log;
  monitorExit(never);
  monitorWait(never, 1, 0);
  monitorNotify(never, 1);
  EXPECT_EQ(log.lines().size(), 6u);  // three reports, each with its stack trace
  EXPECT_TRUE(log.contains("monitorExit: the monitor is not held by this thread"));

  // Held by another thread: exit, wait and notify from here are refused.
  std::atomic<int> phase{0};
  std::thread owner = onOtherThread([&] {
    monitorEnter(obj);
    phase = 1;
    while (phase.load() != 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    monitorExit(obj);
  });
  while (phase.load() != 1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  log.clear();
  // Both calls come from a thread that is not the owner and must be refused, so the count stays at
  // the owner's single enter.
  monitorExit(obj);
  monitorNotify(obj, -1);
  EXPECT_EQ(entryOf(obj)->count, 1);
  EXPECT_TRUE(log.contains("monitorNotify: the monitor is not held by this thread"));
  phase = 2;
  owner.join();
  monitorEnter(obj);  // free again
  monitorExit(obj);
}

TEST_F(MonitorTest, FullTableIsRefused) {
  std::vector<Object*> objects;
  for (int32_t i = 0; i < kMonitorTableSize; ++i) {
    objects.push_back(newInstance<TestNode>());
    monitorEnter(objects.back());
  }
  Object* extra = newInstance<TestNode>();
  LogCapture log;
  monitorEnter(extra);
  EXPECT_TRUE(log.contains("all monitors are taken"));
  // With every slot taken, extra gets no entry, so a plain lookup returns -1.
  EXPECT_EQ(MonitorTable::findOrCreate(extra, false), -1);
  monitorExit(extra);  // reported, nothing else
  for (Object* obj : objects) monitorExit(obj);
}

// Kept out of line so that the only reference to obj lives in a frame that has returned; after
// scrubStack, collect can find the object dead and release its slot.
__attribute__((noinline)) void monitoredGarbage() {
  Object* obj = newInstance<TestNode>();
  monitorEnter(obj);
  monitorExit(obj);
}

TEST_F(MonitorTest, CollectedObjectFreesItsMonitor) {
  monitoredGarbage();
  int used = 0;
  // Expecting exactly 1 assumes the table was empty when the test began.
  for (const MonitorEntry& entry : getRuntime()->m_monitors) used += entry.object != nullptr;
  EXPECT_EQ(used, 1);
  scrubStack();
  collect();
  used = 0;
  for (const MonitorEntry& entry : getRuntime()->m_monitors) used += entry.object != nullptr;
  EXPECT_EQ(used, 0);
}

TEST_F(MonitorTest, SynchronizedGuardLeavesOnEveryWayOut) {
  Object* obj = newInstance<TestNode>();
  // Both the early and the normal return must run the guard's destructor; a zero count and a zero
  // owner afterwards show that the monitor was released each time.
  auto body = [&](bool early) {
    Synchronized guard(obj);
    if (early) return 1;
    return 2;
  };
  body(true);
  body(false);
  EXPECT_EQ(entryOf(obj)->count, 0);
  EXPECT_EQ(entryOf(obj)->owner, 0u);
}

}  // namespace
