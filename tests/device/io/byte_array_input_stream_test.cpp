/*
 * Tests for the stream that reads from a byte array. Each test builds a stream with over() or one
 * of the constructors, drives skip, mark, reset, read and readBytesRange, and checks the counts
 * returned against available(). Bad ranges and null arrays are expected to be logged by exception
 * name while the position stays where it was. The suite runs as a parameterised suite through
 * NF_MOVING_HEAP_SUITE.
 */
#include "device/io/java_io_ByteArrayInputStream.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/device/io/stream_test_support.h"

namespace {

class ByteArrayInputStreamTest : public StreamTest {
 protected:
  // Ten bytes whose last one is 0xFF, so a read that sign-extended would show up as -1 instead of
  // 255.
  static Bytes ten() { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 0xFF}; }
  static java_io_ByteArrayInputStream* over(const Bytes& bytes) {
    return newInstance<java_io_ByteArrayInputStream>(bytesOf(bytes));
  }
};

NF_MOVING_HEAP_SUITE(ByteArrayInputStreamTest);

TEST_P(ByteArrayInputStreamTest, SkipMarkResetAndTheEnd) {
  java_io_ByteArrayInputStream* in = over(ten());
  EXPECT_TRUE(in->markSupported());
  EXPECT_EQ(in->skip(4), 4);
  EXPECT_EQ(in->available(), 6);
  in->mark(0);  // the limit is ignored
  EXPECT_EQ(in->read(), 4);
  EXPECT_EQ(in->read(), 5);
  in->reset();
  EXPECT_EQ(in->available(), 6);
  // A zero-length read before the end gives 0, while the same call at the end, below, gives -1.
  EXPECT_EQ(in->readBytesRange(newByteArray(4), 0, 0), 0);  // len 0 before the end
  // Only 6 bytes remain after the reset to position 4, so a skip of 100 is cut to 6.
  EXPECT_EQ(in->skip(100), 6);
  EXPECT_EQ(in->read(), -1);
  EXPECT_EQ(in->readBytesRange(newByteArray(4), 0, 4), -1);
  EXPECT_EQ(in->readBytesRange(newByteArray(4), 0, 0), -1);
  EXPECT_EQ(in->skip(1), 0);
  // The mark is still at 4, so reset works even after the end and the next read gives 4.
  in->reset();  // back to the mark after the end
  EXPECT_EQ(in->read(), 4);
  in->close();  // still readable
  EXPECT_EQ(in->read(), 5);
}

// Each byte comes back as 0..255: 0x80 reads as 128, not -128.
TEST_P(ByteArrayInputStreamTest, ReadGivesUnsignedBytes) {
  java_io_ByteArrayInputStream* in = over({0x80, 0xFF, 0x7F});
  EXPECT_EQ(in->read(), 0x80);
  EXPECT_EQ(in->read(), 0xFF);
  EXPECT_EQ(in->read(), 0x7F);
  EXPECT_EQ(in->read(), -1);
}

TEST_P(ByteArrayInputStreamTest, BulkReadCopiesWhatIsLeftIntoTheRange) {
  java_io_ByteArrayInputStream* in = over(ten());
  in->skip(7);
  ByteArray* b = bytesOf({0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE});
  // At position 7 three bytes are left (7, 8, 0xFF); a request for 4 at offset 2 copies those
  // three into b[2..4] and leaves b[5] at 0xEE.
  EXPECT_EQ(in->readBytesRange(b, 2, 4), 3);
  EXPECT_EQ(contentOf(b), (Bytes{0xEE, 0xEE, 7, 8, 0xFF, 0xEE}));
  EXPECT_EQ(in->available(), 0);
  // readBytes is the base class's: readBytesRange over the whole array.
  java_io_ByteArrayInputStream* again = over(ten());
  ByteArray* whole = newByteArray(4);
  EXPECT_EQ(again->readBytes(whole), 4);
  EXPECT_EQ(contentOf(whole), (Bytes{0, 1, 2, 3}));
}

TEST_P(ByteArrayInputStreamTest, BulkReadOfABadRangeIsReportedAndMovesNothing) {
  java_io_ByteArrayInputStream* in = over(ten());
  ByteArray* b = newByteArray(4);
  // The cases are a negative offset, 2+3 past the length 4, a negative length, and INT32_MAX+2,
  // whose sum overflows 32 bits but must still be reported.
  for (auto [off, len] : {std::pair{-1, 2}, {2, 3}, {0, -1}, {INT32_MAX, 2}}) {
    SCOPED_TRACE(testing::Message() << off << "+" << len);
    LogCapture log;
    EXPECT_EQ(in->readBytesRange(b, off, len), -1);
    EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds"));
    EXPECT_EQ(in->available(), 10);
  }
  LogCapture log;
  EXPECT_EQ(in->readBytesRange(nullptr, 0, 1), -1);
  EXPECT_TRUE(log.contains("NullPointer"));
  EXPECT_EQ(in->available(), 10);
}

TEST_P(ByteArrayInputStreamTest, SkipOfANegativeCountSkipsNothing) {
  java_io_ByteArrayInputStream* in = over(ten());
  in->skip(3);
  EXPECT_EQ(in->skip(-2), 0);
  EXPECT_EQ(in->available(), 7);
}

// A change made to the array after construction is seen by later reads.
TEST_P(ByteArrayInputStreamTest, TheArrayIsSharedNotCopied) {
  ByteArray* data = bytesOf({1, 2, 3});
  auto* in = newInstance<java_io_ByteArrayInputStream>(data);
  EXPECT_EQ(in->buf, data);
  data->elements()[1] = 42;
  EXPECT_EQ(in->read(), 1);
  EXPECT_EQ(in->read(), 42);
}

// Ranges inside the array are taken as given (the end cut to the array);
// others are reported and cut so that 0 <= pos <= count <= length holds.
TEST_P(ByteArrayInputStreamTest, RangeConstructorKeepsThePositionsInsideTheArray) {
  struct Case {
    int32_t offset;
    int32_t length;
    int32_t pos;
    int32_t count;
    bool reported;
  };
  // Worked cases: {8,5} gives pos 8 and count min(13,10)=10 with no report; {-3,4} is reported and
  // gives pos 0 and count -3+4=1; {4,-1} gives count 4 = pos; {3,INT32_MAX} is cut to count 10
  // without a report; {INT32_MIN,5} gives pos 0 and count 0.
  for (Case c : {Case{8, 5, 8, 10, false}, Case{2, 3, 2, 5, false}, Case{10, 0, 10, 10, false},
                 Case{0, 0, 0, 0, false}, Case{3, INT32_MAX, 3, 10, false}, Case{-3, 4, 0, 1, true},
                 Case{12, 2, 10, 10, true}, Case{4, -1, 4, 4, true}, Case{INT32_MAX, INT32_MAX, 10, 10, true},
                 Case{INT32_MIN, 5, 0, 0, true}}) {
    SCOPED_TRACE(testing::Message() << c.offset << "+" << c.length);
    LogCapture log;
    auto* in = newInstance<java_io_ByteArrayInputStream>(bytesOf(ten()), c.offset, c.length);
    EXPECT_EQ(log.contains("ArrayIndexOutOfBounds"), c.reported) << log.text();
    EXPECT_EQ(in->pos, c.pos);
    EXPECT_EQ(in->markPos, c.pos);
    EXPECT_EQ(in->count, c.count);
    EXPECT_EQ(in->available(), c.count - c.pos);
    EXPECT_EQ(in->skip(100), c.count - c.pos);
    EXPECT_EQ(in->read(), -1);
    // The mark starts at pos, so reset goes back to the range's first byte, and the read gives
    // ten()[pos], or -1 for an empty range.
    in->reset();
    EXPECT_EQ(in->read(), c.count > c.pos ? ten()[static_cast<size_t>(c.pos)] : -1);
  }
}

// Both constructors log NullPointer for a null array, and the streams they give have nothing to
// read.
TEST_P(ByteArrayInputStreamTest, ANullArrayIsReportedAndGivesAnEmptyStream) {
  LogCapture log;
  auto* whole = newInstance<java_io_ByteArrayInputStream>(static_cast<ByteArray*>(nullptr));
  auto* range = newInstance<java_io_ByteArrayInputStream>(static_cast<ByteArray*>(nullptr), 0, 4);
  EXPECT_TRUE(log.contains("NullPointer"));
  for (java_io_ByteArrayInputStream* in : {whole, range}) {
    EXPECT_EQ(in->available(), 0);
    EXPECT_EQ(in->read(), -1);
    EXPECT_EQ(in->readBytesRange(newByteArray(2), 0, 2), -1);
  }
}

}  // namespace
