#include "platform/filesystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kProgramFilesRoot = "Program Files";
constexpr std::string_view kTempRoot = "temp";

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  }
  return true;
}

// A component that could name something other than an entry of its folder.
bool isUnsafeComponent(std::string_view c) {
  if (c.empty() || c.find(':') != std::string_view::npos) return true;
  return c.find_first_not_of(". ") == std::string_view::npos;
}

// The components after the leading separator; nothing when the path is not
// rooted or holds a refused component.
std::optional<std::vector<std::string_view>> splitLogical(std::string_view path) {
  if (path.empty() || !isSeparator(path.front()) || path.find('\0') != std::string_view::npos) return std::nullopt;
  std::vector<std::string_view> parts;
  size_t start = 1;
  while (true) {
    size_t end = start;
    while (end < path.size() && !isSeparator(path[end])) ++end;
    std::string_view part = path.substr(start, end - start);
    if (isUnsafeComponent(part)) return std::nullopt;
    parts.push_back(part);
    if (end == path.size()) break;
    start = end + 1;
  }
  return parts;
}

std::string envOr(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::string(value) : fallback;
}

std::optional<std::string> programFilesHost() {
  if (const char* own = std::getenv("NIGHTFOLD_PROGRAM_FILES"); own && *own) return std::string(own);
  // XDG: a relative XDG_DATA_HOME is to be ignored.
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/') return std::string(data);
  const char* home = std::getenv("HOME");
  if (!home || !*home) return std::nullopt;
  return std::string(home) + "/.local/share";
}

// The per-user temporary folder, made on first use. Refused when something
// else (a file, a link, another user's folder) stands in its place.
std::optional<std::string> tempHost() {
  std::string folder = envOr("TMPDIR", "/tmp") + "/nightfold-" + std::to_string(getuid());
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return std::nullopt;
  struct stat st;
  if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return std::nullopt;
  return folder;
}

bool entryExists(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0;
}

// The entry of folder that name means: the exact spelling when present, else
// the first (in byte order) that equals it ignoring ASCII case; nothing when
// none does.
std::optional<std::string> matchEntry(const std::string& folder, std::string_view name) {
  std::string exact(name);
  if (entryExists(folder + "/" + exact)) return exact;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = readdir(dir)) {
    std::string_view candidate(entry->d_name);
    if (equalsIgnoreAsciiCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
  }
  closedir(dir);
  return best;
}

thread_local FileFailure t_lastFailure;

// Notes the failure (errno as it stands unless given) and answers false.
bool failed(std::string path, int error = errno) {
  t_lastFailure.path = std::move(path);
  t_lastFailure.error = error;
  return false;
}

}  // namespace

const FileFailure& lastFileFailure() { return t_lastFailure; }

void clearLastFileFailure() { t_lastFailure = FileFailure{}; }

const char* programFilesFolder() { return "\\Program Files"; }

std::optional<std::string> programFilesHostFolder() { return programFilesHost(); }

std::optional<std::string> hostPath(std::string_view logicalPath) {
  auto parts = splitLogical(logicalPath);
  if (!parts) return std::nullopt;
  std::optional<std::string> path;
  if (equalsIgnoreAsciiCase(parts->front(), kProgramFilesRoot)) {
    path = programFilesHost();
  } else if (equalsIgnoreAsciiCase(parts->front(), kTempRoot)) {
    path = tempHost();
  }
  if (!path) return std::nullopt;
  for (size_t i = 1; i < parts->size(); ++i) {
    std::string_view part = (*parts)[i];
    std::optional<std::string> entry = matchEntry(*path, part);
    if (!entry) {
      if (i + 1 < parts->size()) return std::nullopt;  // a folder on the way is missing
      entry = std::string(part);
    }
    *path += "/" + *entry;
  }
  return path;
}

FILE* fopenLogical(std::string_view logicalPath, const char* mode) {
  std::optional<std::string> path = hostPath(logicalPath);
  if (!path) {
    failed(std::string(logicalPath), ENOENT);
    return nullptr;
  }
  FILE* f = std::fopen(path->c_str(), mode);
  if (!f) {
    failed(*path);
    return nullptr;
  }
  // The host opens a folder for reading; the device opens only files.
  struct stat st;
  if (fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode)) {
    std::fclose(f);
    failed(*path, EISDIR);
    return nullptr;
  }
  return f;
}

bool makeFolderLogical(std::string_view logicalPath) {
  std::optional<std::string> path = hostPath(logicalPath);
  if (!path) return false;
  if (mkdir(path->c_str(), 0777) == 0) return true;
  struct stat st;
  return errno == EEXIST && stat(path->c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool removeLogical(std::string_view logicalPath) {
  std::optional<std::string> path = hostPath(logicalPath);
  return path && unlink(path->c_str()) == 0;
}

namespace {

bool writeAll(int fd, const char* bytes, size_t size) {
  while (size > 0) {
    ssize_t n = write(fd, bytes, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Makes a rename in folder durable; a folder that cannot be synced only
// loses that guarantee, not the new contents.
void syncFolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

bool replaceFileLogical(std::string_view logicalPath, const void* data, size_t size) {
  std::optional<std::string> target = hostPath(logicalPath);
  if (!target) return failed(std::string(logicalPath), ENOENT);
  // A link stays: the file it names is the one replaced.
  struct stat old;
  bool exists = lstat(target->c_str(), &old) == 0;
  if (exists && S_ISLNK(old.st_mode)) {
    char* named = realpath(target->c_str(), nullptr);
    if (!named) return failed(*target);
    *target = named;
    std::free(named);
    exists = stat(target->c_str(), &old) == 0;
  }
  const bool keep = exists && S_ISREG(old.st_mode);
  if (keep) {
    // The rename needs only the folder's permission: a file this process may
    // not write (read-only, another user's) is not replaced behind its back.
    int probe = open(target->c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (probe < 0) return failed(*target);
    close(probe);
  }
  std::string temporary = *target + kReplacementSuffix;
  // A leftover keeps its own mode through O_TRUNC: it goes first. Never
  // through a link: the temporary file is always a plain file of its own.
  unlink(temporary.c_str());
  int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, keep ? 0600 : 0666);
  if (fd < 0) return failed(*target);  // the file the user knows, not the temporary name
  // The old file's mode, whatever the umask; its owner where this user may
  // give it (root saving a user's files), else the file becomes this user's.
  bool written = !keep || fchmod(fd, old.st_mode & 07777) == 0;
  struct stat made;
  if (written && keep && fstat(fd, &made) == 0 && (made.st_uid != old.st_uid || made.st_gid != old.st_gid) &&
      fchown(fd, old.st_uid, old.st_gid) == 0) {
    written = fchmod(fd, old.st_mode & 07777) == 0;  // a change of owner clears the set-id bits
  }
  written = written && writeAll(fd, static_cast<const char*>(data), size) && fsync(fd) == 0;
  int error = errno;
  if (close(fd) != 0 && written) {
    written = false;
    error = errno;
  }
  if (written && std::rename(temporary.c_str(), target->c_str()) != 0) {
    written = false;
    error = errno;
  }
  if (!written) {
    unlink(temporary.c_str());
    return failed(*target, error != 0 ? error : EIO);
  }
  syncFolderOf(*target);
  return true;
}

}  // namespace platform
