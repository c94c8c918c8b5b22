// A full collection of an object heap holding 20,000 live objects (a tree
// of nodes under one root) and as many dead ones, made anew before each run.
// Prints the time per object after the run (goal: under 10 ns, 0.4 ms for
// the 40,000 objects).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "bench/ratio_report.h"

#include "core/runtime.h"
#include "core/array.h"
#include "core/object_manager.h"
#include "platform/log.h"

namespace {

class Node : public Object {
 public:
  static constexpr uint16_t kClassId = cid::CDebug;
  void construct() { registerReferenceFields(this, {&left, &right}); }
  Object* left;
  Object* right;
  int32_t value;
};

constexpr int32_t kLive = 20000;
constexpr int32_t kDead = 20000;

__attribute__((noinline)) void makeDead() {
  for (int32_t i = 0; i < kDead; ++i) newInstance<Node>();
}

void quietLog(const char*, void*) {}

void BM_FullCollection(benchmark::State& state) {
  platform::setLogSink(quietLog, nullptr);
  Runtime* impl = getRuntime();
  if (!impl->start()) {
    state.SkipWithError("no runtime");
    return;
  }
  static Object* root = nullptr;
  impl->addRoot(&root);
  ObjectArray* roots = newObjectArray(nullptr, kLive / 2);
  root = roots;
  for (int32_t i = 0; i < kLive / 2; ++i) {
    auto* parent = newInstance<Node>();
    parent->left = newInstance<Node>();
    roots->elements()[i] = parent;
  }
  for (auto _ : state) {
    state.PauseTiming();
    makeDead();
    state.ResumeTiming();
    impl->m_objectManager->gc(kGcFull);
  }
  state.counters["ns_per_object"] = benchmark::Counter(
      static_cast<double>(kLive + kDead), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  impl->stop();
  platform::resetLogSink();
}
BENCHMARK(BM_FullCollection)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {
// The time of a run is the thread's CPU time (the collection runs on this
// one thread: its work, without the time other programs of a busy machine
// take from it). With --benchmark_repetitions=N the fastest run counts.
class FastestRun : public benchratio::Collector {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
      const double t = run.GetAdjustedCPUTime();
      if (fastest <= 0 || t < fastest) fastest = t;
    }
    benchmark::ConsoleReporter::ReportRuns(runs);
  }
  double fastest = 0;
};
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  FastestRun reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  if (reporter.fastest > 0) {
    const double us = reporter.fastest;  // the benchmark's unit
    std::printf("Full collection of %d objects: %.0f us, %.1f ns an object (goal: under 10 ns, 400 us)\n",
                kLive + kDead, us, us * 1000.0 / (kLive + kDead));
  }
  return 0;
}
