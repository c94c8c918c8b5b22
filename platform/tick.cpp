/*
 * Serves the millisecond tick from the monotonic clock, or a test's fake value while one is set;
 * setFakeTick stores the value before raising the flag, so a reader that sees the flag also sees
 * the value.
 */
#include "platform/tick.h"

#include <atomic>
#include <ctime>

namespace platform {
namespace {
std::atomic<bool> g_fake{false};
std::atomic<uint32_t> g_fakeValue{0};
}  // namespace

uint32_t tickCount() {
  if (g_fake.load(std::memory_order_acquire)) return g_fakeValue.load(std::memory_order_acquire);
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // Example: 5 s and 2,500,000 ns give 5002 ms.
  uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);  // truncated: wraps like the device's tick
}

void setFakeTick(uint32_t ms) {
  g_fakeValue.store(ms, std::memory_order_release);
  g_fake.store(true, std::memory_order_release);
}

void advanceFakeTick(uint32_t ms) { g_fakeValue.fetch_add(ms, std::memory_order_acq_rel); }

void clearFakeTick() { g_fake.store(false, std::memory_order_release); }

bool fakeTickActive() { return g_fake.load(std::memory_order_acquire); }

}  // namespace platform
