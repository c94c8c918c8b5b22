#pragma once
// What the runtime owns: the heaps, the object registry, the statics block,
// the thread and monitor tables with their locks, the park request and the
// tick of the last collection. It knows nothing of the device: the layers
// above (the shell's Application) keep their own head references and enter
// them here as collector roots.

#include <atomic>
#include <cstdint>

#include "core/heap.h"
#include "core/threads.h"
#include "platform/lock.h"

class Object;
class java_lang_Thread;
class ObjectManager;
class StaticClass;

// Room for the head references of the layers above.
constexpr int32_t kRuntimeRootCapacity = 16;

class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  // Start-up: the calling thread becomes managed thread 0, the tables are
  // cleared, the collection tick is set, then the heaps, the object registry
  // and the statics block are made and every static initialiser runs.
  // False when the heaps cannot be had, or when the statics block's
  // initialisation fails (a damaged constant pool, an exception left
  // pending): what was made is released again.
  bool start(int32_t objectHeapSize = kObjectHeapSize, int32_t dataHeapSize = kDataHeapSize);
  // Teardown: stops every other managed thread (they stay stopped), frees
  // the statics block, runs the final collection with every object
  // collectable, releases the registry and the heaps, then clears the
  // tables. Safe to call twice; the second call releases nothing more.
  void stop();
  // The first step of teardown: waits out a running collection, then stops
  // every other managed thread for good. stop() does it when not done.
  void haltOtherThreads();
  bool started() const { return m_objectManager != nullptr; }

  // A head reference of an upper layer: the collector marks what the slot
  // holds. Entered slots stay roots until removeRoot or stop.
  bool addRoot(Object** slot);
  void removeRoot(Object** slot);
  int32_t rootCount() const { return m_rootCount; }
  Object** rootAt(int32_t i) const { return m_roots[i]; }

  // Thread and monitor tables (core/threads.h).
  ThreadEntry m_threads[kThreadTableSize];
  platform::RecursiveLock m_threadTableLock;
  platform::RecursiveLock m_monitorTableLock;
  uint8_t m_parkRequest;
  MonitorEntry m_monitors[kMonitorTableSize];
  // Read and written by every thread that asks for a collection.
  std::atomic<uint32_t> m_lastCollectionTick;

  // The heaps, the registry and the statics block; null while stopped.
  StaticClass* m_staticClass;
  ObjectManager* m_objectManager;
  MemoryManager* m_objectHeap;
  MemoryManager* m_dataHeap;
  // The 256-unit StringBuffer of the text decoders (a root).
  Object* m_decodeBuffer;

 private:
  bool makeHeapsAndStatics(int32_t objectHeapSize, int32_t dataHeapSize);
  void releaseHeapsAndStatics();

  bool m_halted;  // haltOtherThreads holds the collector lock
  Object** m_roots[kRuntimeRootCapacity];
  int32_t m_rootCount;
  java_lang_Thread* m_firstThreadObject;  // managed thread 0's object, C heap: never collected
};

// The one runtime of the process (never null).
Runtime* getRuntime();
// The object registry, or null while the runtime is stopped.
ObjectManager* getObjectManager();
