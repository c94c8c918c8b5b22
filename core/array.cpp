#include "core/array.h"

#include "core/memory.h"
#include "core/trace.h"

void Array::finalize() {
  Object::finalize();
  if (storage) {
    freeData(storage);
    storage = nullptr;
  }
}

void Array::construct(int32_t n) {
  length = n;
  if (n < 0) reportFailure("length of array should be >= 0");
  storage = nullptr;
  if (n > 0) allocDataOwned(n * elementSize(), &storage);
}

namespace {
template <class A>
A* newArray(int32_t n) {
  return newInstance<A>(n);
}
}  // namespace

ObjectArray* newObjectArray(ClassInfo*, int32_t n) { return newArray<ObjectArray>(n); }
BoolArray* newBoolArray(int32_t n) { return newArray<BoolArray>(n); }
ByteArray* newByteArray(int32_t n) { return newArray<ByteArray>(n); }
CharArray* newCharArray(int32_t n) { return newArray<CharArray>(n); }
ShortArray* newShortArray(int32_t n) { return newArray<ShortArray>(n); }
IntArray* newIntArray(int32_t n) { return newArray<IntArray>(n); }
Long64Array* newLongArray(int32_t n) { return newArray<Long64Array>(n); }
FloatArray* newFloatArray(int32_t n) { return newArray<FloatArray>(n); }
DoubleArray* newDoubleArray(int32_t n) { return newArray<DoubleArray>(n); }
