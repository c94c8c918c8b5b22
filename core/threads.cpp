#include "core/threads.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "core/runtime.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/log.h"
#include "core/trace.h"
#include "platform/wake_signal.h"

namespace {

thread_local int32_t t_threadIndex = -1;
thread_local ThreadState t_unmanagedState;
// The runtime generation the calling thread belongs to. Teardown starts a new
// one: a thread of an earlier generation lost its entry and must never run
// managed code again.
thread_local uint32_t t_generation = 0;
uint32_t g_generation = 0;  // under the park mutex

// The park protocol: the stop request count and every entry's parked flag
// and saved stack pointer change under this mutex; both sides wait on the
// condition.
std::mutex g_parkMutex;
std::condition_variable g_parkChanged;

// Waits while a stop is requested. When teardown frees the caller's entry
// during the wait, the wait ends and the thread stays here for good: it has
// no runtime left to return to (the process exit ends it).
void waitWhileStopped(std::unique_lock<std::mutex>& park, Runtime* impl) {
  g_parkChanged.wait(park, [impl] { return t_generation != g_generation || impl->m_parkRequest == 0; });
  if (t_generation == g_generation) return;
  t_threadIndex = -1;
  park.unlock();
  // Not on the park condition: the process may end (and destroy it) while
  // this thread still sits here.
  for (;;) ::sleep(3600);
}

ThreadEntry* currentEntry() {
  int32_t index = t_threadIndex;
  return index >= 0 ? &getRuntime()->m_threads[index] : nullptr;
}

}  // namespace

// With none in use the table need not be searched.
std::atomic<int32_t> g_monitorsInUse{0};

uint32_t currentPlatformThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

int32_t currentThreadIndex() { return t_threadIndex; }

void bindCurrentThread(int32_t index) {
  t_threadIndex = index;
  std::lock_guard<std::mutex> park(g_parkMutex);
  t_generation = g_generation;
}

ThreadState* currentThreadState() {
  ThreadEntry* entry = currentEntry();
  return entry ? &entry->state : &t_unmanagedState;
}

// ---- Thread table ---------------------------------------------------------

// Lock order: the park mutex, then the thread-table lock.

int32_t ThreadTable::allocSlot(Object* thread) {
  Runtime* impl = getRuntime();
  std::lock_guard<std::mutex> park(g_parkMutex);
  platform::LockGuard guard(impl->m_threadTableLock);
  for (int32_t i = 0; i < kThreadTableSize; ++i) {
    ThreadEntry& entry = impl->m_threads[i];
    if (entry.thread) continue;
    entry = ThreadEntry{};
    entry.thread = thread;
    entry.parked = 1;  // not running managed code until its body begins
    return i;
  }
  reportFailure("ThreadTable::allocSlot: all threads are taken");
  return -1;
}

int32_t ThreadTable::findByObject(const Object* thread) {
  Runtime* impl = getRuntime();
  platform::LockGuard guard(impl->m_threadTableLock);
  for (int32_t i = 0; i < kThreadTableSize; ++i) {
    if (thread && impl->m_threads[i].thread == thread) return i;
  }
  return -1;
}

int32_t ThreadTable::findById(uint32_t id) {
  Runtime* impl = getRuntime();
  platform::LockGuard guard(impl->m_threadTableLock);
  for (int32_t i = 0; i < kThreadTableSize; ++i) {
    if (impl->m_threads[i].thread && impl->m_threads[i].id == id) return i;
  }
  return -1;
}

int32_t ThreadTable::activeCount() {
  Runtime* impl = getRuntime();
  platform::LockGuard guard(impl->m_threadTableLock);
  int32_t n = 0;
  for (const ThreadEntry& entry : impl->m_threads) n += entry.thread ? 1 : 0;
  return n;
}

void beginManagedThread(int32_t index, int32_t classPriority) {
  Runtime* impl = getRuntime();
  std::unique_lock<std::mutex> park(g_parkMutex);
  // The thread belongs to the runtime that started it.
  t_generation = g_generation;
  // The entry counts as parked already, so a running collection may be
  // reading it: write it only while no stop is in progress.
  waitWhileStopped(park, impl);
  platform::LockGuard guard(impl->m_threadTableLock);
  ThreadEntry& entry = impl->m_threads[index];
  entry.id = currentPlatformThreadId();
  entry.stackBase = platform::currentStackBase();
  entry.platformPriority = platformPriorityFor(classPriority);
  t_threadIndex = index;
}

__attribute__((noinline)) void retireCurrentThread() {
  ThreadEntry* entry = currentEntry();
  if (!entry) return;
  Runtime* impl = getRuntime();
  volatile uintptr_t anchor = 0;
  std::unique_lock<std::mutex> park(g_parkMutex);
  // While the park mutex is held no stop can begin; wait out one in progress.
  if (impl->m_parkRequest != 0) {
    entry->savedStackPointer = reinterpret_cast<uintptr_t>(&anchor);
    entry->parked = 1;
    g_parkChanged.notify_all();
    waitWhileStopped(park, impl);
  }
  {
    platform::LockGuard guard(impl->m_threadTableLock);
    if (entry->thread) entry->thread->collectable = 1;
    *entry = ThreadEntry{};
  }
  g_parkChanged.notify_all();
  t_threadIndex = -1;
}

void releaseThreadSlot(int32_t index) {
  Runtime* impl = getRuntime();
  std::lock_guard<std::mutex> park(g_parkMutex);
  platform::LockGuard guard(impl->m_threadTableLock);
  impl->m_threads[index] = ThreadEntry{};
  g_parkChanged.notify_all();
}

// ---- Park protocol --------------------------------------------------------

namespace {
// How deep the calling thread is in nested safe regions: only the outermost
// one parks and unparks it (an inner region's anchor lies below the outer
// one's; moving the scan's start down there would expose the outer body's
// frames to it). The count changes while the thread is parked, so it lives
// on the C heap: a thread's scan covers its thread-local storage too. Only
// the outermost entering, which runs unparked, makes it.
thread_local std::unique_ptr<int32_t> t_parkedDepth;
}  // namespace

void enterParked(uintptr_t stackPointer) {
  ThreadEntry* entry = currentEntry();
  if (!entry) return;
  if (!t_parkedDepth) t_parkedDepth = std::make_unique<int32_t>(0);
  if ((*t_parkedDepth)++ > 0) return;
  std::lock_guard<std::mutex> park(g_parkMutex);
  entry->savedStackPointer = stackPointer;
  entry->parked = 1;
  g_parkChanged.notify_all();
}

void leaveParked() {
  ThreadEntry* entry = currentEntry();
  if (!entry) return;
  // A new thread leaves the parked state it was created in without having
  // entered it (depth 0).
  if (t_parkedDepth && *t_parkedDepth > 0 && --*t_parkedDepth > 0) return;
  std::unique_lock<std::mutex> park(g_parkMutex);
  Runtime* impl = getRuntime();
  waitWhileStopped(park, impl);
  entry->parked = 0;
}

bool waitParked(platform::WakeSignal& signal, uint64_t seen, uint32_t timeoutMs) {
  // The wait writes nothing into this frame, which a collection scans.
  runParked([&signal, seen, timeoutMs] { signal.waitFor(seen, timeoutMs); });
  return signal.sequence() != seen;
}

namespace {
int32_t g_parkedWork = 0;  // under the park mutex
}  // namespace

void beginParkedWork() {
  // Counted before the thread counts as parked: a stop that sees it parked
  // also sees its work.
  std::lock_guard<std::mutex> park(g_parkMutex);
  ++g_parkedWork;
}

void endParkedWork() {
  {
    std::lock_guard<std::mutex> park(g_parkMutex);
    --g_parkedWork;
  }
  g_parkChanged.notify_all();
}

void awaitParkedWork() {
  std::unique_lock<std::mutex> park(g_parkMutex);
  g_parkChanged.wait(park, [] { return g_parkedWork == 0; });
}

bool parkRequested() {
  std::lock_guard<std::mutex> park(g_parkMutex);
  return getRuntime()->m_parkRequest != 0;
}

void suspendOtherThreads() {
  Runtime* impl = getRuntime();
  int32_t self = t_threadIndex;
  std::unique_lock<std::mutex> park(g_parkMutex);
  ++impl->m_parkRequest;
  g_parkChanged.wait(park, [impl, self] {
    for (int32_t i = 0; i < kThreadTableSize; ++i) {
      const ThreadEntry& entry = impl->m_threads[i];
      if (i != self && entry.thread && !entry.parked) return false;
    }
    return true;
  });
}

void resumeOtherThreads() {
  Runtime* impl = getRuntime();
  std::lock_guard<std::mutex> park(g_parkMutex);
  if (impl->m_parkRequest > 0) --impl->m_parkRequest;
  g_parkChanged.notify_all();
}

void clearParkRequest() {
  std::lock_guard<std::mutex> park(g_parkMutex);
  getRuntime()->m_parkRequest = 0;
}

void orphanOtherThreads() {
  Runtime* impl = getRuntime();
  int32_t self = t_threadIndex;
  std::lock_guard<std::mutex> park(g_parkMutex);
  {
    platform::LockGuard guard(impl->m_threadTableLock);
    for (int32_t i = 0; i < kThreadTableSize; ++i) {
      if (i != self) impl->m_threads[i] = ThreadEntry{};
    }
  }
  ++g_generation;
  t_generation = g_generation;
  impl->m_parkRequest = 0;
  g_parkChanged.notify_all();
}

// ---- Monitors -------------------------------------------------------------

// A waiter's own record, on the C heap: while the waiter is parked, its
// notifier and the waiter itself write here, never into the waiter's frames,
// which a collection scans meanwhile.
struct MonitorWaitRecord {
  bool released = false;  // under the signal's mutex: a notify unlisted the waiter
  bool closed = false;    // the entry went while the waiter waited
};

// The lock of one monitor. Its entry holds it, and so does each entering of
// it until the matching leave, a thread still blocked on the way in
// included; the last of them to let go frees it. The final collection
// releases every entry while threads that teardown stopped for good may be
// inside a lock or blocked entering it: the lock stays theirs, and no later
// monitor is ever given its memory (a release of that monitor would wake
// the stopped entrant, which would take the new lock and keep it).
struct MonitorLock {
  platform::RecursiveLock lock;
  std::atomic<int32_t> users{1};
  // While its entry is gone and users remain, the lock is listed among the
  // kept locks (under the kept-lock mutex).
  MonitorLock* prevKept = nullptr;
  MonitorLock* nextKept = nullptr;
};

// The wait and notify signal of one monitor. It is shared by its entry and
// by every thread inside a wait on it, and freed by the last of them to let
// go: an entry released while threads still wait (the final collection
// finalises every object) closes the signal and wakes them, and they leave
// without touching the entry or its lock again.
struct MonitorSignal {
  std::mutex mutex;
  std::condition_variable changed;
  uint64_t generation = 0;  // counts notify rounds, for waiters that found no slot
  bool closed = false;      // under mutex: the entry is gone
  int32_t holders = 1;      // under the monitor-table lock: the entry and each waiter
};

namespace {

MonitorEntry* entryAt(int32_t index) { return index >= 0 ? &getRuntime()->m_monitors[index] : nullptr; }

// The locks whose entries are gone while threads still use them; listed so
// that they stay reachable for as long as those threads live.
std::mutex g_keptLockMutex;
MonitorLock* g_keptLocks = nullptr;  // under g_keptLockMutex

// One user lets go of the lock; the last one frees it. Only a lock whose
// entry is gone can lose its last user here, and that lock is kept.
void dropLockUser(MonitorLock* lock) {
  if (lock->users.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  std::lock_guard<std::mutex> g(g_keptLockMutex);
  if (lock->prevKept) lock->prevKept->nextKept = lock->nextKept;
  if (lock->nextKept) lock->nextKept->prevKept = lock->prevKept;
  if (g_keptLocks == lock) g_keptLocks = lock->nextKept;
  delete lock;
}

// The entry lets go of its lock: freed now when nobody else uses it, else
// kept until its last user lets go.
void releaseEntryLock(MonitorLock* lock) {
  std::lock_guard<std::mutex> g(g_keptLockMutex);
  if (lock->users.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete lock;
    return;
  }
  lock->prevKept = nullptr;
  lock->nextKept = g_keptLocks;
  if (g_keptLocks) g_keptLocks->prevKept = lock;
  g_keptLocks = lock;
}

// The entry of obj when the calling thread holds its monitor; else reported.
MonitorEntry* ownedEntry(Object* obj, const char* operation) {
  if (!obj) {
    reportNullPointer();
    return nullptr;
  }
  MonitorEntry* entry = entryAt(MonitorTable::findOrCreate(obj, false));
  if (!entry || entry->owner != currentPlatformThreadId()) {
    debugLog("%s: the monitor is not held by this thread", operation);
    printCurrentStackTrace();
    return nullptr;
  }
  return entry;
}

// The entry's signal, made on first use (the entry holds it). With hold
// set the caller holds it too, until dropSignal.
MonitorSignal* signalOf(MonitorEntry* entry, bool hold) {
  platform::LockGuard guard(getRuntime()->m_monitorTableLock);
  if (!entry->event) entry->event = new MonitorSignal;
  if (hold) ++entry->event->holders;
  return entry->event;
}

void dropSignalLocked(MonitorSignal* signal) {
  if (--signal->holders == 0) delete signal;
}

void dropSignal(MonitorSignal* signal) {
  platform::LockGuard guard(getRuntime()->m_monitorTableLock);
  dropSignalLocked(signal);
}

// Frees an entry (under the monitor-table lock). Its waiters are woken and
// let go of the signal themselves.
void releaseEntryLocked(MonitorEntry& entry) {
  if (MonitorSignal* signal = entry.event) {
    {
      std::lock_guard<std::mutex> g(signal->mutex);
      signal->closed = true;
    }
    signal->changed.notify_all();
    dropSignalLocked(signal);
  }
  if (entry.lock) releaseEntryLock(entry.lock);
  if (entry.object) g_monitorsInUse.fetch_sub(1, std::memory_order_acq_rel);
  entry = MonitorEntry{};
}

// Takes the monitor's lock count times, waiting as a parked thread when it
// is held by another. The caller runs managed code, so the entry (which
// holds the lock) cannot go meanwhile: each entering holds the lock from
// before it may block.
void enterLock(MonitorLock* lock, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    lock->users.fetch_add(1, std::memory_order_relaxed);
    if (!lock->lock.tryEnter()) runParked([lock] { lock->lock.enter(); });
  }
}

void leaveLock(MonitorLock* lock, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    lock->lock.leave();
    dropLockUser(lock);
  }
}

}  // namespace

int32_t MonitorTable::findOrCreate(Object* obj, bool create) {
  Runtime* impl = getRuntime();
  platform::LockGuard guard(impl->m_monitorTableLock);
  int32_t freeIndex = -1;
  for (int32_t i = 0; i < kMonitorTableSize; ++i) {
    Object* holder = impl->m_monitors[i].object;
    if (holder == obj) return i;
    if (!holder && freeIndex < 0) freeIndex = i;
  }
  if (!create) return -1;
  if (freeIndex < 0) {
    reportFailure("MonitorTable::findOrCreate: all monitors are taken");
    return -1;
  }
  MonitorEntry& entry = impl->m_monitors[freeIndex];
  entry = MonitorEntry{};
  entry.object = obj;
  entry.lock = new MonitorLock;
  g_monitorsInUse.fetch_add(1, std::memory_order_acq_rel);
  return freeIndex;
}

void monitorEnter(Object* obj) {
  if (!obj) {
    reportNullPointer();
    return;
  }
  MonitorEntry* entry = entryAt(MonitorTable::findOrCreate(obj, true));
  if (!entry) return;
  enterLock(entry->lock, 1);
  entry->owner = currentPlatformThreadId();
  ++entry->count;
}

void monitorExit(Object* obj) {
  MonitorEntry* entry = ownedEntry(obj, "monitorExit");
  if (!entry) return;
  if (--entry->count == 0) entry->owner = 0;
  leaveLock(entry->lock, 1);
}

void monitorWait(Object* obj, uint32_t msLow, uint32_t msHigh) {
  MonitorEntry* entry = ownedEntry(obj, "monitorWait");
  if (!entry) return;
  uint64_t ms = (static_cast<uint64_t>(msHigh) << 32) | msLow;
  bool unlimited = ms == 0;
  if (ms > kMaxWaitMs) ms = kMaxWaitMs;
  MonitorSignal* signal = signalOf(entry, true);
  uint32_t self = currentPlatformThreadId();

  MonitorLock* lock = entry->lock;
  std::unique_ptr<MonitorWaitRecord> record = std::make_unique<MonitorWaitRecord>();
  int32_t slot = -1;
  uint64_t generation;
  {
    std::lock_guard<std::mutex> g(signal->mutex);
    generation = signal->generation;
    for (int32_t i = 0; i < kMonitorWaiters && slot < 0; ++i) {
      if (entry->waiters[i] == 0) {
        slot = i;
        entry->waiters[i] = self;
        entry->records[i] = record.get();
      }
    }
  }

  // Release the monitor completely, remembering how often it was entered.
  int32_t count = entry->count;
  entry->count = 0;
  entry->owner = 0;
  leaveLock(lock, count);

  // Nothing is written into this frame until the thread leaves the safe
  // region: the outcome goes into the record.
  runParked([&] {
    {
      std::unique_lock<std::mutex> g(signal->mutex);
      // A listed waiter goes on when a notify released it; one that found no
      // slot goes on at the next notify round.
      auto done = [&] {
        return signal->closed || (slot >= 0 ? record->released : signal->generation != generation);
      };
      if (unlimited) {
        signal->changed.wait(g, done);
      } else {
        signal->changed.wait_for(g, std::chrono::milliseconds(ms), done);
      }
      record->closed = signal->closed;
      if (!record->closed && slot >= 0 && !record->released) {
        entry->waiters[slot] = 0;
        entry->records[slot] = nullptr;
      }
    }
    dropSignal(signal);
  });
  // The monitor went with its object (at teardown this thread is stopped for
  // good before it gets here): there is nothing to enter again.
  if (record->closed) return;

  enterLock(lock, count);
  entry->owner = self;
  entry->count = count;
  entry->acknowledged = 1;
}

void monitorNotify(Object* obj, int32_t n) {
  MonitorEntry* entry = ownedEntry(obj, "monitorNotify");
  if (!entry) return;
  MonitorSignal* signal = signalOf(entry, false);
  std::lock_guard<std::mutex> g(signal->mutex);
  int32_t listed = 0;
  for (uint32_t id : entry->waiters) listed += id != 0 ? 1 : 0;
  if (n < 0 || n > listed) n = listed;
  if (n == 0) return;
  ++signal->generation;
  entry->acknowledged = 0;
  for (int32_t i = 0; i < kMonitorWaiters && n > 0; ++i) {
    if (entry->waiters[i] == 0) continue;
    entry->records[i]->released = true;
    entry->waiters[i] = 0;
    entry->records[i] = nullptr;
    --n;
  }
  signal->changed.notify_all();
}

void monitorNotifyAll(Object* obj) { monitorNotify(obj, -1); }

void releaseMonitorOf(Object* obj) {
  Runtime* impl = getRuntime();
  if (!impl || !obj || g_monitorsInUse.load(std::memory_order_acquire) == 0) return;
  platform::LockGuard guard(impl->m_monitorTableLock);
  for (MonitorEntry& entry : impl->m_monitors) {
    if (entry.object != obj) continue;
    releaseEntryLocked(entry);
    return;
  }
}

void clearMonitorTable() {
  Runtime* impl = getRuntime();
  platform::LockGuard guard(impl->m_monitorTableLock);
  for (MonitorEntry& entry : impl->m_monitors) releaseEntryLocked(entry);
}
