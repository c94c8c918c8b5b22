// The text encodings: the UTF-8 and Shift-JIS decoders, decoding by name,
// the UTF-8 encoder, and the shared decoding buffer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/heap.h"
#include "core/memory.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Runs on a still data heap and on one that moves every movable block on
// each data-heap allocation.
class EncodingTest : public MovingHeapTest {
 protected:

  // Copies each byte into a fresh data-heap ByteArray; the int8_t cast stores bytes above 0x7F as
  // negative values, so the decoders under test get the same storage that real byte arrays hold.
  static ByteArray* bytesOf(const Bytes& bytes) {
    ByteArray* a = newByteArray(static_cast<int32_t>(bytes.size()));
    for (size_t i = 0; i < bytes.size(); ++i) a->elements()[i] = static_cast<int8_t>(bytes[i]);
    return a;
  }
  // A null array reads as empty, so a missing result compares equal to an empty expectation.
  static Bytes contentsOf(ByteArray* a) {
    if (!a) return {};
    const auto* p = reinterpret_cast<const uint8_t*>(a->elements());
    return Bytes(p, p + a->length);
  }
  // Copies the units out at once, so a later allocation that moves the units block cannot change
  // what the test compares.
  static std::u16string unitsOf(String* s) { return std::u16string(s->units, static_cast<size_t>(s->length())); }
  // Builds the String straight from UTF-16 units, with no decoding, so inputs such as an embedded
  // zero reach the encoder exactly as written.
  static String* wide(std::u16string_view text) {
    String* s = rawNew<String>();
    s->initFromUnitsCount(text.data(), static_cast<int32_t>(text.size()));
    return s;
  }

  using Decode = void (String::*)(ByteArray*, int32_t, int32_t);
  // A negative length means "from offset to the end of the bytes": three bytes at offset 1 give
  // length 2. Explicit lengths pass through unchanged, so tests can ask for ranges that run past
  // the array.
  static std::u16string decode(Decode decoder, const Bytes& bytes, int32_t offset = 0, int32_t length = -1) {
    String* s = rawNew<String>();
    (s->*decoder)(bytesOf(bytes), offset, length < 0 ? static_cast<int32_t>(bytes.size()) - offset : length);
    return unitsOf(s);
  }
  // A null name passes a null encoding String, which DecodingByName expects to decode as one unit
  // per byte.
  static std::u16string decodeNamed(const Bytes& bytes, const char* name) {
    String* s = rawNew<String>();
    s->initFromByteArrayEncoding(bytesOf(bytes), name ? newStringFromCString(name) : nullptr);
    return unitsOf(s);
  }
};

NF_MOVING_HEAP_SUITE(EncodingTest);

struct DecodeCase {
  Bytes bytes;
  std::u16string expected;
};

// Malformed input is dropped, never replaced: stray continuation bytes vanish, a four-byte
// sequence is skipped whole, and the overlong C0 80 is taken as 0. Trace for C3 A9: (0xC3 & 0x1F)
// << 6 = 0xC0, plus (0xA9 & 0x3F) = 0x29, gives 0xE9.
TEST_P(EncodingTest, Utf8Decoding) {
  const std::vector<DecodeCase> cases = {
      {{0x41, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}, u"A\u00e9\u20ac"},
      {{0x41, 0x80, 0xC3, 0xA9, 0xBF, 0xE2, 0x82, 0xAC}, u"A\u00e9\u20ac"},  // stray continuation bytes
      {{0xF0, 0x9F, 0x98, 0x80, 0x5A}, u"Z"},                                // a four-byte lead and its tail
      {{0x00, 0xC0, 0x80, 0x7F}, std::u16string(u"\0\0\x7f", 3)},            // 0 in one and in two bytes
      {{0xDF, 0xBF, 0xEF, 0xBF, 0xBF}, u"\u07ff\uffff"},
      {{}, u""},
      // Cut off by the end of the range: dropped like stray bytes.
      {{0x41, 0xC3}, u"A"},
      {{0x41, 0xE2, 0x82}, u"A"},
      {{0x41, 0xE2}, u"A"},
      {{0xE2, 0x41}, u"A"},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(decode(&String::initFromUtf8, c.bytes), c.expected) << testing::PrintToString(c.bytes);
  }
}

// A lead byte and the byte after it become one unit holding both bytes, with no mapping to
// Unicode: 82 A0 gives 0x82A0. Other bytes, such as B1, A0 and DF, stay as their own values.
TEST_P(EncodingTest, SjisDecodingKeepsDoubleByteCodes) {
  const std::vector<DecodeCase> cases = {
      {{0x82, 0xA0}, u"\x82a0"},
      {{0xB1}, u"\x00b1"},
      {{0x41, 0x81, 0x40, 0xE0, 0x40, 0xA0, 0xDF}, u"A\x8140\xe040\x00a0\x00df"},
      {{0xFC, 0xFC, 0x7F}, u"\xfcfc\x007f"},
      {{0x41, 0x82}, u"A"},  // a lead cut off by the end of the range
      {{}, u""},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_EQ(decode(&String::initFromSjis, c.bytes), c.expected) << testing::PrintToString(c.bytes);
  }
}

// Offset 1, length 3 covers 41 E2 82, so the euro is cut off and only A remains; length 4 takes in
// AC. For Shift-JIS, offset 4 covers AC 82: AC stays single and the lead 82 has no partner in
// range, while offset 5 covers 82 A0.
TEST_P(EncodingTest, DecodersReadOnlyInsideTheRange) {
  // The bytes after the range would complete the sequences if they were read.
  const Bytes bytes = {0x7A, 0x41, 0xE2, 0x82, 0xAC, 0x82, 0xA0};
  EXPECT_EQ(decode(&String::initFromUtf8, bytes, 1, 3), u"A");
  EXPECT_EQ(decode(&String::initFromUtf8, bytes, 1, 4), u"A\u20ac");
  EXPECT_EQ(decode(&String::initFromSjis, bytes, 4, 2), u"\x00ac");
  EXPECT_EQ(decode(&String::initFromSjis, bytes, 5, 2), u"\x82a0");
}

// Ranges are clipped to the array and each clip logs "String OOB" once: offset 1, length 10 keeps
// "bc", and offset -1, length 2 keeps only "a". A null array logs "NullPointer" and leaves the
// String empty.
TEST_P(EncodingTest, RangesOutsideTheArrayAndNullArrays) {
  for (Decode decoder : {&String::initFromUtf8, &String::initFromSjis}) {
    LogCapture log;
    EXPECT_EQ(decode(decoder, {0x61, 0x62, 0x63}, 1, 10), u"bc");
    EXPECT_EQ(decode(decoder, {0x61, 0x62, 0x63}, -1, 2), u"a");
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "String OOB"), 2);

    log.clear();
    String* s = rawNew<String>();
    (s->*decoder)(nullptr, 0, 4);
    EXPECT_EQ(s->length(), 0);
    EXPECT_EQ(log.lines().front(), "NullPointer");
  }
}

// Only UTF-8 is matched loosely, in any case and with or without the hyphen. ISO-8859-1 and SJIS
// must match exactly, and a null name means one unit per byte. In the SJIS result, C3 and A9 stay
// single while 82 A0 is joined. Unknown names yield an empty String and log nothing.
TEST_P(EncodingTest, DecodingByName) {
  const Bytes bytes = {0x41, 0xC3, 0xA9, 0x82, 0xA0};
  const std::u16string latin1 = u"A\u00c3\u00a9\u0082\u00a0";
  const std::u16string utf8 = u"A\u00e9";  // 0x82 stray, 0xA0 stray
  const std::u16string sjis = u"A\u00c3\u00a9\x82a0";
  struct Case {
    const char* name;
    std::u16string expected;
  };
  LogCapture log;
  for (const Case& c : {Case{nullptr, latin1}, Case{"ISO-8859-1", latin1}, Case{"UTF-8", utf8}, Case{"utf8", utf8},
                        Case{"Utf-8", utf8}, Case{"UTF8", utf8}, Case{"SJIS", sjis},
                        // Names without a decoder decode nothing, quietly.
                        Case{"iso-8859-1", u""}, Case{"sjis", u""}, Case{"US-ASCII", u""}, Case{"", u""},
                        Case{"UTF-16", u""}}) {
    EXPECT_EQ(decodeNamed(bytes, c.name), c.expected) << (c.name ? c.name : "(null)");
  }
  EXPECT_TRUE(log.lines().empty());

  String* ranged = rawNew<String>();
  // Offset 1, length 2 selects C3 A9, which decodes to the single unit 0xE9.
  ranged->initFromBytesEncoding(bytesOf(bytes), 1, 2, newStringFromCString("UTF-8"));
  EXPECT_EQ(unitsOf(ranged), u"\u00e9");
}

// The encoder writes 0 as the two bytes C0 80, which the decoder reads back as 0. Units up to 0x7F
// take one byte, units up to 0x7FF take two, and all others take three.
TEST_P(EncodingTest, Utf8Encoding) {
  struct Case {
    std::u16string text;
    Bytes expected;
  };
  const std::vector<Case> cases = {
      {std::u16string(1, u'\0'), {0xC0, 0x80}},
      {u"A\x7f", {0x41, 0x7F}},
      {u"\u0080\u00e9\u07ff", {0xC2, 0x80, 0xC3, 0xA9, 0xDF, 0xBF}},
      {u"\u0800\u20ac\uffff", {0xE0, 0xA0, 0x80, 0xE2, 0x82, 0xAC, 0xEF, 0xBF, 0xBF}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    ByteArray* out = wide(c.text)->encodeUtf8();
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(contentsOf(out), c.expected);
  }
}

// getBytesEncoding accepts any case of UTF-8 with or without the hyphen. getBytesEncodingAlt
// returns null for every other name listed, including the empty one.
TEST_P(EncodingTest, GetBytesByName) {
  String* s = wide(u"\u00e9");
  for (const char* name : {"UTF-8", "utf-8", "UTF8", "uTf8"}) {
    EXPECT_EQ(contentsOf(s->getBytesEncoding(newStringFromCString(name))), (Bytes{0xC3, 0xA9})) << name;
  }
  for (const char* name : {"ISO-8859-1", "SJIS", "UTF-16", ""}) {
    EXPECT_EQ(s->getBytesEncodingAlt(newStringFromCString(name)), nullptr) << name;
  }
}

TEST_P(EncodingTest, LongTextsRoundTripThroughTheGrowingBuffer) {
  std::u16string text;
  // Units cycle through a letter, é and €, which take 1, 2 and 3 bytes, so the 700 units encode to
  // 234 + 466 + 699 = 1399 bytes.
  for (int32_t i = 0; i < 700; ++i) text += static_cast<char16_t>(i % 3 == 0 ? 0x41 + i % 26 : i % 3 == 1 ? 0xE9 : 0x20AC);
  ByteArray* encoded = wide(text)->encodeUtf8();
  String* decoded = rawNew<String>();
  decoded->initFromUtf8(encoded, 0, encoded->length);
  EXPECT_EQ(unitsOf(decoded), text);
  // The decoded units block is registered on the data heap with the String's units field as its
  // owner, which lets a moving heap update that field.
  EXPECT_EQ(runtime()->m_dataHeap->ownerOf(decoded->units), reinterpret_cast<void**>(&decoded->units));
}

// ---- The shared decoding buffer -------------------------------------------

TEST_P(EncodingTest, OneSharedBufferServesEveryDecode) {
  // The buffer is created by the first decode, not before it; later decodes reuse the same object.
  EXPECT_EQ(runtime()->m_decodeBuffer, nullptr);
  EXPECT_EQ(decode(&String::initFromUtf8, {0x61}), u"a");
  auto* buffer = static_cast<StringBuffer*>(runtime()->m_decodeBuffer);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(buffer->classId, cid::StringBuffer);
  EXPECT_EQ(buffer->capacity, StringBuffer::kDecodingCapacity);
  EXPECT_EQ(decode(&String::initFromSjis, {0x62, 0x63}), u"bc");
  EXPECT_EQ(runtime()->m_decodeBuffer, buffer);
  EXPECT_EQ(getDecodingBuffer(), buffer);
}

// Kept out of line so the decode's locals sit in a frame that is already gone when scrubStack
// runs.
__attribute__((noinline)) void decodeOnce() {
  String* s = rawNew<String>();
  ByteArray* bytes = newByteArray(1);
  bytes->elements()[0] = 0x61;
  s->initFromUtf8(bytes, 0, 1);
}

// Once the stack is scrubbed, only the runtime field refers to the buffer, so its surviving a
// collection shows that field is treated as a root.
TEST_P(EncodingTest, TheSharedBufferIsACollectorRoot) {
  decodeOnce();
  scrubStack();
  collect();
  // Nothing on the stack refers to the buffer any more (a stale word may
  // still keep the decoded String in an unoptimised build).
  ASSERT_TRUE(isLive(runtime()->m_decodeBuffer));
  EXPECT_EQ(runtime()->m_decodeBuffer->classId, cid::StringBuffer);
}

// While a lease holds the buffer, a second lease gets null instead of blocking. Decoders then fall
// back to a buffer of their own, even for 400 bytes, and the held contents ("in use") are left
// untouched.
TEST_P(EncodingTest, ABusyBufferIsNeitherWaitedForNorShared) {
  DecodingBufferLease outer;
  StringBuffer* shared = outer.buffer();
  ASSERT_NE(shared, nullptr);
  shared->setLength(0);
  shared->appendString(newStringFromCString("in use"));
  {
    DecodingBufferLease nested;
    EXPECT_EQ(nested.buffer(), nullptr);
  }
  // While the buffer is held, decoders work in a buffer of their own.
  std::vector<uint8_t> many(400, 0x78);
  EXPECT_EQ(decode(&String::initFromUtf8, many), std::u16string(400, u'x'));
  EXPECT_EQ(decode(&String::initFromSjis, {0x82, 0xA0}), u"\x82a0");
  EXPECT_EQ(unitsOf(shared->toString()), u"in use");
}

// A decode gives its lease back before it returns, so a later lease gets the same shared buffer
// again.
TEST_P(EncodingTest, TheBufferIsFreeAgainAfterEachDecode) {
  decode(&String::initFromUtf8, {0x61});
  DecodingBufferLease lease;
  EXPECT_EQ(lease.buffer(), runtime()->m_decodeBuffer);
}

// Before start-up there is no runtime and so no shared buffer: the
// decoders work without it. The objects here come from the C heap.
template <class T>
T* cHeapObject() {
  // calloc zeroes the block before placement new constructs the object in it, and rawInit then
  // stamps the class id that heap allocation would otherwise set.
  T* obj = ::new (std::calloc(1, sizeof(T))) T;
  Object::rawInit(obj, T::kClassId);
  return obj;
}

TEST(EncodingWithoutApplication, DecodesWithoutTheSharedBuffer) {
  ASSERT_FALSE(getRuntime()->started());
  EXPECT_EQ(getDecodingBuffer(), nullptr);
  const Bytes text = {0x41, 0xE2, 0x82, 0xAC, 0x6C, 0x6F, 0x6E, 0x67, 0x20, 0x74, 0x65, 0x78,
                      0x74, 0x20, 0x66, 0x6F, 0x72, 0x20, 0x61, 0x20, 0x62, 0x6C, 0x6F, 0x63, 0x6B};
  auto* bytes = cHeapObject<ByteArray>();
  bytes->length = static_cast<int32_t>(text.size());
  bytes->storage = std::calloc(text.size(), 1);
  std::memcpy(bytes->storage, text.data(), text.size());

  auto* s = cHeapObject<String>();
  s->initFromUtf8(bytes, 0, bytes->length);
  EXPECT_EQ(std::u16string(s->units, static_cast<size_t>(s->length())), u"A\u20aclong text for a block");

  // These objects never reach the collector, so they are finalized and their blocks freed by hand.
  s->finalize();
  bytes->finalize();
  std::free(s);
  std::free(bytes);
}

}  // namespace
