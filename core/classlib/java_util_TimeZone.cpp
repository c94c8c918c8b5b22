/*
 * Checks daylight-saving rules and works out a zone's offset at a given local standard time. Every
 * TimeZoneImpl constructor first runs initStatics, which builds the shared month-length table and
 * the two built-in zones. constructWithRules then passes each rule through decodeRule, which
 * checks it and fills startMode or endMode. getOffset looks up the month length and hands over to
 * getOffsetInMonth. That method compares the moment with the start rule and, when needed, the
 * daylight-shifted moment with the end rule, through compareToRule.
 */
#include "core/classlib/java_util_TimeZone.h"

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "core/threads.h"

namespace {

// Indexed by built-in zone, in the order initStatics creates them.
constexpr int32_t kZoneIdConstants[] = {175, 186};

// Constants of the refusals; the rule checks take theirs from a base.
constexpr int32_t kBadDstSavings = 173;
constexpr int32_t kBadMonth = 174;
constexpr int32_t kStartRuleMessages = 176;
constexpr int32_t kEndRuleMessages = 181;
// Offsets from that base.
constexpr int32_t kRuleBadMonth = 0;
constexpr int32_t kRuleBadTime = 1;
constexpr int32_t kRuleBadDayOfWeek = 2;
constexpr int32_t kRuleBadWeekCount = 3;
constexpr int32_t kRuleBadDay = 4;

// IllegalArgumentException whose message is string constant n followed by
// number in decimal.
void throwWithNumber(int32_t constant, int32_t number) {
  throwNew<java_lang_IllegalArgumentException>(constantWithNumber(constant, number));
}

int32_t monthLengthOf(int32_t month) {
  // Both callers test month against 0..11 before calling.
  return getStaticClass()->java_util_TimeZoneImpl.staticMonthLength->elements()[month];
}

// The fields of one rule of a zone.
struct Rule {
  // These are references into the zone, so decodeRule's writes to mode, day and dayOfWeek land in
  // the zone's own fields.
  int32_t& month;
  int32_t& day;
  int32_t& dayOfWeek;
  int32_t& time;
  int32_t& mode;
};

// Checks a rule and sets its mode; the first refusal ends the check.
void decodeRule(java_util_TimeZoneImpl* zone, Rule rule, int32_t messages) {
  // useDaylight is recomputed on each call from both rules' days, before any check, so it is set
  // even when the rule is then refused.
  zone->useDaylight = zone->startDay != 0 && zone->endDay != 0;
  // A day of 0 turns the rule off: no check runs and its mode keeps its value, which is 0 after
  // initFields.
  if (rule.day == 0) return;
  if (rule.month < 0 || rule.month > 11) {
    throwWithNumber(messages + kRuleBadMonth, rule.month);
    return;
  }
  // The time may equal kMillisPerDay, the end of the day.
  if (rule.time < 0 || rule.time > java_util_TimeZoneImpl::kMillisPerDay) {
    throwWithNumber(messages + kRuleBadTime, rule.time);
    return;
  }
  if (rule.dayOfWeek == 0) {
    rule.mode = java_util_TimeZoneImpl::kDayOfMonthMode;
  } else {
    if (rule.dayOfWeek > 0) {
      rule.mode = java_util_TimeZoneImpl::kDayOfWeekInMonthMode;
    } else {
      // The signs of dayOfWeek and day carry the mode, and both are stored back positive. For
      // example, day -8 with dayOfWeek -2 becomes mode 4 with day 8 and dayOfWeek 2.
      rule.dayOfWeek = -rule.dayOfWeek;
      if (rule.day > 0) {
        rule.mode = java_util_TimeZoneImpl::kDayOfWeekOnOrAfterMode;
      } else {
        rule.day = -rule.day;
        rule.mode = java_util_TimeZoneImpl::kDayOfWeekOnOrBeforeMode;
      }
    }
    // The check comes after the negation, so a dayOfWeek of -8 is refused with the number 8.
    if (rule.dayOfWeek > 7) {
      throwWithNumber(messages + kRuleBadDayOfWeek, rule.dayOfWeek);
      return;
    }
  }
  if (rule.mode == java_util_TimeZoneImpl::kDayOfWeekInMonthMode) {
    // In mode 2, day counts weeks (2 for the second weekday, -1 for the last) and is not compared
    // with the month length.
    if (rule.day < -5 || rule.day > 5) throwWithNumber(messages + kRuleBadWeekCount, rule.day);
  } else if (rule.day > monthLengthOf(rule.month)) {
    throwWithNumber(messages + kRuleBadDay, rule.day);
  }
}

}  // namespace

// ---- TimeZone -------------------------------------------------------------

String* java_util_TimeZone::getID() { return nullptr; }

java_util_TimeZone* java_util_TimeZone::getDefault() {
  auto& statics = getStaticClass()->java_util_TimeZone;
  if (!statics.defaultZone) statics.defaultZone = newInstance<java_util_TimeZoneImpl>();
  return statics.defaultZone;
}

ObjectArray* java_util_TimeZone::getAvailableIDs() {
  // getIDs reads only the statics, so which zone it is called on matters only for the monitor
  // taken.
  auto* zone = static_cast<java_util_TimeZoneImpl*>(getDefault());
  return zone ? zone->getIDs() : nullptr;
}

// ---- TimeZoneImpl: construction -------------------------------------------

void java_util_TimeZoneImpl::initStatics() {
  auto& statics = getStaticClass()->java_util_TimeZoneImpl;
  // Each static is made once, when it is found null.
  if (!statics.staticMonthLength) {
    ByteArray* lengths = newByteArray(12);
    Array::fillBytes(lengths, {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31});
    statics.staticMonthLength = lengths;
  }
  if (!statics.zones) {
    // Stored before the zones are made: their constructors come back here.
    statics.zones = newObjectArray(nullptr, 2);
    for (int32_t i = 0; i < 2; ++i) {
      // constructWithOffset runs initStatics again; the table and the zones array are already
      // stored, so that nested call returns. A null from rawNew leaves a null element.
      auto* zone = rawNew<java_util_TimeZoneImpl>();
      if (zone) zone->constructWithOffset(0, getStringConstant(kZoneIdConstants[i]));
      if (statics.zones && statics.zones->storage) statics.zones->elements()[i] = zone;
    }
  }
}

void java_util_TimeZoneImpl::initFields() {
  ID = nullptr;
  startMonth = startDay = startDayOfWeek = startTime = 0;
  endMonth = endDay = endDayOfWeek = endTime = 0;
  rawOffset = 0;
  useDaylight = 0;
  monthLength = nullptr;
  startMode = endMode = 0;
  dstSavings = 0;
  registerReferenceFields(this, {&ID, &monthLength});
}

void java_util_TimeZoneImpl::constructBase() {
  initStatics();
  initFields();
  java_util_TimeZone::construct();
  // Every instance points at the one static table.
  monthLength = getStaticClass()->java_util_TimeZoneImpl.staticMonthLength;
}

void java_util_TimeZoneImpl::construct() { constructBase(); }

void java_util_TimeZoneImpl::constructWithOffset(int32_t offset, String* id) {
  constructBase();
  rawOffset = offset;
  ID = id;
  // useDaylight stays 0 from initFields, because no rule is decoded here.
  dstSavings = kDefaultDstSavings;
}

void java_util_TimeZoneImpl::constructWithRules(int32_t offset, String* id, int32_t sMonth, int32_t sDay,
                                                int32_t sDayOfWeek, int32_t sTime, int32_t eMonth, int32_t eDay,
                                                int32_t eDayOfWeek, int32_t eTime, int32_t savings) {
  constructBase();
  rawOffset = offset;
  ID = id;
  startMonth = sMonth;
  startDay = sDay;
  startDayOfWeek = sDayOfWeek;
  startTime = sTime;
  endMonth = eMonth;
  endDay = eDay;
  endDayOfWeek = eDayOfWeek;
  endTime = eTime;
  dstSavings = savings;
  // decodeRules reads the rule fields just stored and sets useDaylight and both modes, so it must
  // come after them.
  decodeRules();
  if (dstSavings <= 0) throwNew<java_lang_IllegalArgumentException>(getStringConstant(kBadDstSavings));
}

// ---- TimeZoneImpl: rules --------------------------------------------------

void java_util_TimeZoneImpl::decodeStartRule() {
  decodeRule(this, {startMonth, startDay, startDayOfWeek, startTime, startMode}, kStartRuleMessages);
}

void java_util_TimeZoneImpl::decodeEndRule() {
  decodeRule(this, {endMonth, endDay, endDayOfWeek, endTime, endMode}, kEndRuleMessages);
}

void java_util_TimeZoneImpl::decodeRules() {
  decodeStartRule();
  decodeEndRule();
}

ObjectArray* java_util_TimeZoneImpl::getIDs() {
  Synchronized sync(this);
  auto& statics = getStaticClass()->java_util_TimeZoneImpl;
  // Built once from the zones array, with one id per zone (null for a missing zone), and returned
  // to every later caller.
  if (!statics.ids) {
    int32_t n = statics.zones ? statics.zones->length : 0;
    ObjectArray* ids = newObjectArray(nullptr, n);
    // On an allocation failure, null is returned and nothing is cached, so a later call tries
    // again.
    if (!ids || (n > 0 && !ids->storage)) return nullptr;
    for (int32_t i = 0; i < n; ++i) {
      auto* zone = static_cast<java_util_TimeZoneImpl*>(statics.zones->elements()[i]);
      ids->elements()[i] = zone ? zone->ID : nullptr;
    }
    statics.ids = ids;
  }
  return statics.ids;
}

// ---- TimeZoneImpl: offsets ------------------------------------------------

int32_t java_util_TimeZoneImpl::getOffset(int32_t era, int32_t year, int32_t month, int32_t day, int32_t dayOfWeek,
                                          int32_t millis) {
  // The month must be checked before monthLengthOf uses it as a table index.
  if (month < 0 || month > 11) {
    throwWithNumber(kBadMonth, month);
    return 0;
  }
  return getOffsetInMonth(era, year, month, day, dayOfWeek, millis, monthLengthOf(month));
}

int32_t java_util_TimeZoneImpl::getOffsetInMonth(int32_t era, int32_t year, int32_t month, int32_t day,
                                                 int32_t dayOfWeek, int32_t millis, int32_t length) {
  bool valid = (era == 0 || era == 1) && month >= 0 && month <= 11 && day >= 1 && day <= length && dayOfWeek >= 1 &&
               dayOfWeek <= 7 && millis >= 0 && millis < kMillisPerDay && length >= 28 && length <= 31;
  if (!valid) {
    throwNew<java_lang_IllegalArgumentException>();
    return 0;
  }
  int32_t result = rawOffset;
  // Standard time alone applies when the zone has no daylight saving, for a negative year, or for
  // any era other than 1.
  if (!useDaylight || year < 0 || era != 1) return result;

  // A start month after the end month means the daylight period wraps over the year end; for
  // example, start 9 and end 2. The result then becomes an OR of the two comparisons instead of an
  // AND.
  bool southern = startMonth > endMonth;
  int32_t startCompare = compareToRule(month, length, day, dayOfWeek, millis, startMode, startMonth, startDayOfWeek,
                                       startDay, startTime);
  int32_t endCompare = 0;
  // The end rule is consulted only when the start comparison does not settle the answer: in the
  // north only at or after the start, in the south only before it.
  if (southern != (startCompare >= 0)) {
    // The moment as daylight time, before it is held against the end rule.
    int64_t shifted = static_cast<int64_t>(millis) + dstSavings;
    // The date moves forward one day per whole day in shifted. For example, millis 84600000 plus
    // 3600000 gives 88200000, one whole day: the day advances and shifted becomes 1800000.
    for (int64_t days = shifted / kMillisPerDay; days > 0; --days) {
      ++day;
      if (day > length) {
        day = 1;
        // month may reach 12 after December, which compareToRule places after every rule month.
        ++month;
      }
      // The weekday cycles through 1..7: 7 becomes 7 % 7 + 1 = 1.
      dayOfWeek = dayOfWeek % 7 + 1;
    }
    shifted %= kMillisPerDay;
    endCompare = compareToRule(month, length, day, dayOfWeek, static_cast<int32_t>(shifted), endMode, endMonth,
                               endDayOfWeek, endDay, endTime);
  }
  bool daylight = southern ? (startCompare >= 0 || endCompare < 0) : (startCompare >= 0 && endCompare < 0);
  if (daylight) result += dstSavings;
  return result;
}

int32_t java_util_TimeZoneImpl::compareToRule(int32_t month, int32_t length, int32_t dayOfMonth, int32_t dayOfWeek,
                                              int32_t millis, int32_t ruleMode, int32_t ruleMonth,
                                              int32_t ruleDayOfWeek, int32_t ruleDay, int32_t ruleMillis) {
  // Months are compared first, so a moment in any other month gives -1 or 1 without working out
  // the rule's day.
  if (month < ruleMonth) return -1;
  if (month > ruleMonth) return 1;
  int32_t ruleDayOfMonth = 0;
  switch (ruleMode) {
    case kDayOfMonthMode:
      ruleDayOfMonth = ruleDay;
      break;
    case kDayOfWeekInMonthMode:
      if (ruleDay > 0) {
        // dayOfWeek - dayOfMonth + 1 is the weekday of the 1st, taken mod 7. If the 10th is a
        // Wednesday (4), that gives -5, which is 2 mod 7. The second Sunday (1) is then 1 + 7 + (7
        // + 1 + 5) % 7 = 8 + 6 = 14.
        ruleDayOfMonth = 1 + (ruleDay - 1) * 7 + (7 + ruleDayOfWeek - (dayOfWeek - dayOfMonth + 1)) % 7;
      } else {
        // dayOfWeek + length - dayOfMonth is the weekday of the last day. For 31 days with the
        // 10th a Wednesday (4), that is 25, which is 4 mod 7. The last Sunday (day -1) is then 31
        // + 0 - (7 + 25 - 1) % 7 = 31 - 3 = 28.
        ruleDayOfMonth = length + (ruleDay + 1) * 7 - (7 + (dayOfWeek + length - dayOfMonth) - ruleDayOfWeek) % 7;
      }
      break;
    case kDayOfWeekOnOrAfterMode:
      // The 49 keeps the sum non-negative, and the mod gives the days from ruleDay to the weekday.
      // For ruleDay 8 and Sunday (1), with the 10th a Wednesday (4): (49 + 1 - 8 - 4 + 10) % 7 =
      // 6, so the rule day is the 14th.
      ruleDayOfMonth = ruleDay + (49 + ruleDayOfWeek - ruleDay - dayOfWeek + dayOfMonth) % 7;
      break;
    case kDayOfWeekOnOrBeforeMode:
      // With the same inputs: (49 - 1 + 8 + 4 - 10) % 7 = 50 % 7 = 1, so the rule day is the 7th.
      ruleDayOfMonth = ruleDay - (49 - ruleDayOfWeek + ruleDay + dayOfWeek - dayOfMonth) % 7;
      break;
    // Any other mode, such as 0 for a rule that was never decoded, leaves the rule day at 0, so
    // every valid day compares after it.
    default:
      break;
  }
  if (dayOfMonth != ruleDayOfMonth) return dayOfMonth < ruleDayOfMonth ? -1 : 1;
  // On the rule's day the time of day decides; an equal time gives 0, which counts as on or after
  // the start.
  if (millis != ruleMillis) return millis < ruleMillis ? -1 : 1;
  return 0;
}
