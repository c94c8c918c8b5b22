#pragma once
#include <mutex>

namespace platform {

// A recursive lock, the stand-in for the device's critical section.
class RecursiveLock {
 public:
  void enter() { m_mutex.lock(); }
  bool tryEnter() { return m_mutex.try_lock(); }
  void leave() { m_mutex.unlock(); }

 private:
  std::recursive_mutex m_mutex;
};

// Scoped enter/leave, for RecursiveLock or any lock with enter and leave.
template <class Lock = RecursiveLock>
class LockGuard {
 public:
  explicit LockGuard(Lock& lock) : m_lock(lock) { m_lock.enter(); }
  ~LockGuard() { m_lock.leave(); }
  LockGuard(const LockGuard&) = delete;
  LockGuard& operator=(const LockGuard&) = delete;

 private:
  Lock& m_lock;
};

}  // namespace platform
