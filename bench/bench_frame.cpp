// One whole headless frame of the game in state 0: the state dispatch into
// the 800x480 view, the portrait blit and the present of the 480x800 screen,
// as the game thread's repaint runs it. Goal: under 1 ms a frame.

#include <benchmark/benchmark.h>

#include "bench/ratio_report.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include "core/classlib/classlib_statics.h"
#include "core/statics.h"
#include "device/io/device_io_setup.h"
#include "device/lcdui/javax_microedition_lcdui_Display.h"
#include "device/lcdui/lcdui_graphics_setup.h"
#include "device/shell/application.h"
#include "device/shell/shell.h"
#include "game/framework/CGame.h"
#include "game/framework/game_framework_setup.h"
#include "platform/backend.h"
#include "tests/support/data_writers.h"

namespace {

CGame* g_game = nullptr;

void BM_HeadlessFrameInStateZero(benchmark::State& state) {
  CGame_ScreenStatics& s = getStaticClass()->CGame.screens;
  for (auto _ : state) {
    g_game->repaint();
    // Boot loading never ends: every frame stays in state 0.
    s.loadStepCount = INT32_MAX;
  }
  if (getStaticClass()->CGame.frame.gameState != 0) state.SkipWithError("left state 0");
  state.counters["per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_HeadlessFrameInStateZero);

}  // namespace

int main(int argc, char** argv) {
  platform::setVideoBackend(platform::Backend::Headless);
  platform::setAudioBackend(platform::Backend::Headless);
  testdata::ScopedDeviceFolders folders;
  folders.installArchive(testdata::ArchiveWriter()
                             .add(u"app.jad", testdata::appJad({{"MIDlet-Name", "Nightfold"}}))
                             .add(u"constants.bin", testdata::constantsBin(std::vector<std::u16string>(240, u"c")))
                             .build());
  installClassLibraryStatics();
  installDeviceIo();
  installLcduiGraphics();
  installGameFramework();
  int code = 0;
  if (!shellStartup(&code)) return 1;
  g_game = newInstance<CGame>(nullptr, javax_microedition_lcdui_Display::getDisplay(nullptr));
  if (!g_game) return 1;
  getStaticClass()->CGame.frame.inPaint = false;
  benchmark::Initialize(&argc, argv);
  benchratio::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const auto& [name, ns] : reporter.times) {
    if (ns > 0) std::printf("headless frame in state 0 (%s): %.1f us (goal < 1000 us)\n", name.c_str(), ns / 1000.0);
  }
  benchmark::Shutdown();
  shutdownCleanup();
  return 0;
}

