#pragma once
// A wake-up a waiting thread cannot miss. The waiter reads the sequence
// number before it tests what it waits for, then waits until the number
// moves on (or its time is up); whoever changes that condition calls notify
// after the change. A thread may still wait in one when the process ends,
// so the objects are made once and never destroyed.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace platform {

class WakeSignal {
 public:
  uint64_t sequence() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_sequence;
  }

  void notify() {
    {
      std::lock_guard<std::mutex> g(m_mutex);
      ++m_sequence;
    }
    m_changed.notify_all();
  }

  // True when notified since seen; false when timeoutMs passed first.
  bool waitFor(uint64_t seen, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> g(m_mutex);
    return m_changed.wait_for(g, std::chrono::milliseconds(timeoutMs), [&] { return m_sequence != seen; });
  }

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  uint64_t m_sequence = 0;
};

}  // namespace platform
