/*
 * Uses the inherited Vector as a last-in-first-out stack whose top is the element at index size()
 * - 1. push, pop, peek and search take the Stack's monitor, and pop calls peek while holding it.
 */
#include "core/classlib/java_util_Stack.h"

#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/threads.h"

void java_util_Stack::initFields() { registerReferenceFields(this, {&elementData}); }

void java_util_Stack::construct() {
  initFields();
  java_util_Vector::construct(kDefaultCapacity, 0);
}

Object* java_util_Stack::push(Object* item) {
  Synchronized sync(this);
  addElement(item);
  return item;
}

Object* java_util_Stack::peek() {
  Synchronized sync(this);
  int32_t n = size();
  if (n == 0) {
    throwNew<java_util_EmptyStackException>();
    return nullptr;
  }
  return elementAt(n - 1);
}

Object* java_util_Stack::pop() {
  Synchronized sync(this);
  int32_t n = size();
  Object* obj = peek();
  removeElementAt(n - 1);
  return obj;
}

bool java_util_Stack::empty() { return size() == 0; }

int32_t java_util_Stack::search(Object* o) {
  Synchronized sync(this);
  // The search runs downward from the top, so the match nearest the top is found. The result is
  // its distance from the top: with 3 elements and the match at index 1, 3 - 1 gives 2.
  int32_t i = lastIndexOfFrom(o, elementCount - 1);
  return i >= 0 ? size() - i : -1;
}
