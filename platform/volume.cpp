/*
 * Holds the master volume in one atomic word, starting with both channels at full.
 */
#include "platform/volume.h"

#include <atomic>

namespace platform {
namespace {
std::atomic<uint32_t> g_volume{0xFFFFFFFFu};
}  // namespace

uint32_t masterVolume() { return g_volume.load(std::memory_order_relaxed); }
void setMasterVolume(uint32_t volume) { g_volume.store(volume, std::memory_order_relaxed); }

}  // namespace platform
