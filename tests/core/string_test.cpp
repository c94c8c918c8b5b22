/*
 * Tests String, which holds UTF-16 text either inline for short texts or in a data-heap block
 * owned by its units field; count always includes a terminating 0 unit. Each case runs under both
 * heap modes. The cases cover storage, comparison and hashing, searches, derived strings, array
 * conversions and value texts. Bad arguments such as null or out-of-range indexes are logged, and
 * the call returns a cut or empty result instead of failing. The helpers build strings from narrow
 * or UTF-16 text and read units, arrays and the first logged line back.
 */
#include "core/string.h"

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
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/test_objects.h"

namespace {

// Every case runs twice: on a still data heap, and with the data heap moving
// every movable block on each data-heap allocation.
class StringTest : public MovingHeapTest {
 protected:

  static String* str(const char* text) { return newStringFromCString(text); }
  // Builds from UTF-16 units directly, so units above 0xFF can be tested. rawNew gives a String
  // that the init call then fills.
  static String* wide(std::u16string_view text) {
    String* s = rawNew<String>();
    s->initFromUnitsCount(text.data(), static_cast<int32_t>(text.size()));
    return s;
  }
  // length() leaves out the terminator, so only the text units are read.
  static std::u16string unitsOf(String* s) { return std::u16string(s->units, static_cast<size_t>(s->length())); }
  static CharArray* charsOf(std::u16string_view text) {
    CharArray* a = newCharArray(static_cast<int32_t>(text.size()));
    std::memcpy(a->elements(), text.data(), text.size() * sizeof(char16_t));
    return a;
  }
  static std::string firstLine(const LogCapture& log) {
    std::vector<std::string> lines = log.lines();
    // Gives an empty string when nothing was logged.
    return lines.empty() ? "" : lines.front();
  }
};

NF_MOVING_HEAP_SUITE(StringTest);

// ---- Storage --------------------------------------------------------------

// Strings made in a frame of their own leave nothing on the test's stack.
__attribute__((noinline)) void makeStrings(const std::vector<std::string>& texts) {
  // ASSERT_NE in a void function returns from this function on failure.
  for (const std::string& t : texts) ASSERT_NE(newStringFromCString(t.c_str()), nullptr);
}

TEST_P(StringTest, ShortTextsStayInlineLongerOnesGetAnOwnedBlock) {
  struct Case {
    int32_t length;
    bool inlineUnits;
  };
  // Lengths 0, 1 and 14 stay inline, while 15 and 200 get a block. With the terminator, 15 units
  // fit inline and 16 do not.
  for (Case c : {Case{0, true}, Case{1, true}, Case{14, true}, Case{15, false}, Case{200, false}}) {
    String* s = str(std::string(static_cast<size_t>(c.length), 'x').c_str());
    SCOPED_TRACE(c.length);
    EXPECT_EQ(s->count, c.length + 1);
    EXPECT_EQ(s->units == s->inlineUnits, c.inlineUnits);
    EXPECT_EQ(s->units[c.length], 0);
    if (!c.inlineUnits) {
      EXPECT_EQ(runtime()->m_dataHeap->ownerOf(s->units), reinterpret_cast<void**>(&s->units));
      // At 2 bytes per unit, the block must hold the text plus its terminator.
      EXPECT_GE(runtime()->m_dataHeap->blockSize(s->units), (c.length + 1) * 2);
    }
  }
}

TEST_P(StringTest, CollectedStringsGiveTheirBlocksBack) {
  const int32_t baseline = runtime()->m_dataHeap->used();
  // "fourteen chars" (14 units) and "short" stay inline. Only the 15-unit and 300-unit texts add
  // blocks, which is why the used size rises.
  makeStrings({"fourteen chars", "fifteen chars!!", std::string(300, 'y'), "short"});
  EXPECT_GT(runtime()->m_dataHeap->used(), baseline);
  scrubStack();
  collect();
  EXPECT_EQ(om()->registryCount(), 0);
  EXPECT_EQ(runtime()->m_dataHeap->used(), baseline);
}

TEST_P(StringTest, RawTextInsideTheDataHeapIsCopiedBeforeAnyAllocation) {
  ByteArray* inHeap = str("0123456789abcdef")->toCString();
  const char* elements = reinterpret_cast<const char*>(inHeap->elements());
  // The ByteArray's elements lie inside the data heap, so StableText copies them, and data()
  // points elsewhere. A pointer to the stack is kept as it is.
  textkit::StableText<char> moved(elements, 16);
  EXPECT_NE(moved.data(), elements);
  EXPECT_EQ(std::string(moved.data(), 16), "0123456789abcdef");
  const char onStack[] = "stack";
  textkit::StableText<char> kept(onStack, 5);
  EXPECT_EQ(kept.data(), onStack);

  // A narrow text read straight out of a ByteArray's elements: the String's
  // own allocation may move those elements.
  String* source = str("a text long enough to need a block of its own");
  ByteArray* narrowCopy = source->toCString();
  String* again = newStringFromCString(reinterpret_cast<const char*>(narrowCopy->elements()));
  // Under the moving heap this passes only if the narrow text is read before the String allocates
  // its own block.
  EXPECT_TRUE(again->equals(source));
  CharArray* chars = source->toCharArray();
  String* fromUnits = rawNew<String>();
  // Offset 2 and count 4 of "a text long..." select units 2 to 5, which are "text".
  fromUnits->initFromUnits(chars->elements(), 2, 4);
  EXPECT_EQ(narrow(fromUnits), "text");
}

TEST_P(StringTest, CopyAndCapacityInitialisers) {
  String* copy = rawNew<String>();
  copy->initCopy(str("abc"));
  EXPECT_EQ(narrow(copy), "abc");
  // initCopy puts even a three-unit text in an owned block.
  EXPECT_NE(copy->units, copy->inlineUnits);  // a block even for a short text
  EXPECT_EQ(runtime()->m_dataHeap->ownerOf(copy->units), reinterpret_cast<void**>(&copy->units));

  String* blank = rawNew<String>();
  blank->initCapacity(20);
  // A capacity of 20 gives count 21 with every unit zero, the terminator included.
  EXPECT_EQ(blank->count, 21);
  for (int32_t i = 0; i <= 20; ++i) EXPECT_EQ(blank->units[i], 0);
}

// ---- Comparison and hashing -----------------------------------------------

TEST_P(StringTest, HashCountsTheTextUnitsOnly) {
  EXPECT_EQ(str("A")->hashCode(), 65);
  EXPECT_EQ(str("")->hashCode(), 0);
  // The hash is h = 31 * h + unit over the text only, so "ab" is 97 * 31 + 98 and "" is 0.
  EXPECT_EQ(str("ab")->hashCode(), 97 * 31 + 98);
  // 32-bit wrap-around, as class code computes it.
  int32_t h = 0;
  // Doing the arithmetic in uint32_t wraps modulo 2^32 without signed overflow, then it is cast
  // back.
  for (char c : std::string("a long text whose hash overflows")) h = static_cast<int32_t>(31u * static_cast<uint32_t>(h) + c);
  EXPECT_EQ(str("a long text whose hash overflows")->hashCode(), h);
}

TEST_P(StringTest, CompareToCountsTheTerminator) {
  struct Case {
    const char* a;
    const char* b;
    int32_t expected;
  };
  // The terminator takes part: "ab" against "abc" compares 0 with 'c' and gives -99. "b" against
  // "abc" gives 'b' - 'a' = 1, and "" against "a" gives -97.
  for (Case c : {Case{"ab", "abc", -99}, Case{"abc", "ab", 99}, Case{"abc", "abc", 0}, Case{"b", "abc", 1},
                 Case{"", "", 0}, Case{"", "a", -97}}) {
    EXPECT_EQ(str(c.a)->compareTo(str(c.b)), c.expected) << c.a << " vs " << c.b;
  }
}

TEST_P(StringTest, EqualsWantsAStringWithTheSameUnits) {
  String* s = str("text");
  EXPECT_TRUE(s->equals(s));
  EXPECT_TRUE(s->equals(str("text")));
  EXPECT_FALSE(s->equals(str("texts")));
  EXPECT_FALSE(s->equals(nullptr));
  // An object that is not a String is never equal, even though equals takes any object.
  EXPECT_FALSE(s->equals(newInstance<TestNode>()));
}

TEST_P(StringTest, CaseFoldingIsAsciiOnly) {
  struct Case {
    std::u16string_view a;
    std::u16string_view b;
    bool equal;
  };
  // Only A-Z and a-z fold. U+00C9 and U+00E9 differ; '[' and '{' are 0x20 apart like a case pair
  // but are not letters, so "a[" and "A{" are not equal.
  for (Case c : {Case{u"GET", u"get", true}, Case{u"GE", u"GET", false}, Case{u"", u"", true},
                 Case{u"\u00c9", u"\u00e9", false}, Case{u"a[", u"A{", false}}) {
    EXPECT_EQ(wide(c.a)->equalsIgnoreCase(wide(c.b)), c.equal);
  }
  EXPECT_FALSE(str("x")->equalsIgnoreCase(nullptr));

  // Symbols next to the letter ranges, such as [@] and {`}, stay as they are.
  EXPECT_EQ(narrow(str("MiXed 09 [@]")->toLowerCase()), "mixed 09 [@]");
  EXPECT_EQ(narrow(str("MiXed 09 {`}")->toUpperCase()), "MIXED 09 {`}");
  EXPECT_EQ(unitsOf(wide(u"\u00e9a")->toUpperCase()), u"\u00e9A");
}

TEST_P(StringTest, EqualsCStringExactAndFolded) {
  String* s = str("Utf-8");
  EXPECT_TRUE(s->equalsCString("Utf-8"));
  EXPECT_FALSE(s->equalsCString("utf-8"));
  EXPECT_FALSE(s->equalsCString("Utf-"));
  EXPECT_FALSE(s->equalsCString("Utf-89"));
  EXPECT_FALSE(s->equalsCString(nullptr));
  EXPECT_TRUE(s->equalsCStringIgnoreCase("UTF-8"));
  // Each byte is read as the unit with the same value, so byte 0xE9 matches U+00E9.
  EXPECT_TRUE(wide(u"\u00e9")->equalsCString("\xe9"));  // bytes read as ISO-8859-1
}

TEST_P(StringTest, RegionMatches) {
  String* s = str("Hello World");
  struct Case {
    bool ignoreCase;
    int32_t toffset;
    const char* other;
    int32_t ooffset;
    int32_t len;
    bool expected;
  };
  // Traces: toffset 7 + len 5 = 12 runs past 11 units, and ooffset 1 + 5 = 6 runs past "Hello", so
  // both are false. Negative offsets are false. len 0 at offset 11 is true, and a negative len is
  // true even though "zz" does not match.
  for (Case c : {Case{false, 6, "World", 0, 5, true}, Case{false, 6, "world", 0, 5, false},
                 Case{true, 6, "wORLD", 0, 5, true}, Case{false, 0, "xHello", 1, 5, true},
                 Case{false, 7, "World", 0, 5, false},   // reaches past the end
                 Case{false, 0, "Hello", 1, 5, false},   // past the other's end
                 Case{false, -1, "Hello", 0, 1, false}, Case{false, 0, "Hello", -1, 1, false},
                 Case{false, 11, "", 0, 0, true}, Case{false, 3, "zz", 0, -2, true}}) {
    EXPECT_EQ(s->regionMatches(c.ignoreCase, c.toffset, str(c.other), c.ooffset, c.len), c.expected)
        << c.toffset << " " << c.other << " " << c.ooffset << " " << c.len;
  }
}

TEST_P(StringTest, PrefixAndSuffixTests) {
  String* s = str("prefix.suffix");
  EXPECT_TRUE(s->startsWith(str("pre")));
  EXPECT_TRUE(s->startsWith(str("")));
  EXPECT_FALSE(s->startsWith(str("prefix.suffix!")));
  EXPECT_TRUE(s->startsWithAt(str("suf"), 7));
  // Offset 13 equals the length, so an empty prefix matches there; offset 14 is out of range and
  // does not.
  EXPECT_TRUE(s->startsWithAt(str(""), 13));
  EXPECT_FALSE(s->startsWithAt(str(""), 14));
  EXPECT_FALSE(s->startsWithAt(str("p"), -1));
  EXPECT_TRUE(s->endsWith(str(".suffix")));
  EXPECT_TRUE(s->endsWith(str("")));
  EXPECT_FALSE(s->endsWith(str("x.prefix.suffix")));
}

TEST_P(StringTest, Searches) {
  String* s = str("abcabc");
  EXPECT_EQ(s->indexOfChar('b', 0), 1);
  EXPECT_EQ(s->indexOfChar('b', 2), 4);
  // A negative start is treated as 0. A start at or past the length finds nothing.
  EXPECT_EQ(s->indexOfChar('a', -5), 0);
  EXPECT_EQ(s->indexOfChar('a', 6), -1);
  EXPECT_EQ(s->indexOfChar('a', 100), -1);
  EXPECT_EQ(s->indexOfChar(0, 0), -1);  // the terminator is not part of the text
  // A value past 16 bits is not cut down to a unit, so 'a' + 0x10000 never matches 'a'.
  EXPECT_EQ(s->indexOfChar('a' + 0x10000, 0), -1);

  EXPECT_EQ(s->indexOfString(str("ca")), 2);
  EXPECT_EQ(s->indexOfStringFrom(str("bc"), 2), 4);
  // A negative start searches from 0 and finds "bc" at 1. An empty pattern from 9 gives the
  // length, 6.
  EXPECT_EQ(s->indexOfStringFrom(str("bc"), -3), 1);
  EXPECT_EQ(s->indexOfString(str("abcabcx")), -1);
  EXPECT_EQ(s->indexOfStringFrom(str(""), 3), 3);
  EXPECT_EQ(s->indexOfStringFrom(str(""), 9), 6);
  EXPECT_EQ(s->indexOfStringFrom(str("c"), 6), -1);

  EXPECT_EQ(s->lastIndexOf('a'), 3);
  EXPECT_EQ(s->lastIndexOfFrom('a', 2), 0);
  // A start past the end is cut to the last index. A negative start finds nothing.
  EXPECT_EQ(s->lastIndexOfFrom('c', 100), 5);
  EXPECT_EQ(s->lastIndexOfFrom('a', -1), -1);
  EXPECT_EQ(s->lastIndexOf(0), -1);  // never the terminator at index length
}

TEST_P(StringTest, NullStringArgumentsAreReported) {
  String* s = str("abc");
  LogCapture log;
  // Each of these seven calls logs one NullPointer line and returns a fallback. concat gives back
  // the receiver itself, and getBytesEncoding gives null.
  EXPECT_EQ(s->compareTo(nullptr), 4);
  EXPECT_FALSE(s->regionMatches(false, 0, nullptr, 0, 1));
  EXPECT_FALSE(s->startsWith(nullptr));
  EXPECT_FALSE(s->endsWith(nullptr));
  EXPECT_EQ(s->indexOfString(nullptr), -1);
  EXPECT_EQ(s->concat(nullptr), s);
  EXPECT_EQ(s->getBytesEncoding(nullptr), nullptr);
  std::vector<std::string> lines = log.lines();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "NullPointer"), 7);
}

// ---- Derived strings ------------------------------------------------------

TEST_P(StringTest, SubstringInsideTheText) {
  String* s = str("0123456789abcdefghij");
  // end is exclusive: (2, 5) gives units 2, 3 and 4.
  EXPECT_EQ(narrow(s->substring(2, 5)), "234");
  EXPECT_EQ(narrow(s->substring(0, 20)), "0123456789abcdefghij");
  EXPECT_EQ(narrow(s->substring(7, 7)), "");
  EXPECT_EQ(narrow(s->substringFrom(15)), "fghij");
  EXPECT_EQ(narrow(s->substringFrom(20)), "");
}

TEST_P(StringTest, SubstringOutsideTheTextIsReportedAndCut) {
  String* s = str("0123456789");
  struct Case {
    int32_t begin;
    int32_t end;
    const char* expected;
  };
  // Each bound is cut into 0..10 and the text is still returned: begin -3 gives "01", and end 15
  // gives "89". Reversed or wholly outside ranges give "". Every case still logs "substring OOB"
  // first.
  for (Case c : {Case{-3, 2, "01"}, Case{8, 15, "89"}, Case{6, 3, ""}, Case{12, 20, ""}, Case{-5, -1, ""},
                 Case{INT32_MIN, INT32_MAX, "0123456789"}}) {
    LogCapture log;
    EXPECT_EQ(narrow(s->substring(c.begin, c.end)), c.expected) << c.begin << ".." << c.end;
    EXPECT_EQ(firstLine(log), "substring OOB");
  }
}

TEST_P(StringTest, ConcatReplaceTrim) {
  String* s = str("abc");
  // concat with an empty text gives back the same object.
  EXPECT_EQ(s->concat(str("")), s);
  EXPECT_EQ(narrow(s->concat(str("defghijklmnopq"))), "abcdefghijklmnopq");
  EXPECT_EQ(narrow(str("")->concat(s)), "abc");

  String* text = str("a.b.c");
  // replace gives the receiver when the two chars are equal or the old char is absent. Otherwise
  // it makes a new String and leaves the original unchanged.
  EXPECT_EQ(text->replace('.', '.'), text);
  EXPECT_EQ(text->replace('x', 'y'), text);
  EXPECT_EQ(narrow(text->replace('.', '/')), "a/b/c");
  EXPECT_EQ(narrow(text), "a.b.c");

  EXPECT_EQ(narrow(str(" \t\n padded \r ")->trim()), "padded");
  EXPECT_EQ(narrow(str("   ")->trim()), "");
  EXPECT_EQ(narrow(str("")->trim()), "");
  // Units from 0x01 up to ' ' are trimmed, but U+00A0 at the end stays.
  EXPECT_EQ(unitsOf(wide(u"\u0001x\u00a0")->trim()), u"x\u00a0");  // only units <= ' '
}

// ---- Arrays ---------------------------------------------------------------

TEST_P(StringTest, ArraysOfTheText) {
  // Long enough for a block, with units above 0xFF.
  String* s = wide(u"A\u00e9\u20ac long enough for a block");
  CharArray* chars = s->toCharArray();
  ASSERT_EQ(chars->length, s->length());
  EXPECT_EQ(std::u16string(chars->elements(), static_cast<size_t>(chars->length)), unitsOf(s));

  ByteArray* bytes = s->getBytes();
  ASSERT_EQ(bytes->length, s->length());
  EXPECT_EQ(static_cast<uint8_t>(bytes->elements()[1]), 0xE9);
  // getBytes keeps the low 8 bits of each unit, so U+20AC becomes 0xAC.
  EXPECT_EQ(static_cast<uint8_t>(bytes->elements()[2]), 0xAC);  // low 8 bits

  ByteArray* cstr = str("abc")->toCString();
  // toCString adds a 0 byte, so "abc" gives 4 bytes and "" gives 1, while toCharArray of "" has no
  // elements.
  ASSERT_EQ(cstr->length, 4);
  EXPECT_STREQ(reinterpret_cast<const char*>(cstr->elements()), "abc");
  EXPECT_EQ(str("")->toCharArray()->length, 0);
  EXPECT_EQ(str("")->toCString()->length, 1);
}

TEST_P(StringTest, GetCharsCopiesTheRange) {
  CharArray* dst = charsOf(u"..........");
  // Units 10 to 13 ("abcd") go to dst[3..6].
  str("0123456789abcdef")->getChars(10, 14, dst, 3);
  EXPECT_EQ(std::u16string(dst->elements(), 10), u"...abcd...");
  // dstBegin 8 + 2 units reaches exactly the array length of 10, which is allowed.
  str("xy")->getChars(0, 2, dst, 8);  // up to the last element
  EXPECT_EQ(std::u16string(dst->elements(), 10), u"...abcd.xy");
}

TEST_P(StringTest, GetCharsOutsideEitherSideCopiesNothing) {
  struct Case {
    int32_t srcBegin;
    int32_t srcEnd;
    int32_t dstBegin;
  };
  String* s = str("0123");
  // Traces: a negative srcBegin; srcEnd 5 past the 4 units; reversed bounds; a negative dstBegin;
  // 3 + 4 and 5 + 2 both past the 6 elements; and INT32_MAX, where dstBegin + count would overflow
  // int32. None of these copies a unit.
  for (Case c : {Case{-1, 2, 0}, Case{2, 5, 0}, Case{3, 1, 0}, Case{0, 4, -1}, Case{0, 4, 3}, Case{0, 2, 5},
                 Case{0, 1, INT32_MAX}}) {
    CharArray* dst = charsOf(u"......");
    LogCapture log;
    s->getChars(c.srcBegin, c.srcEnd, dst, c.dstBegin);
    EXPECT_EQ(firstLine(log), "getChars OOB") << c.srcBegin << " " << c.srcEnd << " " << c.dstBegin;
    EXPECT_EQ(std::u16string(dst->elements(), 6), u"......");
  }
  LogCapture log;
  s->getChars(0, 1, nullptr, 0);
  EXPECT_EQ(firstLine(log), "NullPointer");
}

// ---- Construction from arrays ---------------------------------------------

TEST_P(StringTest, FromArrayRanges) {
  CharArray* chars = charsOf(u"0123456789abcdefghij");
  String* s = rawNew<String>();
  // The last argument is a count, so units 3 to 16 are taken, giving "3456789abcdefg".
  s->initFromCharArrayRange(chars, 3, 14);
  EXPECT_EQ(narrow(s), "3456789abcdefg");
  s = rawNew<String>();
  s->initFromCharArray(chars);
  EXPECT_EQ(narrow(s), "0123456789abcdefghij");

  // getBytes turns U+00E9 back into byte 0xE9, which initFromLatin1 maps to U+00E9 again.
  ByteArray* bytes = str("\xe9t\xe9 and more")->getBytes();
  s = rawNew<String>();
  s->initFromLatin1(bytes, 0, 3);
  EXPECT_EQ(unitsOf(s), u"\u00e9t\u00e9");
  s = rawNew<String>();
  s->initFromByteArray(bytes);
  // initFromByteArray takes the whole array: 12 bytes give 12 units.
  EXPECT_EQ(s->length(), 12);
}

TEST_P(StringTest, ArrayRangesOutsideTheArrayAreReportedAndCut) {
  struct Case {
    int32_t offset;
    int32_t count;
    const char* expected;
  };
  CharArray* chars = charsOf(u"abcdef");
  ByteArray* bytes = str("abcdef")->getBytes();
  // The range is cut to the array: (4, 5) gives "ef"; (-2, 4) covers -2 to 1 and gives "ab"; an
  // offset past the end or a negative count gives "". INT32_MAX does not overflow and gives
  // "bcdef". Each of the two calls logs "String OOB" once.
  for (Case c : {Case{4, 5, "ef"}, Case{-2, 4, "ab"}, Case{7, 1, ""}, Case{2, -1, ""},
                 Case{1, INT32_MAX, "bcdef"}}) {
    SCOPED_TRACE(testing::Message() << c.offset << "+" << c.count);
    LogCapture log;
    String* fromChars = rawNew<String>();
    fromChars->initFromChars(chars, c.offset, c.count);
    String* fromBytes = rawNew<String>();
    fromBytes->initFromLatin1(bytes, c.offset, c.count);
    EXPECT_EQ(narrow(fromChars), c.expected);
    EXPECT_EQ(narrow(fromBytes), c.expected);
    std::vector<std::string> lines = log.lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "String OOB"), 2);
  }
}

TEST_P(StringTest, NullArraysAreReportedAndGiveTheEmptyText) {
  using Init = void (*)(String*);
  for (Init init : {+[](String* s) { s->initFromChars(nullptr, 0, 3); },
                    +[](String* s) { s->initFromCharArray(nullptr); },
                    +[](String* s) { s->initFromLatin1(nullptr, 0, 3); },
                    +[](String* s) { s->initFromByteArray(nullptr); },
                    +[](String* s) { s->initFromStringBuffer(nullptr); },
                    +[](String* s) { s->initCopy(nullptr); }}) {
    String* s = rawNew<String>();
    LogCapture log;
    init(s);
    EXPECT_EQ(firstLine(log), "NullPointer");
    // Each null input is logged first and leaves the empty text: count 1, holding only the
    // terminator.
    EXPECT_EQ(s->count, 1);
    EXPECT_EQ(s->units[0], 0);
  }
}

// ---- Values ---------------------------------------------------------------

TEST_P(StringTest, ValueTexts) {
  struct Case {
    String* actual;
    const char* expected;
  };
  // The most negative int and long print every digit.
  for (Case c : {Case{String::valueOfInt(-42), "-42"}, Case{String::valueOfInt(INT32_MIN), "-2147483648"},
                 Case{String::valueOfLong(9000000000LL), "9000000000"},
                 Case{String::valueOfLong(INT64_MIN), "-9223372036854775808"},
                 Case{String::valueOfFloat(1.5f), "1.500000"}, Case{String::valueOfDouble(-0.25), "-0.250000"},
                 Case{String::valueOfBoolean(true), "true"}, Case{String::valueOfBoolean(false), "false"},
                 Case{String::valueOfChar(u'Z'), "Z"}, Case{String::valueOfObject(nullptr), "null"}}) {
    EXPECT_EQ(narrow(c.actual), c.expected);
  }
  EXPECT_EQ(unitsOf(String::valueOfChar(u'\u20ac')), u"\u20ac");
}

TEST_P(StringTest, TheWidestDoubleTextIsWhole) {
  String* s = String::valueOfDouble(-DBL_MAX);
  char expected[400];
  std::snprintf(expected, sizeof expected, "%f", -DBL_MAX);
  // The test pins the %f text of -DBL_MAX at 317 characters and checks it is not cut short.
  EXPECT_EQ(s->length(), 317);
  EXPECT_EQ(narrow(s), expected);
}

TEST_P(StringTest, ValueOfObjectUsesItsToString) {
  String* s = str("itself");
  // For a String, valueOfObject gives back the same object, not a copy.
  EXPECT_EQ(String::valueOfObject(s), s);
  Object* node = newInstance<TestNode>();
  // The TestNode's text ends in an address, so only its prefix is compared.
  EXPECT_EQ(narrow(String::valueOfObjectAlt(node)).rfind("Object_id=118 @0x", 0), 0u);
}

}  // namespace
