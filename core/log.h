#pragma once
// The debug log: printf-style, one line per call, at most 1,024 bytes a
// line (longer text is cut), written as "%s\n" to standard output.

#define NF_PRINTF(f, a) __attribute__((format(printf, f, a)))

void debugLog(const char* format, ...) NF_PRINTF(1, 2);
