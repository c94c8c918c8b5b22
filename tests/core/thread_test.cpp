#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "core/classlib/java_lang_Thread.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "tests/support/constant_pool_fixture.h"
#include "core/memory.h"
#include "core/threads.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/test_objects.h"
#include "tests/support/thread_tasks.h"

namespace {

class ThreadTest : public RuntimeTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(ThreadTable::activeCount(), 1) << "a test left a thread running";
    RuntimeTest::TearDown();
  }
};

struct Flags {
  std::atomic<int> started{0};
  std::atomic<int> release{0};
  std::atomic<int> done{0};
  std::atomic<int> value{0};
};

// A task body: says it started, then waits until the test releases it.
void startedThenAwaitRelease(void* context) {
  auto* f = static_cast<Flags*>(context);
  f->started = 1;
  awaitFlag(f->release);
}

TEST_F(ThreadTest, IsAliveFollowsTheRun) {
  Flags flags;
  auto* task = rawNew<TestTask>();
  task->body = [](void* c) {
    startedThenAwaitRelease(c);
    static_cast<Flags*>(c)->done = 1;
  };
  task->context = &flags;
  auto* thread = rawNew<java_lang_Thread>();
  thread->constructRunnable(task);
  EXPECT_FALSE(thread->isAlive());
  EXPECT_EQ(thread->collectable, 0);
  int32_t index = thread->start();
  ASSERT_GE(index, 1);
  EXPECT_EQ(thread->start(), index);  // a started thread is not started again
  awaitFlag(flags.started);
  EXPECT_TRUE(thread->isAlive());
  EXPECT_EQ(ThreadTable::activeCount(), 2);
  flags.release = 1;
  thread->join();
  EXPECT_FALSE(thread->isAlive());
  EXPECT_EQ(flags.done, 1);
  EXPECT_EQ(thread->collectable, 1);  // its run returned
}

TEST_F(ThreadTest, PrioritiesAreInheritedStoredAndMappedToThePlatform) {
  EXPECT_EQ(java_lang_Thread::currentThread()->getPriority(), 6);  // 9 - the platform's normal 3
  auto* thread = rawNew<java_lang_Thread>();
  thread->construct();
  EXPECT_EQ(thread->getPriority(), 6);
  struct {
    int32_t priority;
    int32_t platform;
  } cases[] = {{1, 7}, {2, 7}, {3, 6}, {5, 4}, {9, 0}, {10, 0}};
  for (const auto& c : cases) EXPECT_EQ(platformPriorityFor(c.priority), c.platform) << c.priority;

  Flags flags;
  auto* running = startTask(startedThenAwaitRelease, &flags);
  awaitFlag(flags.started);
  running->setPriority(10);
  EXPECT_EQ(running->getPriority(), 10);
  EXPECT_EQ(getRuntime()->m_threads[ThreadTable::findByObject(running)].platformPriority, 0);
  flags.release = 1;
  running->join();
}

TEST_F(ThreadTest, BadPriorityLeavesIllegalArgumentPending) {
  auto* thread = rawNew<java_lang_Thread>();
  thread->construct();
  ASSERT_EQ(getPendingException(), nullptr);
  for (int32_t bad : {0, 11, -1}) {
    thread->setPriority(bad);
    java_lang_Throwable* pending = getPendingException();
    ASSERT_NE(pending, nullptr) << bad;
    EXPECT_EQ(pending->classId, cid::java_lang_IllegalArgumentException);
    EXPECT_EQ(thread->getPriority(), 6);
    currentThreadState()->pendingException = nullptr;
  }
}

class ThreadTextTest : public ConstantPoolTest {};

TEST_F(ThreadTextTest, ToStringJoinsHashAndPriorityWithTheConstants) {
  putConstant(218, "Thread[");
  putConstant(151, ",");
  putConstant(219, "]");
  auto* thread = rawNew<java_lang_Thread>();
  thread->construct();
  thread->setPriority(3);
  std::string expected = "Thread[" + std::to_string(thread->hashCode()) + ",3]";
  EXPECT_EQ(narrow(thread->toString()), expected);
}

TEST_F(ThreadTest, FullThreadTableRefusesAStart) {
  Flags flags;
  std::vector<java_lang_Thread*> threads;
  for (int32_t i = 1; i < kThreadTableSize; ++i) {
    threads.push_back(startTask([](void* c) { awaitFlag(static_cast<Flags*>(c)->release); }, &flags));
  }
  EXPECT_EQ(ThreadTable::activeCount(), kThreadTableSize);
  LogCapture log;
  auto* extra = rawNew<java_lang_Thread>();
  extra->construct();
  EXPECT_EQ(extra->start(), -1);
  EXPECT_FALSE(extra->isAlive());
  EXPECT_TRUE(log.contains("all threads are taken"));
  flags.release = 1;
  for (java_lang_Thread* t : threads) t->join();
}

TEST_F(ThreadTest, SleepTimesAtAndBelowZero) {
  auto start = std::chrono::steady_clock::now();
  java_lang_Thread::sleep(-1);
  java_lang_Thread::sleep(0);
  java_lang_Thread::yield();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(ThreadTest, StopRequestsNest) {
  Flags flags;
  auto* thread = startTask(
      [](void* c) {
        auto* f = static_cast<Flags*>(c);
        while (f->release.load() == 0) {
          f->value++;
          java_lang_Thread::sleep(1);
        }
      },
      &flags);
  awaitFlag(flags.value, 3);
  suspendOtherThreads();
  suspendOtherThreads();
  int before = flags.value.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  resumeOtherThreads();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(flags.value.load(), before);  // still stopped by the outer request
  resumeOtherThreads();
  awaitFlag(flags.value, before + 3);
  flags.release = 1;
  thread->join();
}

// ---- Collections while other threads are blocked ---------------------------

struct Survivor {
  Flags flags;
  std::atomic<int> survived{0};
  Object* monitor = nullptr;
};

// The object is held only by a local of the other thread, across the wait.
template <void (*Block)(Survivor*)>
void holdLocalAcross(void* c) {
  auto* s = static_cast<Survivor*>(c);
  TestNode* local = newInstance<TestNode>();
  local->payload = 77;
  s->flags.started = 1;
  Block(s);
  s->survived = getObjectManager()->objectContaining(local) == local && local->payload == 77 ? 1 : 2;
}

void blockInSleep(Survivor* s) {
  while (s->flags.release.load() == 0) java_lang_Thread::sleep(5);
}
void blockOnMonitor(Survivor* s) {
  monitorEnter(s->monitor);
  monitorExit(s->monitor);
}
void blockInWait(Survivor* s) {
  monitorEnter(s->monitor);
  s->flags.value = 1;
  while (s->flags.release.load() == 0) monitorWait(s->monitor, 5000, 0);
  monitorExit(s->monitor);
}

int32_t liveNodes() {
  ObjectManager* om = getObjectManager();
  int32_t n = 0;
  for (int32_t i = 0; i < om->registryCount(); ++i) n += om->registryAt(i)->classId == TestNode::kClassId;
  return n;
}

TEST_F(ThreadTest, CollectionWhileAnotherThreadSleeps) {
  Survivor s;
  auto* thread = startTask(holdLocalAcross<blockInSleep>, &s);
  awaitFlag(s.flags.started);
  scrubStack();
  collect();
  EXPECT_EQ(liveNodes(), 1);
  s.flags.release = 1;
  thread->join();
  EXPECT_EQ(s.survived.load(), 1);
}

TEST_F(ThreadTest, CollectionWhileAnotherThreadWaitsForAMonitorTheCollectorHolds) {
  Survivor s;
  s.monitor = newInstance<TestNode>();
  monitorEnter(s.monitor);
  auto* thread = startTask(holdLocalAcross<blockOnMonitor>, &s);
  awaitFlag(s.flags.started);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // let it block
  scrubStack();
  collect();
  EXPECT_EQ(liveNodes(), 2);
  monitorExit(s.monitor);
  thread->join();
  EXPECT_EQ(s.survived.load(), 1);
}

TEST_F(ThreadTest, CollectionWhileAnotherThreadWaits) {
  Survivor s;
  s.monitor = newInstance<TestNode>();
  auto* thread = startTask(holdLocalAcross<blockInWait>, &s);
  awaitFlag(s.flags.value);
  scrubStack();
  collect();
  EXPECT_EQ(liveNodes(), 2);
  monitorEnter(s.monitor);
  s.flags.release = 1;
  monitorNotify(s.monitor, 1);
  monitorExit(s.monitor);
  thread->join();
  EXPECT_EQ(s.survived.load(), 1);
}

// ---- Nested safe regions ------------------------------------------------------

// A thread inside an outer safe region runs inner ones there and then waits
// on inside the outer one. What it shares with the test lies in a global,
// not in the test's frame: with again set the thread writes it while the
// test's collection scans that frame.
struct Nesting {
  int32_t depth = 0;  // inner regions inside one another
  bool again = false;  // enters them over and over until released, not once
  std::atomic<int> rounds{0};  // times the inner regions returned
  std::atomic<int> entered{0};  // inner regions of the last round
};
Nesting g_nesting;

// depth regions inside one another; how many ran.
int32_t innerRegions(int32_t depth) {
  if (depth == 0) return 0;
  return runParked([depth] { return innerRegions(depth - 1) + 1; });
}

void blockInsideNestedRegions(Survivor* s) {
  std::atomic<int>* release = &s->flags.release;
  runParked([release] {
    // Not a managed wait: the thread stays in this one region until released.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool enter = true;
    while (release->load() == 0 && std::chrono::steady_clock::now() < until) {
      if (enter) {
        g_nesting.entered = innerRegions(g_nesting.depth);
        ++g_nesting.rounds;
        enter = g_nesting.again;
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  });
  s->flags.done = 1;
}

// Only the outermost region parks and unparks the thread: after its inner
// regions returned it still counts as parked, and a collection on another
// thread goes on while it waits in the outer region. A thread let go at an
// inner region's end would hold the collection up for ever (the time limit
// ends the test program then).
TEST_F(ThreadTest, CollectionWhileAnotherThreadWaitsInsideAnOuterRegion) {
  struct Shape {
    const char* name;
    int32_t depth;
    bool again;
  };
  const Shape shapes[] = {
      {"one inner region", 1, false},
      {"an inner region inside an inner one", 2, false},
      // The depth changes during the collection's scan of the thread.
      {"inner regions over and over while the collection runs", 1, true},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    g_nesting.depth = shape.depth;
    g_nesting.again = shape.again;
    g_nesting.rounds = 0;
    g_nesting.entered = 0;
    Survivor s;
    auto* thread = startTask(holdLocalAcross<blockInsideNestedRegions>, &s);
    awaitFlag(g_nesting.rounds);
    scrubStack();
    returnWithin(2000, std::string("a collection beside a thread in nested regions (") + shape.name + ")",
                 [this] { collect(); });
    EXPECT_EQ(s.flags.done.load(), 0) << "the thread left its outer region before the collection";
    EXPECT_EQ(g_nesting.entered.load(), shape.depth);
    s.flags.release = 1;
    thread->join();
    EXPECT_EQ(s.survived.load(), 1);  // its local, above the outer anchor, was scanned
  }
}

TEST_F(ThreadTest, CollectionRequestedFromAnotherThread) {
  Survivor s;
  auto* thread = startTask(
      [](void* c) {
        auto* s = static_cast<Survivor*>(c);
        awaitFlag(s->flags.release);
        getObjectManager()->gc(kGcFull);
        s->flags.done = 1;
      },
      &s);
  TestNode* mine = newInstance<TestNode>();
  s.flags.release = 1;
  awaitFlag(s.flags.done);  // parked in sleep while the other thread collects
  thread->join();
  EXPECT_TRUE(isLive(mine));
}

TEST_F(ThreadTest, RunningThreadObjectSurvivesUnreferenced) {
  Flags flags;
  startTask(startedThenAwaitRelease, &flags);
  awaitFlag(flags.started);
  scrubStack();
  collect();
  int32_t threads = 0;
  for (int32_t i = 0; i < om()->registryCount(); ++i) threads += om()->registryAt(i)->classId == cid::java_lang_Thread;
  EXPECT_EQ(threads, 1);
  flags.release = 1;
  while (ThreadTable::activeCount() > 1) java_lang_Thread::sleep(1);
}

}  // namespace
