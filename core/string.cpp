/*
 * Implements the runtime's String as UTF-16 units followed by a zero unit, held in inline storage
 * when short and in owned data memory otherwise. Most builders go through reserve and then a fill
 * callback that reads its source only after allocation, because an allocation may move heap
 * elements. Byte input is decoded as Latin-1, UTF-8 or SJIS, the last two through a shared
 * decoding buffer when one can be leased. Out-of-range arguments are reported and clamped, and
 * null arguments are reported as NullPointer and then give an empty string, false, -1 or the
 * receiver.
 */
#include "core/string.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>

#include "core/runtime.h"
#include "core/array.h"
#include "core/heap.h"
#include "core/memory.h"
#include "core/string_buffer.h"
#include "core/trace.h"

namespace {

// Only ASCII letters are folded, by the fixed distance of 32 between the cases; every other unit,
// accented letters included, comes back unchanged.
char16_t asciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }
char16_t asciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// A null argument is reported as NullPointer; true when arg is null.
bool isNullArgument(const void* arg) {
  if (arg) return false;
  reportNullPointer();
  return true;
}

// The same for an initialiser, which then gives the empty text.
bool emptyIfNull(String* s, const void* arg) {
  if (!isNullArgument(arg)) return false;
  s->initEmpty();
  return true;
}

// A half-open range of unit or element indices, with begin <= end after clamping.
struct UnitRange {
  int32_t begin;
  int32_t end;
};

// [begin, end) cut to [0, size); reports `what` when it had to be cut.
UnitRange clampRange(int32_t size, int64_t begin, int64_t end, const char* what) {
  if (size < 0) size = 0;
  // Example: size 5, begin -2, end 7 is reported, then cut to [0, 5); begin 4, end 2 becomes [4,
  // 4), which is empty.
  if (begin < 0 || end > size || begin > end) {
    reportFailure(what);
    begin = std::clamp<int64_t>(begin, 0, size);
    // end is clamped against the already clamped begin, so the result never has end < begin.
    end = std::clamp<int64_t>(end, begin, size);
  }
  return {static_cast<int32_t>(begin), static_cast<int32_t>(end)};
}

// The elements an array really has: none without storage (a negative length,
// or storage that could not be had).
int32_t elementCount(const Array* array) { return array->storage ? array->length : 0; }

// The range [offset, offset + count) of an array argument, cut to the array.
UnitRange arrayRange(const Array* array, int32_t offset, int32_t count) {
  // The end is summed in 64 bits, so offset INT32_MAX with count 1 is reported and clamped instead
  // of wrapping.
  return clampRange(elementCount(array), offset, static_cast<int64_t>(offset) + count, "String OOB");
}

// Reserves n units in s and, when all n could be had, lets fill write them.
// fill reads its source only now, after the allocation.
template <class Fill>
void fillString(String* s, int32_t n, Fill&& fill) {
  // reserve returns fewer units than asked when the allocation fails, and then the string stays
  // empty and fill never runs.
  if (s->reserve(n) == n && n > 0) fill(s->units);
}

// A new String of n units written by fill (after every allocation).
template <class Fill>
String* makeString(int32_t n, Fill&& fill) {
  // A failed object allocation yields null, which callers receive unchanged.
  String* s = rawNew<String>();
  if (s) fillString(s, n, fill);
  return s;
}

String* makeStringFromNarrow(const char* text, int32_t n) {
  return makeString(n, [&](char16_t* out) {
    // Each byte is widened as unsigned, so 0xE9 becomes the unit U+00E9 rather than a negative
    // value.
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(text[i]);
  });
}

String* makeStringFromNumber(const textkit::NumberText& t) { return makeStringFromNarrow(t.chars, t.length); }

// A new String of the units [begin, begin + n) of s (read after allocation).
String* makeSubstring(String* s, int32_t begin, int32_t n) {
  return makeString(n, [&](char16_t* out) { std::memcpy(out, s->units + begin, sizeof(char16_t) * n); });
}

// A new String of s's units mapped one by one.
template <class Map>
String* makeMapped(String* s, Map&& map) {
  int32_t n = s->length();
  return makeString(n, [&](char16_t* out) {
    for (int32_t i = 0; i < n; ++i) out[i] = map(s->units[i]);
  });
}

// A new ByteArray of n bytes written by fill (after the allocations).
template <class Fill>
ByteArray* makeBytes(int32_t n, Fill&& fill) {
  ByteArray* out = newByteArray(n);
  // elementCount is 0 when the array got no storage, so fill runs only on a buffer of exactly n
  // bytes.
  if (out && n > 0 && elementCount(out) == n) fill(out->elements());
  return out;
}

// The names are matched with ASCII case folding, so "UTF-8" and "Utf8" both count.
bool isUtf8Name(String* name) { return name->equalsCStringIgnoreCase("utf-8") || name->equalsCStringIgnoreCase("utf8"); }

// ---- Decoding -------------------------------------------------------------
// The decoders read the array through its storage field for every byte: the
// sink may allocate, and an allocation may move the elements.

inline uint32_t byteAt(ByteArray* bytes, int32_t i) { return static_cast<uint8_t>(bytes->elements()[i]); }

template <class Sink>
void decodeUtf8(ByteArray* bytes, int32_t i, int32_t end, Sink& sink) {
  while (i < end) {
    uint32_t b = byteAt(bytes, i);
    // The high nibble picks the sequence length: 0–7 for one byte, 12–13 for two, 14 for three,
    // and the rest are skipped one byte at a time.
    switch (b >> 4) {
      case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7:
        sink(static_cast<char16_t>(b));
        i += 1;
        break;
      case 12: case 13:
        if (end - i < 2) {  // cut off: dropped like a stray byte
          i += 1;
          break;
        }
        // Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9; the low six bits of the following byte
        // are taken as they are.
        sink(static_cast<char16_t>(((b & 0x1F) << 6) | (byteAt(bytes, i + 1) & 0x3F)));
        i += 2;
        break;
      case 14:
        if (end - i < 3) {
          i += 1;
          break;
        }
        sink(static_cast<char16_t>(((b & 0x0F) << 12) | ((byteAt(bytes, i + 1) & 0x3F) << 6) |
                                   (byteAt(bytes, i + 2) & 0x3F)));
        i += 3;
        break;
      // Nibbles 8–11 are continuation bytes and 15 is a four-byte lead; neither yields a unit.
      default:  // a stray continuation byte or a four-byte lead
        i += 1;
        break;
    }
  }
}

// Double-byte codes are kept as they are (lead << 8 | trail), not mapped.
template <class Sink>
void decodeSjis(ByteArray* bytes, int32_t i, int32_t end, Sink& sink) {
  while (i < end) {
    uint32_t b = byteAt(bytes, i);
    // Bytes 0x80–0x9F and 0xE0–0xFF start a pair; 0xA0–0xDF pass through as single units.
    bool lead = b >= 0x80 && (b < 0xA0 || b >= 0xE0);
    if (!lead) {
      sink(static_cast<char16_t>(b));
      i += 1;
    } else if (end - i < 2) {  // cut off: dropped
      i += 1;
    } else {
      // Example: 82 A0 becomes the unit 0x82A0.
      sink(static_cast<char16_t>((b << 8) | byteAt(bytes, i + 1)));
      i += 2;
    }
  }
}

// One decoder template is instantiated for each sink, giving two function pointers per encoding.
template <class Sink>
using Decoder = void (*)(ByteArray*, int32_t, int32_t, Sink&);

// Appends into the leased shared StringBuffer.
struct BufferSink {
  StringBuffer* buffer;
  void operator()(char16_t unit) { buffer->appendChar(unit); }
};

// Collects units in a std::u16string when no shared buffer is available.
struct LocalSink {
  std::u16string units;
  void operator()(char16_t unit) { units.push_back(unit); }
};

// Decodes the byte range into s: through the shared decoding buffer when this
// thread can have it, else through a buffer of its own.
void initDecoded(String* s, ByteArray* bytes, int32_t offset, int32_t length, Decoder<BufferSink> shared,
                 Decoder<LocalSink> local) {
  if (emptyIfNull(s, bytes)) return;
  UnitRange r = arrayRange(bytes, offset, length);
  // The lease is held until the function returns, which keeps the shared buffer in use while s
  // copies from it.
  DecodingBufferLease lease;
  if (StringBuffer* buffer = lease.buffer()) {
    // The shared buffer may still hold units from an earlier decode, so it is emptied first.
    buffer->setLength(0);
    BufferSink sink{buffer};
    shared(bytes, r.begin, r.end, sink);
    s->initFromStringBuffer(buffer);
  } else {
    LocalSink sink;
    local(bytes, r.begin, r.end, sink);
    s->initFromUnitsCount(sink.units.data(), static_cast<int32_t>(sink.units.size()));
  }
}

}  // namespace

// ---- textkit --------------------------------------------------------------

namespace textkit {

// True only when the runtime has a data heap and p lies inside it.
bool inMovableHeap(const void* p) {
  MemoryManager* data = getRuntime()->m_dataHeap;
  return data && data->contains(p);
}

namespace {
NumberText finish(int written, NumberText& t) {
  // snprintf returns the length it would have written, or a negative value on error; clamping
  // keeps length within the buffer, minus its terminator, and at 0 or more.
  t.length = std::clamp(written, 0, kNumberTextBytes - 1);
  return t;
}
}  // namespace

NumberText formatInt(int32_t v) {
  NumberText t;
  return finish(std::snprintf(t.chars, sizeof t.chars, "%d", v), t);
}

NumberText formatLong(int64_t v) {
  NumberText t;
  return finish(std::snprintf(t.chars, sizeof t.chars, "%" PRId64, v), t);
}

NumberText formatDouble(double v) {
  NumberText t;
  // "%f" always writes six decimals, so 1.5 becomes "1.500000".
  return finish(std::snprintf(t.chars, sizeof t.chars, "%f", v), t);
}

const char* booleanText(bool v) { return v ? "true" : "false"; }

void copyToCharArray(const char16_t* src, int32_t srcLength, int32_t srcBegin, int32_t srcEnd, CharArray* dst,
                     int32_t dstBegin) {
  if (isNullArgument(dst)) return;
  int64_t n = static_cast<int64_t>(srcEnd) - srcBegin;
  // n and dstBegin + n are computed in 64 bits, so huge indices are reported rather than wrapping;
  // on failure nothing is copied.
  if (srcBegin < 0 || srcEnd > srcLength || n < 0 || dstBegin < 0 || dstBegin + n > elementCount(dst)) {
    reportFailure("getChars OOB");
    return;
  }
  if (n > 0) std::memcpy(dst->elements() + dstBegin, src + srcBegin, sizeof(char16_t) * static_cast<size_t>(n));
}

}  // namespace textkit

// ---- Storage --------------------------------------------------------------

void String::finalize() {
  Object::finalize();
  // Inline storage belongs to the object, so only separately allocated units are freed.
  if (units && units != inlineUnits) freeData(units);
  units = nullptr;
}

int32_t String::reserve(int32_t n) {
  // Invalid sizes are treated as zero, giving an empty string rather than a failure.
  if (n < 0 || n > kMaxLength) n = 0;
  // count includes the terminating zero unit, so a string of length n has count n + 1.
  count = n + 1;
  if (count < kInlineUnits) {
    units = inlineUnits;
  } else if (!allocDataOwned(count * static_cast<int32_t>(sizeof(char16_t)), reinterpret_cast<void**>(&units))) {
    count = 1;
    units = inlineUnits;
    n = 0;
  }
  // The terminator is written even for the empty fallback, because units[0] is always valid there.
  units[n] = 0;
  return n;
}

void String::initEmpty() { reserve(0); }

void String::initCapacity(int32_t n) { reserve(n); }

void String::initCopy(String* other) {
  if (emptyIfNull(this, other)) return;
  // count already includes the terminator, so one memcpy copies text and terminator together.
  int32_t n = other->count;
  if (n < 1 || !allocDataOwned(n * static_cast<int32_t>(sizeof(char16_t)), reinterpret_cast<void**>(&units))) {
    initEmpty();
    return;
  }
  count = n;
  std::memcpy(units, other->units, sizeof(char16_t) * static_cast<size_t>(n));
}

// ---- Initialisers ---------------------------------------------------------

void String::initFromUnits(const char16_t* src, int32_t offset, int32_t n) {
  // The source is wrapped before reserve and read only inside fill, after the allocation.
  textkit::StableText<char16_t> text(src ? src + offset : nullptr, n);
  fillString(this, text.length(), [&](char16_t* out) {
    std::memcpy(out, text.data(), sizeof(char16_t) * static_cast<size_t>(text.length()));
  });
}

void String::initFromUnitsCount(const char16_t* src, int32_t n) { initFromUnits(src, 0, n); }

void String::initFromWideString(const char16_t* text) {
  int32_t n = 0;
  if (text) {
    while (text[n] != 0) ++n;
  }
  initFromUnits(text, 0, n);
}

void String::initFromCString(const char* text) {
  // A null text gives length 0 and thus the empty string.
  textkit::StableText<char> stable(text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
  int32_t n = stable.length();
  fillString(this, n, [&](char16_t* out) {
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<unsigned char>(stable.data()[i]);
  });
}

void String::initFromChars(CharArray* chars, int32_t offset, int32_t n) {
  if (emptyIfNull(this, chars)) return;
  UnitRange r = arrayRange(chars, offset, n);
  fillString(this, r.end - r.begin, [&](char16_t* out) {
    std::memcpy(out, chars->elements() + r.begin, sizeof(char16_t) * static_cast<size_t>(r.end - r.begin));
  });
}

// A null array is passed on so that initFromChars reports it and yields the empty string.
void String::initFromCharArray(CharArray* chars) { initFromChars(chars, 0, chars ? elementCount(chars) : 0); }

void String::initFromCharArrayRange(CharArray* chars, int32_t offset, int32_t n) { initFromChars(chars, offset, n); }

void String::initFromStringBuffer(StringBuffer* sb) {
  if (emptyIfNull(this, sb)) return;
  // used is the number of filled units in the buffer's block.
  int32_t n = sb->used;
  fillString(this, n, [&](char16_t* out) { std::memcpy(out, sb->block, sizeof(char16_t) * static_cast<size_t>(n)); });
}

void String::initFromLatin1(ByteArray* bytes, int32_t offset, int32_t length) {
  if (emptyIfNull(this, bytes)) return;
  UnitRange r = arrayRange(bytes, offset, length);
  fillString(this, r.end - r.begin, [&](char16_t* out) {
    const int8_t* in = bytes->elements() + r.begin;
    for (int32_t i = 0; i < r.end - r.begin; ++i) out[i] = static_cast<uint8_t>(in[i]);
  });
}

void String::initFromBytesRange(ByteArray* bytes, int32_t offset, int32_t length) {
  initFromLatin1(bytes, offset, length);
}

void String::initFromBytesNarrow(ByteArray* bytes, int32_t offset, int32_t length) {
  initFromLatin1(bytes, offset, length);
}

void String::initFromByteArray(ByteArray* bytes) { initFromLatin1(bytes, 0, bytes ? elementCount(bytes) : 0); }

void String::initFromUtf8(ByteArray* bytes, int32_t offset, int32_t length) {
  initDecoded(this, bytes, offset, length, decodeUtf8<BufferSink>, decodeUtf8<LocalSink>);
}

void String::initFromSjis(ByteArray* bytes, int32_t offset, int32_t length) {
  initDecoded(this, bytes, offset, length, decodeSjis<BufferSink>, decodeSjis<LocalSink>);
}

void String::initFromBytesEncoding(ByteArray* bytes, int32_t offset, int32_t length, String* encoding) {
  // A null encoding means Latin-1; "ISO-8859-1" and "SJIS" are matched case-sensitively, while
  // UTF-8 names are matched without case.
  if (!encoding || encoding->equalsCString("ISO-8859-1")) {
    initFromLatin1(bytes, offset, length);
  } else if (isUtf8Name(encoding)) {
    initFromUtf8(bytes, offset, length);
  } else if (encoding->equalsCString("SJIS")) {
    initFromSjis(bytes, offset, length);
  } else {
    // No decoding exists for other names: the empty text, quietly.
    initEmpty();
  }
}

void String::initFromByteArrayEncoding(ByteArray* bytes, String* encoding) {
  initFromBytesEncoding(bytes, 0, bytes ? elementCount(bytes) : 0, encoding);
}

String* newStringFromCString(const char* text) {
  textkit::StableText<char> stable(text, text ? static_cast<int32_t>(std::strlen(text)) : 0);
  return makeStringFromNarrow(stable.data(), stable.length());
}

String* newStringFromWideString(const char16_t* text) {
  int32_t n = 0;
  if (text) {
    while (text[n] != 0) ++n;
  }
  textkit::StableText<char16_t> stable(text, n);
  return makeString(stable.length(), [&](char16_t* out) {
    std::memcpy(out, stable.data(), sizeof(char16_t) * static_cast<size_t>(stable.length()));
  });
}

// ---- Values ---------------------------------------------------------------

String* String::valueOfInt(int32_t v) { return makeStringFromNumber(textkit::formatInt(v)); }

String* String::valueOfLong(int64_t v) { return makeStringFromNumber(textkit::formatLong(v)); }

String* String::valueOfFloat(float v) { return makeStringFromNumber(textkit::formatDouble(static_cast<double>(v))); }

String* String::valueOfDouble(double v) { return makeStringFromNumber(textkit::formatDouble(v)); }

String* String::valueOfBoolean(bool v) { return newStringFromCString(textkit::booleanText(v)); }

String* String::valueOfChar(char16_t c) {
  return makeString(1, [c](char16_t* out) { out[0] = c; });
}

// A null object gives the four-letter text "null"; otherwise the object's own toString result is
// returned.
String* String::valueOfObject(Object* obj) { return obj ? obj->toString() : newStringFromCString("null"); }

String* String::valueOfObjectAlt(Object* obj) { return valueOfObject(obj); }

// ---- Queries --------------------------------------------------------------

int32_t String::compareTo(String* other) {
  // A null argument is reported and then yields this string's count, which is its length plus one.
  if (isNullArgument(other)) return count;
  int32_t n = std::min(count, other->count);
  // The loop also covers the terminator of the shorter string, so "ab" against "abc" compares 0
  // with 'c' and returns -99.
  for (int32_t i = 0; i < n; ++i) {
    if (units[i] != other->units[i]) return static_cast<int32_t>(units[i]) - static_cast<int32_t>(other->units[i]);
  }
  return count - other->count;
}

bool String::equals(Object* other) {
  // Only objects whose classId is String can be equal, and the identity check spares the
  // comparison.
  if (!other || other->classId != cid::String) return false;
  if (other == this) return true;
  return compareTo(static_cast<String*>(other)) == 0;
}

int32_t String::hashCode() {
  int32_t h = 0;
  // Example: "ab" hashes as 31 * 97 + 98 = 3105.
  for (int32_t i = 0; i < length(); ++i) h = 31 * h + units[i];
  return h;
}

bool String::equalsIgnoreCase(String* other) {
  // Equal counts mean equal lengths; only ASCII letters compare without case.
  if (!other || other->count != count) return false;
  for (int32_t i = 0; i < length(); ++i) {
    if (asciiLower(units[i]) != asciiLower(other->units[i])) return false;
  }
  return true;
}

bool String::regionMatches(bool ignoreCase, int32_t toffset, String* other, int32_t ooffset, int32_t len) {
  if (isNullArgument(other)) return false;
  // The ends are summed in 64 bits, so an offset near INT32_MAX gives false instead of wrapping.
  if (toffset < 0 || ooffset < 0 || static_cast<int64_t>(toffset) + len > length() ||
      static_cast<int64_t>(ooffset) + len > other->length()) {
    return false;
  }
  for (int32_t i = 0; i < len; ++i) {
    char16_t a = units[toffset + i];
    char16_t b = other->units[ooffset + i];
    if (a == b) continue;
    // Both upper and lower folding are tried, but since only ASCII letters are folded, non-ASCII
    // units must match exactly.
    if (ignoreCase && (asciiUpper(a) == asciiUpper(b) || asciiLower(a) == asciiLower(b))) continue;
    return false;
  }
  return true;
}

bool String::startsWithAt(String* prefix, int32_t toffset) {
  if (isNullArgument(prefix)) return false;
  return regionMatches(false, toffset, prefix, 0, prefix->length());
}

bool String::startsWith(String* prefix) { return startsWithAt(prefix, 0); }

bool String::endsWith(String* suffix) {
  if (isNullArgument(suffix)) return false;
  // A suffix longer than this string gives a negative offset, which regionMatches rejects with
  // false.
  return startsWithAt(suffix, length() - suffix->length());
}

int32_t String::indexOfChar(int32_t ch, int32_t fromIndex) {
  for (int32_t i = std::max(fromIndex, 0); i < length(); ++i) {
    if (units[i] == ch) return i;
  }
  return -1;
}

int32_t String::indexOfString(String* s) { return indexOfStringFrom(s, 0); }

int32_t String::indexOfStringFrom(String* s, int32_t fromIndex) {
  if (isNullArgument(s)) return -1;
  int32_t n = s->length();
  int32_t from = std::max(fromIndex, 0);
  // Past the end, only the empty needle matches: "abc" searched from 5 for "" gives 3.
  if (from >= length()) return n == 0 ? length() : -1;
  for (int32_t i = from; i + n <= length(); ++i) {
    if (std::memcmp(units + i, s->units, sizeof(char16_t) * static_cast<size_t>(n)) == 0) return i;
  }
  return -1;
}

int32_t String::lastIndexOf(int32_t ch) { return lastIndexOfFrom(ch, length() - 1); }

int32_t String::lastIndexOfFrom(int32_t ch, int32_t fromIndex) {
  // A start beyond the end is pulled back to the last unit, and a negative start gives -1 straight
  // away.
  for (int32_t i = std::min(fromIndex, length() - 1); i >= 0; --i) {
    if (units[i] == ch) return i;
  }
  return -1;
}

namespace {
template <class Fold>
bool equalsNarrow(const String* s, const char* text, Fold fold) {
  if (!text) return false;
  int32_t i = 0;
  for (; i < s->length(); ++i) {
    char16_t c = static_cast<unsigned char>(text[i]);
    // A NUL in text before s ends, or a unit above 0xFF in s, can never match, so the result is
    // false.
    if (c == 0 || fold(s->units[i]) != fold(c)) return false;
  }
  // All of s matched, so text must end exactly here; a longer text is not equal.
  return text[i] == 0;
}
}  // namespace

bool String::equalsCString(const char* text) {
  return equalsNarrow(this, text, [](char16_t c) { return c; });
}

bool String::equalsCStringIgnoreCase(const char* text) { return equalsNarrow(this, text, asciiLower); }

// ---- Derived strings ------------------------------------------------------

String* String::substring(int32_t begin, int32_t end) {
  // Bad bounds are reported as "substring OOB" and clamped, so the result is always a valid,
  // possibly empty, substring.
  UnitRange r = clampRange(length(), begin, end, "substring OOB");
  return makeSubstring(this, r.begin, r.end - r.begin);
}

String* String::substringFrom(int32_t begin) { return substring(begin, length()); }

String* String::concat(String* s) {
  // Null or empty arguments, and totals above kMaxLength, return this string itself rather than a
  // copy.
  if (isNullArgument(s)) return this;
  if (s->length() == 0) return this;
  int64_t total = static_cast<int64_t>(length()) + s->length();
  if (total > kMaxLength) return this;
  return makeString(static_cast<int32_t>(total), [&](char16_t* out) {
    std::memcpy(out, units, sizeof(char16_t) * static_cast<size_t>(length()));
    std::memcpy(out + length(), s->units, sizeof(char16_t) * static_cast<size_t>(s->length()));
  });
}

String* String::replace(char16_t oldChar, char16_t newChar) {
  // When nothing would change, the same object is returned instead of a copy.
  if (oldChar == newChar || indexOfChar(oldChar, 0) < 0) return this;
  return makeMapped(this, [=](char16_t c) { return c == oldChar ? newChar : c; });
}

String* String::toLowerCase() { return makeMapped(this, asciiLower); }

String* String::toUpperCase() { return makeMapped(this, asciiUpper); }

// Every unit at or below the space, control characters included, is stripped from both ends, and a
// new string is returned even when none are removed.
String* String::trim() {
  int32_t begin = 0;
  int32_t end = length();
  while (begin < end && units[begin] <= u' ') ++begin;
  while (end > begin && units[end - 1] <= u' ') --end;
  return makeSubstring(this, begin, end - begin);
}

CharArray* String::toCharArray() {
  CharArray* out = newCharArray(length());
  // The copy happens only when the array really got storage of the full length.
  if (out && length() > 0 && elementCount(out) == length()) {
    std::memcpy(out->elements(), units, sizeof(char16_t) * static_cast<size_t>(length()));
  }
  return out;
}

void String::getChars(int32_t srcBegin, int32_t srcEnd, CharArray* dst, int32_t dstBegin) {
  textkit::copyToCharArray(units, length(), srcBegin, srcEnd, dst, dstBegin);
}

ByteArray* String::getBytes() {
  int32_t n = length();
  return makeBytes(n, [&](int8_t* out) {
    // Each unit keeps only its low eight bits, so U+20AC becomes the byte 0xAC.
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<int8_t>(units[i]);
  });
}

ByteArray* String::toCString() {
  int32_t n = length();
  // One extra byte holds the terminating zero after the text.
  return makeBytes(n + 1, [&](int8_t* out) {
    for (int32_t i = 0; i < n; ++i) out[i] = static_cast<int8_t>(units[i]);
    out[n] = 0;
  });
}

ByteArray* String::getBytesEncoding(String* encoding) {
  if (isNullArgument(encoding)) return nullptr;
  // Only UTF-8 names are supported; any other encoding yields null with no report.
  return isUtf8Name(encoding) ? encodeUtf8() : nullptr;
}

ByteArray* String::getBytesEncodingAlt(String* encoding) { return getBytesEncoding(encoding); }

namespace {
// Unit 0 counts as two bytes, since the 1–127 range excludes it, and is written as C0 80.
int32_t utf8Length(char16_t c) { return c >= 1 && c <= 127 ? 1 : c <= 2047 ? 2 : 3; }
}  // namespace

ByteArray* String::encodeUtf8() {
  int64_t total = 0;
  // A first pass sizes the output in 64 bits so that it can be allocated once.
  for (int32_t i = 0; i < length(); ++i) total += utf8Length(units[i]);
  if (total > INT32_MAX) return nullptr;
  return makeBytes(static_cast<int32_t>(total), [&](int8_t* out) {
    auto put = [&out](uint32_t b) { *out++ = static_cast<int8_t>(b); };
    for (int32_t i = 0; i < length(); ++i) {
      uint32_t c = units[i];
      switch (utf8Length(units[i])) {
        case 1:
          put(c);
          break;
        case 2:
          put(0xC0 | (c >> 6));
          put(0x80 | (c & 0x3F));
          break;
        default:
          // Example: U+20AC gives E2 82 AC; units in the surrogate range are encoded on their own
          // as three bytes each.
          put(0xE0 | (c >> 12));
          put(0x80 | ((c >> 6) & 0x3F));
          put(0x80 | (c & 0x3F));
          break;
      }
    }
  });
}
