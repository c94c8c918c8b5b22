/*
 * Checks the resource archive with plain file reads and returns each problem as one line of text,
 * empty when there is none. openArchive stats and opens the file, readIndex parses the big-endian
 * index into IndexEntry records, and entriesOutside holds each entry against the file size.
 * problemOf chains these steps and then checks the string constants entry. resourceArchiveProblem
 * and resourceArchiveReport run this full check at start-up, while entryProblem, behind
 * damagedEntryLine, reopens the archive later to explain an entry the game failed to read. Nothing
 * is kept between calls: each check opens and closes its own FILE.
 */
#include "device/shell/archive_check.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "device/shell/shell.h"
#include "platform/filesystem.h"
#include "platform/log_routing.h"
#include "platform/window.h"

namespace {

// resourceArchiveHostPath tries this logical path through platform::hostPath first. Only when that
// mapping gives nothing does it append kArchiveSubpath to the Program Files host folder.
constexpr const char* kArchiveLogicalPath = "\\Program Files\\Vantorel\\Nightfold\\data.bar";
constexpr const char* kArchiveSubpath = "/Vantorel/Nightfold/data.bar";
// Matched with ASCII case ignored, so an index name of "CONSTANTS.BIN" also counts.
constexpr const char* kConstantsName = "constants.bin";

// Reads from the archive; the first failure is kept (an I/O error or the
// file's end).
class Reader {
 public:
  explicit Reader(FILE* f) : m_f(f) {}
  // Succeeds only when all n bytes arrive. A short read at the file's end leaves error() at 0,
  // which lets callers tell "too short" apart from an I/O failure. Only the first failure's errno
  // is kept, and EIO is recorded when errno is 0.
  bool bytes(void* out, size_t n) {
    if (n == 0) return true;
    if (std::fread(out, 1, n, m_f) == n) return true;
    if (std::ferror(m_f) && m_error == 0) m_error = errno != 0 ? errno : EIO;
    return false;
  }
  std::optional<int32_t> i16() {
    uint8_t b[2];
    if (!bytes(b, 2)) return std::nullopt;
    // Big-endian and sign-extended: bytes FF FE give -2, and bytes 01 00 give 256.
    return static_cast<int16_t>(static_cast<uint16_t>(b[0] << 8 | b[1]));
  }
  std::optional<int32_t> u16() {
    uint8_t b[2];
    if (!bytes(b, 2)) return std::nullopt;
    // Big-endian and unsigned: bytes FF FE give 65534.
    return b[0] << 8 | b[1];
  }
  std::optional<int32_t> i32() {
    uint8_t b[4];
    if (!bytes(b, 4)) return std::nullopt;
    // Big-endian: bytes 00 00 01 00 give 256, and bytes 80 00 00 00 give INT32_MIN.
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
                                static_cast<uint32_t>(b[2]) << 8 | b[3]);
  }
  int error() const { return m_error; }

 private:
  FILE* m_f;
  int m_error = 0;
};

// Modified UTF-8 as the data streams read it: one, two or three byte
// sequences, continuation bytes 10xxxxxx.
bool isModifiedUtf8(const uint8_t* p, size_t n) {
  // Only the class of each lead byte and the presence of its continuation bytes are checked. A
  // byte of 0xF0 or above, or a lone 10xxxxxx byte, fails, while C0 80 (the two-byte NUL) passes.
  for (size_t i = 0; i < n;) {
    const uint8_t c = p[i];
    size_t extra;
    if (c < 0x80) {
      extra = 0;
    } else if ((c >> 5) == 0x6) {
      extra = 1;
    } else if ((c >> 4) == 0xE) {
      extra = 2;
    } else {
      return false;
    }
    // n - 1 - i counts the bytes left after the lead byte. With n = 3 and i = 2, a three-byte lead
    // E3 needs 2 more bytes but has 0, so the text counts as cut and fails.
    if (extra > n - 1 - i) return false;
    for (size_t k = 1; k <= extra; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return false;
    }
    i += extra + 1;
  }
  return true;
}

bool equalsIgnoreAsciiCase(const std::vector<uint8_t>& name, const char* text) {
  // The lengths must match first. After that only A–Z are folded, so bytes above 0x7F must be
  // equal exactly.
  size_t n = std::strlen(text);
  if (name.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    uint8_t c = name[i];
    uint8_t t = static_cast<uint8_t>(text[i]);
    if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c - 'A' + 'a');
    if (t >= 'A' && t <= 'Z') t = static_cast<uint8_t>(t - 'A' + 'a');
    if (c != t) return false;
  }
  return true;
}

std::string cannotRead(int error) { return std::string("cannot be read: ") + std::strerror(error); }

// Every pattern takes two longs, and patterns with one conversion get 0 for the unused second.
// snprintf cuts any result longer than 159 characters.
std::string format(const char* pattern, long a, long b) {
  char text[160];
  std::snprintf(text, sizeof text, pattern, a, b);
  return text;
}

// The string constants: a 32-bit count, then the strings.
std::string constantsProblem(const std::vector<uint8_t>& data) {
  // The layout is big-endian throughout: a 4-byte count, then for each string a 2-byte length and
  // that many bytes. For 00 00 00 02 | 00 03 61 62 63 | 00 00, the count is 2, the strings are 3
  // and 0 bytes long, and the check passes. Bytes after the last counted string are not looked at.
  if (data.size() < 4) return "damaged: its /constants.bin holds no string count";
  const int32_t count = static_cast<int32_t>(static_cast<uint32_t>(data[0]) << 24 | data[1] << 16 | data[2] << 8 |
                                             data[3]);
  if (count < 0) return format("damaged: its /constants.bin counts %ld strings", count, 0);
  size_t at = 4;
  for (int32_t i = 0; i < count; ++i) {
    // at never exceeds data.size(), so this subtraction cannot wrap. Fewer than 2 bytes left means
    // the length prefix of string i is missing.
    if (data.size() - at < 2) return format("damaged: its /constants.bin ends after %ld of %ld strings", i, count);
    size_t length = static_cast<size_t>(data[at] << 8 | data[at + 1]);
    at += 2;
    if (data.size() - at < length) {
      return format("damaged: its /constants.bin ends after %ld of %ld strings", i, count);
    }
    if (!isModifiedUtf8(&data[at], length)) {
      return format("damaged: string %ld of its /constants.bin is not valid text (of %ld)", i, count);
    }
    at += length;
  }
  return "";
}

struct IndexEntry {
  std::vector<uint8_t> name;
  int32_t offset;
  int32_t size;
};

// Reads the index into entries; the problem when it cannot be read whole.
std::string readIndex(FILE* f, std::vector<IndexEntry>* entries) {
  // The index starts with a signed 16-bit entry count. Each entry then has a 16-bit name length,
  // the name bytes, a 32-bit offset and a 32-bit size, all big-endian. A count of 0 reads as an
  // empty index.
  Reader in(f);
  std::optional<int32_t> count = in.i16();
  if (!count) return in.error() ? cannotRead(in.error()) : "damaged: it is too short to hold an index";
  if (*count < 0) return format("damaged: its index counts %ld entries", *count, 0);
  for (int32_t i = 0; i < *count; ++i) {
    IndexEntry entry;
    std::optional<int32_t> length = in.u16();
    bool read = length.has_value();
    if (read) {
      entry.name.resize(static_cast<size_t>(*length));
      read = in.bytes(entry.name.data(), entry.name.size());
    }
    // Each read runs only when the one before it succeeded, so the first failure decides between
    // cannotRead and "ends after i of count". Entries read before that failure stay in *entries.
    std::optional<int32_t> offset = read ? in.i32() : std::nullopt;
    std::optional<int32_t> size = offset ? in.i32() : std::nullopt;
    if (!size) {
      if (in.error()) return cannotRead(in.error());
      return format("damaged: its index ends after %ld of %ld entries", i, *count);
    }
    if (!isModifiedUtf8(entry.name.data(), entry.name.size())) {
      return format("damaged: the name of entry %ld of %ld in its index is not valid text", i, *count);
    }
    entry.offset = *offset;
    entry.size = *size;
    entries->push_back(std::move(entry));
  }
  return "";
}

std::string nameText(const IndexEntry& entry) { return std::string(entry.name.begin(), entry.name.end()); }

// Every entry the index lists must lie inside the file: an archive cut
// short (a download or copy that stopped) ends inside or before its last
// entries. The first entry in index order that does not is named.
std::string entriesOutside(const std::vector<IndexEntry>& entries, long long fileSize) {
  for (const IndexEntry& e : entries) {
    char text[200];
    if (e.offset < 0 || e.size < 0) {
      std::snprintf(text, sizeof text, "damaged: its entry %s lies outside the file (offset %ld, size %ld)",
                    nameText(e).c_str(), static_cast<long>(e.offset), static_cast<long>(e.size));
      return text;
    }
    // The sum is taken in long long, so an offset and size near INT32_MAX do not overflow. For
    // example, offset 100 with size 50 ends at 150, which fails for a 120-byte file.
    const long long end = static_cast<long long>(e.offset) + e.size;
    if (end > fileSize) {
      std::snprintf(text, sizeof text, "damaged: its entry %s ends at byte %lld, past the file's end at %lld",
                    nameText(e).c_str(), end, fileSize);
      return text;
    }
  }
  return "";
}

std::string problemOf(FILE* f, long long fileSize) {
  std::vector<IndexEntry> entries;
  if (std::string problem = readIndex(f, &entries); !problem.empty()) return problem;
  // The first entry of that name is the one the game reads.
  const IndexEntry* constants = nullptr;
  for (const IndexEntry& e : entries) {
    if (equalsIgnoreAsciiCase(e.name, kConstantsName)) {
      constants = &e;
      break;
    }
  }
  // A missing constants.bin is reported before any bounds check, so that message wins over an
  // entry lying outside the file.
  if (!constants) return "damaged: it holds no /constants.bin";
  if (std::string problem = entriesOutside(entries, fileSize); !problem.empty()) return problem;
  // This Reader reads from the same FILE as the index did; the fseek below moves the file position
  // to the constants entry.
  Reader in(f);
  // Because entriesOutside passed, the offset and size are non-negative and end within the size
  // found at open. A short read here therefore means the file shrank or an I/O error occurred.
  std::vector<uint8_t> data(static_cast<size_t>(constants->size));
  if (std::fseek(f, constants->offset, SEEK_SET) != 0) return cannotRead(errno);
  if (!in.bytes(data.data(), data.size())) {
    return in.error() ? cannotRead(in.error()) : "damaged: its /constants.bin lies outside the file";
  }
  return constantsProblem(data);
}

// Opens the archive at hostPath for the checks; the problem when it cannot.
FILE* openArchive(const std::string& hostPath, long long* fileSize, std::string* problem) {
  struct stat st;
  // stat runs before fopen so that a missing file can be told apart from other errors. ENOENT,
  // ENOTDIR and an empty path all give "no such file"; any other stat error is reported through
  // strerror.
  if (hostPath.empty() || stat(hostPath.c_str(), &st) != 0) {
    *problem = !hostPath.empty() && errno != ENOENT && errno != ENOTDIR ? cannotRead(errno) : "no such file";
    return nullptr;
  }
  // A folder at the path is reported as such and is not opened.
  if (S_ISDIR(st.st_mode)) {
    *problem = "is a folder, not the archive file";
    return nullptr;
  }
  errno = 0;
  FILE* f = std::fopen(hostPath.c_str(), "rb");
  if (!f) {
    *problem = cannotRead(errno);
    return nullptr;
  }
  struct stat opened;
  *fileSize = fstat(fileno(f), &opened) == 0 ? static_cast<long long>(opened.st_size) : st.st_size;
  return f;
}

// What is wrong with the entry name (ASCII case ignored, as the game looks
// it up) of the archive at hostPath, which the game could not read.
std::string entryProblem(const std::string& hostPath, const std::string& name) {
  long long fileSize = 0;
  std::string problem;
  FILE* f = openArchive(hostPath, &fileSize, &problem);
  if (!f) return problem;
  std::vector<IndexEntry> entries;
  // readIndex's result is not checked. When the index breaks off part-way, the entries read before
  // the break are still searched.
  readIndex(f, &entries);
  std::fclose(f);
  // The first entry with the matching name decides, as in problemOf.
  for (const IndexEntry& e : entries) {
    if (!equalsIgnoreAsciiCase(e.name, name.c_str())) continue;
    // The archive was cut since start-up: that is said.
    problem = entriesOutside({e}, fileSize);
    return problem.empty() ? "damaged: its entry " + name + " does not hold what the game reads from it" : problem;
  }
  return "damaged: it holds no " + name;
}

}  // namespace

std::string resourceArchiveHostPath() {
  // Returns the empty string only when neither the mapped path nor the Program Files host folder
  // is known.
  if (std::optional<std::string> path = platform::hostPath(kArchiveLogicalPath)) return *path;
  std::optional<std::string> root = platform::programFilesHostFolder();
  return root ? *root + kArchiveSubpath : std::string();
}

std::string resourceArchiveProblem(const std::string& hostPath) {
  long long fileSize = 0;
  std::string problem;
  FILE* f = openArchive(hostPath, &fileSize, &problem);
  if (!f) return problem;
  problem = problemOf(f, fileSize);
  std::fclose(f);
  return problem;
}

std::string resourceArchiveReport() {
  std::string path = resourceArchiveHostPath();
  std::string problem = resourceArchiveProblem(path);
  if (problem.empty()) return "";
  // The empty path is replaced only in the message text, where it names the place the player would
  // put the file.
  if (path.empty()) path = std::string("~/.local/share") + kArchiveSubpath;
  std::string line = "nightfold: cannot start: " + path + ": " + problem;
  // Only the missing-file case gets the hint about where the file belongs.
  if (problem == "no such file") {
    line += " (put the game's data.bar there, or set NIGHTFOLD_PROGRAM_FILES to the folder holding "
            "Vantorel/Nightfold/data.bar)";
  }
  return line;
}

std::string damagedEntryLine(const std::string& entry) {
  const std::string path = resourceArchiveHostPath();
  // One leading slash is dropped, so "/constants.bin" becomes "constants.bin", the form in which
  // index names are compared.
  const std::string name = !entry.empty() && entry[0] == '/' ? entry.substr(1) : entry;
  return "nightfold: cannot go on: " + path + ": " + entryProblem(path, name);
}

void reportDamagedArchiveEntry(const std::string& entry) {
  platform::tellPlayer("%s", damagedEntryLine(entry).c_str());
  // pumpMessages in shell.cpp takes this quit message: it runs the teardown and stores the code
  // that quitExitCode returns.
  platform::postQuit(kArchiveUnusableExitCode);
}
