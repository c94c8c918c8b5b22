/*
 * Checks the wall clock and the physical-memory figures, first through the platform's fakes and
 * then against the real host. The fixture's TearDown clears both fakes after every test, so a
 * failing assertion that returns early cannot leave a fake in place for the next test.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

class ClockTest : public testing::Test {
 protected:
  void TearDown() override {
    platform::clearFakeWallClock();
    platform::clearFakeMemory();
  }
};

TEST_F(ClockTest, WallClockIsWholeSecondsTimesAThousandIn64Bits) {
  // The last two values times 1000 lie far beyond 32 bits (1700000000 * 1000 = 1.7e12), so a
  // result cut to 32 bits would fail here.
  for (int64_t seconds : {int64_t{0}, int64_t{1}, int64_t{1700000000}, int64_t{4102444800}}) {
    platform::setFakeWallClockSeconds(seconds);
    EXPECT_EQ(platform::wallClockMillis(), seconds * 1000) << seconds;
  }
  platform::clearFakeWallClock();
  int64_t before = static_cast<int64_t>(std::time(nullptr)) * 1000;
  int64_t now = platform::wallClockMillis();
  int64_t after = static_cast<int64_t>(std::time(nullptr)) * 1000;
  EXPECT_GE(now, before);
  EXPECT_LE(now, after);
  // The real reading lies between two std::time readings scaled by 1000 and has no milliseconds
  // part.
  EXPECT_EQ(now % 1000, 0);
}

TEST_F(ClockTest, MemoryFiguresAreClampedTo32Bits) {
  struct {
    uint64_t freeBytes, totalBytes;
    uint32_t free, total;
  } cases[] = {
      {3u << 20, 5u << 20, 3u << 20, 5u << 20},
      {0, 0xFFFFFFFFull, 0, 0xFFFFFFFFu},
      {0x100000000ull, 0x1234567890ull, 0xFFFFFFFFu, 0xFFFFFFFFu},
  };
  // Each figure is clamped on its own: in the last case both exceed 0xFFFFFFFF and both come back
  // as 0xFFFFFFFF.
  for (const auto& c : cases) {
    platform::setFakeMemory(c.freeBytes, c.totalBytes);
    EXPECT_EQ(platform::freePhysicalMemory(), c.free) << c.freeBytes;
    EXPECT_EQ(platform::totalPhysicalMemory(), c.total) << c.totalBytes;
  }
  platform::clearFakeMemory();
  EXPECT_GT(platform::totalPhysicalMemory(), 0u);
  EXPECT_LE(platform::freePhysicalMemory(), platform::totalPhysicalMemory());
}

}  // namespace
