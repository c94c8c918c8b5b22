/*
 * Checks java_util_Date in four ways. A default-constructed Date takes its time from the platform
 * tick. Each Date keeps its own millisecond value. equals and hashCode follow all 64 bits of that
 * value. toString formats the time in the shared Calendar's zone and leaves that calendar's
 * pending fields as they were. The fixture fixes a fake wall clock for each test and clears it
 * afterwards.
 */
#include "core/classlib/java_util_Date.h"

#include <gtest/gtest.h>

#include "core/classlib/java_util_Calendar.h"
#include "core/classlib/java_util_TimeZone.h"
#include "core/string.h"
#include "platform/clock.h"
#include "platform/tick.h"
#include "tests/support/constant_pool_fixture.h"

namespace {

java_util_Date* dateAt(int64_t t) {
  auto* date = rawNew<java_util_Date>();
  date->constructWithTime(t);
  return date;
}

class DateTest : public MovingConstantPoolTest {
 protected:
  void SetUp() override {
    MovingConstantPoolTest::SetUp();
    // This wall-clock value differs from the fake tick set in the first test, so a Date built from
    // the wall clock could not pass the tick check.
    platform::setFakeWallClockSeconds(1234567890);
  }
  void TearDown() override {
    platform::clearFakeWallClock();
    MovingConstantPoolTest::TearDown();
  }
};
NF_MOVING_HEAP_SUITE(DateTest);

TEST_P(DateTest, NewDateReadsTheTickNotTheWallClock) {
  // The tick value that the default constructor is expected to copy into the Date.
  platform::setFakeTick(123456);
  java_util_Date* date = newInstance<java_util_Date>();
  EXPECT_EQ(date->getTime(), 123456);
  date->setTime(-5);
  EXPECT_EQ(date->getTime(), -5);
}

TEST_P(DateTest, EveryDateKeepsItsOwnTime) {
  java_util_Date* first = dateAt(1000);
  java_util_Date* second = dateAt(2000);
  EXPECT_EQ(first->getTime(), 1000);
  EXPECT_EQ(second->getTime(), 2000);
  first->setTime(3000);
  EXPECT_EQ(second->getTime(), 2000);
  // Neither the shared calendar nor a Date's text disturbs another Date.
  java_util_Calendar::getInstance()->setTimeInMillis(4000);
  // toString reads the shared calendar that was just moved to 4000, yet neither Date's own time
  // may change.
  second->toString();
  EXPECT_EQ(first->getTime(), 3000);
  EXPECT_EQ(second->getTime(), 2000);
}

TEST_P(DateTest, EqualityAndHashFollowTheTime) {
  EXPECT_TRUE(dateAt(7)->equals(dateAt(7)));
  EXPECT_FALSE(dateAt(7)->equals(dateAt(8)));
  EXPECT_FALSE(dateAt(1)->equals(dateAt(1 + (int64_t{1} << 32))));  // all 64 bits count
  EXPECT_FALSE(dateAt(0)->equals(nullptr));
  EXPECT_FALSE(dateAt(0)->equals(newInstance<Object>()));
  // Each expected hash is the low 32 bits xor the high 32 bits. For 2^32 + 5 that is 5 xor 1 = 4.
  // For -1 it is 0xFFFFFFFF xor 0xFFFFFFFF = 0. For -1 << 32 it is 0 xor 0xFFFFFFFF = -1.
  struct Case {
    int64_t time;
    int32_t hash;
  } cases[] = {{(int64_t{1} << 32) + 5, 4}, {5, 5}, {-1, 0}, {int64_t{-1} << 32, -1}, {0, 0}};
  for (const Case& c : cases) EXPECT_EQ(dateAt(c.time)->hashCode(), c.hash) << c.time;
}

TEST_P(DateTest, TextIsMadeInTheSharedCalendarsZoneWithoutTouchingIt) {
  putConstant(1, "");
  // Only the month and weekday names that the two expected texts use are put in the pool.
  for (auto [index, name] : {std::pair{203, "Jul"}, {211, "Tue"}, {212, "Wed"}}) putConstant(index, name);
  java_util_Date* date = dateAt(1247663109007);  // Wed 15 Jul 2009 13:05:09 UTC
  EXPECT_EQ(narrow(date->toString()), "Wed Jul 15 13:05:09 2009");

  auto* zone = rawNew<java_util_TimeZoneImpl>();
  zone->constructWithOffset(-14 * 3600000, newStringFromCString("X"));
  java_util_Calendar* shared = java_util_Calendar::getInstanceForZone(zone);
  shared->set(java_util_Calendar::YEAR, 1999);  // pending changes of the shared calendar stay pending
  // An offset of -14 hours moves 13:05:09 on the 15th back to 23:05:09 on the 14th, a Tuesday, and
  // the zone's name joins the text.
  EXPECT_EQ(narrow(date->toString()), "Tue Jul 14 23:05:09 X 2009");
  // isTimeSet stays 0 and YEAR stays 1999, so formatting neither recomputed nor overwrote the
  // shared calendar's fields.
  EXPECT_EQ(shared->isTimeSet, 0);
  EXPECT_EQ(shared->get(java_util_Calendar::YEAR), 1999);
}

}  // namespace
