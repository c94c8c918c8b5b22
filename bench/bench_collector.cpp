// A full collection of an object heap holding 20,000 live objects (a tree
// of nodes under one root) and as many dead ones, made anew before each run.
#include <benchmark/benchmark.h>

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

BENCHMARK_MAIN();
