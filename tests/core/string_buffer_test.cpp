/*
 * Tests StringBuffer, a growable UTF-16 buffer whose units sit in a data-heap block held by its
 * block field. Every case runs once per heap mode. buffer() builds a filled buffer; textOf and
 * narrowOf read it back and check its invariants after each operation; reports keeps the error
 * lines a LogCapture saw, dropping stack-trace lines. The cases cover the growth rule, value
 * texts, inserts and deletes inside and outside the text, setLength, reverse, getChars, and
 * toString as a copy.
 */
#include "core/string_buffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/heap.h"
#include "core/memory.h"
#include "core/string.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/test_objects.h"

namespace {

// Runs on a still data heap and on one that moves every movable block on
// each data-heap allocation.
class StringBufferTest : public MovingHeapTest {
 protected:

  // Makes a buffer of the given capacity and inserts text at 0. insertCString returns the buffer,
  // so the result can be chained. A text longer than the capacity makes the buffer grow.
  static StringBuffer* buffer(const char* text, int32_t capacity = 16) {
    StringBuffer* sb = newStringBuffer(capacity);
    return sb->insertCString(0, text);
  }
  // The used units, after checking the buffer's invariants: the block is
  // owned by its field and the unit after the text is 0 while room remains.
  static std::u16string textOf(StringBuffer* sb) {
    EXPECT_LE(sb->used, sb->capacity);
    // A zero-capacity buffer has a null block, so this returns before reading any unit.
    if (sb->capacity == 0) return u"";
    if (sb->used < sb->capacity) {
      EXPECT_EQ(sb->block[sb->used], 0);
    }
    MemoryManager* heap = getRuntime()->m_dataHeap;
    // The owner check runs only when the block lies in the data heap, since ownerOf is only asked
    // about blocks that heap holds.
    if (heap->contains(sb->block)) {
      EXPECT_EQ(heap->ownerOf(sb->block), reinterpret_cast<void**>(&sb->block));
    }
    return std::u16string(sb->block, static_cast<size_t>(sb->used));
  }
  static std::string narrowOf(StringBuffer* sb) {
    std::u16string units = textOf(sb);
    return std::string(units.begin(), units.end());
  }
  static std::vector<std::string> reports(const LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& line : log.lines()) {
      // rfind with position 0 is a prefix test, so only lines that start with "stacktrace:" are
      // dropped.
      if (line.rfind("stacktrace:", 0) != 0) out.push_back(line);
    }
    return out;
  }
};

// Instantiates every TEST_P below once for each heap mode.
NF_MOVING_HEAP_SUITE(StringBufferTest);

using Reports = std::vector<std::string>;

// ---- Construction and growth ----------------------------------------------

TEST_P(StringBufferTest, ConstructionGivesAZeroedOwnedBlock) {
  StringBuffer* sb = newStringBuffer(16);
  ASSERT_EQ(sb->capacity, 16);
  EXPECT_EQ(sb->length(), 0);
  for (int32_t i = 0; i < 16; ++i) EXPECT_EQ(sb->block[i], 0);
  EXPECT_EQ(textOf(sb), u"");

  // Zero and negative capacities both give a null block and capacity 0. The first append then
  // allocates exactly 2 units.
  for (int32_t capacity : {0, -4}) {
    StringBuffer* empty = newStringBuffer(capacity);
    EXPECT_EQ(empty->block, nullptr);
    EXPECT_EQ(empty->capacity, 0);
    EXPECT_EQ(narrowOf(empty->appendChar(u'x')), "x");
    EXPECT_EQ(empty->capacity, 2);  // the unit and its terminator
  }
}

TEST_P(StringBufferTest, FromStringHoldsItsTextWithRoomForTheTerminator) {
  StringBuffer* sb = newStringBufferFromString(newStringFromCString("a string in its block"));
  // The text is 21 units long, so capacity is 22: the text plus one terminator unit.
  EXPECT_EQ(sb->capacity, 22);
  EXPECT_EQ(narrowOf(sb), "a string in its block");

  LogCapture log;
  // A null String is reported once as NullPointer, and the result is still an empty buffer rather
  // than null.
  StringBuffer* none = newStringBufferFromString(nullptr);
  EXPECT_EQ(reports(log), Reports{"NullPointer"});
  EXPECT_EQ(none->length(), 0);
}

TEST_P(StringBufferTest, TwentyCharactersGrowSixteenToThirtyTwo) {
  StringBuffer* sb = newStringBuffer(16);
  for (char c : std::string("abcdefghijklmnopqrst")) sb->appendChar(static_cast<char16_t>(c));
  // Growth takes the larger of the needed size and double the old capacity; doubling 16 gives 32.
  // Twenty units is past the inline limit of a String, so toString puts them in a block that
  // s->units owns.
  EXPECT_EQ(sb->capacity, 32);
  String* s = sb->toString();
  EXPECT_EQ(narrow(s), "abcdefghijklmnopqrst");
  EXPECT_NE(s->units, s->inlineUnits);
  EXPECT_EQ(runtime()->m_dataHeap->ownerOf(s->units), reinterpret_cast<void**>(&s->units));
}

TEST_P(StringBufferTest, GrowthTakesTheLargerOfNeedAndDouble) {
  struct Case {
    int32_t capacity;
    int32_t ensure;
    int32_t expected;
  };
  // Traces: (10, 5) and (10, 10) leave capacity 10; (10, 15) doubles to 20; (10, 25) needs more
  // than double, so 25. With capacity 0, inserting "abc" has already grown the buffer to 4, which
  // max() with length + 1 accounts for.
  for (Case c : {Case{10, 5, 10}, Case{10, 10, 10}, Case{10, 15, 20}, Case{10, 25, 25}, Case{0, 3, 3}}) {
    StringBuffer* sb = buffer("abc", c.capacity);
    sb->ensureCapacity(c.ensure);
    EXPECT_EQ(sb->capacity, std::max(c.expected, sb->length() + 1)) << c.capacity << " " << c.ensure;
    EXPECT_EQ(narrowOf(sb), "abc");
  }
  StringBuffer* sb = buffer("", 4);
  sb->insertCString(0, "twenty characters!!!");
  // Needs 20 + 1 = 21 units, while doubling 4 gives only 8, so the need wins.
  EXPECT_EQ(sb->capacity, 21);  // 20 + 1 beats 2 * 4
}

TEST_P(StringBufferTest, GrowthFreesTheOldBlockAtOnce) {
  StringBuffer* sb = buffer("0123456789", 16);
  const int32_t before = runtime()->m_dataHeap->used();
  // The heap's block size for 16 units at 2 bytes each, which is the old block.
  const int32_t oldBlock = runtime()->m_dataHeap->needFor(16 * 2);
  // The ten-unit source String is stored inline, so it adds no data-heap block; that keeps the
  // used-size equation below exact.
  sb->appendString(newStringFromCString("0123456789"));
  ASSERT_EQ(sb->capacity, 32);
  // Used drops by the old block and rises by the new 64-byte one, which shows the old block is
  // freed during growth rather than left for a collection.
  EXPECT_EQ(runtime()->m_dataHeap->used(), before - oldBlock + runtime()->m_dataHeap->needFor(32 * 2));
}

// noinline keeps the buffers' pointers in this frame, away from the test's frame. Capacity 1
// forces growth when the number is appended.
__attribute__((noinline)) void makeBuffers() {
  for (int32_t capacity : {1, 16, 300}) newStringBuffer(capacity)->appendInt(capacity);
}

TEST_P(StringBufferTest, CollectedBuffersGiveTheirBlocksBack) {
  const int32_t baseline = runtime()->m_dataHeap->used();
  makeBuffers();
  scrubStack();
  collect();
  // After collection the om() registry is empty and the data heap is back to its starting size, so
  // each buffer's block was released with it.
  EXPECT_EQ(om()->registryCount(), 0);
  EXPECT_EQ(runtime()->m_dataHeap->used(), baseline);
}

// ---- Appending values -----------------------------------------------------

TEST_P(StringBufferTest, AppendedValueTexts) {
  StringBuffer* sb = newStringBuffer(4);
  // A null String and a null Object both append "null". The small capacity of 4 forces repeated
  // growth along the chain.
  sb->appendString(nullptr)->appendChar(u'|')->appendObject(nullptr)->appendChar(u'|');
  sb->appendBoolean(true)->appendBoolean(false)->appendChar(u'|');
  sb->appendInt(-42)->appendChar(u'|')->appendLong(9000000000LL)->appendChar(u'|');
  sb->appendFloat(1.5f)->appendChar(u'|')->appendDouble(-0.125);
  // Floats and doubles print with six decimals, as printf's %f does.
  EXPECT_EQ(narrowOf(sb), "null|null|truefalse|-42|9000000000|1.500000|-0.125000");

  StringBuffer* objects = newStringBuffer(0);
  objects->appendObject(newStringFromCString("text"))->appendObject(newInstance<TestNode>());
  // The String appends its own text, and the TestNode appends a text that ends in an address, so
  // only the prefix is compared.
  EXPECT_EQ(narrowOf(objects).rfind("textObject_id=118 @0x", 0), 0u);
}

TEST_P(StringBufferTest, TheWidestNumberTextsAreWhole) {
  char expected[400];
  // %f of -DBL_MAX is hundreds of digits long. Matching it in full shows the append does not cut
  // the number text.
  std::snprintf(expected, sizeof expected, "%f", -DBL_MAX);
  EXPECT_EQ(narrowOf(newStringBuffer(0)->appendDouble(-DBL_MAX)), expected);
  std::snprintf(expected, sizeof expected, "%f", static_cast<double>(-FLT_MAX));
  EXPECT_EQ(narrowOf(newStringBuffer(0)->appendFloat(-FLT_MAX)), expected);
  EXPECT_EQ(narrowOf(newStringBuffer(0)->appendLong(INT64_MIN)), "-9223372036854775808");
}

// ---- Inserting at the edges -----------------------------------------------

TEST_P(StringBufferTest, InsertsAtEveryPlace) {
  struct Case {
    int32_t offset;
    const char* expected;
  };
  // Offset 0, a middle offset, and offset == length are all valid places. The 4-unit buffer must
  // grow to take 6 units.
  for (Case c : {Case{0, "<>abc"}, Case{1, "a<>bc"}, Case{3, "abc<>"}}) {
    EXPECT_EQ(narrowOf(buffer("abc", 4)->insertCString(c.offset, "<>")), c.expected);
    EXPECT_EQ(narrowOf(buffer("abc")->insertString(c.offset, newStringFromCString("<>"))), c.expected);
    const char16_t units[] = u"<>";
    EXPECT_EQ(narrowOf(buffer("abc")->insertChars(c.offset, units, 2)), c.expected);
  }
  // Trace: "abc" becomes "a-bc" after insertChar(1), then "7a-bc" after insertInt(0), then
  // "7a-bc-1" after insertLong at index 5, the end.
  EXPECT_EQ(narrowOf(buffer("abc")->insertChar(1, u'-')->insertInt(0, 7)->insertLong(5, -1)), "7a-bc-1");
  EXPECT_EQ(narrowOf(buffer("ab")->insertBoolean(1, false)->insertObject(0, nullptr)), "nullafalseb");
  // Each insert at 0 goes in front, so the double's text "0.500000" comes before "2.000000".
  EXPECT_EQ(narrowOf(buffer("")->insertFloat(0, 2.0f)->insertDouble(0, 0.5)), "0.5000002.000000");
}

TEST_P(StringBufferTest, InsertOutsideTheTextChangesNothing) {
  const char16_t units[] = u"zz";
  using Insert = void (*)(StringBuffer*, int32_t);
  // The unary + turns each captureless lambda into a plain function pointer, so all five fit one
  // initializer list of type Insert.
  for (Insert insert : {+[](StringBuffer* sb, int32_t at) { sb->insertCString(at, "zz"); },
                        +[](StringBuffer* sb, int32_t at) { sb->insertString(at, newStringFromCString("zz")); },
                        +[](StringBuffer* sb, int32_t at) { sb->insertObject(at, nullptr); },
                        +[](StringBuffer* sb, int32_t at) { sb->insertInt(at, 1); },
                        +[](StringBuffer* sb, int32_t at) { sb->insertChar(at, u'z'); }}) {
    // -1 and 4 lie just outside 0..3, and INT32_MIN tests the bounds check at the extreme. Each is
    // logged once as "insert OOB", and neither the text nor the capacity changes.
    for (int32_t at : {-1, 4, 100, INT32_MIN}) {
      StringBuffer* sb = buffer("abc", 4);
      LogCapture log;
      insert(sb, at);
      EXPECT_EQ(reports(log), Reports{"insert OOB"}) << at;
      EXPECT_EQ(narrowOf(sb), "abc");
      EXPECT_EQ(sb->capacity, 4);
    }
  }
  StringBuffer* sb = buffer("abc");
  LogCapture log;
  sb->insertChars(0, units, -1);
  sb->insertChars(0, nullptr, 2);
  sb->insertChars(0, nullptr, 0);
  // A negative count gives "insert OOB", and null units with count 2 give NullPointer. Null with
  // count 0 logs nothing, since only two lines are expected.
  EXPECT_EQ(reports(log), (Reports{"insert OOB", "NullPointer"}));
  EXPECT_EQ(narrowOf(sb), "abc");
}

TEST_P(StringBufferTest, InsertingItsOwnUnitsUsesACopy) {
  StringBuffer* sb = buffer("abcdefghijklmnopqrstu", 22);
  // 21 units plus 21 more exceeds capacity 22, so the buffer grows while the source still points
  // into its old block. The expected text holds only if the source units are read before the block
  // changes.
  sb->insertChars(1, sb->block, sb->used);  // the source moves with the tail and the growth
  EXPECT_EQ(narrowOf(sb), "aabcdefghijklmnopqrstubcdefghijklmnopqrstu");
  // Appending itself doubles 42 units to 84, so its own text is taken before the append writes
  // anything.
  sb->appendObject(sb);
  EXPECT_EQ(sb->length(), 84);
}

// ---- Removal --------------------------------------------------------------

TEST_P(StringBufferTest, DeleteRanges) {
  struct Case {
    int32_t start;
    int32_t end;
    const char* expected;
    Reports logged;
  };
  // An end past the length is cut to the length, as with (4, 100) giving "abcd". Empty, reversed,
  // or past-the-end ranges change nothing and log nothing; only a negative start is reported.
  for (const Case& c : {Case{1, 3, "adef", {}}, Case{0, 6, "", {}}, Case{4, 100, "abcd", {}},
                        Case{3, 3, "abcdef", {}}, Case{5, 2, "abcdef", {}}, Case{6, 9, "abcdef", {}},
                        Case{8, 9, "abcdef", {}}, Case{-1, 2, "abcdef", {"delete OOB"}},
                        Case{INT32_MIN, INT32_MAX, "abcdef", {"delete OOB"}}}) {
    StringBuffer* sb = buffer("abcdef");
    LogCapture log;
    sb->deleteRange(c.start, c.end);
    EXPECT_EQ(narrowOf(sb), c.expected) << c.start << ".." << c.end;
    EXPECT_EQ(reports(log), c.logged);
  }
}

TEST_P(StringBufferTest, DeleteCharAt) {
  struct Case {
    int32_t index;
    const char* expected;
    Reports logged;
  };
  // An index at or past the length is ignored silently; only a negative index is reported. The
  // capacity of 3 + 1 fits "abc" and its terminator exactly.
  for (const Case& c : {Case{0, "bc", {}}, Case{2, "ab", {}}, Case{3, "abc", {}}, Case{50, "abc", {}},
                        Case{-1, "abc", {"deleteCharAt OOB"}}}) {
    StringBuffer* sb = buffer("abc", 3 + 1);
    LogCapture log;
    sb->deleteCharAt(c.index);
    EXPECT_EQ(narrowOf(sb), c.expected) << c.index;
    EXPECT_EQ(reports(log), c.logged);
  }
}

// ---- Length, order, copies ------------------------------------------------

TEST_P(StringBufferTest, SetLength) {
  StringBuffer* sb = buffer("hello", 8);
  sb->setLength(2);
  EXPECT_EQ(narrowOf(sb), "he");
  // Shrinking zeroes the units past the new length, so growing back shows zeros instead of the old
  // text.
  sb->setLength(5);  // the old "llo" does not come back
  EXPECT_EQ(textOf(sb), std::u16string(u"he\0\0\0", 5));
  // Length equal to capacity leaves no room for a terminator, and textOf skips that check in this
  // case.
  sb->setLength(8);  // capacity = n: no terminator
  EXPECT_EQ(sb->capacity, 8);
  EXPECT_EQ(sb->length(), 8);
  // 12 exceeds capacity 8; doubling gives 16, which is larger than 12.
  sb->setLength(12);  // grows to max(2 * 8, 12)
  EXPECT_EQ(sb->capacity, 16);
  EXPECT_EQ(textOf(sb), std::u16string(u"he\0\0\0\0\0\0\0\0\0\0", 12));

  LogCapture log;
  // A negative length is logged and ignored, so the length stays 12.
  sb->setLength(-1);
  EXPECT_EQ(reports(log), Reports{"setLength < 0"});
  EXPECT_EQ(sb->length(), 12);
  sb->setLength(0);
  EXPECT_EQ(narrowOf(sb->appendChar(u'x')), "x");
}

TEST_P(StringBufferTest, Reverse) {
  EXPECT_EQ(narrowOf(buffer("stressed")->reverse()), "desserts");
  EXPECT_EQ(narrowOf(buffer("")->reverse()), "");
  // A zero-capacity buffer has a null block; reversing it must not touch the block.
  EXPECT_EQ(narrowOf(newStringBuffer(0)->reverse()), "");
}

TEST_P(StringBufferTest, GetChars) {
  StringBuffer* sb = buffer("0123456789");
  CharArray* dst = newCharArray(6);
  // Copies units 7 to 9 into dst[1..3]. The other elements keep the zeros newCharArray gave them.
  sb->getChars(7, 10, dst, 1);
  EXPECT_EQ(std::u16string(dst->elements(), 6), std::u16string(u"\0" u"789\0\0", 6));

  LogCapture log;
  // srcEnd 11 is past the 10 used units. Each bad call is logged and writes nothing, so dst is
  // unchanged afterwards.
  sb->getChars(8, 11, dst, 0);   // past the used units
  sb->getChars(0, 3, dst, 4);    // past the array's end
  sb->getChars(0, 1, nullptr, 0);
  EXPECT_EQ(reports(log), (Reports{"getChars OOB", "getChars OOB", "NullPointer"}));
  EXPECT_EQ(std::u16string(dst->elements(), 6), std::u16string(u"\0" u"789\0\0", 6));
}

TEST_P(StringBufferTest, ToStringIsACopy) {
  StringBuffer* sb = buffer("first");
  String* s = sb->toString();
  // Changing the buffer after toString must leave the earlier String alone.
  sb->deleteRange(0, 5)->appendString(newStringFromCString("second"));
  EXPECT_EQ(narrow(s), "first");
  EXPECT_EQ(narrow(sb->toString()), "second");
  // count is 6 units plus the terminator.
  EXPECT_EQ(sb->toString()->count, 7);
}

}  // namespace
