#pragma once
#include <cstddef>

namespace platform {

// Longest debug-log line in bytes, the terminating zero included.
constexpr size_t kLogLineBytes = 1024;

// Where finished log lines go. The default writes "%s\n" to standard output.
using LogSink = void (*)(const char* line, void* context);

void setLogSink(LogSink sink, void* context);
void resetLogSink();

// Hands one finished line (no trailing newline) to the sink.
void writeLogLine(const char* line);

// printf-style: formats into a kLogLineBytes buffer (longer text is cut)
// and writes it as one line.
void logf(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace platform
