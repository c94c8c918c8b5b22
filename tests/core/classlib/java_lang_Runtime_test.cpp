/*
 * Tests the Runtime object. Its exit and gc take the common slots 6 and 7, and neither call
 * collects garbage. freeMemory and totalMemory return the device's memory figures cut to 32 bits,
 * checked against a faked figure and then against the real host.
 */
#include "core/classlib/java_lang_Runtime.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/clock.h"
#include "tests/core/classlib/vtable_slot.h"
#include "tests/support/runtime_fixture.h"

namespace {

class RuntimeClassTest : public RuntimeTest {};

// noinline keeps the new Object's pointer in a frame that is gone once the call returns, so only
// scrubStack's cleared stack could still hold it.
__attribute__((noinline)) void makeGarbage() { ASSERT_NE(rawNew<Object>(), nullptr); }

TEST_F(RuntimeClassTest, ExitAndGcFollowTheCommonSlots) {
  EXPECT_EQ(slotOf(&Object::queryInterface), 5);
  EXPECT_EQ(slotOf(&java_lang_Runtime::exit), 6);
  EXPECT_EQ(slotOf(&java_lang_Runtime::gc), 7);

  auto* runtime = newInstance<java_lang_Runtime>();
  ASSERT_NE(runtime, nullptr);
  EXPECT_EQ(runtime->classId, cid::java_lang_Runtime);
  makeGarbage();
  scrubStack();
  // The object count is taken after the garbage is made unreachable, so a collection by gc or
  // exit(3) would lower it. The test goes on running after exit, and the count stays the same.
  int32_t before = om()->registryCount();
  runtime->gc();  // does nothing: the garbage stays
  runtime->exit(3);
  EXPECT_EQ(om()->registryCount(), before);
}

// A figure above 32 bits clamps to 0xFFFFFFFF: a total of 6 GiB reads as 4294967295, never as a
// negative or wrapped number.
TEST_F(RuntimeClassTest, MemoryFiguresAreTheDevicesClampedTo32Bits) {
  struct Case {
    uint64_t freeBytes, totalBytes;
    int64_t freeMemory, totalMemory;
  } cases[] = {
      {3u << 20, 5u << 20, 3 << 20, 5 << 20},
      {0xFFFFFFFFull, 6ull << 30, 0xFFFFFFFF, 0xFFFFFFFF},  // a 64-bit host's figures: the high word stays 0
  };
  for (const Case& c : cases) {
    platform::setFakeMemory(c.freeBytes, c.totalBytes);
    EXPECT_EQ(java_lang_Runtime::freeMemory(), c.freeMemory) << c.freeBytes;
    EXPECT_EQ(java_lang_Runtime::totalMemory(), c.totalMemory) << c.totalBytes;
  }
  // With the fake cleared, the real figures must still be ordered (free ≤ total), positive, and
  // within 32 bits.
  platform::clearFakeMemory();
  EXPECT_GT(java_lang_Runtime::totalMemory(), 0);
  EXPECT_LE(java_lang_Runtime::freeMemory(), java_lang_Runtime::totalMemory());
  EXPECT_EQ(java_lang_Runtime::totalMemory() >> 32, 0);
}

}  // namespace
