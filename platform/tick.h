#pragma once
#include <cstdint>

namespace platform {

// The device's millisecond tick: time since start-up, 32 bits, wrapping.
uint32_t tickCount();

// A settable clock for tests. While set, tickCount() answers its value.
void setFakeTick(uint32_t ms);
void advanceFakeTick(uint32_t ms);
void clearFakeTick();
bool fakeTickActive();

}  // namespace platform
