#pragma once
// String: immutable UTF-16 text. The stored count includes a terminating 0
// unit; up to 14 characters live inside the object, longer texts in a
// data-heap block owned by the units field.
//
// Allocation rule for everything here: compaction of the data heap may move
// any data block (string units, array elements, buffer blocks) at any
// allocation. Code never keeps a raw pointer into such a block across an
// allocation: it re-reads the owning field afterwards, or copies first.
//
// The runtime's checks report and carry on: a null array argument logs
// "NullPointer", a range outside the text or array logs a short fixed text
// ("substring OOB", "getChars OOB", "String OOB"), and the operation then
// stays inside the storage (clamped or skipped, as each operation says).

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/object.h"

class ByteArray;
class CharArray;
class StringBuffer;

class String : public Object {
 public:
  static constexpr uint16_t kClassId = cid::String;
  static constexpr int32_t kInlineUnits = 16;
  // The longest text: its block's byte count must fit the allocator's int32.
  static constexpr int32_t kMaxLength = INT32_MAX / 2 - 1;

  void finalize() override;                    // slot 0
  bool equals(Object* other) override;         // slot 1
  String* toString() override { return this; }  // slot 3
  int32_t hashCode() override;                 // slot 4

  int32_t length() const { return count - 1; }

  // ---- Initialisers of a String the caller has allocated ----------------
  // The raw-text forms accept any memory, the data heap included (such text
  // is copied before the allocation that could move it).

  // The count units of a CharArray from offset. A null array reports
  // NullPointer and gives the empty text; a range reaching outside the array
  // reports "String OOB" and is cut to the array.
  void initFromChars(CharArray* chars, int32_t offset, int32_t count);
  void initFromCharArray(CharArray* chars);
  void initFromCharArrayRange(CharArray* chars, int32_t offset, int32_t count);
  void initFromUnits(const char16_t* src, int32_t offset, int32_t n);
  void initFromUnitsCount(const char16_t* src, int32_t n);
  // The buffer's length units (a null buffer reports NullPointer: empty).
  void initFromStringBuffer(StringBuffer* sb);
  // Each byte of the range zero-extended (ISO-8859-1); null and range as for
  // initFromChars.
  void initFromLatin1(ByteArray* bytes, int32_t offset, int32_t length);
  void initFromBytesRange(ByteArray* bytes, int32_t offset, int32_t length);
  void initFromBytesNarrow(ByteArray* bytes, int32_t offset, int32_t length);
  void initFromByteArray(ByteArray* bytes);
  // Decoded by name: null ISO-8859-1; "UTF-8"/"UTF8" in any case; exactly
  // "ISO-8859-1"; exactly "SJIS". Any other name decodes nothing: the empty
  // text, without a log line (no decoding exists for it).
  void initFromBytesEncoding(ByteArray* bytes, int32_t offset, int32_t length, String* encoding);
  void initFromByteArrayEncoding(ByteArray* bytes, String* encoding);
  // The decoders. They read only inside the range; a multi-byte sequence cut
  // off by the end of the range is dropped, like a stray byte.
  void initFromUtf8(ByteArray* bytes, int32_t offset, int32_t length);
  void initFromSjis(ByteArray* bytes, int32_t offset, int32_t length);
  // A zero-terminated narrow text as ISO-8859-1 (null: the empty text).
  void initFromCString(const char* text);
  // A zero-terminated UTF-16 text (null: the empty text).
  void initFromWideString(const char16_t* text);
  // A new block (also for a short text) holding other's units.
  void initCopy(String* other);
  // count = n + 1 zero units.
  void initCapacity(int32_t n);
  void initEmpty();

  // Sets count and units for a text of n units (0 when no storage can be
  // had) with the terminator stored; gives the units reserved.
  int32_t reserve(int32_t n);

  // ---- Number and value texts -------------------------------------------
  static String* valueOfInt(int32_t v);      // "%d"
  static String* valueOfLong(int64_t v);     // decimal
  static String* valueOfFloat(float v);      // "%f" of the value widened to double
  static String* valueOfDouble(double v);    // "%f"
  static String* valueOfBoolean(bool v);     // "true" / "false"
  static String* valueOfChar(char16_t c);
  // The object's toString (slot 3); null gives "null".
  static String* valueOfObject(Object* obj);
  static String* valueOfObjectAlt(Object* obj);

  // ---- Queries ----------------------------------------------------------
  // Over the units up to the shorter count, terminators included: the first
  // difference; else count - other's count. A null other reports NullPointer
  // and sorts first (gives count).
  int32_t compareTo(String* other);
  bool equalsIgnoreCase(String* other);  // ASCII letters folded; null false
  bool regionMatches(bool ignoreCase, int32_t toffset, String* other, int32_t ooffset, int32_t len);
  bool startsWith(String* prefix);
  bool startsWithAt(String* prefix, int32_t toffset);
  bool endsWith(String* suffix);
  int32_t indexOfChar(int32_t ch, int32_t fromIndex);
  int32_t indexOfString(String* s);
  int32_t indexOfStringFrom(String* s, int32_t fromIndex);
  // The last index at or below min(fromIndex, length - 1) holding ch.
  int32_t lastIndexOf(int32_t ch);
  int32_t lastIndexOfFrom(int32_t ch, int32_t fromIndex);
  // Internal: equal to a narrow zero-terminated text (bytes as ISO-8859-1),
  // exactly or with ASCII letters folded. A null text is never equal.
  bool equalsCString(const char* text);
  bool equalsCStringIgnoreCase(const char* text);

  // ---- Derived strings and arrays ---------------------------------------
  // The units [begin, end). A range outside 0..length (or end < begin)
  // reports "substring OOB" and is cut to the text.
  String* substring(int32_t begin, int32_t end);
  String* substringFrom(int32_t begin);
  String* concat(String* s);  // this when s is empty (or null, reported)
  String* replace(char16_t oldChar, char16_t newChar);
  String* toLowerCase();  // ASCII only
  String* toUpperCase();  // ASCII only
  String* trim();
  CharArray* toCharArray();
  // Copies the units [srcBegin, srcEnd) into dst from dstBegin. A null dst
  // reports NullPointer; a range outside this text or dst reports
  // "getChars OOB"; neither copies anything.
  void getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin);
  ByteArray* getBytes();  // the low 8 bits of each unit
  // "UTF8"/"UTF-8" in any case: encodeUtf8; any other name: null.
  ByteArray* getBytesEncoding(String* encoding);
  ByteArray* getBytesEncodingAlt(String* encoding);
  ByteArray* encodeUtf8();
  // The narrow copy (low 8 bits of each unit) with a terminating 0 byte.
  ByteArray* toCString();

  char16_t inlineUnits[kInlineUnits];
  char16_t* units;
  int32_t count;
};

String* newStringFromCString(const char* text);
String* newStringFromWideString(const char16_t* text);

// Helpers shared by String and StringBuffer.
namespace textkit {

// Whether p lies in the movable data heap (whose blocks compaction moves).
bool inMovableHeap(const void* p);

// A caller's raw text that must stay readable across an allocation: text in
// the movable data heap is copied to the C heap first; any other text is
// read in place. data() is null (and length() 0) when the copy failed.
template <class Unit>
class StableText {
 public:
  StableText(const Unit* units, int32_t n) : m_units(units), m_copy(nullptr), m_length(units && n > 0 ? n : 0) {
    if (m_length > 0 && inMovableHeap(units)) {
      m_copy = static_cast<Unit*>(std::malloc(sizeof(Unit) * static_cast<size_t>(m_length)));
      if (m_copy) std::memcpy(m_copy, units, sizeof(Unit) * static_cast<size_t>(m_length));
      m_units = m_copy;
      if (!m_copy) m_length = 0;
    }
  }
  ~StableText() { std::free(m_copy); }
  StableText(const StableText&) = delete;
  StableText& operator=(const StableText&) = delete;

  const Unit* data() const { return m_units; }
  int32_t length() const { return m_length; }

 private:
  const Unit* m_units;
  Unit* m_copy;
  int32_t m_length;
};

// Large enough for any number text ("%f" of -1.8e308 is 317 characters).
constexpr int32_t kNumberTextBytes = 400;
struct NumberText {
  char chars[kNumberTextBytes];
  int32_t length;
};
NumberText formatInt(int32_t v);
NumberText formatLong(int64_t v);
NumberText formatDouble(double v);  // "%f"
const char* booleanText(bool v);    // "true" / "false"

// Shared by String::getChars and StringBuffer::getChars (see there).
void copyToCharArray(const char16_t* src, int32_t srcLength, int32_t srcBegin, int32_t srcEnd, CharArray* dst,
                     int32_t dstBegin);

}  // namespace textkit
