/*
 * Process-wide helpers for the fuzz targets. fuzzStartRuntime uses a static flag so the runtime
 * starts once with the log silenced, and fuzzConstantPool calls it before it allocates.
 * fuzzCollect does nothing until an object manager exists. fuzzInstallFolder makes a unique
 * temporary root, points the environment at it and registers its removal at exit.
 */
#include "tests/fuzz/fuzz_support.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "core/array.h"
#include "core/runtime.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/object_manager.h"
#include "platform/log.h"

#if defined(NIGHTFOLD_SANITIZE)
// The collector scans real stack frames: locals must not move to a fake stack.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=0:detect_leaks=0"; }
#endif

namespace {
void quiet(const char*, void*) {}

std::filesystem::path g_tempRoot;
void removeTempRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(g_tempRoot, ignored);
}
}  // namespace

void fuzzStartRuntime(int32_t objectHeapBytes, int32_t dataHeapBytes) {
  static bool started = false;
  // The flag is set before start, so a start that fails is not tried again.
  if (started) return;
  started = true;
  platform::setLogSink(quiet, nullptr);
  getRuntime()->start(objectHeapBytes, dataHeapBytes);
}

void fuzzCollect() {
  if (getObjectManager()) getObjectManager()->gc(kGcFull);
}

std::filesystem::path fuzzInstallFolder(const char* tag) {
  // mkdtemp rewrites the trailing XXXXXX in place, so the pattern is copied into a writable buffer
  // that ends in NUL.
  std::string pattern = std::string("/tmp/nightfold-fuzz-") + tag + "-XXXXXX";
  std::vector<char> root(pattern.begin(), pattern.end());
  root.push_back('\0');
  if (!mkdtemp(root.data())) std::abort();
  setenv("NIGHTFOLD_PROGRAM_FILES", root.data(), 1);
  g_tempRoot = root.data();
  std::atexit(removeTempRoot);
  const std::filesystem::path install = g_tempRoot / "Vantorel" / "Nightfold";
  std::filesystem::create_directories(install);
  return install;
}

void fuzzConstantPool(std::initializer_list<std::pair<int32_t, const char*>> texts) {
  fuzzStartRuntime();
  ObjectArray* pool = newObjectArray(nullptr, 240);
  if (!pool) std::abort();
  getStaticClass()->constantPool = pool;
  // Each index must lie in 0..239, and clearing collectable keeps the string from the collector.
  for (const auto& [index, text] : texts) {
    String* s = newStringFromCString(text);
    s->collectable = 0;
    pool->elements()[index] = s;
  }
}

void fuzzWriteHostFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  // Binary mode with truncation leaves exactly the given bytes, even when size is 0.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}
