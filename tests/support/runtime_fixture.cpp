#include "tests/support/runtime_fixture.h"

#include <cstring>

#include "core/heap.h"
#include "core/memory.h"
#include "core/string.h"
#include "platform/tick.h"

namespace {
Object* g_testRoots[4];
}  // namespace

Object*& testRoot(int32_t i) { return g_testRoots[i]; }

void RuntimeTest::SetUp() {
  platform::clearFakeTick();
  for (Object*& root : g_testRoots) root = nullptr;
  ASSERT_TRUE(getRuntime()->start(objectHeapBytes(), dataHeapBytes()));
  for (Object*& root : g_testRoots) getRuntime()->addRoot(&root);
}

void RuntimeTest::TearDown() {
  getRuntime()->stop();
  for (Object*& root : g_testRoots) root = nullptr;
  platform::clearFakeTick();
}

void expectDataHeapSound() {
  char why[256] = "";
  EXPECT_TRUE(getRuntime()->m_dataHeap->checkInvariants(why, sizeof why)) << why;
}

std::string movingHeapName(const testing::TestParamInfo<bool>& info) { return info.param ? "Moving" : "Still"; }

// Not instrumented: AddressSanitizer's redzones in this frame would be left
// unzeroed, and the collector's frames later land on them.
__attribute__((noinline, no_sanitize("address"))) void scrubStack() {
  volatile char area[64 * 1024];
  std::memset(const_cast<char*>(area), 0, sizeof area);
  __asm__ volatile("" : : "r"(area) : "memory");
}

std::string narrow(String* s) {
  std::string out;
  if (!s) return out;
  for (int32_t i = 0; i < s->length(); ++i) out += static_cast<char>(s->units[i]);
  return out;
}
