/*
 * Implements the Vector operations over elementData. Public operations take the Vector's monitor,
 * check indexes with indexBelow, and reach elements only through slot and setSlot, which read the
 * storage afresh. Growth goes through grow, which picks the new capacity, and reallocate, which
 * copies the elements into a new array; when no array can be had, both leave the Vector as it was.
 * Removals null the slots they give up, keeping every slot from elementCount on null.
 */
#include "core/classlib/java_util_Vector.h"

#include <climits>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/string.h"
#include "core/threads.h"

namespace {

// Leaves ArrayIndexOutOfBoundsException for index pending.
void throwBadIndex(int32_t index) {
  // rawNew may give null; throwException then reports it and nothing becomes pending.
  auto* exc = rawNew<java_lang_ArrayIndexOutOfBoundsException>();
  if (exc) exc->constructWithIndex(index);
  throwException(exc);
}

// Whether 0 <= index < limit; otherwise the exception is left pending.
bool indexBelow(int32_t index, int32_t limit) {
  if (index >= 0 && index < limit) return true;
  throwBadIndex(index);
  return false;
}

}  // namespace

// ---- Construction ---------------------------------------------------------

void java_util_Vector::initFields() {
  elementData = nullptr;
  elementCount = 0;
  capacityIncrement = 0;
  registerReferenceFields(this, {&elementData});
}

void java_util_Vector::construct() { construct(kDefaultCapacity, 0); }

void java_util_Vector::construct(int32_t initialCapacity) { construct(initialCapacity, 0); }

void java_util_Vector::construct(int32_t initialCapacity, int32_t increment) {
  initFields();
  Object::construct();
  // On a negative capacity elementData stays null from initFields, so capacity() reports 0.
  if (initialCapacity < 0) {
    throwNew<java_lang_IllegalArgumentException>(getStringConstant(172));
    return;
  }
  elementData = newObjectArray(nullptr, initialCapacity);
  capacityIncrement = increment;
}

void java_util_Vector::construct(java_util_Vector* other) {
  construct(other->size(), 0);
  for (int32_t i = 0; i < other->size(); ++i) addElement(other->elementAt(i));
}

// ---- Storage --------------------------------------------------------------

Object* java_util_Vector::slot(int32_t index) { return elementData->elements()[index]; }

void java_util_Vector::setSlot(int32_t index, Object* obj) { elementData->elements()[index] = obj; }

int32_t java_util_Vector::capacity() { return elementData ? elementData->length : 0; }

bool java_util_Vector::reallocate(int32_t newCapacity) {
  ObjectArray* fresh = newObjectArray(nullptr, newCapacity);
  // A positive capacity needs backing storage as well as the array object; a zero capacity may
  // have none.
  if (!fresh || (newCapacity > 0 && !fresh->storage)) return false;
  java_lang_System::arraycopy(elementData, 0, fresh, 0, elementCount);
  elementData = fresh;
  return true;
}

bool java_util_Vector::grow(int32_t minCapacity) {
  int32_t old = capacity();
  if (minCapacity <= old) return true;
  // With capacity 10, increment 0 wants 20 and increment 5 wants 15. A minimum of 25 overrides
  // either, and the 64-bit figure is clamped to INT32_MAX rather than wrapping.
  int64_t wanted =
      capacityIncrement > 0 ? static_cast<int64_t>(old) + capacityIncrement : static_cast<int64_t>(old) * 2;
  if (wanted < minCapacity) wanted = minCapacity;
  if (wanted > INT32_MAX) wanted = INT32_MAX;
  return reallocate(static_cast<int32_t>(wanted));
}

void java_util_Vector::copyInto(ObjectArray* anArray) {
  Synchronized sync(this);
  // A null or collected array counts as having no room, so any element makes the copy fail.
  int32_t room = isNullOrCollected(anArray) ? 0 : anArray->length;
  if (elementCount > room) {
    throwBadIndex(elementCount - 1);  // the first slot written, from the top down
    return;
  }
  java_lang_System::arraycopy(elementData, 0, anArray, 0, elementCount);
}

void java_util_Vector::trimToSize() {
  Synchronized sync(this);
  // When reallocation fails, the Vector keeps its larger storage.
  if (elementCount < capacity()) reallocate(elementCount);
}

void java_util_Vector::ensureCapacity(int32_t minCapacity) {
  Synchronized sync(this);
  grow(minCapacity);
}

void java_util_Vector::setSize(int32_t newSize) {
  Synchronized sync(this);
  if (newSize < 0) {
    throwBadIndex(newSize);
    return;
  }
  // Only growth past the capacity allocates. Growing within it needs nothing, as the slots past
  // elementCount are already null, and shrinking nulls the slots given up.
  if (newSize > elementCount && newSize > capacity()) {
    if (!grow(newSize)) return;
  } else {
    for (int32_t i = newSize; i < elementCount; ++i) setSlot(i, nullptr);
  }
  elementCount = newSize;
}

int32_t java_util_Vector::size() { return elementCount; }

bool java_util_Vector::isEmpty() { return elementCount == 0; }

// ---- Searching ------------------------------------------------------------

bool java_util_Vector::matches(Object* elem, int32_t index) {
  Object* content = slot(index);
  // elem's equals decides, with the slot as its argument; a null elem matches only a null slot.
  return elem ? elem->equals(content) : content == nullptr;
}

bool java_util_Vector::contains(Object* elem) {
  Synchronized sync(this);
  return indexOfFrom(elem, 0) >= 0;
}

int32_t java_util_Vector::indexOf(Object* elem) { return indexOfFrom(elem, 0); }

int32_t java_util_Vector::indexOfFrom(Object* elem, int32_t index) {
  Synchronized sync(this);
  if (index < 0) {
    throwBadIndex(index);
    return 0;
  }
  // equals may run class code: the count and the storage are read afresh.
  for (int32_t i = index; i < elementCount; ++i) {
    if (matches(elem, i)) return i;
  }
  return -1;
}

int32_t java_util_Vector::lastIndexOf(Object* elem) { return lastIndexOfFrom(elem, elementCount - 1); }

int32_t java_util_Vector::lastIndexOfFrom(Object* elem, int32_t index) {
  Synchronized sync(this);
  if (index >= elementCount) {
    throwNew<java_lang_IndexOutOfBoundsException>(String::valueOfInt(index));
    return 0;
  }
  for (int32_t i = index; i >= 0; --i) {
    // The i < elementCount test skips indexes that an equals call has left past a shrunken Vector.
    if (i < elementCount && matches(elem, i)) return i;
  }
  return -1;
}

// ---- Element access -------------------------------------------------------

Object* java_util_Vector::elementAt(int32_t index) {
  Synchronized sync(this);
  // An out-of-range index leaves the exception pending and gives null.
  return indexBelow(index, elementCount) ? slot(index) : nullptr;
}

Object* java_util_Vector::firstElement() {
  Synchronized sync(this);
  return elementCount == 0 ? nullptr : slot(0);
}

Object* java_util_Vector::lastElement() {
  Synchronized sync(this);
  return elementCount == 0 ? nullptr : slot(elementCount - 1);
}

void java_util_Vector::setElementAt(Object* obj, int32_t index) {
  Synchronized sync(this);
  if (indexBelow(index, elementCount)) setSlot(index, obj);
}

void java_util_Vector::removeElementAt(int32_t index) {
  Synchronized sync(this);
  if (!indexBelow(index, elementCount)) return;
  // With 5 elements, removing index 1 moves elements 2 to 4 down by one; the old top slot is then
  // nulled.
  java_lang_System::arraycopy(elementData, index + 1, elementData, index, elementCount - index - 1);
  --elementCount;
  setSlot(elementCount, nullptr);
}

void java_util_Vector::insertElementAt(Object* obj, int32_t index) {
  Synchronized sync(this);
  if (!indexBelow(index, elementCount + 1)) return;
  if (!grow(elementCount + 1)) return;
  // Growth comes first so that the move up by one has a slot to land in; inserting at 1 of 3 moves
  // elements 1 and 2 to slots 2 and 3.
  java_lang_System::arraycopy(elementData, index, elementData, index + 1, elementCount - index);
  setSlot(index, obj);
  ++elementCount;
}

void java_util_Vector::addElement(Object* obj) {
  Synchronized sync(this);
  if (!grow(elementCount + 1)) return;
  setSlot(elementCount, obj);
  ++elementCount;
}

bool java_util_Vector::removeElement(Object* obj) {
  Synchronized sync(this);
  // The monitor is recursive, so indexOfFrom and removeElementAt take it again inside this one,
  // and the element found cannot shift before it is removed.
  int32_t i = indexOfFrom(obj, 0);
  if (i < 0) return false;
  removeElementAt(i);
  return true;
}

void java_util_Vector::removeAllElements() {
  Synchronized sync(this);
  for (int32_t i = 0; i < elementCount; ++i) setSlot(i, nullptr);
  elementCount = 0;
}

// ---- Forwarding entries ---------------------------------------------------

void java_util_Vector::addElementSync(Object* obj) {
  Synchronized sync(this);
  addElement(obj);
}

void java_util_Vector::setElementAtSync(int32_t index, Object* obj) {
  Synchronized sync(this);
  // The arguments are swapped from setElementAtSync's order to setElementAt's.
  setElementAt(obj, index);
}

bool java_util_Vector::removeElementSync(Object* obj) {
  Synchronized sync(this);
  return removeElement(obj);
}

Object* java_util_Vector::elementAtThunk(int32_t index) { return elementAt(index); }
