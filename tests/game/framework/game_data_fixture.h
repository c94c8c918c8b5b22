#pragma once
// The fixture of the game-data tests: a running runtime (still and moving
// data heap) with the string constants the readers use, CGame's data and
// text statics initialised, and a resource archive built per test.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "core/string.h"
#include "game/framework/CGame.h"
#include "tests/device/io/stream_test_support.h"
#include "tests/support/data_writers.h"
#include "tests/support/pack_writers.h"

// The texts of the constants, as the demo data writes them.
inline constexpr const char* kEncodingName = "UTF-8";                // 56
inline constexpr const char* kSubFileSeparator = "_";                // 169
inline constexpr const char16_t* kTextFile = u"texts.bin";           // 119
inline constexpr const char16_t* kStringTableFile = u"strings.bin";  // 122

class GameDataTest : public StreamTest {
 protected:
  void SetUp() override {
    StreamTest::SetUp();
    putConstant(1, "");
    putConstant(56, kEncodingName);
    putConstant(169, kSubFileSeparator);
    putConstant(119, "texts.bin");
    putConstant(122, "strings.bin");
    CGame::staticInitDataAndText();
  }

  CGame_Statics& game() const { return m_statics->CGame; }

  // Installs an archive of the resources (before the first lookup: the
  // index is read once per run).
  void install(const std::vector<std::pair<std::u16string, Bytes>>& resources) const {
    testdata::ArchiveWriter archive;
    for (const auto& [name, bytes] : resources) archive.add(name, bytes);
    folders.installArchive(archive.build());
  }
  void removeArchive() const { std::filesystem::remove(folders.installFolder() / "data.bar"); }

  // The class id of the pending exception and its message; clears it.
  static std::pair<int32_t, std::string> takePendingWithMessage() {
    Object* exc = currentThreadState()->pendingException;
    std::string message = exc ? narrow(static_cast<java_lang_Throwable*>(exc)->message) : "";
    return {takePending(), message};
  }

  static Bytes utf8(std::string_view s) { return Bytes(s.begin(), s.end()); }

  testdata::ScopedDeviceFolders folders;
};

// The content of a typed-array result, for comparisons.
inline std::vector<int32_t> valuesOf(Object* array) {
  std::vector<int32_t> out;
  if (!array) return out;
  auto* a = static_cast<Array*>(array);
  for (int32_t i = 0; i < a->length; ++i) {
    switch (array->classId) {
      case cid::ByteArray:
        out.push_back(Array::getByte(a, i));
        break;
      case cid::ShortArray:
        out.push_back(Array::getShort(a, i));
        break;
      default:
        out.push_back(static_cast<int32_t>(Array::getInt(a, i)));
    }
  }
  return out;
}
