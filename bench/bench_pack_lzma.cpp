// A 256 KB LZMA-compressed entry read through the pack reader (archive
// resource, seek, decompression into a new byte array) against decoding the
// same LZMA-alone bytes with liblzma alone, from memory into a buffer.
#include <benchmark/benchmark.h>
#include <lzma.h>

#include <cstdint>
#include <vector>

#include "bench/ratio_report.h"
#include "core/runtime.h"
#include "core/array.h"
#include "core/object_manager.h"
#include "core/statics.h"
#include "core/string.h"
#include "game/framework/CGame.h"
#include "platform/log.h"
#include "tests/support/data_writers.h"
#include "tests/support/pack_writers.h"

namespace {

constexpr size_t kEntryBytes = 256 * 1024;

// Text-like bytes: words from a small vocabulary in a pseudo-random order,
// so the stream is neither trivial nor incompressible.
testdata::Bytes entryData() {
  static const char* const kWords[] = {"guard ", "camera ", "door ", "switch ", "alarm ", "shadow ", "lift ",
                                       "ledge ", "water ",  "hint ", "level ",  "7 ",     "42 ",     "\n"};
  testdata::Bytes out;
  uint32_t x = 12345;
  while (out.size() < kEntryBytes) {
    x = x * 1103515245u + 12345u;
    for (const char* w = kWords[(x >> 16) % 14]; *w && out.size() < kEntryBytes; ++w) out.push_back(*w);
  }
  return out;
}

const testdata::Bytes& lzmaEntry() {
  static const testdata::Bytes bytes = testdata::lzmaAlone(entryData());
  return bytes;
}

void quietLog(const char*, void*) {}

void BM_PackReader(benchmark::State& state) {
  platform::setLogSink(quietLog, nullptr);
  testdata::ScopedDeviceFolders folders;
  testdata::PackWriter pack;
  pack.raw([] {
    testdata::Bytes entry = lzmaEntry();
    entry.insert(entry.begin(), testdata::PackWriter::kCompressedFlag);
    return entry;
  }());
  folders.installArchive(testdata::ArchiveWriter().add(u"pack.bin", pack.buildSingle()).build());
  Runtime* impl = getRuntime();
  if (!impl->start()) {
    state.SkipWithError("no runtime");
    return;
  }
  CGame::packReopen(newStringFromCString("pack.bin"));
  int64_t bytes = 0;
  for (auto _ : state) {
    // Each read after the first seeks backwards: the resource is reopened.
    ByteArray* out = CGame::packReadEntry(0);
    bytes += out ? out->length : 0;
    state.PauseTiming();
    getObjectManager()->gc(kGcFull);
    state.ResumeTiming();
  }
  if (bytes != static_cast<int64_t>(state.iterations() * kEntryBytes)) state.SkipWithError("wrong output");
  CGame::packClose();
  impl->stop();
  platform::resetLogSink();
}

void BM_LiblzmaAlone(benchmark::State& state) {
  const testdata::Bytes& in = lzmaEntry();
  std::vector<uint8_t> out(kEntryBytes);
  for (auto _ : state) {
    lzma_stream strm = LZMA_STREAM_INIT;
    if (lzma_alone_decoder(&strm, UINT64_MAX) != LZMA_OK) state.SkipWithError("decoder");
    strm.next_in = in.data();
    strm.avail_in = in.size();
    strm.next_out = out.data();
    strm.avail_out = out.size();
    if (lzma_code(&strm, LZMA_FINISH) != LZMA_STREAM_END) state.SkipWithError("decoding");
    lzma_end(&strm);
    benchmark::DoNotOptimize(out.data());
  }
}

BENCHMARK(BM_PackReader)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LiblzmaAlone)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::runWithRatio(argc, argv, "256 KB LZMA entry", "BM_PackReader", "BM_LiblzmaAlone", 1.1);
}
