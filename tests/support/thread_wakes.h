#pragma once
// How often a thread of this process has given up the processor of its own
// accord (each sleep or wait that blocked counts once): a thread that polls
// wakes hundreds of times where one that waits for its event wakes not at
// all.

#include <cstdint>
#include <fstream>
#include <string>

// -1 when the thread is not found.
inline int64_t voluntarySwitches(uint32_t threadId) {
  std::ifstream in("/proc/self/task/" + std::to_string(threadId) + "/status");
  std::string line;
  const std::string key = "voluntary_ctxt_switches:";
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) return std::stoll(line.substr(key.size()));
  }
  return -1;
}
