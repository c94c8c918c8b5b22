#include "core/threads.h"

#include <sys/syscall.h>

#include <atomic>
#include <unistd.h>

#include "core/application.h"

namespace {
thread_local int32_t t_threadIndex = -1;
// Occupied monitor entries: most finalised objects never had a monitor, and
// with none in use the table need not be searched.
std::atomic<int32_t> g_monitorsInUse{0};
thread_local ThreadState t_unmanagedState;
}  // namespace

uint32_t currentPlatformThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

int32_t currentThreadIndex() { return t_threadIndex; }

void bindCurrentThread(int32_t index) { t_threadIndex = index; }

ThreadState* currentThreadState() {
  int32_t index = t_threadIndex;
  ApplicationImpl* impl = getApplicationImpl();
  if (index < 0 || !impl) return &t_unmanagedState;
  return &impl->m_threads[index].state;
}

// With a single managed thread there is nobody to stop yet.
void suspendOtherThreads() {}
void resumeOtherThreads() {}

void releaseMonitorOf(Object* obj) {
  ApplicationImpl* impl = getApplicationImpl();
  if (!impl || !obj || g_monitorsInUse.load(std::memory_order_acquire) == 0) return;
  for (MonitorEntry& entry : impl->m_monitors) {
    if (entry.object != obj) continue;
    platform::LockGuard guard(impl->m_monitorTableLock);
    delete entry.lock;
    entry = MonitorEntry{};
    g_monitorsInUse.fetch_sub(1, std::memory_order_acq_rel);
    return;
  }
}
