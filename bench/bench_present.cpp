// One present of the 480x800 RGB565 screen buffer through each window
// backend: the headless copy, and the SDL2 texture update and render with
// SDL's offscreen video driver. The Time column is the time per frame in
// microseconds; the frame budget is 66 ms, the goal well under 1 ms.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/backend.h"
#include "platform/window.h"

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 800;

void ignoreMessages(const platform::Message&) {}

void presentThrough(benchmark::State& state, platform::Backend backend) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  platform::setVideoBackend(backend);
  if (!platform::createWindow("VantorelClass", "Vantorel - Nightfold", ignoreMessages)) {
    state.SkipWithError("no window");
    return;
  }
  std::vector<uint16_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i * 2654435761u >> 16);
  for (auto _ : state) {
    benchmark::DoNotOptimize(platform::presentFrame(pixels.data(), kWidth, kHeight, kWidth * 2));
    platform::Message m{};
    while (platform::peekMessage(&m)) {
    }
  }
  platform::destroyWindow();
  platform::clearBackendOverrides();
}

void BM_PresentHeadless(benchmark::State& state) { presentThrough(state, platform::Backend::Headless); }
void BM_PresentSdlOffscreen(benchmark::State& state) { presentThrough(state, platform::Backend::Sdl); }

BENCHMARK(BM_PresentHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentSdlOffscreen)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
