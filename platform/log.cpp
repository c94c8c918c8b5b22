#include "platform/log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace platform {
namespace {

void stdoutSink(const char* line, void*) {
  std::fprintf(stdout, "%s\n", line);
  std::fflush(stdout);
}

std::mutex g_sinkMutex;
LogSink g_sink = stdoutSink;
void* g_context = nullptr;

}  // namespace

void setLogSink(LogSink sink, void* context) {
  std::lock_guard<std::mutex> guard(g_sinkMutex);
  g_sink = sink ? sink : stdoutSink;
  g_context = sink ? context : nullptr;
}

void resetLogSink() { setLogSink(nullptr, nullptr); }

void writeLogLine(const char* line) {
  std::lock_guard<std::mutex> guard(g_sinkMutex);
  g_sink(line, g_context);
}

void logf(const char* format, ...) {
  char line[kLogLineBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  writeLogLine(line);
}

}  // namespace platform
