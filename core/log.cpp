/*
 * Formats a printf-style line into a platform-sized stack buffer, cutting any excess, and hands it
 * to the platform writer.
 */
#include "core/log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/log.h"

void debugLog(const char* format, ...) {
  char line[platform::kLogLineBytes];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  platform::writeLogLine(line);
}
