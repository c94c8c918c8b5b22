/*
 * Keeps timer tasks in an array-backed min-heap ordered by nextExecutionTime. add places a task at
 * slot size and moves it up with fixUp. removeMin moves the last task to slot 1 and moves it down
 * with fixDown, and rescheduleMin changes the root's time and moves it down the same way.
 */
#include "core/classlib/java_util_TaskQueue.h"

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_util_TimerTask.h"
#include "core/trace.h"

void java_util_TaskQueue::initFields() {
  queue = nullptr;
  size = 0;
  registerReferenceFields(this, {&queue});
}

void java_util_TaskQueue::construct() {
  initFields();
  Object::construct();
  queue = newObjectArray(nullptr, kInitialSlots);
  size = 0;
}

java_util_TimerTask* java_util_TaskQueue::at(int32_t k) {
  return static_cast<java_util_TimerTask*>(queue->elements()[k]);
}

void java_util_TaskQueue::put(int32_t k, java_util_TimerTask* task) { queue->elements()[k] = task; }

void java_util_TaskQueue::swap(int32_t i, int32_t j) {
  java_util_TimerTask* t = at(i);
  put(i, at(j));
  put(j, t);
}

bool java_util_TaskQueue::dueAfter(int32_t i, int32_t j) { return at(i)->nextExecutionTime > at(j)->nextExecutionTime; }

void java_util_TaskQueue::add(java_util_TimerTask* task) {
  ++size;
  // Slots 1 .. length - 1 are usable, so size reaching length means the new slot is past the end.
  // With 4 slots, the fourth task grows the array to 8.
  if (size == queue->length) {
    ObjectArray* bigger = newObjectArray(nullptr, 2 * queue->length);
    if (!bigger || !bigger->storage) {
      // After a failed growth, size is restored and the task is not added, so the heap stays as it
      // was.
      --size;
      reportFailure("java_util_TaskQueue::add: no room for the task");
      return;
    }
    java_lang_System::arraycopy(queue, 0, bigger, 0, size);
    queue = bigger;
  }
  put(size, task);
  fixUp(size);
}

void java_util_TaskQueue::removeMin() {
  put(1, at(size));
  // Nulling the vacated last slot leaves the moved task referenced only from slot 1.
  put(size, nullptr);
  --size;
  fixDown(1);
}

void java_util_TaskQueue::rescheduleMin(int64_t newTime) {
  at(1)->nextExecutionTime = newTime;
  fixDown(1);
}

void java_util_TaskQueue::clear() {
  for (int32_t i = 1; i <= size; ++i) put(i, nullptr);
  size = 0;
}

void java_util_TaskQueue::fixUp(int32_t k) {
  while (k > 1) {
    int32_t j = k / 2;
    if (!dueAfter(j, k)) break;
    swap(j, k);
    k = j;
  }
}

void java_util_TaskQueue::fixDown(int32_t k) {
  // j > 0 ends the walk on a doubled index that is not positive.
  for (int32_t j = 2 * k; j <= size && j > 0; j = 2 * k) {
    // The earlier-due of the two children is picked; on a tie the left child, j, is kept.
    if (j < size && dueAfter(j, j + 1)) ++j;
    if (!dueAfter(k, j)) break;
    swap(k, j);
    k = j;
  }
}
