#include <gtest/gtest.h>

#include <string>

#include "core/log.h"
#include "platform/lock.h"
#include "platform/stack.h"
#include "platform/tick.h"
#include "tests/support/log_capture.h"

namespace {

TEST(Tick, FakeClockOverridesAndWraps) {
  platform::setFakeTick(0xFFFFFF00u);
  EXPECT_EQ(platform::tickCount(), 0xFFFFFF00u);
  platform::advanceFakeTick(0x200);
  EXPECT_EQ(platform::tickCount(), 0x100u);  // 32-bit wrap, as on the device
  platform::clearFakeTick();
  uint32_t a = platform::tickCount();
  uint32_t b = platform::tickCount();
  EXPECT_LE(b - a, 1000u);
}

TEST(DebugLog, LinesAreFormattedAndCutAt1024Bytes) {
  LogCapture log;
  debugLog("value=%d name=%s", 42, "x");
  std::string longText(3000, 'a');
  debugLog("%s", longText.c_str());
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "value=42 name=x");
  EXPECT_EQ(lines[1].size(), 1023u);
}

TEST(DebugLog, DefaultSinkWritesALineToStandardOutput) {
  testing::internal::CaptureStdout();
  debugLog("hello %s", "log");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello log\n");
}

TEST(Lock, IsRecursive) {
  platform::RecursiveLock lock;
  lock.enter();
  EXPECT_TRUE(lock.tryEnter());
  lock.leave();
  lock.leave();
}

TEST(Stack, BaseLiesAboveTheCurrentFrame) {
  int local = 0;
  uintptr_t base = platform::currentStackBase();
  EXPECT_GT(base, reinterpret_cast<uintptr_t>(&local));
  EXPECT_LT(base - reinterpret_cast<uintptr_t>(&local), uintptr_t{64} << 20);
}

}  // namespace
