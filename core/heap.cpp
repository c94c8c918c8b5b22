#include "core/heap.h"

#include <algorithm>
#include <atomic>
#include <cinttypes>
#include <cstdarg>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/log.h"
#include "core/trace.h"

// Block layout helpers. A block is a run of 8-byte words:
//   word 0  size (positive: free, negated: used)
//   word 1  free: previous free block   used, data heap: owner field
//   word 2  free: next free block
namespace {

inline int64_t& sizeWord(uint8_t* b) { return *reinterpret_cast<int64_t*>(b); }
inline int64_t sizeWord(const uint8_t* b) { return *reinterpret_cast<const int64_t*>(b); }
inline int64_t magnitude(const uint8_t* b) {
  const int64_t s = sizeWord(b);
  return s < 0 ? -s : s;
}
inline uint8_t*& prevFree(uint8_t* b) { return *reinterpret_cast<uint8_t**>(b + 8); }
inline uint8_t*& nextFree(uint8_t* b) { return *reinterpret_cast<uint8_t**>(b + 16); }
inline uint8_t* nextFree(const uint8_t* b) { return *reinterpret_cast<uint8_t* const*>(b + 16); }
inline uint8_t* prevFree(const uint8_t* b) { return *reinterpret_cast<uint8_t* const*>(b + 8); }
inline void**& ownerWord(uint8_t* b) { return *reinterpret_cast<void***>(b + 8); }
inline void** ownerWord(const uint8_t* b) { return *reinterpret_cast<void** const*>(b + 8); }

inline uint8_t* asBytes(void* p) { return static_cast<uint8_t*>(p); }
inline uintptr_t addr(const void* p) { return reinterpret_cast<uintptr_t>(p); }

constexpr PinSet kNoPins{};

// The index of the highest set bit of a non-zero word.
inline size_t highestBit(uint64_t word) { return 63 - static_cast<size_t>(__builtin_clzll(word)); }

// The best-fit index's key of a free block: size, then address.
inline uint64_t fitKey(int64_t size, uint32_t offset) { return static_cast<uint64_t>(size) << 32 | offset; }

std::atomic<bool> g_indexChecks{false};

// For the small steps of allocation and freeing, which the compiler would
// otherwise call out of line.
#define NF_HEAP_INLINE inline __attribute__((always_inline))

}  // namespace

void MemoryManager::setIndexChecks(bool on) { g_indexChecks.store(on, std::memory_order_relaxed); }

bool PinSet::contains(uintptr_t blockStart) const {
  size_t lo = 0;
  size_t hi = count;
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (starts[mid] == blockStart) return true;
    if (starts[mid] < blockStart) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------
// Set-up

bool MemoryManager::init(int32_t size, bool movable) {
  if (m_base != nullptr) return false;  // already holds a heap
  if (size < kMinBlock) return false;
  size &= ~(kHeapAlign - 1);  // blocks tile the heap in whole words
  auto* base = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (base == nullptr) return false;
  const size_t bits = static_cast<size_t>(size) / kHeapAlign;
  const size_t words = (bits + 63) / 64;
  auto* startBits = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
  auto* freeBits = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
  auto* freeSummary = static_cast<uint64_t*>(std::calloc((words + 63) / 64, sizeof(uint64_t)));
  auto* freeSummary2 = static_cast<uint64_t*>(std::calloc((words + 4095) / 4096, sizeof(uint64_t)));
  if (startBits == nullptr || freeBits == nullptr || freeSummary == nullptr || freeSummary2 == nullptr) {
    std::free(base);
    std::free(startBits);
    std::free(freeBits);
    std::free(freeSummary);
    std::free(freeSummary2);
    return false;
  }
  m_size = size;
  if (!allocIndex()) {
    m_size = 0;
    std::free(base);
    std::free(startBits);
    std::free(freeBits);
    std::free(freeSummary);
    std::free(freeSummary2);
    return false;
  }
  m_base = base;
  m_startBits = startBits;
  m_freeBits = freeBits;
  m_freeSummary = freeSummary;
  m_freeSummary2 = freeSummary2;
  m_size = size;
  m_movable = movable ? 1 : 0;
  m_headerSize = movable ? kDataHeapHeader : kObjectHeapHeader;
  m_blockCount = 1;
  m_freeBlockCount = 1;
  m_used = 0;
  m_peak = 0;
  sizeWord(base) = size;
  prevFree(base) = nullptr;
  nextFree(base) = nullptr;
  m_freeHead = base;
  m_freeTail = base;
  markStart(base);
  setFreeStart(base);
  clearIndex();
  indexInsert(base);
  return true;
}

void MemoryManager::destroy() {
  std::free(m_base);
  std::free(m_startBits);
  std::free(m_freeBits);
  std::free(m_freeSummary);
  std::free(m_freeSummary2);
  m_freeSummary2 = nullptr;
  m_base = nullptr;
  m_startBits = nullptr;
  m_freeBits = nullptr;
  m_freeSummary = nullptr;
  freeIndex();
  m_freeHead = nullptr;
  m_freeTail = nullptr;
  m_size = 0;
  m_blockCount = 0;
  m_freeBlockCount = 0;
  m_used = 0;
  m_peak = 0;
  m_movable = 0;
  m_headerSize = 0;
  m_collectHook = nullptr;
  m_collectContext = nullptr;
}

int32_t MemoryManager::needFor(int32_t n) const {
  if (n < 0) n = 0;
  int64_t need = ((static_cast<int64_t>(n) + kHeapAlign - 1) & ~int64_t{kHeapAlign - 1}) + m_headerSize;
  if (need < kMinBlock) need = kMinBlock;
  // Requests beyond int32 can never fit; keep the figure representable.
  if (need > (INT32_MAX & ~(kHeapAlign - 1))) need = INT32_MAX & ~(kHeapAlign - 1);
  return static_cast<int32_t>(need);
}


// ---------------------------------------------------------------------------
// Block-start bitmap

NF_HEAP_INLINE void MemoryManager::markStart(const void* block) {
  const size_t i = (addr(block) - addr(m_base)) / kHeapAlign;
  m_startBits[i >> 6] |= uint64_t{1} << (i & 63);
}

NF_HEAP_INLINE void MemoryManager::clearStart(const void* block) {
  const size_t i = (addr(block) - addr(m_base)) / kHeapAlign;
  m_startBits[i >> 6] &= ~(uint64_t{1} << (i & 63));
}

NF_HEAP_INLINE bool MemoryManager::isStart(const void* block) const {
  const size_t i = (addr(block) - addr(m_base)) / kHeapAlign;
  return (m_startBits[i >> 6] >> (i & 63)) & 1;
}

uint8_t* MemoryManager::blockStartAtOrBelow(const uint8_t* p) const {
  const size_t i = (addr(p) - addr(m_base)) / kHeapAlign;
  size_t w = i >> 6;
  const unsigned bit = static_cast<unsigned>(i & 63);
  uint64_t word = m_startBits[w] & (bit == 63 ? ~uint64_t{0} : ((uint64_t{1} << (bit + 1)) - 1));
  // The first word always has bit 0 set (the heap's first block), so the
  // scan ends inside the bitmap.
  while (word == 0) word = m_startBits[--w];
  const size_t found = (w << 6) + 63 - static_cast<size_t>(__builtin_clzll(word));
  return m_base + found * kHeapAlign;
}

// ---------------------------------------------------------------------------
// Free-start bitmap

NF_HEAP_INLINE void MemoryManager::setFreeStart(const void* block) {
  const size_t i = (addr(block) - addr(m_base)) / kHeapAlign;
  uint64_t* const bits = m_freeBits;
  uint64_t* const summary = m_freeSummary;
  uint64_t* const summary2 = m_freeSummary2;
  bits[i >> 6] |= uint64_t{1} << (i & 63);
  summary[i >> 12] |= uint64_t{1} << ((i >> 6) & 63);
  summary2[i >> 18] |= uint64_t{1} << ((i >> 12) & 63);
}

NF_HEAP_INLINE void MemoryManager::clearFreeStart(const void* block) {
  const size_t i = (addr(block) - addr(m_base)) / kHeapAlign;
  uint64_t& word = m_freeBits[i >> 6];
  word &= ~(uint64_t{1} << (i & 63));
  if (word == 0) clearFreeSummaries(i);
}

// The bitmap word of free-start bit i has emptied.
NF_HEAP_INLINE void MemoryManager::clearFreeSummaries(size_t i) {
  uint64_t* const summaries2 = m_freeSummary2;
  uint64_t& summary = m_freeSummary[i >> 12];
  summary &= ~(uint64_t{1} << ((i >> 6) & 63));
  if (summary == 0) summaries2[i >> 18] &= ~(uint64_t{1} << ((i >> 12) & 63));
}

NF_HEAP_INLINE bool MemoryManager::isFreeStart(const void* block) const {
  const size_t i = (addr(block) - addr(m_base)) / kHeapAlign;
  return (m_freeBits[i >> 6] >> (i & 63)) & 1;
}

// The free block with the highest start below block, or null: the bitmap
// word below it, else the summary word, else the second summary.
NF_HEAP_INLINE uint8_t* MemoryManager::freeStartBelow(const uint8_t* block) const {
  const size_t i = (addr(block) - addr(m_base)) / kHeapAlign;
  size_t w = i >> 6;
  uint64_t word = m_freeBits[w] & ((uint64_t{1} << (i & 63)) - 1);  // the bits below i
  if (word == 0) {
    size_t sw = w >> 6;
    uint64_t summary = m_freeSummary[sw] & ((uint64_t{1} << (w & 63)) - 1);  // the words below w
    if (summary == 0) {
      size_t s2w = sw >> 6;
      uint64_t summary2 = m_freeSummary2[s2w] & ((uint64_t{1} << (sw & 63)) - 1);  // the summary words below sw
      while (summary2 == 0) {
        if (s2w == 0) return nullptr;
        summary2 = m_freeSummary2[--s2w];
      }
      sw = (s2w << 6) + highestBit(summary2);
      summary = m_freeSummary[sw];
    }
    w = (sw << 6) + highestBit(summary);
    word = m_freeBits[w];
  }
  return m_base + ((w << 6) + highestBit(word)) * kHeapAlign;
}

// ---------------------------------------------------------------------------
// Best-fit index

namespace {
// Windows of 512 bytes at most: one spans a word of the free-start bitmap.
constexpr uint32_t kMaxWindowShift = 9;

// The window of a bin: the largest power of two no greater than the least
// distance between the starts of two free blocks of its size (the size and
// a used block of kMinBlock bytes between them), at most 512 bytes.
uint32_t windowShift(size_t bin) {
  const auto distance = static_cast<uint64_t>(bin) * kHeapAlign + kMinBlock;
  const auto shift = static_cast<uint32_t>(63 - __builtin_clzll(distance));
  return std::min<uint32_t>(shift, kMaxWindowShift);
}

inline size_t wordsFor(size_t bits) { return (bits + 63) / 64; }
}  // namespace

bool MemoryManager::allocIndex() {
  static_assert((1u << kMaxWindowShift) / kHeapAlign <= 64, "a window spans one word of the free-start bitmap at most");
  size_t words = 0;
  for (size_t bin = 0; bin < static_cast<size_t>(kFitBins); ++bin) {
    const size_t level0 = wordsFor((static_cast<size_t>(m_size) + (size_t{1} << windowShift(bin)) - 1) >> windowShift(bin));
    const size_t level1 = wordsFor(level0);
    words += level0 + level1 + wordsFor(level1);
  }
  m_binWords = static_cast<uint64_t*>(std::calloc(words, sizeof(uint64_t)));
  if (m_binWords == nullptr) return false;
  uint64_t* next = m_binWords;
  for (size_t bin = 0; bin < static_cast<size_t>(kFitBins); ++bin) {
    BinMap& m = m_bins[bin];
    m.shift = windowShift(bin);
    const size_t level0 = wordsFor((static_cast<size_t>(m_size) + (size_t{1} << m.shift) - 1) >> m.shift);
    const size_t level1 = wordsFor(level0);
    m.level0 = next;
    m.level1 = next + level0;
    m.level2 = next + level0 + level1;
    m.total = 0;
    next += level0 + level1 + wordsFor(level1);
  }
  return true;
}

void MemoryManager::freeIndex() {
  std::free(m_binWords);
  m_binWords = nullptr;
  std::fill(std::begin(m_bins), std::end(m_bins), BinMap{});
  std::fill(std::begin(m_fitBinsInUse), std::end(m_fitBinsInUse), 0);
  m_fitLarge.clear();
}

NF_HEAP_INLINE void MemoryManager::windowSet(size_t bin, size_t window) {
  const BinMap& m = m_bins[bin];
  uint64_t* const level0 = m.level0;
  uint64_t* const level1 = m.level1;
  uint64_t* const level2 = m.level2;
  level0[window >> 6] |= uint64_t{1} << (window & 63);
  level1[window >> 12] |= uint64_t{1} << ((window >> 6) & 63);
  level2[window >> 18] |= uint64_t{1} << ((window >> 12) & 63);
}

NF_HEAP_INLINE void MemoryManager::windowClear(size_t bin, size_t window) {
  const BinMap& m = m_bins[bin];
  uint64_t& word = m.level0[window >> 6];
  word &= ~(uint64_t{1} << (window & 63));
  if (word != 0) return;
  // The top bit follows without a branch: a bin's summary word often
  // empties and fills again, which no predictor follows.
  const uint64_t summary = m.level1[window >> 12] &= ~(uint64_t{1} << ((window >> 6) & 63));
  m.level2[window >> 18] &= ~(static_cast<uint64_t>(summary == 0) << ((window >> 12) & 63));
}

// The in-use bit changes without a branch: bins often swing between empty
// and one block, which no predictor follows.
NF_HEAP_INLINE void MemoryManager::binAdd(size_t bin, size_t offset) {
  BinMap& m = m_bins[bin];
  ++m.total;
  m_fitBinsInUse[bin >> 6] |= uint64_t{1} << (bin & 63);
  windowSet(bin, offset >> m.shift);
}

NF_HEAP_INLINE void MemoryManager::binRemove(size_t bin, size_t offset) {
  BinMap& m = m_bins[bin];
  const uint32_t left = --m.total;
  m_fitBinsInUse[bin >> 6] &= ~(static_cast<uint64_t>(left == 0) << (bin & 63));
  windowClear(bin, offset >> m.shift);
}

// The lowest marked window, then the first free block of the bin's size
// that starts in it, with the words read on the way.
NF_HEAP_INLINE MemoryManager::BinSpot MemoryManager::binFind(size_t bin) const {
  const BinMap& m = m_bins[bin];
  BinSpot at;
  at.top = 0;
  at.tops = m.level2[0];
  while (at.tops == 0) [[unlikely]] at.tops = m.level2[++at.top];  // one word unless the heap exceeds 8 MB
  at.summary = (at.top << 6) + static_cast<size_t>(__builtin_ctzll(at.tops));
  at.words = m.level1[at.summary];
  at.word = (at.summary << 6) + static_cast<size_t>(__builtin_ctzll(at.words));
  at.windows = m.level0[at.word];
  const size_t first = ((at.word << 6) + static_cast<size_t>(__builtin_ctzll(at.windows))) << (m.shift - 3);
  const auto size = static_cast<int64_t>(bin) * kHeapAlign;
  uint8_t* const base = m_base;
  for (uint64_t bits = m_freeBits[first >> 6] >> (first & 63); bits != 0; bits &= bits - 1) {
    at.start = first + static_cast<size_t>(__builtin_ctzll(bits));
    at.block = base + at.start * kHeapAlign;
    if (sizeWord(at.block) == size) [[likely]] return at;
  }
  std::fprintf(stderr, "MemoryManager: bin of %lld bytes marks a window without such a free block\n", static_cast<long long>(size));
  std::abort();
}

NF_HEAP_INLINE uint8_t* MemoryManager::binLowest(size_t bin) const { return binFind(bin).block; }

// binLowest and the block's removal from the bin in one pass: the levels
// just read lose their lowest bit. The block leaves the free-start bitmap
// too.
NF_HEAP_INLINE uint8_t* MemoryManager::binTakeLowest(size_t bin) {
  const BinSpot at = binFind(bin);
  // Locals: each store below would otherwise make the compiler read the
  // members again.
  BinMap& m = m_bins[bin];
  uint64_t* const level0 = m.level0;
  uint64_t* const level1 = m.level1;
  uint64_t* const level2 = m.level2;
  uint64_t& freeWord = m_freeBits[at.start >> 6];
  const uint64_t windowsLeft = at.windows & (at.windows - 1);
  level0[at.word] = windowsLeft;
  if (windowsLeft == 0) {
    const uint64_t wordsLeft = at.words & (at.words - 1);
    level1[at.summary] = wordsLeft;
    level2[at.top] = wordsLeft == 0 ? at.tops & (at.tops - 1) : at.tops;
  }
  const uint32_t left = --m.total;
  m_fitBinsInUse[bin >> 6] &= ~(static_cast<uint64_t>(left == 0) << (bin & 63));
  freeWord &= ~(uint64_t{1} << (at.start & 63));
  if (freeWord == 0) clearFreeSummaries(at.start);
  return at.block;
}

// Large blocks: out of line, as they are rare.
__attribute__((noinline)) void MemoryManager::largeInsert(uint64_t key) {
  m_fitLarge.insert(std::lower_bound(m_fitLarge.begin(), m_fitLarge.end(), key), key);
}

__attribute__((noinline)) void MemoryManager::largeRemove(uint64_t key) {
  const auto it = std::lower_bound(m_fitLarge.begin(), m_fitLarge.end(), key);
  if (it != m_fitLarge.end() && *it == key) m_fitLarge.erase(it);
}

__attribute__((noinline)) uint8_t* MemoryManager::largeFit(int32_t need) const {
  const auto it = std::lower_bound(m_fitLarge.begin(), m_fitLarge.end(), fitKey(std::max(need, kFitBinMax + 1), 0));
  return it == m_fitLarge.end() ? nullptr : m_base + static_cast<uint32_t>(*it);
}

NF_HEAP_INLINE void MemoryManager::indexInsert(const uint8_t* block) {
  const int64_t size = sizeWord(block);
  const auto offset = static_cast<size_t>(block - m_base);
  if (size <= kFitBinMax) [[likely]] {
    binAdd(static_cast<size_t>(size) / kHeapAlign, offset);
  } else {
    largeInsert(fitKey(size, static_cast<uint32_t>(offset)));
  }
}

// Called before a free block changes size or stops being free.
NF_HEAP_INLINE void MemoryManager::indexRemove(const uint8_t* block) {
  const int64_t size = sizeWord(block);
  const auto offset = static_cast<size_t>(block - m_base);
  if (size <= kFitBinMax) [[likely]] {
    binRemove(static_cast<size_t>(size) / kHeapAlign, offset);
  } else {
    largeRemove(fitKey(size, static_cast<uint32_t>(offset)));
  }
}

// A large block that stays large changes its key in place: the entries
// between its old and new place shift by one (one move, where a removal and
// an insertion would make two).
__attribute__((noinline)) void MemoryManager::indexMoveLarge(uint64_t oldKey, uint64_t newKey) {
  const auto begin = m_fitLarge.begin();
  const auto end = m_fitLarge.end();
  const auto it = std::lower_bound(begin, end, oldKey);
  const auto pos = std::lower_bound(begin, end, newKey);
  if (pos <= it) {
    std::copy_backward(pos, it, it + 1);
    *pos = newKey;
  } else {
    std::copy(it + 1, pos, it);
    *(pos - 1) = newKey;
  }
}

// Clears only the words the summaries name, so the pages of bins never
// used stay untouched.
void MemoryManager::clearIndex() {
  for (BinMap& m : m_bins) {
    if (m.level0 == nullptr) continue;
    const size_t level1 = wordsFor(wordsFor((static_cast<size_t>(m_size) + (size_t{1} << m.shift) - 1) >> m.shift));
    for (size_t top = 0; top < wordsFor(level1); ++top) {
      for (uint64_t tops = m.level2[top]; tops != 0; tops &= tops - 1) {
        const size_t summary = (top << 6) + static_cast<size_t>(__builtin_ctzll(tops));
        for (uint64_t words = m.level1[summary]; words != 0; words &= words - 1) {
          m.level0[(summary << 6) + static_cast<size_t>(__builtin_ctzll(words))] = 0;
        }
        m.level1[summary] = 0;
      }
      m.level2[top] = 0;
    }
    m.total = 0;
  }
  std::fill(std::begin(m_fitBinsInUse), std::end(m_fitBinsInUse), 0);
  m_fitLarge.clear();
}

void MemoryManager::rebuildIndex() {
  clearIndex();
  for (uint8_t* b = asBytes(m_freeHead); b != nullptr; b = nextFree(b)) indexInsert(b);
}

inline void MemoryManager::verifyIndex(const char* operation) const {
  if (g_indexChecks.load(std::memory_order_relaxed)) [[unlikely]] checkIndexOrStop(operation);
}

void MemoryManager::checkIndexOrStop(const char* operation) const {
  char why[256] = "";
  if (checkIndex(why, sizeof why)) return;
  std::fprintf(stderr, "MemoryManager: after %s the best-fit index and the free list differ: %s\n", operation, why);
  std::abort();
}

// The block a payload address would belong to, from the address alone (no
// lock needed: the heap's place and header size never change while it
// lives); null when it cannot be a block of this heap.
NF_HEAP_INLINE uint8_t* MemoryManager::blockOfPayload(const void* payload) const {
  // The block's offset; below the heap it wraps round to a huge value. The
  // header is a whole number of words, so the block is aligned when the
  // payload is.
  const uintptr_t off = addr(payload) - addr(m_base) - static_cast<uintptr_t>(m_headerSize);
  if (off >= static_cast<uintptr_t>(m_size) || (off & (kHeapAlign - 1)) != 0) return nullptr;
  return m_base + off;
}

NF_HEAP_INLINE uint8_t* MemoryManager::usedBlockOf(const void* payload) const {
  uint8_t* block = blockOfPayload(payload);
  if (block == nullptr || !isStart(block) || sizeWord(block) >= 0) return nullptr;
  return block;
}
// ---------------------------------------------------------------------------
// Free list

// The smallest free block of at least need bytes, the lowest of equals: the
// lowest block of the first bin in use from need's size up, else the first
// large block of at least need bytes.
NF_HEAP_INLINE void* MemoryManager::findBestFit(int32_t need) {
  if (need <= kFitBinMax) {
    const size_t first = need <= 0 ? 0 : (static_cast<size_t>(need) + kHeapAlign - 1) / kHeapAlign;
    size_t w = first >> 6;
    uint64_t bins = m_fitBinsInUse[w] & (~uint64_t{0} << (first & 63));
    while (bins == 0 && ++w < std::size(m_fitBinsInUse)) bins = m_fitBinsInUse[w];
    if (bins != 0) [[likely]] return binLowest((w << 6) + static_cast<size_t>(__builtin_ctzll(bins)));
  }
  return largeFit(need);
}

void* MemoryManager::bestFit(int32_t need) {
  if (m_base == nullptr) return nullptr;
  platform::LockGuard guard(m_lock);
  return findBestFit(need);
}

void* MemoryManager::findFit(int32_t need, const void* excludeA, const void* excludeB) const {
  uint8_t* best = nullptr;
  for (uint8_t* b = asBytes(m_freeHead); b != nullptr; b = nextFree(b)) {
    if (b == excludeA || b == excludeB) continue;
    const int64_t s = sizeWord(b);
    if (s < need) continue;
    if (s == need) return b;
    if (best == nullptr || s < sizeWord(best)) best = b;
  }
  return best;
}

void* MemoryManager::findBestFitExcluding(int32_t need, const void* excludeA, const void* excludeB) const {
  platform::LockGuard guard(m_lock);
  return findFit(need, excludeA, excludeB);
}

// A free block still in the index: a large block whose rest stays large
// keeps its entry, re-keyed; any other leaves the index first.
NF_HEAP_INLINE void MemoryManager::carve(void* blockPtr, int32_t need) {
  uint8_t* block = asBytes(blockPtr);
  const int64_t size = sizeWord(block);
  const int64_t rest = size - need;
  clearFreeStart(block);
  if (rest > kFitBinMax && rest > m_headerSize + kSplitSlack) {
    carveUnindexed(block, need, fitKey(size, static_cast<uint32_t>(block - m_base)));
  } else {
    indexRemove(block);
    carveUnindexed(block, need, 0);
  }
}

// The block has left the index and the free-start bitmap already, unless
// largeKey names its index entry (to be re-keyed to the rest). A rest that
// splits off enters both.
NF_HEAP_INLINE void MemoryManager::carveUnindexed(uint8_t* block, int32_t need, uint64_t largeKey) {
  const int64_t size = sizeWord(block);
  const int64_t rest = size - need;
  uint8_t* prev = prevFree(block);
  uint8_t* next = nextFree(block);
  int64_t taken = size;
  if (rest <= m_headerSize + kSplitSlack) [[likely]] {
    // Used whole: the request may receive up to header + 32 spare bytes.
    if (prev != nullptr) {
      nextFree(prev) = next;
    } else {
      m_freeHead = next;
    }
    if (next != nullptr) {
      prevFree(next) = prev;
    } else {
      m_freeTail = prev;
    }
    --m_freeBlockCount;
  } else {
    uint8_t* restBlock = block + need;
    sizeWord(restBlock) = rest;
    prevFree(restBlock) = prev;
    nextFree(restBlock) = next;
    if (prev != nullptr) {
      nextFree(prev) = restBlock;
    } else {
      m_freeHead = restBlock;
    }
    if (next != nullptr) {
      prevFree(next) = restBlock;
    } else {
      m_freeTail = restBlock;
    }
    markStart(restBlock);
    setFreeStart(restBlock);
    if (largeKey != 0) {
      indexMoveLarge(largeKey, fitKey(rest, static_cast<uint32_t>(restBlock - m_base)));
    } else {
      indexInsert(restBlock);
    }
    ++m_blockCount;
    taken = need;
  }
  sizeWord(block) = -taken;
  if (m_movable) ownerWord(block) = nullptr;
  m_used += static_cast<int32_t>(taken);
  if (m_used > m_peak) m_peak = m_used;
}

// The free block a absorbs its successor in the free list, which begins
// exactly where a ends.
void MemoryManager::absorbNextFree(uint8_t* a) {
  uint8_t* next = nextFree(a);
  sizeWord(a) += sizeWord(next);
  nextFree(a) = nextFree(next);
  if (nextFree(a) != nullptr) {
    prevFree(nextFree(a)) = a;
  } else {
    m_freeTail = a;
  }
  clearStart(next);
  clearFreeStart(next);
  --m_blockCount;
  --m_freeBlockCount;
}

// Merges a newly freed block (linked, not yet in the index) with free
// neighbours on both sides and enters the result in the index. Gives the
// start of the merged block.
NF_HEAP_INLINE void* MemoryManager::coalesce(uint8_t* block) {
  uint8_t* merged = block;
  uint8_t* prev = prevFree(block);
  uint64_t largeKey = 0;  // the key of a large predecessor that grows, re-keyed at the end
  if (prev != nullptr && prev + sizeWord(prev) == block) {
    if (sizeWord(prev) > kFitBinMax) {
      largeKey = fitKey(sizeWord(prev), static_cast<uint32_t>(prev - m_base));
    } else {
      indexRemove(prev);
    }
    absorbNextFree(prev);
    merged = prev;
  }
  uint8_t* next = nextFree(merged);
  if (next != nullptr && merged + sizeWord(merged) == next) {
    indexRemove(next);
    absorbNextFree(merged);
  }
  if (largeKey != 0) {
    indexMoveLarge(largeKey, fitKey(sizeWord(merged), static_cast<uint32_t>(merged - m_base)));
  } else {
    indexInsert(merged);
  }
  return merged;
}

// Links a block whose size word is already positive into the free list in
// address order (after the free block that starts highest below it) and
// merges it with free neighbours. Gives the start of the merged block. The
// caller has already counted it as free.
NF_HEAP_INLINE void* MemoryManager::releaseBlock(uint8_t* block) {
  uint8_t* after = freeStartBelow(block);  // will precede it
  uint8_t* before = after != nullptr ? nextFree(after) : asBytes(m_freeHead);  // will follow it
  const bool joinsAfter = after != nullptr && after + sizeWord(after) == block;
  const bool joinsBefore = block + sizeWord(block) == before;
  if (joinsAfter || joinsBefore) [[unlikely]] return releaseJoining(block, after, before);
  // Between used neighbours: marked, indexed and linked as it is.
  setFreeStart(block);
  indexInsert(block);
  linkBetween(block, after, before);
  return block;
}

// Links a free block into the list between two neighbours (null: the head
// or the tail).
NF_HEAP_INLINE void MemoryManager::linkBetween(uint8_t* block, uint8_t* after, uint8_t* before) {
  prevFree(block) = after;
  nextFree(block) = before;
  if (after != nullptr) {
    nextFree(after) = block;
  } else {
    m_freeHead = block;
  }
  if (before != nullptr) {
    prevFree(before) = block;
  } else {
    m_freeTail = block;
  }
}

// releaseBlock for a block with a free neighbour: linked, then merged.
__attribute__((noinline)) void* MemoryManager::releaseJoining(uint8_t* block, uint8_t* after, uint8_t* before) {
  linkBetween(block, after, before);
  setFreeStart(block);
  return coalesce(block);
}

__attribute__((noinline, cold)) static void logBadFree(const void* p) {
  debugLog("MemoryManager::free: bad block 0x%llx", static_cast<unsigned long long>(addr(p)));
}

int32_t MemoryManager::free(void* p) {
  if (!contains(p)) return 0;
  uint8_t* const block = blockOfPayload(p);
  platform::LockGuard guard(m_lock);
  if (block == nullptr || !isStart(block) || sizeWord(block) >= 0) [[unlikely]] {
    logBadFree(p);
    return -1;
  }
  const int64_t bytes = -sizeWord(block);
  sizeWord(block) = bytes;
  ++m_freeBlockCount;
  m_used -= static_cast<int32_t>(bytes);
  releaseBlock(block);
  verifyIndex("free");
  return 1;
}

void MemoryManager::freeBlocks(void* const* payloads, size_t n) {
  if (m_base == nullptr || n == 0) return;
  platform::LockGuard guard(m_lock);
  uint8_t* runStart = nullptr;  // used blocks gathered so far, adjacent
  int64_t runBytes = 0;
  auto release = [&] {
    if (runStart == nullptr) return;
    sizeWord(runStart) = runBytes;
    ++m_freeBlockCount;
    m_used -= static_cast<int32_t>(runBytes);
    releaseBlock(runStart);
    runStart = nullptr;
  };
  for (size_t i = 0; i < n; ++i) {
    uint8_t* block = usedBlockOf(payloads[i]);
    if (block == nullptr || block == runStart) {  // not a used block, or named twice
      logBadFree(payloads[i]);
      continue;
    }
    const int64_t bytes = -sizeWord(block);
    if (runStart != nullptr && block + bytes == runStart) {
      clearStart(runStart);
      runStart = block;
    } else if (runStart != nullptr && runStart + runBytes == block) {
      clearStart(block);
    } else {
      release();
      runStart = block;
      runBytes = bytes;
      continue;
    }
    runBytes += bytes;
    --m_blockCount;
  }
  release();
  verifyIndex("freeBlocks");
}

// ---------------------------------------------------------------------------
// Allocation

// Carves the chosen block and gives its payload; the owner field, when
// given, is recorded (movable heap) and set.
NF_HEAP_INLINE void* MemoryManager::take(uint8_t* block, int32_t need, void** ownerField) {
  carve(block, need);
  return finishTake(block, ownerField);
}

// The owner and the debug check of a carved block; gives its payload.
NF_HEAP_INLINE void* MemoryManager::finishTake(uint8_t* block, void** ownerField) {
  void* payload = block + m_headerSize;
  if (ownerField != nullptr) {
    if (m_movable) ownerWord(block) = ownerField;
    *ownerField = payload;
  }
  verifyIndex("alloc");
  return payload;
}

// The largest request whose need is figured without overflow in 32 bits.
constexpr int32_t kPlainRequest = INT32_MAX - 64;

NF_HEAP_INLINE void* MemoryManager::allocate(int32_t n, void** ownerField) {
  // Without a heap no bin is in use and no large block listed, so the
  // search below finds nothing and allocateAfterMiss gives null.
  if (n < 0 || n > kPlainRequest) [[unlikely]] return allocateRare(n, ownerField);
  const int32_t need = std::max(kMinBlock, ((n + kHeapAlign - 1) & ~(kHeapAlign - 1)) + m_headerSize);
  // Debug switch: every allocation of the movable heap first moves every
  // block it can, so code that keeps a raw pointer into a block across an
  // allocation shows up at once.
  if (m_stressCompaction) [[unlikely]] {
    if (m_movable && m_collectHook != nullptr) m_collectHook(this, kMoveEverything, m_collectContext);
  }
  m_lock.enter();
  // The first bin in use from need's size up gives its lowest block, taken
  // out of the bin as it is found; no bin, the large blocks.
  const size_t firstBin = static_cast<size_t>(need) / kHeapAlign;
  if (firstBin < static_cast<size_t>(kFitBins)) [[likely]] {
    size_t w = firstBin >> 6;
    uint64_t bins = m_fitBinsInUse[w] & (~uint64_t{0} << (firstBin & 63));
    while (bins == 0 && ++w < std::size(m_fitBinsInUse)) bins = m_fitBinsInUse[w];
    if (bins != 0) [[likely]] {
      uint8_t* block = binTakeLowest((w << 6) + static_cast<size_t>(__builtin_ctzll(bins)));
      carveUnindexed(block, need, 0);
      void* payload = finishTake(block, ownerField);
      m_lock.leave();
      return payload;
    }
  }
  auto* block = asBytes(largeFit(need));
  if (block == nullptr) [[unlikely]] return allocateAfterMiss(need, ownerField);
  void* payload = take(block, need, ownerField);
  m_lock.leave();
  return payload;
}

// A bad size, a huge one, or no heap.
__attribute__((noinline)) void* MemoryManager::allocateRare(int32_t n, void** ownerField) {
  if (m_base == nullptr) return nullptr;
  if (n < 0) {
    debugLog("MemoryManager::alloc: bad size %d", n);
    return nullptr;
  }
  const int32_t need = needFor(n);
  m_lock.enter();
  auto* block = asBytes(findBestFit(need));
  if (block == nullptr) return allocateAfterMiss(need, ownerField);
  void* payload = take(block, need, ownerField);
  m_lock.leave();
  return payload;
}

// No free block fits: collect (or, without a collector, compact a movable
// heap) and try again. Entered with the lock held; leaves it.
__attribute__((noinline)) void* MemoryManager::allocateAfterMiss(int32_t need, void** ownerField) {
  if (m_base == nullptr) {
    m_lock.leave();
    return nullptr;
  }
  uint8_t* block = nullptr;
  if (m_collectHook != nullptr) {
    // The collector frees into this heap, possibly from other threads.
    m_lock.leave();
    m_collectHook(this, need, m_collectContext);
    m_lock.enter();
    block = asBytes(findBestFit(need));
  }
  if (block == nullptr && m_movable) {
    if (static_cast<int64_t>(m_used) + need >= m_size) {
      debugLog("totalFragmentSizeNeeded=%d m_heapUsed=%d m_heapSize=%d", need, m_used, m_size);
      verifyIndex("alloc");
      m_lock.leave();
      return nullptr;
    }
    // With a hook, the collector compacts while the other threads stand still.
    if (m_collectHook == nullptr) {
      block = asBytes(compactBetweenFree(need, kNoPins));
      if (block == nullptr) block = asBytes(compactAfterLargest(need, kNoPins));
    }
  }
  if (block == nullptr) {
    debugLog("totalFragmentSizeNeeded=%d m_heapUsed=%d m_heapSize=%d", need, m_used, m_size);
    verifyIndex("alloc");
    m_lock.leave();
    return nullptr;
  }
  void* payload = take(block, need, ownerField);
  m_lock.leave();
  return payload;
}

void* MemoryManager::alloc(int32_t n) { return allocate(n, nullptr); }

void* MemoryManager::allocOwned(int32_t n, void** ownerField) { return allocate(n, ownerField); }

void MemoryManager::setOwner(void* p, void** ownerField) {
  if (!m_movable || !contains(p)) return;
  platform::LockGuard guard(m_lock);
  uint8_t* block = usedBlockOf(p);
  if (block == nullptr) {
    debugLog("MemoryManager::setOwner: bad block 0x%llx", static_cast<unsigned long long>(addr(p)));
    return;
  }
  ownerWord(block) = ownerField;
}

int32_t MemoryManager::blockSize(const void* p) const {
  if (!contains(p)) return 0;
  platform::LockGuard guard(m_lock);
  const uint8_t* block = usedBlockOf(p);
  return block == nullptr ? 0 : static_cast<int32_t>(-sizeWord(block) - m_headerSize);
}

void** MemoryManager::ownerOf(const void* p) const {
  if (!m_movable || !contains(p)) return nullptr;
  platform::LockGuard guard(m_lock);
  const uint8_t* block = usedBlockOf(p);
  return block == nullptr ? nullptr : ownerWord(block);
}

void* MemoryManager::usedPayloadContaining(const void* p) const {
  if (!contains(p)) return nullptr;
  platform::LockGuard guard(m_lock);
  uint8_t* block = blockStartAtOrBelow(static_cast<const uint8_t*>(p));
  const int64_t s = sizeWord(block);
  if (s >= 0 || addr(p) >= addr(block) + static_cast<uintptr_t>(-s)) return nullptr;
  return block + m_headerSize;
}

// ---------------------------------------------------------------------------
// Compaction

bool MemoryManager::canMove(uint8_t* block, const PinSet& pins) const {
  return m_movable && ownerWord(block) != nullptr && !pins.contains(addr(block));
}

// Moves the run of used blocks [src, src + bytes) into the free block dst.
// Owners are patched; the old place is freed and merges with its free
// neighbours. Gives the start of the merged free block.
void* MemoryManager::moveRun(uint8_t* src, int32_t bytes, uint8_t* dst) {
  carve(dst, bytes);
  const int64_t dstBytes = -sizeWord(dst);
  std::memcpy(dst, src, static_cast<size_t>(bytes));
  int32_t blocks = 0;
  uint8_t* last = dst;
  for (uint8_t* b = dst; b < dst + bytes; b += -sizeWord(b)) {
    markStart(b);
    if (void** owner = ownerWord(b); owner != nullptr) *owner = b + m_headerSize;
    last = b;
    ++blocks;
  }
  // The slack of an unsplit destination joins the last block moved.
  sizeWord(last) -= dstBytes - bytes;
  m_blockCount += blocks - 1;

  // The old run becomes one used block and is freed.
  for (uint8_t* b = src + (-sizeWord(src)); b < src + bytes; b += -sizeWord(b)) clearStart(b);
  m_blockCount -= blocks - 1;
  sizeWord(src) = bytes;
  ++m_freeBlockCount;
  m_used -= bytes;
  return releaseBlock(src);
}

int32_t MemoryManager::moveAllDown(const PinSet& pins) {
  platform::LockGuard guard(m_lock);
  int32_t moves = 0;
  uint8_t* const end = m_base + m_size;
  uint8_t* b = m_base;
  while (b < end) {
    const int64_t size = sizeWord(b);
    if (size < 0 && canMove(b, pins)) {
      const int32_t bytes = static_cast<int32_t>(-size);
      uint8_t* dst = nullptr;
      for (uint8_t* f = asBytes(m_freeHead); f != nullptr && f < b; f = nextFree(f)) {
        if (sizeWord(f) >= bytes) {
          dst = f;
          break;
        }
      }
      if (dst != nullptr) {
        auto* merged = asBytes(moveRun(b, bytes, dst));
        ++moves;
        b = merged + sizeWord(merged);
        continue;
      }
    }
    b += size < 0 ? -size : size;
  }
  verifyIndex("moveAllDown");
  return moves;
}

void* MemoryManager::compactBetweenFree(int32_t need, const PinSet& pins) {
  for (int32_t moves = 0; moves < kCompactMoves; ++moves) {
    uint8_t* bestF = nullptr;
    uint8_t* bestDst = nullptr;
    int64_t bestGain = INT64_MIN;
    for (uint8_t* f = asBytes(m_freeHead); f != nullptr && nextFree(f) != nullptr; f = nextFree(f)) {
      uint8_t* g = nextFree(f);
      uint8_t* run = f + sizeWord(f);
      const int64_t gap = g - run;
      const int64_t gain = sizeWord(f) + sizeWord(g) - gap;
      if (gain <= bestGain) continue;
      bool movable = true;
      for (uint8_t* b = run; b < g && movable; b += -sizeWord(b)) movable = canMove(b, pins);
      if (!movable) continue;
      uint8_t* dst = asBytes(findFit(static_cast<int32_t>(gap), f, g));
      if (dst == nullptr) continue;
      bestF = f;
      bestDst = dst;
      bestGain = gain;
    }
    if (bestF == nullptr) return nullptr;
    uint8_t* run = bestF + sizeWord(bestF);
    const auto gap = static_cast<int32_t>(nextFree(bestF) - run);
    auto* f = asBytes(moveRun(run, gap, bestDst));
    if (sizeWord(f) >= need) return f;
  }
  return nullptr;
}

void* MemoryManager::compactAfterLargest(int32_t need, const PinSet& pins) {
  uint8_t* const end = m_base + m_size;
  for (int32_t round = 0; round < kCompactRounds; ++round) {
    uint8_t* largest = nullptr;
    for (uint8_t* b = asBytes(m_freeHead); b != nullptr; b = nextFree(b)) {
      if (end - b < need) break;  // cannot grow to need before the heap ends
      if (largest == nullptr || sizeWord(b) > sizeWord(largest)) largest = b;
    }
    if (largest == nullptr) return nullptr;
    if (sizeWord(largest) >= need) return largest;
    while (largest + sizeWord(largest) < end) {
      uint8_t* follower = largest + sizeWord(largest);
      if (!canMove(follower, pins)) break;
      const auto bytes = static_cast<int32_t>(-sizeWord(follower));
      uint8_t* dst = asBytes(findFit(bytes, largest, follower));
      if (dst == nullptr) break;
      largest = asBytes(moveRun(follower, bytes, dst));
      if (sizeWord(largest) >= need) return largest;
    }
  }
  return nullptr;
}

void* MemoryManager::compactFor(int32_t need, const PinSet& pins) {
  if (m_base == nullptr) return nullptr;
  platform::LockGuard guard(m_lock);
  void* found = findBestFit(need);
  if (found == nullptr && m_movable && static_cast<int64_t>(m_used) + need < m_size) {
    found = compactBetweenFree(need, pins);
    if (found == nullptr) found = compactAfterLargest(need, pins);
  }
  verifyIndex("compaction");
  return found;
}

void* MemoryManager::compact(int32_t need) { return compactFor(need, kNoPins); }

// ---------------------------------------------------------------------------
// Maintenance and diagnostics

void MemoryManager::rebuildFreeList() {
  if (m_base == nullptr) return;
  platform::LockGuard guard(m_lock);
  uint8_t* const end = m_base + m_size;
  uint8_t* last = nullptr;
  int32_t frees = 0;
  m_freeHead = nullptr;
  for (uint8_t* b = m_base; b < end; b += magnitude(b)) {
    if (sizeWord(b) <= 0) continue;
    prevFree(b) = last;
    nextFree(b) = nullptr;
    if (last != nullptr) {
      nextFree(last) = b;
    } else {
      m_freeHead = b;
    }
    last = b;
    ++frees;
  }
  m_freeTail = last;
  m_freeBlockCount = frees;
  const size_t words = (static_cast<size_t>(m_size) / kHeapAlign + 63) / 64;
  std::fill(m_freeBits, m_freeBits + words, 0);
  std::fill(m_freeSummary, m_freeSummary + (words + 63) / 64, 0);
  std::fill(m_freeSummary2, m_freeSummary2 + (words + 4095) / 4096, 0);
  for (uint8_t* b = asBytes(m_freeHead); b != nullptr; b = nextFree(b)) setFreeStart(b);
  rebuildIndex();
  verifyIndex("rebuildFreeList");
}

void MemoryManager::walkBlocks() const {
  if (m_base == nullptr) return;
  platform::LockGuard guard(m_lock);
  const uint8_t* const end = m_base + m_size;
  for (const uint8_t* b = m_base; b < end; b += magnitude(b)) {
  }
}

void MemoryManager::walkFreeList() const {
  platform::LockGuard guard(m_lock);
  for (const uint8_t* b = static_cast<const uint8_t*>(m_freeHead); b != nullptr; b = nextFree(b)) {
  }
}

namespace {
// Writes the first fault found by checkInvariants; always false.
__attribute__((format(printf, 3, 4))) bool invariantFault(char* why, size_t whyBytes, const char* format, ...) {
  if (why != nullptr && whyBytes > 0) {
    va_list args;
    va_start(args, format);
    std::vsnprintf(why, whyBytes, format, args);
    va_end(args);
  }
  return false;
}
}  // namespace

bool MemoryManager::checkInvariants(char* why, size_t whyBytes) const {
  if (m_base == nullptr) return invariantFault(why, whyBytes, "heap not initialised");
  platform::LockGuard guard(m_lock);
  const uint8_t* const end = m_base + m_size;

  int32_t blocks = 0;
  int32_t frees = 0;
  int64_t used = 0;
  bool prevWasFree = false;
  for (const uint8_t* b = m_base; b < end;) {
    const long long off = b - m_base;
    const int64_t s = sizeWord(b);
    const int64_t m = s < 0 ? -s : s;
    if (m < kMinBlock || (m & (kHeapAlign - 1)) != 0 || m > end - b)
      return invariantFault(why, whyBytes, "block at +%lld has bad size %lld", off, static_cast<long long>(s));
    if (!isStart(b)) return invariantFault(why, whyBytes, "block at +%lld has no start bit", off);
    ++blocks;
    if (s > 0) {
      if (prevWasFree) return invariantFault(why, whyBytes, "free block at +%lld follows a free block", off);
      ++frees;
    } else {
      used += m;
      if (m_movable) {
        void** owner = ownerWord(b);
        if (owner != nullptr && *owner != b + m_headerSize)
          return invariantFault(why, whyBytes, "owner of block at +%lld does not point at it", off);
      }
    }
    prevWasFree = s > 0;
    b += m;
  }
  if (blocks != m_blockCount) return invariantFault(why, whyBytes, "block count %d, found %d", m_blockCount, blocks);
  if (frees != m_freeBlockCount) return invariantFault(why, whyBytes, "free count %d, found %d", m_freeBlockCount, frees);
  if (used != m_used) return invariantFault(why, whyBytes, "used %d, found %lld", m_used, static_cast<long long>(used));
  if (m_peak < m_used) return invariantFault(why, whyBytes, "peak %d below used %d", m_peak, m_used);

  int64_t bits = 0;
  const size_t words = (static_cast<size_t>(m_size) / kHeapAlign + 63) / 64;
  for (size_t w = 0; w < words; ++w) bits += __builtin_popcountll(m_startBits[w]);
  if (bits != blocks) return invariantFault(why, whyBytes, "%lld start bits for %d blocks", static_cast<long long>(bits), blocks);

  const uint8_t* prev = nullptr;
  int32_t listed = 0;
  for (const uint8_t* b = static_cast<const uint8_t*>(m_freeHead); b != nullptr; b = nextFree(b)) {
    if (b < m_base || b >= end || !isStart(b) || sizeWord(b) <= 0)
      return invariantFault(why, whyBytes, "free list holds a non-free block 0x%llx", static_cast<unsigned long long>(addr(b)));
    if (prevFree(b) != prev) return invariantFault(why, whyBytes, "free block at +%lld has a wrong back link", static_cast<long long>(b - m_base));
    if (prev != nullptr && prev >= b) return invariantFault(why, whyBytes, "free list out of address order at +%lld", static_cast<long long>(b - m_base));
    if (++listed > frees) return invariantFault(why, whyBytes, "free list longer than the free blocks");
    prev = b;
  }
  if (prev != m_freeTail) return invariantFault(why, whyBytes, "free tail is not the last listed block");
  if (listed != frees) return invariantFault(why, whyBytes, "free list holds %d of %d free blocks", listed, frees);
  return checkIndex(why, whyBytes);
}

bool MemoryManager::checkIndex(char* why, size_t whyBytes) const {
  if (m_base == nullptr) return invariantFault(why, whyBytes, "heap not initialised");
  platform::LockGuard guard(m_lock);
  std::vector<uint64_t> listed;
  for (const uint8_t* b = static_cast<const uint8_t*>(m_freeHead); b != nullptr; b = nextFree(b)) {
    if (!isFreeStart(b)) return invariantFault(why, whyBytes, "free block at +%lld has no free-start bit", static_cast<long long>(b - m_base));
    listed.push_back(fitKey(sizeWord(b), static_cast<uint32_t>(b - m_base)));
    if (listed.size() > static_cast<size_t>(m_size / kMinBlock)) return invariantFault(why, whyBytes, "free list does not end");
  }
  const size_t words = (static_cast<size_t>(m_size) / kHeapAlign + 63) / 64;
  size_t bits = 0;
  for (size_t w = 0; w < words; ++w) {
    bits += static_cast<size_t>(__builtin_popcountll(m_freeBits[w]));
    const bool summarised = (m_freeSummary[w >> 6] >> (w & 63)) & 1;
    if (summarised != (m_freeBits[w] != 0)) return invariantFault(why, whyBytes, "free-start summary wrong for word %zu", w);
  }
  for (size_t w = 0; w < (words + 63) / 64; ++w) {
    const bool summarised = (m_freeSummary2[w >> 6] >> (w & 63)) & 1;
    if (summarised != (m_freeSummary[w] != 0)) return invariantFault(why, whyBytes, "free-start summary wrong for summary word %zu", w);
  }
  if (bits != listed.size()) return invariantFault(why, whyBytes, "%zu free-start bits for %zu free blocks", bits, listed.size());

  // The bins against the free list: per bin, the total and the in-use bit
  // agree with its listed blocks; each listed block's window is marked on
  // all three levels; every summary bit stands for a non-empty word below
  // it and every non-empty word of the upper levels has its summary bit; and
  // the marked windows that the summaries reach are exactly as many as the
  // blocks (so none is marked without a block, and no two blocks share one).
  std::sort(listed.begin(), listed.end());
  std::vector<uint64_t> indexed;
  for (size_t bin = 0; bin < static_cast<size_t>(kFitBins); ++bin) {
    const auto size = static_cast<int64_t>(bin) * kHeapAlign;
    const BinMap& m = m_bins[bin];
    const auto from = std::lower_bound(listed.begin(), listed.end(), fitKey(size, 0));
    const auto to = std::lower_bound(from, listed.end(), fitKey(size + 1, 0));
    const auto blocks = static_cast<size_t>(to - from);
    if (m.total != blocks) return invariantFault(why, whyBytes, "bin %zu totals %u, holds %zu", bin, m.total, blocks);
    const bool inUse = (m_fitBinsInUse[bin >> 6] >> (bin & 63)) & 1;
    if (inUse != (blocks != 0)) return invariantFault(why, whyBytes, "bin %zu in-use bit %d with %zu blocks", bin, inUse, blocks);
    for (auto it = from; it != to; ++it) {
      const size_t window = static_cast<uint32_t>(*it) >> m.shift;
      if (((m.level0[window >> 6] >> (window & 63)) & 1) == 0 || ((m.level1[window >> 12] >> ((window >> 6) & 63)) & 1) == 0 ||
          ((m.level2[window >> 18] >> ((window >> 12) & 63)) & 1) == 0)
        return invariantFault(why, whyBytes, "bin %zu does not mark the window of its block +%u", bin, static_cast<uint32_t>(*it));
    }
    const size_t level0Words = wordsFor((static_cast<size_t>(m_size) + (size_t{1} << m.shift) - 1) >> m.shift);
    const size_t level1Words = wordsFor(level0Words);
    size_t marked = 0;
    for (size_t summary = 0; summary < level1Words; ++summary) {
      const bool summarised = (m.level2[summary >> 6] >> (summary & 63)) & 1;
      if (summarised != (m.level1[summary] != 0)) return invariantFault(why, whyBytes, "bin %zu summary wrong for level-1 word %zu", bin, summary);
      for (uint64_t words = m.level1[summary]; words != 0; words &= words - 1) {
        const size_t word = (summary << 6) + static_cast<size_t>(__builtin_ctzll(words));
        if (word >= level0Words || m.level0[word] == 0)
          return invariantFault(why, whyBytes, "bin %zu summary marks the empty word %zu", bin, word);
        marked += static_cast<size_t>(__builtin_popcountll(m.level0[word]));
      }
    }
    if (marked != blocks) return invariantFault(why, whyBytes, "bin %zu marks %zu windows for %zu blocks", bin, marked, blocks);
    indexed.insert(indexed.end(), from, to);
  }
  if (!std::is_sorted(m_fitLarge.begin(), m_fitLarge.end())) return invariantFault(why, whyBytes, "large blocks out of order");
  for (uint64_t key : m_fitLarge) {
    const auto offset = static_cast<uint32_t>(key);
    const auto size = static_cast<int64_t>(key >> 32);
    const uint8_t* b = m_base + offset;
    if (size <= kFitBinMax || offset >= static_cast<uint32_t>(m_size) || !isFreeStart(b) || sizeWord(b) != size)
      return invariantFault(why, whyBytes, "large entry +%u of %lld bytes is not such a free block", offset, static_cast<long long>(size));
    indexed.push_back(key);
  }
  std::sort(indexed.begin(), indexed.end());
  if (listed != indexed) {
    const auto [l, i] = std::mismatch(listed.begin(), listed.end(), indexed.begin(), indexed.end());
    const bool unindexed = l != listed.end() && (i == indexed.end() || *l < *i);
    const uint64_t key = unindexed ? *l : *i;
    return invariantFault(why, whyBytes, "free block +%u of %llu bytes is %s", static_cast<uint32_t>(key),
                          static_cast<unsigned long long>(key >> 32), unindexed ? "not in the index" : "indexed but not listed");
  }
  return true;
}

// ---------------------------------------------------------------------------

void newHandlerOutOfStore() {
  std::printf("ERROR: Operator new failed: out of store.\n");
  std::fflush(stdout);
  throw std::bad_alloc();
}

// ---------------------------------------------------------------------------
// CMemory: a fragment list over one block. Each fragment starts with a node
// {previous, next, payload bytes}; free fragments form an address-ordered
// list. Requests are rounded up to 8 bytes so that every node stays aligned
// to the word.

CMemory::~CMemory() { release(); }

int32_t CMemory::init(int32_t size) {
  if (size < 1) return 0;
  release();
  if (size < kNodeBytes) return 0;
  auto* base = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (base == nullptr) return 0;
  std::memset(base, 0, static_cast<size_t>(size));
  m_base = base;
  m_size = size;
  m_head = reinterpret_cast<Fragment*>(base);
  m_head->prev = nullptr;
  m_head->next = nullptr;
  m_head->payload = size - kNodeBytes;
  m_tail = m_head;
  return 1;
}

void* CMemory::Malloc(int32_t size) {
  if (size < 0) size = 0;
  const int64_t need = (static_cast<int64_t>(size) + 7) & ~int64_t{7};
  Fragment* best = nullptr;
  for (Fragment* f = m_head; f != nullptr; f = f->next) {
    if (f->payload < need) continue;
    if (best == nullptr || f->payload < best->payload) best = f;
    if (f->payload == need) break;
  }
  if (best == nullptr) {
    reportFailure("CMemory::Malloc");
    return nullptr;
  }
  if (best->payload - need <= kWholeSlack) {
    if (best->prev != nullptr) {
      best->prev->next = best->next;
    } else {
      if (m_head != best) debugLog("m_pMemHead null");
      m_head = best->next;
    }
    if (best->next != nullptr) {
      best->next->prev = best->prev;
    } else {
      if (m_tail != best) debugLog("m_pMemTail null");
      m_tail = best->prev;
    }
  } else {
    auto* rest = reinterpret_cast<Fragment*>(reinterpret_cast<uint8_t*>(best) + kNodeBytes + need);
    rest->payload = best->payload - need - kNodeBytes;
    rest->prev = best->prev;
    rest->next = best->next;
    if (rest->prev != nullptr) {
      rest->prev->next = rest;
    } else {
      m_head = rest;
    }
    if (rest->next != nullptr) {
      rest->next->prev = rest;
    } else {
      m_tail = rest;
    }
    best->payload = need;
  }
  best->prev = nullptr;
  best->next = nullptr;
  uint8_t* payload = reinterpret_cast<uint8_t*>(best) + kNodeBytes;
  std::memset(payload, 0, static_cast<size_t>(best->payload));
  return payload;
}

CMemory::Fragment* CMemory::GetAfterFragment(uint8_t* node) {
  Fragment* after = nullptr;
  for (Fragment* f = m_head; f != nullptr && reinterpret_cast<uint8_t*>(f) < node; f = f->next) after = f;
  if (after == nullptr) debugLog("GetAfterFragment null");
  return after;
}

int32_t CMemory::Free(void* p) {
  auto* bytes = static_cast<uint8_t*>(p);
  if (m_base == nullptr || bytes < m_base + kNodeBytes || bytes >= m_base + m_size) return 0;
  auto* node = reinterpret_cast<Fragment*>(bytes - kNodeBytes);
  auto endOf = [](Fragment* f) { return reinterpret_cast<uint8_t*>(f) + kNodeBytes + f->payload; };
  auto* start = reinterpret_cast<uint8_t*>(node);

  if (m_head == nullptr) {
    node->prev = nullptr;
    node->next = nullptr;
    m_head = node;
    m_tail = node;
    return 1;
  }
  if (node < m_head) {
    if (endOf(node) > reinterpret_cast<uint8_t*>(m_head)) {
      debugLog("<= m_pMemHead");
      return -1;
    }
    node->prev = nullptr;
    if (endOf(node) == reinterpret_cast<uint8_t*>(m_head)) {
      node->payload += kNodeBytes + m_head->payload;
      node->next = m_head->next;
      if (node->next != nullptr) {
        node->next->prev = node;
      } else {
        m_tail = node;
      }
    } else {
      node->next = m_head;
      m_head->prev = node;
    }
    m_head = node;
    return 1;
  }
  if (node > m_tail) {
    if (endOf(m_tail) > start) {
      debugLog("add to tail");
      return -1;
    }
    if (endOf(m_tail) == start) {
      m_tail->payload += kNodeBytes + node->payload;
    } else {
      node->prev = m_tail;
      node->next = nullptr;
      m_tail->next = node;
      m_tail = node;
    }
    return 1;
  }
  Fragment* after = GetAfterFragment(start);
  if (after == nullptr) {
    debugLog("pAfter != null");
    return -1;
  }
  Fragment* before = after->next;
  if (endOf(after) > start || before == nullptr || endOf(node) > reinterpret_cast<uint8_t*>(before)) {
    debugLog("pNode->pPrev");
    return -1;
  }
  node->prev = after;
  node->next = before;
  after->next = node;
  before->prev = node;
  if (endOf(after) == start) {
    after->payload += kNodeBytes + node->payload;
    after->next = before;
    before->prev = after;
    node = after;
  }
  if (endOf(node) == reinterpret_cast<uint8_t*>(before)) {
    node->payload += kNodeBytes + before->payload;
    node->next = before->next;
    if (node->next != nullptr) {
      node->next->prev = node;
    } else {
      m_tail = node;
    }
  }
  return 1;
}

void CMemory::release() {
  std::free(m_base);
  m_base = nullptr;
  m_size = 0;
  m_head = nullptr;
  m_tail = nullptr;
}
