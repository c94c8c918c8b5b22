/*
 * Runs the input stream base class's default operations over ByteSource, which records how many
 * reads it served. throwAt makes the read at that index throw an IOException, and left() reports
 * the unread bytes. The cases cover the shared range check, bulk reads and their failures, skip,
 * and the mark, reset and close defaults.
 */
#include "device/io/java_io_InputStream.h"

#include <gtest/gtest.h>

#include <climits>

#include "tests/device/io/stream_test_support.h"

namespace {

// The base class's operations, run over a source that supplies read only.
class InputStreamTest : public StreamTest {
 protected:
  ByteSource* source(const Bytes* bytes) { return newInstance<ByteSource>(bytes); }
};

NF_MOVING_HEAP_SUITE(InputStreamTest);

TEST_P(InputStreamTest, RangeChecksReportAndRefuse) {
  struct Case {
    bool nullArray;
    int32_t off;
    int32_t len;
    const char* report;  // null: accepted
  };
  ByteArray* b = newByteArray(8);
  for (Case c : {Case{false, 0, 8, nullptr}, Case{false, 8, 0, nullptr}, Case{false, 3, 5, nullptr},
                 Case{false, -1, 2, "ArrayIndexOutOfBounds"}, Case{false, 0, -1, "ArrayIndexOutOfBounds"},
                 Case{false, 4, 5, "ArrayIndexOutOfBounds"}, Case{false, 9, 0, "ArrayIndexOutOfBounds"},
                 Case{false, 1, INT32_MAX, "ArrayIndexOutOfBounds"}, Case{false, INT32_MAX, 1, "ArrayIndexOutOfBounds"},
                 Case{true, 0, 0, "NullPointer"}}) {
    SCOPED_TRACE(testing::Message() << c.off << "+" << c.len);
    LogCapture log;
    // checkByteRange accepts off and len both non-negative with off + len at most the length. So
    // 8+0 on an 8-byte array passes but 9+0 fails, and sums past INT32_MAX are refused too.
    EXPECT_EQ(streamkit::checkByteRange(c.nullArray ? nullptr : b, c.off, c.len), c.report == nullptr);
    if (c.report) {
      EXPECT_TRUE(log.contains(c.report)) << log.text();
    } else {
      EXPECT_TRUE(log.lines().empty()) << log.text();
    }
  }
}

TEST_P(InputStreamTest, BulkReadGoesByteByByteUntilTheEnd) {
  const Bytes data{1, 0, 0xFF, 4, 5};
  ByteSource* in = source(&data);
  ByteArray* b = bytesOf({9, 9, 9, 9, 9, 9, 9, 9});
  EXPECT_EQ(in->readBytesRange(b, 1, 3), 3);
  EXPECT_EQ(contentOf(b), (Bytes{9, 1, 0, 0xFF, 9, 9, 9, 9}));
  // Only two bytes remain, so positions 4 and 5 are filled. At the end the bulk read returns the
  // count so far, and 0 when nothing is left, never -1.
  EXPECT_EQ(in->readBytesRange(b, 4, 4), 2);  // the end comes first
  EXPECT_EQ(contentOf(b), (Bytes{9, 1, 0, 0xFF, 4, 5, 9, 9}));
  EXPECT_EQ(in->readBytesRange(b, 0, 8), 0);  // already at the end
  EXPECT_EQ(in->readBytesRange(b, 0, 0), 0);
  EXPECT_EQ(takePending(), 0);
}

TEST_P(InputStreamTest, BulkReadOfABadRangeReadsNothing) {
  const Bytes data{1, 2, 3};
  ByteSource* in = source(&data);
  ByteArray* b = newByteArray(2);
  LogCapture log;
  // -1 marks a refused range, and the source sees no read at all.
  EXPECT_EQ(in->readBytesRange(b, 1, 2), -1);
  EXPECT_EQ(in->readBytesRange(nullptr, 0, 1), -1);
  EXPECT_EQ(in->readBytes(nullptr), -1);
  EXPECT_EQ(in->reads, 0);
  EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds"));
  EXPECT_TRUE(log.contains("NullPointer"));
}

TEST_P(InputStreamTest, ReadBytesFillsTheWholeArray) {
  const Bytes data{7, 8, 9, 10};
  ByteSource* in = source(&data);
  ByteArray* b = newByteArray(3);
  EXPECT_EQ(in->readBytes(b), 3);
  EXPECT_EQ(contentOf(b), (Bytes{7, 8, 9}));
  EXPECT_EQ(in->left(), 1);
}

TEST_P(InputStreamTest, AFailingReadEndsBulkReadAndSkipWithTheExceptionPending) {
  const Bytes data{1, 2, 3, 4};
  ByteSource* in = source(&data);
  in->throwAt = 2;
  // The third read throws; the two bytes already read are not counted, and 0 is returned.
  EXPECT_EQ(in->readBytesRange(newByteArray(4), 0, 4), 0);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  EXPECT_EQ(in->reads, 3);

  ByteSource* other = source(&data);
  other->throwAt = 1;
  // skip also reads byte by byte, so a failure on its second read gives 0 as well.
  EXPECT_EQ(other->skip(4), 0);
  EXPECT_EQ(takePending(), cid::java_io_IOException);
  EXPECT_EQ(other->reads, 2);
}

TEST_P(InputStreamTest, SkipReadsUpToNBytesAndGivesNonPositiveCountsBack) {
  struct Case {
    int64_t n;
    int64_t skipped;
    int32_t left;
  };
  const Bytes data{0, 0, 0, 0, 0};  // zero bytes are data, not the end
  // The skipped count stops at the end, so 9 asked of 5 gives 5; zero and negative counts come
  // back unchanged and read nothing.
  for (Case c : {Case{3, 3, 2}, Case{5, 5, 0}, Case{9, 5, 0}, Case{0, 0, 5}, Case{-4, -4, 5}}) {
    SCOPED_TRACE(c.n);
    ByteSource* in = source(&data);
    EXPECT_EQ(in->skip(c.n), c.skipped);
    EXPECT_EQ(in->left(), c.left);
  }
}

TEST_P(InputStreamTest, TheOtherDefaultsDoNothing) {
  const Bytes data{1, 2};
  ByteSource* in = source(&data);
  in->mark(100);
  EXPECT_EQ(in->read(), 1);
  in->reset();  // no mark support: nothing moves back, nothing is thrown
  in->close();
  // close does not stop reads either.
  EXPECT_EQ(in->read(), 2);
  EXPECT_EQ(in->available(), 0);
  EXPECT_FALSE(in->markSupported());
  EXPECT_EQ(takePending(), 0);
}

}  // namespace
