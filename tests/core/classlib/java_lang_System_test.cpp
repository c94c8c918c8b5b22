/*
 * Tests System.arraycopy, gc and currentTimeMillis. Arrays of every element class are copied and
 * checked byte by byte against an expected image, and a neighbouring array is checked to show
 * nothing is written past the destination. Copies that cannot be made must report the named
 * exception and a stack trace, and change nothing. gc is a collection throttled by the runtime's
 * last collection tick, and the time is the platform tick read as an unsigned 32-bit count.
 */
#include "core/classlib/java_lang_System.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/array.h"
#include "platform/tick.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"

namespace {

class SystemTest : public RuntimeTest {
 protected:
  // Distinct contents: real objects in an ObjectArray (the collector may
  // trace it), a byte pattern from seed in every other array.
  static void fillDistinct(Array* array, int32_t seed) {
    if (array->classId == cid::ObjectArray) {
      for (int32_t i = 0; i < array->length; ++i) static_cast<ObjectArray*>(array)->elements()[i] = rawNew<Object>();
      return;
    }
    auto* bytes = static_cast<uint8_t*>(array->storage);
    // For example, seed 1 gives bytes 1, 8, 15, 22… so every element of src, dst and guard
    // differs.
    for (int64_t i = 0; i < array->storageBytes(); ++i) bytes[i] = static_cast<uint8_t>(seed + 7 * i);
  }
  static std::vector<uint8_t> bytesOf(Array* array) {
    auto* bytes = static_cast<uint8_t*>(array->storage);
    return {bytes, bytes + array->storageBytes()};
  }
};

// elementSize is the element width in bytes, used to turn element positions into byte offsets in
// the expected image.
struct ClassCase {
  const char* name;
  std::function<Array*(int32_t)> make;
  int32_t elementSize;
};

const ClassCase kClasses[] = {
    {"ObjectArray", [](int32_t n) -> Array* { return newObjectArray(nullptr, n); }, 8},
    {"BoolArray", [](int32_t n) -> Array* { return newBoolArray(n); }, 1},
    {"ByteArray", [](int32_t n) -> Array* { return newByteArray(n); }, 1},
    {"CharArray", [](int32_t n) -> Array* { return newCharArray(n); }, 2},
    {"ShortArray", [](int32_t n) -> Array* { return newShortArray(n); }, 2},
    {"IntArray", [](int32_t n) -> Array* { return newIntArray(n); }, 4},
    {"Long64Array", [](int32_t n) -> Array* { return newLongArray(n); }, 8},
    {"FloatArray", [](int32_t n) -> Array* { return newFloatArray(n); }, 4},
    {"DoubleArray", [](int32_t n) -> Array* { return newDoubleArray(n); }, 8},
};

TEST_F(SystemTest, ArraycopyMovesWholeElementsOfEveryClassAndNothingElse) {
  for (const ClassCase& c : kClasses) {
    SCOPED_TRACE(c.name);
    Array* src = c.make(6);
    Array* dst = c.make(6);
    Array* guard = c.make(6);  // the storage after dst's
    fillDistinct(src, 1);
    fillDistinct(dst, 100);
    fillDistinct(guard, 50);
    std::vector<uint8_t> guardBytes = bytesOf(guard);
    std::vector<uint8_t> srcBytes = bytesOf(src);
    std::vector<uint8_t> expected = bytesOf(dst);
    // Elements 1, 2, 3 of src become elements 2, 3, 4 of dst.
    std::memcpy(expected.data() + 2 * c.elementSize, srcBytes.data() + 1 * c.elementSize, 3 * c.elementSize);

    LogCapture log;
    java_lang_System::arraycopy(src, 1, dst, 2, 3);
    EXPECT_EQ(bytesOf(dst), expected);
    EXPECT_EQ(bytesOf(src), srcBytes);
    // guard is allocated right after dst, so an overrun would show up in its bytes.
    EXPECT_EQ(bytesOf(guard), guardBytes);
    EXPECT_TRUE(log.lines().empty()) << log.text();
  }
}

// Copies inside one array act as if through a temporary: with 10..15 and src 0, dst 1, length 4,
// the result is 10 10 11 12 13 15, not a run of repeated 10s.
TEST_F(SystemTest, ArraycopyWithinOneArrayDoesNotSmear) {
  struct OverlapCase {
    int32_t srcPos, dstPos, length;
    std::vector<int32_t> expected;
  };
  const OverlapCase cases[] = {
      {0, 1, 4, {10, 10, 11, 12, 13, 15}},  // up: the elements shift, none repeats
      {1, 0, 4, {11, 12, 13, 14, 14, 15}},  // down
      {0, 0, 6, {10, 11, 12, 13, 14, 15}},  // onto itself
      {2, 3, 3, {10, 11, 12, 12, 13, 14}},  // up to the last element
  };
  for (const OverlapCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.srcPos) + " -> " + std::to_string(c.dstPos));
    // The classes at 2, 5 and 8 are ByteArray, IntArray and DoubleArray.
    for (const ClassCase& k : {kClasses[2], kClasses[5], kClasses[8]}) {  // 1-, 4- and 8-byte elements
      SCOPED_TRACE(k.name);
      Array* array = k.make(6);
      // Each element is marked only by its first byte, 10 + i, so the reading follows whole
      // elements.
      for (int32_t i = 0; i < 6; ++i) Array::setByte(array, i * k.elementSize, 10 + i);
      java_lang_System::arraycopy(array, c.srcPos, array, c.dstPos, c.length);
      for (int32_t i = 0; i < 6; ++i) EXPECT_EQ(Array::getByte(array, i * k.elementSize), c.expected[i]) << i;
    }
  }
}

// Every case must log the exception name first, followed by a stack trace. The destination and the
// guard array must be left exactly as they were.
TEST_F(SystemTest, ArraycopyThatCannotBeMadeCopiesNothingAndReports) {
  Object* plain = newInstance<Object>();
  struct BadCase {
    const char* what;
    Object* src;
    int32_t srcPos;
    Object* dst;
    int32_t dstPos;
    int32_t length;
    const char* report;
  };
  IntArray* ints = newIntArray(5);
  IntArray* target = newIntArray(5);
  IntArray* guard = newIntArray(5);  // the storage after target's
  Array::fillInts(guard, {7, 7, 7, 7, 7});
  const std::vector<uint8_t> guardBytes = bytesOf(guard);
  // The overflow cases matter because srcPos + length would wrap negative in 32 bits (INT_MAX +
  // 2), yet the copy must still be refused.
  const BadCase cases[] = {
      {"negative source position", ints, -1, target, 0, 1, "ArrayIndexOutOfBounds"},
      {"negative destination position", ints, 0, target, -1, 1, "ArrayIndexOutOfBounds"},
      {"negative length", ints, 0, target, 0, -1, "ArrayIndexOutOfBounds"},
      {"past the source end", ints, 3, target, 0, 3, "ArrayIndexOutOfBounds"},
      {"past the destination end", ints, 0, target, 3, 3, "ArrayIndexOutOfBounds"},
      {"longer than both", ints, 0, target, 0, 6, "ArrayIndexOutOfBounds"},
      {"position overflowing", ints, INT_MAX, target, 0, 2, "ArrayIndexOutOfBounds"},
      {"length overflowing", ints, 1, target, 1, INT_MAX, "ArrayIndexOutOfBounds"},
      {"null source", nullptr, 0, target, 0, 1, "NullPointer"},
      {"null destination", ints, 0, nullptr, 0, 1, "NullPointer"},
      {"other element size", ints, 0, newShortArray(5), 0, 1, "ArrayStore"},
      {"bytes into chars", newByteArray(5), 0, newCharArray(5), 0, 1, "ArrayStore"},
      {"not an array", plain, 0, target, 0, 1, "ArrayStore"},
  };
  Array::fillInts(ints, {1, 2, 3, 4, 5});
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.what);
    // target is refilled before each case, so the before snapshot matches a fresh destination.
    Array::fillInts(target, {-1, -2, -3, -4, -5});
    // Only an array destination has storage to compare; for the null and plain-object cases the
    // check is skipped.
    Array* dst = c.dst && isArrayClassId(c.dst->classId) ? static_cast<Array*>(c.dst) : nullptr;
    std::vector<uint8_t> before = dst ? bytesOf(dst) : std::vector<uint8_t>{};
    LogCapture log;
    java_lang_System::arraycopy(c.src, c.srcPos, c.dst, c.dstPos, c.length);
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().front(), c.report);
    EXPECT_TRUE(log.contains("stacktrace:"));
    if (dst) {
      EXPECT_EQ(bytesOf(dst), before);
    }
    EXPECT_EQ(bytesOf(guard), guardBytes);
  }
}

// A length of 0 returns before checking for null arrays or positions, so even a null array or an
// out-of-range position is not reported.
TEST_F(SystemTest, ArraycopyOfNoElementsAsksNothing) {
  LogCapture log;
  java_lang_System::arraycopy(nullptr, -5, nullptr, 99, 0);
  EXPECT_TRUE(log.lines().empty());
}

// The element classes differ but have the same width, so the raw bits move unchanged: 0xFFFE
// becomes short -2 and 'A' becomes 65.
TEST_F(SystemTest, ArraycopyBetweenClassesOfOneElementSizeCopiesTheBits) {
  CharArray* chars = newCharArray(2);
  ShortArray* shorts = newShortArray(2);
  chars->elements()[0] = u'\xFFFE';
  chars->elements()[1] = u'A';
  java_lang_System::arraycopy(chars, 0, shorts, 0, 2);
  EXPECT_EQ(shorts->elements()[0], -2);
  EXPECT_EQ(shorts->elements()[1], 65);
}

__attribute__((noinline)) void makeGarbage(int32_t n) {
  for (int32_t i = 0; i < n; ++i) ASSERT_NE(rawNew<Object>(), nullptr);
}

// gc collects only when more than kGcThrottleMs has passed since the last collection tick. At last
// + throttle - 1 the five objects survive, and at last + throttle + 1 they are gone.
TEST_F(SystemTest, GcIsAThrottledCollection) {
  uint32_t last = getRuntime()->m_lastCollectionTick;
  makeGarbage(5);
  scrubStack();
  int32_t before = om()->registryCount();

  platform::setFakeTick(last + kGcThrottleMs - 1);
  java_lang_System::gc();
  EXPECT_EQ(om()->registryCount(), before);

  platform::setFakeTick(last + kGcThrottleMs + 1);
  scrubStack();
  java_lang_System::gc();
  EXPECT_EQ(om()->registryCount(), before - 5);
}

TEST_F(SystemTest, CurrentTimeMillisIsTheTickWithAZeroHighWord) {
  // The tick is zero-extended, so 0xFFFFFFFF reads as 4294967295 rather than -1.
  for (uint32_t tick : {0u, 1u, 66u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    platform::setFakeTick(tick);
    int64_t now = java_lang_System::currentTimeMillis();
    EXPECT_EQ(now, static_cast<int64_t>(tick)) << tick;
    EXPECT_EQ(now >> 32, 0) << tick;
  }
  platform::advanceFakeTick(1);  // the tick wraps, and so does the time
  EXPECT_EQ(java_lang_System::currentTimeMillis(), 0);

  platform::clearFakeTick();
  int64_t before = platform::tickCount();
  int64_t now = java_lang_System::currentTimeMillis();
  EXPECT_EQ(now >> 32, 0);
  // Against the real clock, the time must track the platform tick within a second and still fit in
  // 32 bits.
  EXPECT_LE(now - before, 1000);
}

}  // namespace
