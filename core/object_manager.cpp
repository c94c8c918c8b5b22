#include "core/object_manager.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/runtime.h"
#include "core/array.h"
#include "core/heap.h"
#include "core/log.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "core/threads.h"
#include "core/trace.h"
#include "platform/stack.h"
#include "platform/tick.h"

namespace {

constexpr uint8_t kMarkBits = 0x0F;

inline bool isMarked(const Object* obj) { return (obj->mark & kMarkBits) != 0; }

void heapCollectHook(MemoryManager* heap, int32_t need, void* context) {
  static_cast<ObjectManager*>(context)->gcForHeap(heap, need);
}

}  // namespace

bool ObjectManager::init(Runtime* runtime) {
  m_rootFrameCount = 0;
  m_registry = nullptr;
  m_registryCapacity = 0;
  m_registryCount = 0;
  m_runtime = runtime;
  m_traceDepth = 0;
  m_scanFrom = 0;
  m_marksClearBelow = 0;
  m_sweepDepth = 0;
  MemoryManager* objects = runtime->m_objectHeap;
  size_t words = static_cast<size_t>(objects->size()) / kHeapAlign / 64 + 1;
  m_registeredBits = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
  if (!m_registeredBits) return false;
  objects->setCollectHook(heapCollectHook, this);
  runtime->m_dataHeap->setCollectHook(heapCollectHook, this);
  return true;
}

void ObjectManager::destroy() {
  std::free(m_registry);
  m_registry = nullptr;
  m_registryCapacity = 0;
  m_registryCount = 0;
  std::free(m_registeredBits);
  m_registeredBits = nullptr;
  if (m_runtime) {
    if (m_runtime->m_objectHeap) m_runtime->m_objectHeap->setCollectHook(nullptr, nullptr);
    if (m_runtime->m_dataHeap) m_runtime->m_dataHeap->setCollectHook(nullptr, nullptr);
  }
}

// ---- Registry -------------------------------------------------------------

bool ObjectManager::registeredBit(const void* p) const {
  const MemoryManager* heap = m_runtime->m_objectHeap;
  if (!heap->contains(p)) return false;
  size_t bit = static_cast<size_t>(static_cast<const uint8_t*>(p) - heap->base()) / kHeapAlign;
  return (m_registeredBits[bit / 64] >> (bit % 64)) & 1u;
}

void ObjectManager::setRegisteredBit(const void* p, bool on) {
  const MemoryManager* heap = m_runtime->m_objectHeap;
  if (!heap->contains(p)) return;
  size_t bit = static_cast<size_t>(static_cast<const uint8_t*>(p) - heap->base()) / kHeapAlign;
  uint64_t mask = uint64_t{1} << (bit % 64);
  if (on) {
    m_registeredBits[bit / 64] |= mask;
  } else {
    m_registeredBits[bit / 64] &= ~mask;
  }
}

bool ObjectManager::registerObject(Object* obj, int32_t) {
  platform::LockGuard guard(m_registryLock);
  if (m_registryCount + 1 > m_registryCapacity) {
    int32_t capacity = m_registryCapacity == 0 ? kRegistryInitialCapacity : m_registryCapacity * 2;
    auto* grown = static_cast<Object**>(std::calloc(static_cast<size_t>(capacity), sizeof(Object*)));
    if (!grown) {
      debugLog("ObjectManager::registerObject: the registry cannot grow to %d entries", capacity);
      return false;
    }
    if (m_registry) std::memcpy(grown, m_registry, sizeof(Object*) * static_cast<size_t>(m_registryCount));
    std::free(m_registry);
    m_registry = grown;
    m_registryCapacity = capacity;
  }
  m_registry[m_registryCount++] = obj;
  ++m_registrations;
  setRegisteredBit(obj, true);
  return true;
}

bool ObjectManager::isRegistered(const Object* obj) {
  platform::LockGuard guard(m_registryLock);
  for (int32_t i = 0; i < m_registryCount; ++i) {
    if (m_registry[i] == obj) return true;
  }
  return false;
}

Object* ObjectManager::objectContaining(const void* p) const {
  platform::LockGuard guard(m_registryLock);
  return registeredObjectContaining(p);
}

Object* ObjectManager::registeredObjectContaining(const void* p) const {
  const MemoryManager* heap = m_runtime->m_objectHeap;
  if (!heap->contains(p)) return nullptr;
  void* payload = heap->usedPayloadContaining(p);
  if (!payload || !registeredBit(payload)) return nullptr;
  return static_cast<Object*>(payload);
}

// ---- Collection -----------------------------------------------------------

void ObjectManager::gc(int32_t mode) { runCollection(mode, nullptr, 0); }

void ObjectManager::gcForHeap(MemoryManager* heap, int32_t need) {
  runCollection(kGcAllocFailed, heap->movable() ? heap : nullptr, need);
}

// The collecting thread's stack is scanned from here up: the callers' frames
// and the registers spilled here, but none of the collector's own frames,
// whose temporaries hold registry entries that must not count as roots. The
// address travels down as an argument: only the thread holding the collector
// lock ever records it in m_scanFrom.
__attribute__((noinline)) void ObjectManager::runCollection(int32_t mode, MemoryManager* compactHeap, int32_t need) {
  NF_SPILL_REGISTERS();
  volatile uintptr_t anchor = 0;
  collect(mode, compactHeap, need, reinterpret_cast<uintptr_t>(&anchor));
}

namespace {

// The calling thread waits for the collector lock as a parked thread, so a
// running collection scans its stack instead of waiting for it. It never
// blocks inside the lock: a thread that teardown stops while it waits must
// not take the lock later (or wait on it once it is freed), and leaving the
// parked state is where such a thread stays.
void waitForCollectorLock(platform::RecursiveLock& lock) {
  while (!lock.tryEnter()) runParked([] { usleep(100); });
}

// Zeroes the stack just below the caller's frame, where the frames of the
// sweep and of the finalisers it calls will lie. Marking leaves registry
// entries there, and a collection that a finaliser starts scans those
// frames: what an unused slot of them still holds must not keep an object.
__attribute__((noinline)) void clearStackBelowCaller() {
  uint8_t area[4096];
  std::memset(area, 0, sizeof area);
  asm volatile("" : : "r"(area) : "memory");
}

}  // namespace

void ObjectManager::lockCollector() { waitForCollectorLock(m_collectorLock); }

void ObjectManager::unlockCollector() { m_collectorLock.leave(); }

void ObjectManager::collect(int32_t mode, MemoryManager* compactHeap, int32_t need, uintptr_t scanFrom) {
  pushMethodName("ObjectManager::gc()");
  Runtime* impl = getRuntime();
  if (mode == kGcThrottled && platform::tickCount() - impl->m_lastCollectionTick.load() < kGcThrottleMs) {
    popMethodName();
    return;
  }
  int32_t self = currentThreadIndex();
  if (self < 0) {
    debugLog("ObjectManager::gc(): called from a thread that is not managed");
    popMethodName();
    return;
  }
  impl->m_lastCollectionTick.store(platform::tickCount());
  waitForCollectorLock(m_collectorLock);
  // From here to the release of the lock this thread owns every field of
  // the collector. A collection run from inside this one (a finaliser that
  // allocates) puts back the outer one's scan start when it ends.
  const uintptr_t outerScanFrom = m_scanFrom;
  m_scanFrom = scanFrom;
  suspendOtherThreads();

  clearMarks();
  m_pins.clear();

  if (mode & kGcShutdown) {
    for (int32_t i = 0; i < m_registryCount; ++i) m_registry[i]->collectable = 1;
  } else {
    if (StaticClass* statics = m_runtime->m_staticClass) {
      for (int32_t i = 0; i < statics->gcRoots.count; ++i) markFrom(*statics->gcRoots.entries[i]);
      markFrom(statics->constantPool);
    }
    for (int32_t i = 0; i < m_runtime->rootCount(); ++i) markFrom(*m_runtime->rootAt(i));
    markFrom(m_runtime->m_decodeBuffer);
    for (const ThreadEntry& entry : impl->m_threads) {
      if (!entry.thread) continue;
      markFrom(entry.thread);  // a running thread's object stays
      markFrom(entry.state.pendingException);
    }
    scanThreadStacks();
    if ((mode & kGcMarkNewestBit) && m_registryCount > 0) markFrom(m_registry[m_registryCount - 1]);
  }

  clearStackBelowCaller();
  sweep();

  if (compactHeap) {
    std::sort(m_pins.begin(), m_pins.end());
    PinSet pins{m_pins.data(), m_pins.size()};
    if (need == MemoryManager::kMoveEverything) {
      compactHeap->moveAllDown(pins);
    } else {
      compactHeap->compactFor(need, pins);
    }
  }

  impl->m_lastCollectionTick.store(platform::tickCount());
  m_scanFrom = outerScanFrom;
  m_collectorLock.leave();
  resumeOtherThreads();
  popMethodName();
}

// Only the entries the last sweep did not leave unmarked: those registered
// since (objects are born marked), or all after marking outside a sweep.
void ObjectManager::clearMarks() {
  constexpr int32_t kPrefetchAhead = 8;
  const int32_t from = std::min(m_marksClearBelow, m_registryCount);
  m_marksClearBelow = 0;
  for (int32_t i = from; i < m_registryCount; ++i) {
    if (i + kPrefetchAhead < m_registryCount) __builtin_prefetch(m_registry[i + kPrefetchAhead], 1);
    m_registry[i]->mark &= static_cast<uint8_t>(~kMarkBits);
  }
}

// Each dead object is finalised and stamped in registry order; the blocks
// are freed together at the end, so the runs of objects that were made
// together and died together enter the free list as one block each.
void ObjectManager::sweep() {
  MemoryManager* objects = m_runtime->m_objectHeap;
  // The list is this sweep's own: a finaliser may start a collection.
  std::vector<void*> dead;
  dead.swap(m_deadBlocks);
  dead.clear();
  // The outermost sweep also clears the marks of the objects it keeps, so
  // the next collection need not visit them first. A sweep inside it (from
  // a finaliser) leaves its marks: the outer sweep still reads them.
  const bool outermost = m_sweepDepth == 0;
  ++m_sweepDepth;
  m_marksClearBelow = 0;
  bool nested = false;
  const uint64_t registrationsBefore = m_registrations;
  constexpr int32_t kPrefetchAhead = 16;
  for (int32_t i = m_registryCount - 1; i >= 0; --i) {
    if (i >= kPrefetchAhead) __builtin_prefetch(m_registry[i - kPrefetchAhead], 1);
    Object* obj = m_registry[i];
    if (isMarked(obj) || obj->collectable == 0) {
      if (outermost) obj->mark &= static_cast<uint8_t>(~kMarkBits);
      continue;
    }
    m_registry[i] = m_registry[m_registryCount - 1];
    m_registry[m_registryCount - 1] = nullptr;
    --m_registryCount;
    const bool inObjectHeap = objects->contains(obj);
    if (inObjectHeap) {
      const size_t bit = static_cast<size_t>(reinterpret_cast<uint8_t*>(obj) - objects->base()) / kHeapAlign;
      m_registeredBits[bit / 64] &= ~(uint64_t{1} << (bit % 64));
    }
    if (vtableOf(obj)) {
      const int32_t sweepsBefore = m_sweepsRun;
      obj->finalize();
      if (m_sweepsRun != sweepsBefore) {
        nested = true;
        // That collection's sweep may have shortened the registry below here.
        i = std::min(i, m_registryCount);
      }
    }
    obj->classId = kCollectedClassId;
    if (inObjectHeap) {
      dead.push_back(obj);
    } else {
      freeData(obj);
    }
  }
  objects->freeBlocks(dead.data(), dead.size());
  dead.clear();
  m_deadBlocks.swap(dead);
  --m_sweepDepth;
  ++m_sweepsRun;
  // After a collection inside this sweep, entries this sweep visited before
  // it may carry that collection's marks; objects a finaliser made are born
  // marked and may have been moved below the end.
  m_marksClearBelow = outermost && !nested && m_registrations == registrationsBefore ? m_registryCount : 0;
}

// ---- Marking --------------------------------------------------------------

void ObjectManager::markFrom(Object* obj) {
  if (!obj || isMarked(obj)) return;
  m_marksClearBelow = 0;  // a no-op inside a collection (clearMarks ran)
  obj->mark = 1;
  traceFrom(obj);
  while (!m_traceOverflow.empty()) {
    Object* next = m_traceOverflow.back();
    m_traceOverflow.pop_back();
    traceFrom(next);
  }
}

// Traces a marked object when it can reach further objects.
void ObjectManager::traceFrom(Object* obj) {
  if (obj->classId == cid::ObjectArray) {
    trace(obj, nullptr);
  } else if (const ReferenceMap* map = referenceMapOf(obj)) {
    trace(obj, map);
  }
}

// Depth-first over reference fields and ObjectArray elements with the
// explicit trace stack. obj is marked already. A path deeper than the stack
// leaves its next object on the overflow list, traced after this one. Each
// object's reference map is looked up once, when it is marked, and kept
// with it on the stack; the elements of an array are prefetched a few
// ahead, since most of them are visited in a row.
void ObjectManager::trace(Object* obj, const ReferenceMap* map) {
  constexpr int32_t kPrefetchAhead = 8;
  // Objects met in a row are mostly of one type: the last type's map is
  // kept at hand (a type's map never changes once made, and no type gets
  // one while the collector runs).
  const void* lastVtable = nullptr;
  const ReferenceMap* lastMap = nullptr;
  m_traceDepth = 0;
  m_traceObjects[0] = obj;
  m_tracePositions[0] = 0;
  m_traceMaps[0] = map;
  for (;;) {
    Object* current = m_traceObjects[m_traceDepth];
    const ReferenceMap* map = m_traceMaps[m_traceDepth];
    int32_t position = m_tracePositions[m_traceDepth];
    Object* descend = nullptr;
    const ReferenceMap* descendMap = nullptr;

    Object** elements = nullptr;
    int32_t count = 0;
    if (current->classId == cid::ObjectArray) {
      auto* array = static_cast<ObjectArray*>(current);
      elements = array->elements();
      count = elements ? array->length : 0;
    } else if (map) {
      count = map->count;
    }
    while (position < count) {
      Object* value;
      if (elements) {
        if (position + kPrefetchAhead < count) __builtin_prefetch(elements[position + kPrefetchAhead]);
        value = elements[position];
      } else {
        value = *reinterpret_cast<Object**>(reinterpret_cast<char*>(current) + map->offsets[position]);
      }
      ++position;
      if (!value || isMarked(value)) continue;
      value->mark = 1;
      if (value->classId == cid::ObjectArray) {
        descend = value;
        break;
      }
      if (vtableOf(value) != lastVtable) {
        lastVtable = vtableOf(value);
        lastMap = referenceMapOf(value);
      }
      if (const ReferenceMap* valueMap = lastMap) {
        descend = value;
        descendMap = valueMap;
        break;
      }
    }

    if (descend) {
      m_tracePositions[m_traceDepth] = position;
      if (m_traceDepth + 1 < kTraceDepth) {
        ++m_traceDepth;
        m_traceObjects[m_traceDepth] = descend;
        m_tracePositions[m_traceDepth] = 0;
        m_traceMaps[m_traceDepth] = descendMap;
      } else {
        m_traceOverflow.push_back(descend);
      }
      continue;
    }
    m_tracePositions[m_traceDepth] = 0;
    if (m_traceDepth == 0) break;
    --m_traceDepth;
  }
}

// A stack word into the data heap keeps the owner of its block alive and
// pins the block against compaction.
void ObjectManager::noteDataPointer(uintptr_t word) {
  MemoryManager* data = m_runtime->m_dataHeap;
  void* payload = data->usedPayloadContaining(reinterpret_cast<void*>(word));
  if (!payload) return;
  m_pins.push_back(reinterpret_cast<uintptr_t>(payload) - static_cast<uintptr_t>(data->headerSize()));
  if (void** owner = data->ownerOf(payload)) markFrom(registeredObjectContaining(owner));
}

__attribute__((no_sanitize("address"))) void ObjectManager::scanStackRange(uintptr_t from, uintptr_t to) {
  uintptr_t low = std::min(from, to);
  uintptr_t high = std::max(from, to);
  low = (low + 7) & ~uintptr_t{7};
  const MemoryManager* objects = m_runtime->m_objectHeap;
  const MemoryManager* data = m_runtime->m_dataHeap;
  for (uintptr_t at = low; at + sizeof(uintptr_t) <= high; at += sizeof(uintptr_t)) {
    uintptr_t word = *reinterpret_cast<const volatile uintptr_t*>(at);
    const void* p = reinterpret_cast<const void*>(word);
    if (objects->contains(p)) {
      Object* obj = registeredObjectContaining(p);
      if (obj && !isMarked(obj)) markFrom(obj);
    } else if (data->contains(p)) {
      noteDataPointer(word);
    }
  }
}

void ObjectManager::scanThreadStacks() {
  Runtime* impl = getRuntime();
  int32_t self = currentThreadIndex();
  for (int32_t i = 0; i < kThreadTableSize; ++i) {
    const ThreadEntry& entry = impl->m_threads[i];
    if (!entry.thread || !entry.stackBase) continue;
    if (i == self) {
      scanStackRange(m_scanFrom, entry.stackBase);
    } else if (entry.savedStackPointer) {
      scanStackRange(entry.savedStackPointer, entry.stackBase);
    }
  }
}

// ---- Root frames, statistics, memory dump ---------------------------------

void ObjectManager::pushRootFrame(Object** slots, int32_t n) {
  if (m_rootFrameCount >= kRootFrames) return;
  for (int32_t i = 0; i < n; ++i) slots[i] = nullptr;
  m_rootFrames[m_rootFrameCount] = slots;
  m_rootFrameSizes[m_rootFrameCount] = n;
  ++m_rootFrameCount;
}

void ObjectManager::popRootFrame() {
  if (m_rootFrameCount > 0) --m_rootFrameCount;
}

int32_t ObjectManager::storageBytes(Object* obj) const {
  switch (obj->classId) {
    case cid::String:
      return static_cast<String*>(obj)->length();
    case cid::StringBuffer:
      return static_cast<StringBuffer*>(obj)->used;
    default:
      if (obj->classId >= cid::ObjectArray && obj->classId <= cid::Long64Array) {
        auto* array = static_cast<Array*>(obj);
        return array->length * array->elementSize();
      }
      return 0;
  }
}

int32_t ObjectManager::usedBytes() {
  platform::LockGuard guard(m_registryLock);
  int32_t total = 0;
  for (int32_t i = 0; i < m_registryCount; ++i) total += 8 + storageBytes(m_registry[i]);
  return total;
}

void ObjectManager::printStatistics() {
  platform::LockGuard guard(m_registryLock);
  int32_t bytes[kClassCount] = {};
  int32_t objects[kClassCount] = {};
  int32_t total = 0;
  for (int32_t i = 0; i < m_registryCount; ++i) {
    Object* obj = m_registry[i];
    if (obj->classId >= kClassCount) continue;
    int32_t size = m_runtime->m_objectHeap->blockSize(obj) + storageBytes(obj);
    bytes[obj->classId] += size;
    objects[obj->classId] += 1;
    total += size;
  }
  debugLog("Memory allocation:");
  for (int32_t id = 0; id < kClassCount; ++id) {
    if (objects[id]) debugLog("\t%s: %d (%d)", classInfoTable()[id].name, bytes[id], objects[id]);
  }
  int32_t statics = static_cast<int32_t>(sizeof(StaticClass));
  debugLog("\tStaticClass: %d", statics);
  debugLog("\tTOTAL: %d (%d)", total + statics, m_registryCount);
}

namespace {
// Big-endian writers for the dump's framing, host order for its records.
void putBE(FILE* f, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) std::fputc(static_cast<int>((v >> (8 * i)) & 0xFF), f);
}
template <class T>
void putHost(FILE* f, T v) {
  std::fwrite(&v, sizeof v, 1, f);
}
void dumpFreeList(FILE* f, MemoryManager* heap) {
  platform::LockGuard guard(heap->lock());
  putBE(f, static_cast<uint32_t>(heap->freeBlockCount()), 4);
  for (auto* block = static_cast<uint8_t*>(heap->freeHead()); block;
       block = *reinterpret_cast<uint8_t**>(block + 2 * sizeof(void*))) {
    putHost<uint64_t>(f, reinterpret_cast<uintptr_t>(block + heap->headerSize()));
    putHost<int64_t>(f, *reinterpret_cast<int64_t*>(block));
  }
}
}  // namespace

bool ObjectManager::writeMemDump(const char* path) {
  platform::LockGuard guard(m_registryLock);
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  const uint8_t lead[4] = {1, 0, 0, 0};
  std::fwrite(lead, 1, sizeof lead, f);
  putBE(f, kClassCount, 4);
  for (int32_t id = 0; id < kClassCount; ++id) {
    const char* name = classInfoTable()[id].name ? classInfoTable()[id].name : "";
    uint32_t len = static_cast<uint32_t>(std::strlen(name));
    putBE(f, len, 2);
    std::fwrite(name, 1, len, f);
  }
  putBE(f, static_cast<uint32_t>(m_registryCount), 4);
  MemoryManager* objects = m_runtime->m_objectHeap;
  MemoryManager* data = m_runtime->m_dataHeap;
  for (int32_t i = 0; i < m_registryCount; ++i) {
    Object* obj = m_registry[i];
    const void* storage = nullptr;
    if (obj->classId == cid::String) {
      auto* s = static_cast<String*>(obj);
      if (s->units != s->inlineUnits) storage = s->units;
    } else if (obj->classId == cid::StringBuffer) {
      storage = static_cast<StringBuffer*>(obj)->block;
    } else if (isArrayClassId(obj->classId)) {
      storage = static_cast<Array*>(obj)->storage;
    }
    putHost<int32_t>(f, obj->classId);
    putHost<uint64_t>(f, reinterpret_cast<uintptr_t>(obj));
    putHost<int32_t>(f, objects->blockSize(obj) + objects->headerSize());
    putHost<int32_t>(f, 0);
    putHost<int32_t>(f, storage ? 1 : 0);
    if (storage) {
      putHost<uint64_t>(f, reinterpret_cast<uintptr_t>(storage));
      putHost<int32_t>(f, data->contains(storage) ? data->blockSize(storage) + data->headerSize() : -1);
      bool units = obj->classId == cid::String || obj->classId == cid::StringBuffer;
      putHost<int32_t>(f, storageBytes(obj) * (units ? 2 : 1));
    }
  }
  dumpFreeList(f, objects);
  dumpFreeList(f, data);
  bool ok = std::ferror(f) == 0;
  return std::fclose(f) == 0 && ok;
}
