#pragma once
// A recursive lock for short critical sections taken very often (the heaps):
// one compare-and-swap to enter and one exchange to leave when nobody else
// wants it, a futex wait (through std::atomic::wait) when somebody does.
// While the process has a single thread (the C library's own flag, which
// turns false before a second thread starts), nobody else can hold or want
// the lock, and plain stores take and free it; a thread started while it
// is held sees it held.
// Same interface as RecursiveLock, so LockGuard serves both.
#include <sys/single_threaded.h>

#include <atomic>
#include <cstdint>

namespace platform {

class HeapLock {
 public:
  void enter() {
    const uintptr_t self = selfToken();
    if (m_owner.load(std::memory_order_relaxed) == self) {
      ++m_depth;
      return;
    }
    uint32_t expected = kFree;
    if (__libc_single_threaded && m_state.load(std::memory_order_relaxed) == kFree) {
      m_state.store(kHeld, std::memory_order_relaxed);
    } else if (!m_state.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
      enterContended();
    }
    m_owner.store(self, std::memory_order_relaxed);
    m_depth = 1;
  }

  bool tryEnter() {
    const uintptr_t self = selfToken();
    if (m_owner.load(std::memory_order_relaxed) == self) {
      ++m_depth;
      return true;
    }
    uint32_t expected = kFree;
    if (__libc_single_threaded && m_state.load(std::memory_order_relaxed) == kFree) {
      m_state.store(kHeld, std::memory_order_relaxed);
    } else if (!m_state.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
      return false;
    }
    m_owner.store(self, std::memory_order_relaxed);
    m_depth = 1;
    return true;
  }

  void leave() {
    if (--m_depth != 0) return;
    m_owner.store(0, std::memory_order_relaxed);
    if (__libc_single_threaded) {
      m_state.store(kFree, std::memory_order_release);
    } else if (m_state.exchange(kFree, std::memory_order_release) == kContended) {
      m_state.notify_one();
    }
  }

 private:
  static constexpr uint32_t kFree = 0;
  static constexpr uint32_t kHeld = 1;
  static constexpr uint32_t kContended = 2;  // held, and a thread may be waiting

  // An address unique to the calling thread while it lives.
  static uintptr_t selfToken() {
    static thread_local char token;
    return reinterpret_cast<uintptr_t>(&token);
  }

  // A short spin for a holder that is about to leave, then a wait that
  // marks the lock contended so the leaving holder wakes a waiter.
  __attribute__((noinline)) void enterContended() {
    for (int spin = 0; spin < 64; ++spin) {
      uint32_t expected = kFree;
      if (m_state.load(std::memory_order_relaxed) == kFree &&
          m_state.compare_exchange_strong(expected, kHeld, std::memory_order_acquire, std::memory_order_relaxed)) {
        return;
      }
      __builtin_ia32_pause();
    }
    while (m_state.exchange(kContended, std::memory_order_acquire) != kFree) m_state.wait(kContended, std::memory_order_relaxed);
  }

  std::atomic<uint32_t> m_state{kFree};
  std::atomic<uintptr_t> m_owner{0};
  uint32_t m_depth = 0;  // written only by the owner
};

}  // namespace platform
