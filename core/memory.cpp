/*
 * Routes managed allocations between the runtime's data heap, its object heap and the C heap. Data
 * requests try the data heap first and fall back to calloc, so callers get zeroed memory either
 * way. Frees probe each heap in turn by its free result. Object-kind requests go only to the
 * object heap, and the block must also enter the object manager's registry or it is given back.
 */
#include "core/memory.h"

#include <cstdlib>
#include <cstring>

#include "core/runtime.h"
#include "core/heap.h"
#include "core/object.h"
#include "core/object_manager.h"

namespace {
MemoryManager* dataHeap() { return getRuntime()->m_dataHeap; }
MemoryManager* objectHeap() { return getRuntime()->m_objectHeap; }
}  // namespace

void* allocData(int32_t n) {
  if (n < 0) return nullptr;
  MemoryManager* heap = dataHeap();
  void* p = heap ? heap->alloc(n) : nullptr;
  if (p) {
    std::memset(p, 0, static_cast<size_t>(n));
    return p;
  }
  // A zero-byte request asks calloc for one byte, so n == 0 still yields a distinct block when
  // calloc succeeds.
  return std::calloc(1, n > 0 ? static_cast<size_t>(n) : 1);
}

void* allocDataOwned(int32_t n, void** ownerField) {
  if (n < 0) return nullptr;
  MemoryManager* heap = dataHeap();
  void* p = heap ? heap->allocOwned(n, ownerField) : nullptr;
  if (p) {
    std::memset(p, 0, static_cast<size_t>(n));
    return p;
  }
  p = std::calloc(1, n > 0 ? static_cast<size_t>(n) : 1);
  // Only the C-heap path writes the field here itself.
  if (p) *ownerField = p;
  return p;
}

void freeData(void* p) {
  if (!p) return;
  MemoryManager* data = dataHeap();
  // A nonzero result from a heap's free means it held p; zero passes p on to the next heap, and
  // the C heap is last.
  if (data && data->free(p) != 0) return;
  MemoryManager* objects = objectHeap();
  if (objects && objects->free(p) != 0) return;
  std::free(p);
}

void freeDataAlt(void* p) { freeData(p); }

void registerDataOwner(void** ownerField) {
  MemoryManager* heap = dataHeap();
  if (heap && *ownerField && heap->contains(*ownerField)) heap->setOwner(*ownerField, ownerField);
}

void* allocObject(int32_t size, int32_t kind) {
  // Any nonzero kind is plain data: it is neither taken from the object heap nor registered.
  if (kind != 0) return allocData(size);
  Runtime* rt = getRuntime();
  if (!rt->m_objectHeap || !rt->m_objectManager) return nullptr;
  void* p = rt->m_objectHeap->alloc(size);
  if (!p) return nullptr;
  std::memset(p, 0, static_cast<size_t>(size));
  // A block that cannot be registered is freed again, since the collector sweeps only registered
  // objects.
  if (!rt->m_objectManager->registerObject(static_cast<Object*>(p), size)) {
    rt->m_objectHeap->free(p);
    return nullptr;
  }
  return p;
}

void* allocObjectAlt(int32_t size, int32_t kind) { return allocObject(size, kind); }

void setDataHeapStressCompaction(bool on) {
  if (MemoryManager* heap = dataHeap()) heap->setStressCompaction(on);
}
