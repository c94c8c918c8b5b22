// The portrait blit: the 800x480 view turned onto the 480x800 screen in 80
// rotated tile copies, against a memcpy of the same bytes. Goal: at most 7
// times the memcpy.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "bench/ratio_report.h"
#include "core/runtime.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/CGame.h"

namespace {

using Image = javax_microedition_lcdui_Image;
// 800 x 480 pixels at two bytes each, 768,000 bytes; both benchmarks report their byte rate
// against this same count, so the two rates compare directly.
constexpr size_t kViewBytes = 800 * 480 * 2;

void BM_BlitPortrait(benchmark::State& state) {
  // Both images are made once, outside the timed loop; if either image or the screen's Graphics is
  // missing, the run is marked skipped and no blit is timed.
  Image* view = Image::createMutableImage(800, 480);
  Image* screen = Image::createMutableImage(480, 800);
  javax_microedition_lcdui_Graphics* g = screen ? screen->getGraphics() : nullptr;
  if (!view || !g) {
    state.SkipWithError("no images");
    return;
  }
  for (auto _ : state) {
    CGame::blitPortrait(g, view);
    // Keeps the compiler from treating the blit's and the copy's stores as dead and dropping them.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kViewBytes));
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<char> from(kViewBytes, 1);
  std::vector<char> to(kViewBytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), kViewBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kViewBytes));
}

BENCHMARK(BM_BlitPortrait);
BENCHMARK(BM_Memcpy);

}  // namespace

int main(int argc, char** argv) {
  // The runtime must run before BM_BlitPortrait allocates its images, and it is stopped only after
  // the ratio has been printed.
  if (!getRuntime()->start()) return 1;
  // The goal of 7.0 bounds the blit's time over the memcpy's; runWithRatio's result becomes the
  // exit code.
  int rc = benchratio::runWithRatio(argc, argv, "portrait blit", "BM_BlitPortrait", "BM_Memcpy", 7.0);
  getRuntime()->stop();
  return rc;
}
