// The in-game frame on every night of the demo archive, on the fake clock:
// each level is loaded through the game as a player reaches it (boot, title,
// the level's loading, its briefing closed by a key), then its play frames
// are timed while the hero stands at the level's start and the level's
// objects go on with their work (guards on their beats, lamps sweeping,
// lifts and trolleys waiting). Only the work is timed: the state handler
// (actors, hero, level painting, HUD) and the touch layer, as the game
// thread runs them once a frame.
//
// Goal: under 1 ms of work per 66 ms frame on the busiest night. The level
// measured first (level 0, the rooftop) is the figure the start-up
// benchmark gives; every other night is printed beside it, and the busiest
// against the goal.
#include <benchmark/benchmark.h>

#include "bench/ratio_report.h"

#include <cstdio>
#include <string>

#include "core/runtime.h"
#include "core/statics.h"
#include "bench/demo_bench.h"
#include "device/io/device_io_setup.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/rms/device_rms_setup.h"
#include "game/framework/CGame.h"
#include "game/framework/game_framework_setup.h"
#include "game/screens/CTouch.h"
#include "platform/audio_headless.h"
#include "platform/backend.h"
#include "platform/log.h"
#include "platform/tick.h"
#include "tests/support/data_writers.h"
#include "tests/support/game_start.h"
#include "tools/demo_content.h"
#include "tools/demo_nights.h"

namespace {

using demobench::kDataHeap;
using demobench::kObjectHeap;
constexpr int kTimedFrames = 300;
constexpr int kSettleFrames = 30;
constexpr double kGoalMs = 1.0;

CGame* g_game = nullptr;

StaticClass* statics() { return getStaticClass(); }
int32_t state() { return statics()->CGame.frame.gameState; }

bool startGame() {
  g_game = testdata::startGameWithoutMidlet(kObjectHeap, kDataHeap);
  return g_game != nullptr;
}

// One frame as the game thread runs it: keys latched, the state handler,
// the touch layer; then the fake clock moves on a frame.
void frame() {
  CGame_Statics& g = statics()->CGame;
  CGame::latchKeys();
  g.frame.frameCount += 1;
  g_game->runStateHandler(g.frame.frameGraphics);
  CTouch::update(g.frame.touch);
  platform::advanceFakeTick(CGame::kFramePeriod);
}

void frames(int n) {
  for (int i = 0; i < n; ++i) frame();
}

// Boot, logo, title and splash, the level's loading from the menu's level
// choice, then its briefing closed by the action key: the level plays.
bool playLevel(int32_t level) {
  if (!startGame()) return false;
  frames(13);
  platform::advanceFakeTick(CGame::kLogoHoldMillis);
  frames(2);
  frames(101);
  statics()->CGame.loading.currentLevel = level;
  CGame::setState(4);
  frames(2);
  for (int i = 0; i < 400 && !statics()->CGame.screens.loadDone; ++i) frame();
  frame();
  g_game->keyPressed('5');
  frame();
  g_game->keyReleased('5');
  frame();
  frames(kSettleFrames);
  const CGame_Statics& g = statics()->CGame;
  return g.frame.gameState == 7 && g.frame.gameSubState == 1 && g.loading.currentLevel == level;
}

void BM_NightFrame(benchmark::State& st) {
  const int32_t level = static_cast<int32_t>(st.range(0));
  if (!playLevel(level)) {
    st.SkipWithError("the level did not start");
    if (getRuntime()->started()) getRuntime()->stop();
    return;
  }
  for (auto _ : st) frame();
  if (state() != 7) st.SkipWithError("the level left play while timed");
  getRuntime()->stop();
}
BENCHMARK(BM_NightFrame)->DenseRange(0, demo::kLevelCount - 1)->Iterations(kTimedFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  platform::headless_audio::setDeviceCount(1);
  testdata::ScopedDeviceFolders folders;
  demobench::setUpHeadlessDemo(folders);

  benchmark::Initialize(&argc, argv);
  benchratio::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Adjusted real times are in microseconds.
  auto name = [](int level) {
    return "BM_NightFrame/" + std::to_string(level) + "/iterations:" + std::to_string(kTimedFrames);
  };
  std::printf("\n");
  double first = 0;
  double busiest = -1;
  int busiestLevel = -1;
  for (int level = 0; level < demo::kLevelCount; ++level) {
    auto it = reporter.times.find(name(level));
    if (it == reporter.times.end()) continue;
    const double ms = it->second / 1000.0;
    if (level == 0) first = ms;
    if (first > 0) {
      std::printf("level %d, %s: %.3f ms of work per frame (level 0: %.3f ms, ratio %.2f)\n", level,
                  demo::nightOfLevel(level).place, ms, first, ms / first);
    } else {
      std::printf("level %d, %s: %.3f ms of work per frame\n", level, demo::nightOfLevel(level).place, ms);
    }
    if (ms > busiest) {
      busiest = ms;
      busiestLevel = level;
    }
  }
  if (busiestLevel >= 0) {
    std::printf("busiest night, level %d, %s: %.3f ms / goal %.1f ms per 66 ms frame = %.3f (goal <= 1.00)\n",
                busiestLevel, demo::nightOfLevel(busiestLevel).place, busiest, kGoalMs, busiest / kGoalMs);
  }
  benchmark::Shutdown();
  return 0;
}
