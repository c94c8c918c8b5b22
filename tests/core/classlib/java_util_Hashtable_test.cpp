/*
 * Tests java_util_Hashtable as a map of chained buckets. It covers put, get, remove, contains and
 * clear with String, Integer and identity-only keys, the rule that a null argument leaves a
 * NullPointerException pending, growth of the bucket array and threshold, the chain order put
 * produces, the keys and elements enumerators, and toString. The helpers read the table's fields
 * directly: capacity and chain inspect the bucket array, walk drains an enumerator, and
 * pendingClass reports and clears the thread's pending exception. Integer keys hash to their
 * value, so every bucket index below can be worked out by hand as the key's masked hash modulo the
 * capacity.
 */
#include "core/classlib/java_util_Hashtable.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_lang_Integer.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/heap.h"
#include "core/memory.h"
#include "core/threads.h"
#include "tests/support/constant_pool_fixture.h"
#include "tests/support/test_objects.h"

namespace {

// The message of the enumerator's NoSuchElementException. SetUp puts it in the pool so the
// enumeration test can compare against it.
constexpr const char* kNoMoreElements = "Hashtable Enumerator";

// Every case runs on a still data heap and on one that collects and moves
// every data block at each data-heap allocation (each new bucket array).
class HashtableTest : public MovingConstantPoolTest {
 protected:
  void SetUp() override {
    MovingConstantPoolTest::SetUp();
    // Puts the separators that toString joins with and the enumerator's exception message. The
    // text and enumeration cases compare against exactly these strings.
    for (auto [index, text] : {std::pair{193, "{"}, {22, "="}, {194, ", "}, {81, "}"}, {195, kNoMoreElements}}) {
      putConstant(index, text);
    }
  }

  static String* str(const char* text) { return newStringFromCString(text); }
  // Integer keys hash to their value.
  static java_lang_Integer* integer(int32_t v) { return newInstance<java_lang_Integer>(v); }
  // A table with no bucket array, as after a rejected negative capacity, reports 0 here instead of
  // being dereferenced.
  static int32_t capacity(java_util_Hashtable* h) { return h->table ? h->table->length : 0; }

  // The keys (or values) of an enumeration to its end, as the Integers'
  // values.
  static std::vector<int32_t> walk(java_util_Hashtable_HashtableEnumerator* e) {
    // hasMoreElements is checked before each nextElement, so draining stops without leaving an
    // exception pending.
    std::vector<int32_t> out;
    while (e->hasMoreElements()) out.push_back(static_cast<java_lang_Integer*>(e->nextElement())->value);
    return out;
  }
  // The keys of bucket i, newest first.
  static std::vector<int32_t> chain(java_util_Hashtable* h, int32_t i) {
    std::vector<int32_t> out;
    // Starts at the bucket's head and follows next until null. Every key in the bucket must be an
    // Integer for the cast.
    for (auto* e = static_cast<java_util_HashtableEntry*>(h->table->elements()[i]); e; e = e->next) {
      out.push_back(static_cast<java_lang_Integer*>(e->key)->value);
    }
    return out;
  }
  // The class id of the pending exception (0: none), which is cleared.
  static uint16_t pendingClass() {
    java_lang_Throwable* exc = getPendingException();
    // Clearing here lets one test make several failing calls in a row, so that no exception from
    // an earlier call is seen by a later check.
    currentThreadState()->pendingException = nullptr;
    return exc ? exc->classId : 0;
  }
};

NF_MOVING_HEAP_SUITE(HashtableTest);

// ---- Map operations -------------------------------------------------------

TEST_P(HashtableTest, StringKeysMatchByText) {
  auto* h = newInstance<java_util_Hashtable>();
  String* one = str("one");
  String* uno = str("uno");
  String* eins = str("eins");
  // put returns null when the key was absent.
  EXPECT_EQ(h->put(str("one"), one), nullptr);
  EXPECT_EQ(h->put(str("two"), str("dos")), nullptr);
  EXPECT_EQ(h->size(), 2);
  EXPECT_EQ(h->get(str("one")), one);  // another String with the same text
  EXPECT_TRUE(h->containsKey(str("two")));
  EXPECT_FALSE(h->containsKey(str("three")));
  EXPECT_EQ(h->get(str("three")), nullptr);

  EXPECT_EQ(h->put(str("one"), uno), one);  // replaced: the old value back, no new entry
  EXPECT_EQ(h->size(), 2);
  EXPECT_EQ(h->get(str("one")), uno);
  EXPECT_TRUE(h->contains(str("uno")));  // values match through their equals too
  EXPECT_FALSE(h->contains(eins));

  EXPECT_EQ(h->remove(str("one")), uno);
  EXPECT_EQ(h->remove(str("one")), nullptr);
  EXPECT_EQ(h->size(), 1);
  EXPECT_FALSE(h->containsKey(str("one")));
  EXPECT_FALSE(h->isEmpty());
  // None of the calls above, misses included, may leave an exception pending.
  EXPECT_EQ(pendingClass(), 0);
}

TEST_P(HashtableTest, KeysWithoutTheirOwnEqualsMatchOnlyThemselves) {
  auto* h = newInstance<java_util_Hashtable>();
  // TestNode has no equals of its own, so key and twin are different keys even though they are
  // built alike.
  Object* key = newInstance<TestNode>();
  Object* twin = newInstance<TestNode>();
  Object* value = str("v");
  h->put(key, value);
  EXPECT_EQ(h->get(key), value);
  EXPECT_EQ(h->get(twin), nullptr);
  EXPECT_EQ(h->remove(twin), nullptr);
  EXPECT_EQ(h->remove(key), value);
  EXPECT_TRUE(h->isEmpty());
}

TEST_P(HashtableTest, RemoveUnlinksHeadMiddleAndTailOfAChain) {
  struct Case {
    int32_t removed;
    std::vector<int32_t> left;  // bucket 5, newest first
  };
  // 5, 16 and 27 share bucket 5 of 11: the chain is 27, 16, 5.
  for (const Case& c : {Case{27, {16, 5}}, Case{16, {27, 5}}, Case{5, {27, 16}}}) {
    SCOPED_TRACE(c.removed);
    auto* h = newInstance<java_util_Hashtable>();
    for (int32_t k : {5, 16, 27}) h->put(integer(k), integer(k * 10));
    // ASSERT, because each expected remainder below depends on exactly this chain order.
    ASSERT_EQ(chain(h, 5), (std::vector<int32_t>{27, 16, 5}));
    auto* removed = static_cast<java_lang_Integer*>(h->remove(integer(c.removed)));
    ASSERT_NE(removed, nullptr);
    EXPECT_EQ(removed->value, c.removed * 10);
    EXPECT_EQ(chain(h, 5), c.left);
    EXPECT_EQ(h->size(), 2);
  }
}

TEST_P(HashtableTest, ClearEmptiesEveryBucketAndKeepsTheCapacity) {
  auto* h = newInstance<java_util_Hashtable>();
  for (int32_t k = 0; k < 12; ++k) h->put(integer(k), integer(k));
  // Twelve keys pass the threshold of 8 at the ninth key, which grows 11 buckets to 23.
  ASSERT_EQ(capacity(h), 23);
  h->clear();
  EXPECT_EQ(h->size(), 0);
  EXPECT_EQ(capacity(h), 23);
  for (int32_t i = 0; i < 23; ++i) EXPECT_TRUE(chain(h, i).empty()) << i;
  EXPECT_EQ(h->get(integer(3)), nullptr);
}

TEST_P(HashtableTest, NullKeysAndValuesLeaveNullPointerPending) {
  auto* h = newInstance<java_util_Hashtable>();
  Object* key = str("k");
  Object* value = str("v");
  h->put(key, value);
  struct Case {
    const char* name;
    std::function<Object*()> call;
  };
  // Every call returns Object* so that one loop can check them all. The two bool results map true
  // to h and false to null, so a false result reads as null.
  const Case cases[] = {
      {"put null value", [&] { return h->put(key, nullptr); }},
      {"put null key", [&] { return h->put(nullptr, value); }},
      {"get null key", [&] { return h->get(nullptr); }},
      {"containsKey null", [&]() -> Object* { return h->containsKey(nullptr) ? h : nullptr; }},
      {"remove null key", [&] { return h->remove(nullptr); }},
      {"contains null", [&]() -> Object* { return h->contains(nullptr) ? h : nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.call(), nullptr);
    // Each case must leave NullPointerException pending. pendingClass clears it before the next
    // case.
    EXPECT_EQ(pendingClass(), cid::java_lang_NullPointerException);
    EXPECT_EQ(h->size(), 1);
    // The map is untouched: the one entry put before the cases is still there.
    EXPECT_EQ(h->get(key), value);
  }
}

// ---- Growth ---------------------------------------------------------------

TEST_P(HashtableTest, NewKeysGrowTheTableAtTheThreshold) {
  struct Step {
    int32_t count;  // after this many new keys
    int32_t capacity, threshold;
  };
  // The expected capacities run 2n + 1 (11, 23, 47, 95) and each threshold is three quarters of
  // the capacity rounded down, e.g. 23 * 3 / 4 = 17. The growth comes with the first new key past
  // the threshold, so at count 9 the table already has 23 buckets.
  const Step steps[] = {{0, 11, 8}, {8, 11, 8}, {9, 23, 17}, {17, 23, 17}, {18, 47, 35}, {35, 47, 35}, {36, 95, 71}};
  auto* h = newInstance<java_util_Hashtable>();
  int32_t count = 0;
  for (const Step& s : steps) {
    for (; count < s.count; ++count) h->put(integer(count), integer(-count));
    SCOPED_TRACE(s.count);
    EXPECT_EQ(h->size(), s.count);
    EXPECT_EQ(capacity(h), s.capacity);
    EXPECT_EQ(h->threshold, s.threshold);
  }
  // Every entry moved to the bucket of its hash in 95 buckets, and is found.
  for (int32_t k = 0; k < count; ++k) {
    // With 95 buckets and keys 0 to 35, key k sits alone in bucket k after the rehash.
    EXPECT_EQ(chain(h, k), std::vector<int32_t>{k});
    auto* v = static_cast<java_lang_Integer*>(h->get(integer(k)));
    ASSERT_NE(v, nullptr) << k;
    EXPECT_EQ(v->value, -k);
  }
}

TEST_P(HashtableTest, ReplacingAKeyNeverGrowsTheTable) {
  auto* h = newInstance<java_util_Hashtable>();
  for (int32_t k = 0; k < 8; ++k) h->put(integer(k), integer(k));
  // Eight keys fill the 11-bucket table exactly to its threshold, so any further new key would
  // grow it.
  ASSERT_EQ(h->size(), h->threshold);
  h->put(integer(3), integer(33));
  EXPECT_EQ(capacity(h), 11);
  EXPECT_EQ(h->size(), 8);
  h->put(integer(8), integer(8));  // the ninth key grows it
  EXPECT_EQ(capacity(h), 23);
}

TEST_P(HashtableTest, InitialCapacities) {
  auto* one = newInstance<java_util_Hashtable>(0);  // taken as 1, threshold 0
  EXPECT_EQ(capacity(one), 1);
  EXPECT_EQ(one->threshold, 0);
  one->put(integer(7), integer(7));  // grows before the first key goes in
  EXPECT_EQ(capacity(one), 3);
  EXPECT_EQ(one->threshold, 2);
  // After growth to 3 buckets, 7 mod 3 = 1 places the key in bucket 1.
  EXPECT_EQ(chain(one, 1), std::vector<int32_t>{7});

  // A negative capacity leaves IllegalArgumentException pending yet still yields an object, with
  // no bucket array and threshold 0.
  auto* bad = newInstance<java_util_Hashtable>(-1);
  EXPECT_EQ(pendingClass(), cid::java_lang_IllegalArgumentException);
  EXPECT_EQ(bad->table, nullptr);
  EXPECT_EQ(bad->threshold, 0);
  EXPECT_EQ(bad->get(integer(1)), nullptr);  // a table without buckets finds nothing
  EXPECT_EQ(pendingClass(), 0);
}

// ---- Buckets and enumeration order -----------------------------------------

TEST_P(HashtableTest, KeysGoToTheHeadOfTheirMaskedBucket) {
  auto* h = newInstance<java_util_Hashtable>();
  h->put(integer(5), str("first"));
  h->put(integer(16), str("second"));  // 16 mod 11 = 5
  h->put(integer(-1), str("masked"));  // 0x7FFFFFFF mod 11 = 1
  // 16 went in after 5, so it heads bucket 5's chain.
  EXPECT_EQ(chain(h, 5), (std::vector<int32_t>{16, 5}));
  EXPECT_EQ(chain(h, 1), std::vector<int32_t>{-1});
  EXPECT_EQ(narrow(static_cast<String*>(h->get(integer(-1)))), "masked");
}

TEST_P(HashtableTest, EnumerationsRunFromTheLastBucketAndNewestEntry) {
  auto* h = newInstance<java_util_Hashtable>();
  for (int32_t k : {1, 2, 10, 13}) h->put(integer(k), integer(100 + k));  // 13 shares bucket 2, newer
  // In 11 buckets the keys fall in buckets 1, 2, 10 and 2. Walking from bucket 10 down gives 10,
  // then bucket 2's chain 13 and 2, then 1.
  const std::vector<int32_t> keyOrder = {10, 13, 2, 1};
  EXPECT_EQ(walk(h->keys()), keyOrder);
  EXPECT_EQ(walk(h->elements()), (std::vector<int32_t>{110, 113, 102, 101}));

  // nextElement alone finds the entries too, and past the end throws.
  java_util_Hashtable_HashtableEnumerator* e = h->keys();
  for (int32_t k : keyOrder) EXPECT_EQ(static_cast<java_lang_Integer*>(e->nextElement())->value, k);
  EXPECT_FALSE(e->hasMoreElements());
  // A call past the end returns null and leaves NoSuchElementException pending, carrying the pool
  // message.
  EXPECT_EQ(e->nextElement(), nullptr);
  // ASSERT so that getMessage is never called on a null exception.
  ASSERT_NE(getPendingException(), nullptr);
  EXPECT_EQ(narrow(getPendingException()->getMessage()), kNoMoreElements);
  EXPECT_EQ(pendingClass(), cid::java_util_NoSuchElementException);
}

TEST_P(HashtableTest, EnumeratorIsAnEnumerationThroughItsInterface) {
  auto* h = newInstance<java_util_Hashtable>();
  auto* empty = h->elements();
  // The enumerator counts as an Enumeration, while queryInterface gives null for an interface it
  // does not have.
  EXPECT_TRUE(instanceOf(empty, cid::java_util_Enumeration));
  EXPECT_EQ(empty->queryInterface(cid::java_lang_Runnable), nullptr);
  auto* asEnumeration = static_cast<java_util_Enumeration*>(empty->queryInterface(cid::java_util_Enumeration));
  ASSERT_NE(asEnumeration, nullptr);
  EXPECT_FALSE(asEnumeration->hasMoreElements());
  // Through the interface view the same end rule holds: null comes back and NoSuchElementException
  // is pending.
  EXPECT_EQ(asEnumeration->nextElement(), nullptr);
  EXPECT_EQ(pendingClass(), cid::java_util_NoSuchElementException);

  h->put(integer(4), integer(40));
  // With one entry, the keys enumerator seen through its interface yields that key once and then
  // reports its end.
  auto* keys = static_cast<java_util_Enumeration*>(h->keys()->queryInterface(cid::java_util_Enumeration));
  ASSERT_TRUE(keys->hasMoreElements());
  EXPECT_EQ(static_cast<java_lang_Integer*>(keys->nextElement())->value, 4);
  EXPECT_FALSE(keys->hasMoreElements());
}

// ---- Text -----------------------------------------------------------------

TEST_P(HashtableTest, ToStringListsThePairsInEnumerationOrder) {
  struct Case {
    std::vector<std::pair<int32_t, const char*>> puts;
    const char* text;
  };
  // The third case reuses the keys of the enumeration test, so its pairs come out in that order:
  // 10, 13, 2, 1.
  const Case cases[] = {
      {{}, "{}"},
      {{{7, "seven"}}, "{7=seven}"},
      {{{1, "one"}, {2, "two"}, {10, "ten"}, {13, "thirteen"}}, "{10=ten, 13=thirteen, 2=two, 1=one}"},
  };
  for (const Case& c : cases) {
    auto* h = newInstance<java_util_Hashtable>();
    for (auto [k, v] : c.puts) h->put(integer(k), str(v));
    // The text is built from the pool strings put in SetUp, and building it must leave no
    // exception pending.
    EXPECT_EQ(narrow(h->toString()), c.text);
    EXPECT_EQ(pendingClass(), 0);
  }
}

}  // namespace
