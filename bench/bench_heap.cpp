// Allocation churn on both heap kinds: a fixed set of slots, each step picks
// a random slot and frees it when full or fills it with a random size of
// 8..256 bytes. One benchmark iteration is one alloc or free.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "core/heap.h"

namespace {

constexpr size_t kSlots = 4096;

void churn(benchmark::State& state, bool movable) {
  MemoryManager heap;
  const int32_t size = movable ? kDataHeapSize : kObjectHeapSize;
  if (!heap.init(size, movable)) {
    state.SkipWithError("heap init failed");
    return;
  }
  std::vector<void*> slots(kSlots, nullptr);
  std::mt19937 rng(12345);
  std::uniform_int_distribution<size_t> slotDist(0, kSlots - 1);
  std::uniform_int_distribution<int32_t> sizeDist(8, 256);

  // The heap calls are opaque to the compiler, so the loop needs no
  // DoNotOptimize; applied to a slot, it was seen to lose the store that
  // clears the slot after a free (GCC, -O3), which then frees twice.
  int64_t badFrees = 0;
  auto step = [&] {
    void*& s = slots[slotDist(rng)];
    if (s != nullptr) {
      badFrees += heap.free(s) != 1;
      s = nullptr;
    } else if (movable) {
      heap.allocOwned(sizeDist(rng), &s);
    } else {
      s = heap.alloc(sizeDist(rng));
    }
  };

  // Warm up to a steady, fragmented state before timing.
  for (size_t i = 0; i < kSlots * 8; ++i) step();
  for (auto _ : state) step();
  if (badFrees != 0) state.SkipWithError("the heap refused a free");
  // Time per alloc or free (printed with its unit, e.g. "150ns").
  state.counters["per_op"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["free_blocks"] = heap.freeBlockCount();
  heap.destroy();
}

void BM_ObjectHeapChurn(benchmark::State& state) { churn(state, false); }
void BM_DataHeapChurn(benchmark::State& state) { churn(state, true); }

BENCHMARK(BM_ObjectHeapChurn);
BENCHMARK(BM_DataHeapChurn);

}  // namespace

BENCHMARK_MAIN();
