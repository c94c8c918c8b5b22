#pragma once
// java_util_TaskQueue: a timer's scheduled tasks in a binary heap ordered by
// their next execution time. Slot 0 of the array is never used; slots
// 1 .. size hold the heap (slot k's children are 2k and 2k + 1), and no task
// is due before its parent. Of two tasks due at the same time, the one in
// place stays.
//
// Called only with the queue's monitor held.

#include <cstdint>

#include "core/object.h"

class ObjectArray;
class java_util_TimerTask;

class java_util_TaskQueue : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_util_TaskQueue;
  static constexpr int32_t kInitialSlots = 4;

  virtual bool isEmpty() { return size == 0; }  // slot 6
  virtual void clear();                         // slot 7: slots 1 .. size nulled

  void initFields();
  // A 4-slot array, no task.
  void construct();

  // A full array is replaced by one twice as long first.
  void add(java_util_TimerTask* task);
  java_util_TimerTask* getMin() { return at(1); }
  void removeMin();
  // The earliest task's next execution time becomes newTime.
  void rescheduleMin(int64_t newTime);

  void fixUp(int32_t k);
  void fixDown(int32_t k);

  ObjectArray* queue;
  int32_t size;

 private:
  java_util_TimerTask* at(int32_t k);
  void put(int32_t k, java_util_TimerTask* task);
  void swap(int32_t i, int32_t j);
  // Whether the task in slot i is due after the one in slot j.
  bool dueAfter(int32_t i, int32_t j);
};
