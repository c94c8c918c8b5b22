#include "core/array.h"

#include <gtest/gtest.h>

#include <bit>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/heap.h"
#include "core/memory.h"
#include "core/operand_stack.h"
#include "core/string.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"

namespace {

class ArrayTest : public RuntimeTest {
 protected:
  void TearDown() override {
    setDataHeapStressCompaction(false);
    RuntimeTest::TearDown();
  }
  static std::vector<uint8_t> bytesOf(Array* array) {
    auto* bytes = static_cast<uint8_t*>(array->storage);
    return {bytes, bytes + array->storageBytes()};
  }
  static bool allZero(Array* array) {
    for (uint8_t b : bytesOf(array)) {
      if (b) return false;
    }
    return true;
  }
};

struct AllocCase {
  const char* name;
  std::function<Array*(int32_t)> make;
  uint16_t classId;
  int32_t elementSize;
};

const AllocCase kAllocators[] = {
    {"ObjectArray", [](int32_t n) -> Array* { return newObjectArray(nullptr, n); }, cid::ObjectArray, 8},
    {"BoolArray", [](int32_t n) -> Array* { return newBoolArray(n); }, cid::BoolArray, 1},
    {"ByteArray", [](int32_t n) -> Array* { return newByteArray(n); }, cid::ByteArray, 1},
    {"CharArray", [](int32_t n) -> Array* { return newCharArray(n); }, cid::CharArray, 2},
    {"ShortArray", [](int32_t n) -> Array* { return newShortArray(n); }, cid::ShortArray, 2},
    {"IntArray", [](int32_t n) -> Array* { return newIntArray(n); }, cid::IntArray, 4},
    {"Long64Array", [](int32_t n) -> Array* { return newLongArray(n); }, cid::Long64Array, 8},
    {"FloatArray", [](int32_t n) -> Array* { return newFloatArray(n); }, cid::FloatArray, 4},
    {"DoubleArray", [](int32_t n) -> Array* { return newDoubleArray(n); }, cid::DoubleArray, 8},
};

TEST_F(ArrayTest, AllocatorsGiveZeroedOwnedStorageOfTheirElementSize) {
  for (const AllocCase& c : kAllocators) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    Array* array = c.make(3);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->classId, c.classId);
    EXPECT_EQ(array->elementSize(), c.elementSize);
    EXPECT_EQ(array->length, 3);
    ASSERT_NE(array->storage, nullptr);
    EXPECT_EQ(runtime()->m_dataHeap->ownerOf(array->storage), &array->storage);
    EXPECT_EQ(array->storageBytes(), 3 * c.elementSize);
    EXPECT_TRUE(allZero(array));

    Array* empty = c.make(0);
    EXPECT_EQ(empty->length, 0);
    EXPECT_EQ(empty->storage, nullptr);
    EXPECT_TRUE(log.lines().empty());

    Array* negative = c.make(-2);
    EXPECT_EQ(negative->length, -2);
    EXPECT_EQ(negative->storage, nullptr);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().front(), "length of array should be >= 0");
  }
  EXPECT_EQ(Array::getLong(newLongArray(3), 2), 0);
}

TEST_F(ArrayTest, AccessorsStoreAndLoadOneElementOfTheirWidth) {
  Object* target = newInstance<Object>();
  struct AccessCase {
    const char* what;
    Array* array;
    std::function<void(Array*)> store;  // into element 1
    std::function<void(Array*)> check;
  };
  const AccessCase cases[] = {
      {"byte wraps to signed", newByteArray(3), [](Array* a) { Array::setByte(a, 1, 200); },
       [](Array* a) { EXPECT_EQ(Array::getByte(a, 1), -56); }},
      {"boolean", newBoolArray(3), [](Array* a) { Array::setByte(a, 1, 1); },
       [](Array* a) { EXPECT_EQ(static_cast<BoolArray*>(a)->elements()[1], 1); }},
      {"char is unsigned, short signed", newCharArray(3), [](Array* a) { Array::setShort(a, 1, 0xFFFE); },
       [](Array* a) {
         EXPECT_EQ(Array::getChar(a, 1), 0xFFFE);
         EXPECT_EQ(Array::getShort(a, 1), -2);
       }},
      {"int", newIntArray(3), [](Array* a) { Array::setInt(a, 1, -5); },
       [](Array* a) { EXPECT_EQ(Array::getInt(a, 1), -5); }},
      {"float bits", newFloatArray(3), [](Array* a) { Array::setInt(a, 1, std::bit_cast<int32_t>(1.5f)); },
       [](Array* a) { EXPECT_EQ(static_cast<FloatArray*>(a)->elements()[1], 1.5f); }},
      {"reference", newObjectArray(nullptr, 3),
       [target](Array* a) { Array::setInt(a, 1, reinterpret_cast<intptr_t>(target)); },
       [target](Array* a) {
         EXPECT_EQ(static_cast<ObjectArray*>(a)->elements()[1], target);
         EXPECT_EQ(Array::getInt(a, 1), reinterpret_cast<intptr_t>(target));
       }},
      {"long", newLongArray(3), [](Array* a) { Array::setLong(a, 1, 0x1122334455667788); },
       [](Array* a) {
         EXPECT_EQ(Array::getLong(a, 1), 0x1122334455667788);
         // Two words, low first.
         EXPECT_EQ(static_cast<uint8_t*>(a->storage)[8], 0x88);
       }},
      {"double bits", newDoubleArray(3), [](Array* a) { Array::setLong(a, 1, std::bit_cast<int64_t>(-2.25)); },
       [](Array* a) { EXPECT_EQ(static_cast<DoubleArray*>(a)->elements()[1], -2.25); }},
  };
  for (const AccessCase& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    c.store(c.array);
    c.check(c.array);
    // Elements 0 and 2 are untouched.
    std::vector<uint8_t> bytes = bytesOf(c.array);
    int32_t size = c.array->elementSize();
    for (int32_t i = 0; i < size; ++i) {
      EXPECT_EQ(bytes[i], 0);
      EXPECT_EQ(bytes[2 * size + i], 0);
    }
    EXPECT_TRUE(log.lines().empty());
  }
}

// An element operation of the operand stack on (array, index), storing 1
// when store is set. Gives the loaded slot (0 for a store).
int64_t throughOperandStack(void (OperandStack::*op)(), Array* array, int32_t index, bool store) {
  uint64_t slots[3];
  OperandStack stack;
  stack.init(slots);
  stack.pushRef(array);
  stack.pushInt(index);
  if (store) stack.pushInt(1);
  (stack.*op)();
  EXPECT_EQ(stack.depth(), store ? 0 : 1);
  if (store || stack.depth() != 1) return 0;
  EXPECT_EQ(stack.tagAt(0), kTagValue);
  return static_cast<int64_t>(stack.slotAt(0));
}

// Every checked access path: the accessors for native code and the operand
// stack's element operations. The index counts 8-byte units, so that every
// case lies outside the storage at any element width.
TEST_F(ArrayTest, AccessOutsideTheStorageOrWithoutArrayReportsAndDoesNothing) {
  IntArray* ints = newIntArray(3);
  IntArray* guard = newIntArray(3);  // the storage after ints'
  Array::fillInts(guard, {9, 9, 9});
  ObjectArray* objects = newObjectArray(nullptr, 1);
  objects->elements()[0] = ints;
  IntArray* negative = newIntArray(-1);
  IntArray* unbacked = newIntArray(0x40000001);  // 4 GB + 4 bytes
  ASSERT_EQ(unbacked->storage, nullptr);
  struct BadCase {
    const char* what;
    Array* array;
    int32_t index;
    const char* report;
  };
  const BadCase cases[] = {
      {"null array", nullptr, 0, "NullPointer"},
      {"index -1", ints, -1, "ArrayIndexOutOfBounds"},
      {"index past the end", ints, 2, "ArrayIndexOutOfBounds"},
      {"huge index", ints, INT_MAX / 8, "ArrayIndexOutOfBounds"},
      {"reference past the end", objects, 1, "ArrayIndexOutOfBounds"},
      {"array of negative length", negative, 0, "ArrayIndexOutOfBounds"},
      {"length without storage", unbacked, 0, "ArrayIndexOutOfBounds"},
  };
  using Access = std::function<int64_t(Array*, int32_t)>;
  // scale: 8 divided by the element width.
  auto viaStack = [](void (OperandStack::*op)(), int32_t scale, bool store) -> Access {
    return [=](Array* a, int32_t i) { return throughOperandStack(op, a, i * scale, store); };
  };
  const std::pair<const char*, Access> accesses[] = {
      {"getByte", [](Array* a, int32_t i) -> int64_t { return Array::getByte(a, i * 8); }},
      {"setByte",
       [](Array* a, int32_t i) -> int64_t {
         Array::setByte(a, i * 8, 1);
         return 0;
       }},
      {"getChar", [](Array* a, int32_t i) -> int64_t { return Array::getChar(a, i * 4); }},
      {"setShort",
       [](Array* a, int32_t i) -> int64_t {
         Array::setShort(a, i * 4, 1);
         return 0;
       }},
      {"getInt", [](Array* a, int32_t i) -> int64_t { return Array::getInt(a, i * 2); }},
      {"setInt",
       [](Array* a, int32_t i) -> int64_t {
         Array::setInt(a, i * 2, 1);
         return 0;
       }},
      {"getLong", [](Array* a, int32_t i) -> int64_t { return Array::getLong(a, i); }},
      {"setLong",
       [](Array* a, int32_t i) -> int64_t {
         Array::setLong(a, i, 1);
         return 0;
       }},
      {"loadByteElement", viaStack(&OperandStack::loadByteElement, 8, false)},
      {"loadShortElement", viaStack(&OperandStack::loadShortElement, 4, false)},
      {"storeShortElement", viaStack(&OperandStack::storeShortElement, 4, true)},
      {"loadIntElement", viaStack(&OperandStack::loadIntElement, 2, false)},
      {"loadRefElement", viaStack(&OperandStack::loadRefElement, 2, false)},
      {"storeIntElement", viaStack(&OperandStack::storeIntElement, 2, true)},
  };
  for (const auto& [name, access] : accesses) {
    for (const BadCase& c : cases) {
      SCOPED_TRACE(std::string(name) + ", " + c.what);
      Array::fillInts(ints, {5, 6, 7});
      LogCapture log;
      EXPECT_EQ(access(c.array, c.index), 0);
      ASSERT_FALSE(log.lines().empty());
      EXPECT_EQ(log.lines().front(), c.report);
      EXPECT_TRUE(log.contains("stacktrace:"));
      EXPECT_EQ(Array::getInt(ints, 0) + Array::getInt(ints, 1) * 10 + Array::getInt(ints, 2) * 100, 765);
      EXPECT_EQ(bytesOf(guard), std::vector<uint8_t>({9, 0, 0, 0, 9, 0, 0, 0, 9, 0, 0, 0}));
      EXPECT_EQ(objects->elements()[0], ints);
    }
  }
  // The last element at its own width is inside; one further, or a wider
  // access there, is not.
  LogCapture log;
  Array::setInt(ints, 2, 8);
  EXPECT_EQ(Array::getInt(ints, 2), 8);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_EQ(Array::getInt(ints, 3), 0);
  EXPECT_EQ(Array::getLong(ints, 1), 0);  // bytes 8 to 15 of 12
  EXPECT_EQ(log.lines(), std::vector<std::string>(
                             {"ArrayIndexOutOfBounds", "stacktrace:\n", "ArrayIndexOutOfBounds", "stacktrace:\n"}));
}

TEST_F(ArrayTest, LiteralsFillFromElementZeroOrNotAtAll) {
  ByteArray* bytes = newByteArray(4);
  Array::fillBytes(bytes, {1, -2, 3});
  EXPECT_EQ(bytesOf(bytes), std::vector<uint8_t>({1, 0xFE, 3, 0}));

  ShortArray* shorts = newShortArray(2);
  Array::fillShorts(shorts, {-300, 300});
  EXPECT_EQ(shorts->elements()[0], -300);
  EXPECT_EQ(shorts->elements()[1], 300);

  IntArray* ints = newIntArray(2);
  LogCapture log;
  Array::fillInts(ints, {1, 2, 3});
  EXPECT_EQ(log.lines().front(), "ArrayIndexOutOfBounds");
  EXPECT_TRUE(allZero(ints));
  log.clear();
  Array::fillInts(nullptr, {1});
  EXPECT_EQ(log.lines().front(), "NullPointer");
}

TEST_F(ArrayTest, CharArrayTextEndsAtTheFirstZeroOrAtTheEnd) {
  struct TextCase {
    std::u16string units;
    const char* expected;
  };
  const TextCase cases[] = {
      {{u'a', u'b', 0, u'c'}, "ab"},
      {u"xyz", "xyz"},  // no 0 unit: the whole array, nothing after it
      {{0, u'a'}, ""},
      {u"", ""},
      {u"a text longer than the inline units", "a text longer than the inline units"},
  };
  for (bool stress : {false, true}) {
    setDataHeapStressCompaction(stress);
    for (const TextCase& c : cases) {
      SCOPED_TRACE(std::string(c.expected) + (stress ? " (moving storage)" : ""));
      auto n = static_cast<int32_t>(c.units.size());
      CharArray* chars = newCharArray(n);
      for (int32_t i = 0; i < n; ++i) chars->elements()[i] = c.units[i];
      CharArray* after = newCharArray(4);  // storage that follows, not part of the text
      Array::fillShorts(after, {u'!', u'!', u'!', u'!'});
      String* text = chars->toString();
      EXPECT_EQ(text->classId, cid::String);
      EXPECT_EQ(narrow(text), c.expected);
    }
  }
}

// An array over a buffer of the caller's, left for the collector.
__attribute__((noinline)) void dropExternalArrays(int8_t* bytes, int16_t* pixels) {
  ExternalByteArray* byteView = newExternalByteArray(bytes, 8);
  ExternalShortArray* pixelView = newExternalShortArray(pixels, 4);
  ASSERT_NE(byteView, nullptr);
  ASSERT_NE(pixelView, nullptr);
  EXPECT_EQ(byteView->classId, cid::ByteArray);
  EXPECT_EQ(pixelView->classId, cid::ShortArray);
  EXPECT_EQ(pixelView->elementSize(), 2);
  Array::setByte(byteView, 7, 42);
  EXPECT_EQ(Array::getShort(pixelView, 3), 0x1234);
}

TEST_F(ArrayTest, ArraysOverExternalStorageLeaveItToItsOwner) {
  int8_t stackBuffer[8] = {};
  auto* pixels = static_cast<int16_t*>(std::malloc(4 * sizeof(int16_t)));
  pixels[3] = 0x1234;
  dropExternalArrays(stackBuffer, pixels);
  EXPECT_EQ(stackBuffer[7], 42);
  scrubStack();
  collect();
  EXPECT_EQ(om()->registryCount(), 0);
  // Neither buffer was freed by the collector: both are still usable.
  EXPECT_EQ(stackBuffer[7], 42);
  EXPECT_EQ(pixels[3], 0x1234);
  std::free(pixels);
}

// Runs setup 32 KB deeper in the stack than its caller. The stack words it
// leaves behind (some in frame areas that scrubStack does not overwrite in
// instrumented builds) then lie below where a later collection of the caller
// starts its scan, so they cannot pin a data block.
template <class F>
__attribute__((noinline)) auto deepInTheStack(F setup) {
  volatile char pad[32 * 1024];
  pad[0] = 0;
  __asm__ volatile("" : : "r"(pad) : "memory");
  return setup();
}

// An array kept by the Displayable head reference above a garbage array's
// storage. Gives the kept storage's address, disguised so that no stack word
// points into (and pins) the block.
__attribute__((noinline)) uintptr_t keepArrayAboveGarbage() {
  EXPECT_NE(newIntArray(64), nullptr);
  IntArray* kept = newIntArray(4);
  Array::fillInts(kept, {11, 22, 33, 44});
  testRoot(1) = kept;
  return reinterpret_cast<uintptr_t>(kept->storage) ^ 0x5A5A5A5A;
}

TEST_F(ArrayTest, ElementsFollowTheirStorageWhenCompactionMovesIt) {
  volatile uintptr_t oldStorage = deepInTheStack(keepArrayAboveGarbage);
  setDataHeapStressCompaction(true);
  ASSERT_NE(newByteArray(1), nullptr);  // collects the garbage and moves every block down
  auto* kept = static_cast<IntArray*>(testRoot(1));
  EXPECT_NE(reinterpret_cast<uintptr_t>(kept->storage), oldStorage ^ 0x5A5A5A5A);
  EXPECT_EQ(runtime()->m_dataHeap->ownerOf(kept->storage), &kept->storage);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(Array::getInt(kept, i), 11 * (i + 1));
}

// ---- Multi-dimensional arrays ----------------------------------------------------

// The shape of an array as text: its class letter and length, an
// ObjectArray's elements in brackets, "-" for null, "!" after storage that is
// not zero.
std::string shapeOf(Object* obj) {
  if (!obj) return "-";
  static const char kLetters[] = "OZBCSIJFD";
  auto* array = static_cast<Array*>(obj);
  std::string text = kLetters[array->classId - cid::ObjectArray] + std::to_string(array->length);
  if (array->classId == cid::ObjectArray) {
    auto* objects = static_cast<ObjectArray*>(array);
    text += "[";
    for (int32_t i = 0; i < array->length; ++i) text += (i ? "," : "") + shapeOf(objects->elements()[i]);
    return text + "]";
  }
  auto* bytes = static_cast<uint8_t*>(array->storage);
  for (int64_t i = 0; i < array->storageBytes(); ++i) {
    if (bytes[i]) return text + "!";
  }
  return text;
}

struct MultiCase {
  const char* descriptor;
  std::vector<int32_t> sizes;
  const char* shape;
};

const MultiCase kMultiCases[] = {
    {"[[I", {3, 4}, "O3[I4,I4,I4]"},
    {"[[I", {3}, "O3[-,-,-]"},
    {"[[[S", {2, 3, 4}, "O2[O3[S4,S4,S4],O3[S4,S4,S4]]"},
    {"[[[S", {2, 3}, "O2[O3[-,-,-],O3[-,-,-]]"},
    {"[[B", {1, 2}, "O1[B2]"},
    {"[[C", {1, 2}, "O1[C2]"},
    {"[[D", {1, 2}, "O1[D2]"},
    {"[[F", {1, 2}, "O1[F2]"},
    {"[[J", {1, 2}, "O1[J2]"},
    {"[[S", {1, 2}, "O1[S2]"},
    {"[[Z", {1, 2}, "O1[Z2]"},
    {"[[Ljava/lang/String;", {2, 2}, "O2[O2[-,-],O2[-,-]]"},
    {"[[I", {0, 4}, "O0[]"},
    {"[[I", {2, 0}, "O2[I0,I0]"},
    {"[I", {2, 2, 2}, "O2[O2[O2[-,-],O2[-,-]],O2[O2[-,-],O2[-,-]]]"},  // more sizes than '['
};

TEST_F(ArrayTest, MultiArraysFollowTheDescriptorEvenWhileStorageMoves) {
  for (bool stress : {false, true}) {
    setDataHeapStressCompaction(stress);
    for (const MultiCase& c : kMultiCases) {
      SCOPED_TRACE(std::string(c.descriptor) + " " + std::to_string(c.sizes.size()) + (stress ? " (moving)" : ""));
      uint64_t slots[8];
      OperandStack stack;
      stack.init(slots);
      stack.pushInt(77);  // below the sizes: stays
      for (int32_t size : c.sizes) stack.pushInt(size);
      stack.newMultiArray(c.descriptor, static_cast<int32_t>(c.sizes.size()));
      ASSERT_EQ(stack.depth(), 2);
      EXPECT_EQ(stack.tagAt(0), kTagReference);
      Object* outer = stack.popRef();
      EXPECT_EQ(stack.popInt(), 77);
      EXPECT_EQ(shapeOf(outer), c.shape);
      collect();  // everything hangs from the outer array
      EXPECT_EQ(shapeOf(outer), c.shape);
    }
  }
}

// Clears the MIDlet head reference when it is finalised.
class ReleaseMidletOnFinalize : public Object {
 public:
  static constexpr uint16_t kClassId = cid::CDebug;
  void finalize() override {
    Object::finalize();
    testRoot(0) = nullptr;
  }
};

// A data block at the bottom of the data heap that survives the next
// collection and is garbage at the one after. Gives its address, disguised
// so that no stack word points into it.
__attribute__((noinline)) uintptr_t leaveBlockFreedAtTheSecondCollection() {
  IntArray* bottom = newIntArray(16);
  testRoot(0) = bottom;
  EXPECT_NE(newInstance<ReleaseMidletOnFinalize>(), nullptr);
  return reinterpret_cast<uintptr_t>(bottom->storage) ^ 0x5A5A5A5A;
}

TEST_F(ArrayTest, MultiArrayRowsLandInTheParentStorageAfterItMoves) {
  [[maybe_unused]] volatile uintptr_t bottom = deepInTheStack(leaveBlockFreedAtTheSecondCollection);
  setDataHeapStressCompaction(true);
  // The outer storage is made after the bottom block (the first collection
  // keeps it); making the first row frees it and moves the outer storage down.
  const int32_t sizes[] = {3, 4};
  ObjectArray* outer = newMultiArray("[[I", sizes, 2);
#if defined(__OPTIMIZE__)
  // Unoptimised code may leave a copy of the parent's storage address in a
  // dead stack slot; that word pins the block (safely) and it stays put.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(outer->storage), bottom ^ 0x5A5A5A5A);
#endif
  EXPECT_EQ(shapeOf(outer), "O3[I4,I4,I4]");
}

}  // namespace
