/*
 * Keeps a per-thread method-name stack in the calling thread's ThreadState and renders it as text,
 * innermost name first. reportFailure logs its text and then that trace.
 */
#include "core/trace.h"

#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "core/threads.h"

void pushMethodName(const char* name) {
  ThreadState* state = currentThreadState();
  // The depth counts on past the array so pushes and pops stay paired; names beyond the array are
  // not stored.
  if (state->methodDepth < kMethodNameStackSize) state->methodNames[state->methodDepth] = name;
  state->methodDepth++;
}

void popMethodName() {
  ThreadState* state = currentThreadState();
  if (state->methodDepth > 0) state->methodDepth--;
}

void formatStackTrace(char* out, size_t outBytes) {
  if (outBytes == 0) return;
  if (outBytes > kStackTraceBytes) outBytes = kStackTraceBytes;
  ThreadState* state = currentThreadState();
  size_t used = static_cast<size_t>(std::snprintf(out, outBytes, "stacktrace:\n"));
  // With a depth of 300, only the 256 stored names print, from index 255 down.
  int32_t depth = state->methodDepth < kMethodNameStackSize ? state->methodDepth : kMethodNameStackSize;
  // Stops once only the terminator fits, because snprintf has already cut the last line short.
  for (int32_t i = depth - 1; i >= 0 && used + 1 < outBytes; --i) {
    int written = std::snprintf(out + used, outBytes - used, "%s\n", state->methodNames[i]);
    if (written < 0) break;
    used += static_cast<size_t>(written);
  }
}

void printCurrentStackTrace() {
  char text[kStackTraceBytes];
  formatStackTrace(text, sizeof text);
  debugLog("%s", text);
}

void reportFailure(const char* text) {
  debugLog("%s", text);
  printCurrentStackTrace();
}
