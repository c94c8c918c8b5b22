// Fuzzes the game's saved progress over any store: a boot reads the
// progress through whatever index and record files the input lays out, the
// game saves, and the next boot must read exactly what was saved, while
// every other record the store held keeps its bytes.
//
// Input: byte 0 is the index file's length n (cut to what follows); bit 0
// of byte 1 asks for record files of ids 1 to 3; the next n bytes are the
// index (none at all for an input of fewer than two bytes); the rest is
// record data. Record files are written for the first three ids the index
// bytes name (and for ids 1 to 3 when asked), the k-th of them holding the
// record data from its k-th byte on.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/runtime.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/threads.h"
#include "game/framework/CGame.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

fs::path g_install;

// The texts of the constants the store uses: the store "progress" is the
// file "rms_progress.db", its record n the file "rms_progress.db.<n>.db".
void setUp() {
  g_install = fuzzInstallFolder("save");
  fuzzConstantPool({{1, ""}, {99, "full"}, {100, "\\"}, {101, "rms_"}, {102, ".db"}, {103, "not written"}, {104, "."},
                    {148, "progress"}});
  StaticClass* statics = getStaticClass();
  statics->CGame.tables.saveData = newByteArray(CGame::kSaveBytes);
  if (!statics->CGame.tables.saveData) std::abort();
}

std::vector<uint8_t> readHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

int32_t bigEndianAt(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                              static_cast<uint32_t>(p[2]) << 8 | p[3]);
}

int8_t* saveBytes() { return getStaticClass()->CGame.tables.saveData->elements(); }

// A boot's reading of the progress: the array starts empty.
void boot() {
  std::memset(saveBytes(), 0, CGame::kSaveBytes);
  CGame::loadSaveData();
}

void require(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (setUp(), true);
  (void)ready;
  for (const auto& entry : fs::directory_iterator(g_install)) fs::remove_all(entry.path());

  const bool laid = size >= 2;
  size_t indexBytes = laid ? std::min<size_t>(data[0], size - 2) : 0;
  const uint8_t* index = laid ? data + 2 : data;
  const uint8_t* records = index + indexBytes;
  size_t recordBytes = laid ? size - 2 - indexBytes : 0;
  if (laid) fuzzWriteHostFile(g_install / "rms_progress.db", index, indexBytes);

  std::vector<int32_t> ids;
  if (laid && (data[1] & 1)) ids = {1, 2, 3};
  for (size_t at = 8, named = 0; at + 4 <= indexBytes && named < 3; at += 4, ++named) ids.push_back(bigEndianAt(index + at));
  std::map<std::string, std::vector<uint8_t>> others;
  for (size_t k = 0; k < ids.size(); ++k) {
    size_t skip = std::min(k, recordBytes);
    const std::string name = "rms_progress.db." + std::to_string(ids[k]) + ".db";
    fuzzWriteHostFile(g_install / name, records + skip, recordBytes - skip);
    if (ids[k] != 1) others[name] = readHostFile(g_install / name);
  }

  boot();
  require(currentThreadState()->pendingException == nullptr);
  for (uint32_t round = 0; round < 2; ++round) {
    std::vector<int8_t> written(CGame::kSaveBytes);
    for (size_t i = 0; i < written.size(); ++i) written[i] = static_cast<int8_t>(i * 31 + size + round * 7);
    std::memcpy(saveBytes(), written.data(), written.size());
    CGame::writeSaveData();
    require(currentThreadState()->pendingException == nullptr);
    boot();
    require(std::memcmp(saveBytes(), written.data(), written.size()) == 0);
  }
  for (const auto& [name, bytes] : others) require(readHostFile(g_install / name) == bytes);
  fuzzCollect();
  return 0;
}
