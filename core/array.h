#pragma once
// Arrays: a small object on the object heap (header, length, storage) whose
// zeroed elements live in a data-heap block owned by the storage field.
//
// Compaction of the data heap may move the storage at any data-heap
// allocation (the storage field is patched), so code re-reads `storage`
// (or `elements()`) after anything that may allocate and never keeps a raw
// element pointer across it.
//
// The element accessors for native code check the array for null and the
// index against the storage: a null (or collected) array reports
// "NullPointer", an index outside the storage "ArrayIndexOutOfBounds" (each
// followed by the stack trace); a failed store is skipped and a failed load
// gives 0. Nothing is thrown.

#include <cstdint>
#include <initializer_list>

#include "core/object.h"

class Array : public Object {
 public:
  void finalize() override;           // slot 0: frees the storage
  virtual int32_t elementSize() = 0;  // slot 6

  // Length n; storage of n zeroed elements when n > 0 (a negative n is
  // reported and leaves the array without storage).
  void construct(int32_t n);

  // Clears the storage pointer without freeing the storage (slot 0 of the
  // arrays over external storage).
  void detachData() { storage = nullptr; }

  // Bytes of element storage the array really has (0 without storage).
  int64_t storageBytes() { return storage && length > 0 ? static_cast<int64_t>(length) * elementSize() : 0; }

  // The address of element index when elements are size bytes wide, after
  // the null and index checks above (null after a report). The index is
  // checked against the storage in bytes, so an access of another width
  // than the array's own never leaves the block.
  static void* elementAddress(Object* array, int32_t index, int32_t size);
  // The same check for n elements of size bytes starting at index (n >= 0).
  static void* rangeAddress(Object* array, int32_t index, int32_t n, int32_t size);

  // Element access for native code (see the checks above).
  static int8_t getByte(Array* array, int32_t index);
  static void setByte(Array* array, int32_t index, int32_t value);
  static uint16_t getChar(Array* array, int32_t index);
  static int16_t getShort(Array* array, int32_t index);
  static void setShort(Array* array, int32_t index, int32_t value);
  // The "int, float bits or reference" element: on an ObjectArray the
  // pointer-sized reference element (the word holds the pointer), on every
  // other array the 32-bit element (sign-extended on load, low 32 bits
  // stored).
  static intptr_t getInt(Array* array, int32_t index);
  static void setInt(Array* array, int32_t index, intptr_t value);
  static int64_t getLong(Array* array, int32_t index);
  static void setLong(Array* array, int32_t index, int64_t value);

  // Array literals: the values go into elements 0, 1, ... When the array is
  // null or shorter than the list, the failure is reported and nothing is
  // stored.
  static void fillBytes(Array* array, std::initializer_list<int8_t> values);
  static void fillShorts(Array* array, std::initializer_list<int16_t> values);
  static void fillInts(Array* array, std::initializer_list<int32_t> values);

  int32_t length;
  void* storage;
};

template <uint16_t Id, int32_t Size, class Element>
class TypedArray : public Array {
 public:
  static constexpr uint16_t kClassId = Id;
  using element_type = Element;
  int32_t elementSize() override { return Size; }
  Element* elements() { return static_cast<Element*>(storage); }
};

class ObjectArray : public TypedArray<cid::ObjectArray, sizeof(Object*), Object*> {};
class BoolArray : public TypedArray<cid::BoolArray, 1, uint8_t> {};
class ByteArray : public TypedArray<cid::ByteArray, 1, int8_t> {};
class CharArray : public TypedArray<cid::CharArray, 2, char16_t> {
 public:
  // Slot 3: a new String of the units up to the first 0 unit, or of all
  // units when there is none.
  String* toString() override;
};
class ShortArray : public TypedArray<cid::ShortArray, 2, int16_t> {};
class IntArray : public TypedArray<cid::IntArray, 4, int32_t> {};
class Long64Array : public TypedArray<cid::Long64Array, 8, int64_t> {};
class FloatArray : public TypedArray<cid::FloatArray, 4, float> {};
class DoubleArray : public TypedArray<cid::DoubleArray, 8, double> {};

// An array over storage that it does not own (a stack buffer, the screen's
// pixel buffer): the same class id as its base; slot 0 detaches the storage
// instead of freeing it. The storage is not a data-heap block and never moves.
template <class Base>
class ExternalArray : public Base {
 public:
  void finalize() override {
    Object::finalize();
    Array::detachData();
  }
  void construct(typename Base::element_type* data, int32_t n) {
    Array::length = n;
    Array::storage = n > 0 ? data : nullptr;
  }
};
using ExternalByteArray = ExternalArray<ByteArray>;
using ExternalShortArray = ExternalArray<ShortArray>;

// The allocators: null when the object heap cannot supply the array object.
ObjectArray* newObjectArray(ClassInfo* elementClass, int32_t n);
BoolArray* newBoolArray(int32_t n);
ByteArray* newByteArray(int32_t n);
CharArray* newCharArray(int32_t n);
ShortArray* newShortArray(int32_t n);
IntArray* newIntArray(int32_t n);
Long64Array* newLongArray(int32_t n);
FloatArray* newFloatArray(int32_t n);
DoubleArray* newDoubleArray(int32_t n);
ExternalByteArray* newExternalByteArray(int8_t* data, int32_t n);
ExternalShortArray* newExternalShortArray(int16_t* data, int32_t n);

// A new array of n elements of the class named by a type letter: 'B' byte,
// 'C' char, 'D' double, 'F' float, 'I' int, 'J' long, 'S' short, 'Z'
// boolean, anything else ObjectArray.
Array* newArrayOfLetter(char letter, int32_t n);

// Multi-dimensional array creation from a type descriptor such as "[[I"
// (one '[' per dimension, then the element letter of the innermost arrays)
// and dims sizes, outermost first: an ObjectArray of sizes[0] elements, each
// filled by fillMultiArray. With dims 1 the elements stay null.
ObjectArray* newMultiArray(const char* descriptor, const int32_t* sizes, int32_t dims);
// Fills every element of array with a new array: descriptor is the type of
// array's elements ("[I" for the rows of "[[I"), sizes points at their
// length, remaining counts the dimensions still to create (at 1 the elements
// are leaves of the descriptor's element letter, at 0 they stay null).
void fillMultiArray(Array* array, const char* descriptor, int32_t remaining, const int32_t* sizes);

// Whether obj is an ObjectArray, whose "int, float or reference" element is a
// pointer (the 32-bit element of every other array).
inline bool isObjectArray(const Object* obj) { return obj && obj->classId == cid::ObjectArray; }

// Whether a class id is one of the nine array classes.
inline bool isArrayClassId(int32_t classId) { return classId >= cid::ObjectArray && classId <= cid::DoubleArray; }
