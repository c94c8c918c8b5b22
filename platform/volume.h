#pragma once
// The device's master sound volume, as the wave-out device keeps it: the low
// 16 bits are the left channel, the high 16 bits the right (0 silent, 0xFFFF
// full). The shell's volume keys and the media players read and write it;
// the audio backend applies it when it mixes.
#include <cstdint>

namespace platform {

uint32_t masterVolume();
void setMasterVolume(uint32_t volume);

}  // namespace platform
