#pragma once
// java_util_Calendar: converts between an instant (ms since 1970-01-01
// 00:00 UTC) and calendar fields in a time zone, Gregorian from 1582-10-15 on
// and Julian before.
//
// The date fields are packed in dateWord (year << 9 | month << 5 | day; the
// year is the proleptic year, 0 for 1 BC, in the signed bits 9 to 31), the
// time of day in timeWord (hour << 22 | minute << 16 | second << 10 |
// millisecond). set stores the bits unchecked (masked to their widths) and
// marks time and day of week stale; both are recomputed lazily. Out-of-range
// values are resolved by the arithmetic: day 0 is the last day of the month
// before, 31 of a 30-day month the first of the next, a month of 12 to 15
// rolls into the next year (the zone is still asked with the month as
// stored). A field number outside the table leaves
// ArrayIndexOutOfBoundsException pending.
//
// getInstance gives one shared instance. No lock: a calendar is not safe to
// share between threads without the caller's monitor.
//
// java_util_CalendarImpl keeps the static text formatters (what a Date's
// toString gives) and their name tables.

#include <cstdint>

#include "core/object.h"

class BoolArray;
class IntArray;
class String;
class StringBuffer;
class java_util_Date;
class java_util_TimeZone;

class java_util_Calendar : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_util_Calendar;

  // Field numbers.
  static constexpr int32_t YEAR = 1;
  static constexpr int32_t MONTH = 2;
  static constexpr int32_t DATE = 5;
  static constexpr int32_t DAY_OF_WEEK = 7;
  static constexpr int32_t AM_PM = 9;
  static constexpr int32_t HOUR = 10;
  static constexpr int32_t HOUR_OF_DAY = 11;
  static constexpr int32_t MINUTE = 12;
  static constexpr int32_t SECOND = 13;
  static constexpr int32_t MILLISECOND = 14;

  static constexpr int64_t kMillisPerDay = 86400000;
  static constexpr int64_t kEpochJulianDay = 2440588;  // 1970-01-01
  // 1582-10-15 00:00 UTC, the first Gregorian day.
  static constexpr int64_t kGregorianCutover = -12219292800000LL;

  // Slot 1: o is a Calendar with the same time and an equal zone.
  bool equals(Object* o) override;
  // Slot 6: dateWord and dayOfWeek from an instant (local time); the time
  // word is not touched.
  virtual void timeToFields(int64_t millis);
  // Slot 7: the Julian day of the date in dateWord, reckoned in the given
  // calendar; a month of 12 or more counts into the following years.
  virtual int64_t computeJulianDay(bool isGregorian, int32_t year);

  void initFields();
  // The default zone, the wall clock's current time, the fields computed.
  void construct();

  // The one shared instance, made by the first call.
  static java_util_Calendar* getInstance();
  // The shared instance, moved into zone z (its fields recomputed).
  static java_util_Calendar* getInstanceForZone(java_util_TimeZone* z);
  // A new calendar set to time t, in the zone of the shared instance (the
  // default zone while there is none). Made for a Date's text, so that the
  // shared instance is left as it is.
  static java_util_Calendar* newCalendarAt(int64_t t);

  java_util_TimeZone* getTimeZone() { return zone; }
  void setTimeZone(java_util_TimeZone* z);
  int64_t getTimeInMillis();
  void setTimeInMillis(int64_t t);
  // One Date per calendar, set to the calendar's time at each call.
  java_util_Date* getTime();
  void setTime(java_util_Date* d);

  int32_t get(int32_t field);
  void set(int32_t field, int32_t value);

  bool before(Object* o);
  bool after(Object* o);

  // The zone's offset (raw and daylight) for the current fields. Nothing in
  // the class code calls it.
  int32_t computeZoneOffset();
  // The instant from the fields; the caller marks the time set.
  void computeTime();
  // The fields from the instant.
  void computeFields();

  static int64_t julianDayToMillis(int64_t jd) { return (jd - kEpochJulianDay) * kMillisPerDay; }
  static int64_t millisToJulianDay(int64_t ms) { return floorDivide(ms, kMillisPerDay) + kEpochJulianDay; }
  // 1 = Sunday .. 7 = Saturday.
  static int32_t julianDayToDayOfWeek(int64_t jd);
  // Quotients rounded towards negative infinity for a positive divisor;
  // the remainder forms store n - q * d in rem.
  static int32_t floorDivide(int32_t n, int32_t d);
  static int64_t floorDivide(int64_t n, int64_t d);
  static int32_t floorDivide(int32_t n, int32_t d, int32_t& rem);
  static int32_t floorDivide(int64_t n, int32_t d, int32_t& rem);

  int32_t timeWord;
  int32_t dateWord;
  int32_t dayOfWeek;  // 0: not computed since the last change
  int32_t dstOffset;
  uint8_t dstValid;
  int64_t time;
  uint8_t isTimeSet;
  java_util_TimeZone* zone;
  java_util_Date* date;
  int32_t pendingHour;  // a HOUR value waiting for its AM_PM; -1 none
  int32_t pendingAmPm;  // an AM_PM value waiting for its HOUR; -1 none

 protected:
  // Runs computeTime when the time is stale.
  void makeTimeValid();
  int32_t hourOfDay() const { return timeWord >> 22; }
  void setHourOfDay(int32_t hour) { timeWord = (timeWord & 0x3FFFFF) | static_cast<int32_t>(static_cast<uint32_t>(hour) << 22); }
};

class java_util_CalendarImpl : public java_util_Calendar {
 public:
  static constexpr uint16_t kClassId = cid::java_util_CalendarImpl;

  void initFields();
  // The Calendar constructor, then the field arrays and the class's own
  // month tables.
  void construct();

  // "Www Mmm dd hh:mm:ss zone yyyy": day and month names from string
  // constants 209 to 215 and 197 to 208, the zone's ID (string constant 1
  // when it has none; left out with its blank when empty), the year padded
  // to four digits when it is 0 to 999. A null c gives string constant 196.
  static String* toString(java_util_Calendar* c);
  // "yyyy MM dd hh mm ss +hhmm": the fields and the zone's raw offset. A
  // null c gives string constant 216.
  static String* toISO8601String(java_util_Calendar* c);
  // value with a '0' in front when it is below 10.
  static void appendTwoDigits(StringBuffer* sb, int32_t value);
  // year with zeros in front to four digits when it is 0 to 999.
  static void appendYear(StringBuffer* sb, int32_t year);

  IntArray* fields;   // int[16]: field values by field number
  BoolArray* isSet;   // boolean[16]
};
