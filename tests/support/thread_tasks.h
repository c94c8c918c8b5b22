#pragma once
// Managed threads for tests: a Runnable whose run calls a plain function
// with a context from the test, and a wait that keeps the waiting thread
// parkable (so collections on other threads are not held up).

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "core/classlib/java_lang_Runnable.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/object.h"
#include "core/threads.h"

// Stress tests under a sanitizer run the same rounds, fewer of them: their
// counts are divided by this.
#if defined(NIGHTFOLD_TSAN) || defined(NIGHTFOLD_SANITIZE)
constexpr int32_t kStressScale = 4;
#else
constexpr int32_t kStressScale = 1;
#endif

class TestTask : public Object, public java_lang_Runnable {
 public:
  static constexpr uint16_t kClassId = cid::CTouch;
  void* queryInterface(int32_t id) override {
    return id == cid::java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
  }
  void run() override { body(context); }
  void (*body)(void*);
  void* context;
};

// A started managed thread running body(context).
inline java_lang_Thread* startTask(void (*body)(void*), void* context) {
  auto* task = rawNew<TestTask>();
  task->body = body;
  task->context = context;
  auto* thread = rawNew<java_lang_Thread>();
  thread->constructRunnable(task);
  EXPECT_GE(thread->start(), 0);
  return thread;
}

// Waits, sleeping 1 ms a turn, until flag reaches value (20 s at most).
inline void awaitFlag(const std::atomic<int>& flag, int value = 1) {
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (flag.load() < value) {
    ASSERT_LT(std::chrono::steady_clock::now(), until) << "timed out";
    java_lang_Thread::sleep(1);
  }
}

// Waits as a managed thread (collections go on), sleeping 2 ms a turn,
// until done() is true; false when it is not within limit.
template <class Done>
bool trueWithin(Done done, std::chrono::steady_clock::duration limit) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    java_lang_Thread::sleep(2);
  }
  return true;
}

// The same until flag is set.
inline bool flagSetWithin(const std::atomic<int>& flag, std::chrono::steady_clock::duration limit) {
  return trueWithin([&flag] { return flag.load() != 0; }, limit);
}

// Takes the calling thread's pending exception: its class id, 0 for none.
inline int32_t takePendingClassId() {
  ThreadState* state = currentThreadState();
  Object* exc = state->pendingException;
  state->pendingException = nullptr;
  return exc ? exc->classId : 0;
}

// What a call made on another managed thread tells the test, in the order
// it is set. Kept in a global, never in the test's frame: the collector
// scans that frame while the call runs.
struct CallReport {
  std::atomic<int> started{0};    // the thread is about to make its call
  std::atomic<int> result{0};     // what the call answered
  std::atomic<int> exception{0};  // class id of what it left pending
  std::atomic<int> returned{0};   // it came back
  void reset() { started = result = exception = returned = 0; }
};
