/*
 * Converts between a millisecond instant and packed calendar fields for one time zone. Date fields
 * live in dateWord and clock fields in timeWord. set edits those bits and clears isTimeSet, so the
 * next read rebuilds the instant through makeTimeValid and computeTime. Setting an instant runs
 * computeFields, which unpacks days through timeToFields, using Julian arithmetic before the
 * Gregorian cutover. Month and name tables are built lazily in the statics block, and CalendarImpl
 * formats a calendar as text.
 */
#include "core/classlib/java_util_Calendar.h"

#include <climits>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/classlib/java_util_Date.h"
#include "core/classlib/java_util_TimeZone.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "core/trace.h"
#include "platform/clock.h"

namespace {

// dateWord layout: day of month in bits 0-4, zero-based month in bits 5-8, year from bit 9 up; 15
// March 2024 is 2024<<9 | 2<<5 | 15 = 1036367.
constexpr int32_t kDayOfMonthMask = 31;
constexpr int32_t kMonthShift = 5;
constexpr int32_t kYearShift = 9;
// timeWord layout: milliseconds in bits 0-9, seconds in 10-15, minutes in 16-21; computeFields
// stores the hour from bit 22 up.
constexpr int32_t kMinuteShift = 16;
constexpr int32_t kSecondShift = 10;

// Julian day of 1 January of year 1 (Julian calendar) minus 3.
constexpr int64_t kJulianDayOffset = 1721423;
constexpr int32_t kFirstGregorianYear = 1582;
// A Julian day near the most negative representable time: no cutover check.
constexpr int64_t kUncheckedJulianDay = -106749550580LL;
// Days from 1 January of year 1 (Gregorian) to 1970-01-01, and from the
// Julian epoch (30 December of year 0, Gregorian) to 1970-01-01.
constexpr int64_t kGregorianEpochDays = 719162;
constexpr int64_t kJulianEpochDays = 719164;

constexpr int32_t kNoDateConstant = 196;
constexpr int32_t kNoDateNumericConstant = 216;
constexpr int32_t kFirstMonthName = 197;
constexpr int32_t kFirstDayName = 209;

// Wrapping 64-bit sum.
int64_t wrappingAdd(int64_t a, int64_t b) {
  // The sum is done in unsigned arithmetic, so it wraps instead of overflowing; callers detect the
  // wrap from the signs.
  return static_cast<int64_t>(static_cast<uint64_t>(a) + static_cast<uint64_t>(b));
}

// Each table is built only while still empty. Entries are the zero-based day of year on which each
// month starts, and the leap table is one higher from March on.
void makeMonthTables(StaticRef<IntArray>& plain, StaticRef<IntArray>& leap) {
  if (!plain) {
    IntArray* table = newIntArray(12);
    Array::fillInts(table, {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334});
    plain = table;
  }
  if (!leap) {
    IntArray* table = newIntArray(12);
    Array::fillInts(table, {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335});
    leap = table;
  }
}

// Zero-based day of year of the month's first day.
int32_t monthStartDay(bool leap, int32_t month) {
  auto& statics = getStaticClass()->java_util_Calendar;
  // Reads Calendar's own tables, which its construct builds; CalendarImpl's construct runs
  // Calendar's first, so they exist for both classes.
  return static_cast<int32_t>(Array::getInt(leap ? statics.leapMonthStartDays : statics.monthStartDays, month));
}

bool isGregorianLeapYear(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

void makeNameTable(StaticRef<ObjectArray>& table, int32_t n, int32_t firstConstant) {
  // Built once; if allocation fails the table stays empty and the next call tries again.
  if (table) return;
  ObjectArray* names = newObjectArray(nullptr, n);
  if (!names || !names->storage) return;
  for (int32_t i = 0; i < n; ++i) names->elements()[i] = getStringConstant(firstConstant + i);
  table = names;
}

// Element index of a name table; a bad index is reported and gives null.
String* nameAt(ObjectArray* table, int32_t index) { return reinterpret_cast<String*>(Array::getInt(table, index)); }

int32_t lengthOf(String* s) { return s ? s->length() : 4; }  // "null"

}  // namespace

// ---- Construction ---------------------------------------------------------

void java_util_Calendar::initFields() {
  timeWord = dateWord = dayOfWeek = dstOffset = 0;
  dstValid = 0;
  time = 0;
  isTimeSet = 0;
  zone = nullptr;
  date = nullptr;
  pendingHour = pendingAmPm = 0;
  registerReferenceFields(this, {&zone, &date});
}

void java_util_Calendar::construct() {
  initFields();
  Object::construct();
  auto& statics = getStaticClass()->java_util_Calendar;
  makeMonthTables(statics.monthStartDays, statics.leapMonthStartDays);
  // -1 means neither half of an HOUR/AM_PM pair is waiting.
  pendingHour = pendingAmPm = -1;
  zone = java_util_TimeZone::getDefault();
  time = platform::wallClockMillis();
  isTimeSet = 1;
  // dayOfWeek 0 marks the derived fields as stale; timeToFields sets it to 1..7.
  dayOfWeek = 0;
  computeFields();
}

java_util_Calendar* java_util_Calendar::getInstance() {
  auto& statics = getStaticClass()->java_util_Calendar;
  // One shared calendar, made on first use and handed to every caller.
  if (!statics.sharedInstance) statics.sharedInstance = newInstance<java_util_Calendar>();
  return statics.sharedInstance;
}

java_util_Calendar* java_util_Calendar::getInstanceForZone(java_util_TimeZone* z) {
  // This changes the zone of the shared instance for every holder of getInstance.
  java_util_Calendar* c = getInstance();
  if (c) c->setTimeZone(z);
  return c;
}

java_util_Calendar* java_util_Calendar::newCalendarAt(int64_t t) {
  java_util_Calendar* shared = getStaticClass()->java_util_Calendar.sharedInstance;
  // Takes the shared instance's zone when one exists, else keeps the default zone set by
  // construct.
  java_util_TimeZone* z = shared ? shared->zone : nullptr;
  auto* c = newInstance<java_util_Calendar>();
  if (!c) return nullptr;
  if (z) c->zone = z;
  c->setTimeInMillis(t);
  return c;
}

// ---- Time and zone --------------------------------------------------------

void java_util_Calendar::makeTimeValid() {
  // Edits made through set become an instant only here, on the first read after them.
  if (isTimeSet) return;
  computeTime();
  isTimeSet = 1;
}

void java_util_Calendar::setTimeZone(java_util_TimeZone* z) {
  if (!z) {
    reportNullPointer();
    return;
  }
  // The zone is replaced first, so pending field edits are read in the new zone; computeFields
  // then rederives the fields from the kept instant.
  zone = z;
  makeTimeValid();
  computeFields();
}

int64_t java_util_Calendar::getTimeInMillis() {
  makeTimeValid();
  return time;
}

void java_util_Calendar::setTimeInMillis(int64_t t) {
  isTimeSet = 1;
  dayOfWeek = 0;
  time = t;
  computeFields();
}

java_util_Date* java_util_Calendar::getTime() {
  makeTimeValid();
  // One Date per calendar is reused, so a Date returned earlier changes on the next getTime.
  if (date) {
    date->setTime(time);
  } else {
    auto* d = rawNew<java_util_Date>();
    if (d) d->constructWithTime(time);
    date = d;
  }
  return date;
}

void java_util_Calendar::setTime(java_util_Date* d) {
  if (!d) {
    reportNullPointer();
    return;
  }
  time = d->getTime();
  dayOfWeek = 0;
  isTimeSet = 1;
  computeFields();
}

// ---- Comparisons ----------------------------------------------------------

bool java_util_Calendar::equals(Object* o) {
  if (o == this) return true;
  if (!instanceOf(o, cid::java_util_Calendar)) return false;
  auto* other = static_cast<java_util_Calendar*>(o);
  makeTimeValid();
  other->makeTimeValid();
  // A null zone makes the calendars unequal even at the same instant.
  return time == other->time && zone && zone->equals(other->zone);
}

bool java_util_Calendar::before(Object* o) {
  // Anything but a Calendar gives false here and in after; equal instants are neither before nor
  // after.
  if (!instanceOf(o, cid::java_util_Calendar)) return false;
  auto* other = static_cast<java_util_Calendar*>(o);
  makeTimeValid();
  other->makeTimeValid();
  return time < other->time;
}

bool java_util_Calendar::after(Object* o) {
  if (!instanceOf(o, cid::java_util_Calendar)) return false;
  auto* other = static_cast<java_util_Calendar*>(o);
  makeTimeValid();
  other->makeTimeValid();
  return time > other->time;
}

// ---- Fields ---------------------------------------------------------------

int32_t java_util_Calendar::get(int32_t field) {
  switch (field) {
    case YEAR:
      // The arithmetic shift keeps a negative year negative.
      return dateWord >> kYearShift;
    case MONTH:
      return (dateWord >> kMonthShift) & 15;
    case DATE:
      return dateWord & kDayOfMonthMask;
    case DAY_OF_WEEK:
      // A stale day of week is rebuilt by fixing the instant and recomputing every field.
      if (dayOfWeek == 0) {
        makeTimeValid();
        computeFields();
      }
      return dayOfWeek;
    case AM_PM:
      return hourOfDay() >= 12 ? 1 : 0;
    case HOUR: {
      // Hours 0 and 12 both read as 12.
      int32_t h = hourOfDay() % 12;
      return h == 0 ? 12 : h;
    }
    case HOUR_OF_DAY:
      return hourOfDay();
    case MINUTE:
      return (timeWord >> kMinuteShift) & 63;
    case SECOND:
      return (timeWord >> kSecondShift) & 63;
    case MILLISECOND:
      return timeWord & 1023;
    default:
      throwNew<java_lang_ArrayIndexOutOfBoundsException>();
      return 0;
  }
}

void java_util_Calendar::set(int32_t field, int32_t value) {
  // Any edit marks the instant and the day of week as stale.
  isTimeSet = 0;
  dayOfWeek = 0;
  auto setBits = [](int32_t& word, int32_t shift, int32_t mask, int32_t v) {
    // The value is masked to the field width, so a month of 13 stays 13 (computeJulianDay rolls it
    // into the next year) but 16 stores as 0.
    word = (word & ~(mask << shift)) | ((v & mask) << shift);
  };
  switch (field) {
    case YEAR:
      // The low nine bits (month and day) are kept, and the year is shifted above them unmasked.
      dateWord = (dateWord & 0x1FF) | static_cast<int32_t>(static_cast<uint32_t>(value) << kYearShift);
      break;
    case MONTH:
      setBits(dateWord, kMonthShift, 15, value);
      break;
    case DATE:
      setBits(dateWord, 0, kDayOfMonthMask, value);
      break;
    case MINUTE:
      setBits(timeWord, kMinuteShift, 63, value);
      break;
    case SECOND:
      setBits(timeWord, kSecondShift, 63, value);
      break;
    case MILLISECOND:
      setBits(timeWord, 0, 1023, value);
      break;
    case HOUR_OF_DAY:
      // A full hour cancels any half-made HOUR/AM_PM pair.
      setHourOfDay(value % 24);
      pendingHour = pendingAmPm = -1;
      break;
    case HOUR: {
      // Values of 12 and above are taken as 12.
      int32_t h = value < 12 ? value : 12;
      // With no AM_PM waiting, the hour is set as morning and kept for a later AM_PM: set(HOUR,3)
      // then set(AM_PM,1) gives hour 15.
      if (pendingAmPm == -1) {
        setHourOfDay(h);
        pendingHour = h;
      } else {
        if (pendingAmPm == 1) {
          setHourOfDay(h == 12 ? 12 : h + 12);
        } else {
          // Morning 12 is hour 0: set(AM_PM,0) then set(HOUR,12) gives 0.
          setHourOfDay(h == 12 ? 0 : h);
        }
        pendingHour = pendingAmPm = -1;
      }
      break;
    }
    case AM_PM:
      if (pendingHour == -1) {
        // No hour is waiting, so AM_PM is kept until HOUR arrives.
        pendingAmPm = value;
      } else {
        if (value == 1) {
          // 12 PM stays 12; 12 AM becomes 0.
          if (pendingHour != 12) pendingHour += 12;
        } else if (pendingHour == 12) {
          pendingHour = 0;
        }
        setHourOfDay(pendingHour);
        pendingHour = pendingAmPm = -1;
      }
      break;
    default:
      throwNew<java_lang_ArrayIndexOutOfBoundsException>();
      return;
  }
  // The DST offset counts as stale after any field edit.
  dstValid = 0;
}

// ---- Fields and instants --------------------------------------------------

int32_t java_util_Calendar::computeZoneOffset() {
  // The offset query needs the date and day of week, so stale fields are rebuilt first.
  if (dayOfWeek == 0) {
    makeTimeValid();
    computeFields();
  }
  int32_t raw = zone->getRawOffset();
  // Standard local time of day, kept in [0, kMillisPerDay) even for instants before 1970.
  int64_t msInDay = wrappingAdd(time, raw) % kMillisPerDay;
  if (msInDay < 0) msInDay += kMillisPerDay;
  int32_t total = zone->getOffset(1, dateWord >> kYearShift, (dateWord >> kMonthShift) & 15, dateWord & kDayOfMonthMask,
                                  dayOfWeek, static_cast<int32_t>(msInDay));
  // The DST part is what getOffset returns beyond the raw offset.
  dstOffset = total - raw;
  dstValid = 1;
  return total;
}

void java_util_Calendar::computeTime() {
  int32_t year = dateWord >> kYearShift;
  // The first guess of the calendar uses the year alone.
  bool isGregorian = year >= kFirstGregorianYear;
  int64_t jd = computeJulianDay(isGregorian, year);
  int64_t millis = julianDayToMillis(jd);
  // The retry with the other calendar is skipped for kUncheckedJulianDay.
  if (isGregorian != (millis >= kGregorianCutover) && jd != kUncheckedJulianDay) {
    // The guess of the calendar was wrong (the dates 5 to 14 October 1582
    // so read in the Julian calendar).
    jd = computeJulianDay(!isGregorian, year);
    millis = julianDayToMillis(jd);
  }
  int32_t raw = zone->getRawOffset();
  int64_t minutes = static_cast<int64_t>(hourOfDay()) * 60 + ((timeWord >> kMinuteShift) & 63);
  int64_t seconds = minutes * 60 + ((timeWord >> kSecondShift) & 63);
  millis += seconds * 1000 + (timeWord & 1023);
  dstOffset = 0;
  int32_t msInDay;
  // Only the remainder is used: the local time of day for the offset lookup.
  floorDivide(millis, static_cast<int32_t>(kMillisPerDay), msInDay);
  int32_t dow = julianDayToDayOfWeek(jd);
  // The local time is read as standard time when choosing the offset.
  int32_t dst = zone->getOffset(1, year, (dateWord >> kMonthShift) & 15, dateWord & kDayOfMonthMask, dow, msInDay) - raw;
  // Local wall time minus the raw offset and DST gives the instant.
  time = millis - raw - dst;
  dstValid = 1;
  dstOffset = dst;
}

void java_util_Calendar::computeFields() {
  int32_t raw = zone->getRawOffset();
  int64_t local = wrappingAdd(time, raw);
  // If adding the raw offset wraps, local saturates at the end the sum was heading for.
  if (time > 0 && local < 0 && raw > 0) local = INT64_MAX;
  if (time < 0 && local > 0 && raw < 0) local = INT64_MIN;
  timeToFields(local);
  int64_t msInDay = local % kMillisPerDay;
  if (msInDay < 0) msInDay += kMillisPerDay;
  int32_t dst = zone->getOffset(1, dateWord >> kYearShift, (dateWord >> kMonthShift) & 15, dateWord & kDayOfMonthMask,
                                dayOfWeek, static_cast<int32_t>(msInDay)) -
                raw;
  dstOffset = dst;
  dstValid = 1;
  msInDay += dst;
  // DST has pushed the time past midnight, so the date fields are rebuilt from local+dst and a day
  // is taken off. For example, 23:30 standard (84,600,000) plus 3,600,000 gives 88,200,000, which
  // becomes 00:30 (1,800,000) of the next day.
  if (msInDay >= kMillisPerDay) {
    int64_t shifted = wrappingAdd(local, dst);
    if (dst > 0 && shifted < local) shifted = INT64_MAX;
    if (dst < 0 && shifted > local) shifted = INT64_MIN;
    timeToFields(shifted);
    msInDay -= kMillisPerDay;
  }
  auto ms = static_cast<int32_t>(msInDay);
  // 45,296,789 ms is 12:34:56.789, packed as 789 | 56<<10 | 34<<16 | 12<<22.
  timeWord = ms % 1000 | ((ms / 1000) % 60) << kSecondShift | ((ms / 60000) % 60) << kMinuteShift |
             static_cast<int32_t>(static_cast<uint32_t>(ms / 3600000) << 22);
}

void java_util_Calendar::timeToFields(int64_t millis) {
  // Days since 1970-01-01, floored so that instants before 1970 fall on the earlier day.
  int64_t days = floorDivide(millis, kMillisPerDay);
  int32_t year;
  int32_t dayOfYear;
  int32_t dow;
  bool leap;
  if (millis >= kGregorianCutover) {
    // Days since 1 January of year 1 are split into 400-, 100-, 4- and 1-year cycles. For millis
    // 0, g = 719162 gives c400 4, c100 3, c4 17, c1 1 and rem 0, so the year is 1969 + 1 = 1970 at
    // day of year 0.
    int64_t g = days + kGregorianEpochDays;
    int32_t rem;
    int32_t c400 = floorDivide(g, 146097, rem);
    int32_t c100 = floorDivide(rem, 36524, rem);
    int32_t c4 = floorDivide(rem, 1461, rem);
    int32_t c1 = floorDivide(rem, 365, rem);
    year = 400 * c400 + 100 * c100 + 4 * c4 + c1;
    // In this case the count of completed years already is the year, so it is not incremented.
    if (c100 == 4 || c1 == 4) {
      dayOfYear = 365;  // 31 December closing a 4- or 400-year cycle
    } else {
      dayOfYear = rem;
      ++year;
    }
    leap = isGregorianLeapYear(year);
    // For millis 0 this is 4, stored below as dayOfWeek 5.
    dow = static_cast<int32_t>((g + 1) % 7);
  } else {
    int64_t e = days + kJulianEpochDays;
    // Julian branch: the year comes from counting 1461-day four-year cycles, and the day of year
    // is what remains after the days of earlier years.
    year = static_cast<int32_t>(floorDivide(4 * (days + 719530), static_cast<int64_t>(1461)));
    dayOfYear = static_cast<int32_t>(e - 365 * static_cast<int64_t>(year - 1) - floorDivide(year - 1, 4));
    leap = (year & 3) == 0;
    dow = static_cast<int32_t>((e - 1) % 7);
  }
  int32_t march1 = leap ? 60 : 59;
  // Shifting days from March on by 1 (leap) or 2 lets (12*d+6)/367 find the month. Day 59 of a
  // common year gives (12*61+6)/367 = 2, which is 1 March. In a leap year day 59 gives
  // (12*59+6)/367 = 1 and day 59-31+1 = 29, which is 29 February.
  int32_t correction = dayOfYear >= march1 ? (leap ? 1 : 2) : 0;
  int32_t month = (12 * (dayOfYear + correction) + 6) / 367;
  int32_t day = dayOfYear - monthStartDay(leap, month) + 1;
  // Remainders 0..6 become 1..7, and a negative remainder -k becomes 8-k, the same day as 7-k.
  dayOfWeek = dow < 0 ? dow + 8 : dow + 1;
  dateWord = static_cast<int32_t>(static_cast<uint32_t>(year) << kYearShift) | (month & 15) << kMonthShift |
             (day & kDayOfMonthMask);
}

int64_t java_util_Calendar::computeJulianDay(bool isGregorian, int32_t year) {
  int32_t month = (dateWord >> kMonthShift) & 15;
  // A month of 12 or more rolls into later years: month 13 becomes month 1 of year+1.
  if (month >= 12) {
    int32_t rem;
    year += floorDivide(month, 12, rem);
    month = rem;
  }
  bool leap = year % 4 == 0;
  // Julian day before the year's first day: 365 per earlier year plus one per four. The Gregorian
  // case takes out century leap days, puts back the 400-year ones and adds 2.
  int64_t jd = static_cast<int64_t>(year - 1) * 365 + floorDivide(year - 1, 4) + kJulianDayOffset;
  if (isGregorian) {
    leap = isGregorianLeapYear(year);
    jd += floorDivide(year - 1, 400) - floorDivide(year - 1, 100) + 2;
  }
  // The day of month is 1-based and added to the zero-based month start.
  return jd + monthStartDay(leap, month) + (dateWord & kDayOfMonthMask);
}

// ---- Static arithmetic ----------------------------------------------------

int32_t java_util_Calendar::julianDayToDayOfWeek(int64_t jd) {
  auto r = static_cast<int32_t>((jd + 1) % 7);
  // Same 1..7 mapping as timeToFields.
  return r < 0 ? r + 8 : r + 1;
}

// Rounds toward negative infinity for positive d: -1/7 gives 0/7-1 = -1, and -7/7 gives -6/7-1 =
// -1.
int32_t java_util_Calendar::floorDivide(int32_t n, int32_t d) { return n < 0 ? (n + 1) / d - 1 : n / d; }

int64_t java_util_Calendar::floorDivide(int64_t n, int64_t d) { return n < 0 ? (n + 1) / d - 1 : n / d; }

int32_t java_util_Calendar::floorDivide(int32_t n, int32_t d, int32_t& rem) {
  int32_t q = floorDivide(n, d);
  // rem lands in [0, d): floorDivide(-1, 7, rem) gives -1 with rem 6.
  rem = n - q * d;
  return q;
}

int32_t java_util_Calendar::floorDivide(int64_t n, int32_t d, int32_t& rem) {
  int64_t q = floorDivide(n, static_cast<int64_t>(d));
  rem = static_cast<int32_t>(n - q * d);
  return static_cast<int32_t>(q);
}

// ---- CalendarImpl ---------------------------------------------------------

void java_util_CalendarImpl::initFields() {
  fields = nullptr;
  isSet = nullptr;
  registerReferenceFields(this, {&zone, &date, &fields, &isSet});
}

void java_util_CalendarImpl::construct() {
  initFields();
  java_util_Calendar::construct();
  // Sixteen ints and sixteen booleans, made after Calendar's constructor has run.
  fields = newIntArray(16);
  isSet = newBoolArray(16);
  auto& statics = getStaticClass()->java_util_CalendarImpl;
  // CalendarImpl keeps its own month tables, built once; the day arithmetic above reads
  // Calendar's.
  makeMonthTables(statics.monthStartDays, statics.leapMonthStartDays);
}

void java_util_CalendarImpl::appendTwoDigits(StringBuffer* sb, int32_t value) {
  // Single digits are padded: 7 gives 07.
  if (value < 10) sb->appendChar(u'0');
  sb->appendInt(value);
}

void java_util_CalendarImpl::appendYear(StringBuffer* sb, int32_t year) {
  if (year >= 0) {
    // Non-negative years are padded to four digits (7 gives 0007, 42 gives 0042); negative years
    // are written as they are.
    for (int32_t limit = 1000; limit > 1; limit /= 10) {
      if (year < limit) sb->appendChar(u'0');
    }
  }
  sb->appendInt(year);
}

String* java_util_CalendarImpl::toString(java_util_Calendar* c) {
  // A null calendar gives string constant 196.
  if (!c) return getStringConstant(kNoDateConstant);
  auto& statics = getStaticClass()->java_util_CalendarImpl;
  makeNameTable(statics.monthNames, 12, kFirstMonthName);
  makeNameTable(statics.dayNames, 7, kFirstDayName);
  int32_t dayOfWeek = c->get(DAY_OF_WEEK);
  int32_t month = c->get(MONTH);
  int32_t day = c->get(DATE);
  int32_t hour = c->get(HOUR_OF_DAY);
  int32_t minute = c->get(MINUTE);
  int32_t second = c->get(SECOND);
  int32_t year = c->get(YEAR);
  String* yearText = String::valueOfInt(year);
  String* zoneText = c->zone ? c->zone->getID() : nullptr;
  // A null zone or ID falls back to string constant 1.
  if (!zoneText) zoneText = getStringConstant(1);

  // Capacity is the zone and year text plus 25 for the fixed-width parts.
  StringBuffer* sb = newStringBuffer(lengthOf(zoneText) + lengthOf(yearText) + 25);
  if (!sb) return nullptr;
  // dayOfWeek runs 1..7 and month 0..11, so both index the zero-based name tables.
  sb->appendString(nameAt(statics.dayNames, dayOfWeek - 1))->appendChar(u' ');
  sb->appendString(nameAt(statics.monthNames, month))->appendChar(u' ');
  appendTwoDigits(sb, day);
  sb->appendChar(u' ');
  appendTwoDigits(sb, hour);
  sb->appendChar(u':');
  appendTwoDigits(sb, minute);
  sb->appendChar(u':');
  appendTwoDigits(sb, second);
  sb->appendChar(u' ');
  // An empty zone ID is left out together with its space.
  if (zoneText && zoneText->length() > 0) sb->appendString(zoneText)->appendChar(u' ');
  appendYear(sb, year);
  return sb->toString();
}

String* java_util_CalendarImpl::toISO8601String(java_util_Calendar* c) {
  // A null calendar gives string constant 216.
  if (!c) return getStringConstant(kNoDateNumericConstant);
  int32_t year = c->get(YEAR);
  String* yearText = String::valueOfInt(year);
  StringBuffer* sb = newStringBuffer(lengthOf(yearText) + 24);
  if (!sb) return nullptr;
  appendYear(sb, year);
  sb->appendChar(u' ');
  // The month is shown 1-based.
  for (int32_t value : {c->get(MONTH) + 1, c->get(DATE), c->get(HOUR_OF_DAY), c->get(MINUTE), c->get(SECOND)}) {
    appendTwoDigits(sb, value);
    sb->appendChar(u' ');
  }
  // Only the raw offset is shown, without DST: -18,000,000 ms is -300 minutes, written -0500;
  // 19,800,000 gives +0530; zero gives +0000.
  int32_t minutes = (c->zone ? c->zone->getRawOffset() : 0) / 1000 / 60;
  sb->appendChar(minutes < 0 ? u'-' : u'+');
  if (minutes < 0) minutes = -minutes;
  appendTwoDigits(sb, minutes / 60);
  appendTwoDigits(sb, minutes % 60);
  return sb->toString();
}
