// Allocation churn on both heap kinds and, in the same run, on the C
// library's malloc/free: a fixed set of slots, each step picks a random slot
// and frees it when full or fills it with a random size of 8..256 bytes. One
// benchmark iteration is one alloc or free. After the runs the time per step
// of each heap is printed as a ratio to malloc's (goal: 1.5 at most), from
// each one's fastest run when --benchmark_repetitions asks for several.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <random>
#include <vector>

#include "bench/ratio_report.h"
#include "core/heap.h"

namespace {

constexpr size_t kSlots = 4096;

enum class Allocator { ObjectHeap, DataHeap, Malloc };

void churn(benchmark::State& state, Allocator kind) {
  MemoryManager heap;
  const bool movable = kind == Allocator::DataHeap;
  if (kind != Allocator::Malloc && !heap.init(movable ? kDataHeapSize : kObjectHeapSize, movable)) {
    state.SkipWithError("heap init failed");
    return;
  }
  std::vector<void*> slots(kSlots, nullptr);
  std::mt19937 rng(12345);
  std::uniform_int_distribution<size_t> slotDist(0, kSlots - 1);
  std::uniform_int_distribution<int32_t> sizeDist(8, 256);

  // The allocator calls are opaque to the compiler, so the loop needs no
  // DoNotOptimize; applied to a slot, it was seen to lose the store that
  // clears the slot after a free (GCC, -O3), which then frees twice.
  int64_t badFrees = 0;
  auto step = [&] {
    void*& s = slots[slotDist(rng)];
    if (s != nullptr) {
      if (kind == Allocator::Malloc) {
        std::free(s);
      } else {
        badFrees += heap.free(s) != 1;
      }
      s = nullptr;
    } else if (kind == Allocator::DataHeap) {
      heap.allocOwned(sizeDist(rng), &s);
    } else if (kind == Allocator::ObjectHeap) {
      s = heap.alloc(sizeDist(rng));
    } else {
      s = std::malloc(static_cast<size_t>(sizeDist(rng)));
      benchmark::DoNotOptimize(s);
    }
  };

  // Warm up to a steady, fragmented state before timing.
  for (size_t i = 0; i < kSlots * 8; ++i) step();
  for (auto _ : state) step();
  if (badFrees != 0) state.SkipWithError("the heap refused a free");
  // Time per alloc or free (printed with its unit, e.g. "150ns").
  state.counters["per_op"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  if (kind == Allocator::Malloc) {
    for (void*& s : slots) std::free(s);
  } else {
    state.counters["free_blocks"] = heap.freeBlockCount();
    heap.destroy();
  }
}

void BM_ObjectHeapChurn(benchmark::State& state) { churn(state, Allocator::ObjectHeap); }
void BM_DataHeapChurn(benchmark::State& state) { churn(state, Allocator::DataHeap); }
void BM_MallocChurn(benchmark::State& state) { churn(state, Allocator::Malloc); }

BENCHMARK(BM_MallocChurn);
BENCHMARK(BM_ObjectHeapChurn);
BENCHMARK(BM_DataHeapChurn);

}  // namespace

namespace {
// The time of a run is the thread's CPU time (one thread: the work itself,
// without the time other programs of a busy machine take from it). With
// --benchmark_repetitions=N each benchmark keeps its fastest run.
class FastestRuns : public benchratio::Collector {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
      const std::string name = run.run_name.function_name;
      const double t = run.GetAdjustedCPUTime();
      const auto it = fastest.find(name);
      if (it == fastest.end() || t < it->second) fastest[name] = t;
    }
    benchmark::ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> fastest;
};
}  // namespace

// Both heaps against malloc/free, each ratio printed as "label: ours /
// theirs = r (goal <= g)".
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FastestRuns reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  const auto malloc = reporter.fastest.find("BM_MallocChurn");
  if (malloc == reporter.fastest.end() || malloc->second <= 0) return 0;
  for (const char* name : {"BM_ObjectHeapChurn", "BM_DataHeapChurn"}) {
    const auto it = reporter.fastest.find(name);
    if (it != reporter.fastest.end()) {
      std::printf("churn step: %s / BM_MallocChurn = %.3f (goal <= 1.50)\n", name, it->second / malloc->second);
    }
  }
  return 0;
}
