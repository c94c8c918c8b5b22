#pragma once
// The wall clock and the device's memory figures. (The millisecond tick of
// every timing lives in platform/tick.h; only the calendar reads the wall
// clock.) Each source has a settable fake for tests.
#include <cstdint>

namespace platform {

// The calendar time: whole seconds since 1970-01-01 00:00 UTC from the
// system clock, times 1000, in 64 bits.
int64_t wallClockMillis();

// While set, the wall clock reads these seconds since 1970 in place of the
// system clock's.
void setFakeWallClockSeconds(int64_t seconds);
void clearFakeWallClock();

// The device's available and total physical memory in bytes, clamped to
// 32 bits.
uint32_t freePhysicalMemory();
uint32_t totalPhysicalMemory();

// While set, the memory figures are computed from these byte counts in place
// of the system's (still clamped to 32 bits).
void setFakeMemory(uint64_t freeBytes, uint64_t totalBytes);
void clearFakeMemory();

}  // namespace platform
