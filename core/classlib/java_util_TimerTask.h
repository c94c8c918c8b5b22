#pragma once
// java_util_TimerTask: a task for a java_util_Timer, run once or repeatedly
// on the timer's thread. Abstract: a subclass supplies the Runnable's run.
// A subclass's field initialiser registers the lock with its own reference
// fields.
//
// lock guards state and the two times. Lock order: the timer's queue
// monitor first, then a task's lock.

#include <cstdint>

#include "core/classlib/java_lang_Runnable.h"
#include "core/object.h"

class java_util_TimerTask : public Object, public java_lang_Runnable {
 public:
  static constexpr uint16_t kClassId = cid::java_util_TimerTask;

  // States.
  static constexpr int32_t VIRGIN = 0;
  static constexpr int32_t SCHEDULED = 1;
  static constexpr int32_t EXECUTED = 2;
  static constexpr int32_t CANCELLED = 3;

  void* queryInterface(int32_t interfaceId) override;  // slot 5: the Runnable

  void initFields();
  // A new lock object, state VIRGIN, period 0.
  void construct();

  // Under the lock: whether the task was scheduled; it is cancelled now,
  // whatever its state was.
  bool cancel();
  // Under the lock: the time of the latest run's schedule, from the next
  // one and the period.
  int64_t scheduledExecutionTime();

  Object* lock;
  int32_t state;
  int64_t nextExecutionTime;  // tick time of the next run
  // 0 a single run; > 0 fixed rate; < 0 fixed delay of -period.
  int64_t period;
};
