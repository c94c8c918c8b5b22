#pragma once
// Allocation entries of class code and natives over the two heaps.

#include <cstdint>

// A zeroed block of n bytes from the data heap, or from the C heap when the
// data heap has none (or does not exist yet). Null only when both fail.
void* allocData(int32_t n);
// The same, with the owner recorded: the block's address is stored into
// *ownerField and, for a data-heap block, ownerField becomes its owner in the
// same step, so compaction can move it. Gives the block (also in *ownerField).
void* allocDataOwned(int32_t n, void** ownerField);
// Frees p to the data heap if it lies there, else to the object heap if it
// lies there, else to the C heap. Null is ignored.
void freeData(void* p);
void freeDataAlt(void* p);
// When the field holds a data-heap block, records the field as its owner.
void registerDataOwner(void** ownerField);

// Debug switch: while on, every data-heap allocation first collects and moves
// every data block it can (see MemoryManager::setStressCompaction). Tests of
// code that handles data-heap storage run under it.
void setDataHeapStressCompaction(bool on);
