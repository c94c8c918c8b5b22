#pragma once
// Pending exceptions. Class-library exceptions do not unwind the native
// stack: a throw stores the exception as the calling thread's pending
// exception and the throwing method returns 0 or null at once. After a call
// that may throw, class code tests for it and, inside a try range, searches
// its method's HandlerTable; a matching entry clears it, otherwise the method
// returns with it pending. Calls that can only throw runtime exceptions are
// not tested: their exception stays pending until the next positive test.
//
// Each managed thread has its own pending exception, pending position and
// method-name stack (ThreadState); the pending exception is a collector root.

#include <cstdint>

#include "core/object.h"

class String;
class java_lang_Throwable;

// A method's try ranges: entries of three words {catch class id (1 to 128),
// first position, end position (exclusive)} in handler order, closed by a
// single 0 word. The index of an entry (from 0) selects the handler code.
// Positions number the tested call sites of the method in code order.
//   static constexpr uint32_t kHandlers[] = {cid::java_lang_Exception, 1, 31, 0};
using HandlerTable = const uint32_t*;

// Captures the stack-trace text into exc and makes it the calling thread's
// pending exception. A null exc (the object heap could not supply it) is
// reported as "NullPointer" and leaves the pending state as it was.
void throwException(java_lang_Throwable* exc);

// The pattern of every thrower: a new E constructed with args, thrown.
// Class code follows it with `return 0;` (or null).
template <class E, class... Args>
void throwNew(Args&&... args) {
  throwException(newInstance<E>(std::forward<Args>(args)...));
}

// 1 when an exception is pending (position becomes the pending position),
// else 0.
int32_t testPendingException(int32_t position);
java_lang_Throwable* getPendingException();

// The index of the first entry whose range holds the pending position and
// whose class the pending exception is (a subclass of it, or implements it);
// the pending exception is then cleared. -1 when none matches (a null or
// empty table included): the exception stays pending.
int32_t findExceptionHandler(HandlerTable table);

// catchPending: test and dispatch after a call in a try range, in one step.
// Its results besides a handler index k >= 0 (after which the exception is
// no longer pending and *caught, when given, holds it):
constexpr int32_t kUncaught = -1;   // pending, no entry matches: return 0 or null now
constexpr int32_t kNotThrown = -2;  // nothing pending: carry on
//
//   int32_t n = stream->read();
//   switch (catchPending(4, kHandlers, &e)) {
//     case kNotThrown: break;
//     case kUncaught: return 0;
//     case 0: ...handler 0 with e...
//   }
//
// A call outside every try range needs no table: `if (testPendingException(4)) return 0;`.
int32_t catchPending(int32_t position, HandlerTable table, java_lang_Throwable** caught = nullptr);

// A new String "stacktrace:\n" followed by one "%s\n" line per name of the
// calling thread's method-name stack, innermost first, cut to 511 bytes.
String* buildStackTrace();
