/*
 * Tests the object manager's collector on a single thread. It checks what survives through each
 * kind of root: test root slots, the static block and its root table, the decode buffer, the
 * pending exception, and exact, interior and storage pointers in stack words. It also checks what
 * is freed: unreachable objects, cycles, finalised and thread-like objects, and everything at
 * shutdown. Objects meant to die are made in noinline helper frames, and the stack below is
 * scrubbed before collecting, so no leftover stack word keeps them alive. Further tests cover
 * throttling by a fake tick, retry after a failed allocation, data-heap compaction with owner
 * fields patched and pinned blocks left in place, statistics, root frames and the memory dump.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "core/array.h"
#include "core/heap.h"
#include "core/memory.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/trace.h"
#include "platform/tick.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/test_objects.h"

namespace {

class CollectorTest : public RuntimeTest {
 protected:
  // Objects made in a helper frame leave no reference on the test's stack
  // once the stack below is scrubbed.
  __attribute__((noinline)) void makeGarbage(int32_t n) {
    for (int32_t i = 0; i < n; ++i) ASSERT_NE(newInstance<TestNode>(), nullptr);
  }
  // Scrubbing first erases stale words below the current frame. Without it, an address left behind
  // by a helper would still mark the object it points at.
  void collectClean() {
    scrubStack();
    collect();
  }
  // The number of objects in the manager's registry, so a freed object shows up as a lower count.
  int32_t count() const { return om()->registryCount(); }
};

TEST_F(CollectorTest, UnreachableObjectsAreFreed) {
  makeGarbage(50);
  int32_t before = count();
  collectClean();
  // All 50 nodes go, and the object heap ends with no bytes in use.
  EXPECT_EQ(count(), before - 50);
  EXPECT_EQ(runtime()->m_objectHeap->used(), 0);
}

// Makes one object in a frame of its own and keeps no reference to it.
template <class T>
__attribute__((noinline)) void makeUnreferenced() {
  ASSERT_NE(rawNew<T>(), nullptr);
}

__attribute__((noinline)) void makeCycle() {
  auto* a = newInstance<TestNode>();
  auto* b = newInstance<TestNode>();
  // Each node refers to the other, so both are referenced, yet neither is reachable from a root
  // once makeCycle returns.
  a->left = b;
  b->right = a;
}

TEST_F(CollectorTest, CycleWithoutOutsideReferenceIsFreed) {
  makeCycle();
  ASSERT_EQ(count(), 2);
  collectClean();
  // Both nodes go: reachability is traced from the roots, so the references inside the cycle do
  // not keep it alive.
  EXPECT_EQ(count(), 0);
}

// Links nodes through right only and returns the head; tail ends as the last node made.
__attribute__((noinline)) TestNode* makeChain(int32_t depth) {
  TestNode* head = newInstance<TestNode>();
  TestNode* tail = head;
  for (int32_t i = 1; i < depth; ++i) {
    auto* next = newInstance<TestNode>();
    tail->right = next;
    tail = next;
  }
  return head;
}

// The chain hangs from the MIDlet head reference. Built and walked in frames
// of their own, so no link is left behind on the test's stack.
__attribute__((noinline)) void rootNewChain(int32_t depth) { testRoot(0) = makeChain(depth); }

__attribute__((noinline)) int32_t liveChainLength() {
  int32_t length = 0;
  // Stops at the first link that is null or no longer the start of a registered object, so a freed
  // link ends the count early.
  for (Object* at = testRoot(0); at && getObjectManager()->objectContaining(at) == at;
       at = static_cast<TestNode*>(at)->right) {
    ++length;
  }
  return length;
}

TEST_F(CollectorTest, DeepChainIsMarkedToItsEnd) {
  // Deeper than the trace stack: the overflow path must still reach the end.
  rootNewChain(2000);
  collectClean();
  EXPECT_EQ(count(), 2000);
  EXPECT_EQ(liveChainLength(), 2000);
  // With the root cleared, all 2000 nodes are garbage.
  testRoot(0) = nullptr;
  collectClean();
  EXPECT_EQ(count(), 0);
}

// outer[1] holds middle, middle[2] holds inner, and inner[0] holds a string, making four objects
// with every other slot null.
__attribute__((noinline)) ObjectArray* makeNestedArrays() {
  ObjectArray* outer = newObjectArray(nullptr, 2);
  ObjectArray* middle = newObjectArray(nullptr, 3);
  ObjectArray* inner = newObjectArray(nullptr, 1);
  inner->elements()[0] = newStringFromCString("leaf");
  middle->elements()[2] = inner;
  outer->elements()[1] = middle;
  return outer;
}

TEST_F(CollectorTest, ArraysOfArraysAreMarkedToTheLeaves) {
  testRoot(2) = makeNestedArrays();
  collectClean();
  // Exactly the four objects survive, and walking from outer down to the leaf still finds its
  // text.
  EXPECT_EQ(count(), 4);
  auto* outer = static_cast<ObjectArray*>(testRoot(2));
  auto* middle = static_cast<ObjectArray*>(outer->elements()[1]);
  auto* inner = static_cast<ObjectArray*>(middle->elements()[2]);
  EXPECT_EQ(narrow(static_cast<String*>(inner->elements()[0])), "leaf");
}

__attribute__((noinline)) void makeSharedIdPair() {
  auto* node = newInstance<TestNode>();
  auto* other = newInstance<TestOtherNode>();
  node->payload = 0x1234;  // where the other layout keeps a reference
  other->only = newInstance<TestNode>();
  node->left = other;
  testRoot(1) = node;
}

TEST_F(CollectorTest, EachLayoutIsTracedByItsOwnMap) {
  makeSharedIdPair();
  collectClean();
  // Three objects survive: node, other and other's only. Had node been traced with the other
  // layout's map, its payload word would have been taken as a reference.
  EXPECT_EQ(count(), 3);
}

TEST_F(CollectorTest, HeadReferencesStaticsAndPendingExceptionsAreRoots) {
  StaticClass* statics = getStaticClass();
  ASSERT_NE(statics, nullptr);
  auto keepNew = [](Object*& slot) { slot = newInstance<TestNode>(); };
  statics->java_lang_Character.caseConverter = newInstance<TestNode>();
  keepNew(testRoot(0));
  keepNew(testRoot(1));
  keepNew(testRoot(2));
  keepNew(testRoot(3));
  keepNew(runtime()->m_decodeBuffer);
  keepNew(currentThreadState()->pendingException);
  statics->constantPool = newObjectArray(nullptr, 1);
  statics->constantPool->elements()[0] = newStringFromCString("constant");
  makeGarbage(5);

  collectClean();
  // Nine objects survive: the caseConverter node, the four root nodes, the decode buffer node, the
  // pending exception, and the constant-pool array with its string. The five garbage nodes go.
  EXPECT_EQ(count(), 9);
  // Cleared so the node is not left pending for later tests.
  currentThreadState()->pendingException = nullptr;
}

TEST_F(CollectorTest, RootTableHoldsEveryReferenceStaticOfTheBlock) {
  StaticClass* statics = getStaticClass();
  const GcRootTable& roots = statics->gcRoots;
  // The block closes with the time-zone classes 5, the calendar classes 7,
  // System 4, Runtime 1, Character 1, Boolean 2, ResourceInputStream 4, in
  // block order; the game's classes come before them.
  const int32_t runtimeRefs = 5 + 7 + 4 + 1 + 1 + 2 + 4;
  ASSERT_GE(roots.count, runtimeRefs);
  // Worked offsets: the time zones take lead+0..4, calendars lead+5..11, System lead+12..15,
  // Runtime lead+16, Character lead+17, Boolean lead+18..19 and ResourceInputStream lead+20..23.
  // ResourceInputStream's entrySizes, the last slot, is therefore at lead+23.
  const int32_t lead = roots.count - runtimeRefs;
  EXPECT_EQ(roots.entries[lead + 0], statics->java_util_TimeZone.defaultZone.slot());
  EXPECT_EQ(roots.entries[lead + 2], statics->java_util_TimeZoneImpl.staticMonthLength.slot());
  EXPECT_EQ(roots.entries[lead + 5], statics->java_util_Calendar.monthStartDays.slot());
  EXPECT_EQ(roots.entries[lead + 8], statics->java_util_CalendarImpl.monthStartDays.slot());
  EXPECT_EQ(roots.entries[lead + 11], statics->java_util_CalendarImpl.dayNames.slot());
  EXPECT_EQ(roots.entries[lead + 12], statics->java_lang_System.out.slot());
  EXPECT_EQ(roots.entries[lead + 16], statics->java_lang_Runtime.runtime.slot());
  EXPECT_EQ(roots.entries[lead + 19], statics->java_lang_Boolean.FALSE.slot());
  EXPECT_EQ(roots.entries[lead + 20], statics->javax_microedition_io_ResourceInputStream.archiveFile.slot());
  EXPECT_EQ(roots.entries[lead + 23], statics->javax_microedition_io_ResourceInputStream.entrySizes.slot());
  auto* begin = reinterpret_cast<char*>(statics);
  auto* end = reinterpret_cast<char*>(&statics->gcRoots);
  // Every entry must point inside the static block, below gcRoots itself, at a slot that is null
  // here. The entries must also be in strictly rising address order.
  for (int32_t i = 0; i < roots.count; ++i) {
    auto* at = reinterpret_cast<char*>(roots.entries[i]);
    EXPECT_TRUE(at >= begin && at < end) << i;
    EXPECT_EQ(*roots.entries[i], nullptr);
    if (i > 0) {
      EXPECT_GT(at, reinterpret_cast<char*>(roots.entries[i - 1]));
    }
  }
}

TEST_F(CollectorTest, LocalReferenceOnTheStackKeepsAnObject) {
  TestNode* local = newInstance<TestNode>();
  makeGarbage(10);
  collectClean();
  // Only the node held by local survives; the ten made in makeGarbage are freed.
  EXPECT_EQ(count(), 1);
  EXPECT_TRUE(isLive(local));
  EXPECT_EQ(local->classId, cid::CDebug);
}

TEST_F(CollectorTest, InteriorPointerKeepsAnObject) {
  TestNode* node = newInstance<TestNode>();
  // Only the address of a field survives on the stack.
  Object** volatile field = &node->right;
  // With node cleared, field is the only trace left. volatile keeps it in a stack slot that the
  // scan can see.
  node = nullptr;
  collectClean();
  // objectContaining maps the field's address back to the node that holds it, which the collection
  // kept.
  Object* owner = om()->objectContaining(field);
  ASSERT_NE(owner, nullptr);
  EXPECT_EQ(owner->classId, cid::CDebug);
}

TEST_F(CollectorTest, PointerIntoStorageKeepsItsOwner) {
  String* text = newStringFromCString("a text too long for the inline units");
  // units + 3 points into the text's storage rather than at the object itself, and volatile keeps
  // it on the stack.
  char16_t* volatile units = text->units + 3;
  text = nullptr;
  collectClean();
  ASSERT_EQ(count(), 1);
  EXPECT_EQ(units[0], u'e');  // "a text": unit 3
  // The one surviving object is that string, and its units + 3 is still the same address, so the
  // storage was neither freed nor moved.
  EXPECT_EQ(static_cast<String*>(om()->registryAt(0))->units + 3, units);
}

TEST_F(CollectorTest, ScanOfAWordBufferFindsExactInteriorAndStoragePointers) {
  auto* exact = newInstance<TestNode>();
  auto* interior = newInstance<TestNode>();
  String* owned = newStringFromCString("storage outside the object, long enough");
  auto* untouched = newInstance<TestNode>();
  for (Object* obj : {static_cast<Object*>(exact), static_cast<Object*>(interior), static_cast<Object*>(owned),
                      static_cast<Object*>(untouched)}) {
    // Marks are cleared by hand so that the scan alone decides which get set.
    obj->mark = 0;
  }
  uintptr_t words[] = {
      reinterpret_cast<uintptr_t>(exact),
      reinterpret_cast<uintptr_t>(&interior->payload),
      reinterpret_cast<uintptr_t>(owned->units + 7),
      reinterpret_cast<uintptr_t>(runtime()->m_objectHeap->base()) + runtime()->m_objectHeap->size() - 8,  // free space
      0xDEADBEEF,
  };
  // The end is one past the last word, so all five words are scanned. Exact, interior and storage
  // pointers mark their owners. The free-space address and the last word match no object, and
  // untouched stays unmarked.
  om()->scanStackRange(reinterpret_cast<uintptr_t>(&words[0]), reinterpret_cast<uintptr_t>(&words[5]));
  EXPECT_EQ(exact->mark, 1);
  EXPECT_EQ(interior->mark, 1);
  EXPECT_EQ(owned->mark, 1);
  EXPECT_EQ(untouched->mark, 0);
}

TEST_F(CollectorTest, FinaliserRunsBeforeTheBlockIsFreed) {
  g_testEvents.clear();
  makeUnreferenced<TestDerived>();
  collectClean();
  ASSERT_FALSE(g_testEvents.empty());
  // The last event recorded comes from the finaliser, and the object is gone afterwards.
  EXPECT_STREQ(g_testEvents.back(), "finalize before stamp");
  EXPECT_EQ(count(), 0);
}

TEST_F(CollectorTest, ThrottledCollectionWaitsTwoSecondsAfterTheLastEnd) {
  platform::setFakeTick(100000);
  // The fake tick does not advance during a collection, so this one ends at 100000.
  collect();  // ends at 100000
  makeGarbage(3);
  platform::advanceFakeTick(1000);
  scrubStack();
  om()->gc(kGcThrottled);
  // Only 1000 ms have passed since the last end, under two seconds, so the throttled request does
  // nothing.
  EXPECT_EQ(count(), 3);  // skipped
  om()->gc(kGcFull);
  EXPECT_EQ(count(), 0);  // mode 4 runs at once
  makeGarbage(3);
  // The full collection ended at 101000, so 1999 ms later the gap is still too short. One more
  // millisecond reaches 2000, and the throttled request then runs.
  platform::advanceFakeTick(1999);
  scrubStack();
  om()->gc(kGcThrottled);
  EXPECT_EQ(count(), 3);
  platform::advanceFakeTick(1);
  scrubStack();
  om()->gc(kGcThrottled);
  EXPECT_EQ(count(), 0);
  makeGarbage(2);
  scrubStack();
  om()->gc(kGcAllocFailed);
  // Mode 9 keeps the newest object.
  EXPECT_EQ(count(), 1);
}

// In a frame of its own, so no pointer to registry entry 0 stays on the test's stack.
__attribute__((noinline)) void makeFirstCollectable() { getObjectManager()->registryAt(0)->collectable = 1; }

TEST_F(CollectorTest, ThreadObjectsSurviveUntilCollectableAndShutdownFreesAll) {
  makeUnreferenced<TestThreadLike>();
  // The unreachable thread-like object survives a collection while its collectable flag is 0.
  collectClean();
  ASSERT_EQ(count(), 1);
  makeFirstCollectable();  // its run has returned
  collectClean();
  EXPECT_EQ(count(), 0);

  // Shutdown frees everything, reachable or not, collectable or not.
  testRoot(0) = newInstance<TestNode>();
  auto* running = rawNew<TestThreadLike>();
  ASSERT_NE(running, nullptr);
  // The rooted node and the fresh thread-like object are both freed, and afterwards neither heap
  // has any bytes in use.
  om()->gc(kGcShutdown);
  EXPECT_EQ(count(), 0);
  EXPECT_EQ(runtime()->m_objectHeap->used(), 0);
  EXPECT_EQ(runtime()->m_dataHeap->used(), 0);
  testRoot(0) = nullptr;
}

TEST_F(CollectorTest, SweepMovesTheLastEntryIntoEachFreedPlace) {
  // Registry: 0 1 2 3 4 5; keep 0, 2, 5 reachable.
  Object* made[6];
  for (Object*& m : made) m = newInstance<TestNode>();
  // keep is the seventh object made, so it sits at registry entry 6.
  ObjectArray* keep = newObjectArray(nullptr, 3);
  keep->elements()[0] = made[0];
  keep->elements()[1] = made[2];
  keep->elements()[2] = made[5];
  testRoot(0) = keep;
  std::vector<uintptr_t> expected = {reinterpret_cast<uintptr_t>(made[0]), reinterpret_cast<uintptr_t>(keep),
                                     reinterpret_cast<uintptr_t>(made[2]), reinterpret_cast<uintptr_t>(made[5])};
  // Only testRoot(0) may hold the kept objects now, so the locals and keep are nulled before
  // collecting.
  for (Object*& m : made) m = nullptr;
  keep = nullptr;
  collectClean();
  // Backwards: 6 (keep) and 5 stay; 4 dies and keep moves in; 3 dies and 5
  // moves in; 2 stays; 1 dies and keep moves in: 0, keep, 2, 5.
  std::vector<uintptr_t> actual;
  for (int32_t i = 0; i < count(); ++i) actual.push_back(reinterpret_cast<uintptr_t>(om()->registryAt(i)));
  ASSERT_EQ(actual.size(), 4u);
  EXPECT_EQ(actual[0], expected[0]);
  EXPECT_EQ(actual[1], expected[1]);
  EXPECT_EQ(actual[2], expected[2]);
  EXPECT_EQ(actual[3], expected[3]);
  testRoot(0) = nullptr;
}

TEST_F(CollectorTest, RegistryGrowsByDoubling) {
  // The registry is allocated on first use: its capacity is 0 before any object and 512 after
  // keep.
  EXPECT_EQ(om()->registryCapacity(), 0);
  ObjectArray* keep = newObjectArray(nullptr, 1100);
  testRoot(0) = keep;
  EXPECT_EQ(om()->registryCapacity(), 512);
  for (int32_t i = 0; i < 511; ++i) keep->elements()[i] = newInstance<TestNode>();
  EXPECT_EQ(om()->registryCapacity(), 512);
  // keep and 511 nodes fill all 512 entries. The next node doubles the capacity to 1024, and 1101
  // entries in all need 2048.
  keep->elements()[511] = newInstance<TestNode>();
  EXPECT_EQ(om()->registryCapacity(), 1024);
  for (int32_t i = 512; i < 1100; ++i) keep->elements()[i] = newInstance<TestNode>();
  EXPECT_EQ(om()->registryCapacity(), 2048);
  collectClean();
  // keep and its 1100 nodes all survive the collection.
  EXPECT_EQ(count(), 1101);
  testRoot(0) = nullptr;
}

TEST_F(CollectorTest, FailedAllocationCollectsAndRetries) {
  // Fill the object heap with garbage; the next allocation still succeeds.
  int32_t made = 0;
  // The object-heap bytes needed for 100 nodes. The loop stops while one more batch plus 64 bytes
  // still fits.
  const int32_t batch = 100 * runtime()->m_objectHeap->needFor(sizeof(TestNode));
  while (runtime()->m_objectHeap->used() + batch < runtime()->m_objectHeap->size() - 64) {
    makeGarbage(100);
    made += 100;
  }
  scrubStack();
  LogCapture log;
  // With the heap nearly full of garbage, these 200 allocations must succeed by collecting and
  // retrying. Fewer objects than were made remain, and nothing about totalFragmentSizeNeeded is
  // logged.
  for (int32_t i = 0; i < 200; ++i) ASSERT_NE(newInstance<TestNode>(), nullptr);
  EXPECT_LT(count(), made);
  EXPECT_FALSE(log.contains("totalFragmentSizeNeeded"));
}

// Alternating live and dead arrays fragment the data heap; a large request
// then needs compaction, which must patch the live arrays' storage fields.
class CompactionTest : public CollectorTest {
 protected:
  // A 64 KiB data heap, small enough for the 40 arrays of 800 bytes below to fragment it.
  int32_t dataHeapBytes() const override { return 64 * 1024; }
};

__attribute__((noinline)) void fragmentDataHeap(ObjectArray* keep) {
  for (int32_t i = 0; i < 40; ++i) {
    IntArray* ints = newIntArray(200);  // 800 bytes
    for (int32_t k = 0; k < 200; ++k) ints->elements()[k] = i * 1000 + k;
    // Even-numbered arrays are kept, with keep[j] holding array 2j and its values 2j*1000 + k. The
    // odd ones become 800-byte holes.
    if (i % 2 == 0) keep->elements()[i / 2] = ints;
  }
}

TEST_F(CompactionTest, CollectorCompactsAndPatchesOwners) {
  ObjectArray* keep = newObjectArray(nullptr, 20);
  testRoot(0) = keep;
  fragmentDataHeap(keep);
  std::vector<void*> before;
  // Each kept array's storage address is saved to count afterwards how many moved.
  for (int32_t i = 0; i < 20; ++i) before.push_back(static_cast<IntArray*>(keep->elements()[i])->storage);
  keep = nullptr;
  scrubStack();

  // Larger than any hole left once the dead arrays are freed.
  IntArray* big = newIntArray(10000);
  ASSERT_NE(big, nullptr);
  // The request is larger than any hole, so its landing in the data heap shows that the live
  // blocks were packed together.
  EXPECT_TRUE(runtime()->m_dataHeap->contains(big->storage));

  keep = static_cast<ObjectArray*>(testRoot(0));
  int32_t moved = 0;
  for (int32_t i = 0; i < 20; ++i) {
    auto* ints = static_cast<IntArray*>(keep->elements()[i]);
    ASSERT_TRUE(runtime()->m_dataHeap->contains(ints->storage));
    // Each block's recorded owner must be the storage field that now points at it, and its values
    // must be intact.
    EXPECT_EQ(runtime()->m_dataHeap->ownerOf(ints->storage), &ints->storage);
    if (ints->storage != before[i]) ++moved;
    for (int32_t k = 0; k < 200; ++k) ASSERT_EQ(ints->elements()[k], 2 * i * 1000 + k);
  }
  EXPECT_GT(moved, 0);
  char why[256] = "";
  EXPECT_TRUE(runtime()->m_dataHeap->checkInvariants(why, sizeof why)) << why;
  testRoot(0) = nullptr;
}

TEST_F(CompactionTest, BlockHeldByAStackWordIsNotMoved) {
  ObjectArray* keep = newObjectArray(nullptr, 20);
  testRoot(0) = keep;
  fragmentDataHeap(keep);
  // Every live block is held by a raw pointer on this stack.
  int32_t* volatile raw[20];
  // elements() gives a raw pointer into each block. Held in a volatile stack array, these words
  // pin the blocks.
  for (int32_t i = 0; i < 20; ++i) raw[i] = static_cast<IntArray*>(keep->elements()[i])->elements();
  keep = nullptr;
  scrubStack();
  IntArray* big = newIntArray(10000);
  // Nothing could move, so the large request went to the C heap.
  ASSERT_NE(big, nullptr);
  EXPECT_FALSE(runtime()->m_dataHeap->contains(big->storage));
  keep = static_cast<ObjectArray*>(testRoot(0));
  // Every kept array still has its elements at the same address.
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(static_cast<IntArray*>(keep->elements()[i])->elements(), raw[i]);
  testRoot(0) = nullptr;
}

// A finaliser sees the collector's method name on the stack.
class NameProbe : public Object {
 public:
  static constexpr uint16_t kClassId = cid::CDebug;
  void finalize() override {
    char text[kStackTraceBytes];
    formatStackTrace(text, sizeof text);
    // During collection the trace names only ObjectManager::gc().
    EXPECT_STREQ(text, "stacktrace:\nObjectManager::gc()\n");
    Object::finalize();
  }
};

__attribute__((noinline)) void makeHoleThenKeep() {
  newIntArray(100);  // garbage below the kept array
  IntArray* kept = newIntArray(4);
  for (int32_t k = 0; k < 4; ++k) kept->elements()[k] = 10 + k;
  testRoot(0) = kept;
}

TEST_F(CompactionTest, StressSwitchMovesBlocksOnEveryDataAllocation) {
  makeHoleThenKeep();
  auto* kept = static_cast<IntArray*>(testRoot(0));
  // Kept off the stack: a stack word holding the address would pin the block.
  static uintptr_t before;
  before = reinterpret_cast<uintptr_t>(kept->storage);
  kept = nullptr;
  scrubStack();
  // With stress compaction on, the string's data allocation collects and compacts first, so kept's
  // storage moves to a lower address.
  setDataHeapStressCompaction(true);
  ASSERT_NE(newStringFromCString("a string long enough to need a data block"), nullptr);
  setDataHeapStressCompaction(false);
  kept = static_cast<IntArray*>(testRoot(0));
  EXPECT_LT(reinterpret_cast<uintptr_t>(kept->storage), before);
  EXPECT_EQ(runtime()->m_dataHeap->ownerOf(kept->storage), &kept->storage);
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(kept->elements()[k], 10 + k);
  char why[256] = "";
  EXPECT_TRUE(runtime()->m_dataHeap->checkInvariants(why, sizeof why)) << why;
  testRoot(0) = nullptr;
}

TEST_F(CollectorTest, GcPushesItsNameWhileItRuns) {
  makeUnreferenced<NameProbe>();
  collectClean();
  char text[kStackTraceBytes];
  formatStackTrace(text, sizeof text);
  // After the collection the trace is back to its header alone, because gc popped its name again.
  EXPECT_STREQ(text, "stacktrace:\n");
}

TEST_F(CollectorTest, StatisticsUsedBytesAndRootFrames) {
  testRoot(0) = newStringFromCString("abc");
  testRoot(1) = newIntArray(10);
  // The used bytes are exactly those of the two rooted objects: the three-unit string and the
  // ten-int array.
  EXPECT_EQ(om()->usedBytes(), 8 + 3 + 8 + 40);

  LogCapture log;
  om()->printStatistics();
  EXPECT_TRUE(log.contains("Memory allocation:"));
  EXPECT_TRUE(log.contains("\tString: "));
  EXPECT_TRUE(log.contains("\tIntArray: "));
  EXPECT_TRUE(log.contains("\tStaticClass: "));
  EXPECT_TRUE(log.contains("\tTOTAL: "));
  EXPECT_TRUE(log.contains(" (2)"));

  Object* slots[2] = {testRoot(0), testRoot(0)};
  // pushRootFrame nulls the slots it is given, though both start out holding the rooted string.
  // The frame is popped again before the roots are cleared.
  om()->pushRootFrame(slots, 2);
  EXPECT_EQ(slots[0], nullptr);
  EXPECT_EQ(slots[1], nullptr);
  om()->popRootFrame();
  testRoot(0) = nullptr;
  testRoot(1) = nullptr;
}

TEST_F(CollectorTest, MemoryDumpHasItsFraming) {
  testRoot(0) = newStringFromCString("a string long enough for a block");
  char path[] = "/tmp/nf_memdumpXXXXXX";
  // mkstemp makes a unique file, which is closed at once so writeMemDump can open it by path.
  int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  ASSERT_TRUE(om()->writeMemDump(path));
  FILE* f = std::fopen(path, "rb");
  ASSERT_NE(f, nullptr);
  unsigned char head[10];
  ASSERT_EQ(std::fread(head, 1, sizeof head, f), sizeof head);
  // Checked framing: byte 0 is 1, bytes 4 to 7 hold 129 big-endian, and bytes 8 and 9 hold 6
  // big-endian, the length of the name that follows.
  EXPECT_EQ(head[0], 1);
  EXPECT_EQ((head[4] << 24) | (head[5] << 16) | (head[6] << 8) | head[7], 129);
  EXPECT_EQ((head[8] << 8) | head[9], 6);  // "Object"
  std::fclose(f);
  // The file is removed and the root cleared, so nothing outlives the test.
  std::remove(path);
  testRoot(0) = nullptr;
}

}  // namespace
