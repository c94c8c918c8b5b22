/*
 * Answers the wall clock and physical memory queries from the system (time and sysinfo) unless a
 * test has set a fake, which is kept in process-wide atomics. Each setter stores its value before
 * raising its flag with release order, so a reader that sees the flag through an acquire load also
 * sees the value.
 */
#include "platform/clock.h"

#include <sys/sysinfo.h>

#include <atomic>
#include <ctime>

namespace platform {
namespace {

std::atomic<bool> g_fakeWall{false};
std::atomic<int64_t> g_fakeWallSeconds{0};

std::atomic<bool> g_fakeMemory{false};
std::atomic<uint64_t> g_fakeFree{0};
std::atomic<uint64_t> g_fakeTotal{0};

struct MemoryBytes {
  uint64_t free;
  uint64_t total;
};

MemoryBytes memoryBytes() {
  if (g_fakeMemory.load(std::memory_order_acquire))
    return {g_fakeFree.load(std::memory_order_acquire), g_fakeTotal.load(std::memory_order_acquire)};
  struct sysinfo info {};
  // A failed sysinfo call reports zero free and zero total bytes.
  if (sysinfo(&info) != 0) return {0, 0};
  // sysinfo counts memory in units of mem_unit bytes, and a zero unit is taken as 1; for example,
  // freeram 2048 with mem_unit 4096 gives 8388608 bytes.
  uint64_t unit = info.mem_unit ? info.mem_unit : 1;
  return {static_cast<uint64_t>(info.freeram) * unit, static_cast<uint64_t>(info.totalram) * unit};
}

// Counts of 4 GiB and above read as UINT32_MAX, so a 6 GiB total gives 4294967295.
uint32_t clamp32(uint64_t bytes) { return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes); }

}  // namespace

int64_t wallClockMillis() {
  // Only whole seconds are kept, so a fake of 12 seconds reads as 12000.
  int64_t seconds = g_fakeWall.load(std::memory_order_acquire) ? g_fakeWallSeconds.load(std::memory_order_acquire)
                                                                : static_cast<int64_t>(std::time(nullptr));
  return seconds * 1000;
}

void setFakeWallClockSeconds(int64_t seconds) {
  g_fakeWallSeconds.store(seconds, std::memory_order_release);
  g_fakeWall.store(true, std::memory_order_release);
}

void clearFakeWallClock() { g_fakeWall.store(false, std::memory_order_release); }

uint32_t freePhysicalMemory() { return clamp32(memoryBytes().free); }

uint32_t totalPhysicalMemory() { return clamp32(memoryBytes().total); }

void setFakeMemory(uint64_t freeBytes, uint64_t totalBytes) {
  g_fakeFree.store(freeBytes, std::memory_order_release);
  g_fakeTotal.store(totalBytes, std::memory_order_release);
  g_fakeMemory.store(true, std::memory_order_release);
}

void clearFakeMemory() { g_fakeMemory.store(false, std::memory_order_release); }

}  // namespace platform
