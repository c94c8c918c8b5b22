#pragma once
// The object registry and the stop-the-world mark-and-sweep collector.

#include <cstdint>
#include <vector>

#include "platform/lock.h"

class Object;
class Runtime;
class MemoryManager;
struct ReferenceMap;

// Collection modes (bit flags).
constexpr int32_t kGcThrottled = 0;   // skipped within 2000 ms of the last collection
constexpr int32_t kGcShutdown = 2;    // marks nothing; every object is collectable
constexpr int32_t kGcFull = 4;        // always runs
constexpr int32_t kGcAllocFailed = 9; // always runs; also marks the newest object
constexpr int32_t kGcMarkNewestBit = 8;
constexpr uint32_t kGcThrottleMs = 2000;

constexpr int32_t kRootFrames = 256;
constexpr int32_t kTraceDepth = 500;
constexpr int32_t kRegistryInitialCapacity = 512;

class ObjectManager {
 public:
  bool init(Runtime* runtime);
  void destroy();

  // Appends obj to the registry. False when the registry cannot grow (the
  // object is then not registered).
  bool registerObject(Object* obj, int32_t size);

  // One collection.
  void gc(int32_t mode);
  // A collection for a heap that has no fitting block: mode 9, and for the
  // movable heap a compaction towards need bytes while the other threads are
  // still stopped.
  void gcForHeap(MemoryManager* heap, int32_t need);

  // The collector lock, for a teardown that must not stop the threads while
  // a collection does: entered as a parked wait.
  void lockCollector();
  void unlockCollector();

  void markFrom(Object* obj);
  // Conservative marking from the 8-byte words between two addresses (both
  // ends included, either direction).
  void scanStackRange(uintptr_t from, uintptr_t to);
  void scanThreadStacks();

  // The object whose block contains p (an exact or interior pointer), when
  // it is registered; else null. Takes the registry lock.
  Object* objectContaining(const void* p) const;

  // Present; nothing in the program calls them.
  void pushRootFrame(Object** slots, int32_t n);
  void popRootFrame();
  int32_t usedBytes();
  bool isRegistered(const Object* obj);
  void printStatistics();
  bool writeMemDump(const char* path = "memdump.dat");

  int32_t registryCount() const { return m_registryCount; }
  int32_t registryCapacity() const { return m_registryCapacity; }
  Object* registryAt(int32_t i) const { return m_registry[i]; }

 private:
  void runCollection(int32_t mode, MemoryManager* compactHeap, int32_t need);
  void collect(int32_t mode, MemoryManager* compactHeap, int32_t need, uintptr_t scanFrom);
  // objectContaining without the lock: for the collector, which runs while
  // no other thread can register.
  Object* registeredObjectContaining(const void* p) const;
  void markAndTrace(Object* obj);
  void traceFrom(Object* obj);
  void trace(Object* obj, const ReferenceMap* map);
  void noteDataPointer(uintptr_t word);
  void clearMarks();
  void sweep();
  bool registeredBit(const void* p) const;
  void setRegisteredBit(const void* p, bool on);
  int32_t storageBytes(Object* obj) const;

  // Explicit root frames (nothing pushes one; the collector does not read them).
  Object** m_rootFrames[kRootFrames];
  int32_t m_rootFrameSizes[kRootFrames];
  int32_t m_rootFrameCount;

  Object** m_registry;
  int32_t m_registryCapacity;
  int32_t m_registryCount;
  Runtime* m_runtime;

  Object* m_traceObjects[kTraceDepth];
  int32_t m_tracePositions[kTraceDepth];
  int32_t m_traceDepth;

  mutable platform::RecursiveLock m_registryLock;
  platform::RecursiveLock m_collectorLock;

  // One bit per 8 bytes of the object heap, set at every registered object.
  uint64_t* m_registeredBits;
  // The reference map of the object at each depth (null for arrays).
  const ReferenceMap* m_traceMaps[kTraceDepth];
  // Objects whose tracing did not fit the trace stack.
  std::vector<Object*> m_traceOverflow;
  // The blocks of the objects a sweep found dead, freed at its end.
  std::vector<void*> m_deadBlocks;
  // Data-heap blocks that stack words point into (not moved by compaction).
  std::vector<uintptr_t> m_pins;
  // Where the scan of the collecting thread's own stack starts. Written only
  // by the thread that holds the collector lock, while it holds it.
  uintptr_t m_scanFrom;
};
