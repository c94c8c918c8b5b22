#pragma once
// The two managed heaps: one large block each, carved into adjacent blocks
// with an address-ordered, doubly linked free list and best-fit allocation.
// The data heap is movable: every used block records the address of the one
// field that points at its payload (its owner), so compaction can move the
// block and patch the owner.
//
// Geometry on this 64-bit host (everything follows the 8-byte word):
//   object heap  header 8  = size word
//   data heap    header 16 = size word, owner
//   free block   size word, previous free, next free (24 bytes at least)
//   requests are rounded up to 8, plus the header, and take 24 at least;
//   a free block is split unless the rest would be no more than header + 32.
// The size word is positive for a free block and negated for a used one.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/heap_lock.h"
#include "platform/lock.h"

constexpr int32_t kObjectHeapSize = 6 * 1024 * 1024;
constexpr int32_t kDataHeapSize = 8 * 1024 * 1024;

constexpr int32_t kHeapAlign = 8;
constexpr int32_t kObjectHeapHeader = 8;
constexpr int32_t kDataHeapHeader = 16;
constexpr int32_t kMinBlock = 24;
constexpr int32_t kSplitSlack = 32;           // rest <= header + 32 is not split off
constexpr int32_t kCompactMoves = 20;         // pass 1 bound
constexpr int32_t kCompactRounds = 20;        // pass 2 bound

// Free blocks up to this size sit in exact-size bins of the best-fit index;
// larger ones in one sorted array.
constexpr int32_t kFitBinMax = 2048;

// Block starts that compaction must not move (sorted ascending).
struct PinSet {
  const uintptr_t* starts = nullptr;
  size_t count = 0;
  bool contains(uintptr_t blockStart) const;
};

class MemoryManager {
 public:
  // Called by alloc when no free block fits, with the heap lock released.
  // The runtime installs the collector here (a mode-9 collection that, for
  // the movable heap, also compacts while every other thread is stopped).
  // Without a hook, alloc compacts in place as a bare heap.
  using CollectHook = void (*)(MemoryManager* heap, int32_t need, void* context);

  // Takes size bytes from the C heap as one free block. False when the C
  // heap cannot supply them.
  bool init(int32_t size, bool movable);
  void destroy();

  // A payload of at least n bytes (not zeroed), or null.
  void* alloc(int32_t n);
  // Movable heap: allocates, stores the payload address into *ownerField and
  // records ownerField as the owner, all under the heap lock, so no block is
  // ever without its owner. Null (and *ownerField untouched) on failure.
  void* allocOwned(int32_t n, void** ownerField);
  // 1: p was the payload of a used block and is freed. 0: p lies outside the
  // heap (nothing happens). -1: p lies inside but is not the payload of a
  // used block; logged and ignored.
  int32_t free(void* p);
  // Frees the used blocks whose payloads are listed, under one hold of the
  // lock; blocks that lie next to each other in the order given (up or down
  // the heap, as a sweep finds the objects made together) are joined before
  // they enter the free list. The heap ends as after a free() of each.
  // Payloads that are not used blocks of this heap are logged and skipped.
  void freeBlocks(void* const* payloads, size_t n);
  // Records ownerField as the owner of the used block whose payload is p.
  void setOwner(void* p, void** ownerField);
  // Payload size of the used block at p; 0 when p is not such a payload.
  int32_t blockSize(const void* p) const;
  bool contains(const void* p) const {
    // Without a heap the size is 0, so nothing lies inside.
    return reinterpret_cast<uintptr_t>(p) - reinterpret_cast<uintptr_t>(m_base) < static_cast<uintptr_t>(m_size);
  }

  // The payload start of the used block whose block (header included)
  // contains p; null when p lies in a free block or outside the heap.
  void* usedPayloadContaining(const void* p) const;
  // Owner recorded for the used block whose payload is p (movable heap).
  void** ownerOf(const void* p) const;

  // Compaction for a request of need bytes (header included): when no free
  // block fits and used + need < size, runs pass 1 and then pass 2, never
  // moving a pinned block or a block without owner. Returns the free block
  // (its start) that fits, or null. Takes the heap lock.
  void* compactFor(int32_t need, const PinSet& pins);

  // Moves every movable, unpinned block to the lowest free block below it
  // that can take it. Gives the number of moves. Takes the heap lock.
  int32_t moveAllDown(const PinSet& pins);

  // The need a collect hook receives when the stress switch asks it to move
  // every block (see setStressCompaction).
  static constexpr int32_t kMoveEverything = -1;
  // Debug switch for the movable heap: every allocation first asks the hook
  // to collect and move every block it can.
  void setStressCompaction(bool on) { m_stressCompaction = on; }

  void setCollectHook(CollectHook hook, void* context) {
    m_collectHook = hook;
    m_collectContext = context;
  }

  // The block an allocation of need bytes (header included) takes now: the
  // smallest free block of at least need bytes, the lowest of equals; null
  // when none fits. Answered by the best-fit index. Takes the heap lock.
  void* bestFit(int32_t need);

  // Debug switch for every heap of the process (on in the test build):
  // after every allocation, free and compaction the best-fit index is
  // checked against the free list, and a difference stops the process.
  static void setIndexChecks(bool on);

  // Present for completeness; nothing in the program calls them.
  void rebuildFreeList();
  void walkBlocks() const;
  void walkFreeList() const;
  void* findBestFitExcluding(int32_t need, const void* excludeA, const void* excludeB) const;
  void* compact(int32_t need);

  // Diagnostics used by tests: checks that blocks tile the heap, the free
  // list is ordered and doubly linked, no two free blocks are adjacent,
  // the counts and used figure agree and peak >= used, (movable) every
  // recorded owner points at its block, and the best-fit index holds
  // exactly the free blocks. Writes the first fault into why.
  bool checkInvariants(char* why, size_t whyBytes) const;
  // Only the last part: the best-fit index against the free list.
  bool checkIndex(char* why, size_t whyBytes) const;

  uint8_t* base() const { return m_base; }
  int32_t size() const { return m_size; }
  int32_t blockCount() const { return m_blockCount; }
  int32_t freeBlockCount() const { return m_freeBlockCount; }
  int32_t used() const { return m_used; }
  int32_t peak() const { return m_peak; }
  bool movable() const { return m_movable != 0; }
  int32_t headerSize() const { return m_headerSize; }
  void* freeHead() const { return m_freeHead; }
  void* freeTail() const { return m_freeTail; }
  platform::HeapLock& lock() const { return m_lock; }

  // Bytes needed for a request of n payload bytes.
  int32_t needFor(int32_t n) const;

 private:
  // The steps of allocation, freeing and compaction (see heap.cpp).
  void* findBestFit(int32_t need);
  void carve(void* block, int32_t need);
  void carveUnindexed(uint8_t* block, int32_t need, uint64_t largeKey);
  void* coalesce(uint8_t* block);
  void absorbNextFree(uint8_t* block);
  void* moveRun(uint8_t* src, int32_t bytes, uint8_t* dst);
  void* compactBetweenFree(int32_t need, const PinSet& pins);
  void* compactAfterLargest(int32_t need, const PinSet& pins);

  // Block-start bitmap: one bit per 8 bytes of the heap, set at the start of
  // every block. Makes free() checks and interior-pointer lookups O(1).
  void markStart(const void* block);
  void clearStart(const void* block);
  bool isStart(const void* block) const;
  // Start of the block that contains p (p inside the heap).
  uint8_t* blockStartAtOrBelow(const uint8_t* p) const;

  // Free-start bitmap: one bit per 8 bytes, set at the start of every free
  // block, with two summary levels above it (a bit per word of the level
  // below); finds the free block before an address without walking the
  // free list.
  void setFreeStart(const void* block);
  void clearFreeStart(const void* block);
  void clearFreeSummaries(size_t bit);
  bool isFreeStart(const void* block) const;
  uint8_t* freeStartBelow(const uint8_t* block) const;

  // The best-fit index: every free block by (size, address). Blocks up to
  // kFitBinMax bytes sit in exact-size bins. A bin is a bitmap over the heap
  // cut into windows of a power of two bytes, no larger than the distance
  // between two free blocks of the bin's size (they never touch, so a used
  // block of kMinBlock bytes at least lies between them) and at most 512
  // bytes: a window holds at most one block of the size, and its bit says
  // whether it does. Two summary levels above it (a bit per word of the
  // level below) find the lowest such window in three steps; the block in
  // it is the first free start there of the bin's size, read from the
  // free-start bitmap (a window spans one word of it at most). Larger
  // blocks, few by nature (at most one per 2 KB of heap), sit in a sorted
  // array of (size << 32 | offset).
  void indexInsert(const uint8_t* block);
  void indexRemove(const uint8_t* block);
  void binAdd(size_t bin, size_t offset);
  void binRemove(size_t bin, size_t offset);
  // The lowest free block of the exact-size bin (which holds one at least),
  // with the words of the levels read to find it and its free-start bit.
  struct BinSpot {
    uint8_t* block;
    size_t start;
    size_t top, summary, word;
    uint64_t tops, words, windows;
  };
  BinSpot binFind(size_t bin) const;
  uint8_t* binLowest(size_t bin) const;
  // The same, taken out of the bin and the free-start bitmap.
  uint8_t* binTakeLowest(size_t bin);
  void largeInsert(uint64_t key);
  void largeRemove(uint64_t key);
  uint8_t* largeFit(int32_t need) const;
  // A bin's window bit at bin level 0 and its summaries.
  void windowSet(size_t bin, size_t window);
  void windowClear(size_t bin, size_t window);
  bool allocIndex();
  void freeIndex();
  void rebuildIndex();
  void clearIndex();
  void indexMoveLarge(uint64_t oldKey, uint64_t newKey);
  // The debug switch's check after an operation (lock held).
  void verifyIndex(const char* operation) const;
  void checkIndexOrStop(const char* operation) const;

  // alloc and allocOwned (ownerField may be null), and their rare paths.
  void* allocate(int32_t n, void** ownerField);
  void* allocateRare(int32_t n, void** ownerField);
  void* allocateAfterMiss(int32_t need, void** ownerField);
  void* take(uint8_t* block, int32_t need, void** ownerField);
  void* finishTake(uint8_t* block, void** ownerField);
  // Helpers that run with the lock held.
  void* findFit(int32_t need, const void* excludeA, const void* excludeB) const;
  uint8_t* blockOfPayload(const void* payload) const;
  uint8_t* usedBlockOf(const void* payload) const;
  bool canMove(uint8_t* block, const PinSet& pins) const;
  void* releaseBlock(uint8_t* block);
  void* releaseJoining(uint8_t* block, uint8_t* after, uint8_t* before);
  void linkBetween(uint8_t* block, uint8_t* after, uint8_t* before);

  uint8_t* m_base = nullptr;
  void* m_freeHead = nullptr;
  void* m_freeTail = nullptr;
  int32_t m_size = 0;
  int32_t m_blockCount = 0;
  int32_t m_freeBlockCount = 0;
  int32_t m_used = 0;
  int32_t m_peak = 0;
  int32_t m_movable = 0;
  int32_t m_headerSize = 0;
  mutable platform::HeapLock m_lock;
  uint64_t* m_startBits = nullptr;
  CollectHook m_collectHook = nullptr;
  bool m_stressCompaction = false;
  void* m_collectContext = nullptr;

  uint64_t* m_freeBits = nullptr;
  uint64_t* m_freeSummary = nullptr;
  uint64_t* m_freeSummary2 = nullptr;  // one bit per word of m_freeSummary
  static constexpr int32_t kFitBins = kFitBinMax / kHeapAlign + 1;  // bin = size / 8
  struct BinMap {
    uint64_t* level0;  // a bit per window of the heap
    uint64_t* level1;  // a bit per word of level0
    uint64_t* level2;  // a bit per word of level1
    uint32_t total;    // free blocks of the bin's size
    uint32_t shift;    // window bytes = 1 << shift
  };
  BinMap m_bins[kFitBins] = {};
  uint64_t* m_binWords = nullptr;  // every bin's levels, one allocation
  uint64_t m_fitBinsInUse[(kFitBins + 63) / 64] = {};
  std::vector<uint64_t> m_fitLarge;  // sorted
};

// The failure handler of the global allocation operator.
void newHandlerOutOfStore();

// A second, fragment-list allocator. Present; nothing in the program uses it.
class CMemory {
 public:
  CMemory() = default;
  virtual ~CMemory();
  int32_t init(int32_t size);
  void* Malloc(int32_t size);
  int32_t Free(void* p);
  void release();

  struct Fragment {
    Fragment* prev;
    Fragment* next;
    int64_t payload;  // payload bytes after this node
  };
  static constexpr int32_t kNodeBytes = static_cast<int32_t>(sizeof(Fragment));  // 24 here
  static constexpr int32_t kWholeSlack = 256;

  Fragment* head() const { return m_head; }
  Fragment* tail() const { return m_tail; }

 private:
  Fragment* GetAfterFragment(uint8_t* node);
  uint8_t* m_base = nullptr;
  int32_t m_size = 0;
  Fragment* m_head = nullptr;
  Fragment* m_tail = nullptr;
};
