#pragma once
// The record-store fixture: a runtime (run on a still and on a moving data
// heap) with the string constants the stores use, fresh Program Files and
// install folders, and helpers that look at the files on the host.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "core/exceptions.h"
#include "core/threads.h"
#include "device/rms/javax_microedition_rms_RecordStore.h"
#include "tests/device/io/stream_test_support.h"
#include "tests/support/data_writers.h"
#include "tests/support/file_permissions.h"
#include "tests/support/rms_writers.h"

namespace fs = std::filesystem;
using RecordStore = javax_microedition_rms_RecordStore;

class RecordStoreTest : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    for (const auto& [index, text] : naming.constants()) putText(index, text);
    fs::create_directories(install());
  }

  void putText(int32_t index, const std::u16string& text) {
    String* s = wide(text);
    s->collectable = 0;
    m_statics->constantPool->elements()[index] = s;
  }

  static RecordStore* open(std::u16string_view name, bool create) {
    return RecordStore::openRecordStore(wide(name), create);
  }
  // The pending exception's class id and message; clears it ({0, ""} when
  // none is pending).
  static std::pair<int32_t, std::string> takeException() {
    ThreadState* state = currentThreadState();
    auto* exc = static_cast<java_lang_Throwable*>(state->pendingException);
    state->pendingException = nullptr;
    if (!exc) return {0, ""};
    return {exc->classId, exc->message ? narrow(exc->message) : "<null>"};
  }

  fs::path install() const { return folders.installFolder(); }
  fs::path indexFile(std::u16string_view name) const { return install() / naming.indexFileName(name); }
  fs::path recordFile(std::u16string_view name, int32_t id) const {
    return install() / naming.recordFileName(name, id);
  }
  // The names of the install folder's entries, sorted.
  std::vector<std::string> installEntries() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(install())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  static Bytes pattern(int32_t n, uint8_t seed) {
    Bytes b;
    for (int32_t i = 0; i < n; ++i) b.push_back(static_cast<uint8_t>(seed + i * 7));
    return b;
  }
  // A store of the given records written by the writer.
  void lay(const testdata::RecordStoreWriter& store) const { store.writeTo(install()); }

  testdata::RecordStoreNaming naming;
  testdata::ScopedDeviceFolders folders;
};
