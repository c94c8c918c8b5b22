#pragma once
// java_util_TimeZone, the abstract time zone, and java_util_TimeZoneImpl, its
// only implementation: a raw offset from UTC and an optional pair of
// daylight-saving rules.
//
// A rule names a month (0 = January), a day, a day of week (1 = Sunday) and
// a time of day in ms (0 .. 86400000), read in one of four modes:
//   1 the fixed day of the month (day of week 0);
//   2 the n-th given weekday of the month (day of week > 0; day -5..5, a
//     negative day counting from the end: -1 is the last);
//   3 the given weekday on or after the day (day of week < 0, day > 0);
//   4 the given weekday on or before the day (day of week < 0, day < 0).
// A zone has daylight saving when both rules have a day other than 0.
//
// Refused arguments leave IllegalArgumentException pending (the message is a
// string constant, for most followed by the offending number) and the
// operation returns 0. The month-length table gives February 29 days in
// every year, so 29 February is accepted for any year.

#include <cstdint>

#include "core/object.h"

class ByteArray;
class ObjectArray;
class String;

class java_util_TimeZone : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_util_TimeZone;

  // Slots 6 to 9. getOffset is the raw offset plus the daylight saving in
  // force at the given local standard time (era 1 is AD).
  virtual int32_t getOffset(int32_t era, int32_t year, int32_t month, int32_t day, int32_t dayOfWeek,
                            int32_t millis) = 0;
  virtual int32_t getRawOffset() = 0;
  virtual bool useDaylightTime() = 0;
  virtual String* getID();  // null here

  void initFields() {}
  void construct() {
    initFields();
    Object::construct();
  }

  // The cached default zone: a TimeZoneImpl without ID, offset or daylight
  // saving, made by the first call.
  static java_util_TimeZone* getDefault();
  // The ids of the built-in zones (string constants 175 and 186); one array
  // shared by every caller.
  static ObjectArray* getAvailableIDs();
};

class java_util_TimeZoneImpl : public java_util_TimeZone {
 public:
  static constexpr uint16_t kClassId = cid::java_util_TimeZoneImpl;
  static constexpr int32_t kMillisPerDay = 86400000;
  static constexpr int32_t kDefaultDstSavings = 3600000;

  // Rule modes.
  static constexpr int32_t kDayOfMonthMode = 1;
  static constexpr int32_t kDayOfWeekInMonthMode = 2;
  static constexpr int32_t kDayOfWeekOnOrAfterMode = 3;
  static constexpr int32_t kDayOfWeekOnOrBeforeMode = 4;

  // Month outside 0..11: IllegalArgumentException (constant 174 + month).
  int32_t getOffset(int32_t era, int32_t year, int32_t month, int32_t day, int32_t dayOfWeek,
                    int32_t millis) override;                   // slot 6
  int32_t getRawOffset() override { return rawOffset; }         // slot 7
  bool useDaylightTime() override { return useDaylight != 0; }  // slot 8
  String* getID() override { return ID; }                       // slot 9

  void initFields();
  // ID null, offset 0, no daylight saving, dstSavings 0.
  void construct();
  // No daylight saving, dstSavings 3600000.
  void constructWithOffset(int32_t rawOffset, String* ID);
  // Both rules decoded (each stops at its first refused field); then a
  // dstSavings of 0 or less is refused (constant 173). A later refusal
  // replaces an earlier one as the pending exception.
  void constructWithRules(int32_t rawOffset, String* ID, int32_t startMonth, int32_t startDay, int32_t startDayOfWeek,
                          int32_t startTime, int32_t endMonth, int32_t endDay, int32_t endDayOfWeek, int32_t endTime,
                          int32_t dstSavings);

  // The statics: the month-length table and the two built-in zones. Every
  // constructor runs it first.
  static void initStatics();

  // Under this zone's monitor: the ids array, made on the first request.
  ObjectArray* getIDs();

  // Rule checks and modes (constants 176 to 180 for the start rule, 181 to
  // 185 for the end rule).
  void decodeStartRule();
  void decodeEndRule();
  void decodeRules();

  // All arguments are checked (era 0 or 1, month 0..11, 1 <= day <=
  // monthLength, day of week 1..7, 0 <= millis < 86400000, monthLength
  // 28..31); a bad one leaves IllegalArgumentException without message.
  int32_t getOffsetInMonth(int32_t era, int32_t year, int32_t month, int32_t day, int32_t dayOfWeek, int32_t millis,
                           int32_t monthLength);

  // -1 when the moment lies before the rule's moment in its month, 0 at it,
  // 1 after it.
  static int32_t compareToRule(int32_t month, int32_t monthLength, int32_t dayOfMonth, int32_t dayOfWeek,
                               int32_t millis, int32_t ruleMode, int32_t ruleMonth, int32_t ruleDayOfWeek,
                               int32_t ruleDay, int32_t ruleMillis);

  String* ID;
  int32_t startMonth;
  int32_t startDay;
  int32_t startDayOfWeek;
  int32_t startTime;
  int32_t endMonth;
  int32_t endDay;
  int32_t endDayOfWeek;
  int32_t endTime;
  int32_t rawOffset;
  uint8_t useDaylight;
  ByteArray* monthLength;  // the shared month-length table
  int32_t startMode;
  int32_t endMode;
  int32_t dstSavings;

 private:
  // The common part of the constructors: statics, fields, superclass.
  void constructBase();
};
