// Fuzzes the start-up's reading of "/constants.bin". The input is the
// entry's bytes: each run writes them into a resource archive in a
// temporary Program Files folder and starts a runtime over it with the
// pool loader and System's static initialiser (which reads constants 220
// and 221) installed. Start-up either fails, leaving no runtime behind, or
// succeeds with no exception pending and a pool of only strings the entry
// has room for, each a pool string, which a collection must keep.
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/runtime.h"
#include "core/array.h"
#include "core/object_manager.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/io/device_io_setup.h"
#include "platform/log.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/data_writers.h"

namespace {

void quiet(const char*, void*) {}

void require(bool ok) {
  if (!ok) std::abort();
}

testdata::ScopedDeviceFolders& folders() {
  static testdata::ScopedDeviceFolders folders;
  return folders;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::setLogSink(quiet, nullptr);
  static bool installed = (installDeviceIo(), true);
  (void)installed;
  testdata::Bytes entry(data, data + size);
  folders().installArchive(testdata::ArchiveWriter().add(u"constants.bin", entry).build());

  Runtime* impl = getRuntime();
  if (!impl->start(1 << 20, 1 << 20)) {
    require(!impl->started());
    return 0;
  }
  require(currentThreadState()->pendingException == nullptr);
  if (ObjectArray* pool = getStaticClass()->constantPool) {
    // Past the count, each string takes its 2-byte length at least.
    require(size >= 4 && static_cast<size_t>(pool->length) <= (size - 4) / 2);
    fuzzCollect();
    pool = getStaticClass()->constantPool;
    for (int32_t i = 0; i < pool->length; ++i) {
      auto* s = static_cast<String*>(pool->elements()[i]);
      if (!s) continue;
      require(s->classId == cid::String && s->collectable == 0);
      require(getObjectManager()->objectContaining(s) == s);
    }
  }
  impl->stop();
  return 0;
}
