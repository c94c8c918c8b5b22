/*
 * Checks the exception runtime. Handler tables are flat lists of (class id, start, exclusive end)
 * triples closed by a 0, and findExceptionHandler and catchPending search them against the
 * position that testPendingException records for the current thread's pending exception. Throws
 * copy the pushed method names into a trace string, and a collection must keep the pending
 * exception, its message and its trace alive. Per-thread state and string-pool lookups are covered
 * as well. Each test leaves shared thread state behind, so TearDown resets it before the base
 * fixture tears down.
 */
#include "core/exceptions.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/string.h"
#include "core/threads.h"
#include "core/trace.h"
#include "platform/stack.h"
#include "tests/support/constant_pool_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/test_objects.h"

namespace {

class ExceptionTest : public ConstantPoolTest {
 protected:
  // Clears the pending exception and the method-name depth, so a test that throws or pushes names
  // leaves no state for the next one.
  void TearDown() override {
    currentThreadState()->pendingException = nullptr;
    currentThreadState()->methodDepth = 0;
    ConstantPoolTest::TearDown();
  }
  static void setPending(Object* exc) { currentThreadState()->pendingException = exc; }
  static Object* pending() { return currentThreadState()->pendingException; }
  template <class E>
  static E* make() {
    return newInstance<E>();
  }
};

// A position matches when start <= position < end, so 31 misses the range 1..31. The result is the
// 0-based index of the first matching entry, or -1. In "second range", position 20 lies in 18..31,
// which is entry 1.
TEST_F(ExceptionTest, HandlerSearchMatchesRangeAndClassInEntryOrder) {
  TestThreadLike* runnable = newInstance<TestThreadLike>();
  struct HandlerCase {
    const char* what;
    Object* thrown;
    std::vector<uint32_t> table;
    int32_t position;
    int32_t expected;
  };
  Object* npe = make<java_lang_NullPointerException>();
  Object* eof = make<java_io_EOFException>();
  Object* error = make<java_lang_Error>();
  const HandlerCase cases[] = {
      {"inside the range", npe, {35, 1, 31, 0}, 18, 0},
      {"at the first position", npe, {35, 1, 31, 0}, 1, 0},
      {"at the end position (exclusive)", npe, {35, 1, 31, 0}, 31, -1},
      {"before the range", npe, {35, 1, 31, 0}, 0, -1},
      {"second range", npe, {35, 11, 12, 35, 18, 31, 0}, 20, 1},
      {"IOException catches EOFException", eof, {22, 0, 5, 0}, 2, 0},
      {"RuntimeException does not", eof, {48, 0, 5, 0}, 2, -1},
      {"first matching entry wins", eof, {48, 0, 5, 22, 0, 5, 35, 0, 5, 0}, 2, 1},
      {"Exception does not catch Error", error, {35, 0, 5, 0}, 2, -1},
      {"Throwable catches Error", error, {52, 0, 5, 0}, 2, 0},
      {"empty table", npe, {0}, 2, -1},
      {"an interface the object answers", runnable, {46, 0, 5, 0}, 2, 0},
  };
  for (const HandlerCase& c : cases) {
    SCOPED_TRACE(c.what);
    setPending(c.thrown);
    // Records the position that findExceptionHandler compares against each entry's range.
    ASSERT_EQ(testPendingException(c.position), 1);
    EXPECT_EQ(findExceptionHandler(c.table.data()), c.expected);
    EXPECT_EQ(pending(), c.expected >= 0 ? nullptr : c.thrown);  // only a match clears it
  }
  setPending(npe);
  EXPECT_EQ(findExceptionHandler(nullptr), -1);  // a method without a table of its own
  setPending(nullptr);
  const uint32_t table[] = {35, 0, 100, 0};
  EXPECT_EQ(findExceptionHandler(table), -1);  // nothing pending
}

// With nothing pending, the stored position is left as it was (99); with an exception pending, it
// is overwritten with 4.
TEST_F(ExceptionTest, TestRecordsThePositionOnlyWhenSomethingIsPending) {
  currentThreadState()->pendingPosition = 99;
  EXPECT_EQ(testPendingException(4), 0);
  EXPECT_EQ(currentThreadState()->pendingPosition, 99);
  setPending(make<java_lang_Exception>());
  EXPECT_EQ(testPendingException(4), 1);
  EXPECT_EQ(currentThreadState()->pendingPosition, 4);
}

// Returns kNotThrown when nothing is pending and kUncaught when no entry matches; in that case the
// exception stays pending. Otherwise it returns the handler index, fills caught and clears the
// pending exception. Position 5 falls in the IOException-only range 0..10, and 15 falls in the
// Exception range 10..20, which is index 1.
TEST_F(ExceptionTest, CatchPendingTellsTheThreeOutcomesApart) {
  static constexpr uint32_t kHandlers[] = {cid::java_io_IOException, 0, 10, cid::java_lang_Exception, 10, 20, 0};
  java_lang_Throwable* caught = nullptr;
  EXPECT_EQ(catchPending(5, kHandlers, &caught), kNotThrown);
  EXPECT_EQ(caught, nullptr);

  auto* npe = make<java_lang_NullPointerException>();
  setPending(npe);
  EXPECT_EQ(catchPending(5, kHandlers, &caught), kUncaught);  // IOException only here
  EXPECT_EQ(caught, nullptr);
  EXPECT_EQ(pending(), npe);

  // Still pending: the next positive test dispatches it.
  EXPECT_EQ(catchPending(15, kHandlers, &caught), 1);
  EXPECT_EQ(caught, npe);
  EXPECT_EQ(pending(), nullptr);

  setPending(make<java_io_IOException>());
  // After this catch nothing is pending, so even the null table below yields kNotThrown.
  EXPECT_EQ(catchPending(0, kHandlers), 0);  // the caught exception need not be taken
  EXPECT_EQ(catchPending(0, nullptr), kNotThrown);
}

TEST_F(ExceptionTest, ThrowCapturesTheTraceAndMakesTheExceptionPending) {
  pushMethodName("CGame::run");
  pushMethodName("java_util_Vector::elementAt");
  throwNew<java_lang_ArrayIndexOutOfBoundsException>(newStringFromCString("index"));
  auto* exc = getPendingException();
  ASSERT_NE(exc, nullptr);
  EXPECT_EQ(exc->classId, cid::java_lang_ArrayIndexOutOfBoundsException);
  // The trace lists names innermost first, each one followed by a newline.
  EXPECT_EQ(narrow(exc->stackTrace), "stacktrace:\njava_util_Vector::elementAt\nCGame::run\n");
  EXPECT_EQ(narrow(exc->message), "index");

  // A throw without an object (the heap had none) is reported and changes nothing.
  LogCapture log;
  throwException(nullptr);
  EXPECT_EQ(log.lines().front(), "NullPointer");
  EXPECT_EQ(getPendingException(), exc);
}

// With no names pushed, the text is only its header.
TEST_F(ExceptionTest, StackTraceTextListsTheNamesInnermostFirstAndStaysShort) {
  EXPECT_EQ(narrow(buildStackTrace()), "stacktrace:\n");

  pushMethodName("outer");
  pushMethodName("inner");
  EXPECT_EQ(narrow(buildStackTrace()), "stacktrace:\ninner\nouter\n");

  // More names than the text and the stack hold.
  const std::string longName(40, 'm');
  // The trace stays within kStackTraceBytes - 1, and its lower bound shows it stops only when one
  // more 40-byte name and its newline would not fit.
  for (int32_t i = 0; i < kMethodNameStackSize + 20; ++i) pushMethodName(longName.c_str());
  std::string text = narrow(buildStackTrace());
  EXPECT_LE(text.size(), kStackTraceBytes - 1);
  EXPECT_GT(text.size(), kStackTraceBytes - longName.size() - 2);
  EXPECT_EQ(text.rfind("stacktrace:\n" + longName + "\n" + longName + "\n", 0), 0u);
}

// Records the trace text when the collector finalises it, i.e. during a
// collection.
std::string g_traceDuringCollection;

// Records the trace after the base finalize runs, so the test can see which names are pushed while
// the collector is working.
class TraceOnFinalize : public Object {
 public:
  static constexpr uint16_t kClassId = cid::CDebug;
  void finalize() override {
    Object::finalize();
    g_traceDuringCollection = narrow(buildStackTrace());
  }
};

// Kept out of line so the only reference to the new object lies in a dead frame that scrubStack
// can clear.
__attribute__((noinline)) void dropTraceOnFinalize() { ASSERT_NE(newInstance<TraceOnFinalize>(), nullptr); }

TEST_F(ExceptionTest, StackTraceDuringACollectionNamesTheCollector) {
  g_traceDuringCollection.clear();
  dropTraceOnFinalize();
  scrubStack();
  collect();
  // During the collection the trace names the collector, and afterwards it is back to the bare
  // header, so the collector pops the name it pushed.
  EXPECT_EQ(g_traceDuringCollection, "stacktrace:\nObjectManager::gc()\n");
  EXPECT_EQ(narrow(buildStackTrace()), "stacktrace:\n");
}

// The exception and its strings are reachable only through the pending
// exception once these frames are gone.
__attribute__((noinline)) void throwInAFrameOfItsOwn() {
  // The name is popped straight after the throw, so the trace text must have been captured at the
  // throw itself.
  pushMethodName("java_util_Hashtable::put");
  throwNew<java_lang_NullPointerException>(newStringFromCString("a key of null"));
  popMethodName();
}

__attribute__((noinline)) void expectPendingIntact() {
  java_lang_Throwable* exc = getPendingException();
  ASSERT_NE(exc, nullptr);
  // objectContaining returns exc itself only if exc still starts a registered object after the
  // collection.
  Object* exact = getObjectManager()->objectContaining(exc);
  EXPECT_EQ(exact, exc);
  EXPECT_EQ(exc->classId, cid::java_lang_NullPointerException);
  EXPECT_EQ(narrow(exc->message), "a key of null");
  EXPECT_EQ(narrow(exc->stackTrace), "stacktrace:\njava_util_Hashtable::put\n");
}

__attribute__((noinline)) void catchIt() {
  const uint32_t table[] = {cid::java_lang_RuntimeException, 0, 1, 0};
  ASSERT_EQ(catchPending(0, table), 0);
}

TEST_F(ExceptionTest, PendingExceptionIsACollectorRoot) {
  // registryCount grows by 3 while the exception is pending (the exception, its message and its
  // trace) and drops back once catchIt clears it and a collection runs.
  const int32_t pool = om()->registryCount();
  throwInAFrameOfItsOwn();
  scrubStack();
  collect();
  EXPECT_EQ(om()->registryCount(), pool + 3);  // the exception, its message and its trace
  expectPendingIntact();

  catchIt();
  scrubStack();
  collect();
  EXPECT_EQ(om()->registryCount(), pool);
}

// Another managed thread has its own pending exception and position. The
// second thread only reads and writes its state: the exceptions are made
// here, before it runs.
TEST_F(ExceptionTest, EachThreadSeesOnlyItsOwnPendingException) {
  auto* mine = make<java_lang_IllegalStateException>();
  auto* theirs = make<java_io_IOException>();
  throwException(mine);
  ASSERT_EQ(testPendingException(3), 1);

  Runtime* impl = getRuntime();
  std::latch theirsPending(1), mineChecked(1);
  int32_t seenBefore = -1, caughtIndex = -2, theirPosition = -1;
  Object* seenAfterCatch = mine;
  std::thread other([&] {
    // The second thread borrows thread 0's thread object, records its own id and stack base, then
    // binds slot 1, so currentThreadState refers to that slot's state. It unbinds and clears the
    // entry afterwards.
    ThreadEntry& entry = impl->m_threads[1];
    entry.thread = impl->m_threads[0].thread;
    entry.id = currentPlatformThreadId();
    entry.stackBase = platform::currentStackBase();
    bindCurrentThread(1);

    seenBefore = testPendingException(8);  // nothing pending on this thread
    currentThreadState()->pendingException = theirs;
    testPendingException(8);
    theirPosition = currentThreadState()->pendingPosition;
    theirsPending.count_down();
    // The latches order the steps: the other thread makes its exception pending at position 8
    // before this thread checks its own (position 3), and it catches only after that check.
    mineChecked.wait();
    const uint32_t table[] = {cid::java_io_IOException, 0, 10, 0};
    caughtIndex = findExceptionHandler(table);
    seenAfterCatch = getPendingException();

    bindCurrentThread(-1);
    entry = ThreadEntry{};
  });
  theirsPending.wait();
  EXPECT_EQ(getPendingException(), mine);
  EXPECT_EQ(currentThreadState()->pendingPosition, 3);
  mineChecked.count_down();
  other.join();

  EXPECT_EQ(seenBefore, 0);
  EXPECT_EQ(theirPosition, 8);
  EXPECT_EQ(caughtIndex, 0);
  EXPECT_EQ(seenAfterCatch, nullptr);
  EXPECT_EQ(getPendingException(), mine);  // their catch cleared only theirs
}

class StringConstantTest : public ConstantPoolTest {};

// Index 217 yields kConstant217, and index 1 returns the pool's own element. An empty slot gives
// null with no log, while an out-of-range index logs "getStringConstant OOB". A null pool logs
// "NullPointer" together with a stack trace.
TEST_F(StringConstantTest, ConstantsComeFromThePoolOrAreReported) {
  EXPECT_EQ(narrow(getStringConstant(217)), kConstant217);
  EXPECT_EQ(getStringConstant(1), m_statics->constantPool->elements()[1]);
  LogCapture log;
  EXPECT_EQ(getStringConstant(5), nullptr);  // a slot the pool leaves empty
  EXPECT_TRUE(log.lines().empty());
  for (int32_t outside : {-1, kTestPoolSize}) {
    log.clear();
    EXPECT_EQ(getStringConstant(outside), nullptr);
    EXPECT_EQ(log.lines().front(), "getStringConstant OOB");
  }

  m_statics->constantPool = nullptr;
  log.clear();
  EXPECT_EQ(getStringConstant(1), nullptr);
  EXPECT_EQ(log.lines().front(), "NullPointer");
  EXPECT_TRUE(log.contains("stacktrace:"));
}

}  // namespace
