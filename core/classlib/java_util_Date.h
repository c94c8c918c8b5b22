#pragma once
// java_util_Date: a point in time, in milliseconds since 1970-01-01 00:00
// UTC.
//
// Each Date keeps its own time. (Holding the one shared Calendar instead
// would make every Date answer the time last given to any of them.) Its text
// is made by a calendar set to that time, in the zone of the shared
// Calendar instance.

#include <cstdint>

#include "core/object.h"

class String;

class java_util_Date : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_util_Date;

  // Slot 1: other is a Date with the same time.
  bool equals(Object* other) override;
  // Slot 3: "Www Mmm dd hh:mm:ss zone yyyy" (see java_util_CalendarImpl).
  String* toString() override;
  // Slot 4: the high 32 bits of the time XOR the low 32 bits.
  int32_t hashCode() override;

  void initFields() { millis = 0; }
  // The current time: the millisecond tick (time since the device started).
  void construct();
  // The given time ("DateWithTime").
  void constructWithTime(int64_t t);

  int64_t getTime() { return millis; }
  void setTime(int64_t t) { millis = t; }

  int64_t millis;
};
