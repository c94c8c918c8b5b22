/*
 * Runs each started Thread object on its own detached host thread, tracked by its slot in the
 * thread table. start allocates the slot and creates the host thread. Through a StartGate,
 * threadBody waits until start has stored the handle, and start waits until the new thread has
 * called beginManagedThread. threadBody then runs the target's run or the object's own run and
 * retires the thread. Priorities are checked on the object and mapped into the table entries, and
 * sleep runs its waits inside runParked.
 */
#include "core/classlib/java_lang_Thread.h"

#include <sched.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/runtime.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/string_buffer.h"
#include "core/log.h"
#include "core/threads.h"
#include "core/trace.h"
#include "platform/tick.h"

namespace {

// Hands a new host thread its object and holds its body back until the
// starter has filled the table entry; the starter in turn waits until the
// thread has recorded its id and stack.
struct StartGate {
  std::mutex mutex;
  std::condition_variable changed;
  java_lang_Thread* thread;
  // Set by the starter once the table entry holds the host handle; the new thread waits for it.
  bool filled;
  // Set by the new thread after beginManagedThread; the starter waits for it before deleting the
  // gate.
  bool ready;
};

}  // namespace

// ---- Construction ---------------------------------------------------------

void java_lang_Thread::initFields() {
  priority = 0;
  target = nullptr;
  registerReferenceFields(this, {&target});
}

void java_lang_Thread::construct() { constructRunnable(nullptr); }

void java_lang_Thread::constructRunnable(Object* runnable) {
  initFields();
  Object::construct();
  // Priority 5 applies only when no managed thread is running this constructor; otherwise the
  // creator's priority is inherited. For a thread not yet started, setPriority finds no table
  // entry, so only the field changes.
  priority = 5;
  if (java_lang_Thread* current = currentThread()) priority = current->getPriority();
  target = runnable;
  setPriority(priority);
}

// ---- Virtual operations ---------------------------------------------------

void* java_lang_Thread::queryInterface(int32_t interfaceId) {
  // static_cast moves to the Runnable base subobject, whose address differs from this, so callers
  // must use the returned pointer rather than cast the Object*.
  return interfaceId == cid::java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
}

int32_t java_lang_Thread::getPriority() { return priority; }

String* java_lang_Thread::toString() {
  StringBuffer* text = newStringBuffer(16);
  if (!text) return nullptr;
  return text->appendString(getStringConstant(218))
      ->appendInt(hashCode())
      ->appendString(getStringConstant(151))
      ->appendInt(getPriority())
      ->appendString(getStringConstant(219))
      ->toString();
}

bool java_lang_Thread::isAlive() { return ThreadTable::findByObject(this) >= 0; }

void java_lang_Thread::run() {
  if (!target) return;
  // A target that does not answer the Runnable interface makes run do nothing.
  if (auto* runnable = static_cast<java_lang_Runnable*>(target->queryInterface(cid::java_lang_Runnable))) {
    runnable->run();
  }
}

int32_t java_lang_Thread::start() {
  int32_t existing = ThreadTable::findByObject(this);
  // Starting an object already in the table makes no second host thread; its existing index is
  // returned.
  if (existing >= 0) return existing;
  int32_t index = ThreadTable::allocSlot(this);
  if (index < 0) return -1;

  auto* gate = new StartGate{};
  gate->thread = this;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  // Detached, so the handle is never joined; the end of the thread shows only as its entry leaving
  // the table, which is what isAlive and join test.
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_t handle;
  int rc = pthread_create(&handle, &attr, threadBody, gate);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete gate;
    releaseThreadSlot(index);
    reportFailure("java_lang_Thread::start: no thread could be created");
    return -1;
  }
  {
    Runtime* impl = getRuntime();
    // The handle is stored under the table lock before filled is set, so the new thread's body
    // never starts before its entry is complete.
    platform::LockGuard guard(impl->m_threadTableLock);
    impl->m_threads[index].handle = handle;
  }
  // gate is deleted only after ready is seen. The new thread's last use of the gate is the block
  // that sets ready, so no gate access may follow that block in threadBody.
  runParked([gate] {
    std::unique_lock<std::mutex> g(gate->mutex);
    gate->filled = true;
    gate->changed.notify_all();
    gate->changed.wait(g, [gate] { return gate->ready; });
  });
  delete gate;
  return index;
}

void* threadBody(void* arg) {
  auto* gate = static_cast<StartGate*>(arg);
  java_lang_Thread* thread = gate->thread;
  {
    std::unique_lock<std::mutex> g(gate->mutex);
    gate->changed.wait(g, [gate] { return gate->filled; });
  }
  int32_t index = ThreadTable::findByObject(thread);
  beginManagedThread(index, thread->priority);
  {
    std::lock_guard<std::mutex> g(gate->mutex);
    gate->ready = true;
    gate->changed.notify_all();
  }
  leaveParked();

  // With a target, the target's run is called directly; the thread's own virtual run, which a
  // subclass may override, runs only when target is null.
  if (thread->target) {
    if (auto* runnable =
            static_cast<java_lang_Runnable*>(thread->target->queryInterface(cid::java_lang_Runnable))) {
      runnable->run();
    }
  } else {
    static_cast<java_lang_Runnable*>(thread)->run();
  }

  retireCurrentThread();
  return nullptr;
}

// ---- Priorities -----------------------------------------------------------

int32_t platformPriorityFor(int32_t priority) {
  // Priority 1 gives 8, clamped to 7; 5 gives 4; 10 gives -1, raised to 0.
  int32_t p = 9 - priority;
  if (p > 7) p = 7;
  if (p < 0) p = 0;
  return p;
}

void setNativePriority(java_lang_Thread* thread, int32_t priority) {
  Runtime* impl = getRuntime();
  platform::LockGuard guard(impl->m_threadTableLock);
  // Every entry holding this object is updated under the lock; for a thread never started none
  // matches.
  for (ThreadEntry& entry : impl->m_threads) {
    if (entry.thread == thread) entry.platformPriority = platformPriorityFor(priority);
  }
}

void java_lang_Thread::setPriority(int32_t p) {
  // An out-of-range value leaves the stored priority unchanged.
  if (p < 1 || p > 10) {
    throwNew<java_lang_IllegalArgumentException>();
    return;
  }
  priority = p;
  setNativePriority(this, p);
}

// ---- Statics --------------------------------------------------------------

java_lang_Thread* java_lang_Thread::currentThread() {
  int32_t index = currentThreadIndex();
  if (index < 0) return nullptr;
  return static_cast<java_lang_Thread*>(getRuntime()->m_threads[index].thread);
}

int32_t java_lang_Thread::activeCount() { return ThreadTable::activeCount(); }

void java_lang_Thread::join() {
  // A thread joining itself returns at once; otherwise it polls with yield until the other thread
  // leaves the table.
  if (currentThread() == this) return;
  while (isAlive()) yield();
}

void java_lang_Thread::sleep(int64_t ms) {
  // A negative time returns at once without even yielding; longer times are capped at kMaxWaitMs.
  if (ms < 0) return;
  uint64_t left = static_cast<uint64_t>(ms) > kMaxWaitMs ? kMaxWaitMs : static_cast<uint64_t>(ms);
  // With a park pending, the thread parks first and the time spent parked counts toward the sleep:
  // asked for 100 ms and parked for 30, it then sleeps 70.
  if (currentThreadIndex() >= 0 && parkRequested()) {
    uint32_t id = currentPlatformThreadId();
    uint32_t parkedAt = platform::tickCount();
    debugLog("java_lang_Thread::sleep(): thread 0x%X suspending...", id);
    runParked([] {});  // leaving waits until the threads are resumed
    debugLog("java_lang_Thread::sleep(): thread 0x%X is awake", id);
    // Unsigned 32-bit subtraction gives the right span even across a wrap of the tick counter.
    uint32_t spent = platform::tickCount() - parkedAt;
    if (spent >= left) return;
    left -= spent;
  }
  runParked([left] {
    // A zero wait, as in yield, gives up the processor once instead of sleeping.
    if (left == 0) {
      sched_yield();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(left));
    }
  });
}

void java_lang_Thread::yield() { sleep(0); }
