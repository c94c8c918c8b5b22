/*
 * Each method reads the one millis field through getTime: equals compares the times of two Dates,
 * hashCode folds the 64-bit time into 32 bits, and toString formats it through a fresh calendar.
 */
#include "core/classlib/java_util_Date.h"

#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_util_Calendar.h"

void java_util_Date::construct() { constructWithTime(java_lang_System::currentTimeMillis()); }

void java_util_Date::constructWithTime(int64_t t) {
  initFields();
  Object::construct();
  millis = t;
}

bool java_util_Date::equals(Object* other) {
  return other && other->classId == cid::java_util_Date && static_cast<java_util_Date*>(other)->getTime() == getTime();
}

int32_t java_util_Date::hashCode() {
  uint64_t t = static_cast<uint64_t>(getTime());
  // For example, time 0x100000002 gives 1 XOR 2 = 3.
  return static_cast<int32_t>(static_cast<uint32_t>(t >> 32) ^ static_cast<uint32_t>(t));
}

String* java_util_Date::toString() {
  return java_util_CalendarImpl::toString(java_util_Calendar::newCalendarAt(getTime()));
}
