/*
 * Arrays are made, freed and read through here. construct allocates a zeroed data-heap block, and
 * rangeAddress turns an index into a checked byte address; every typed getter, setter and literal
 * filler goes through it, so a failure is reported and gives 0 or a skipped write. The allocators
 * build each array class through newInstance, and newArrayOfLetter picks the class from a
 * descriptor letter. newMultiArray and fillMultiArray build nested arrays one dimension per
 * recursion level. Any allocation can move data-heap storage, so toString copies units before
 * allocating and fillMultiArray re-reads the storage after.
 */
#include "core/array.h"

#include <climits>
#include <cstring>
#include <vector>

#include "core/memory.h"
#include "core/string.h"
#include "core/trace.h"

// Nulling storage after the free makes storageBytes give 0, so a later checked access fails the
// index check instead of reaching the freed block.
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
  // A size past 2 GB cannot be had: the array keeps its length without
  // storage, and every access to it is reported.
  int64_t bytes = static_cast<int64_t>(n) * elementSize();
  // The size is worked out in 64 bits so it cannot wrap. An IntArray of 600000000 elements needs
  // 2400000000 bytes, which is past INT32_MAX, so it gets no block. The address of the field
  // itself is passed: that is the field the heap patches when it moves the block.
  if (n > 0 && bytes <= INT32_MAX) allocDataOwned(static_cast<int32_t>(bytes), &storage);
}

// ---- Checked element access -------------------------------------------------

void* Array::rangeAddress(Object* obj, int32_t index, int32_t n, int32_t size) {
  if (isNullOrCollected(obj)) {
    reportNullPointer();
    return nullptr;
  }
  auto* array = static_cast<Array*>(obj);
  // Offsets are 64-bit, so neither index times size nor the range end can overflow. An IntArray of
  // 3 has 12 bytes: a long at index 1 needs bytes 8..15 and fails, while a byte at index 11 ends
  // at 12 and passes.
  int64_t first = static_cast<int64_t>(index) * size;
  if (index < 0 || n < 0 || first + static_cast<int64_t>(n) * size > array->storageBytes()) {
    reportFailure("ArrayIndexOutOfBounds");
    return nullptr;
  }
  return static_cast<char*>(array->storage) + first;
}

void* Array::elementAddress(Object* array, int32_t index, int32_t size) { return rangeAddress(array, index, 1, size); }

namespace {

// Loads and stores of one element of type T through the checks; a failed
// load gives 0.
template <class T>
T load(Array* array, int32_t index) {
  // The value starts at zero, so a failed check returns 0. memcpy moves raw bytes, so T may differ
  // from the array's own element type.
  T value{};
  if (void* at = Array::elementAddress(array, index, sizeof(T))) std::memcpy(&value, at, sizeof(T));
  return value;
}

template <class T>
void store(Array* array, int32_t index, T value) {
  if (void* at = Array::elementAddress(array, index, sizeof(T))) std::memcpy(at, &value, sizeof(T));
}

template <class T>
void fill(Array* array, std::initializer_list<T> values) {
  auto n = static_cast<int32_t>(values.size());
  // The whole list is checked as one range before anything is copied, so a short array gets
  // nothing rather than a prefix.
  if (void* at = Array::rangeAddress(array, 0, n, sizeof(T))) {
    std::memcpy(at, values.begin(), values.size() * sizeof(T));
  }
}

}  // namespace

int8_t Array::getByte(Array* array, int32_t index) { return load<int8_t>(array, index); }
// Only the low 8 bits are kept, so 200 is stored as -56.
void Array::setByte(Array* array, int32_t index, int32_t value) { store(array, index, static_cast<int8_t>(value)); }
uint16_t Array::getChar(Array* array, int32_t index) { return load<uint16_t>(array, index); }
int16_t Array::getShort(Array* array, int32_t index) { return load<int16_t>(array, index); }
void Array::setShort(Array* array, int32_t index, int32_t value) { store(array, index, static_cast<int16_t>(value)); }

intptr_t Array::getInt(Array* array, int32_t index) {
  // The slot width follows the class. On an IntArray, index 2 reads bytes 8..11; on an ObjectArray
  // the slots are pointer-sized.
  return isObjectArray(array) ? load<intptr_t>(array, index) : load<int32_t>(array, index);
}

void Array::setInt(Array* array, int32_t index, intptr_t value) {
  if (isObjectArray(array)) {
    store(array, index, value);
  } else {
    store(array, index, static_cast<int32_t>(value));
  }
}

// Two 32-bit words, low first: on this little-endian host one 64-bit element.
int64_t Array::getLong(Array* array, int32_t index) { return load<int64_t>(array, index); }
void Array::setLong(Array* array, int32_t index, int64_t value) { store(array, index, value); }

void Array::fillBytes(Array* array, std::initializer_list<int8_t> values) { fill(array, values); }
void Array::fillShorts(Array* array, std::initializer_list<int16_t> values) { fill(array, values); }
void Array::fillInts(Array* array, std::initializer_list<int32_t> values) { fill(array, values); }

// ---- CharArray ------------------------------------------------------------

String* CharArray::toString() {
  int32_t n = 0;
  const char16_t* units = elements();
  // The scan stops at length or at the first 0 unit, so units {'h','i',0,'x'} give "hi". Without
  // storage the String is empty.
  int32_t available = units ? length : 0;
  while (n < available && units[n] != 0) ++n;
  // The units are copied out first: making the String allocates on the data
  // heap, which may move this array's storage.
  std::vector<char16_t> copy(units, units + n);
  String* text = rawNew<String>();
  if (text) text->initFromUnitsCount(copy.data(), n);
  return text;
}

// ---- Allocators -------------------------------------------------------------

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

ExternalByteArray* newExternalByteArray(int8_t* data, int32_t n) { return newInstance<ExternalByteArray>(data, n); }
ExternalShortArray* newExternalShortArray(int16_t* data, int32_t n) { return newInstance<ExternalShortArray>(data, n); }

Array* newArrayOfLetter(char letter, int32_t n) {
  switch (letter) {
    case 'B':
      return newByteArray(n);
    case 'C':
      return newCharArray(n);
    case 'D':
      return newDoubleArray(n);
    case 'F':
      return newFloatArray(n);
    case 'I':
      return newIntArray(n);
    case 'J':
      return newLongArray(n);
    case 'S':
      return newShortArray(n);
    case 'Z':
      return newBoolArray(n);
    default:
      return newObjectArray(nullptr, n);
  }
}

// ---- Multi-dimensional arrays -------------------------------------------------

namespace {
// The descriptor one '[' further in; a descriptor shorter than the
// dimensions asked for stays at its end.
const char* innerDescriptor(const char* descriptor) { return *descriptor ? descriptor + 1 : descriptor; }
}  // namespace

void fillMultiArray(Array* array, const char* descriptor, int32_t remaining, const int32_t* sizes) {
  // A failed allocation passes in a null array. When remaining is 0 the elements stay null. In
  // both cases the recursion stops here.
  if (!array || remaining <= 0) return;
  auto* parent = static_cast<ObjectArray*>(array);
  const char* inner = innerDescriptor(descriptor);
  for (int32_t i = 0; i < parent->length; ++i) {
    // Take "[[[I" with sizes {2,3,4}. newMultiArray makes an ObjectArray of 2 and calls this with
    // "[[I" and remaining 2. That level makes ObjectArrays of 3 and recurses with "[I" and
    // remaining 1, where each element becomes newArrayOfLetter('I', 4).
    Array* child = remaining >= 2 ? newObjectArray(nullptr, sizes[0]) : newArrayOfLetter(*inner, sizes[0]);
    // The child's allocation may have moved the parent's storage: the store
    // reads the storage field again.
    if (parent->elements()) parent->elements()[i] = child;
    if (remaining >= 2) fillMultiArray(child, inner, remaining - 1, sizes + 1);
  }
}

ObjectArray* newMultiArray(const char* descriptor, const int32_t* sizes, int32_t dims) {
  // sizes must hold dims entries.
  if (dims < 1) return nullptr;
  ObjectArray* outer = newObjectArray(nullptr, sizes[0]);
  fillMultiArray(outer, innerDescriptor(descriptor), dims - 1, sizes + 1);
  return outer;
}
