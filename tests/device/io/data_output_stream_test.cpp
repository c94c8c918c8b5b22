/*
 * Checks the data output stream against a recording sink and against its own reader. Each case
 * builds a fresh stream over a SinkRecord. The record counts single-byte writes and bulk writes,
 * keeps the bytes that arrived, and can be set to throw from a chosen call on. takePending then
 * gives the class id of any exception left pending, or 0 for none. The number writers must emit
 * big-endian bytes, writeUTF a 16-bit length prefix, and every writer must stop at its first
 * failing write. The last case writes every type into a byte-array stream and reads it all back
 * through a data input stream.
 */
#include "device/io/java_io_DataOutputStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "device/io/java_io_ByteArrayInputStream.h"
#include "device/io/java_io_ByteArrayOutputStream.h"
#include "device/io/java_io_DataInputStream.h"
#include "tests/device/io/stream_test_support.h"

namespace {

class DataOutputStreamTest : public StreamTest {};

NF_MOVING_HEAP_SUITE(DataOutputStreamTest);

using Writer = std::function<void(java_io_DataOutputStream*)>;

// Every number writer: the bytes, each through one write call of out.
TEST_P(DataOutputStreamTest, NumberWritersAreBigEndianOneWritePerByte) {
  // One writer call and the exact bytes it must produce; the expected write count is taken from
  // the byte count.
  struct Case {
    const char* name;
    Writer write;
    Bytes bytes;
  };
  // Only the low bits of the argument are kept: writeByte(0x1FE) gives 0xFE, and
  // writeShort(0x12345) keeps 0x2345, so 0x23 0x45. writeInt(258) is 0x00000102, and writeChars
  // emits each UTF-16 unit as two bytes, high first.
  const Case cases[] = {
      {"boolean true", [](auto* d) { d->writeBoolean(true); }, {0x01}},
      {"boolean false", [](auto* d) { d->writeBoolean(false); }, {0x00}},
      {"byte 0x1FE", [](auto* d) { d->writeByte(0x1FE); }, {0xFE}},
      {"byte -1", [](auto* d) { d->writeByte(-1); }, {0xFF}},
      {"short -2", [](auto* d) { d->writeShort(-2); }, {0xFF, 0xFE}},
      {"short 0x12345", [](auto* d) { d->writeShort(0x12345); }, {0x23, 0x45}},
      {"char 0x20AC", [](auto* d) { d->writeChar(0x20AC); }, {0x20, 0xAC}},
      {"int 258", [](auto* d) { d->writeInt(258); }, {0x00, 0x00, 0x01, 0x02}},
      {"int min", [](auto* d) { d->writeInt(INT32_MIN); }, {0x80, 0x00, 0x00, 0x00}},
      {"long -1", [](auto* d) { d->writeLong(-1); }, Bytes(8, 0xFF)},
      {"long 0x0102030405060708",
       [](auto* d) { d->writeLong(0x0102030405060708LL); },
       {1, 2, 3, 4, 5, 6, 7, 8}},
      {"chars", [](auto* d) { d->writeChars(StreamTest::wide(u"A\u00E9\u20AC")); }, {0x00, 0x41, 0x00, 0xE9, 0x20, 0xAC}},
      {"chars empty", [](auto* d) { d->writeChars(StreamTest::wide(u"")); }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SinkRecord record;
    c.write(overSink<java_io_DataOutputStream>(&record));
    EXPECT_EQ(record.bytes, c.bytes);
    EXPECT_EQ(record.writes, static_cast<int32_t>(c.bytes.size()));
    EXPECT_EQ(record.bulkWrites, 0);
    EXPECT_EQ(takePending(), 0);
  }
}

// writeUTF: the length field and the text reach out in one bulk write.
TEST_P(DataOutputStreamTest, WriteUtfEncodesModifiedUtf8InOneBulkWrite) {
  struct Case {
    std::u16string text;
    Bytes bytes;
  };
  const Case cases[] = {
      {u"", {0x00, 0x00}},
      {u"A\u00E9", {0x00, 0x03, 0x41, 0xC3, 0xA9}},
      {std::u16string(1, u'\0'), {0x00, 0x02, 0xC0, 0x80}},
      {u"\u20AC", {0x00, 0x03, 0xE2, 0x82, 0xAC}},
      {u"\u007F\u0080\u07FF\u0800\uFFFF", {0x00, 0x0B, 0x7F, 0xC2, 0x80, 0xDF, 0xBF, 0xE0, 0xA0, 0x80, 0xEF, 0xBF, 0xBF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bytes.size() << " bytes");
    SinkRecord record;
    overSink<java_io_DataOutputStream>(&record)->writeUTF(wide(c.text));
    EXPECT_EQ(takePending(), 0);
    EXPECT_EQ(record.bytes, c.bytes);
    EXPECT_EQ(record.bulkWrites, 1);
    EXPECT_EQ(record.writes, 0);
  }
}

// The 16-bit length field holds at most 65535: a longer encoded form is
// refused with UTFDataFormatException before anything is written.
TEST_P(DataOutputStreamTest, WriteUtfRefusesTextsPastTheLengthField) {
  struct Case {
    std::u16string text;
    int32_t exception;
    size_t bytes;
  };
  // The third field is the total byte count expected, length field included. 65535 'a' encode to
  // 65535 bytes, plus 2 for the field, giving 65537; 21845 euro signs at 3 bytes each also make
  // 65535. 65536 'a', 32768 é at 2 bytes (65536), and 32767 NULs at 2 bytes plus one 3-byte U+0800
  // (65537) all exceed the field.
  const Case cases[] = {
      {std::u16string(65535, u'a'), 0, 65537},
      {std::u16string(21845, u'\u20AC'), 0, 65537},
      {std::u16string(65536, u'a'), cid::java_io_UTFDataFormatException, 0},
      {std::u16string(32768, u'\u00E9'), cid::java_io_UTFDataFormatException, 0},
      {std::u16string(32767, u'\0').append(1, u'\u0800'), cid::java_io_UTFDataFormatException, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.size());
    SinkRecord record;
    overSink<java_io_DataOutputStream>(&record)->writeUTF(wide(c.text));
    EXPECT_EQ(takePending(), c.exception);
    EXPECT_EQ(record.bytes.size(), c.bytes);
  }
}

// A failing write stops the writer; the exception stays pending as it was.
TEST_P(DataOutputStreamTest, WritersStopAtTheFirstFailingWrite) {
  struct Case {
    const char* name;
    Writer write;
    int32_t calls;
  };
  const Case cases[] = {
      {"writeInt", [](auto* d) { d->writeInt(-1); }, 3},
      {"writeLong", [](auto* d) { d->writeLong(-1); }, 3},
      {"writeChars", [](auto* d) { d->writeChars(StreamTest::wide(u"abc")); }, 3},
      {"writeUTF", [](auto* d) { d->writeUTF(StreamTest::wide(u"abc")); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SinkRecord record;
    // From the call numbered failFrom (counting from 0) on, the sink throws an IOException, so
    // calls - 1 writes succeed first. writeInt(-1) fails on its third byte, writeChars("abc") on
    // the high byte of 'b', and writeUTF on its single bulk write.
    record.fail = throwPending<java_io_IOException>;
    record.failFrom = c.calls - 1;
    c.write(overSink<java_io_DataOutputStream>(&record));
    EXPECT_EQ(takePending(), cid::java_io_IOException);
    // The failing call is itself counted, so the total equals calls exactly.
    EXPECT_EQ(record.writes + record.bulkWrites, c.calls);
    EXPECT_EQ(record.bytes.size(), static_cast<size_t>(c.calls - 1));
  }
}

TEST_P(DataOutputStreamTest, StreamSlotsPassToTheDestination) {
  SinkRecord record;
  java_io_DataOutputStream* d = overSink<java_io_DataOutputStream>(&record);
  // write keeps only the low byte, so 0x141 arrives as 0x41; writeBytesRange then takes 2 bytes
  // from index 1, giving 2 and 3.
  d->write(0x141);
  d->writeBytesRange(bytesOf({1, 2, 3, 4}), 1, 2);
  d->writeBytes(bytesOf({9, 8}));
  d->flush();
  d->close();
  EXPECT_EQ(record.bytes, (Bytes{0x41, 2, 3, 9, 8}));
  EXPECT_EQ(record.writes, 1);
  EXPECT_EQ(record.bulkWrites, 2);  // writeBytes reaches out's writeBytesRange
  EXPECT_EQ(record.flushes, 1);
  EXPECT_EQ(record.closes, 1);
}

TEST_P(DataOutputStreamTest, ANullDestinationOrTextIsReportedAndWritesNothing) {
  // A stream with no destination: each operation logs a NullPointer report and returns, leaving no
  // exception pending.
  auto* d = newInstance<java_io_DataOutputStream>(static_cast<java_io_OutputStream*>(nullptr));
  LogCapture log;
  d->writeInt(7);
  d->writeUTF(wide(u"text"));
  d->flush();
  EXPECT_TRUE(log.contains("NullPointer"));
  EXPECT_EQ(takePending(), 0);

  SinkRecord record;
  // A null text is refused before anything reaches the sink, for both writeUTF and writeChars.
  overSink<java_io_DataOutputStream>(&record)->writeUTF(nullptr);
  overSink<java_io_DataOutputStream>(&record)->writeChars(nullptr);
  EXPECT_TRUE(record.bytes.empty());
}

// ---- Round trips: data stream -> byte-array stream -> byte-array input
// stream -> data stream -----------------------------------------------------------

TEST_P(DataOutputStreamTest, EveryTypeRoundTrips) {
  // The surrogate pair is given as two separate units, and the 65535-unit text is the longest
  // writeUTF accepts.
  const std::u16string texts[] = {
      u"",
      u"plain",
      std::u16string(u"nul\0inside", 10),
      u"\u00E9\u07FF\u0800\u20AC\uFFFF",
      std::u16string(1, static_cast<char16_t>(0xD83D)) + static_cast<char16_t>(0xDE00),  // a surrogate pair
      std::u16string(20000, u'\u20AC'),                                                // 60000 bytes
      std::u16string(65535, u'z'),                                                     // the longest
  };
  auto* sink = newInstance<java_io_ByteArrayOutputStream>();
  auto* out = newInstance<java_io_DataOutputStream>(sink);
  for (bool v : {true, false}) out->writeBoolean(v);
  for (int32_t v : {0, 127, -128, 255}) out->writeByte(v);
  for (int32_t v : {0, 32767, -32768, -1}) out->writeShort(v);
  for (int32_t v : {0, 0xFFFF, 0x20AC}) out->writeChar(v);
  for (int32_t v : {0, 1, -1, INT32_MAX, INT32_MIN}) out->writeInt(v);
  for (int64_t v : {int64_t{0}, int64_t{-1}, INT64_MAX, INT64_MIN, int64_t{0x00000000FFFFFFFF}}) out->writeLong(v);
  for (const std::u16string& t : texts) out->writeUTF(wide(t));
  out->writeChars(wide(u"\u20ACx"));
  EXPECT_EQ(takePending(), 0);

  auto* in = newInstance<java_io_DataInputStream>(newInstance<java_io_ByteArrayInputStream>(sink->toByteArray()));
  for (bool v : {true, false}) EXPECT_EQ(in->readBoolean(), v);
  // readByte sign-extends, so the 255 written by writeByte comes back as -1.
  for (int32_t v : {0, 127, -128, -1}) EXPECT_EQ(in->readByte(), v);
  for (int32_t v : {0, 32767, -32768, -1}) EXPECT_EQ(in->readShort(), v);
  for (char16_t v : {u'\0', u'\uFFFF', u'\u20AC'}) EXPECT_EQ(in->readChar(), v);
  for (int32_t v : {0, 1, -1, INT32_MAX, INT32_MIN}) EXPECT_EQ(in->readInt(), v);
  for (int64_t v : {int64_t{0}, int64_t{-1}, INT64_MAX, INT64_MIN, int64_t{0x00000000FFFFFFFF}}) {
    EXPECT_EQ(in->readLong(), v);
  }
  for (const std::u16string& t : texts) EXPECT_EQ(unitsOf(in->readUTF()), t);
  EXPECT_EQ(in->readChar(), u'\u20AC');
  EXPECT_EQ(in->readChar(), u'x');
  EXPECT_EQ(takePending(), 0);
  // Every byte written has been consumed; one more read finds the end, returns 0 and leaves an
  // EOFException pending.
  EXPECT_EQ(in->available(), 0);
  EXPECT_EQ(in->readUnsignedByte(), 0);
  EXPECT_EQ(takePending(), cid::java_io_EOFException);
}

}  // namespace
