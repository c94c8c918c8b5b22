/*
 * Tests that a console output stream made by raw allocation, with no constructor run, throws away
 * all output. Neither direct writes nor a PrintStream on top of it produce a log line, standard
 * output or a pending exception, and arrays handed to it stay unchanged. Only a null array is
 * reported.
 */
#include "device/io/java_io_ConsoleOutputStream.h"

#include <gtest/gtest.h>

#include "device/io/java_io_PrintStream.h"
#include "tests/device/io/stream_test_support.h"

namespace {

class ConsoleOutputStreamTest : public StreamTest {};

NF_MOVING_HEAP_SUITE(ConsoleOutputStreamTest);

// Made the way the system streams are made: allocated and raw-initialised,
// with no constructor run.
TEST_P(ConsoleOutputStreamTest, ARawConsoleDiscardsEverything) {
  auto* console = rawNew<java_io_ConsoleOutputStream>();
  ASSERT_NE(console, nullptr);
  EXPECT_EQ(console->classId, cid::java_io_ConsoleOutputStream);
  EXPECT_TRUE(instanceOf(console, cid::java_io_OutputStream));
  LogCapture log;
  console->write('x');
  for (int32_t n : {0, 1, 511, 512, 513, 1024, 5000}) {
    ByteArray* b = newByteArray(n);
    if (n > 0) b->elements()[n - 1] = 'z';
    console->writeBytes(b);
    if (n > 0) {
      EXPECT_EQ(b->elements()[n - 1], 'z');  // the array is only looked at
    }
  }
  console->writeBytesRange(newByteArray(4), 1, 2);
  console->flush();
  console->close();
  EXPECT_TRUE(log.lines().empty()) << log.text();
  // No exception is left pending by any of the calls.
  EXPECT_EQ(takePending(), 0);
}

TEST_P(ConsoleOutputStreamTest, PrintingToTheConsoleProducesNothing) {
  auto* console = rawNew<java_io_ConsoleOutputStream>();
  auto* out = newInstance<java_io_PrintStream>(console);
  LogCapture log;
  // Standard output is captured to show that nothing printed through the PrintStream reaches it.
  testing::internal::CaptureStdout();
  out->printlnInt(42);
  out->printlnString(wide(u"debug line"));
  out->printString(wide(std::u16string(2000, u'x')));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(log.lines().empty()) << log.text();
  EXPECT_EQ(takePending(), 0);
}

TEST_P(ConsoleOutputStreamTest, ANullArrayIsReported) {
  auto* console = rawNew<java_io_ConsoleOutputStream>();
  LogCapture log;
  console->writeBytes(nullptr);
  EXPECT_TRUE(log.contains("NullPointer"));
}

}  // namespace
