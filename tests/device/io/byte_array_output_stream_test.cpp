/*
 * Tests for the growable byte output stream. They check the default capacity of 32, the growth
 * rule for single and bulk writes, that content survives each growth, and when toByteArray hands
 * out the internal array rather than a copy. They also check that toString maps each byte to one
 * character, that reset keeps the capacity, that writes still work after close, and that bad
 * ranges, null arrays and a negative size are logged. capacity() reads the internal array's length
 * directly, which can differ from size().
 */
#include "device/io/java_io_ByteArrayOutputStream.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/device/io/stream_test_support.h"

namespace {

class ByteArrayOutputStreamTest : public StreamTest {
 protected:
  static int32_t capacity(java_io_ByteArrayOutputStream* out) { return out->buf->length; }
  static Bytes content(java_io_ByteArrayOutputStream* out) { return contentOf(out->toByteArray()); }
};

NF_MOVING_HEAP_SUITE(ByteArrayOutputStreamTest);

// 32 single writes fill the default array, so buf stays the same object; the 33rd doubles it to
// 64.
TEST_P(ByteArrayOutputStreamTest, SingleWritesDoubleTheDefaultCapacity) {
  auto* out = newInstance<java_io_ByteArrayOutputStream>();
  ByteArray* first = out->buf;
  EXPECT_EQ(capacity(out), 32);
  for (int32_t i = 0; i < 32; ++i) out->write(i);
  EXPECT_EQ(out->buf, first);
  out->write(0x1FF);  // the low 8 bits
  EXPECT_EQ(capacity(out), 64);
  EXPECT_EQ(out->size(), 33);
  Bytes expected;
  for (int32_t i = 0; i < 32; ++i) expected.push_back(static_cast<uint8_t>(i));
  expected.push_back(0xFF);
  EXPECT_EQ(content(out), expected);
}

// The new capacity is max(2 * capacity, bytes needed).
TEST_P(ByteArrayOutputStreamTest, BulkWritesGrowToTwiceTheCapacityOrWhatIsNeeded) {
  struct Case {
    int32_t initial;
    std::vector<int32_t> writes;  // lengths of bulk writes
    int32_t capacity;
  };
  // Traced with the rule: {32,{20,13}} fits 20, then needs 33, so max(64,33)=64; {10,{15}} gives
  // max(20,15)=20; {10,{25}} gives 25; {10,{10}} fits exactly with no growth; {0,{1,1,1}} grows
  // 0→1→2→4; a zero-length write never grows.
  for (const Case& c : {Case{32, {100}, 100}, Case{32, {20, 13}, 64}, Case{10, {15}, 20}, Case{10, {25}, 25},
                        Case{10, {10}, 10}, Case{0, {1}, 1}, Case{0, {1, 1, 1}, 4}, Case{8, {0}, 8}}) {
    SCOPED_TRACE(testing::Message() << c.initial << " then " << c.writes.size() << " writes");
    auto* out = newInstance<java_io_ByteArrayOutputStream>(c.initial);
    Bytes expected;
    for (int32_t len : c.writes) {
      Bytes part;
      // Each byte equals its index in the whole output, so a misplaced copy after a growth changes
      // the content.
      for (int32_t i = 0; i < len; ++i) part.push_back(static_cast<uint8_t>(expected.size() + i));
      out->writeBytesRange(bytesOf(part), 0, len);
      expected.insert(expected.end(), part.begin(), part.end());
    }
    EXPECT_EQ(capacity(out), c.capacity);
    EXPECT_EQ(content(out), expected);
  }
}

// Many growths with the data heap moving blocks at every allocation: the
// bytes written before each growth survive it.
TEST_P(ByteArrayOutputStreamTest, ContentSurvivesRepeatedGrowth) {
  // Starting at capacity 1 forces frequent growth; each round adds one byte and a 3-byte slice of
  // chunk at offset round%4.
  auto* out = newInstance<java_io_ByteArrayOutputStream>(1);
  ByteArray* chunk = bytesOf({0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6});
  Bytes expected;
  for (int32_t round = 0; round < 60; ++round) {
    out->write(round);
    expected.push_back(static_cast<uint8_t>(round));
    out->writeBytesRange(chunk, round % 4, 3);
    for (int32_t i = 0; i < 3; ++i) expected.push_back(static_cast<uint8_t>(0xA0 + round % 4 + i));
  }
  EXPECT_EQ(content(out), expected);
}

TEST_P(ByteArrayOutputStreamTest, WritingItsOwnArrayIntoItselfWhileGrowing) {
  auto* out = newInstance<java_io_ByteArrayOutputStream>(4);
  out->writeBytesRange(bytesOf({1, 2, 3, 4}), 0, 4);
  // The source is the stream's own full array: appending 3 bytes from it needs a growth
  // (max(8,7)=8), and the bytes copied must be the old ones, 2, 3, 4.
  out->writeBytesRange(out->buf, 1, 3);
  EXPECT_EQ(content(out), (Bytes{1, 2, 3, 4, 2, 3, 4}));
}

TEST_P(ByteArrayOutputStreamTest, BadRangesAreReportedAndWriteNothing) {
  auto* out = newInstance<java_io_ByteArrayOutputStream>();
  ByteArray* b = bytesOf({1, 2, 3, 4});
  // {3,INT32_MAX} overflows 32 bits as a sum, yet it must still be reported.
  for (auto [off, len] : {std::pair{-1, 1}, {2, 3}, {0, -2}, {3, INT32_MAX}}) {
    SCOPED_TRACE(testing::Message() << off << "+" << len);
    LogCapture log;
    out->writeBytesRange(b, off, len);
    EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds"));
  }
  LogCapture log;
  out->writeBytesRange(nullptr, 0, 1);
  out->writeBytes(nullptr);
  EXPECT_TRUE(log.contains("NullPointer"));
  // None of the failed writes added a byte or grew the default array.
  EXPECT_EQ(out->size(), 0);
  EXPECT_EQ(capacity(out), 32);
}

TEST_P(ByteArrayOutputStreamTest, WriteBytesIsTheWholeArray) {
  auto* out = newInstance<java_io_ByteArrayOutputStream>();
  out->writeBytes(bytesOf({5, 6, 7}));
  out->writeBytes(newByteArray(0));
  EXPECT_EQ(content(out), (Bytes{5, 6, 7}));
}

// toByteArray hands out the stream's own array only when closed and full.
TEST_P(ByteArrayOutputStreamTest, ToByteArrayCopiesUnlessClosedAndFull) {
  struct Case {
    int32_t written;
    bool close;
    bool own;
  };
  // Only a closed stream whose 32 written bytes exactly fill its default array gives back buf
  // itself; 31 bytes, an open stream or 0 bytes all give a copy of length written.
  for (Case c : {Case{32, true, true}, Case{31, true, false}, Case{32, false, false}, Case{0, true, false}}) {
    SCOPED_TRACE(testing::Message() << c.written << (c.close ? " closed" : " open"));
    auto* out = newInstance<java_io_ByteArrayOutputStream>();
    for (int32_t i = 0; i < c.written; ++i) out->write(i);
    if (c.close) out->close();
    ByteArray* result = out->toByteArray();
    EXPECT_EQ(result == out->buf, c.own);
    EXPECT_EQ(result->length, c.written);
  }
}

TEST_P(ByteArrayOutputStreamTest, ToStringResetSizeAndWritingAfterClose) {
  auto* out = newInstance<java_io_ByteArrayOutputStream>();
  out->writeBytes(bytesOf({'h', 'i', 0xE9, 0x80, 0x00, '!'}));
  EXPECT_EQ(out->size(), 6);
  // 0xE9 and 0x80 become U+00E9 and U+0080 rather than being decoded as UTF-8, and the zero byte
  // is kept.
  EXPECT_EQ(unitsOf(out->toString()), std::u16string(u"hi\u00E9\u0080\0!", 6));  // each byte as its own value
  out->close();
  out->write('x');  // still works
  EXPECT_TRUE(out->closed);
  EXPECT_EQ(out->size(), 7);
  // With 7 + 40 = 47 bytes the array has grown from 32 to 64 before the reset.
  for (int32_t i = 0; i < 40; ++i) out->write('y');
  out->reset();
  EXPECT_EQ(out->size(), 0);
  EXPECT_EQ(capacity(out), 64);  // the capacity stays
  EXPECT_EQ(unitsOf(out->toString()), u"");
  EXPECT_EQ(out->toByteArray()->length, 0);
  out->write('z');
  EXPECT_EQ(unitsOf(out->toString()), u"z");
}

TEST_P(ByteArrayOutputStreamTest, ANegativeSizeIsReportedAndTheStreamStillGrows) {
  LogCapture log;
  // After the negative size is logged, the stream still accepts a single write and a bulk write in
  // order.
  auto* out = newInstance<java_io_ByteArrayOutputStream>(-5);
  EXPECT_TRUE(log.contains("length of array should be >= 0"));
  out->write(9);
  out->writeBytes(bytesOf({8, 7}));
  EXPECT_EQ(content(out), (Bytes{9, 8, 7}));
}

}  // namespace
