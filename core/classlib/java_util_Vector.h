#pragma once
// java_util_Vector: a growable array of object references, synchronized on
// the Vector itself. The elements live in elementData (an ObjectArray whose
// length is the capacity); slots from elementCount on are null.
//
// Operations marked "sync" hold the Vector's monitor (a recursive lock, so
// they may call each other). Index faults leave an exception pending and the
// operation returns 0 or null at once without changing anything:
// ArrayIndexOutOfBoundsException made from the offending index for element
// access, setSize with a negative size, indexOfFrom with a negative start and
// copyInto an array too short (or null) for the elements.
//
// The data heap may move elementData's storage at any allocation and at a
// contended monitor enter, so elements are always reached through
// elementData->elements() read afresh, never through a kept pointer.

#include <cstdint>

#include "core/object.h"

class ObjectArray;

class java_util_Vector : public Object {
 public:
  static constexpr uint16_t kClassId = cid::java_util_Vector;
  static constexpr int32_t kDefaultCapacity = 10;

  virtual int32_t size();               // slot 6
  virtual bool isEmpty();               // slot 7
  virtual bool contains(Object* elem);  // slot 8, sync: indexOfFrom(elem, 0) >= 0
  virtual void removeAllElements();     // slot 9, sync: slots nulled, capacity kept

  void initFields();
  // Capacity 10, increment 0.
  void construct();
  void construct(int32_t initialCapacity);
  // A negative capacity leaves IllegalArgumentException (string constant 172)
  // pending and the Vector without storage. An increment of 0 or less makes
  // the capacity double when growing; a positive one is added.
  void construct(int32_t initialCapacity, int32_t capacityIncrement);
  // Capacity other's size, then other's elements appended in order.
  void construct(java_util_Vector* other);

  // sync: anArray[i] = element i, from the top index down.
  void copyInto(ObjectArray* anArray);
  void trimToSize();                         // sync
  void ensureCapacity(int32_t minCapacity);  // sync
  // sync: growing past the capacity grows the storage; shrinking nulls the
  // slots given up.
  void setSize(int32_t newSize);
  int32_t capacity();

  // sync: first match at or after index, or -1. A null elem matches a null
  // slot; another elem matches when its equals (slot 1) of the slot answers
  // true.
  int32_t indexOf(Object* elem);
  int32_t indexOfFrom(Object* elem, int32_t index);
  int32_t lastIndexOf(Object* elem);
  // sync: last match at or before index (a negative index finds nothing);
  // index >= size gives IndexOutOfBoundsException with the index as text.
  int32_t lastIndexOfFrom(Object* elem, int32_t index);

  Object* elementAt(int32_t index);               // sync
  Object* firstElement();                         // sync: null when empty
  Object* lastElement();                          // sync: null when empty
  void setElementAt(Object* obj, int32_t index);  // sync
  void removeElementAt(int32_t index);            // sync: later elements move down
  // sync: index may be size (appends); later elements move up.
  void insertElementAt(Object* obj, int32_t index);
  void addElement(Object* obj);     // sync
  bool removeElement(Object* obj);  // sync: the first match

  // Entries kept for class code that names them; they forward to the
  // operations above under the monitor.
  void addElementSync(Object* obj);
  void setElementAtSync(int32_t index, Object* obj);
  bool removeElementSync(Object* obj);
  Object* elementAtThunk(int32_t index);

  ObjectArray* elementData;
  int32_t elementCount;
  int32_t capacityIncrement;

 private:
  // With the monitor held: element index read from the current storage.
  Object* slot(int32_t index);
  void setSlot(int32_t index, Object* obj);
  // With the monitor held: makes the capacity at least minCapacity (grown by
  // the increment or doubled, or minCapacity when that is more). False when
  // no storage could be had; the Vector is then unchanged.
  bool grow(int32_t minCapacity);
  // With the monitor held: elementData replaced by an array of newCapacity
  // slots holding the elements. False when none could be had.
  bool reallocate(int32_t newCapacity);
  bool matches(Object* elem, int32_t index);
};
