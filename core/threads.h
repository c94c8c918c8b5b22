#pragma once
// Managed threads and monitors: the thread table, each thread's own
// exception and method-name state, the park protocol that stops the other
// threads around a collection, and the object monitors.
//
// A managed thread counts as parked while it is inside a safe region: it
// recorded its stack pointer (registers spilled), touches no managed object
// until it leaves, and leaving waits while a stop is requested. Every
// blocking wait of a managed thread (sleep, a contended monitor, wait, the
// collector lock) runs inside one, so a collection never waits for a thread
// that is blocked, and never finds one half-way through a managed step.

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/lock.h"
#include "platform/stack.h"

class Object;
namespace platform {
class WakeSignal;
}

constexpr int32_t kThreadTableSize = 8;
constexpr int32_t kMonitorTableSize = 128;
constexpr int32_t kMethodNameStackSize = 256;
constexpr int32_t kMonitorWaiters = 8;
// The device's normal thread priority, as the platform reports it.
constexpr int32_t kPlatformNormalPriority = 3;
// Longest sleep or wait, in milliseconds; longer ones are clamped.
constexpr uint32_t kMaxWaitMs = 0xFFFFFFFEu;

// What each managed thread keeps of its own: the pending exception with the
// position of the last positive test, and the method-name stack.
struct ThreadState {
  Object* pendingException;
  int32_t pendingPosition;
  const char* methodNames[kMethodNameStackSize];
  int32_t methodDepth;
};

struct ThreadEntry {
  Object* thread;  // the java_lang_Thread object; null = free entry
  pthread_t handle;
  uint32_t id;  // platform thread id, never 0
  uintptr_t stackBase;
  uintptr_t savedStackPointer;
  uint8_t parked;
  int32_t platformPriority;  // stored and answered; not applied to the host thread
  ThreadState state;
};

struct MonitorWaitRecord;
struct MonitorSignal;
struct MonitorLock;

struct MonitorEntry {
  uint32_t waiters[kMonitorWaiters];  // ids of the listed waiters; 0 = free slot
  Object* object;                     // null = free entry
  MonitorLock* lock;                  // C heap, held by the entry and by each thread in it or entering it
  int32_t count;                      // entries by the owning thread
  MonitorSignal* event;               // wait and notify; made on the first of them
  uint8_t acknowledged;
  uint32_t owner;                                   // id of the thread holding the lock; 0 = none
  MonitorWaitRecord* records[kMonitorWaiters];      // the listed waiters' own records
};

// The calling thread's platform id.
uint32_t currentPlatformThreadId();

// The thread-table index of the calling thread, or -1 when it is not a
// managed thread.
int32_t currentThreadIndex();
// Binds the calling platform thread to a table entry (-1 unbinds).
void bindCurrentThread(int32_t index);

// The calling thread's state. A thread outside the table gets a state of its
// own that nothing else sees.
ThreadState* currentThreadState();

struct ThreadTable {
  // Under the thread-table lock: the first free entry gets the thread; its
  // index, or -1 (reported) when all entries are taken. The entry starts
  // parked: the thread leaves that state when its body begins.
  static int32_t allocSlot(Object* thread);
  static int32_t findByObject(const Object* thread);
  static int32_t findById(uint32_t id);
  static int32_t activeCount();
};

// A new host thread takes over its table entry (allocated by the starter):
// records its id, stack base and platform priority and binds itself. It is
// still parked; leaveParked() begins its managed life.
void beginManagedThread(int32_t index, int32_t classPriority);
// The last managed step of a thread whose run returned: its object becomes
// collectable and its entry free, while no collection runs.
void retireCurrentThread();
// Frees an entry whose thread never started.
void releaseThreadSlot(int32_t index);

// Safe regions (see above). Use runParked rather than the two halves.
// Regions nest: inside one, entering and leaving another changes nothing.
void enterParked(uintptr_t stackPointer);
void leaveParked();

// Runs body as a safe region of the calling managed thread (on a thread
// outside the table it just runs it) and gives back what body returns.
//
// The rule of every parked body: while the thread is parked, a collection
// on another thread may scan its stack at any moment, from the anchor in
// runParked up to the stack base, so the frames of runParked's callers
// included and, on a thread the runtime started, its thread-local storage,
// which the C library keeps at the top of the thread's stack. A body
// therefore touches no managed object, and writes only memory that no
// collection scans: its own frames (they lie below the anchor), the C heap
// and native objects, never a local of its caller (no assignment through a
// by-reference capture, no mutable lambda) and no thread-local variable of
// ours (per-thread state that changes while parked lives on the C heap, as
// the region depth does). What the body produces it returns: runParked
// keeps the value below the anchor and hands it to the caller only after
// the thread has left the region.
//   int n = runParked([fd, buffer] { return ::read(fd, buffer, 64); });
//
// The C library's own thread-local storage is written all the same: a
// system call that fails in a body sets errno there. That store is
// harmless. errno holds an error number, never a reference, so a scan
// reading it before or after the store finds the same objects (a number
// that looks like an address at most keeps an object until the next
// collection), and the store is the C library's own, which ThreadSanitizer
// does not see. Code that needs the number reads it inside the body, right
// after the call that set it, as the socket layer does.
template <class Body>
using ParkedResult = std::invoke_result_t<const Body&>;

// The part of runParked below the anchor: runs the body and leaves the
// region before the result goes to the caller.
template <class Body>
__attribute__((noinline)) ParkedResult<Body> runParkedBody(const Body& body) {
  using Result = ParkedResult<Body>;
  static_assert(!std::is_reference_v<Result>, "a parked body returns a value, not a reference into a frame");
  if constexpr (std::is_void_v<Result>) {
    body();
    leaveParked();
  } else {
    // Not returned by name: the value must not be built in the caller's
    // frame while the thread is still parked.
    std::optional<Result> result;
    result.emplace(body());
    leaveParked();
    return std::move(*result);
  }
}

template <class Body>
__attribute__((noinline)) ParkedResult<Body> runParked(const Body& body) {
  NF_SPILL_REGISTERS();
  volatile uintptr_t anchor = 0;
  enterParked(reinterpret_cast<uintptr_t>(&anchor));
  if constexpr (std::is_void_v<ParkedResult<Body>>) {
    runParkedBody(body);
    static_cast<void>(anchor);  // the anchor's frame lives until the body is done
  } else {
    ParkedResult<Body> result = runParkedBody(body);
    static_cast<void>(anchor);
    return result;
  }
}

// Long native work that still uses managed objects the caller's own frames
// keep reachable (a player decoding its clip into its own buffers): the
// body runs as a safe region, so collections go on meanwhile, and teardown
// waits for it to end before it frees any object. The body must allocate
// nothing managed and use no object but those.
void beginParkedWork();
void endParkedWork();
template <class Body>
__attribute__((noinline)) void runParkedWork(const Body& body) {
  beginParkedWork();
  runParked([&body] {
    body();
    endParkedWork();
  });
}
// Teardown, with the other threads stopped: waits until no parked work runs.
void awaitParkedWork();

// Waits as a safe region of the calling thread until the signal has moved
// on from seen (see platform/wake_signal.h) or timeoutMs have passed; true
// when it moved.
bool waitParked(platform::WakeSignal& signal, uint64_t seen, uint32_t timeoutMs);

// Whether a stop of the managed threads is requested now.
bool parkRequested();

// Stop and restart every managed thread but the caller, for the collector
// and for teardown. Requests nest: a collection inside teardown does not
// wake the threads that teardown stopped.
void suspendOtherThreads();
void resumeOtherThreads();
// Teardown, with the other threads stopped: their entries are freed and
// their park waits end without returning them to managed code, so a later
// start of the runtime can never wake them.
void orphanOtherThreads();
// Start-up: no stop is requested.
void clearParkRequest();

// Object monitors. Class code calls monitorEnter and monitorExit around every
// synchronized body (or uses Synchronized below).
struct MonitorTable {
  // Search and, when create is set, creation under the monitor-table lock;
  // -1 when none exists, or (reported) when all entries are taken.
  static int32_t findOrCreate(Object* obj, bool create);
};
void monitorEnter(Object* obj);
void monitorExit(Object* obj);
// Object.wait; a time of 0 (both words) waits without limit.
void monitorWait(Object* obj, uint32_t msLow, uint32_t msHigh);
// Object.notify for up to n waiters; -1 wakes all.
void monitorNotify(Object* obj, int32_t n);
void monitorNotifyAll(Object* obj);
// Releases obj's monitor entry, if it has one (Object's finaliser).
void releaseMonitorOf(Object* obj);
// Occupied monitor entries. Most finalised objects never had a monitor, and
// with none in use their finaliser need not call releaseMonitorOf.
extern std::atomic<int32_t> g_monitorsInUse;
inline bool anyMonitorInUse() { return g_monitorsInUse.load(std::memory_order_acquire) != 0; }

// Enters obj's monitor for the lifetime of the guard: a synchronized body
// leaves its monitor on every way out.
class Synchronized {
 public:
  explicit Synchronized(Object* obj) : m_obj(obj) { monitorEnter(obj); }
  ~Synchronized() { monitorExit(m_obj); }
  Synchronized(const Synchronized&) = delete;
  Synchronized& operator=(const Synchronized&) = delete;

 private:
  Object* m_obj;
};

// Frees every monitor entry (start-up and teardown).
void clearMonitorTable();
