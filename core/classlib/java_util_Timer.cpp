/*
 * Each schedule call checks its arguments, turns them into an absolute time and a signed period,
 * and passes them to sched. sched marks the task and adds it to the queue under the queue's
 * monitor. The timer thread is built over the same queue. sched and cancel notify the queue's
 * monitor when the earliest task changes or the queue is cleared. The sign of the stored period
 * selects fixed delay (negative) or fixed rate (positive).
 */
#include "core/classlib/java_util_Timer.h"

#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/classlib/java_util_Date.h"
#include "core/classlib/java_util_TaskQueue.h"
#include "core/classlib/java_util_TimerTask.h"
#include "core/classlib/java_util_TimerThread.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/threads.h"
#include "core/trace.h"

namespace {

constexpr int32_t kNegativeDelay = 187;
constexpr int32_t kNonPositivePeriod = 188;
constexpr int32_t kNegativeTime = 189;
constexpr int32_t kTimerCancelled = 190;
constexpr int32_t kTaskNotNew = 191;

template <class E>
void refuse(int32_t constant) {
  throwNew<E>(getStringConstant(constant));
}

bool delayAccepted(int64_t delay) {
  if (delay >= 0) return true;
  refuse<java_lang_IllegalArgumentException>(kNegativeDelay);
  return false;
}

bool periodAccepted(int64_t period) {
  if (period > 0) return true;
  refuse<java_lang_IllegalArgumentException>(kNonPositivePeriod);
  return false;
}

// The time of a Date argument; a null one is reported.
bool timeOf(java_util_Date* date, int64_t& time) {
  if (!date) {
    // A null Date is reported as a null pointer, and the caller then skips sched.
    reportNullPointer();
    return false;
  }
  time = date->getTime();
  return true;
}

int64_t now() { return java_lang_System::currentTimeMillis(); }

// A thread that cannot be made yields null and nothing is started.
java_util_TimerThread* startTimerThread(java_util_TaskQueue* queue) {
  auto* thread = newInstance<java_util_TimerThread>(queue);
  if (thread) thread->start();
  return thread;
}

}  // namespace

void java_util_Timer::initFields() {
  queue = nullptr;
  thread = nullptr;
  registerReferenceFields(this, {&queue, &thread});
}

void java_util_Timer::construct() {
  initFields();
  Object::construct();
  queue = newInstance<java_util_TaskQueue>();
  thread = startTimerThread(queue);
}

void java_util_Timer::scheduleDelay(java_util_TimerTask* task, int64_t delay) {
  if (delayAccepted(delay)) sched(task, now() + delay, 0);
}

void java_util_Timer::scheduleAt(java_util_TimerTask* task, java_util_Date* time) {
  int64_t t;
  if (timeOf(time, t)) sched(task, t, 0);
}

void java_util_Timer::scheduleDelayPeriod(java_util_TimerTask* task, int64_t delay, int64_t period) {
  // The negated period marks a fixed delay: a period of 500 is stored as -500.
  if (delayAccepted(delay) && periodAccepted(period)) sched(task, now() + delay, -period);
}

void java_util_Timer::scheduleAtPeriod(java_util_TimerTask* task, java_util_Date* first, int64_t period) {
  int64_t t;
  // The period is checked before the Date, so when both are wrong only the period refusal is left.
  if (periodAccepted(period) && timeOf(first, t)) sched(task, t, -period);
}

void java_util_Timer::scheduleAtFixedRateDelay(java_util_TimerTask* task, int64_t delay, int64_t period) {
  if (delayAccepted(delay) && periodAccepted(period)) sched(task, now() + delay, period);
}

void java_util_Timer::scheduleAtFixedRateAt(java_util_TimerTask* task, java_util_Date* first, int64_t period) {
  int64_t t;
  if (periodAccepted(period) && timeOf(first, t)) sched(task, t, period);
}

void java_util_Timer::cancel() {
  // The flag change and the clearing happen under the queue's monitor, the same one sched holds
  // while it tests the flag.
  Synchronized onQueue(queue);
  thread->newTasksMayBeScheduled = 0;
  queue->clear();
  // Notified so that a thread waiting on the queue's monitor looks at the queue again.
  monitorNotify(queue, 1);
}

void java_util_Timer::sched(java_util_TimerTask* task, int64_t time, int64_t period) {
  // time and task are checked before the monitor is taken, so a negative time is reported even
  // when task is also null.
  if (time < 0) {
    refuse<java_lang_IllegalArgumentException>(kNegativeTime);
    return;
  }
  if (!task) {
    reportNullPointer();
    return;
  }
  Synchronized onQueue(queue);
  if (!thread->newTasksMayBeScheduled) {
    refuse<java_lang_IllegalStateException>(kTimerCancelled);
    return;
  }
  // A finished or dead thread is replaced by a new one over the same queue. If starting the new
  // one fails, the old reference stays.
  if (thread->finished || !thread->isAlive()) {
    if (java_util_TimerThread* fresh = startTimerThread(queue)) thread = fresh;
  }
  {
    // The task's lock is taken inside the queue's monitor, in the order the task's lock rules
    // require. A task that is already scheduled, executed or cancelled is refused here, before the
    // queue changes.
    Synchronized onTask(task->lock);
    if (task->state != java_util_TimerTask::VIRGIN) {
      refuse<java_lang_IllegalStateException>(kTaskNotNew);
      return;
    }
    task->nextExecutionTime = time;
    task->period = period;
    task->state = java_util_TimerTask::SCHEDULED;
  }
  queue->add(task);
  // Notification is needed only when the new task became the earliest, since only then does the
  // earliest due time change.
  if (queue->getMin() == task) monitorNotify(queue, 1);
}
