#pragma once
// The method-name stack and the stack-trace text.

#include <cstddef>

constexpr size_t kStackTraceBytes = 512;

void pushMethodName(const char* name);
void popMethodName();
// "stacktrace:\n" and one "%s\n" line per method name, innermost first, cut
// to fit the buffer (at most kStackTraceBytes including the terminator).
void formatStackTrace(char* out, size_t outBytes);
// Logs the calling thread's stack-trace text.
void printCurrentStackTrace();

// The runtime's report-and-continue checks: a fixed text, then the stack
// trace. Nothing is thrown.
void reportFailure(const char* text);
inline void reportNullPointer() { reportFailure("NullPointer"); }
