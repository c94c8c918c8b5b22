/*
 * Serves a timer's task queue on a managed thread. mainLoop holds the queue's monitor while it
 * waits for and picks the earliest task, and takes the task's lock to judge whether the task is
 * due. It then runs the task with no lock held; realWaitMillis bounds every wait.
 */
#include "core/classlib/java_util_TimerThread.h"

#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_util_TaskQueue.h"
#include "core/classlib/java_util_TimerTask.h"
#include "core/threads.h"
#include "platform/tick.h"

namespace {
constexpr int64_t kSettableTickSliceMs = 2;
}  // namespace

uint32_t java_util_TimerThread::realWaitMillis(int64_t ms) {
  // A settable tick does not advance by itself, so any longer wait becomes a 2 ms slice; 500
  // becomes 2.
  if (platform::fakeTickActive() && ms > kSettableTickSliceMs) ms = kSettableTickSliceMs;
  if (ms < 1) return 1;
  if (ms > static_cast<int64_t>(kMaxWaitMs)) return kMaxWaitMs;
  return static_cast<uint32_t>(ms);
}

void java_util_TimerThread::initFields() {
  newTasksMayBeScheduled = 0;
  queue = nullptr;
  finished = 0;
  registerReferenceFields(this, {&target, &queue});
}

void java_util_TimerThread::construct(java_util_TaskQueue* q) {
  initFields();
  java_lang_Thread::construct();
  newTasksMayBeScheduled = 1;
  queue = q;
}

void java_util_TimerThread::run() { mainLoop(); }

void java_util_TimerThread::waitWhileIdle() {
  int64_t start = java_lang_System::currentTimeMillis();
  while (queue->isEmpty() && newTasksMayBeScheduled) {
    // The tick wraps after 2^32 ms; the difference of two readings does not.
    auto waited = static_cast<int64_t>(static_cast<uint32_t>(java_lang_System::currentTimeMillis() - start));
    if (waited >= kIdleMillis) break;
    monitorWait(queue, realWaitMillis(kIdleMillis - waited), 0);
  }
}

void java_util_TimerThread::mainLoop() {
  for (;;) {
    java_util_TimerTask* task;
    bool fired;
    {
      Synchronized onQueue(queue);
      waitWhileIdle();
      if (queue->isEmpty()) {
        finished = 1;
        return;
      }
      task = queue->getMin();
      int64_t currentTime;
      int64_t executionTime;
      {
        Synchronized onTask(task->lock);
        if (task->state == java_util_TimerTask::CANCELLED) {
          queue->removeMin();
          // The continue leaves both scopes, so both monitors are released before the next pass.
          continue;
        }
        currentTime = java_lang_System::currentTimeMillis();
        executionTime = task->nextExecutionTime;
        fired = executionTime <= currentTime;
        if (fired) {
          // Period 0 runs once and leaves the queue. Otherwise a period of -500 at time 1000
          // reschedules to 1500, and a period of 500 due at 900 reschedules to 1400.
          if (task->period == 0) {
            queue->removeMin();
            task->state = java_util_TimerTask::EXECUTED;
          } else {
            // Fixed delay counts from this run, fixed rate from the last due time.
            queue->rescheduleMin(task->period < 0 ? currentTime - task->period : executionTime + task->period);
          }
        }
      }
      // Not due yet, so the loop waits on the queue for the remaining time; the next pass reads
      // the queue afresh, since the earliest task may have changed.
      if (!fired) monitorWait(queue, realWaitMillis(executionTime - currentTime), 0);
    }
    // The task runs outside both monitors, so other threads can schedule tasks while it runs.
    if (fired) static_cast<java_lang_Runnable*>(task)->run();
  }
}
