#pragma once
// Byte-exact writers of record-store files, for tests and the demo-data
// tool. They use nothing of the runtime, so a fixture made with them cannot
// share a fault with the store classes under test.
//
//   index file   big-endian signed 32-bit lastRecordId, a signed 32-bit
//                count, then count signed 32-bit ids; no header, no checksum
//   record file  the record's bytes and nothing else
//
// File names (in the install folder) come from string constants:
//   index        #101 + store name + #102, in which every '/', ':', '*',
//                '?', '<', '>' and '|' becomes '_'
//   record       index name + #104 + decimal id + #102
// as the host sees them: ASCII capitals lowered, the low byte of each
// character.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/data_writers.h"

namespace testdata {

// The texts of the string constants the stores use. The defaults are the
// tests' own choice; the game's arrive with its data.
struct RecordStoreNaming {
  std::u16string vendorAndSuite = u"";  // #1: empty, so stores live in the install folder
  std::u16string fullMessage = u"Record store full";           // #99
  std::u16string folderSeparator = u"\\";                      // #100
  std::u16string prefix = u"rms_";                             // #101
  std::u16string suffix = u".db";                              // #102
  std::u16string writeFailedMessage = u"Record store not written";  // #103
  std::u16string idSeparator = u".";                           // #104

  // {index, text} of each of the seven constants, for a test's pool.
  std::vector<std::pair<int32_t, std::u16string>> constants() const;
  // The host file names of a store's index and of its record id.
  std::string indexFileName(std::u16string_view storeName) const;
  std::string recordFileName(std::u16string_view storeName, int32_t id) const;
};

// An index of lastRecordId and ids (count = the number of ids).
Bytes recordStoreIndex(int32_t lastRecordId, const std::vector<int32_t>& ids);
// The same with another count written in place of the number of ids.
Bytes recordStoreIndex(int32_t lastRecordId, int32_t declaredCount, const std::vector<int32_t>& ids);

// A whole store: the index lists the records in the order added.
class RecordStoreWriter {
 public:
  explicit RecordStoreWriter(std::u16string storeName, RecordStoreNaming naming = {});

  // A record: its id goes into the index, its bytes into its file.
  RecordStoreWriter& add(int32_t id, Bytes data);
  // An id listed in the index without a record file.
  RecordStoreWriter& listOnly(int32_t id);
  // lastRecordId (by default the highest id added, 0 for none).
  RecordStoreWriter& lastRecordId(int32_t id);
  // These bytes in place of the index built from the records.
  RecordStoreWriter& rawIndex(Bytes index);

  Bytes indexBytes() const;
  std::filesystem::path indexPath(const std::filesystem::path& folder) const;
  std::filesystem::path recordPath(const std::filesystem::path& folder, int32_t id) const;
  // Writes the index and every record file into folder (made when missing).
  void writeTo(const std::filesystem::path& folder) const;

 private:
  std::u16string m_name;
  RecordStoreNaming m_naming;
  std::vector<int32_t> m_ids;
  std::map<int32_t, Bytes> m_records;
  std::optional<int32_t> m_lastRecordId;
  std::optional<Bytes> m_rawIndex;
};

}  // namespace testdata
