// A text pack of 1024 strings: parsing it and decoding every string into
// the slot's cache; and the decoding alone, the game's own UTF-8 decoder
// against the runtime's (String's UTF-8 initialiser) on the same strings.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/ratio_report.h"
#include "core/runtime.h"
#include "core/array.h"
#include "core/object_manager.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "game/framework/CGame.h"
#include "platform/log.h"
#include "tests/support/pack_writers.h"

namespace {

constexpr int32_t kStrings = 1024;

// Each text differs by its number and carries 0 to 6 extra phrases (i % 7), so the 1024 strings
// vary in length. The same list feeds both the pack and the joined bytes.
std::vector<std::string> texts() {
  std::vector<std::string> out;
  for (int32_t i = 0; i < kStrings; ++i) {
    std::string t = "Text " + std::to_string(i) + ": caf\xC3\xA9 |{guard} \xE2\x82\xAC";
    for (int32_t k = 0; k < i % 7; ++k) t += " and more words";
    out.push_back(t);
  }
  return out;
}

// A log sink that discards every message, so the runtime's logging adds nothing to the timings.
void quietLog(const char*, void*) {}

// A runtime with the constants the texts use (1 and 56).
class BenchRuntime {
 public:
  // Roots are registered only once the runtime has started. The constant pool gets 60 slots, of
  // which only 1 and 56 are filled, with strings marked not collectable, before the text statics
  // are initialised.
  BenchRuntime() {
    platform::setLogSink(quietLog, nullptr);
    ok = getRuntime()->start();
    if (ok) {
      getRuntime()->addRoot(&roots[0]);
      getRuntime()->addRoot(&roots[1]);
    }
    if (!ok) return;
    StaticClass* statics = getStaticClass();
    statics->constantPool = newObjectArray(nullptr, 60);
    for (auto [index, text] : {std::pair{1, ""}, {56, "UTF-8"}}) {
      String* s = newStringFromCString(text);
      s->collectable = 0;
      statics->constantPool->elements()[index] = s;
    }
    CGame::staticInitDataAndText();
  }
  // Stops the runtime only if this object started it, but resets the log sink either way.
  ~BenchRuntime() {
    if (ok) getRuntime()->stop();
    platform::resetLogSink();
  }
  bool ok;
  // Collector roots of the benchmarks.
  static inline Object* roots[2] = {nullptr, nullptr};
};

ByteArray* managedBytes(const testdata::Bytes& bytes) {
  ByteArray* a = newByteArray(static_cast<int32_t>(bytes.size()));
  // Copies byte by byte because the managed array holds int8_t, so values above 127 wrap to
  // negatives.
  for (size_t i = 0; i < bytes.size(); ++i) a->elements()[i] = static_cast<int8_t>(bytes[i]);
  return a;
}

void BM_ParseAndCacheTextPack(benchmark::State& state) {
  BenchRuntime runtime;
  if (!runtime.ok) return state.SkipWithError("no runtime");
  const testdata::Bytes pack = testdata::textPack(0, texts());
  ByteArray* bytes = managedBytes(pack);
  BenchRuntime::roots[0] = bytes;  // kept across the collections
  for (auto _ : state) {
    auto* in = newInstance<java_io_ByteArrayInputStream>(static_cast<ByteArray*>(BenchRuntime::roots[0]));
    int32_t slot = CGame::parseTextPack(in);
    // Parsing, caching and a lookup of the last string (index 1023) are timed. The full collection
    // runs with timing paused, so each iteration starts without the previous one's garbage.
    CGame::cacheTextPack(slot);
    benchmark::DoNotOptimize(CGame::lookupString(kStrings - 1));
    state.PauseTiming();
    getObjectManager()->gc(kGcFull);
    state.ResumeTiming();
  }
  BenchRuntime::roots[0] = nullptr;
}

// All strings back to back and their end offsets.
struct Joined {
  testdata::Bytes bytes;
  std::vector<int32_t> ends;
};
Joined joined() {
  Joined j;
  for (const std::string& t : texts()) {
    j.bytes.insert(j.bytes.end(), t.begin(), t.end());
    // ends holds cumulative byte counts, so string n runs from ends[n-1] (0 for the first) to
    // ends[n].
    j.ends.push_back(static_cast<int32_t>(j.bytes.size()));
  }
  return j;
}

template <bool Own>
void decodeAll(benchmark::State& state) {
  BenchRuntime runtime;
  if (!runtime.ok) return state.SkipWithError("no runtime");
  const Joined j = joined();
  BenchRuntime::roots[0] = managedBytes(j.bytes);
  String* encoding = newStringFromCString("UTF-8");
  BenchRuntime::roots[1] = encoding;
  for (auto _ : state) {
    auto* bytes = static_cast<ByteArray*>(BenchRuntime::roots[0]);
    int32_t start = 0;
    // start trails one end behind, which gives both decoders the same offset and length for every
    // string.
    for (int32_t end : j.ends) {
      if constexpr (Own) {
        benchmark::DoNotOptimize(CGame::decodeUtf8(bytes, start, end - start));
      } else {
        String* s = rawNew<String>();
        // The runtime path allocates the String itself and passes the encoding name, which is
        // rooted in roots[1] for the whole run.
        s->initFromBytesEncoding(bytes, start, end - start, encoding);
        benchmark::DoNotOptimize(s);
      }
      start = end;
    }
    state.PauseTiming();
    getObjectManager()->gc(kGcFull);
    state.ResumeTiming();
  }
  BenchRuntime::roots[0] = nullptr;
  BenchRuntime::roots[1] = nullptr;
}

void BM_DecodeOwnUtf8(benchmark::State& state) { decodeAll<true>(state); }
void BM_DecodeRuntimeUtf8(benchmark::State& state) { decodeAll<false>(state); }

BENCHMARK(BM_ParseAndCacheTextPack)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeOwnUtf8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeRuntimeUtf8)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // Prints the game decoder's time over the runtime decoder's, with a goal ratio of 1.0.
  return benchratio::runWithRatio(argc, argv, "1024 texts decoded", "BM_DecodeOwnUtf8", "BM_DecodeRuntimeUtf8", 1.0);
}
