/*
 * Keeps one pending exception per thread. throwException stores it with a stack trace, and
 * testPendingException records the call position. findExceptionHandler matches that position and
 * the exception's class against a method's handler table, and clears the exception on a match.
 */
#include "core/exceptions.h"

#include "core/classlib/java_lang_Throwable.h"
#include "core/string.h"
#include "core/threads.h"
#include "core/trace.h"

void throwException(java_lang_Throwable* exc) {
  if (!exc) {
    reportNullPointer();
    return;
  }
  // The trace is taken at the throw, and the store replaces any exception already pending.
  exc->stackTrace = buildStackTrace();
  currentThreadState()->pendingException = exc;
}

int32_t testPendingException(int32_t position) {
  ThreadState* state = currentThreadState();
  if (!state->pendingException) return 0;
  state->pendingPosition = position;
  return 1;
}

java_lang_Throwable* getPendingException() {
  return static_cast<java_lang_Throwable*>(currentThreadState()->pendingException);
}

int32_t findExceptionHandler(HandlerTable table) {
  if (!table || table[0] == 0) return -1;
  ThreadState* state = currentThreadState();
  Object* exc = state->pendingException;
  if (!exc) return -1;
  auto position = static_cast<uint32_t>(state->pendingPosition);
  ClassInfo* thrown = classInfoOf(exc);
  int32_t index = 0;
  for (const uint32_t* entry = table; entry[0] != 0; entry += 3, ++index) {
    // A range runs from first up to, but not including, end: with {id, 1, 31}, position 30 may
    // match and position 31 may not.
    if (position < entry[1] || position >= entry[2]) continue;
    auto catchId = static_cast<int32_t>(entry[0]);
    if (exc->queryInterface(catchId) || ClassInfo::isSubclassOf(thrown, classInfoById(catchId))) {
      state->pendingException = nullptr;
      return index;
    }
  }
  return -1;
}

int32_t catchPending(int32_t position, HandlerTable table, java_lang_Throwable** caught) {
  if (!testPendingException(position)) return kNotThrown;
  // The exception is read before findExceptionHandler, which clears it on a match.
  java_lang_Throwable* exc = getPendingException();
  int32_t handler = findExceptionHandler(table);
  if (handler < 0) return kUncaught;
  if (caught) *caught = exc;
  return handler;
}

String* buildStackTrace() {
  char text[kStackTraceBytes];
  formatStackTrace(text, sizeof text);
  return newStringFromCString(text);
}
