/*
 * Formats debug-log lines and hands each to one replaceable sink, guarded by a mutex, with
 * standard output as the default sink. tellPlayer also writes to standard error and uses the same
 * sink lock. routeDebugLog can point standard output's descriptor at a file, and records that in
 * g_stdoutMoved so tellPlayer knows the default sink no longer reaches the terminal.
 */
#include "platform/log.h"
#include "platform/log_routing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

void stdoutSink(const char* line, void*) {
  std::fprintf(stdout, "%s\n", line);
  std::fflush(stdout);
}

// Guards g_sink and g_context together and stays held while a sink runs, so a sink that logs
// through these functions again would deadlock on this non-recursive mutex.
std::mutex g_sinkMutex;
LogSink g_sink = stdoutSink;
void* g_context = nullptr;
// Standard output was moved off the terminal by routeDebugLog.
std::atomic<bool> g_stdoutMoved{false};

constexpr const char* kLogSubpath = "/Vantorel/Nightfold/log.txt";

// mkdir -p of the folders above path; false when one cannot be made.
bool makeParentFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string folder = path.substr(0, slash);
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

}  // namespace

void setLogSink(LogSink sink, void* context) {
  std::lock_guard<std::mutex> guard(g_sinkMutex);
  // A null sink restores the default and drops the context along with it.
  g_sink = sink ? sink : stdoutSink;
  g_context = sink ? context : nullptr;
}

void resetLogSink() { setLogSink(nullptr, nullptr); }

void writeLogLine(const char* line) {
  std::lock_guard<std::mutex> guard(g_sinkMutex);
  g_sink(line, g_context);
}

namespace {
// One log line, printf-style, cut at the line's size.
struct FormattedLine {
  char text[kLogLineBytes];
  // vsnprintf stops at the buffer size and still ends the text with a zero, so a longer line is
  // cut to kLogLineBytes - 1 characters.
  FormattedLine(const char* format, va_list args) { std::vsnprintf(text, sizeof text, format, args); }
};
}  // namespace

void logf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormattedLine formatted(format, args);
  va_end(args);
  writeLogLine(formatted.text);
}

void tellPlayer(const char* format, ...) {
  va_list args;
  va_start(args, format);
  FormattedLine formatted(format, args);
  va_end(args);
  const char* line = formatted.text;
  // Standard error, for the player, whatever became of standard output.
  std::fprintf(stderr, "%s\n", line);
  std::fflush(stderr);
  std::lock_guard<std::mutex> guard(g_sinkMutex);
  // With the default sink and standard output not moved, the sink would print this same line a
  // second time on the terminal, so the call is skipped.
  if (g_sink != stdoutSink || g_stdoutMoved.load()) g_sink(line, g_context);
}

std::string debugLogFilePath() {
  const char* state = std::getenv("XDG_STATE_HOME");
  if (state && state[0] == '/') return std::string(state) + kLogSubpath;
  const char* home = std::getenv("HOME");
  if (!home || home[0] == '\0') return "";
  return std::string(home) + "/.local/state" + kLogSubpath;
}

std::string routeDebugLog() {
  const char* wanted = std::getenv("NIGHTFOLD_LOG");
  if (!wanted || std::strcmp(wanted, "file") != 0) return "";
  const std::string path = debugLogFilePath();
  if (path.empty()) {
    tellPlayer(
        "nightfold: NIGHTFOLD_LOG=file: no folder for the debug log (neither XDG_STATE_HOME nor HOME names one); "
        "it stays on standard output");
    return "";
  }
  int fd = -1;
  if (makeParentFolders(path)) fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    // Saved before tellPlayer, whose own writes may change errno.
    const int error = errno;
    tellPlayer("nightfold: NIGHTFOLD_LOG=file: cannot write the debug log to %s: %s; it stays on standard output",
               path.c_str(), std::strerror(error));
    return "";
  }
  // Flushes lines buffered for the old standard output before the descriptor is replaced. After
  // dup2, stdout holds its own copy of the file, so fd can be closed.
  std::fflush(stdout);
  const bool moved = dup2(fd, STDOUT_FILENO) >= 0;
  close(fd);
  if (!moved) return "";
  g_stdoutMoved = true;
  return path;
}

}  // namespace platform
