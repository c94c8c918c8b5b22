/*
 * Writes the game's data formats byte by byte: big-endian integers, modified UTF-8 text with a
 * 16-bit length, the data.bar archive, constants.bin, app.jad and host files. ArchiveWriter
 * gathers entries and options, and build lays out the count, the index, then the entries' bytes,
 * using indexBytes to find where data starts. ScopedDeviceFolders points the program-files, temp
 * and state-home variables at a fresh temporary tree while it lives.
 */
#include "tests/support/data_writers.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>

namespace testdata {

void putU16(Bytes& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void putI32(Bytes& out, int32_t v) {
  auto u = static_cast<uint32_t>(v);
  // Two's-complement bytes, most significant first: -2 gives FF FF FF FE.
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(u >> shift));
}

Bytes modifiedUtf8(std::u16string_view text) {
  Bytes out;
  for (char16_t c : text) {
    // NUL takes the two-byte path (C0 80); U+00E9 gives C3 A9, U+20AC gives E2 82 AC, and each
    // half of a surrogate pair is encoded on its own as three bytes.
    if (c != 0 && c < 0x80) {
      out.push_back(static_cast<uint8_t>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<uint8_t>(0xC0 | (c >> 6)));
      out.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<uint8_t>(0xE0 | (c >> 12)));
      out.push_back(static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<uint8_t>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

void putUtf(Bytes& out, std::u16string_view text) {
  Bytes bytes = modifiedUtf8(text);
  if (bytes.size() > 0xFFFF) throw std::length_error("modified UTF-8 text longer than 65535 bytes");
  putU16(out, static_cast<uint16_t>(bytes.size()));
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// ---- data.bar -------------------------------------------------------------

ArchiveWriter& ArchiveWriter::add(std::u16string_view name, Bytes data) {
  m_entries.push_back({std::u16string(name), std::move(data), std::nullopt});
  return *this;
}

ArchiveWriter& ArchiveWriter::addWindow(std::u16string_view name, int32_t offset, int32_t size) {
  m_entries.push_back({std::u16string(name), {}, std::pair{offset, size}});
  return *this;
}

ArchiveWriter& ArchiveWriter::declareCount(int16_t count) {
  m_count = count;
  return *this;
}

ArchiveWriter& ArchiveWriter::cutAt(size_t length) {
  m_cut = length;
  return *this;
}

size_t ArchiveWriter::indexBytes() const {
  size_t n = 2;
  // Per entry a 2-byte name length, the name's bytes and 8 bytes of offset and size; for one entry
  // named "a" this is 2 + 2 + 1 + 8 = 13, where its data starts.
  for (const Entry& e : m_entries) n += 2 + modifiedUtf8(e.name).size() + 8;
  return n;
}

Bytes ArchiveWriter::build() const {
  Bytes out;
  // A declared count replaces the real one, and its signed value is written as its 16-bit pattern.
  putU16(out, static_cast<uint16_t>(m_count.value_or(static_cast<int16_t>(m_entries.size()))));
  size_t dataAt = indexBytes();
  for (const Entry& e : m_entries) {
    putUtf(out, e.name);
    // Window entries take index space but add no bytes and don't advance dataAt, so later entries'
    // offsets still point at their own data.
    if (e.window) {
      putI32(out, e.window->first);
      putI32(out, e.window->second);
    } else {
      putI32(out, static_cast<int32_t>(dataAt));
      putI32(out, static_cast<int32_t>(e.data.size()));
      dataAt += e.data.size();
    }
  }
  for (const Entry& e : m_entries) out.insert(out.end(), e.data.begin(), e.data.end());
  if (m_cut && *m_cut < out.size()) out.resize(*m_cut);
  return out;
}

// ---- constants.bin, app.jad -----------------------------------------------

Bytes constantsBin(const std::vector<std::u16string>& strings) {
  Bytes out;
  putI32(out, static_cast<int32_t>(strings.size()));
  for (const std::u16string& s : strings) putUtf(out, s);
  return out;
}

Bytes appJad(const std::vector<std::pair<std::string, std::string>>& properties, std::string_view lineEnd) {
  std::string text;
  for (const auto& [key, value] : properties) text += key + ": " + value + std::string(lineEnd);
  return Bytes(text.begin(), text.end());
}

// ---- Host files -----------------------------------------------------------

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The stream state is checked after the write, so a failed open and a short write both throw.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

Bytes readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- Temporary device folders ---------------------------------------------

namespace {

std::optional<std::string> getEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::optional<std::string>(v) : std::nullopt;
}

// A variable that was unset is unset again rather than set to empty.
void restoreEnv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

}  // namespace

namespace {
// XDG_STATE_HOME as each live ScopedDeviceFolders found it.
std::map<const ScopedDeviceFolders*, std::optional<std::string>>& savedStateHomes() {
  // Keyed by object address because the saved value isn't a member; each destructor reads and
  // erases only its own entry.
  static std::map<const ScopedDeviceFolders*, std::optional<std::string>> saved;
  return saved;
}
}  // namespace

// The old values are read in the member initializers, before any setenv below changes them.
ScopedDeviceFolders::ScopedDeviceFolders()
    : m_savedProgramFiles(getEnv("NIGHTFOLD_PROGRAM_FILES")), m_savedTmpdir(getEnv("TMPDIR")) {
  std::string pattern = (std::filesystem::temp_directory_path() / "nightfold-test-XXXXXX").string();
  // mkdtemp rewrites the XXXXXX in place, so pattern then holds the created folder's path; on
  // failure the environment is still untouched.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  m_root = pattern;
  m_programFiles = m_root / "ProgramFiles";
  m_tmpdir = m_root / "tmp";
  std::filesystem::create_directories(m_programFiles);
  std::filesystem::create_directories(m_tmpdir);
  setenv("NIGHTFOLD_PROGRAM_FILES", m_programFiles.c_str(), 1);
  setenv("TMPDIR", m_tmpdir.c_str(), 1);
  // A program a test starts with NIGHTFOLD_LOG=file writes its debug log in
  // the root too ($XDG_STATE_HOME/Vantorel/Nightfold/log.txt), never in the
  // user's.
  savedStateHomes()[this] = getEnv("XDG_STATE_HOME");
  setenv("XDG_STATE_HOME", (m_root / "state").c_str(), 1);
}

ScopedDeviceFolders::~ScopedDeviceFolders() {
  restoreEnv("NIGHTFOLD_PROGRAM_FILES", m_savedProgramFiles);
  restoreEnv("TMPDIR", m_savedTmpdir);
  restoreEnv("XDG_STATE_HOME", savedStateHomes()[this]);
  savedStateHomes().erase(this);
  // remove_all reports through the error code, so the destructor doesn't throw when cleanup fails.
  std::error_code ignored;
  std::filesystem::remove_all(m_root, ignored);
}

}  // namespace testdata
