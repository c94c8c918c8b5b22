#pragma once
// Byte-exact writers of the game's data files, for tests and the demo-data
// tool. They use nothing of the runtime: a fixture made with them cannot
// share a fault with the readers under test.
//
//   modified UTF-8   0 as C0 80, 1..7F one byte, up to 7FF two bytes, the
//                    rest three bytes (each surrogate on its own); written
//                    with a big-endian unsigned 16-bit byte count before it
//   "data.bar"       big-endian signed 16-bit entry count; per entry the
//                    name (as above, without a leading '/'), a signed 32-bit
//                    offset from the start of the file and a signed 32-bit
//                    size; the entries' bytes follow the index in order
//   "/constants.bin" big-endian signed 32-bit count, then the strings
//   "app.jad"        one "key: value" line per property, ISO-8859-1

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace testdata {

using Bytes = std::vector<uint8_t>;

void putU16(Bytes& out, uint16_t v);  // big-endian
void putI32(Bytes& out, int32_t v);   // big-endian

// The modified UTF-8 bytes of text, without the length.
Bytes modifiedUtf8(std::u16string_view text);
// The length and the bytes, as readUTF reads them. Throws
// std::length_error for more than 65535 bytes.
void putUtf(Bytes& out, std::u16string_view text);

// Builds a resource archive.
class ArchiveWriter {
 public:
  // An entry whose bytes follow the index, in the order added.
  ArchiveWriter& add(std::u16string_view name, Bytes data);
  // An index entry with the offset and size given and no bytes of its own
  // (a window past the end of the file, a negative one, one inside another
  // entry's bytes).
  ArchiveWriter& addWindow(std::u16string_view name, int32_t offset, int32_t size);
  // The count written in place of the number of entries.
  ArchiveWriter& declareCount(int16_t count);
  // The file ends after length bytes (an index or entry cut short).
  ArchiveWriter& cutAt(size_t length);

  // Bytes of the count and the index entries: where the first entry's bytes
  // start.
  size_t indexBytes() const;
  Bytes build() const;

 private:
  struct Entry {
    std::u16string name;
    Bytes data;
    std::optional<std::pair<int32_t, int32_t>> window;  // offset, size
  };
  std::vector<Entry> m_entries;
  std::optional<int16_t> m_count;
  std::optional<size_t> m_cut;
};

// "/constants.bin" of the strings, in order.
Bytes constantsBin(const std::vector<std::u16string>& strings);

// "app.jad": "key: value" and lineEnd per property, bytes as given.
Bytes appJad(const std::vector<std::pair<std::string, std::string>>& properties, std::string_view lineEnd = "\n");

// Writes bytes to a host file, making its folders. Throws
// std::runtime_error when the file cannot be written.
void writeFile(const std::filesystem::path& path, const Bytes& bytes);
// The bytes of a host file (empty when it cannot be read).
Bytes readFile(const std::filesystem::path& path);

// A fresh temporary folder standing in for the Program Files folder
// (NIGHTFOLD_PROGRAM_FILES) and one for $TMPDIR while the object lives; both
// variables are restored and the folders removed afterwards.
class ScopedDeviceFolders {
 public:
  ScopedDeviceFolders();
  ~ScopedDeviceFolders();
  ScopedDeviceFolders(const ScopedDeviceFolders&) = delete;
  ScopedDeviceFolders& operator=(const ScopedDeviceFolders&) = delete;

  const std::filesystem::path& programFiles() const { return m_programFiles; }
  const std::filesystem::path& tmpdir() const { return m_tmpdir; }
  // Host folder of the logical install folder "\Program Files\Vantorel\Nightfold".
  std::filesystem::path installFolder() const { return m_programFiles / "Vantorel" / "Nightfold"; }
  // Writes bytes as the install folder's "data.bar".
  void installArchive(const Bytes& bytes) const { writeFile(installFolder() / "data.bar", bytes); }

 private:
  std::filesystem::path m_root;
  std::filesystem::path m_programFiles;
  std::filesystem::path m_tmpdir;
  std::optional<std::string> m_savedProgramFiles;
  std::optional<std::string> m_savedTmpdir;
};

}  // namespace testdata
