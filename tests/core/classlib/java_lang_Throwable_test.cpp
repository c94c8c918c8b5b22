/*
 * Tests the exception class family. A table of members is built, each with a no-argument maker
 * and, where the type has one, a message maker. Every member gets constant 1 as its default
 * message and follows kSuperclassTable. Catch entries given to findExceptionHandler catch exactly
 * the subclasses of their class, and a thrown member carries a stack trace to its catcher. Each
 * test clears the pending exception on teardown.
 */
#include "core/classlib/java_lang_Throwable.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/exceptions.h"
#include "core/threads.h"
#include "tests/support/constant_pool_fixture.h"

namespace {

// True when E has construct(String*), the constructor that takes a message.
template <class E>
concept HasMessageConstructor = requires(E e, String* s) {
  e.construct(s);
};

// These three types must not have a message constructor; the others do, as the count check below
// relies on.
static_assert(!HasMessageConstructor<java_util_EmptyStackException>);
static_assert(!HasMessageConstructor<java_io_EOFException>);
static_assert(!HasMessageConstructor<java_io_UTFDataFormatException>);
static_assert(HasMessageConstructor<java_lang_ArrayIndexOutOfBoundsException>);

// One member of the family: how to make it without and with a message.
struct Member {
  uint16_t id;
  java_lang_Throwable* (*make)();
  java_lang_Throwable* (*makeWithMessage)(String*);  // null: no such constructor
};

// A type without a message constructor gets a null makeWithMessage, and the tests skip it.
template <class E>
Member member() {
  java_lang_Throwable* (*withMessage)(String*) = nullptr;
  if constexpr (HasMessageConstructor<E>)
    withMessage = [](String* s) -> java_lang_Throwable* { return newInstance<E>(s); };
  return {E::kClassId, []() -> java_lang_Throwable* { return newInstance<E>(); }, withMessage};
}

const std::vector<Member>& family() {
  // The table is a function-local static, so it is built on first use and shared by all tests.
  static const std::vector<Member> members = {
      member<java_lang_Throwable>(),
      member<java_lang_Error>(),
      member<java_lang_Exception>(),
      member<java_lang_RuntimeException>(),
      member<java_lang_ArithmeticException>(),
      member<java_lang_ArrayStoreException>(),
      member<java_lang_IllegalArgumentException>(),
      member<java_lang_NumberFormatException>(),
      member<java_lang_IllegalStateException>(),
      member<java_lang_IndexOutOfBoundsException>(),
      member<java_lang_ArrayIndexOutOfBoundsException>(),
      member<java_lang_NullPointerException>(),
      member<java_util_EmptyStackException>(),
      member<java_util_NoSuchElementException>(),
      member<java_lang_InterruptedException>(),
      member<java_lang_ClassNotFoundException>(),
      member<java_io_IOException>(),
      member<java_io_EOFException>(),
      member<java_io_UTFDataFormatException>(),
      member<javax_microedition_io_ConnectionNotFoundException>(),
      member<javax_microedition_media_MediaException>(),
      member<javax_microedition_rms_RecordStoreException>(),
      member<javax_microedition_rms_InvalidRecordIDException>(),
      member<javax_microedition_rms_RecordStoreFullException>(),
      member<javax_microedition_rms_RecordStoreNotFoundException>(),
      member<javax_microedition_rms_RecordStoreNotOpenException>(),
  };
  return members;
}

class ThrowableTest : public ConstantPoolTest {
 protected:
  // A test that leaves an exception pending would otherwise carry it into the next test.
  void TearDown() override {
    currentThreadState()->pendingException = nullptr;
    ConstantPoolTest::TearDown();
  }
};

// Each member's no-argument constructor sets the message to string constant 1 and leaves the stack
// trace null until thrown. toString returns that same message object, and the member is an
// instance of its entry in kSuperclassTable.
TEST_F(ThrowableTest, EveryMemberStartsWithConstantOneAndFollowsTheSuperclassTable) {
  String* constantOne = getStringConstant(1);
  for (const Member& m : family()) {
    SCOPED_TRACE(classInfoById(m.id)->name);
    java_lang_Throwable* exc = m.make();
    ASSERT_NE(exc, nullptr);
    EXPECT_EQ(exc->classId, m.id);
    EXPECT_EQ(exc->message, constantOne);
    EXPECT_EQ(exc->getMessage(), constantOne);
    EXPECT_EQ(exc->toString(), constantOne);  // slot 3: the message itself
    EXPECT_EQ(exc->stackTrace, nullptr);
    EXPECT_TRUE(instanceOf(exc, cid::java_lang_Throwable));
    EXPECT_TRUE(instanceOf(exc, kSuperclassTable[m.id]));
  }
}

TEST_F(ThrowableTest, MessageConstructorsKeepTheGivenString) {
  String* text = newStringFromCString("bad capacity");
  int32_t withMessage = 0;
  for (const Member& m : family()) {
    if (!m.makeWithMessage) continue;
    SCOPED_TRACE(classInfoById(m.id)->name);
    java_lang_Throwable* exc = m.makeWithMessage(text);
    EXPECT_EQ(exc->classId, m.id);
    EXPECT_EQ(exc->message, text);
    EXPECT_EQ(exc->toString(), text);
    ++withMessage;
  }
  EXPECT_EQ(withMessage, static_cast<int32_t>(family().size()) - 3);  // all but 56, 20 and 25
}

// Which members an entry for 48, 35 or 22 catches: the superclass table seen
// through findExceptionHandler.
TEST_F(ThrowableTest, CatchEntriesFollowTheSuperclassChains) {
  struct CatchCase {
    uint16_t catchId;
    std::set<uint16_t> caught;
  };
  std::set<uint16_t> allButThrowableAndError;
  for (const Member& m : family()) {
    if (m.id != cid::java_lang_Throwable && m.id != cid::java_lang_Error) allButThrowableAndError.insert(m.id);
  }
  const CatchCase cases[] = {
      {cid::java_lang_RuntimeException,
       {cid::java_lang_RuntimeException, cid::java_lang_ArithmeticException, cid::java_lang_ArrayStoreException,
        cid::java_lang_IllegalArgumentException, cid::java_lang_NumberFormatException,
        cid::java_lang_IllegalStateException, cid::java_lang_IndexOutOfBoundsException,
        cid::java_lang_ArrayIndexOutOfBoundsException, cid::java_lang_NullPointerException,
        cid::java_util_EmptyStackException, cid::java_util_NoSuchElementException}},
      {cid::java_lang_Exception, allButThrowableAndError},
      {cid::java_io_IOException,
       {cid::java_io_IOException, cid::java_io_EOFException, cid::java_io_UTFDataFormatException,
        cid::javax_microedition_io_ConnectionNotFoundException}},
  };
  for (const CatchCase& c : cases) {
    // This is a one-entry handler table whose catch class is catchId. findExceptionHandler gives 0
    // and clears the pending exception on a match, and gives -1 and leaves it pending otherwise.
    const uint32_t table[] = {c.catchId, 0, 1, 0};
    for (const Member& m : family()) {
      SCOPED_TRACE(std::string(classInfoById(c.catchId)->name) + " catching " + classInfoById(m.id)->name);
      java_lang_Throwable* exc = m.make();
      currentThreadState()->pendingException = exc;
      // testPendingException must see the exception as pending before the handler search.
      ASSERT_EQ(testPendingException(0), 1);
      bool expected = c.caught.count(m.id) != 0;
      EXPECT_EQ(findExceptionHandler(table), expected ? 0 : -1);
      EXPECT_EQ(getPendingException(), expected ? nullptr : exc);
      currentThreadState()->pendingException = nullptr;
    }
  }
}

// The message is string constant 217 followed by the index in decimal, with INT_MIN printed in
// full.
TEST_F(ThrowableTest, IndexConstructorAppendsTheIndexToConstant217) {
  struct IndexCase {
    int32_t index;
    const char* expected;
  };
  const IndexCase cases[] = {
      {7, "Array index out of range: 7"},
      {-3, "Array index out of range: -3"},
      {INT_MIN, "Array index out of range: -2147483648"},
  };
  for (const IndexCase& c : cases) {
    auto* exc = rawNew<java_lang_ArrayIndexOutOfBoundsException>();
    exc->constructWithIndex(c.index);
    EXPECT_EQ(narrow(exc->message), c.expected);
    EXPECT_EQ(exc->classId, cid::java_lang_ArrayIndexOutOfBoundsException);
    EXPECT_TRUE(instanceOf(exc, cid::java_lang_IndexOutOfBoundsException));
  }
}

// throwNew makes the exception pending with the trace "stacktrace:\n". EOFException is an
// IOException, so the first entry catches it: catchPending returns 0 and hands out the exception
// through caught. Its message is still constant 1.
TEST_F(ThrowableTest, ThrownMemberCarriesTheTraceAndReachesTheCatcher) {
  static constexpr uint32_t kHandlers[] = {cid::java_io_IOException, 2, 5, cid::java_lang_Exception, 0, 9, 0};
  throwNew<java_io_EOFException>();
  java_lang_Throwable* caught = nullptr;
  EXPECT_EQ(catchPending(3, kHandlers, &caught), 0);
  ASSERT_NE(caught, nullptr);
  EXPECT_EQ(caught->classId, cid::java_io_EOFException);
  EXPECT_EQ(narrow(caught->stackTrace), "stacktrace:\n");
  EXPECT_EQ(narrow(caught->toString()), kConstantOne);
}

}  // namespace
