/*
 * Keeps a growable UTF-16 text in one data-heap block. Every insert and append goes through
 * openGap (grow and shift), a copy into the gap, then closeGap (count and terminate). grow
 * replaces the block, so any raw pointer into the old block or into another data-heap text must be
 * re-read or copied across it; StableText does that copying for units the caller supplies.
 * Removal, reversal and setLength work in place without allocating. One decoding buffer, kept in
 * the runtime, is handed out through DecodingBufferLease, a try-lock over an atomic flag that
 * never blocks.
 */
#include "core/string_buffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "core/runtime.h"
#include "core/memory.h"
#include "core/string.h"
#include "core/trace.h"

namespace {

// One unit more than the longest String, leaving room for its terminator; kMaxUnits * 2 bytes is
// 2147483646, which still fits the allocator's int32.
constexpr int64_t kMaxUnits = String::kMaxLength + 1;

void copyUnits(char16_t* dst, const char16_t* src, int32_t n) {
  if (n > 0) std::memcpy(dst, src, sizeof(char16_t) * static_cast<size_t>(n));
}

}  // namespace

// ---- Construction and storage ---------------------------------------------

void StringBuffer::construct(int32_t initialCapacity) {
  // Cleared first, so a failed or skipped allocation leaves an empty buffer with no block.
  block = nullptr;
  capacity = 0;
  used = 0;
  // A negative capacity is taken as 0.
  if (initialCapacity > 0 && initialCapacity <= kMaxUnits &&
      allocDataOwned(initialCapacity * static_cast<int32_t>(sizeof(char16_t)), reinterpret_cast<void**>(&block))) {
    capacity = initialCapacity;
  }
}

void StringBuffer::constructFromString(String* s) {
  if (!s) {
    reportNullPointer();
    construct(0);
    return;
  }
  // Asks for length + 1 units; an empty s gives capacity 1 and used 0.
  construct(s->count);
  // Capacity equals the count only when the allocation succeeded; otherwise the buffer stays
  // empty.
  if (capacity == s->count) {
    copyUnits(block, s->units, s->length());  // both read after the allocation
    used = s->length();
  }
}

void StringBuffer::finalize() {
  Object::finalize();
  if (block) freeData(block);
  // Cleared so that a second finalize frees nothing.
  block = nullptr;
}

bool StringBuffer::grow(int64_t needed) {
  if (needed > kMaxUnits) return false;
  // Doubles the capacity, but never goes below needed or above kMaxUnits: capacity 16 with needed
  // 20 gives 32, and with needed 40 gives 40.
  int64_t units = std::clamp<int64_t>(2 * static_cast<int64_t>(capacity), needed, kMaxUnits);
  // The new block stays without an owner until it replaces the old one; no
  // allocation happens in between, so nothing can want to move it.
  auto* fresh = static_cast<char16_t*>(allocData(static_cast<int32_t>(units * sizeof(char16_t))));
  if (!fresh) return false;
  copyUnits(fresh, block, capacity);  // block re-read: the allocation may have moved it
  freeData(block);
  block = fresh;
  // The field becomes the new block's owner only here, after the old block has been freed and
  // replaced.
  registerDataOwner(reinterpret_cast<void**>(&block));
  capacity = static_cast<int32_t>(units);
  return true;
}

void StringBuffer::ensureCapacity(int32_t n) {
  if (capacity < n) grow(n);
}

void StringBuffer::setLength(int32_t n) {
  if (n < 0) {
    reportFailure("setLength < 0");
    return;
  }
  // Grows to at least n units; when that fails, the length stays as it was.
  if (capacity < n && !grow(n)) return;
  // Units that come into use read as 0, also those left over from a shorter
  // length inside the current block.
  if (n > used) std::fill(block + used, block + n, u'\0');
  // No terminator is written when n fills the block exactly (n == capacity).
  if (capacity > n) block[n] = 0;
  used = n;
}

void StringBuffer::getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin) {
  textkit::copyToCharArray(block, used, srcBegin, srcEnd, dst, dstBegin);
}

String* StringBuffer::toString() {
  String* s = rawNew<String>();
  if (s) s->initFromStringBuffer(this);
  return s;
}

// ---- Insertion ------------------------------------------------------------

bool StringBuffer::insertOffsetOk(int32_t offset) {
  if (offset >= 0 && offset <= used) return true;
  reportFailure("insert OOB");
  return false;
}

bool StringBuffer::openGap(int32_t offset, int32_t n) {
  // Counted in 64 bits so used + n + 1 cannot overflow; the +1 keeps room for the terminator.
  // Example: used 5, offset 2, n 3 needs 9 units and moves units 2..4 to 5..7.
  int64_t needed = static_cast<int64_t>(used) + n + 1;
  if (capacity < needed && !grow(needed)) return false;
  if (offset < used) {
    std::memmove(block + offset + n, block + offset, sizeof(char16_t) * static_cast<size_t>(used - offset));
  }
  return true;
}

void StringBuffer::closeGap(int32_t n) {
  used += n;
  // Skipped only when the used units fill the block, which openGap's +1 rules out after an insert.
  if (used < capacity) block[used] = 0;
}

StringBuffer* StringBuffer::insertChars(int32_t offset, const char16_t* units, int32_t count) {
  if (!insertOffsetOk(offset)) return this;
  if (count < 0) {
    reportFailure("insert OOB");
    return this;
  }
  if (count > 0 && !units) {
    reportNullPointer();
    return this;
  }
  // Units in the data heap are copied to the C heap here, before openGap may grow the buffer and
  // move them; a failed copy gives length 0 and inserts nothing.
  textkit::StableText<char16_t> text(units, count);
  if (text.length() > 0 && openGap(offset, text.length())) {
    copyUnits(block + offset, text.data(), text.length());
    closeGap(text.length());
  }
  return this;
}

StringBuffer* StringBuffer::insertNarrow(int32_t offset, const char* text, int32_t n) {
  if (!insertOffsetOk(offset)) return this;
  textkit::StableText<char> stable(text, n);
  n = stable.length();
  if (n > 0 && openGap(offset, n)) {
    // Each byte is zero-extended to one unit (ISO-8859-1), so byte 0xFF becomes unit 0x00FF.
    for (int32_t i = 0; i < n; ++i) block[offset + i] = static_cast<unsigned char>(stable.data()[i]);
    closeGap(n);
  }
  return this;
}

StringBuffer* StringBuffer::insertCString(int32_t offset, const char* text) {
  return insertNarrow(offset, text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
}

StringBuffer* StringBuffer::insertString(int32_t offset, String* s) {
  // A null s inserts the four units "null"; this happens before the offset check, which
  // insertCString makes itself.
  if (!s) return insertCString(offset, "null");
  if (!insertOffsetOk(offset)) return this;
  int32_t n = s->length();
  if (n > 0 && openGap(offset, n)) {
    copyUnits(block + offset, s->units, n);  // s's units read after the growth
    closeGap(n);
  }
  return this;
}

StringBuffer* StringBuffer::insertObject(int32_t offset, Object* obj) {
  if (!insertOffsetOk(offset)) return this;
  // A null obj and a toString that gives null both reach insertString as null, and both insert
  // "null".
  return insertString(offset, obj ? obj->toString() : nullptr);
}

StringBuffer* StringBuffer::insertBoolean(int32_t offset, bool v) { return insertCString(offset, textkit::booleanText(v)); }

StringBuffer* StringBuffer::insertChar(int32_t offset, char16_t c) { return insertChars(offset, &c, 1); }

namespace {
template <class Format, class Value>
StringBuffer* insertNumber(StringBuffer* sb, int32_t offset, Format format, Value v) {
  // The text is formatted into this stack struct, outside the data heap, so insertCString reads it
  // in place.
  textkit::NumberText t = format(v);
  return sb->insertCString(offset, t.chars);
}
}  // namespace

StringBuffer* StringBuffer::insertInt(int32_t offset, int32_t v) { return insertNumber(this, offset, textkit::formatInt, v); }

StringBuffer* StringBuffer::insertLong(int32_t offset, int64_t v) {
  return insertNumber(this, offset, textkit::formatLong, v);
}

StringBuffer* StringBuffer::insertFloat(int32_t offset, float v) {
  return insertNumber(this, offset, textkit::formatDouble, static_cast<double>(v));
}

StringBuffer* StringBuffer::insertDouble(int32_t offset, double v) {
  return insertNumber(this, offset, textkit::formatDouble, v);
}

StringBuffer* StringBuffer::appendString(String* s) { return insertString(used, s); }
StringBuffer* StringBuffer::appendObject(Object* obj) { return insertObject(used, obj); }
StringBuffer* StringBuffer::appendBoolean(bool v) { return insertBoolean(used, v); }
StringBuffer* StringBuffer::appendChar(char16_t c) {
  // The decoders' path: one unit into room that is already there.
  if (used + 1 < capacity) {
    // With used 3 and capacity 5, the unit goes to index 3 and closeGap writes the terminator at
    // index 4; with used 4 and capacity 5, the call takes the insertChar path instead.
    block[used] = c;
    closeGap(1);
    return this;
  }
  return insertChar(used, c);
}
StringBuffer* StringBuffer::appendInt(int32_t v) { return insertInt(used, v); }
StringBuffer* StringBuffer::appendLong(int64_t v) { return insertLong(used, v); }
StringBuffer* StringBuffer::appendFloat(float v) { return insertFloat(used, v); }
StringBuffer* StringBuffer::appendDouble(double v) { return insertDouble(used, v); }

// ---- Removal and order ----------------------------------------------------

StringBuffer* StringBuffer::deleteRange(int32_t start, int32_t end) {
  if (start < 0) {
    reportFailure("delete OOB");
    return this;
  }
  // An end past the text is cut to used; start >= end (a start past the text included) changes
  // nothing and reports nothing.
  end = std::min(end, used);
  if (start >= end) return this;
  std::memmove(block + start, block + end, sizeof(char16_t) * static_cast<size_t>(used - end));
  used -= end - start;
  block[used] = 0;
  return this;
}

StringBuffer* StringBuffer::deleteCharAt(int32_t index) {
  if (index < 0) {
    reportFailure("deleteCharAt OOB");
    return this;
  }
  // An index at or past the end is ignored without a report; otherwise the range [index, index +
  // 1) is deleted.
  return index < used ? deleteRange(index, index + 1) : this;
}

StringBuffer* StringBuffer::reverse() {
  if (used > 0) std::reverse(block, block + used);
  return this;
}

// ---- Allocation -----------------------------------------------------------

StringBuffer* newStringBuffer(int32_t capacity) { return newInstance<StringBuffer>(capacity); }

StringBuffer* newStringBufferFromString(String* s) {
  StringBuffer* sb = rawNew<StringBuffer>();
  // A failed raw allocation gives null, and constructFromString is then not called.
  if (sb) sb->constructFromString(s);
  return sb;
}

// ---- The shared decoding buffer -------------------------------------------

namespace {
// The try-lock over the shared decoding buffer: set while one decode uses it.
std::atomic<bool> g_decodingBufferTaken{false};
}  // namespace

StringBuffer* getDecodingBuffer() {
  Runtime* rt = getRuntime();
  if (!rt->started()) return nullptr;
  // Made on first use; if the allocation fails, the field stays null and the next call tries
  // again.
  if (!rt->m_decodeBuffer) rt->m_decodeBuffer = newStringBuffer(StringBuffer::kDecodingCapacity);
  return static_cast<StringBuffer*>(rt->m_decodeBuffer);
}

DecodingBufferLease::DecodingBufferLease() : m_held(false), m_buffer(nullptr) {
  // exchange gives the earlier value: true means another decode holds the flag, so this lease
  // stays unheld with a null buffer, and its destructor leaves the flag alone.
  if (g_decodingBufferTaken.exchange(true, std::memory_order_acquire)) return;
  m_held = true;
  m_buffer = getDecodingBuffer();
}

DecodingBufferLease::~DecodingBufferLease() {
  // Only the lease that set the flag clears it, even when getDecodingBuffer gave null.
  if (m_held) g_decodingBufferTaken.store(false, std::memory_order_release);
}
