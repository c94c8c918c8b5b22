// Fuzzes the reading of a record store: its index file and its record files.
//
// Input: byte 0 is the index file's length n (cut to what follows); the
// next n bytes are the index; the rest is record data. Record files are
// written for ids 1 to 3 and for the first three ids the index bytes name,
// the k-th of them holding the record data from its k-th byte on. The store
// is then opened and every record read through an enumeration, into a fresh
// array and into the game's 210-byte save array (which has a guard byte
// behind it that no read may touch). Last, one record is added: its id must
// be none the store lists, and no listed record's file may change.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "core/array.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/rms/javax_microedition_rms_RecordEnumerationImpl.h"
#include "device/rms/javax_microedition_rms_RecordStore.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kSaveBytes = 210;
constexpr int8_t kGuard = 0x5A;

fs::path g_install;

// The texts of the constants the stores use: the store "fuzz" is the file
// "rms_fuzz.db", its record n the file "rms_fuzz.db.<n>.db".
void setUp() {
  g_install = fuzzInstallFolder("rms");
  fuzzConstantPool(
      {{1, ""}, {99, "full"}, {100, "\\"}, {101, "rms_"}, {102, ".db"}, {103, "not written"}, {104, "."}, {217, "index "}});
}

int32_t bigEndianAt(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                              static_cast<uint32_t>(p[2]) << 8 | p[3]);
}

void dropPending() { currentThreadState()->pendingException = nullptr; }

void readEverything(javax_microedition_rms_RecordStore* store) {
  std::vector<int8_t> memory(kSaveBytes + 1, 0);
  memory[kSaveBytes] = kGuard;
  ByteArray* saveArray = newExternalByteArray(memory.data(), kSaveBytes);
  javax_microedition_rms_RecordEnumerationImpl* e = store->enumerateRecords(nullptr, nullptr, false);
  if (!saveArray || !e) return;
  while (e->hasNextElement()) {
    int32_t id = e->currentRecordId();
    dropPending();
    store->getRecordSize(id);
    dropPending();
    store->getRecordInto(id, saveArray, 0);
    dropPending();
    store->getRecordInto(id, saveArray, kSaveBytes / 2);
    dropPending();
    e->nextRecord();
    dropPending();
    if (memory[kSaveBytes] != kGuard) __builtin_trap();
  }
  store->getSize();
  store->getNextRecordID();
  e->previousRecord();
  dropPending();
  if (memory[kSaveBytes] != kGuard) __builtin_trap();
}

std::string hostBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

fs::path recordPath(int32_t id) { return g_install / ("rms_fuzz.db." + std::to_string(id) + ".db"); }

// A damaged index must not cost a record: the new id is not one of the
// listed ids, whose files keep their bytes.
void addOne(javax_microedition_rms_RecordStore* store) {
  std::vector<int32_t> listed;
  std::vector<std::string> before;
  for (int32_t i = 0; i < store->getNumRecords(); ++i) {
    listed.push_back(store->idAt(i));
    before.push_back(hostBytes(recordPath(listed.back())));
  }
  ByteArray* one = newByteArray(1);
  if (!one) return;
  int32_t id = store->addRecord(one, 0, 1);
  bool failed = currentThreadState()->pendingException != nullptr;
  dropPending();
  if (!failed && std::find(listed.begin(), listed.end(), id) != listed.end()) __builtin_trap();
  for (size_t k = 0; k < listed.size(); ++k) {
    if (hostBytes(recordPath(listed[k])) != before[k]) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (setUp(), true);
  (void)ready;
  for (const auto& entry : fs::directory_iterator(g_install)) fs::remove_all(entry.path());

  size_t indexBytes = size > 0 ? std::min<size_t>(data[0], size - 1) : 0;
  const uint8_t* index = size > 0 ? data + 1 : data;
  const uint8_t* records = index + indexBytes;
  size_t recordBytes = size > 0 ? size - 1 - indexBytes : 0;
  if (size > 0) fuzzWriteHostFile(g_install / "rms_fuzz.db", index, indexBytes);

  std::vector<int32_t> ids = {1, 2, 3};
  for (size_t at = 8; at + 4 <= indexBytes && ids.size() < 6; at += 4) ids.push_back(bigEndianAt(index + at));
  for (size_t k = 0; k < ids.size(); ++k) {
    size_t skip = std::min(k, recordBytes);
    fuzzWriteHostFile(recordPath(ids[k]), records + skip, recordBytes - skip);
  }

  javax_microedition_rms_RecordStore* store = javax_microedition_rms_RecordStore::openRecordStore(
      newStringFromCString("fuzz"), false);
  dropPending();
  if (store) readEverything(store);
  dropPending();
  if (store) addOne(store);
  fuzzCollect();
  return 0;
}
