/*
 * Tests the Calendar and its text form on a fixed wall clock. The time is turned into fields on
 * both sides of the Gregorian cutover and back, with out-of-range dates rolling over. set stores
 * masked raw values, and HOUR and AM_PM wait for each other. Daylight saving shifts the local
 * fields. The shared instance, the Date handed out by getTime, equality, and the floor-division
 * and Julian-day helpers are also checked. CalendarImpl adds the printed forms built from name
 * constants.
 */
#include "core/classlib/java_util_Calendar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/classlib/java_util_Date.h"
#include "core/classlib/java_util_TimeZone.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/string.h"
#include "core/threads.h"
#include "platform/clock.h"
#include "tests/support/constant_pool_fixture.h"

namespace {

using C = java_util_Calendar;

// Milliseconds in one day.
constexpr int64_t kDay = 86400000;
constexpr int32_t kHour = 3600000;
// The instant of 15 October 1582 00:00 UTC, the first Gregorian day; earlier instants are read in
// the Julian calendar.
constexpr int64_t kCutover = -12219292800000LL;

// month is 0-based and dayOfWeek runs from 1 for Sunday, so 1 January 1970, a Thursday, is {1970,
// 0, 1, 5}.
struct Fields {
  int32_t year, month, date, dayOfWeek, hour, minute, second, millis;
  bool operator==(const Fields&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Fields& f) {
  return out << f.year << "-" << f.month << "-" << f.date << " (" << f.dayOfWeek << ") " << f.hour << ":" << f.minute
             << ":" << f.second << "." << f.millis;
}

class CalendarTest : public MovingConstantPoolTest {
 protected:
  // The wall clock is fixed at 1234567890 seconds, which is 13 February 2009 23:31:30 UTC.
  // Constant 174 is the prefix of a zone's refusal message.
  void SetUp() override {
    MovingConstantPoolTest::SetUp();
    platform::setFakeWallClockSeconds(1234567890);
    putConstant(174, "c174:");
  }
  void TearDown() override {
    platform::clearFakeWallClock();
    MovingConstantPoolTest::TearDown();
  }

  // Builds a zone with a fixed raw offset in milliseconds and no daylight saving, and an optional
  // id.
  static java_util_TimeZoneImpl* offsetZone(int32_t offset, const char* id = nullptr) {
    auto* zone = rawNew<java_util_TimeZoneImpl>();
    zone->constructWithOffset(offset, id ? newStringFromCString(id) : nullptr);
    return zone;
  }
  // +1 h, daylight saving from the last Sunday of March 01:00 to the last
  // Sunday of October 02:00 (local standard time).
  static java_util_TimeZoneImpl* europeanZone() {
    auto* zone = rawNew<java_util_TimeZoneImpl>();
    zone->constructWithRules(kHour, nullptr, 2, -1, 1, kHour, 9, -1, 1, 2 * kHour, kHour);
    return zone;
  }
  // The zone is set before the time, so the fields are computed in that zone.
  static C* calendarAt(int64_t t, java_util_TimeZone* zone = nullptr) {
    C* c = newInstance<C>();
    if (zone) c->setTimeZone(zone);
    c->setTimeInMillis(t);
    return c;
  }
  static Fields fieldsOf(C* c) {
    // DAY_OF_WEEK is read first because asking for it recomputes the fields, so the later reads
    // see normalized values.
    int32_t dayOfWeek = c->get(C::DAY_OF_WEEK);
    return {c->get(C::YEAR),        c->get(C::MONTH),  c->get(C::DATE),   dayOfWeek,
            c->get(C::HOUR_OF_DAY), c->get(C::MINUTE), c->get(C::SECOND), c->get(C::MILLISECOND)};
  }
  // Fields are set one by one, and dayOfWeek is never set, so the calendar has to compute it.
  static void setFields(C* c, const Fields& f) {
    c->set(C::YEAR, f.year);
    c->set(C::MONTH, f.month);
    c->set(C::DATE, f.date);
    c->set(C::HOUR_OF_DAY, f.hour);
    c->set(C::MINUTE, f.minute);
    c->set(C::SECOND, f.second);
    c->set(C::MILLISECOND, f.millis);
  }
  // The pending exception's class id (0 for none) and message; cleared.
  static std::pair<int32_t, std::string> takePending() {
    java_lang_Throwable* pending = getPendingException();
    currentThreadState()->pendingException = nullptr;
    if (!pending) return {0, ""};
    return {pending->classId, narrow(pending->getMessage())};
  }
};
NF_MOVING_HEAP_SUITE(CalendarTest);

// Negative times floor to the day before, so -1 is the last millisecond of 1969. Years count
// through 0 (1 BC) into negatives, and 1500 keeps its Julian leap day.
TEST_P(CalendarTest, InstantsBecomeFieldsOnBothSidesOfTheCutover) {
  struct Case {
    int64_t time;
    Fields fields;
  } cases[] = {
      {0, {1970, 0, 1, 5, 0, 0, 0, 0}},
      {-1, {1969, 11, 31, 4, 23, 59, 59, 999}},
      {kCutover, {1582, 9, 15, 6, 0, 0, 0, 0}},          // first Gregorian day, a Friday
      {kCutover - kDay, {1582, 9, 4, 5, 0, 0, 0, 0}},    // the Julian day before it
      {kCutover - 1, {1582, 9, 4, 5, 23, 59, 59, 999}},
      {951782400000, {2000, 1, 29, 3, 0, 0, 0, 0}},
      {978220800000, {2000, 11, 31, 1, 0, 0, 0, 0}},     // last day of a 400-year cycle
      {-11644560000000, {1600, 11, 31, 1, 0, 0, 0, 0}},
      {-14825894400000, {1500, 1, 29, 7, 0, 0, 0, 0}},   // Julian leap day in a century year
      {-62135769600000, {1, 0, 1, 7, 0, 0, 0, 0}},
      {-62162294400000, {0, 1, 29, 1, 0, 0, 0, 0}},      // 1 BC, a Julian leap year
      {-65291529600001, {-100, 11, 31, 7, 23, 59, 59, 999}},
      {1247663109007, {2009, 6, 15, 4, 13, 5, 9, 7}},
      {253402300799999, {9999, 11, 31, 6, 23, 59, 59, 999}},
  };
  for (const Case& c : cases) {
    C* calendar = calendarAt(c.time);
    EXPECT_EQ(fieldsOf(calendar), c.fields) << c.time;
    EXPECT_EQ(calendar->getTimeInMillis(), c.time);
  }
  EXPECT_EQ(getPendingException(), nullptr);
}

TEST_P(CalendarTest, FieldsBecomeInstantsAndOutOfRangeDatesRollOver) {
  struct Case {
    int32_t year, month, date;
    int64_t time;
    int32_t normalYear, normalMonth, normalDate;
    // The zone is asked with the day as stored and refuses one outside the
    // month (IllegalArgumentException left pending, offset 0).
    bool zoneRefuses;
  } cases[] = {
      {1970, 0, 1, 0, 1970, 0, 1, false},
      {1582, 9, 15, kCutover, 1582, 9, 15, false},
      {1582, 9, 4, kCutover - kDay, 1582, 9, 4, false},
      {1582, 9, 10, -12218860800000, 1582, 9, 20, false},  // no such day: read as Julian
      {2000, 1, 29, 951782400000, 2000, 1, 29, false},
      {1900, 1, 29, -2203891200000, 1900, 2, 1, false},    // not a Gregorian leap year
      {1500, 1, 29, -14825894400000, 1500, 1, 29, false},  // but a Julian one
      {2009, 3, 31, 1241136000000, 2009, 4, 1, true},      // 31 April is 1 May
      {2009, 2, 0, 1235779200000, 2009, 1, 28, true},      // day 0 is the last of the month before
      {0, 1, 29, -62162294400000, 0, 1, 29, false},
      {-3, 0, 1, -62262000000000, -3, 0, 1, false},
  };
  for (const Case& c : cases) {
    C* calendar = calendarAt(0);
    setFields(calendar, {c.year, c.month, c.date, 0, 0, 0, 0, 0});
    // set only stores, so DATE reads back as written, for example 31 for 31 April, until a
    // recomputation.
    EXPECT_EQ(calendar->get(C::DATE), c.date) << "stored bits read back before any recomputation";
    EXPECT_EQ(calendar->getTimeInMillis(), c.time) << c.year << "-" << c.month << "-" << c.date;
    EXPECT_EQ(takePending().first, c.zoneRefuses ? cid::java_lang_IllegalArgumentException : 0);
    // Asking for DAY_OF_WEEK recomputes all fields, so 2009-3-31 now reads as 2009-4-1 and day 0
    // of March as 28 February.
    calendar->get(C::DAY_OF_WEEK);  // recomputes the fields
    EXPECT_EQ(calendar->get(C::YEAR), c.normalYear);
    EXPECT_EQ(calendar->get(C::MONTH), c.normalMonth);
    EXPECT_EQ(calendar->get(C::DATE), c.normalDate);
  }
  EXPECT_EQ(getPendingException(), nullptr);
}

TEST_P(CalendarTest, MonthThirteenRollsIntoTheNextYearButTheZoneRefusesIt) {
  // The Julian day is that of February 2010; the zone is asked with month
  // 13, refuses it and gives 0, so the offset taken is minus the raw offset.
  C* calendar = calendarAt(0, offsetZone(kHour));
  setFields(calendar, {2009, 13, 1, 0, 0, 0, 0, 0});
  EXPECT_EQ(calendar->getTimeInMillis(), 1264982400000);
  auto [classId, message] = takePending();
  EXPECT_EQ(classId, cid::java_lang_IllegalArgumentException);
  EXPECT_EQ(message, "c174:13");
  // The zone answered 0 for the refused month, so daylight saving is recorded as minus the raw
  // hour, as the comment above explains.
  EXPECT_EQ(calendar->dstOffset, -kHour);
}

TEST_P(CalendarTest, FieldsAndInstantsRoundTrip) {
  java_util_TimeZone* zones[] = {java_util_TimeZone::getDefault(), offsetZone(19800000), offsetZone(-8 * kHour)};
  C* from = calendarAt(0);
  C* to = calendarAt(0);
  uint64_t state = 0x2545F4914F6CDD1DULL;
  auto next = [&state] {
    // A 64-bit linear congruential step from a fixed seed, so every run checks the same 300
    // instants; the top 53 bits are used, which makes next() never negative.
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<int64_t>(state >> 11);
  };
  for (int32_t i = 0; i < 300; ++i) {
    // Years -500 to 4500, and a band of about ten years around the cutover.
    int64_t t = i % 3 == 0 ? kCutover + next() % 300000000000LL : next() % 80000000000000LL;
    // i % 3 picks both the band and the zone, so the band around the cutover is always read in the
    // default zone.
    java_util_TimeZone* zone = zones[i % 3];
    from->setTimeZone(zone);
    to->setTimeZone(zone);
    from->setTimeInMillis(t);
    Fields f = fieldsOf(from);
    setFields(to, f);
    ASSERT_EQ(to->getTimeInMillis(), t) << f << " offset " << zone->getRawOffset();
    ASSERT_EQ(fieldsOf(to), f);
  }
  EXPECT_EQ(getPendingException(), nullptr);
}

// A HOUR set waits as pendingHour for its AM_PM, and the reverse, whichever comes first. HOUR 12
// with AM gives hour 0, and with PM gives 12. A lone HOUR of 15 is cut to 12. A lone AM_PM leaves
// the hour at 3, and a HOUR_OF_DAY set drops whatever was waiting.
TEST_P(CalendarTest, HourAndAmPmCombineInEitherOrder) {
  struct Step {
    int32_t field, value;
  };
  struct Case {
    std::initializer_list<Step> steps;
    int32_t hourOfDay;
  } cases[] = {
      {{{C::HOUR, 5}, {C::AM_PM, 1}}, 17},
      {{{C::AM_PM, 1}, {C::HOUR, 5}}, 17},
      {{{C::HOUR, 12}, {C::AM_PM, 0}}, 0},
      {{{C::AM_PM, 0}, {C::HOUR, 12}}, 0},
      {{{C::AM_PM, 1}, {C::HOUR, 12}}, 12},
      {{{C::HOUR, 12}, {C::AM_PM, 1}}, 12},
      {{{C::HOUR, 15}}, 12},                      // cut to 12 without a pending AM_PM
      {{{C::AM_PM, 1}}, 3},                      // waits for its HOUR: the hour stays
      {{{C::HOUR, 5}, {C::HOUR_OF_DAY, 9}, {C::AM_PM, 1}}, 9},  // HOUR_OF_DAY drops what waits
      {{{C::HOUR_OF_DAY, 25}}, 1},
  };
  for (const Case& c : cases) {
    C* calendar = calendarAt(3 * kHour);
    for (const Step& s : c.steps) calendar->set(s.field, s.value);
    EXPECT_EQ(calendar->get(C::HOUR_OF_DAY), c.hourOfDay);
  }
  struct Reading {
    int32_t hourOfDay, hour, amPm;
  } readings[] = {{0, 12, 0}, {1, 1, 0}, {11, 11, 0}, {12, 12, 1}, {13, 1, 1}, {23, 11, 1}};
  for (const Reading& r : readings) {
    // Readings: hour 0 shows HOUR 12 AM, 12 shows 12 PM, and 13 shows 1 PM, and the 59 minutes
    // must not change this.
    C* calendar = calendarAt(r.hourOfDay * static_cast<int64_t>(kHour) + 59 * 60000);
    EXPECT_EQ(calendar->get(C::HOUR), r.hour) << r.hourOfDay;
    EXPECT_EQ(calendar->get(C::AM_PM), r.amPm) << r.hourOfDay;
  }
}

// set masks each value to its field's width: MONTH 17 & 15 = 1, MINUTE 69 & 63 = 5, SECOND 134 &
// 63 = 6, MILLISECOND 1031 & 1023 = 7. It also clears isTimeSet and dayOfWeek until something
// recomputes.
TEST_P(CalendarTest, SetStoresMaskedBitsUntilSomethingRecomputes) {
  C* calendar = calendarAt(0);
  calendar->set(C::YEAR, 2009);
  calendar->set(C::MONTH, 17);  // & 15
  calendar->set(C::DATE, 31);
  calendar->set(C::MINUTE, 64 + 5);
  calendar->set(C::SECOND, 128 + 6);
  calendar->set(C::MILLISECOND, 1024 + 7);
  EXPECT_EQ(calendar->isTimeSet, 0);
  EXPECT_EQ(calendar->dayOfWeek, 0);
  EXPECT_EQ(calendar->get(C::MONTH), 1);
  EXPECT_EQ(calendar->get(C::DATE), 31);  // 31 February, as set
  EXPECT_EQ(calendar->get(C::MINUTE), 5);
  EXPECT_EQ(calendar->get(C::SECOND), 6);
  EXPECT_EQ(calendar->get(C::MILLISECOND), 7);
  // Recomputing turns 31 February 2009 into 3 March, a Tuesday, and sets isTimeSet again.
  EXPECT_EQ(calendar->get(C::DAY_OF_WEEK), 3);  // recomputes: Tuesday 3 March 2009
  EXPECT_EQ(calendar->get(C::MONTH), 2);
  EXPECT_EQ(calendar->get(C::DATE), 3);
  EXPECT_EQ(calendar->isTimeSet, 1);
}

TEST_P(CalendarTest, UnknownFieldNumbersAreRefused) {
  // Field numbers outside the accepted set are refused with ArrayIndexOutOfBounds both by set and
  // by get, and get then returns 0.
  for (int32_t field : {0, 3, 4, 6, 8, 15, -1}) {
    C* calendar = calendarAt(0);
    ASSERT_EQ(calendar->dstValid, 1);
    calendar->set(field, 1);
    EXPECT_EQ(takePending().first, cid::java_lang_ArrayIndexOutOfBoundsException) << field;
    EXPECT_EQ(calendar->isTimeSet, 0);  // cleared before the refusal
    EXPECT_EQ(calendar->dayOfWeek, 0);
    EXPECT_EQ(calendar->dstValid, 1);   // only accepted fields clear it
    EXPECT_EQ(calendar->get(field), 0);
    EXPECT_EQ(takePending().first, cid::java_lang_ArrayIndexOutOfBoundsException) << field;
  }
}

// In July the local time is UTC plus the raw hour plus an hour of daylight saving, so 12:00 UTC
// reads as 14:00. computeZoneOffset returns the sum of the two.
TEST_P(CalendarTest, DaylightSavingMovesTheLocalFields) {
  java_util_TimeZoneImpl* zone = europeanZone();
  struct Case {
    int64_t time;
    Fields local;
    int32_t dstOffset;
  } cases[] = {
      {1247659200000, {2009, 6, 15, 4, 14, 0, 0, 0}, kHour},    // 12:00 UTC in July
      {1247697000000, {2009, 6, 16, 5, 0, 30, 0, 0}, kHour},    // 22:30 UTC: past local midnight
      {1232020800000, {2009, 0, 15, 5, 13, 0, 0, 0}, 0},        // 12:00 UTC in January
  };
  for (const Case& c : cases) {
    C* calendar = calendarAt(c.time, zone);
    EXPECT_EQ(fieldsOf(calendar), c.local) << c.time;
    EXPECT_EQ(calendar->dstOffset, c.dstOffset);
    EXPECT_EQ(calendar->computeZoneOffset(), kHour + c.dstOffset);
    // And back: local fields to the instant.
    C* back = calendarAt(0, zone);
    setFields(back, c.local);
    EXPECT_EQ(back->getTimeInMillis(), c.time);
  }
  // 01:30 on 29 March 2009 lies in the skipped hour: read as standard time
  // it is past the change, so daylight saving is taken off as well.
  C* skipped = calendarAt(0, zone);
  setFields(skipped, {2009, 2, 29, 0, 1, 30, 0, 0});
  EXPECT_EQ(skipped->getTimeInMillis(), 1238283000000);  // 23:30 UTC the day before
  EXPECT_EQ(getPendingException(), nullptr);
}

// The constructor reads the wall clock in the default zone, with no pending hour or AM_PM (-1). It
// also fills the static month-start tables: 334 is the day count before December in a common year,
// and 335 in a leap year.
TEST_P(CalendarTest, ConstructorReadsTheWallClockInTheDefaultZone) {
  C* calendar = newInstance<C>();
  EXPECT_EQ(calendar->getTimeInMillis(), 1234567890000);
  EXPECT_EQ(fieldsOf(calendar), (Fields{2009, 1, 13, 6, 23, 31, 30, 0}));
  EXPECT_EQ(calendar->getTimeZone(), java_util_TimeZone::getDefault());
  EXPECT_EQ(calendar->pendingHour, -1);
  EXPECT_EQ(calendar->pendingAmPm, -1);
  IntArray* starts = getStaticClass()->java_util_Calendar.monthStartDays;
  IntArray* leapStarts = getStaticClass()->java_util_Calendar.leapMonthStartDays;
  ASSERT_NE(starts, nullptr);
  ASSERT_NE(leapStarts, nullptr);
  EXPECT_EQ(starts->elements()[11], 334);
  EXPECT_EQ(leapStarts->elements()[11], 335);
}

// getInstance always hands out the same calendar. getInstanceForZone moves it into the given zone
// and returns it, so 23:31 UTC on the 13th reads as 01:31 on the 14th.
TEST_P(CalendarTest, SharedInstanceMovesIntoAnotherZone) {
  C* shared = C::getInstance();
  EXPECT_EQ(C::getInstance(), shared);
  EXPECT_EQ(shared->get(C::HOUR_OF_DAY), 23);
  java_util_TimeZoneImpl* zone = offsetZone(2 * kHour);
  EXPECT_EQ(C::getInstanceForZone(zone), shared);
  EXPECT_EQ(shared->getTimeZone(), zone);
  EXPECT_EQ(shared->get(C::HOUR_OF_DAY), 1);  // the same instant, two hours on
  EXPECT_EQ(shared->get(C::DATE), 14);
  EXPECT_EQ(shared->getTimeInMillis(), 1234567890000);
}

// getTime keeps handing out one Date, which takes the calendar's time only when asked for again. A
// Date's time stays as it was until then: after setting YEAR to 1971 it reads 365 days later only
// on the next getTime.
TEST_P(CalendarTest, GetTimeHandsOutOneDateThatKeepsItsOwnTime) {
  C* calendar = calendarAt(5000);
  java_util_Date* date = calendar->getTime();
  ASSERT_NE(date, nullptr);
  EXPECT_EQ(date->getTime(), 5000);
  calendar->set(C::YEAR, 1971);
  EXPECT_EQ(date->getTime(), 5000);  // a Date does not follow the calendar
  EXPECT_EQ(calendar->getTime(), date);
  EXPECT_EQ(date->getTime(), 365 * kDay + 5000);

  auto* other = rawNew<java_util_Date>();
  other->constructWithTime(kCutover);
  // setTime takes the other Date's time and leaves that Date unchanged.
  calendar->setTime(other);
  EXPECT_EQ(calendar->get(C::YEAR), 1582);
  EXPECT_EQ(calendar->get(C::DATE), 15);
  EXPECT_EQ(other->getTime(), kCutover);
}

// equals needs the same time and the very same zone object. before and after compare times and
// answer false for anything that is not a Calendar.
TEST_P(CalendarTest, EqualityNeedsTheSameTimeAndZone) {
  java_util_TimeZoneImpl* zone = offsetZone(kHour);
  C* a = calendarAt(1000, zone);
  C* b = calendarAt(1000, zone);
  C* otherZone = calendarAt(1000, offsetZone(kHour));
  C* later = calendarAt(2000, zone);
  EXPECT_TRUE(a->equals(a));
  EXPECT_TRUE(a->equals(b));
  EXPECT_FALSE(a->equals(otherZone));  // zones compare as objects
  EXPECT_FALSE(a->equals(later));
  EXPECT_FALSE(a->equals(newInstance<Object>()));
  EXPECT_FALSE(a->equals(nullptr));
  EXPECT_TRUE(a->before(later));
  EXPECT_FALSE(later->before(a));
  EXPECT_TRUE(later->after(a));
  EXPECT_FALSE(a->after(a));
  EXPECT_FALSE(a->before(newInstance<Object>()));
  // A stale time is recomputed before the comparison.
  b->set(C::SECOND, 2);
  EXPECT_TRUE(a->before(b));
  EXPECT_TRUE(later->equals(b));
}

// floorDivide rounds toward minus infinity and gives a remainder from 0 to d - 1: -5 / 4 is -2
// remainder 3, and -1 / 4 is -1 remainder 3.
TEST_P(CalendarTest, FloorDivisionAndDayOfWeekArithmetic) {
  struct Case {
    int32_t n, d, q, rem;
  } cases[] = {{7, 4, 1, 3}, {-1, 4, -1, 3}, {-4, 4, -1, 0}, {-5, 4, -2, 3}, {0, 12, 0, 0}, {13, 12, 1, 1}};
  for (const Case& c : cases) {
    int32_t rem = -99;
    EXPECT_EQ(C::floorDivide(c.n, c.d), c.q) << c.n << "/" << c.d;
    EXPECT_EQ(C::floorDivide(static_cast<int64_t>(c.n), static_cast<int64_t>(c.d)), c.q);
    EXPECT_EQ(C::floorDivide(c.n, c.d, rem), c.q);
    EXPECT_EQ(rem, c.rem);
    EXPECT_EQ(C::floorDivide(static_cast<int64_t>(c.n), c.d, rem), c.q);
    EXPECT_EQ(rem, c.rem);
  }
  int32_t rem = 0;
  // One millisecond before the day before the epoch floors to day -2, with kDay - 1 milliseconds
  // over.
  EXPECT_EQ(C::floorDivide(-kDay - 1, static_cast<int32_t>(kDay), rem), -2);
  EXPECT_EQ(rem, kDay - 1);
  // The epoch is Julian day 2440588, so -1 ms falls on 2440587, and Julian day 2440589 begins one
  // day after the epoch.
  EXPECT_EQ(C::millisToJulianDay(-1), 2440587);
  EXPECT_EQ(C::julianDayToMillis(2440589), kDay);
  struct Weekday {
    int64_t jd;
    int32_t dayOfWeek;
  } weekdays[] = {{2440588, 5}, {0, 2}, {-1, 1}, {-2, 7}, {-8, 1}, {-9, 7}};
  for (const Weekday& w : weekdays) EXPECT_EQ(C::julianDayToDayOfWeek(w.jd), w.dayOfWeek) << w.jd;
}

// ---- Text -------------------------------------------------------------------

class CalendarTextTest : public CalendarTest {
 protected:
  // Constants 197 to 208 hold the month names, 209 to 215 the day names, and 196 and 216 the texts
  // for a missing calendar.
  void SetUp() override {
    CalendarTest::SetUp();
    const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int32_t i = 0; i < 12; ++i) putConstant(197 + i, months[i]);
    const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int32_t i = 0; i < 7; ++i) putConstant(209 + i, days[i]);
    putConstant(196, "no date");
    putConstant(216, "no numeric date");
  }
};
NF_MOVING_HEAP_SUITE(CalendarTextTest);

// Years below 1000 are padded to four digits, while negative years print as they are (-3). The
// numeric form gives the offset as ±hhmm: 19800000 ms is +0530 and -12600000 ms is -0330.
TEST_P(CalendarTextTest, CalendarsPrintWithPaddedFieldsZoneAndYear) {
  putConstant(1, "");
  java_util_TimeZoneImpl* utc = offsetZone(0, "UTC");
  java_util_TimeZoneImpl* ahead = offsetZone(19800000, "IST");
  java_util_TimeZoneImpl* behind = offsetZone(-12600000, "NST");
  struct Case {
    int64_t time;
    java_util_TimeZone* zone;
    const char* text;
    const char* numeric;
  } cases[] = {
      {0, nullptr, "Thu Jan 01 00:00:00 1970", "1970 01 01 00 00 00 +0000"},
      {1247663109007, utc, "Wed Jul 15 13:05:09 UTC 2009", "2009 07 15 13 05 09 +0000"},
      {1247663109007, ahead, "Wed Jul 15 18:35:09 IST 2009", "2009 07 15 18 35 09 +0530"},
      {1247663109007, behind, "Wed Jul 15 09:35:09 NST 2009", "2009 07 15 09 35 09 -0330"},
      {-62009539200000, nullptr, "Thu Jan 01 00:00:00 0005", "0005 01 01 00 00 00 +0000"},
      {-62167392000000, nullptr, "Thu Jan 01 00:00:00 0000", "0000 01 01 00 00 00 +0000"},
      {-30609792000000, nullptr, "Mon Jan 01 00:00:00 1000", "1000 01 01 00 00 00 +0000"},
      {-62262000000000, nullptr, "Mon Jan 01 00:00:00 -3", "-3 01 01 00 00 00 +0000"},
  };
  for (const Case& c : cases) {
    C* calendar = calendarAt(c.time, c.zone);
    EXPECT_EQ(narrow(java_util_CalendarImpl::toString(calendar)), c.text);
    EXPECT_EQ(narrow(java_util_CalendarImpl::toISO8601String(calendar)), c.numeric);
  }
}

// A zone with no id prints constant 1, here "GMT", and a null calendar gives constants 196 and 216
// themselves.
TEST_P(CalendarTextTest, MissingZoneIdAndMissingCalendarUseTheirConstants) {
  putConstant(1, "GMT");
  EXPECT_EQ(narrow(java_util_CalendarImpl::toString(calendarAt(0))), "Thu Jan 01 00:00:00 GMT 1970");
  EXPECT_EQ(java_util_CalendarImpl::toString(nullptr), getStringConstant(196));
  EXPECT_EQ(java_util_CalendarImpl::toISO8601String(nullptr), getStringConstant(216));
  // The name tables are made once, from the constants.
  ObjectArray* months = getStaticClass()->java_util_CalendarImpl.monthNames;
  ObjectArray* days = getStaticClass()->java_util_CalendarImpl.dayNames;
  ASSERT_NE(months, nullptr);
  ASSERT_NE(days, nullptr);
  EXPECT_EQ(months->elements()[11], getStringConstant(208));
  EXPECT_EQ(days->elements()[0], getStringConstant(209));
  java_util_CalendarImpl::toString(calendarAt(0));
  // A second toString keeps the same month table, so the name tables are built once and then
  // reused.
  EXPECT_EQ(getStaticClass()->java_util_CalendarImpl.monthNames.get(), months);
}

// construct gives CalendarImpl fields and isSet arrays of 16 entries and reads the wall clock. It
// also gives the class its own leap table, where index 2 is 60, the days in January and a leap
// February.
TEST_P(CalendarTextTest, CalendarImplIsACalendarWithItsOwnTables) {
  auto* impl = rawNew<java_util_CalendarImpl>();
  impl->construct();
  EXPECT_EQ(impl->classId, cid::java_util_CalendarImpl);
  EXPECT_TRUE(instanceOf(impl, cid::java_util_Calendar));
  ASSERT_NE(impl->fields, nullptr);
  ASSERT_NE(impl->isSet, nullptr);
  EXPECT_EQ(impl->fields->length, 16);
  EXPECT_EQ(impl->isSet->length, 16);
  EXPECT_EQ(impl->getTimeInMillis(), 1234567890000);
  IntArray* leapStarts = getStaticClass()->java_util_CalendarImpl.leapMonthStartDays;
  ASSERT_NE(leapStarts, nullptr);
  EXPECT_EQ(leapStarts->elements()[2], 60);
  scrubStack();
  collect();
  // After a collection with only impl reachable, its fields and zone arrays must still be live.
  EXPECT_TRUE(isLive(impl->fields));  // registered reference fields
  EXPECT_TRUE(isLive(impl->zone));
}

}  // namespace
