#include "core/heap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/heap_lock.h"
#include "tests/support/log_capture.h"

namespace {

testing::AssertionResult valid(const MemoryManager& heap) {
  char why[256] = "";
  if (heap.checkInvariants(why, sizeof why)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << why;
}

int64_t sizeWordAt(const void* block) { return *static_cast<const int64_t*>(block); }

enum class Kind { Owned, Plain, Free };

struct Piece {
  int32_t bytes;  // block bytes, header included
  Kind kind;
};

uint8_t patternByte(size_t slot, size_t i) { return static_cast<uint8_t>(slot * 37 + i * 11 + 1); }

// A heap carved into an exact sequence of blocks. Owned blocks record
// owners[i] as their owner; every used payload is filled with a pattern
// that depends on its index.
class HeapTest : public testing::Test {
 protected:
  void TearDown() override { heap.destroy(); }

  void build(const std::vector<Piece>& pieces, bool movable) {
    int32_t total = 0;
    for (const Piece& p : pieces) total += p.bytes;
    ASSERT_TRUE(heap.init(total, movable));
    const int32_t h = heap.headerSize();
    starts.assign(pieces.size(), nullptr);
    payloadBytes.assign(pieces.size(), 0);
    for (size_t i = 0; i < pieces.size(); ++i) {
      const Piece& p = pieces[i];
      void* payload = p.kind == Kind::Owned ? heap.allocOwned(p.bytes - h, &owners[i]) : heap.alloc(p.bytes - h);
      ASSERT_NE(payload, nullptr) << "piece " << i;
      ASSERT_EQ(heap.blockSize(payload), p.bytes - h) << "layout piece " << i << " not carved exactly";
      starts[i] = static_cast<uint8_t*>(payload) - h;
      payloadBytes[i] = p.bytes - h;
      fill(i, payload);
    }
    for (size_t i = 0; i < pieces.size(); ++i) {
      if (pieces[i].kind == Kind::Free) {
        ASSERT_EQ(heap.free(payload(i)), 1);
      }
    }
    kinds.clear();
    for (const Piece& p : pieces) kinds.push_back(p.kind);
    ASSERT_TRUE(valid(heap));
  }

  void* payload(size_t i) const { return starts[i] + heap.headerSize(); }
  void fill(size_t i, void* p) {
    auto* b = static_cast<uint8_t*>(p);
    for (int32_t k = 0; k < payloadBytes[i]; ++k) b[k] = patternByte(i, static_cast<size_t>(k));
  }
  bool intact(size_t i, const void* p) const {
    auto* b = static_cast<const uint8_t*>(p);
    for (int32_t k = 0; k < payloadBytes[i]; ++k)
      if (b[k] != patternByte(i, static_cast<size_t>(k))) return false;
    return true;
  }

  // Current payload of the used piece i: through its owner when it has one.
  void* current(size_t i) const { return kinds[i] == Kind::Owned ? owners[i] : payload(i); }
  uint8_t* currentStart(size_t i) const { return static_cast<uint8_t*>(current(i)) - heap.headerSize(); }

  // Every used piece is still a used block holding its bytes, and every
  // owner points at it.
  void expectPiecesIntact() const {
    for (size_t i = 0; i < kinds.size(); ++i) {
      if (kinds[i] == Kind::Free) continue;
      void* p = current(i);
      EXPECT_EQ(heap.usedPayloadContaining(p), p) << "piece " << i;
      EXPECT_GE(heap.blockSize(p), payloadBytes[i]) << "piece " << i;
      EXPECT_TRUE(intact(i, p)) << "piece " << i << " bytes changed";
      if (heap.movable()) {
        EXPECT_EQ(heap.ownerOf(p), kinds[i] == Kind::Owned ? &owners[i] : nullptr) << "piece " << i;
      }
    }
  }

  MemoryManager heap;
  std::array<void*, 128> owners{};
  std::vector<uint8_t*> starts;
  std::vector<int32_t> payloadBytes;
  std::vector<Kind> kinds;
};

#define BUILD(...) ASSERT_NO_FATAL_FAILURE(build(__VA_ARGS__))

// ---------------------------------------------------------------------------
// Geometry

struct NeedCase {
  bool movable;
  int32_t n;
  int32_t need;
};

TEST_F(HeapTest, RequestsRoundToTheWordPlusHeaderAndAtLeastTheMinimumBlock) {
  const NeedCase cases[] = {
      {false, 0, 24}, {false, 1, 24},  {false, 16, 24}, {false, 17, 32},
      {false, 24, 32}, {true, 0, 24},  {true, 8, 24},   {true, 9, 32},
      {true, 16, 32},  {true, 17, 40},
  };
  for (const NeedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.movable ? "data" : "object") << " heap, n=" << c.n);
    MemoryManager h;
    ASSERT_TRUE(h.init(4096, c.movable));
    EXPECT_EQ(h.needFor(c.n), c.need);
    void* p = h.alloc(c.n);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(h.used(), c.need);  // a fresh heap splits, so the block is exactly need
    EXPECT_EQ(h.blockSize(p), c.need - h.headerSize());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
    EXPECT_TRUE(valid(h));
    h.destroy();
  }
}

TEST_F(HeapTest, InitSetsUpOneFreeBlockAndDestroyClearsEverything) {
  ASSERT_TRUE(heap.init(1000, true));
  EXPECT_EQ(heap.size(), 1000);
  EXPECT_EQ(heap.blockCount(), 1);
  EXPECT_EQ(heap.freeBlockCount(), 1);
  EXPECT_EQ(heap.used(), 0);
  EXPECT_EQ(heap.headerSize(), 16);
  EXPECT_EQ(heap.freeHead(), heap.base());
  EXPECT_EQ(heap.freeTail(), heap.base());
  EXPECT_EQ(sizeWordAt(heap.base()), 1000);
  EXPECT_FALSE(heap.init(1000, true)) << "a second init would leak the first block";
  heap.destroy();
  EXPECT_EQ(heap.base(), nullptr);
  EXPECT_EQ(heap.size(), 0);
  EXPECT_EQ(heap.blockCount(), 0);
  EXPECT_EQ(heap.alloc(8), nullptr);
  EXPECT_FALSE(heap.init(16, false)) << "smaller than one block";
  ASSERT_TRUE(heap.init(4096, false));
  EXPECT_EQ(heap.headerSize(), 8);
}

// A free block of need + header + 32 is used whole; one of need + header + 40
// (the next size on this host) is split.
TEST_F(HeapTest, FreeBlockIsSplitOnlyWhenTheRestExceedsHeaderPlus32) {
  struct Case {
    bool movable;
    int32_t extra;  // free block = need + header + extra
    bool split;
  };
  const Case cases[] = {{false, 32, false}, {false, 40, true}, {true, 32, false}, {true, 40, true}};
  const int32_t need = 48;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.movable ? "data" : "object") << " heap, extra " << c.extra);
    const int32_t h = c.movable ? kDataHeapHeader : kObjectHeapHeader;
    const int32_t hole = need + h + c.extra;
    BUILD({{64, Kind::Plain}, {hole, Kind::Free}, {64, Kind::Plain}, {512, Kind::Free}}, c.movable);
    const int32_t blocksBefore = heap.blockCount();
    void* p = heap.alloc(need - h);
    ASSERT_EQ(p, payload(1)) << "best fit must take the hole, not the larger tail";
    if (c.split) {
      EXPECT_EQ(heap.blockSize(p), need - h);
      EXPECT_EQ(heap.freeBlockCount(), 2);
      EXPECT_EQ(heap.blockCount(), blocksBefore + 1);
      EXPECT_EQ(sizeWordAt(starts[1] + need), hole - need) << "the rest is a free block";
    } else {
      EXPECT_EQ(heap.blockSize(p), hole - h) << "the whole hole is handed out";
      EXPECT_EQ(heap.freeBlockCount(), 1);
      EXPECT_EQ(heap.blockCount(), blocksBefore);
    }
    EXPECT_TRUE(valid(heap));
    heap.destroy();
  }
}

// ---------------------------------------------------------------------------
// Best fit

TEST_F(HeapTest, BestFitTakesTheSmallestFittingBlockAndTheLowestOfEquals) {
  struct Case {
    std::vector<int32_t> holes;  // free block sizes in address order
    int32_t need;
    size_t expectHole;  // index into holes; holes.size() means the big tail
  };
  const Case cases[] = {
      {{56, 32, 32}, 32, 1},  // exact fit: the first 32
      {{56, 32, 32}, 56, 0},  // exact fit on the 56
      {{56, 32, 32}, 24, 1},  // lowest of equal candidates
      {{56, 32, 32}, 40, 0},
      {{56, 32, 32}, 64, 3},
      {{56, 40, 32}, 24, 2},  // a later, strictly smaller block replaces the candidate
      {{32, 56, 40}, 40, 2},  // exact fit after a larger candidate
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "need " << c.need << " holes " << c.holes[0] << "," << c.holes[1] << ","
                                    << c.holes[2]);
    std::vector<Piece> pieces;
    for (int32_t hole : c.holes) {
      pieces.push_back({hole, Kind::Free});
      pieces.push_back({32, Kind::Plain});
    }
    pieces.push_back({512, Kind::Free});
    BUILD(pieces, false);
    void* p = heap.alloc(c.need - heap.headerSize());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p, payload(2 * c.expectHole));
    EXPECT_TRUE(valid(heap));
    heap.destroy();
  }
}

TEST_F(HeapTest, FindBestFitExcludingSkipsTheNamedBlocks) {
  BUILD({{32, Kind::Free}, {32, Kind::Plain}, {56, Kind::Free}, {32, Kind::Plain}, {32, Kind::Free}, {64, Kind::Plain}},
        false);
  EXPECT_EQ(heap.findBestFitExcluding(32, nullptr, nullptr), starts[0]);
  EXPECT_EQ(heap.findBestFitExcluding(32, starts[0], nullptr), starts[4]);
  EXPECT_EQ(heap.findBestFitExcluding(32, starts[0], starts[4]), starts[2]);
  EXPECT_EQ(heap.findBestFitExcluding(64, nullptr, nullptr), nullptr);
}

// The index keeps a size's free blocks as marks on windows of the heap, one
// block of the size per window at most: two blocks of one size lie at least
// the size plus the smallest used block apart. Here they lie exactly that
// far apart, at every position against the windows, for sizes whose
// distance is a whole window (and the smallest and the largest binned size):
// each allocation of the size takes the lower, then the upper, and a block
// freed again is found again.
TEST_F(HeapTest, TwoFreeBlocksOfASizeOneSmallestBlockApartAreBothFound) {
  for (const int32_t size : {kMinBlock, 40, 104, 232, 488, kFitBinMax}) {
    for (int32_t lead = 0; lead <= 512; lead += lead == 0 ? kMinBlock : kHeapAlign) {
      SCOPED_TRACE(testing::Message() << "size " << size << " after " << lead << " bytes");
      std::vector<Piece> pieces;
      if (lead != 0) pieces.push_back({lead, Kind::Plain});
      const size_t lower = pieces.size();
      pieces.push_back({size, Kind::Free});
      pieces.push_back({kMinBlock, Kind::Plain});
      const size_t upper = pieces.size();
      pieces.push_back({size, Kind::Free});
      pieces.push_back({kMinBlock, Kind::Plain});
      pieces.push_back({4096, Kind::Free});
      BUILD(pieces, false);
      const int32_t n = size - heap.headerSize();
      EXPECT_EQ(heap.bestFit(size), starts[lower]);
      ASSERT_EQ(heap.alloc(n), payload(lower));
      EXPECT_EQ(heap.bestFit(size), starts[upper]);
      ASSERT_EQ(heap.free(payload(lower)), 1);
      ASSERT_EQ(heap.alloc(n), payload(lower));
      ASSERT_EQ(heap.alloc(n), payload(upper));
      ASSERT_EQ(heap.free(payload(upper)), 1);
      EXPECT_EQ(heap.bestFit(size), starts[upper]);
      ASSERT_TRUE(valid(heap));
      heap.destroy();
    }
  }
}

// A window of a large size holds other, smaller free blocks before the
// block of that size: the search passes over them.
TEST_F(HeapTest, ABlockIsFoundPastSmallerFreeBlocksStartingNearIt) {
  BUILD({{kMinBlock, Kind::Free}, {kMinBlock, Kind::Plain}, {32, Kind::Free}, {kMinBlock, Kind::Plain},
         {40, Kind::Free}, {kMinBlock, Kind::Plain}, {600, Kind::Free}, {kMinBlock, Kind::Plain}, {4096, Kind::Free}},
        false);
  EXPECT_EQ(heap.bestFit(600), starts[6]);
  EXPECT_EQ(heap.alloc(600 - heap.headerSize()), payload(6));
  EXPECT_EQ(heap.bestFit(600), starts[8]);
  EXPECT_TRUE(valid(heap));
}

// Beyond 8 MB the index's top level of a small size takes more than one
// word: a size's lowest block is found across it, and the one above 8 MB
// after the lower one is taken; the free block placed in the list from up
// there finds its predecessor 17 MB below.
TEST_F(HeapTest, AHeapBeyondEightMegabytesFindsBlocksAboveAndBelowIt) {
  constexpr int32_t kBig = 17 * 1024 * 1024;
  BUILD({{kMinBlock, Kind::Free}, {kMinBlock, Kind::Plain}, {kBig, Kind::Plain}, {kMinBlock, Kind::Plain},
         {kMinBlock, Kind::Free}, {kMinBlock, Kind::Plain}, {4096, Kind::Free}},
        true);
  const int32_t n = kMinBlock - heap.headerSize();
  EXPECT_EQ(heap.alloc(n), payload(0));
  EXPECT_EQ(heap.alloc(n), payload(4));
  EXPECT_EQ(heap.bestFit(kMinBlock), starts[6]);
  ASSERT_EQ(heap.free(payload(4)), 1);
  ASSERT_EQ(heap.free(payload(0)), 1);
  EXPECT_EQ(heap.bestFit(kMinBlock), starts[0]);
  ASSERT_EQ(heap.free(payload(3)), 1);  // joins the block above it
  EXPECT_TRUE(valid(heap));
  EXPECT_EQ(heap.alloc(n), payload(0));
  EXPECT_EQ(heap.bestFit(2 * kMinBlock), starts[3]);
  EXPECT_TRUE(valid(heap));
}

// The debug check compares the index with the free list: a free block whose
// size word no longer matches its index entry is reported.
TEST_F(HeapTest, TheIndexCheckReportsAFreeBlockTheIndexDoesNotHoldAsItIs) {
  BUILD({{40, Kind::Free}, {kMinBlock, Kind::Plain}, {4096, Kind::Free}}, false);
  char why[256] = "";
  ASSERT_TRUE(heap.checkIndex(why, sizeof why)) << why;
  auto* size = reinterpret_cast<int64_t*>(starts[0]);
  *size = 32;
  EXPECT_FALSE(heap.checkIndex(why, sizeof why));
  EXPECT_NE(std::string(why), "");
  *size = 40;
  EXPECT_TRUE(heap.checkIndex(why, sizeof why)) << why;
}

// ---------------------------------------------------------------------------
// Free and coalescing

TEST_F(HeapTest, FreeingThreeAdjacentBlocksInAnyOrderLeavesOneFreeBlock) {
  std::array<int, 3> order{0, 1, 2};
  for (bool movable : {false, true}) {
    do {
      SCOPED_TRACE(testing::Message() << (movable ? "data" : "object") << " heap, order " << order[0] << order[1]
                                      << order[2]);
      // Left neighbour, A, B, C, right neighbour: the heap is exactly full.
      BUILD({{32, Kind::Plain}, {48, Kind::Plain}, {64, Kind::Plain}, {40, Kind::Plain}, {64, Kind::Plain}}, movable);
      for (int k : order) {
        ASSERT_EQ(heap.free(payload(1 + static_cast<size_t>(k))), 1);
        ASSERT_TRUE(valid(heap));
      }
      EXPECT_EQ(heap.freeBlockCount(), 1);
      EXPECT_EQ(heap.blockCount(), 3);
      EXPECT_EQ(heap.freeHead(), starts[1]);
      EXPECT_EQ(heap.freeTail(), starts[1]);
      EXPECT_EQ(sizeWordAt(starts[1]), 48 + 64 + 40);
      EXPECT_EQ(heap.used(), 96);
      heap.destroy();
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

TEST_F(HeapTest, FreeKeepsTheListInAddressOrderWhateverTheNeighbours) {
  // Used blocks separated so that each free lands between, before or after
  // existing free blocks without touching them.
  std::vector<Piece> pieces;
  for (int i = 0; i < 12; ++i) pieces.push_back({32 + 8 * (i % 3), Kind::Plain});
  BUILD(pieces, false);
  for (size_t i : {5u, 1u, 9u, 3u, 11u, 7u}) {
    ASSERT_EQ(heap.free(payload(i)), 1);
    ASSERT_TRUE(valid(heap));
  }
  EXPECT_EQ(heap.freeBlockCount(), 6);
  EXPECT_EQ(heap.freeHead(), starts[1]);
  EXPECT_EQ(heap.freeTail(), starts[11]);
  for (size_t i : {0u, 10u, 4u}) {  // now merges on both sides
    ASSERT_EQ(heap.free(payload(i)), 1);
    ASSERT_TRUE(valid(heap));
  }
  EXPECT_EQ(heap.freeBlockCount(), 4);
  EXPECT_EQ(heap.freeHead(), starts[0]);
}

TEST_F(HeapTest, BadFreesAreLoggedAndIgnored) {
  struct Case {
    const char* name;
    int which;  // how to form the pointer
  };
  const Case cases[] = {
      {"inside a payload", 0}, {"payload of a free block", 1}, {"double free", 2},
      {"at the block header", 3}, {"unaligned", 4},           {"at the heap start", 5},
  };
  for (bool movable : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (movable ? "data" : "object") << " heap, " << c.name);
      BUILD({{64, Kind::Plain}, {64, Kind::Free}, {96, Kind::Plain}, {64, Kind::Plain}, {128, Kind::Free}}, movable);
      void* p = nullptr;
      switch (c.which) {
        case 0: p = static_cast<uint8_t*>(payload(2)) + 8; break;
        case 1: p = payload(1); break;
        case 2:
          ASSERT_EQ(heap.free(payload(3)), 1);
          p = payload(3);
          break;
        case 3: p = starts[2]; break;
        case 4: p = static_cast<uint8_t*>(payload(2)) + 1; break;
        case 5: p = heap.base(); break;
      }
      const int32_t blocks = heap.blockCount(), frees = heap.freeBlockCount(), used = heap.used();
      LogCapture cap;
      EXPECT_EQ(heap.free(p), -1);
      EXPECT_TRUE(cap.contains("MemoryManager::free: bad block")) << cap.text();
      EXPECT_EQ(heap.blockCount(), blocks);
      EXPECT_EQ(heap.freeBlockCount(), frees);
      EXPECT_EQ(heap.used(), used);
      EXPECT_TRUE(valid(heap));
      heap.destroy();
    }
  }
}

TEST_F(HeapTest, FreeOutsideTheHeapDoesNothing) {
  BUILD({{64, Kind::Plain}, {64, Kind::Plain}}, true);
  int onStack = 0;
  LogCapture cap;
  EXPECT_EQ(heap.free(nullptr), 0);
  EXPECT_EQ(heap.free(&onStack), 0);
  EXPECT_EQ(heap.free(heap.base() + heap.size()), 0);
  EXPECT_EQ(heap.free(heap.base() - 8), 0);
  EXPECT_TRUE(cap.lines().empty());
  EXPECT_EQ(heap.used(), 128);
  EXPECT_TRUE(valid(heap));
}

// ---------------------------------------------------------------------------
// Lookups

TEST_F(HeapTest, UsedPayloadContainingFindsTheEnclosingUsedBlock) {
  // The 2000-byte block spans several words of the start bitmap.
  BUILD({{48, Kind::Plain}, {2000, Kind::Plain}, {96, Kind::Free}, {256, Kind::Plain}}, true);
  uint8_t* big = starts[1];
  struct Case {
    const char* name;
    const void* p;
    const void* expect;
  };
  const Case cases[] = {
      {"first byte of the heap", heap.base(), payload(0)},
      {"exact payload", payload(1), payload(1)},
      {"interior", big + 700, payload(1)},
      {"header", big, payload(1)},
      {"header size word's last byte", big + 7, payload(1)},
      {"last byte of the block", big + 1999, payload(1)},
      {"first byte after it (free)", big + 2000, nullptr},
      {"inside the free block", starts[2] + 50, nullptr},
      {"last byte of the heap", heap.base() + heap.size() - 1, payload(3)},
      {"one past the heap", heap.base() + heap.size(), nullptr},
      {"below the heap", heap.base() - 1, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(heap.usedPayloadContaining(c.p), c.expect) << c.name;
  EXPECT_EQ(heap.blockSize(big + 700), 0) << "blockSize answers payload starts only";
  EXPECT_EQ(heap.blockSize(payload(2)), 0) << "free block";
  EXPECT_EQ(heap.blockSize(payload(1)), 2000 - 16);
  EXPECT_EQ(heap.blockSize(&cases), 0);
  EXPECT_TRUE(heap.contains(big));
  EXPECT_FALSE(heap.contains(heap.base() + heap.size()));
}

TEST_F(HeapTest, OwnersAreRecordedByAllocOwnedAndSetOwner) {
  ASSERT_TRUE(heap.init(4096, true));
  void* field = nullptr;
  void* p = heap.allocOwned(40, &field);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(field, p);
  EXPECT_EQ(heap.ownerOf(p), &field);
  void* q = heap.alloc(40);
  EXPECT_EQ(heap.ownerOf(q), nullptr) << "a fresh block has no owner";
  void* other = q;
  heap.setOwner(q, &other);
  EXPECT_EQ(heap.ownerOf(q), &other);
  EXPECT_TRUE(valid(heap));

  LogCapture cap;
  heap.setOwner(static_cast<uint8_t*>(q) + 8, &other);
  EXPECT_TRUE(cap.contains("MemoryManager::setOwner: bad block"));
  EXPECT_TRUE(valid(heap));

  void* untouched = &cap;
  EXPECT_EQ(heap.allocOwned(8000, &untouched), nullptr);
  EXPECT_EQ(untouched, &cap) << "a failed allocation leaves the owner field alone";
}

TEST_F(HeapTest, PeakIsTheHighWaterMarkOfUsed) {
  ASSERT_TRUE(heap.init(4096, false));
  void* a = heap.alloc(100);  // 112
  void* b = heap.alloc(200);  // 208
  EXPECT_EQ(heap.used(), 320);
  EXPECT_EQ(heap.peak(), 320);
  heap.free(a);
  EXPECT_EQ(heap.used(), 208);
  EXPECT_EQ(heap.peak(), 320);
  void* c = heap.alloc(16);
  EXPECT_EQ(heap.peak(), 320);
  void* d = heap.alloc(300);
  EXPECT_EQ(heap.used(), 208 + 24 + 312);
  EXPECT_EQ(heap.peak(), 208 + 24 + 312);
  heap.free(b);
  heap.free(c);
  heap.free(d);
  EXPECT_EQ(heap.used(), 0);
  EXPECT_EQ(heap.peak(), 544);
  EXPECT_TRUE(valid(heap));
}

// ---------------------------------------------------------------------------
// Compaction
//
// U0 F1 R1 F2 R2 F3 U9, data heap (header 16), 480 bytes:
//   pass 1 weighs (F1,F2): gain 64+96-32 = 128, run R1 (32) can go to F3;
//                 (F2,F3): gain 96+80-64 = 112, run R2 (64) can go to F1.
// A request of 192 exceeds every free block.
std::vector<Piece> passOneLayout(Kind r1) {
  return {{48, Kind::Owned}, {64, Kind::Free}, {32, r1},           {96, Kind::Free},
          {64, Kind::Owned}, {80, Kind::Free}, {96, Kind::Owned}};
}

TEST_F(HeapTest, PassOneMovesTheRunBetweenThePairWithTheHighestGain) {
  BUILD(passOneLayout(Kind::Owned), true);
  uint8_t* f1 = starts[1];
  uint8_t* f3 = starts[5];
  uint8_t* r2 = starts[4];
  void* p = heap.alloc(192 - 16);
  ASSERT_EQ(p, f1 + 16) << "F1 absorbed R1 and F2";
  EXPECT_EQ(currentStart(2), f3) << "R1 went to F3";
  // F3 (80) was used whole for a run of 32: its slack joined the moved block.
  EXPECT_EQ(heap.blockSize(owners[2]), 80 - 16);
  EXPECT_EQ(currentStart(4), r2) << "R2 stays";
  EXPECT_EQ(heap.freeBlockCount(), 0);
  expectPiecesIntact();
  EXPECT_TRUE(valid(heap));
}

TEST_F(HeapTest, PassOneNeverMovesAPinnedOrOwnerlessBlock) {
  struct Case {
    const char* name;
    Kind r1;
    bool pinR1;
  };
  const Case cases[] = {{"R1 pinned", Kind::Owned, true}, {"R1 without owner", Kind::Plain, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BUILD(passOneLayout(c.r1), true);
    uint8_t* r1 = starts[2];
    uint8_t* f1 = starts[1];
    uint8_t* f2 = starts[3];
    const uintptr_t pinned[] = {reinterpret_cast<uintptr_t>(r1)};
    PinSet pins;
    if (c.pinR1) pins = PinSet{pinned, 1};
    // The run between F2 and F3 (R2) moves into F1 instead.
    EXPECT_EQ(heap.compactFor(192, pins), f2);
    EXPECT_EQ(currentStart(2), r1);
    EXPECT_EQ(currentStart(4), f1);
    EXPECT_EQ(sizeWordAt(f2), 96 + 64 + 80);
    expectPiecesIntact();
    EXPECT_TRUE(valid(heap));
    heap.destroy();
  }
}

// U0 F1 U1 F2 U9: pass 1 has one pair and no third block to move into, so
// pass 2 grows the largest free block (F1) by moving U1 into F2.
TEST_F(HeapTest, PassTwoGrowsTheLargestFreeBlockByMovingItsFollowers) {
  const std::vector<Piece> layout = {
      {48, Kind::Owned}, {96, Kind::Free}, {48, Kind::Owned}, {64, Kind::Free}, {96, Kind::Owned}};
  BUILD(layout, true);
  uint8_t* f1 = starts[1];
  uint8_t* f2 = starts[3];
  void* p = heap.alloc(144 - 16);
  ASSERT_EQ(p, f1 + 16);
  EXPECT_EQ(currentStart(2), f2);
  EXPECT_EQ(heap.blockSize(owners[2]), 64 - 16) << "the slack of F2 joined the moved block";
  expectPiecesIntact();
  EXPECT_TRUE(valid(heap));
  heap.destroy();

  // The same with U1 pinned: nothing can move.
  BUILD(layout, true);
  const uintptr_t pinned[] = {reinterpret_cast<uintptr_t>(starts[2])};
  EXPECT_EQ(heap.compactFor(144, PinSet{pinned, 1}), nullptr);
  EXPECT_EQ(currentStart(2), starts[2]);
  EXPECT_EQ(heap.freeBlockCount(), 2);
  expectPiecesIntact();
  EXPECT_TRUE(valid(heap));
}

// U0 F1 U1 U2 F2 U9: F2 is the larger hole but starts 192 bytes before the
// end, too close to ever reach 200; pass 2 grows F1 instead, moving U1 into
// F2 (split) and U2 into the rest of F2.
TEST_F(HeapTest, PassTwoSkipsFreeBlocksTooCloseToTheEnd) {
  BUILD({{48, Kind::Owned}, {80, Kind::Free}, {48, Kind::Owned}, {72, Kind::Owned}, {136, Kind::Free},
         {56, Kind::Owned}},
        true);
  void* p = heap.alloc(200 - 16);
  ASSERT_EQ(p, starts[1] + 16);
  EXPECT_EQ(currentStart(2), starts[4]);
  EXPECT_EQ(currentStart(3), starts[4] + 48);
  EXPECT_EQ(currentStart(5), starts[5]) << "the block after the skipped hole stays";
  expectPiecesIntact();
  EXPECT_TRUE(valid(heap));
}

TEST_F(HeapTest, CompactionOfAFragmentedHeapPatchesEveryOwner) {
  // 64 blocks of 64 bytes, every other one freed: 32 holes of 64 bytes.
  // Block 1 has no owner and block 3 is pinned.
  std::vector<Piece> pieces;
  for (int i = 0; i < 64; ++i) {
    Kind k = i % 2 == 0 ? Kind::Free : Kind::Owned;
    if (i == 1) k = Kind::Plain;
    pieces.push_back({64, k});
  }
  BUILD(pieces, true);
  EXPECT_EQ(heap.size(), 4096);
  EXPECT_EQ(heap.freeBlockCount(), 32);
  const uintptr_t pinned[] = {reinterpret_cast<uintptr_t>(starts[3])};
  void* f = heap.compactFor(256, PinSet{pinned, 1});
  ASSERT_NE(f, nullptr);
  EXPECT_GE(sizeWordAt(f), 256);
  EXPECT_EQ(currentStart(1), starts[1]);
  EXPECT_EQ(currentStart(3), starts[3]);
  int moved = 0;
  for (size_t i = 5; i < 64; i += 2) moved += currentStart(i) != starts[i];
  EXPECT_GT(moved, 0);
  expectPiecesIntact();
  EXPECT_TRUE(valid(heap));

  void* p = heap.alloc(240);
  EXPECT_EQ(p, static_cast<uint8_t*>(f) + 16);
  expectPiecesIntact();
  EXPECT_TRUE(valid(heap));
}

TEST_F(HeapTest, AllocCompactsABareMovableHeapThroughBothPasses) {
  // As above with no pins and no hook: alloc compacts in place, moving
  // single blocks first and then a three-block run into a merged hole.
  std::vector<Piece> pieces;
  for (int i = 0; i < 64; ++i) pieces.push_back({64, i % 2 == 0 ? Kind::Free : Kind::Owned});
  BUILD(pieces, true);
  void* p = heap.alloc(240);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(heap.blockSize(p), 240);
  expectPiecesIntact();
  EXPECT_TRUE(valid(heap));
}

TEST_F(HeapTest, ARequestBeyondTheFreeBytesFailsWithoutCompaction) {
  struct Case {
    int32_t need;
    bool fastFail;
  };
  // used = 48 + 32 + 64 + 96 = 240 of 480.
  const Case cases[] = {{240, true}, {400, true}, {232, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "need " << c.need);
    BUILD(passOneLayout(Kind::Owned), true);
    ASSERT_EQ(heap.used(), 240);
    LogCapture cap;
    EXPECT_EQ(heap.alloc(c.need - 16), nullptr);
    const std::string msg = "totalFragmentSizeNeeded=" + std::to_string(c.need) + " m_heapUsed=" +
                            std::to_string(heap.used()) + " m_heapSize=480";
    EXPECT_TRUE(cap.contains(msg)) << cap.text();
    if (c.fastFail) {
      EXPECT_EQ(heap.used(), 240);
      for (size_t i : {0u, 2u, 4u, 6u}) EXPECT_EQ(currentStart(i), starts[i]) << "piece " << i << " moved";
    } else {
      EXPECT_NE(currentStart(2), starts[2]) << "below the threshold compaction runs (and still falls short)";
    }
    expectPiecesIntact();
    EXPECT_TRUE(valid(heap));
    heap.destroy();
  }
}

TEST_F(HeapTest, TheObjectHeapNeverCompacts) {
  std::vector<Piece> pieces;
  for (int i = 0; i < 16; ++i) pieces.push_back({64, i % 2 == 0 ? Kind::Free : Kind::Plain});
  BUILD(pieces, false);
  LogCapture cap;
  EXPECT_EQ(heap.alloc(200), nullptr);
  EXPECT_TRUE(cap.contains("totalFragmentSizeNeeded=208 m_heapUsed=512 m_heapSize=1024")) << cap.text();
  EXPECT_EQ(heap.compact(208), nullptr);
  expectPiecesIntact();
  EXPECT_TRUE(valid(heap));
}

TEST_F(HeapTest, CompactIsCompactForWithoutPins) {
  BUILD(passOneLayout(Kind::Owned), true);
  EXPECT_EQ(heap.compact(64), starts[1]) << "a fitting block needs no compaction";
  EXPECT_EQ(currentStart(2), starts[2]);
  EXPECT_EQ(heap.compact(192), starts[1]);
  EXPECT_EQ(currentStart(2), starts[5]);
  expectPiecesIntact();
  EXPECT_TRUE(valid(heap));
}

// ---------------------------------------------------------------------------
// The collect hook

struct HookState {
  int calls = 0;
  int32_t lastNeed = 0;
  bool lockWasFree = false;
  void* victim = nullptr;  // freed by the hook when set
  bool compact = false;    // the hook compacts as the collector would
};

void testHook(MemoryManager* heap, int32_t need, void* context) {
  auto* s = static_cast<HookState*>(context);
  ++s->calls;
  s->lastNeed = need;
  std::thread other([&] {
    s->lockWasFree = heap->lock().tryEnter();
    if (s->lockWasFree) heap->lock().leave();
  });
  other.join();
  if (s->victim != nullptr) heap->free(s->victim);
  if (s->compact) heap->compactFor(need, PinSet{});
}

TEST_F(HeapTest, CollectHookRunsOncePerFailedSearchWithTheLockReleased) {
  for (bool movable : {false, true}) {
    SCOPED_TRACE(movable ? "data heap" : "object heap");
    BUILD({{64, Kind::Plain}, {256, Kind::Plain}, {64, Kind::Plain}}, movable);
    HookState s;
    heap.setCollectHook(testHook, &s);
    LogCapture quiet;
    EXPECT_EQ(heap.alloc(0), nullptr);  // even the smallest request fails
    EXPECT_EQ(s.calls, 1);
    EXPECT_TRUE(s.lockWasFree);

    s.victim = payload(1);
    void* p = heap.alloc(100);
    EXPECT_EQ(s.calls, 2);
    EXPECT_EQ(s.lastNeed, heap.needFor(100));
    EXPECT_EQ(p, payload(1)) << "the block the collection freed";
    s.victim = nullptr;
    EXPECT_NE(heap.alloc(16), nullptr);  // fits the rest of the freed block
    EXPECT_EQ(s.calls, 2) << "no collection when the first search succeeds";
    EXPECT_TRUE(valid(heap));
    heap.destroy();
  }
}

TEST_F(HeapTest, WithAHookAllocLeavesCompactionToTheCollector) {
  BUILD(passOneLayout(Kind::Owned), true);
  HookState s;
  heap.setCollectHook(testHook, &s);
  LogCapture cap;
  EXPECT_EQ(heap.alloc(176), nullptr);
  EXPECT_EQ(s.calls, 1);
  EXPECT_TRUE(cap.contains("totalFragmentSizeNeeded=192 m_heapUsed=240 m_heapSize=480")) << cap.text();
  for (size_t i : {0u, 2u, 4u, 6u}) EXPECT_EQ(currentStart(i), starts[i]);

  s.compact = true;
  void* p = heap.alloc(176);
  EXPECT_EQ(s.calls, 2);
  EXPECT_EQ(p, starts[1] + 16);
  EXPECT_EQ(currentStart(2), starts[5]);
  expectPiecesIntact();
  EXPECT_TRUE(valid(heap));
}

TEST_F(HeapTest, FastFailHappensAfterTheCollection) {
  BUILD(passOneLayout(Kind::Owned), true);
  HookState s;
  s.victim = owners[4];  // the collection frees R2 (64): used 176
  heap.setCollectHook(testHook, &s);
  LogCapture cap;
  // need 304: 176 + 304 = 480 >= 480.
  EXPECT_EQ(heap.alloc(304 - 16), nullptr);
  EXPECT_EQ(s.calls, 1);
  EXPECT_TRUE(cap.contains("totalFragmentSizeNeeded=304 m_heapUsed=176 m_heapSize=480")) << cap.text();
  EXPECT_TRUE(valid(heap));
}

// ---------------------------------------------------------------------------
// Randomised churn with the invariant checker after every step

class HeapChurnTest : public testing::TestWithParam<bool> {};

TEST_P(HeapChurnTest, InvariantsHoldAfterEveryStep) {
  const bool movable = GetParam();
  LogCapture quiet;  // failed requests log
  MemoryManager heap;
  ASSERT_TRUE(heap.init(16 * 1024, movable));
  const int32_t h = heap.headerSize();
  struct Slot {
    void* p = nullptr;  // also the owner field of owned blocks
    int32_t n = 0;
    bool owned = false;
    uint8_t seed = 0;
  };
  std::array<Slot, 96> slots{};
  std::mt19937 rng(20240611);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto fillSlot = [](Slot& s) {
    auto* b = static_cast<uint8_t*>(s.p);
    for (int32_t i = 0; i < s.n; ++i) b[i] = static_cast<uint8_t>(s.seed + i * 7);
  };
  int moves = 0, compactions = 0, failures = 0;
  std::vector<void*> before(slots.size());

  for (int step = 0; step < 4000; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    for (size_t i = 0; i < slots.size(); ++i) before[i] = slots[i].p;
    Slot& s = slots[static_cast<size_t>(pick(0, static_cast<int>(slots.size()) - 1))];
    const int op = pick(0, 99);
    if (s.p != nullptr && op < 45) {
      ASSERT_EQ(heap.free(s.p), 1);
      s = Slot{};
    } else if (s.p == nullptr && op < 90) {
      s.n = op < 80 ? pick(0, 300) : pick(300, 3000);
      s.owned = movable && pick(0, 9) < 7;
      s.seed = static_cast<uint8_t>(pick(0, 255));
      void* p = s.owned ? heap.allocOwned(s.n, &s.p) : heap.alloc(s.n);
      if (p == nullptr) {
        ++failures;
        EXPECT_EQ(s.p, nullptr);
        s = Slot{};
      } else {
        if (s.owned) {
          EXPECT_EQ(s.p, p);
        }
        s.p = p;
        fillSlot(s);
      }
    } else if (movable) {
      // A compaction as the collector runs it, with some blocks pinned.
      std::vector<uintptr_t> pins;
      for (const Slot& t : slots)
        if (t.p != nullptr && pick(0, 3) == 0) pins.push_back(reinterpret_cast<uintptr_t>(t.p) - h);
      std::sort(pins.begin(), pins.end());
      heap.compactFor(heap.needFor(pick(200, 4000)), PinSet{pins.data(), pins.size()});
      ++compactions;
      for (size_t i = 0; i < slots.size(); ++i) {
        if (before[i] != nullptr &&
            std::binary_search(pins.begin(), pins.end(), reinterpret_cast<uintptr_t>(before[i]) - h)) {
          ASSERT_EQ(slots[i].p, before[i]) << "pinned block moved";
        }
      }
    }

    ASSERT_TRUE(valid(heap));
    int64_t live = 0;
    for (size_t i = 0; i < slots.size(); ++i) {
      const Slot& t = slots[i];
      if (t.p == nullptr) continue;
      if (t.p != before[i] && before[i] != nullptr) {
        ++moves;
        ASSERT_TRUE(t.owned) << "a block without owner moved";
      }
      ASSERT_EQ(heap.usedPayloadContaining(t.p), t.p);
      ASSERT_GE(heap.blockSize(t.p), t.n);
      if (movable) {
        ASSERT_EQ(heap.ownerOf(t.p), t.owned ? &t.p : nullptr);
      }
      const auto* b = static_cast<const uint8_t*>(t.p);
      for (int32_t k = 0; k < t.n; ++k) ASSERT_EQ(b[k], static_cast<uint8_t>(t.seed + k * 7)) << "slot " << i;
      live += heap.blockSize(t.p) + h;
    }
    ASSERT_EQ(live, heap.used()) << "used bytes not accounted for by live blocks";
  }
  EXPECT_GT(failures, 0) << "the run never filled the heap";
  if (movable) {
    EXPECT_GT(moves, 0) << "the run never moved a block";
    EXPECT_GT(compactions, 0);
  }
  heap.destroy();
}

INSTANTIATE_TEST_SUITE_P(BothHeaps, HeapChurnTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Data" : "Object"; });

// ---------------------------------------------------------------------------
// Freeing many blocks at once (the sweep's way)

// The free list as (offset, size) pairs, with the counts and used bytes.
std::vector<int64_t> heapShape(const MemoryManager& heap) {
  std::vector<int64_t> shape{heap.blockCount(), heap.freeBlockCount(), heap.used()};
  for (auto* b = static_cast<const uint8_t*>(heap.freeHead()); b != nullptr;
       b = *reinterpret_cast<const uint8_t* const*>(b + 16)) {
    shape.push_back(b - heap.base());
    shape.push_back(sizeWordAt(b));
  }
  return shape;
}

TEST(HeapFreeBlocksTest, FreeingTogetherEndsAsFreeingOneByOne) {
  // 40 blocks of mixed sizes; the lists name which to free, in that order.
  std::vector<std::vector<int>> orders = {
      {39, 38, 37, 36, 35, 34, 33, 32, 31, 30},  // a run, top down, next to the free rest
      {10, 11, 12, 13, 14, 20, 21, 22},          // two runs, bottom up
      {5, 3, 4, 9, 7, 8, 0, 1},                  // runs broken and joined in any order
      {2, 6, 17, 25, 33},                        // nothing adjacent
      {},
  };
  std::vector<int> all;  // every used block, top down
  for (int i = 39; i >= 0; --i)
    if (i != 15) all.push_back(i);
  orders.push_back(all);
  for (bool movable : {false, true}) {
    for (const std::vector<int>& order : orders) {
      SCOPED_TRACE(testing::Message() << (movable ? "data heap, " : "object heap, ") << order.size() << " blocks");
      MemoryManager together;
      MemoryManager single;
      ASSERT_TRUE(together.init(8192, movable));
      ASSERT_TRUE(single.init(8192, movable));
      std::vector<void*> a, b;
      for (int i = 0; i < 40; ++i) {
        a.push_back(together.alloc(8 + (i % 5) * 16));
        b.push_back(single.alloc(8 + (i % 5) * 16));
        ASSERT_NE(a.back(), nullptr);
      }
      single.free(b[15]);  // a free block inside, which runs may meet
      together.free(a[15]);
      std::vector<void*> batch;
      for (int i : order) {
        batch.push_back(a[static_cast<size_t>(i)]);
        ASSERT_EQ(single.free(b[static_cast<size_t>(i)]), 1);
      }
      together.freeBlocks(batch.data(), batch.size());
      EXPECT_TRUE(valid(together));
      EXPECT_EQ(heapShape(together), heapShape(single));
      together.destroy();
      single.destroy();
    }
  }
}

TEST(HeapFreeBlocksTest, BadPayloadsAreLoggedAndSkipped) {
  MemoryManager heap;
  ASSERT_TRUE(heap.init(4096, false));
  void* p = heap.alloc(40);
  void* q = heap.alloc(40);
  ASSERT_EQ(heap.free(q), 1);
  LogCapture log;
  void* batch[] = {static_cast<uint8_t*>(p) + 8, q, p, p};  // interior, freed, good, twice
  heap.freeBlocks(batch, 4);
  EXPECT_EQ(heap.used(), 0);
  EXPECT_EQ(heap.freeBlockCount(), 1);
  EXPECT_TRUE(valid(heap));
  EXPECT_EQ(log.lines().size(), 3u) << log.text();
  heap.destroy();
}

// ---------------------------------------------------------------------------
// The best-fit index against the free-list walk it replaces

// Long alloc / free / compaction sequences on both heaps: before every
// allocation the walk of the free list (the search the index replaces,
// still used by compaction) and the index must name the same block, and the
// allocation must take it. Sizes cross the bins' limit both ways, and the
// heap is small enough to fill, so compaction and failed requests happen.
class HeapIndexTest : public testing::TestWithParam<bool> {};

TEST_P(HeapIndexTest, IndexAndFreeListWalkChooseTheSameBlock) {
  const bool movable = GetParam();
  LogCapture quiet;
  MemoryManager heap;
  ASSERT_TRUE(heap.init(64 * 1024, movable));
  const int32_t h = heap.headerSize();
  std::array<void*, 160> slots{};  // also the owner fields of the data heap's blocks
  std::mt19937 rng(movable ? 777 : 4242);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  int compared = 0, exact = 0, large = 0, compactions = 0;

  for (int step = 0; step < 60000; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    void*& slot = slots[static_cast<size_t>(pick(0, static_cast<int>(slots.size()) - 1))];
    const int op = pick(0, 99);
    if (slot != nullptr && op < 48) {
      ASSERT_EQ(heap.free(slot), 1);
      slot = nullptr;
    } else if (slot == nullptr && op < 96) {
      // Mostly small; some around and beyond the largest bin; some exact
      // sizes of free blocks, so exact fits happen.
      int32_t n = op < 70 ? pick(0, 400) : op < 85 ? pick(kFitBinMax - 200, kFitBinMax + 200) : pick(2500, 9000);
      if (op % 7 == 0 && heap.freeHead() != nullptr) {
        n = static_cast<int32_t>(sizeWordAt(heap.freeHead())) - h;
        ++exact;
      }
      const int32_t need = heap.needFor(n);
      void* walked = heap.findBestFitExcluding(need, nullptr, nullptr);
      ASSERT_EQ(heap.bestFit(need), walked) << "need " << need;
      large += need > kFitBinMax;
      void* p = movable ? heap.allocOwned(n, &slot) : heap.alloc(n);
      if (walked != nullptr) {
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(static_cast<uint8_t*>(p) - h, walked) << "need " << need;
        ++compared;
      }
      slot = p;
    } else if (movable) {
      std::vector<uintptr_t> pins;
      for (void* t : slots)
        if (t != nullptr && pick(0, 4) == 0) pins.push_back(reinterpret_cast<uintptr_t>(t) - h);
      std::sort(pins.begin(), pins.end());
      if (op % 2 == 0) {
        heap.compactFor(heap.needFor(pick(500, 12000)), PinSet{pins.data(), pins.size()});
      } else {
        heap.moveAllDown(PinSet{pins.data(), pins.size()});
      }
      ++compactions;
    } else if (op == 99) {
      heap.rebuildFreeList();
    }
    char why[256] = "";
    ASSERT_TRUE(heap.checkIndex(why, sizeof why)) << why;
  }
  ASSERT_TRUE(valid(heap));
  EXPECT_GT(compared, 10000);
  EXPECT_GT(exact, 1000);
  EXPECT_GT(large, 1000);
  if (movable) {
    EXPECT_GT(compactions, 100);
  }
  heap.destroy();
}

// Many free blocks of one size, none touching another, spread over more of
// the heap than one summary word of the smallest size's bin covers: the
// size's bin grows and shrinks again and again, and every allocation still takes the
// lowest block of the size (the walk's choice). Freed spacers join holes
// now and then, so blocks also leave the bin from the middle. Sizes: the
// smallest block, one in between, the largest bin.
TEST_P(HeapIndexTest, ABinThatGrowsAndShrinksAcrossTheHeapKeepsGivingItsLowestBlock) {
  const bool movable = GetParam();
  LogCapture quiet;
  MemoryManager heap;
  ASSERT_TRUE(heap.init(2 * 1024 * 1024, movable));
  const int32_t h = heap.headerSize();
  std::mt19937 rng(movable ? 31 : 57);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  constexpr size_t kBlocks = 80;
  std::array<void*, kBlocks> blocks{};   // also the owner fields
  std::array<void*, kBlocks> spacers{};
  int compared = 0;
  auto take = [&](void*& slot, int32_t n) {
    const int32_t need = heap.needFor(n);
    void* walked = heap.findBestFitExcluding(need, nullptr, nullptr);
    ASSERT_EQ(heap.bestFit(need), walked) << "need " << need;
    slot = movable ? heap.allocOwned(n, &slot) : heap.alloc(n);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(static_cast<uint8_t*>(slot) - h, walked) << "need " << need;
    ++compared;
  };
  auto release = [&](void*& slot) {
    ASSERT_EQ(heap.free(slot), 1);
    slot = nullptr;
  };

  for (const int32_t blockBytes : {kMinBlock, 512, kFitBinMax}) {
    SCOPED_TRACE(testing::Message() << "blocks of " << blockBytes);
    const int32_t n = blockBytes - h;
    ASSERT_EQ(heap.needFor(n), blockBytes);
    for (size_t i = 0; i < kBlocks; ++i) {
      ASSERT_NO_FATAL_FAILURE(take(blocks[i], n));
      ASSERT_NO_FATAL_FAILURE(take(spacers[i], pick(kFitBinMax + 100, 30000)));
    }
    for (int round = 0; round < 12; ++round) {
      // Free a random share of the blocks in random order, and a few spacers.
      std::array<size_t, kBlocks> order;
      for (size_t i = 0; i < kBlocks; ++i) order[i] = i;
      std::shuffle(order.begin(), order.end(), rng);
      const int frees = pick(8, static_cast<int>(kBlocks) - 5);
      for (int k = 0; k < frees; ++k) ASSERT_NO_FATAL_FAILURE(release(blocks[order[static_cast<size_t>(k)]]));
      for (int k = 0; k < 3; ++k) {
        void*& spacer = spacers[static_cast<size_t>(pick(0, kBlocks - 1))];
        if (spacer != nullptr) {
          ASSERT_NO_FATAL_FAILURE(release(spacer));
        }
      }
      // Take them back, lowest first, with the odd free in between.
      for (size_t i = 0; i < kBlocks; ++i) {
        if (blocks[i] == nullptr) {
          ASSERT_NO_FATAL_FAILURE(take(blocks[i], n));
        }
        if (pick(0, 9) == 0) {
          void*& victim = blocks[static_cast<size_t>(pick(0, static_cast<int>(i)))];
          if (victim != nullptr) {
            ASSERT_NO_FATAL_FAILURE(release(victim));
          }
        }
      }
      for (void*& block : blocks)
        if (block == nullptr) {
          ASSERT_NO_FATAL_FAILURE(take(block, n));
        }
      for (void*& spacer : spacers)
        if (spacer == nullptr) {
          ASSERT_NO_FATAL_FAILURE(take(spacer, pick(kFitBinMax + 100, 30000)));
        }
      char why[256] = "";
      ASSERT_TRUE(heap.checkIndex(why, sizeof why)) << why;
    }
    for (void*& block : blocks) ASSERT_NO_FATAL_FAILURE(release(block));
    for (void*& spacer : spacers) ASSERT_NO_FATAL_FAILURE(release(spacer));
    ASSERT_TRUE(valid(heap));
  }
  EXPECT_GT(compared, 2000);
  heap.destroy();
}

INSTANTIATE_TEST_SUITE_P(BothHeaps, HeapIndexTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Data" : "Object"; });

// The heap lock taken while the process has one thread (plain stores) must
// still hold off a thread started while it is held, and its release must
// let that thread in. Run in a fresh process, which starts with one thread
// (unless a sanitizer's runtime has started its own: the same must hold).
TEST(HeapLockTest, ALockTakenByTheOnlyThreadHoldsOffAThreadStartedMeanwhile) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        platform::HeapLock lock;
        lock.enter();
        lock.enter();  // recursive
        std::atomic<int> started{0};
        std::atomic<int> inside{0};
        std::atomic<int> refused{0};
        std::thread other([&] {
          refused = lock.tryEnter() ? 0 : 1;
          started = 1;
          lock.enter();
          inside = 1;
          lock.leave();
        });
        while (started == 0) std::this_thread::yield();
        for (int i = 0; i < 1000; ++i) std::this_thread::yield();
        const bool heldOff = inside == 0 && refused == 1;
        lock.leave();
        const bool stillHeld = inside == 0;  // one level is left
        lock.leave();
        other.join();
        std::_Exit(heldOff && stillHeld && inside == 1 ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(HeapThreadsTest, ConcurrentAllocAndFreeKeepTheHeapConsistent) {
  for (bool movable : {false, true}) {
    MemoryManager heap;
    ASSERT_TRUE(heap.init(256 * 1024, movable));
    std::atomic<int> bad{0};
    auto work = [&](unsigned seed) {
      std::mt19937 rng(seed);
      std::array<void*, 32> mine{};
      for (int i = 0; i < 3000; ++i) {
        void*& slot = mine[rng() % mine.size()];
        if (slot != nullptr) {
          if (heap.free(slot) != 1) ++bad;
          slot = nullptr;
        } else {
          const auto n = static_cast<int32_t>(8 + rng() % 249);
          void* p = movable ? heap.allocOwned(n, &slot) : (slot = heap.alloc(n));
          if (p == nullptr) slot = nullptr;
          else std::memset(p, 0xAB, static_cast<size_t>(n));
        }
      }
      for (void* p : mine)
        if (p != nullptr && heap.free(p) != 1) ++bad;
    };
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t) threads.emplace_back(work, 100 + t);
    for (auto& t : threads) t.join();
    EXPECT_EQ(bad.load(), 0);
    EXPECT_TRUE(valid(heap));
    EXPECT_EQ(heap.used(), 0);
    EXPECT_EQ(heap.freeBlockCount(), 1);
    heap.destroy();
  }
}

// ---------------------------------------------------------------------------
// Maintenance entries nothing calls

TEST_F(HeapTest, RebuildFreeListRecreatesTheSameList) {
  std::vector<Piece> pieces;
  for (int i = 0; i < 10; ++i) pieces.push_back({32 + 8 * i, i % 3 == 0 ? Kind::Free : Kind::Plain});
  BUILD(pieces, false);
  const void* head = heap.freeHead();
  const void* tail = heap.freeTail();
  const int32_t frees = heap.freeBlockCount();
  heap.rebuildFreeList();
  EXPECT_EQ(heap.freeHead(), head);
  EXPECT_EQ(heap.freeTail(), tail);
  EXPECT_EQ(heap.freeBlockCount(), frees);
  EXPECT_TRUE(valid(heap));
  EXPECT_NE(heap.alloc(40), nullptr);
  EXPECT_TRUE(valid(heap));
}

TEST_F(HeapTest, WalkersTakeAndReleaseTheLock) {
  BUILD({{64, Kind::Plain}, {64, Kind::Free}, {64, Kind::Plain}}, true);
  heap.walkBlocks();
  heap.walkFreeList();
  bool free = false;
  std::thread other([&] {
    free = heap.lock().tryEnter();
    if (free) heap.lock().leave();
  });
  other.join();
  EXPECT_TRUE(free);
  EXPECT_TRUE(valid(heap));
}

TEST(PinSetTest, ContainsIsExactOverASortedSet) {
  const uintptr_t starts[] = {0x1000, 0x1018, 0x2000, 0x2008, 0x9000};
  const PinSet pins{starts, 5};
  for (uintptr_t s : starts) EXPECT_TRUE(pins.contains(s));
  for (uintptr_t s : {uintptr_t{0}, uintptr_t{0x0ff8}, uintptr_t{0x1008}, uintptr_t{0x2004}, uintptr_t{0x9008}})
    EXPECT_FALSE(pins.contains(s));
  EXPECT_FALSE(PinSet{}.contains(0x1000));
}

// ---------------------------------------------------------------------------

TEST(NewHandlerTest, PrintsAndThrowsBadAlloc) {
  testing::internal::CaptureStdout();
  EXPECT_THROW(newHandlerOutOfStore(), std::bad_alloc);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Operator new failed: out of store.\n");
}

// ---------------------------------------------------------------------------
// CMemory

TEST(CMemoryTest, SplitsUsesWholeAndMergesBack) {
  CMemory m;
  EXPECT_EQ(m.init(0), 0);
  ASSERT_EQ(m.init(1024), 1);
  ASSERT_NE(m.head(), nullptr);
  EXPECT_EQ(m.head(), m.tail());
  EXPECT_EQ(m.head()->payload, 1024 - 24);

  auto* a = static_cast<uint8_t*>(m.Malloc(10));  // rounds to 16, split
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
  EXPECT_EQ(m.head()->payload, 1000 - 16 - 24);
  std::memset(a, 0x5A, 16);
  auto* b = static_cast<uint8_t*>(m.Malloc(13));
  EXPECT_EQ(b, a + 16 + 24);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(b) % 8, 0u);
  // 920 - 664 = 256: the last fragment is used whole.
  EXPECT_EQ(m.head()->payload, 920);
  auto* c = static_cast<uint8_t*>(m.Malloc(664));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(m.head(), nullptr);
  for (int i = 0; i < 920; ++i) ASSERT_EQ(c[i], 0) << "payload is zero-filled";

  LogCapture cap;
  EXPECT_EQ(m.Malloc(8), nullptr);
  EXPECT_TRUE(cap.contains("CMemory::Malloc"));

  EXPECT_EQ(m.Free(b), 1);  // into an empty list
  EXPECT_EQ(m.Free(c), 1);  // above the tail, adjacent: merges
  EXPECT_EQ(m.Free(a), 1);  // below the head, adjacent: merges
  EXPECT_EQ(m.head(), m.tail());
  EXPECT_EQ(m.head()->payload, 1024 - 24);

  int local = 0;
  EXPECT_EQ(m.Free(&local), 0);
  m.release();
  EXPECT_EQ(m.head(), nullptr);
}

TEST(CMemoryTest, MiddleFreesMergeBothSidesAndDoubleFreesAreRefused) {
  CMemory m;
  ASSERT_EQ(m.init(4096), 1);
  std::vector<void*> p;
  for (int i = 0; i < 5; ++i) p.push_back(m.Malloc(400));  // each split off
  ASSERT_EQ(m.Free(p[0]), 1);
  ASSERT_EQ(m.Free(p[4]), 1);  // merges with the rest of the block
  ASSERT_EQ(m.Free(p[2]), 1);  // between the two, no neighbours free
  EXPECT_EQ(m.head()->next->next, m.tail());
  LogCapture cap;
  EXPECT_EQ(m.Free(p[2]), -1);
  EXPECT_EQ(m.Free(p[0]), -1);
  EXPECT_FALSE(cap.lines().empty());
  ASSERT_EQ(m.Free(p[1]), 1);  // joins p[0] and p[2]
  ASSERT_EQ(m.Free(p[3]), 1);  // joins everything
  EXPECT_EQ(m.head(), m.tail());
  EXPECT_EQ(m.head()->payload, 4096 - 24);
}

}  // namespace
