/*
 * Checks the print stream's text forms and its handling of destination failures, using the same
 * recording sink. Characters arrive as their low bytes, and numbers and booleans as decimal digits
 * or words. A println form adds "\n" as a single-byte write after the text. IOException and its
 * subclasses from the destination are dropped, while other exception classes stay pending and end
 * the operation.
 */
#include "device/io/java_io_PrintStream.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "device/io/java_io_ByteArrayOutputStream.h"
#include "tests/device/io/stream_test_support.h"

namespace {

class PrintStreamTest : public StreamTest {
 protected:
  static std::string text(const SinkRecord& record) { return std::string(record.bytes.begin(), record.bytes.end()); }
};

NF_MOVING_HEAP_SUITE(PrintStreamTest);

using Print = std::function<void(java_io_PrintStream*)>;

TEST_P(PrintStreamTest, EveryPrintFormWritesItsText) {
  struct Case {
    const char* name;
    Print print;
    std::string text;
  };
  const Case cases[] = {
      {"printString", [](auto* p) { p->printString(StreamTest::wide(u"abc")); }, "abc"},
      {"printString low bytes", [](auto* p) { p->printString(StreamTest::wide(u"\u20AC\u00E9")); }, "\xAC\xE9"},
      {"printChar low byte", [](auto* p) { p->printChar(u'\u0141'); }, "A"},
      {"printChars", [](auto* p) { p->printChars(StreamTest::wide(u"xyz")->toCharArray()); }, "xyz"},
      {"printObject", [](auto* p) { p->printObject(StreamTest::wide(u"obj")); }, "obj"},
      {"printBoolean", [](auto* p) { p->printBoolean(true); p->printBoolean(false); }, "truefalse"},
      {"printInt", [](auto* p) { p->printInt(INT32_MIN); }, "-2147483648"},
      {"printLong", [](auto* p) { p->printLong(8589934591LL); }, "8589934591"},
      {"println", [](auto* p) { p->println(); }, "\n"},
      {"printlnChar", [](auto* p) { p->printlnChar(u'q'); }, "q\n"},
      {"printlnString", [](auto* p) { p->printlnString(StreamTest::wide(u"line")); }, "line\n"},
      {"printlnObject", [](auto* p) { p->printlnObject(StreamTest::wide(u"o")); }, "o\n"},
      {"printlnBoolean", [](auto* p) { p->printlnBoolean(false); }, "false\n"},
      {"printlnInt", [](auto* p) { p->printlnInt(42); }, "42\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SinkRecord record;
    c.print(overSink<java_io_PrintStream>(&record));
    EXPECT_EQ(text(record), c.text);
    EXPECT_EQ(takePending(), 0);
  }
}

// Over a destination whose every write throws an IOException (or one of its
// subclasses): each operation returns normally, nothing is pending, every
// step is still attempted, and checkError stays false.
TEST_P(PrintStreamTest, IOExceptionsOfTheDestinationAreDropped) {
  struct Case {
    const char* name;
    Print print;
    int32_t calls;
  };
  // calls counts what reaches the destination. A println is one bulk write for the text and one
  // write for the line end, and printChars writes each of its four characters on its own.
  const Case cases[] = {
      {"printlnString", [](auto* p) { p->printlnString(StreamTest::wide(u"text")); }, 2},
      {"printlnInt", [](auto* p) { p->printlnInt(42); }, 2},
      {"printlnChar", [](auto* p) { p->printlnChar(u'c'); }, 2},
      {"printChars", [](auto* p) { p->printChars(StreamTest::wide(u"four")->toCharArray()); }, 4},
      {"write", [](auto* p) { p->write(1); }, 1},
      {"writeBytes", [](auto* p) { p->writeBytes(StreamTest::bytesOf({1, 2})); }, 1},
  };
  // EOFException is a subclass of IOException and is dropped the same way.
  for (void (*fail)() : {throwPending<java_io_IOException>, throwPending<java_io_EOFException>}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      SinkRecord record;
      record.fail = fail;
      java_io_PrintStream* p = overSink<java_io_PrintStream>(&record);
      c.print(p);
      EXPECT_EQ(takePending(), 0);
      EXPECT_EQ(record.writes + record.bulkWrites, c.calls);
      EXPECT_TRUE(record.bytes.empty());
      EXPECT_FALSE(p->checkError());
    }
  }
}

// A dropped failure of the text leaves the line end to be written, and the
// stream goes on printing.
TEST_P(PrintStreamTest, TheLineEndFollowsADroppedFailure) {
  SinkRecord record;
  record.fail = throwPending<java_io_IOException>;
  // failTimes 1 makes only the first write throw, so just the text "lost" is missing from the
  // output.
  record.failTimes = 1;
  java_io_PrintStream* p = overSink<java_io_PrintStream>(&record);
  p->printlnString(wide(u"lost"));
  p->printlnString(wide(u"kept"));
  EXPECT_EQ(text(record), "\nkept\n");
  EXPECT_EQ(takePending(), 0);
}

// Exceptions of other classes are not the print stream's to drop: they stay
// pending and end the operation.
TEST_P(PrintStreamTest, OtherExceptionsPropagateAndEndTheOperation) {
  SinkRecord record;
  record.fail = throwPending<java_lang_RuntimeException>;
  java_io_PrintStream* p = overSink<java_io_PrintStream>(&record);
  p->printlnString(wide(u"text"));
  EXPECT_EQ(takePending(), cid::java_lang_RuntimeException);
  // The text's bulk write threw, so the line end was never tried.
  EXPECT_EQ(record.bulkWrites, 1);
  EXPECT_EQ(record.writes, 0);  // no line end

  p->printChars(wide(u"abc")->toCharArray());
  EXPECT_EQ(takePending(), cid::java_lang_RuntimeException);
  // writes is cumulative from zero: the first character's write throws and the other two are not
  // tried.
  EXPECT_EQ(record.writes, 1);  // stopped after the first character
}

TEST_P(PrintStreamTest, StreamSlotsPassToTheDestination) {
  SinkRecord record;
  java_io_PrintStream* p = overSink<java_io_PrintStream>(&record);
  p->write('a');
  p->writeBytesRange(bytesOf({'b', 'c', 'd'}), 1, 2);
  p->writeBytes(bytesOf({'e'}));  // the base's, through the print stream's writeBytesRange
  p->flush();
  p->close();
  EXPECT_EQ(text(record), "acde");
  EXPECT_EQ(record.writes, 1);
  EXPECT_EQ(record.bulkWrites, 2);
  EXPECT_EQ(record.flushes, 1);
  EXPECT_EQ(record.closes, 1);

  SinkRecord failing;
  failing.fail = throwPending<java_io_IOException>;
  java_io_PrintStream* q = overSink<java_io_PrintStream>(&failing);
  q->writeBytesRange(bytesOf({1}), 0, 1);
  // A failing writeBytesRange is dropped too.
  EXPECT_EQ(takePending(), 0);
}

TEST_P(PrintStreamTest, NullsAreReportedAndPrintNothing) {
  SinkRecord record;
  java_io_PrintStream* p = overSink<java_io_PrintStream>(&record);
  LogCapture log;
  p->printString(nullptr);
  p->printObject(nullptr);
  p->printChars(nullptr);
  p->printlnString(nullptr);  // the line end still follows
  EXPECT_TRUE(log.contains("NullPointer"));
  EXPECT_EQ(text(record), "\n");

  // A print stream with no destination logs NullPointer reports and leaves nothing pending.
  auto* orphan = newInstance<java_io_PrintStream>(static_cast<java_io_OutputStream*>(nullptr));
  log.clear();
  orphan->printlnInt(1);
  orphan->flush();
  EXPECT_TRUE(log.contains("NullPointer"));
  EXPECT_EQ(takePending(), 0);
}

TEST_P(PrintStreamTest, PrintsIntoAByteArrayStream) {
  // Starting from size 1, the buffer has to grow to hold the 50 bytes printed: ten lines of two
  // bytes and ten of three.
  auto* bytes = newInstance<java_io_ByteArrayOutputStream>(1);
  auto* p = newInstance<java_io_PrintStream>(bytes);
  for (int32_t i = 0; i < 20; ++i) p->printlnInt(i);
  std::string expected;
  for (int32_t i = 0; i < 20; ++i) expected += std::to_string(i) + "\n";
  EXPECT_EQ(narrow(bytes->toString()), expected);
}

}  // namespace
