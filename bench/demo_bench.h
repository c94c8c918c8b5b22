#pragma once
// The set-up the game benchmarks share: the heaps they start the game with,
// a silent debug log, headless sound on the fake clock, the device and game
// natives, and the demo archive in a folder of its own.

#include <cstdint>

#include "device/io/device_io_setup.h"
#include "device/rms/device_rms_setup.h"
#include "game/framework/game_framework_setup.h"
#include "platform/backend.h"
#include "platform/log.h"
#include "platform/tick.h"
#include "tests/support/data_writers.h"
#include "tools/demo_content.h"

namespace demobench {

constexpr int32_t kObjectHeap = 8 << 20;
constexpr int32_t kDataHeap = 16 << 20;

inline void quiet(const char*, void*) {}

inline void setUpHeadlessDemo(testdata::ScopedDeviceFolders& folders) {
  platform::setLogSink(quiet, nullptr);
  platform::setAudioBackend(platform::Backend::Headless);
  platform::setFakeTick(50000);
  installDeviceIo();
  installDeviceRms();
  installGameFramework();
  folders.installArchive(demo::archive());
}

}  // namespace demobench
