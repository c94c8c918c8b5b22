/*
 * Installs itself as the platform log sink on construction and resets the sink on destruction.
 * Each line is stored under a mutex so logging threads and readers don't race, and readers get
 * copies.
 */
#pragma once
// Captures debug-log lines for the lifetime of the object.
#include <mutex>
#include <string>
#include <vector>

#include "platform/log.h"

class LogCapture {
 public:
  LogCapture() { platform::setLogSink(&LogCapture::sink, this); }
  ~LogCapture() { platform::resetLogSink(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_lines;
  }
  // All lines joined with "\n".
  std::string text() const {
    std::string all;
    // Joins one snapshot from lines(), so lines logged meanwhile don't disturb the result.
    for (const auto& l : lines()) all += l + "\n";
    return all;
  }
  bool contains(const std::string& needle) const { return text().find(needle) != std::string::npos; }
  void clear() {
    std::lock_guard<std::mutex> g(m_mutex);
    m_lines.clear();
  }

 private:
  static void sink(const char* line, void* self) {
    auto* me = static_cast<LogCapture*>(self);
    std::lock_guard<std::mutex> g(me->m_mutex);
    me->m_lines.emplace_back(line);
  }
  mutable std::mutex m_mutex;
  std::vector<std::string> m_lines;
};
