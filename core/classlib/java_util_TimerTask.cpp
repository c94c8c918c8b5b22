/*
 * Holds a timer task's state and times under its own lock object, the one Timer.sched takes while
 * marking the task scheduled. cancel and scheduledExecutionTime read and change them under the
 * same lock.
 */
#include "core/classlib/java_util_TimerTask.h"

#include "core/threads.h"

void* java_util_TimerTask::queryInterface(int32_t interfaceId) {
  return interfaceId == cid::java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
}

void java_util_TimerTask::initFields() {
  lock = nullptr;
  state = VIRGIN;
  nextExecutionTime = 0;
  period = 0;
  registerReferenceFields(this, {&lock});
}

void java_util_TimerTask::construct() {
  initFields();
  Object::construct();
  lock = newInstance<Object>();
  state = VIRGIN;
  period = 0;
}

bool java_util_TimerTask::cancel() {
  Synchronized sync(lock);
  bool wasScheduled = state == SCHEDULED;
  state = CANCELLED;
  return wasScheduled;
}

int64_t java_util_TimerTask::scheduledExecutionTime() {
  Synchronized sync(lock);
  // One period step is undone. A fixed delay stores period as -p, so adding it subtracts p: next
  // 1500 with period -500 gives 1000.
  return period < 0 ? nextExecutionTime + period : nextExecutionTime - period;
}
