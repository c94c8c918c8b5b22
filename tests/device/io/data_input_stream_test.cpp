/*
 * Tests for the data input stream over byte-array streams and the ChunkedSource and ByteSource
 * helpers. Reader failures are expected as pending exceptions, which takePending returns by class
 * id and clears, while bad arguments are only logged. The tests check big-endian decoding of each
 * number type, modified UTF-8 in readUTF, how readFully and skipBytes loop over short answers from
 * the source, how a source's IOException passes through, and how the stream calls are sent to the
 * source.
 */
#include "device/io/java_io_DataInputStream.h"

#include <gtest/gtest.h>

#include <functional>

#include "device/io/java_io_ByteArrayInputStream.h"
#include "tests/device/io/stream_test_support.h"

namespace {

class DataInputStreamTest : public StreamTest {
 protected:
  // Stacks a data stream on a byte-array stream over a copy of the bytes.
  static java_io_DataInputStream* dataOver(const Bytes& bytes) {
    return newInstance<java_io_DataInputStream>(newInstance<java_io_ByteArrayInputStream>(bytesOf(bytes)));
  }
};

NF_MOVING_HEAP_SUITE(DataInputStreamTest);

// Class ids compared with what takePending returns; 0 in a case means no exception.
constexpr int32_t kEOF = cid::java_io_EOFException;
constexpr int32_t kUTF = cid::java_io_UTFDataFormatException;

// Every number reader: the bytes, the value (widened to 64 bits) or the
// exception, and how many bytes the stream has left afterwards.
TEST_P(DataInputStreamTest, NumberReadersAreBigEndianAndThrowAtTheEnd) {
  using Reader = std::function<int64_t(java_io_DataInputStream*)>;
  const Reader boolean = [](java_io_DataInputStream* d) -> int64_t { return d->readBoolean(); };
  const Reader byte = [](java_io_DataInputStream* d) -> int64_t { return d->readByte(); };
  const Reader ubyte = [](java_io_DataInputStream* d) -> int64_t { return d->readUnsignedByte(); };
  const Reader shortR = [](java_io_DataInputStream* d) -> int64_t { return d->readShort(); };
  const Reader ushort = [](java_io_DataInputStream* d) -> int64_t { return d->readUnsignedShort(); };
  const Reader charR = [](java_io_DataInputStream* d) -> int64_t { return d->readChar(); };
  const Reader intR = [](java_io_DataInputStream* d) -> int64_t { return d->readInt(); };
  const Reader longR = [](java_io_DataInputStream* d) -> int64_t { return d->readLong(); };
  struct Case {
    const char* name;
    const Reader* reader;
    Bytes bytes;
    int64_t value;
    int32_t exception;
    int32_t left;
  };
  // Worked values: boolean 2 reads as 1, so any nonzero byte is true; short FF FE is 0xFFFE as
  // signed, -2; long 0,0,0,1,FF,FF,FF,FF is 0x1FFFFFFFF = 8589934591; "long low half 80" gives
  // 0x80000000 positive, so the low four bytes must not be sign-extended. A failed read leaves 0
  // bytes, so a partial value still consumes its bytes.
  const Case cases[] = {
      {"boolean 0", &boolean, {0x00, 9}, 0, 0, 1},
      {"boolean 2", &boolean, {0x02}, 1, 0, 0},
      {"boolean end", &boolean, {}, 0, kEOF, 0},
      {"byte FF", &byte, {0xFF}, -1, 0, 0},
      {"byte 7F", &byte, {0x7F}, 127, 0, 0},
      {"byte end", &byte, {}, 0, kEOF, 0},
      {"ubyte FF", &ubyte, {0xFF}, 255, 0, 0},
      {"ubyte end", &ubyte, {}, 0, kEOF, 0},
      {"short 80 00", &shortR, {0x80, 0x00}, -32768, 0, 0},
      {"short FF FE", &shortR, {0xFF, 0xFE, 1}, -2, 0, 1},
      {"short one byte", &shortR, {0x12}, 0, kEOF, 0},
      {"ushort 80 00", &ushort, {0x80, 0x00}, 32768, 0, 0},
      {"ushort FF FF", &ushort, {0xFF, 0xFF}, 65535, 0, 0},
      {"ushort one byte", &ushort, {0x80}, 0, kEOF, 0},
      {"char 80 00", &charR, {0x80, 0x00}, 0x8000, 0, 0},
      {"char 20 AC", &charR, {0x20, 0xAC}, 0x20AC, 0, 0},
      {"char end", &charR, {}, 0, kEOF, 0},
      {"int FF FF FF FE", &intR, {0xFF, 0xFF, 0xFF, 0xFE}, -2, 0, 0},
      {"int 01 02 03 04", &intR, {0x01, 0x02, 0x03, 0x04, 0x05}, 0x01020304, 0, 1},
      {"int 80 00 00 00", &intR, {0x80, 0, 0, 0}, INT32_MIN, 0, 0},
      {"int three bytes", &intR, {0x01, 0x02, 0x03}, 0, kEOF, 0},
      {"long 1:FFFFFFFF", &longR, {0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF}, 8589934591LL, 0, 0},
      {"long -1", &longR, Bytes(8, 0xFF), -1, 0, 0},
      {"long min", &longR, {0x80, 0, 0, 0, 0, 0, 0, 0}, INT64_MIN, 0, 0},
      {"long low half 80", &longR, {0, 0, 0, 0, 0x80, 0, 0, 0}, 0x80000000LL, 0, 0},
      {"long seven bytes", &longR, {1, 2, 3, 4, 5, 6, 7}, 0, kEOF, 0},
      {"long four bytes", &longR, {1, 2, 3, 4}, 0, kEOF, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    java_io_DataInputStream* d = dataOver(c.bytes);
    // The value is compared only when no exception was expected, but the bytes left are checked in
    // every case.
    int64_t value = (*c.reader)(d);
    EXPECT_EQ(takePending(), c.exception);
    if (!c.exception) {
      EXPECT_EQ(value, c.value);
    }
    EXPECT_EQ(d->available(), c.left);
  }
}

// readUTF: the bytes (length field included, followed by one spare byte
// 0x7A that must be left unread), and the text or the exception.
TEST_P(DataInputStreamTest, ReadUtfDecodesModifiedUtf8AndRejectsMalformedForms) {
  struct Case {
    const char* name;
    Bytes bytes;
    std::u16string text;
    int32_t exception;
  };
  // The first two bytes are a big-endian length. C0 80 and the overlong E0 80 80 both decode to 0,
  // and a surrogate unit is accepted as is, while a four-byte lead (F0), FF, or a continuation
  // byte used as a lead is rejected. "Past the length" cases fail as a format error, not EOF,
  // because the length field ends inside a character even though more bytes follow.
  const Case cases[] = {
      {"empty", {0x00, 0x00}, u"", 0},
      {"ascii", {0x00, 0x03, 'a', 'b', 'c'}, u"abc", 0},
      {"two-byte", {0x00, 0x03, 0x61, 0xC3, 0xA9}, u"a\u00E9", 0},
      {"largest two-byte", {0x00, 0x02, 0xDF, 0xBF}, u"\u07FF", 0},
      {"three-byte", {0x00, 0x03, 0xE2, 0x82, 0xAC}, u"\u20AC", 0},
      {"largest three-byte", {0x00, 0x03, 0xEF, 0xBF, 0xBF}, u"\uFFFF", 0},
      {"character 0 as C0 80", {0x00, 0x04, 'x', 0xC0, 0x80, 'y'}, std::u16string(u"x\0y", 3), 0},
      {"byte 00", {0x00, 0x01, 0x00}, std::u16string(1, u'\0'), 0},
      {"overlong three-byte", {0x00, 0x03, 0xE0, 0x80, 0x80}, std::u16string(1, u'\0'), 0},
      {"surrogate units pass", {0x00, 0x03, 0xED, 0xA0, 0x80}, std::u16string(1, static_cast<char16_t>(0xD800)), 0},
      {"bad second byte", {0x00, 0x02, 0xC3, 0x28}, u"", kUTF},
      {"two-byte past the length", {0x00, 0x01, 0xC3}, u"", kUTF},
      {"three-byte past the length", {0x00, 0x02, 0xE2, 0x82}, u"", kUTF},
      {"bad third byte", {0x00, 0x03, 0xE2, 0x82, 0x41}, u"", kUTF},
      {"bad second of three", {0x00, 0x03, 0xE2, 0xC2, 0x82}, u"", kUTF},
      {"continuation as lead", {0x00, 0x02, 'a', 0x80}, u"", kUTF},
      {"lead BF", {0x00, 0x01, 0xBF}, u"", kUTF},
      {"lead F0", {0x00, 0x04, 0xF0, 0x9F, 0x98, 0x80}, u"", kUTF},
      {"lead FF", {0x00, 0x01, 0xFF}, u"", kUTF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.bytes;
    // The spare 0x7A is added after each case's bytes.
    bytes.push_back(0x7A);
    java_io_DataInputStream* d = dataOver(bytes);
    String* s = d->readUTF();
    EXPECT_EQ(takePending(), c.exception);
    if (c.exception) {
      EXPECT_EQ(s, nullptr);
    } else {
      EXPECT_EQ(unitsOf(s), c.text);
    }
    EXPECT_EQ(d->read(), 0x7A);  // all the bytes of the length were consumed, no more
  }
}

TEST_P(DataInputStreamTest, ReadUtfThrowsEofWhenTheDataEndsEarly) {
  // No length field, half of one, a length of 5 with 2 bytes, and a length of 65535 with no data
  // all end in EOF with a null result.
  for (const Bytes& bytes : {Bytes{}, Bytes{0x00}, Bytes{0x00, 0x05, 'a', 'b'}, Bytes{0xFF, 0xFF}}) {
    SCOPED_TRACE(bytes.size());
    EXPECT_EQ(dataOver(bytes)->readUTF(), nullptr);
    EXPECT_EQ(takePending(), kEOF);
  }
}

TEST_P(DataInputStreamTest, ReadUtfOfTheLongestLength) {
  Bytes bytes{0xFF, 0xFF};
  // 21845 three-byte characters make exactly 65535 bytes, matching the length field 0xFFFF.
  for (int32_t i = 0; i < 65535 / 3; ++i) bytes.insert(bytes.end(), {0xE2, 0x82, 0xAC});
  String* s = dataOver(bytes)->readUTF();
  EXPECT_EQ(takePending(), 0);
  EXPECT_EQ(unitsOf(s), std::u16string(65535 / 3, u'\u20AC'));
}

// Over a source that hands out at most 3 bytes a call: readFully keeps
// asking until the range is full.
TEST_P(DataInputStreamTest, ReadFullyCollectsShortReads) {
  const Bytes data{1, 2, 3, 4, 5, 6, 7, 8};
  auto* src = newInstance<ChunkedSource>(&data, 3);
  auto* d = newInstance<java_io_DataInputStream>(src);
  ByteArray* b = bytesOf({0, 0, 0, 0, 0, 0, 0, 0, 0});
  // Seven bytes in chunks of at most 3 come as 3 + 3 + 1, so the source sees 3 bulk calls; b[0]
  // and b[8] stay 0.
  d->readFullyRange(b, 1, 7);
  EXPECT_EQ(takePending(), 0);
  EXPECT_EQ(contentOf(b), (Bytes{0, 1, 2, 3, 4, 5, 6, 7, 0}));
  EXPECT_EQ(src->bulkCalls, 3);
}

// A source that reports its end by -1, or by 0 for ever: readFully throws
// EOF after the first such answer instead of waiting.
TEST_P(DataInputStreamTest, ReadFullyEndsOnACountOfZeroOrLess) {
  const Bytes data{1, 2, 3, 4, 5};
  for (int32_t atEnd : {-1, 0}) {
    SCOPED_TRACE(atEnd);
    auto* src = newInstance<ChunkedSource>(&data, 2);
    src->atEnd = atEnd;
    auto* d = newInstance<java_io_DataInputStream>(src);
    ByteArray* b = newByteArray(8);
    d->readFully(b);
    EXPECT_EQ(takePending(), kEOF);
    EXPECT_EQ(src->bulkCalls, 4);  // 2 + 2 + 1, then the end once
    EXPECT_EQ(contentOf(b, 5), data);
  }
}

TEST_P(DataInputStreamTest, ReadFullyOfABadRangeReadsNothing) {
  java_io_DataInputStream* d = dataOver({1, 2, 3, 4});
  ByteArray* b = newByteArray(4);
  LogCapture log;
  // The cases are a range of 2+3 past the length 4, a negative offset and two null arrays: all are
  // logged, none leaves an exception pending, and the source keeps its 4 bytes.
  d->readFullyRange(b, 2, 3);
  d->readFullyRange(b, -1, 1);
  d->readFullyRange(nullptr, 0, 1);
  d->readFully(nullptr);
  EXPECT_EQ(takePending(), 0);
  EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds"));
  EXPECT_TRUE(log.contains("NullPointer"));
  EXPECT_EQ(d->available(), 4);
}

TEST_P(DataInputStreamTest, SkipBytesLoopsUntilDoneOrASkipOfNothing) {
  const Bytes data(10, 0);
  struct Case {
    int32_t chunk;
    int32_t request;
    int32_t skipped;
    int32_t calls;
  };
  // A skip of 0 at the end ends the loop (a stream answering 0 for ever
  // would otherwise hold it); a negative request skips nothing.
  for (Case c : {Case{3, 7, 7, 3}, Case{3, 12, 10, 5}, Case{100, 4, 4, 1}, Case{2, 0, 0, 0}, Case{2, -5, 0, 0}}) {
    SCOPED_TRACE(testing::Message() << c.chunk << "/" << c.request);
    auto* src = newInstance<ChunkedSource>(&data, c.chunk);
    auto* d = newInstance<java_io_DataInputStream>(src);
    EXPECT_EQ(d->skipBytes(c.request), c.skipped);
    EXPECT_EQ(src->bulkCalls, c.calls);
  }
  // Over a byte-array stream the skip is cut to the 3 bytes that are there.
  EXPECT_EQ(dataOver({1, 2, 3})->skipBytes(10), 3);
}

// An IOException of the source passes through unchanged and stops the
// reader at the failing read: no EOF is made of it.
TEST_P(DataInputStreamTest, ExceptionsOfTheSourcePassThrough) {
  const Bytes data{1, 2, 3, 4, 5, 6, 7, 8};
  struct Case {
    const char* name;
    std::function<void(java_io_DataInputStream*)> read;
    int32_t reads;
  };
  // With throwAt set to 1, every reader stops after 2 reads of the source and leaves the
  // IOException pending.
  const Case cases[] = {
      {"readInt", [](java_io_DataInputStream* d) { d->readInt(); }, 2},
      {"readLong", [](java_io_DataInputStream* d) { d->readLong(); }, 2},
      {"readUTF", [](java_io_DataInputStream* d) { d->readUTF(); }, 2},
      {"readFully", [](java_io_DataInputStream* d) { d->readFully(newByteArray(4)); }, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* src = newInstance<ByteSource>(&data);
    src->throwAt = 1;
    c.read(newInstance<java_io_DataInputStream>(src));
    EXPECT_EQ(takePending(), cid::java_io_IOException);
    EXPECT_EQ(src->reads, c.reads);
  }
}

// The stream slots reach the underlying stream; readBytes goes to its slot 6.
TEST_P(DataInputStreamTest, StreamSlotsPassToTheUnderlyingStream) {
  java_io_DataInputStream* d = dataOver({10, 11, 12, 13, 14, 15});
  EXPECT_TRUE(d->markSupported());
  EXPECT_EQ(d->skip(1), 1);
  d->mark(0);
  EXPECT_EQ(d->read(), 11);
  ByteArray* b = newByteArray(2);
  EXPECT_EQ(d->readBytes(b), 2);
  EXPECT_EQ(contentOf(b), (Bytes{12, 13}));
  // A one-byte read at offset 1 puts 14 into b[1] and keeps 12 in b[0].
  EXPECT_EQ(d->readBytesRange(b, 1, 1), 1);
  EXPECT_EQ(contentOf(b), (Bytes{12, 14}));
  EXPECT_EQ(d->available(), 1);
  // Reset goes back to the mark at position 1, so 5 bytes are available again; after close, the
  // byte-array stream still reads 11.
  d->reset();
  EXPECT_EQ(d->available(), 5);
  d->close();
  EXPECT_EQ(d->readUnsignedByte(), 11);

  const Bytes data{1, 2, 3};
  auto* chunked = newInstance<ChunkedSource>(&data, 100);
  // readBytes reaches the source's range read once, not its whole-array or single-byte read.
  EXPECT_EQ(newInstance<java_io_DataInputStream>(chunked)->readBytes(newByteArray(3)), 3);
  EXPECT_EQ(chunked->bulkCalls, 1);
  EXPECT_EQ(chunked->wholeCalls, 0);
  EXPECT_EQ(chunked->reads, 0);
}

TEST_P(DataInputStreamTest, ANullSourceIsReportedAndActsAsTheEnd) {
  // With a null source every call acts as the end of data, readInt gives 0 with EOF pending, and
  // NullPointer is logged.
  auto* d = newInstance<java_io_DataInputStream>(static_cast<java_io_InputStream*>(nullptr));
  LogCapture log;
  EXPECT_EQ(d->read(), -1);
  EXPECT_EQ(d->available(), 0);
  EXPECT_EQ(d->skip(3), 0);
  EXPECT_FALSE(d->markSupported());
  d->mark(1);
  d->reset();
  d->close();
  EXPECT_EQ(d->readInt(), 0);
  EXPECT_EQ(takePending(), kEOF);
  EXPECT_TRUE(log.contains("NullPointer"));
}

}  // namespace
