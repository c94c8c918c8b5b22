#pragma once
// StringBuffer: growable UTF-16 text in one data-heap block (owner: the
// block field), with its capacity and the units in use. When used <
// capacity, block[used] is 0. Not synchronised: a buffer shared between
// threads needs the caller's monitor.
//
// Mutators give the buffer itself. Offsets outside 0..length are reported
// ("insert OOB", "delete OOB", "deleteCharAt OOB", "getChars OOB",
// "setLength < 0") and change nothing.

#include <cstdint>

#include "core/object.h"

class CharArray;
class String;

class StringBuffer : public Object {
 public:
  static constexpr uint16_t kClassId = cid::StringBuffer;
  static constexpr int32_t kDecodingCapacity = 256;

  void finalize() override;      // slot 0: frees the block
  String* toString() override;   // slot 3: a new String of the used units

  // capacity > 0: a zeroed block of that many units; otherwise no block.
  void construct(int32_t capacity);
  // Capacity s's count (length + 1), holding s's text. A null s reports
  // NullPointer and gives an empty buffer.
  void constructFromString(String* s);

  int32_t length() const { return used; }
  void getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin);
  // Grows to max(n, 2 * capacity) when capacity < n.
  void ensureCapacity(int32_t n);
  // New length n; units that come into use are 0. n < 0 is reported.
  void setLength(int32_t n);

  // The core insert: count units at offset (any memory, the data heap
  // included: such units are copied before the buffer grows).
  StringBuffer* insertChars(int32_t offset, const char16_t* units, int32_t count);
  StringBuffer* insertString(int32_t offset, String* s);   // null: "null"
  StringBuffer* insertObject(int32_t offset, Object* obj);  // toString (slot 3); null: "null"
  StringBuffer* insertBoolean(int32_t offset, bool v);
  StringBuffer* insertChar(int32_t offset, char16_t c);
  StringBuffer* insertInt(int32_t offset, int32_t v);
  StringBuffer* insertLong(int32_t offset, int64_t v);
  StringBuffer* insertFloat(int32_t offset, float v);     // "%f" of the value widened
  StringBuffer* insertDouble(int32_t offset, double v);   // "%lf"
  StringBuffer* insertCString(int32_t offset, const char* text);  // ISO-8859-1

  StringBuffer* appendString(String* s);
  StringBuffer* appendObject(Object* obj);
  StringBuffer* appendBoolean(bool v);
  StringBuffer* appendChar(char16_t c);
  StringBuffer* appendInt(int32_t v);
  StringBuffer* appendLong(int64_t v);
  StringBuffer* appendFloat(float v);
  StringBuffer* appendDouble(double v);

  // StringBuffer.delete (a C++ keyword, hence the name): removes the units
  // [start, min(end, length)); nothing when that range is empty.
  StringBuffer* deleteRange(int32_t start, int32_t end);
  // Removes the unit at index; nothing when index >= length.
  StringBuffer* deleteCharAt(int32_t index);
  StringBuffer* reverse();

  char16_t* block;
  int32_t capacity;
  int32_t used;

 private:
  // A block of at least needed units: max(needed, 2 * capacity), the old
  // units copied. False when no block can be had.
  bool grow(int64_t needed);
  // Room for n units at offset (0..used): grows when needed and moves the
  // units [offset, used) up by n. False when the buffer cannot grow.
  bool openGap(int32_t offset, int32_t n);
  // After the gap is filled: n more units in use, terminated.
  void closeGap(int32_t n);
  // Whether offset lies in 0..used; reports "insert OOB" when not.
  bool insertOffsetOk(int32_t offset);
  StringBuffer* insertNarrow(int32_t offset, const char* text, int32_t n);
};

StringBuffer* newStringBuffer(int32_t capacity);
StringBuffer* newStringBufferFromString(String* s);

// The StringBuffer shared by the text decoders (capacity 256), kept in
// the runtime's m_decodeBuffer (a collector root) and made on first use.
// Null while the runtime is stopped or when it cannot be made. Use it only
// through a DecodingBufferLease.
StringBuffer* getDecodingBuffer();

// Exclusive use of the shared decoding buffer for one decode. The buffer is
// taken with a try-lock and never waited for: a managed thread blocked on a
// lock could not answer the collector's park request while the holder
// allocates. When the buffer is held elsewhere (another thread, or a decode
// nested in this one) or does not exist, buffer() is null and the decoder
// works in a buffer of its own.
class DecodingBufferLease {
 public:
  DecodingBufferLease();
  ~DecodingBufferLease();
  DecodingBufferLease(const DecodingBufferLease&) = delete;
  DecodingBufferLease& operator=(const DecodingBufferLease&) = delete;

  StringBuffer* buffer() const { return m_buffer; }

 private:
  bool m_held;
  StringBuffer* m_buffer;
};
