// The demo archive's start-up and in-game frame cost, on the fake clock (the
// logo's hold is skipped; only the work is timed):
//   BM_StartupToTitle  the runtime started over the demo archive (constant
//                      pool, static initialisers), the game object made,
//                      boot and title loading run frame by frame to the
//                      first frame with the title picture; the runtime
//                      stopped again. Goal: under 0.5 s.
//   BM_InGameFrame     one frame of level 0 once it plays, with the level
//                      view painted through the camera (the in-game state's
//                      own handler is still a stand-in that paints nothing;
//                      the level view is what it will paint). Goal: under
//                      1 ms of work per 66 ms frame.
// Nothing else does this work, so each prints its ratio to its goal.
#include <benchmark/benchmark.h>

#include "bench/ratio_report.h"

#include <cstdio>
#include <map>
#include <string>

#include "core/array.h"
#include "core/runtime.h"
#include "core/statics.h"
#include "bench/demo_bench.h"
#include "device/io/device_io_setup.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/rms/device_rms_setup.h"
#include "game/framework/CGame.h"
#include "game/framework/game_framework_setup.h"
#include "platform/audio_headless.h"
#include "platform/backend.h"
#include "platform/log.h"
#include "platform/tick.h"
#include "tests/support/data_writers.h"
#include "tools/demo_content.h"

namespace {

using demobench::kDataHeap;
using demobench::kObjectHeap;

CGame* g_game = nullptr;

bool startGame() {
  if (!getRuntime()->start(kObjectHeap, kDataHeap)) return false;
  StaticClass* b = getStaticClass();
  b->VtLibConfiguration.soundEnabled = 0;
  b->VtLibConfiguration.soundThreadEnabled = 0;
  b->CGame.frame.soundOptionsUnsaved = true;
  CGame::initKeyMaps();
  g_game = rawNew<CGame>();
  if (!g_game || !b->CGame.frame.backBuffer) return false;
  b->CGame.frame.instance = g_game;
  b->CGame.frame.frameGraphics = javax_microedition_lcdui_Graphics::forImage(b->CGame.frame.backBuffer);
  b->CGame.frame.frameGraphics->resetForPaint();
  CGame::setState(0);
  return true;
}

void frame() {
  CGame::latchKeys();
  g_game->runStateHandler(getStaticClass()->CGame.frame.frameGraphics);
  platform::advanceFakeTick(CGame::kFramePeriod);
}

int32_t state() { return getStaticClass()->CGame.frame.gameState; }

// Boot and title loading up to the first frame that shows the title.
bool runToTitle() {
  for (int i = 0; i < 40 && state() != 12; ++i) {
    frame();
    if (state() == 1) platform::advanceFakeTick(CGame::kLogoHoldMillis);
  }
  if (state() != 12) return false;
  frame();
  return getStaticClass()->CGame.screens.titleImage.get() != nullptr;
}

void BM_StartupToTitle(benchmark::State& st) {
  for (auto _ : st) {
    if (!startGame() || !runToTitle()) {
      st.SkipWithError("start-up failed");
      break;
    }
    getRuntime()->stop();
  }
}
BENCHMARK(BM_StartupToTitle)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_InGameFrame(benchmark::State& st) {
  if (!startGame() || !runToTitle()) {
    st.SkipWithError("start-up failed");
    return;
  }
  for (int i = 0; i < 101 && state() != 3; ++i) frame();
  getStaticClass()->CGame.loading.currentLevel = 0;
  CGame::setState(4);
  frame();
  frame();
  for (int i = 0; i < 400 && !getStaticClass()->CGame.screens.loadDone; ++i) frame();
  frame();
  g_game->keyPressed('5');
  frame();
  g_game->keyReleased('5');
  frame();
  if (state() != 7) {
    st.SkipWithError("level 0 did not start");
    getRuntime()->stop();
    return;
  }
  for (auto _ : st) {
    frame();
    CGame::paintBackground(getStaticClass()->CGame.frame.frameGraphics);
  }
  getRuntime()->stop();
}
BENCHMARK(BM_InGameFrame)->Unit(benchmark::kMicrosecond);

// The time of a benchmark against its goal.
}  // namespace

int main(int argc, char** argv) {
  testdata::ScopedDeviceFolders folders;
  demobench::setUpHeadlessDemo(folders);

  benchmark::Initialize(&argc, argv);
  benchratio::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Adjusted real times are in each benchmark's unit: ms and us.
  if (auto it = reporter.times.find("BM_StartupToTitle/iterations:5"); it != reporter.times.end()) {
    std::printf("start-up to the first title frame: %.1f ms / goal 500 ms = %.3f (goal <= 1.00)\n", it->second,
                it->second / 500.0);
  }
  if (auto it = reporter.times.find("BM_InGameFrame"); it != reporter.times.end()) {
    std::printf("in-game frame on the demo level: %.1f us / goal 1000 us = %.3f (goal <= 1.00)\n", it->second,
                it->second / 1000.0);
  }
  benchmark::Shutdown();
  return 0;
}
