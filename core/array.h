#pragma once
// Arrays: a small object on the object heap (header, length, storage) whose
// zeroed elements live in a data-heap block owned by the storage field.

#include <cstdint>

#include "core/object.h"

class Array : public Object {
 public:
  void finalize() override;            // slot 0: frees the storage
  virtual int32_t elementSize() = 0;   // slot 6

  // Length n; storage of n elements when n > 0 (a negative n is reported).
  void construct(int32_t n);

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
class CharArray : public TypedArray<cid::CharArray, 2, char16_t> {};
class ShortArray : public TypedArray<cid::ShortArray, 2, int16_t> {};
class IntArray : public TypedArray<cid::IntArray, 4, int32_t> {};
class Long64Array : public TypedArray<cid::Long64Array, 8, int64_t> {};
class FloatArray : public TypedArray<cid::FloatArray, 4, float> {};
class DoubleArray : public TypedArray<cid::DoubleArray, 8, double> {};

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

// Whether a class id is one of the nine array classes.
inline bool isArrayClassId(int32_t classId) { return classId >= cid::ObjectArray && classId <= cid::DoubleArray; }
