#pragma once
// How often a thread of this process has given up the processor of its own
// accord (each sleep or wait that blocked counts once): a thread that polls
// wakes hundreds of times where one that waits for its event wakes not at
// all.

#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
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

// The sum over every thread of this process but the calling one.
inline int64_t otherThreadsVoluntarySwitches() {
  const auto self = static_cast<uint32_t>(syscall(SYS_gettid));
  int64_t sum = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    const auto id = static_cast<uint32_t>(std::stoul(task.path().filename().string()));
    if (id == self) continue;
    const int64_t n = voluntarySwitches(id);
    if (n > 0) sum += n;
  }
  return sum;
}
