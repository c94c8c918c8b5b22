#include "core/classlib/java_util_TimeZone.h"

#include <gtest/gtest.h>

#include <string>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/threads.h"
#include "tests/support/constant_pool_fixture.h"

namespace {

constexpr int32_t kHour = 3600000;

class TimeZoneTest : public MovingConstantPoolTest {
 protected:
  void SetUp() override {
    MovingConstantPoolTest::SetUp();
    putConstant(175, "GMT");
    putConstant(186, "UTC");
    // The message prefixes: "c<n>:" makes each refusal recognisable.
    for (int32_t n : {173, 174, 176, 177, 178, 179, 180, 181, 182, 183, 184, 185}) {
      putConstant(n, ("c" + std::to_string(n) + ":").c_str());
    }
  }

  // The pending exception's class id and message; the exception is cleared.
  struct Refusal {
    int32_t classId;
    std::string message;
  };
  static Refusal takePending() {
    java_lang_Throwable* pending = getPendingException();
    currentThreadState()->pendingException = nullptr;
    if (!pending) return {0, ""};
    return {pending->classId, narrow(pending->getMessage())};
  }

  // Raw offset +1 h; daylight saving from the last Sunday of March 01:00 to
  // the last Sunday of October 02:00 (both local standard time), +1 h.
  static java_util_TimeZoneImpl* europeanZone() {
    auto* zone = rawNew<java_util_TimeZoneImpl>();
    zone->constructWithRules(kHour, newStringFromCString("CET"), 2, -1, 1, kHour, 9, -1, 1, 2 * kHour, kHour);
    return zone;
  }
};
NF_MOVING_HEAP_SUITE(TimeZoneTest);

TEST_P(TimeZoneTest, DefaultZoneHasNoIdAndNoOffset) {
  java_util_TimeZone* zone = java_util_TimeZone::getDefault();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->classId, cid::java_util_TimeZoneImpl);
  EXPECT_EQ(java_util_TimeZone::getDefault(), zone);
  EXPECT_EQ(getStaticClass()->java_util_TimeZone.defaultZone.get(), zone);
  EXPECT_EQ(zone->getID(), nullptr);
  EXPECT_EQ(zone->getRawOffset(), 0);
  EXPECT_FALSE(zone->useDaylightTime());
  // 29 February is accepted for any year: the month table always says 29.
  for (int32_t year : {2009, 2000, 1900, 1}) {
    EXPECT_EQ(zone->getOffset(1, year, 1, 29, 1, 0), 0) << year;
  }
  EXPECT_EQ(zone->getOffset(0, 44, 11, 31, 7, 86399999), 0);
  EXPECT_EQ(getPendingException(), nullptr);
}

TEST_P(TimeZoneTest, AvailableIdsAreTheTwoBuiltInZonesInOneSharedArray) {
  ObjectArray* ids = java_util_TimeZone::getAvailableIDs();
  ASSERT_NE(ids, nullptr);
  ASSERT_EQ(ids->length, 2);
  EXPECT_EQ(ids->elements()[0], getStringConstant(175));
  EXPECT_EQ(ids->elements()[1], getStringConstant(186));
  EXPECT_EQ(java_util_TimeZone::getAvailableIDs(), ids);

  ObjectArray* zones = getStaticClass()->java_util_TimeZoneImpl.zones;
  ASSERT_EQ(zones->length, 2);
  for (int32_t i = 0; i < 2; ++i) {
    auto* zone = static_cast<java_util_TimeZoneImpl*>(zones->elements()[i]);
    EXPECT_EQ(zone->getRawOffset(), 0);
    EXPECT_FALSE(zone->useDaylightTime());
    EXPECT_EQ(zone->dstSavings, 3600000);
  }
}

TEST_P(TimeZoneTest, OffsetsFollowTheDaylightRules) {
  java_util_TimeZoneImpl* europe = europeanZone();
  ASSERT_TRUE(europe->useDaylightTime());
  // Southern: from the first Sunday of October 02:00 to the first Sunday of
  // March 03:00, raw +10 h.
  auto* south = rawNew<java_util_TimeZoneImpl>();
  south->constructWithRules(10 * kHour, nullptr, 9, 1, 1, 2 * kHour, 2, 1, 1, 3 * kHour, kHour);
  // Daylight saving ends at 00:30 on 1 November (a fixed day): the last
  // moments of 31 October, moved into daylight time, fall on that day.
  auto* fixedEnd = rawNew<java_util_TimeZoneImpl>();
  fixedEnd->constructWithRules(0, nullptr, 2, 1, 0, 0, 10, 1, 0, kHour / 2, kHour);
  ASSERT_EQ(getPendingException(), nullptr);

  struct Case {
    java_util_TimeZoneImpl* zone;
    int32_t era, year, month, day, dayOfWeek, millis;
    int32_t expected;
  } cases[] = {
      {europe, 1, 2009, 6, 15, 4, 12 * kHour, 2 * kHour},       // summer
      {europe, 1, 2009, 0, 15, 5, 12 * kHour, kHour},           // winter
      {europe, 1, 2009, 2, 29, 1, kHour - 1, kHour},            // just before the start
      {europe, 1, 2009, 2, 29, 1, kHour, 2 * kHour},            // at the start
      {europe, 1, 2009, 2, 28, 7, 23 * kHour, kHour},           // the day before
      {europe, 1, 2009, 9, 25, 1, kHour - 1, 2 * kHour},        // before the end (02:00 daylight)
      {europe, 1, 2009, 9, 25, 1, kHour, kHour},                // at the end
      {europe, 0, 2009, 6, 15, 4, 12 * kHour, kHour},           // before Christ: never
      {europe, 1, -1, 6, 15, 4, 12 * kHour, kHour},             // negative year: never
      {south, 1, 2009, 0, 15, 5, 0, 11 * kHour},                // southern summer
      {south, 1, 2009, 6, 15, 4, 0, 10 * kHour},                // southern winter
      {south, 1, 2009, 10, 15, 1, 0, 11 * kHour},               // after the start
      {south, 1, 2009, 9, 4, 1, 2 * kHour, 11 * kHour},         // first Sunday of October, 02:00
      {south, 1, 2009, 9, 4, 1, 2 * kHour - 1, 10 * kHour},
      {south, 1, 2009, 2, 1, 1, 2 * kHour - 1, 11 * kHour},     // 03:00 daylight not reached
      {south, 1, 2009, 2, 1, 1, 2 * kHour, 10 * kHour},
      {fixedEnd, 1, 2009, 9, 31, 7, 23 * kHour, kHour},         // 00:00 on 1 November: still before
      {fixedEnd, 1, 2009, 9, 31, 7, 23 * kHour + kHour / 2, 0},  // 00:30: the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.zone->getOffset(c.era, c.year, c.month, c.day, c.dayOfWeek, c.millis), c.expected)
        << c.year << "-" << c.month << "-" << c.day << " " << c.millis << " era " << c.era;
  }
  EXPECT_EQ(getPendingException(), nullptr);
}

TEST_P(TimeZoneTest, RuleFieldsChooseTheMode) {
  struct Case {
    int32_t day, dayOfWeek;
    int32_t mode, storedDay, storedDayOfWeek;
  } cases[] = {
      {15, 0, 1, 15, 0},    // the 15th
      {2, 1, 2, 2, 1},      // the second Sunday
      {-1, 7, 2, -1, 7},    // the last Saturday
      {15, -1, 3, 15, 1},   // the first Sunday on or after the 15th
      {-21, -1, 4, 21, 1},  // the last Sunday on or before the 21st
  };
  for (const Case& c : cases) {
    auto* zone = rawNew<java_util_TimeZoneImpl>();
    zone->constructWithRules(0, nullptr, 2, c.day, c.dayOfWeek, 0, 9, c.day, c.dayOfWeek, 0, kHour);
    EXPECT_EQ(takePending().classId, 0) << c.day << "/" << c.dayOfWeek;
    EXPECT_EQ(zone->startMode, c.mode);
    EXPECT_EQ(zone->startDay, c.storedDay);
    EXPECT_EQ(zone->startDayOfWeek, c.storedDayOfWeek);
    EXPECT_EQ(zone->endMode, c.mode);
    EXPECT_EQ(zone->endDay, c.storedDay);
    EXPECT_TRUE(zone->useDaylightTime());
  }
}

TEST_P(TimeZoneTest, EachModeFindsItsDayInTheMonth) {
  // March 2009: the 1st is a Sunday; Sundays are the 1st, 8th, 15th, 22nd
  // and 29th.
  struct Case {
    int32_t mode, dayOfWeek, day;
    int32_t expectedDay;
  } cases[] = {
      {1, 0, 10, 10}, {2, 1, 2, 8},   {2, 1, -1, 29}, {2, 4, 1, 4},   {2, 1, -2, 22},
      {3, 1, 15, 15}, {3, 1, 16, 22}, {4, 1, 21, 15}, {4, 1, 22, 22},
      {4, 7, 6, 0},  // no Saturday on or before the 6th: every day lies after
  };
  for (const Case& c : cases) {
    int32_t found = 0;
    for (int32_t day = 1; day <= 31; ++day) {
      int32_t dayOfWeek = (day - 1) % 7 + 1;
      int32_t compare = java_util_TimeZoneImpl::compareToRule(2, 31, day, dayOfWeek, 5000, c.mode, 2, c.dayOfWeek,
                                                              c.day, 5000);
      if (compare == 0) found = day;
      int32_t expectedSign = day < c.expectedDay ? -1 : day > c.expectedDay ? 1 : 0;
      ASSERT_EQ(compare, expectedSign) << "mode " << c.mode << " day " << c.day << " on the " << day;
    }
    EXPECT_EQ(found, c.expectedDay);
    // The time of day decides on the rule's day; the month before everything.
    if (c.expectedDay > 0) {
      int32_t dayOfWeek = (c.expectedDay - 1) % 7 + 1;
      EXPECT_EQ(java_util_TimeZoneImpl::compareToRule(2, 31, c.expectedDay, dayOfWeek, 4999, c.mode, 2, c.dayOfWeek,
                                                      c.day, 5000),
                -1);
      EXPECT_EQ(java_util_TimeZoneImpl::compareToRule(1, 29, 31, 1, 0, c.mode, 2, c.dayOfWeek, c.day, 0), -1);
      EXPECT_EQ(java_util_TimeZoneImpl::compareToRule(3, 30, 1, 4, 0, c.mode, 2, c.dayOfWeek, c.day, 0), 1);
    }
  }
}

TEST_P(TimeZoneTest, BadRuleFieldsAreRefusedWithTheirNumber) {
  struct Case {
    int32_t startMonth, startDay, startDayOfWeek, startTime;
    int32_t endMonth, endDay, endDayOfWeek, endTime, dstSavings;
    const char* message;  // null: accepted
  } cases[] = {
      {12, 1, 1, 0, 9, -1, 1, 0, kHour, "c176:12"},
      {-1, 1, 1, 0, 9, -1, 1, 0, kHour, "c176:-1"},
      {2, 1, 1, -1, 9, -1, 1, 0, kHour, "c177:-1"},
      {2, 1, 1, 86400001, 9, -1, 1, 0, kHour, "c177:86400001"},
      {2, 1, 1, 86400000, 9, -1, 1, 0, kHour, nullptr},
      {2, 1, 8, 0, 9, -1, 1, 0, kHour, "c178:8"},
      {2, 1, -8, 0, 9, -1, 1, 0, kHour, "c178:8"},
      {2, 6, 1, 0, 9, -1, 1, 0, kHour, "c179:6"},
      {2, -6, 1, 0, 9, -1, 1, 0, kHour, "c179:-6"},
      {2, 5, 1, 0, 9, -5, 1, 0, kHour, nullptr},
      {1, 29, 0, 0, 9, -1, 1, 0, kHour, nullptr},  // February has 29 days here
      {1, 30, 0, 0, 9, -1, 1, 0, kHour, "c180:30"},
      {3, 31, -1, 0, 9, -1, 1, 0, kHour, "c180:31"},
      {3, -31, -1, 0, 9, -1, 1, 0, kHour, "c180:31"},
      {2, 1, 1, 0, 12, -1, 1, 0, kHour, "c181:12"},
      {2, 1, 1, 0, 9, -1, 1, -5, kHour, "c182:-5"},
      {2, 1, 1, 0, 9, -1, 9, 0, kHour, "c183:9"},
      {2, 1, 1, 0, 9, 7, 1, 0, kHour, "c184:7"},
      {2, 1, 1, 0, 10, 31, 0, 0, kHour, "c185:31"},
      {2, 1, 1, 0, 9, -1, 1, 0, 0, "c173:"},
      {2, 1, 1, 0, 9, -1, 1, 0, -1, "c173:"},
      // Each refusal replaces the one before: the savings check comes last.
      {12, 1, 1, 0, 13, 1, 1, 0, 0, "c173:"},
      {12, 1, 1, 0, 13, 1, 1, 0, kHour, "c181:13"},
      // A start day of 0 checks nothing of the start rule.
      {99, 0, 99, -7, 9, -1, 1, 0, kHour, nullptr},
  };
  for (const Case& c : cases) {
    auto* zone = rawNew<java_util_TimeZoneImpl>();
    zone->constructWithRules(0, nullptr, c.startMonth, c.startDay, c.startDayOfWeek, c.startTime, c.endMonth, c.endDay,
                             c.endDayOfWeek, c.endTime, c.dstSavings);
    Refusal refusal = takePending();
    if (c.message) {
      EXPECT_EQ(refusal.classId, cid::java_lang_IllegalArgumentException) << c.message;
      EXPECT_EQ(refusal.message, c.message);
    } else {
      EXPECT_EQ(refusal.classId, 0) << refusal.message;
    }
  }
}

TEST_P(TimeZoneTest, StartDayZeroLeavesTheZoneWithoutDaylightSaving) {
  auto* zone = rawNew<java_util_TimeZoneImpl>();
  zone->constructWithRules(kHour, nullptr, 2, 0, 1, kHour, 9, -1, 1, 2 * kHour, kHour);
  EXPECT_EQ(getPendingException(), nullptr);
  EXPECT_FALSE(zone->useDaylightTime());
  EXPECT_EQ(zone->getOffset(1, 2009, 6, 15, 4, 0), kHour);
}

TEST_P(TimeZoneTest, OffsetArgumentsOutOfRangeAreRefused) {
  java_util_TimeZoneImpl* zone = europeanZone();
  for (int32_t month : {12, -1}) {
    EXPECT_EQ(zone->getOffset(1, 2009, month, 1, 1, 0), 0);
    Refusal refusal = takePending();
    EXPECT_EQ(refusal.classId, cid::java_lang_IllegalArgumentException);
    EXPECT_EQ(refusal.message, "c174:" + std::to_string(month));
  }
  struct Case {
    int32_t era, month, day, dayOfWeek, millis, monthLength;
  } cases[] = {
      {2, 6, 15, 4, 0, 31},  {-1, 6, 15, 4, 0, 31},       {1, 12, 15, 4, 0, 31}, {1, 6, 0, 4, 0, 31},
      {1, 6, 32, 4, 0, 31},  {1, 6, 31, 4, 0, 30},        {1, 6, 15, 0, 0, 31},  {1, 6, 15, 8, 0, 31},
      {1, 6, 15, 4, -1, 31}, {1, 6, 15, 4, 86400000, 31}, {1, 6, 15, 4, 0, 27},  {1, 6, 15, 4, 0, 32},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zone->getOffsetInMonth(c.era, 2009, c.month, c.day, c.dayOfWeek, c.millis, c.monthLength), 0);
    Refusal refusal = takePending();
    EXPECT_EQ(refusal.classId, cid::java_lang_IllegalArgumentException);
    EXPECT_EQ(refusal.message, kConstantOne);  // no message of its own
  }
}

}  // namespace
