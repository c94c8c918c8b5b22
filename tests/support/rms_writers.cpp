/*
 * Writes record-store fixtures: an index of ids and one file per record, each named from a
 * RecordStoreNaming. RecordStoreWriter collects ids in the order they are added and record bytes
 * keyed by id. The optional overrides (declared count, lastRecordId, raw index) let tests write
 * indexes that disagree with the records. writeTo writes the index first and then each record file
 * into one folder.
 */
#include "tests/support/rms_writers.h"

#include <algorithm>

namespace testdata {

namespace {

// The base name with the seven characters a store's path may not hold
// replaced by '_'.
std::u16string baseName(const RecordStoreNaming& naming, std::u16string_view storeName) {
  // The prefix and suffix pass through the same replacement as the store name.
  std::u16string base = naming.prefix + std::u16string(storeName) + naming.suffix;
  for (char16_t& c : base) {
    if (std::u16string_view(u"/:*?<>|").find(c) != std::u16string_view::npos) c = u'_';
  }
  return base;
}

// What the host receives of a name: ASCII capitals lowered, the low byte of
// each character.
std::string hostName(std::u16string_view text) {
  std::string out;
  for (char16_t c : text) {
    // Only A to Z are lowered, and this happens before truncation. U+0141 therefore becomes byte
    // 0x41, an uppercase 'A'.
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
    out.push_back(static_cast<char>(c & 0xFF));
  }
  return out;
}

std::u16string decimal(int32_t v) {
  // A negative id keeps its '-' sign.
  std::string digits = std::to_string(v);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

std::vector<std::pair<int32_t, std::u16string>> RecordStoreNaming::constants() const {
  return {{1, vendorAndSuite}, {99, fullMessage},         {100, folderSeparator}, {101, prefix},
          {102, suffix},       {103, writeFailedMessage}, {104, idSeparator}};
}

std::string RecordStoreNaming::indexFileName(std::u16string_view storeName) const {
  return hostName(baseName(*this, storeName));
}

std::string RecordStoreNaming::recordFileName(std::u16string_view storeName, int32_t id) const {
  // With the defaults, store "Hi" and id 3 give "rms_Hi.db" + "." + "3" + ".db", which is written
  // as "rms_hi.db.3.db".
  return hostName(baseName(*this, storeName) + idSeparator + decimal(id) + suffix);
}

Bytes recordStoreIndex(int32_t lastRecordId, const std::vector<int32_t>& ids) {
  return recordStoreIndex(lastRecordId, static_cast<int32_t>(ids.size()), ids);
}

Bytes recordStoreIndex(int32_t lastRecordId, int32_t declaredCount, const std::vector<int32_t>& ids) {
  Bytes out;
  putI32(out, lastRecordId);
  // declaredCount may differ from ids.size(), so a test can write a count that disagrees with the
  // ids that follow.
  putI32(out, declaredCount);
  for (int32_t id : ids) putI32(out, id);
  return out;
}

RecordStoreWriter::RecordStoreWriter(std::u16string storeName, RecordStoreNaming naming)
    : m_name(std::move(storeName)), m_naming(std::move(naming)) {}

RecordStoreWriter& RecordStoreWriter::add(int32_t id, Bytes data) {
  m_ids.push_back(id);
  // Adding an id twice lists it twice in the index, but the map keeps only the last bytes, so only
  // one file is written.
  m_records[id] = std::move(data);
  return *this;
}

RecordStoreWriter& RecordStoreWriter::listOnly(int32_t id) {
  // There is no m_records entry, so writeTo writes no file for this id.
  m_ids.push_back(id);
  return *this;
}

RecordStoreWriter& RecordStoreWriter::lastRecordId(int32_t id) {
  m_lastRecordId = id;
  return *this;
}

RecordStoreWriter& RecordStoreWriter::rawIndex(Bytes index) {
  m_rawIndex = std::move(index);
  return *this;
}

Bytes RecordStoreWriter::indexBytes() const {
  // A raw index replaces everything, and lastRecordId and the listed ids are ignored.
  if (m_rawIndex) return *m_rawIndex;
  // By default lastRecordId is the highest id: ids {5, 2, 9} give 9, and no ids give 0.
  int32_t last = m_ids.empty() ? 0 : *std::max_element(m_ids.begin(), m_ids.end());
  return recordStoreIndex(m_lastRecordId.value_or(last), m_ids);
}

std::filesystem::path RecordStoreWriter::indexPath(const std::filesystem::path& folder) const {
  return folder / m_naming.indexFileName(m_name);
}

std::filesystem::path RecordStoreWriter::recordPath(const std::filesystem::path& folder, int32_t id) const {
  return folder / m_naming.recordFileName(m_name, id);
}

void RecordStoreWriter::writeTo(const std::filesystem::path& folder) const {
  writeFile(indexPath(folder), indexBytes());
  // Record files are written in ascending id order from the map, not in the order they were added.
  for (const auto& [id, data] : m_records) writeFile(recordPath(folder, id), data);
}

}  // namespace testdata
