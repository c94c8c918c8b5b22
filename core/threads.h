#pragma once
// Managed threads as the collector sees them: the thread table, each
// thread's own exception and method-name state, and the stop/resume of the
// other threads around a collection.

#include <pthread.h>

#include <cstdint>

#include "platform/lock.h"

class Object;

constexpr int32_t kThreadTableSize = 8;
constexpr int32_t kMonitorTableSize = 128;
constexpr int32_t kMethodNameStackSize = 256;
constexpr int32_t kMonitorWaiters = 8;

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
  ThreadState state;
};

struct MonitorEntry {
  uint32_t waiters[kMonitorWaiters];
  Object* object;  // null = free entry
  platform::RecursiveLock* lock;
  int32_t count;
  void* event;
  uint8_t acknowledged;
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

// Stop and restart every managed thread but the caller, for the collector.
void suspendOtherThreads();
void resumeOtherThreads();

// Releases obj's monitor entry, if it has one (Object's finaliser).
void releaseMonitorOf(Object* obj);
