#pragma once
// java_util_Timer: schedules java_util_TimerTasks on its own timer thread.
// Times are milliseconds of the tick (java_lang_System::currentTimeMillis).
//
// Refused calls leave an exception pending and change nothing:
// IllegalArgumentException for a negative delay (string constant 187), a
// period of 0 or less (188) or a negative time (189); IllegalStateException
// once the timer is cancelled (190) or for a task that is not new (191).

#include <cstdint>

#include "core/object.h"

class java_util_Date;
class java_util_TaskQueue;
class java_util_TimerTask;
class java_util_TimerThread;

class java_util_Timer : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_util_Timer;

  void initFields();
  // A queue and a started timer thread over it.
  void construct();

  // One run, after delay ms or at a time.
  void scheduleDelay(java_util_TimerTask* task, int64_t delay);
  void scheduleAt(java_util_TimerTask* task, java_util_Date* time);
  // Repeated with a fixed delay of period ms between the end of one run's
  // turn and the next.
  void scheduleDelayPeriod(java_util_TimerTask* task, int64_t delay, int64_t period);
  void scheduleAtPeriod(java_util_TimerTask* task, java_util_Date* first, int64_t period);
  // Repeated at a fixed rate: each run is due period ms after the previous
  // due time, so a late task may run several times in a row.
  void scheduleAtFixedRateDelay(java_util_TimerTask* task, int64_t delay, int64_t period);
  void scheduleAtFixedRateAt(java_util_TimerTask* task, java_util_Date* first, int64_t period);

  // No task is run any more and none is accepted.
  void cancel();

  // Schedules task at time with period (see java_util_TimerTask); starts a
  // fresh thread when the current one has finished.
  void sched(java_util_TimerTask* task, int64_t time, int64_t period);

  java_util_TaskQueue* queue;
  java_util_TimerThread* thread;  // replaced when a finished thread is restarted
};
