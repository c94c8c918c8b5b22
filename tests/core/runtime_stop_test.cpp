// Runtime teardown with other managed threads alive: a thread that is
// collecting when the stop begins, and threads that are stopped for good.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "core/classlib/java_lang_Thread.h"
#include "core/object_manager.h"
#include "core/runtime.h"
#include "core/threads.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/test_objects.h"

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

}  // namespace
