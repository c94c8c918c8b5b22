#pragma once
// java_util_TimerThread: the managed thread of a java_util_Timer. Its run
// waits for the earliest task of the queue, runs it (holding no lock) and
// reschedules a repeating one. It ends itself when the queue stays empty
// through 30 s of the tick, or is found empty after the timer was
// cancelled; the timer starts a fresh thread for a later task.
//
// The thread marks itself finished under the queue's monitor before it
// leaves, so a task scheduled while it is on its way out goes to a fresh
// thread instead of a queue that nobody serves any more.

#include <cstdint>

#include "core/classlib/java_lang_Thread.h"

class java_util_TaskQueue;

class java_util_TimerThread : public java_lang_Thread {
 public:
  static constexpr uint16_t kClassId = cid::java_util_TimerThread;
  // How long the thread waits for a task before it ends, in ms.
  static constexpr int64_t kIdleMillis = 30000;

  void run() override;  // the Runnable entry: mainLoop

  void initFields();
  // A Thread with the creating thread's priority, serving queue.
  void construct(java_util_TaskQueue* queue);

  void mainLoop();

  // How long one wait on the queue may last in real time, for a wait of ms
  // of the tick: at least 1 (0 would wait without limit) and at most
  // kMaxWaitMs (clamped, not wrapped). A settable tick (tests) does not move
  // with real time, so then waits are short slices after which the loop
  // reads the tick again.
  static uint32_t realWaitMillis(int64_t ms);

  uint8_t newTasksMayBeScheduled;  // 1 until the timer is cancelled
  java_util_TaskQueue* queue;
  uint8_t finished;  // set under the queue's monitor as the loop ends

 private:
  // With the queue's monitor held: waits while the queue is empty and tasks
  // may come, at most kIdleMillis of the tick.
  void waitWhileIdle();
};
