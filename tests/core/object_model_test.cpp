/*
 * Tests of the runtime's object model: the class records and their superclass chains, instanceof
 * through superclasses and interface sub-objects, lookups by class name, the default Object
 * virtuals, the order of steps in newInstance, and the per-class lists of reference-field offsets.
 * Each test runs on the RuntimeTest fixture and allocates through rawNew, newInstance or
 * newObjectByClassId. Results are checked against kClassNameTable, kSuperclassTable, or field
 * offsets measured with fieldOffset. Several tests write to the shared ClassInfo records, so which
 * registration comes first, and when the offset lists are freed, decide what later checks see.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cinttypes>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "core/array.h"
#include "core/string.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/test_objects.h"

namespace {

class ObjectModelTest : public RuntimeTest {};

// Byte distance from the start of the object to one of its fields, the unit the reference-offset
// lists are compared in; a field 16 bytes past obj gives 16.
int32_t fieldOffset(const void* obj, const void* field) {
  return static_cast<int32_t>(static_cast<const char*>(field) - static_cast<const char*>(obj));
}

TEST_F(ObjectModelTest, ClassRecordsFollowTheClassTable) {
  // kClassNameTable holds the names back to back, each ending in a NUL, in class-id order;
  // stepping past each terminator keeps name lined up with id.
  const char* name = kClassNameTable;
  for (int32_t id = 0; id < kClassCount; ++id) {
    ClassInfo* info = classInfoById(id);
    ASSERT_NE(info, nullptr) << id;
    EXPECT_STREQ(info->name, name);
    EXPECT_EQ(info->classId, id);
    EXPECT_EQ(info->superclassId, kSuperclassTable[id]);
    EXPECT_EQ(info->headerVtable, nullptr);
    name += std::strlen(name) + 1;
  }
  EXPECT_STREQ(classInfoById(cid::PlayerSound)->name, "PlayerSound");
  EXPECT_EQ(classInfoById(cid::Object)->superclassId, kNoSuperclass);
  // Id 200 has no record, so the lookup gives null instead of a record.
  EXPECT_EQ(classInfoById(200), nullptr);
}

// One row of the instanceof table: the id written into a plain object's header, the class tested
// against, and the answer both instanceOf and Class::isInstance must give.
struct InstanceCase {
  int32_t objectClass;
  int32_t testedClass;
  bool expected;
};

TEST_F(ObjectModelTest, InstanceOfFollowsSuperclassesAndInterfaces) {
  const InstanceCase cases[] = {
      {cid::CHero, cid::CHero, true},
      {cid::CHero, cid::CActor, true},
      {cid::CHero, cid::Object, true},
      {cid::CHero, cid::CEnemy, false},
      {cid::java_lang_ArrayIndexOutOfBoundsException, cid::java_lang_IndexOutOfBoundsException, true},
      {cid::java_lang_ArrayIndexOutOfBoundsException, cid::java_lang_RuntimeException, true},
      {cid::java_lang_ArrayIndexOutOfBoundsException, cid::java_lang_Exception, true},
      {cid::java_lang_ArrayIndexOutOfBoundsException, cid::java_lang_Throwable, true},
      {cid::java_lang_ArrayIndexOutOfBoundsException, cid::Object, true},
      {cid::java_lang_ArrayIndexOutOfBoundsException, cid::java_lang_Error, false},
      {cid::java_io_EOFException, cid::java_io_IOException, true},
      {cid::java_io_EOFException, cid::java_lang_RuntimeException, false},
      {cid::VantoNFD, cid::javax_microedition_midlet_MIDlet, true},
      {cid::CGame, cid::javax_microedition_lcdui_Displayable, true},
      {cid::java_util_Stack, cid::java_util_Vector, true},
      {cid::java_util_Vector, cid::java_util_Stack, false},
  };
  for (const InstanceCase& c : cases) {
    // Every row uses a plain Object whose classId is overwritten, so the answer comes from the
    // class tables alone and not from the allocated C++ type.
    Object* obj = rawNew<Object>();
    ASSERT_NE(obj, nullptr);
    obj->classId = static_cast<uint16_t>(c.objectClass);
    EXPECT_EQ(instanceOf(obj, c.testedClass), c.expected) << c.objectClass << " instanceof " << c.testedClass;
    EXPECT_EQ(Class::isInstance(classInfoById(c.testedClass), obj), c.expected);
  }
  // A null reference is an instance of nothing, not even Object, in either form of the test.
  EXPECT_FALSE(instanceOf(nullptr, cid::Object));
  EXPECT_FALSE(Class::isInstance(classInfoById(cid::Object), nullptr));
}

TEST_F(ObjectModelTest, InterfaceIsAnsweredByTheSubObject) {
  auto* thread = rawNew<TestThreadLike>();
  ASSERT_NE(thread, nullptr);
  // 46 is not in the superclass chain of 51; the sub-object answers it.
  EXPECT_TRUE(instanceOf(thread, cid::java_lang_Runnable));
  EXPECT_FALSE(instanceOf(thread, cid::java_util_Enumeration));

  // queryInterface gives the address of the interface sub-object, which must differ from the
  // object's own address.
  void* sub = thread->queryInterface(cid::java_lang_Runnable);
  ASSERT_NE(sub, nullptr);
  EXPECT_NE(sub, static_cast<void*>(thread));
  // The interface table pointer follows the header.
  EXPECT_EQ(static_cast<char*>(sub) - reinterpret_cast<char*>(thread), static_cast<ptrdiff_t>(sizeof(Object)));
  // An interface call through the sub-object reaches the object.
  EXPECT_EQ(static_cast<TestRunnable*>(sub)->run(), 1);
  // runs counts calls made on the object, so 1 shows the call through the sub-object landed on
  // this thread object.
  EXPECT_EQ(thread->runs, 1);
}

TEST_F(ObjectModelTest, ForNameAcceptsDotsAndUnderscoresOnly) {
  struct {
    const char* name;
    int32_t expected;  // -1: none
  } cases[] = {
      {"java.util.Vector", cid::java_util_Vector},
      {"java_util_Vector", cid::java_util_Vector},
      {"Vector", -1},
      {"java.util.Vecto", -1},
      {"java.util.Vectors", -1},
      {"Object", cid::Object},
      {"", -1},
      {"PlayerSound", cid::PlayerSound},
  };
  // Dotted and underscored full names both match. A bare class name of a packaged class, a prefix,
  // a longer name and the empty string match nothing. Object and PlayerSound, which have no
  // package, match as they stand.
  for (const auto& c : cases) {
    // forName has a C-string overload and a String overload; for every case they must agree, down
    // to giving the same record.
    ClassInfo* narrowHit = Class::forName(c.name);
    String* text = newStringFromCString(c.name);
    ClassInfo* stringHit = Class::forName(text);
    if (c.expected < 0) {
      EXPECT_EQ(narrowHit, nullptr) << c.name;
      EXPECT_EQ(stringHit, nullptr) << c.name;
    } else {
      ASSERT_NE(narrowHit, nullptr) << c.name;
      EXPECT_EQ(narrowHit->classId, c.expected);
      EXPECT_EQ(stringHit, narrowHit);
    }
  }
  // A null String gives null rather than a lookup.
  EXPECT_EQ(Class::forName(static_cast<String*>(nullptr)), nullptr);
}

TEST_F(ObjectModelTest, GetNameGivesTheUnderscoredName) {
  // getName gives the stored underscored form, even though forName also accepts the dotted one.
  EXPECT_EQ(narrow(Class::getName(classInfoById(cid::java_lang_Thread))), "java_lang_Thread");
  EXPECT_EQ(narrow(Class::getName(classInfoById(cid::com_sun_cldc_i18n_uclc_DefaultCaseConverter))),
            "com_sun_cldc_i18n_uclc_DefaultCaseConverter");
}

TEST_F(ObjectModelTest, CommonVirtualOperations) {
  Object* obj = rawNew<Object>();
  Object* other = rawNew<Object>();
  ASSERT_TRUE(obj && other);
  obj->classId = cid::CActor;

  char expected[64];
  // The expected text is built from the same pointer, because toString prints the class id and the
  // object's address in hex.
  std::snprintf(expected, sizeof expected, "Object_id=117 @0x%" PRIxPTR, reinterpret_cast<uintptr_t>(obj));
  EXPECT_EQ(narrow(obj->toString()), expected);

  // Read as int16_t, 0xFFF0 is 65520 - 65536 = -16, so the text starts with Object_id=-16.
  obj->classId = 0xFFF0;  // shown as a signed 16-bit value
  EXPECT_EQ(narrow(obj->toString()).rfind("Object_id=-16 @0x", 0), 0u);

  // equals compares identity, hashCode is the address cut to 32 bits, and a plain Object answers
  // no interface.
  EXPECT_TRUE(obj->equals(obj));
  EXPECT_FALSE(obj->equals(other));
  EXPECT_FALSE(obj->equals(nullptr));
  EXPECT_EQ(obj->hashCode(), static_cast<int32_t>(reinterpret_cast<uintptr_t>(obj)));
  EXPECT_EQ(obj->queryInterface(cid::java_lang_Runnable), nullptr);

  // LogCapture collects output from here on; clone on a plain Object gives null and logs the word
  // clone followed by an empty stack trace.
  LogCapture log;
  EXPECT_EQ(obj->clone(), nullptr);
  EXPECT_EQ(log.text(), "clone\nstacktrace:\n\n");
}

TEST_F(ObjectModelTest, CreationRunsTheStepsInOrder) {
  // g_testEvents is filled by the test objects' construction steps, so it is cleared just before
  // the creation it records.
  g_testEvents.clear();
  auto* obj = newInstance<TestDerived>();
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->classId, cid::CHero);
  EXPECT_EQ(obj->collectable, 1);
  EXPECT_EQ(obj->mark, 1);
  EXPECT_TRUE(om()->isRegistered(obj));
  // The four events show fields set from the most derived class down to the base, then bodies run
  // from the base back up.
  ASSERT_EQ(g_testEvents.size(), 4u);
  EXPECT_STREQ(g_testEvents[0], "derived fields");
  EXPECT_STREQ(g_testEvents[1], "base fields");
  EXPECT_STREQ(g_testEvents[2], "base body");
  EXPECT_STREQ(g_testEvents[3], "derived body");

  // The most derived initialiser registered first, so the class keeps the
  // complete list; the base's shorter call changed nothing.
  ClassInfo* hero = classInfoById(cid::CHero);
  ASSERT_EQ(hero->referenceCount, 2);
  EXPECT_EQ(hero->referenceOffsets[0], fieldOffset(obj, &obj->target));
  EXPECT_EQ(hero->referenceOffsets[1], fieldOffset(obj, &obj->extra));
}

TEST_F(ObjectModelTest, ThreadObjectsAreNotCollectableAtCreation) {
  auto* thread = rawNew<TestThreadLike>();
  auto* node = rawNew<TestNode>();
  ASSERT_TRUE(thread && node);
  // A thread-like object starts with collectable 0 while an ordinary node gets 1; both start with
  // mark 1.
  EXPECT_EQ(thread->collectable, 0);
  EXPECT_EQ(thread->mark, 1);
  EXPECT_EQ(node->collectable, 1);
  EXPECT_EQ(node->mark, 1);
}

TEST_F(ObjectModelTest, FirstRegistrationOfAClassWins) {
  auto* node = newInstance<TestNode>();
  ASSERT_NE(node, nullptr);
  ClassInfo* info = classInfoById(TestNode::kClassId);
  // Creating a TestNode registered its two reference fields, so the class record already holds a
  // two-entry list.
  ASSERT_EQ(info->referenceCount, 2);
  const int32_t* first = info->referenceOffsets;

  // A later registration with a one-field list leaves both the count and the very same offsets
  // array in place.
  registerReferenceFields(node, {&node->right});
  EXPECT_EQ(info->referenceCount, 2);
  EXPECT_EQ(info->referenceOffsets, first);
  EXPECT_EQ(info->referenceOffsets[1], fieldOffset(node, &node->right));

  // A second layout under the same class id gets its own map for tracing.
  auto* other = newInstance<TestOtherNode>();
  ASSERT_NE(other, nullptr);
  // referenceMapOf answers per object, so node keeps the two-entry map while other, with one
  // field, gets its own single-entry map.
  const ReferenceMap* nodeMap = referenceMapOf(node);
  const ReferenceMap* otherMap = referenceMapOf(other);
  ASSERT_TRUE(nodeMap && otherMap);
  EXPECT_EQ(nodeMap->count, 2);
  ASSERT_EQ(otherMap->count, 1);
  EXPECT_EQ(otherMap->offsets[0], fieldOffset(other, &other->only));
}

TEST_F(ObjectModelTest, FirstRegistrationsRacingKeepOneWholeList) {
  // Threads register two layouts of one class id at the same moment, round
  // after round, each round starting with no list recorded for the class.
  constexpr int kThreads = 4;
  constexpr int kRounds = 300;
  TestNode* node = newInstance<TestNode>();
  TestOtherNode* other = newInstance<TestOtherNode>();
  ASSERT_TRUE(node && other);
  std::atomic<int> round{0};
  std::atomic<int> registered{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // Each thread picks a layout by the parity of t + r, so in every round two of the four threads
    // register TestNode's two fields and two register TestOtherNode's one.
    threads.emplace_back([&, t] {
      for (int r = 1; r <= kRounds; ++r) {
        while (round.load() < r) std::this_thread::yield();
        if ((t + r) % 2 == 0)
          registerReferenceFields(node, {&node->left, &node->right});
        else
          registerReferenceFields(other, {&other->only});
        // The main thread waits for registered to reach r * kThreads, that is, until every thread
        // has finished round r.
        registered.fetch_add(1);
      }
    });
  }
  ClassInfo* info = classInfoById(TestNode::kClassId);
  for (int r = 1; r <= kRounds; ++r) {
    // The list is freed and cleared between rounds so the next round's registrations are first
    // ones again. No thread is registering at this point, because all finished the previous round
    // before the main thread went on.
    std::free(info->referenceOffsets);
    info->referenceOffsets = nullptr;
    info->referenceCount = 0;
    round.store(r);
    while (registered.load() < r * kThreads) std::this_thread::yield();
    // Once all threads have registered, some list must be recorded.
    if (!info->referenceOffsets) {
      ADD_FAILURE() << "no list recorded in round " << r;
      continue;
    }
    // The count and the offsets come from the same registration.
    if (info->referenceCount == 2) {
      EXPECT_EQ(info->referenceOffsets[1], fieldOffset(node, &node->right)) << "round " << r;
    } else {
      EXPECT_EQ(info->referenceCount, 1) << "round " << r;
      EXPECT_EQ(info->referenceOffsets[0], fieldOffset(other, &other->only)) << "round " << r;
    }
  }
  // Every worker has finished kRounds by now, so the joins do not block for long.
  for (auto& t : threads) t.join();
}

TEST_F(ObjectModelTest, NewObjectByClassId) {
  // newObjectByClassId gives an object with the requested header id, already marked.
  Object* obj = newObjectByClassId(cid::Object);
  ASSERT_NE(obj, nullptr);
  EXPECT_EQ(obj->classId, cid::Object);
  EXPECT_EQ(obj->mark, 1);
  Object* str = newObjectByClassId(cid::String);
  ASSERT_NE(str, nullptr);
  EXPECT_EQ(str->classId, cid::String);
  // For each of these classes the header id of the made object matches, and instanceOf agrees with
  // it.
  for (int32_t id : {cid::StringBuffer, cid::java_lang_ArrayIndexOutOfBoundsException, cid::java_lang_Runtime,
                     cid::javax_microedition_rms_RecordStoreNotFoundException}) {
    Object* made = newObjectByClassId(id);
    ASSERT_NE(made, nullptr) << id;
    EXPECT_EQ(made->classId, id);
    EXPECT_TRUE(instanceOf(made, id));
  }
  // Ids 129 and -1, an interface, and Math all give null instead of an object.
  EXPECT_EQ(newObjectByClassId(129), nullptr);
  EXPECT_EQ(newObjectByClassId(-1), nullptr);
  EXPECT_EQ(newObjectByClassId(cid::java_lang_Runnable), nullptr);  // an interface
  EXPECT_EQ(newObjectByClassId(cid::java_lang_Math), nullptr);      // no instances
}

TEST_F(ObjectModelTest, FreeReferenceFieldTablesClearsEveryRecord) {
  // Creating a TestNode ensures at least one record holds a list before the free.
  ASSERT_NE(newInstance<TestNode>(), nullptr);
  ASSERT_NE(classInfoById(TestNode::kClassId)->referenceOffsets, nullptr);
  // The free must leave every class record with no list and a count of zero.
  freeReferenceFieldTables();
  for (int32_t id = 0; id < kClassCount; ++id) {
    EXPECT_EQ(classInfoById(id)->referenceOffsets, nullptr);
    EXPECT_EQ(classInfoById(id)->referenceCount, 0);
  }
}

TEST_F(ObjectModelTest, CreationGivesNullWhenTheHeapIsFull) {
  // Keep everything reachable so the collection on failure frees nothing.
  ObjectArray* keep = newObjectArray(nullptr, 100000);
  ASSERT_NE(keep, nullptr);
  // Rooting the array keeps it, and every node stored in it, reachable.
  testRoot(0) = keep;
  LogCapture log;
  int32_t made = 0;
  // Allocation stops at the first null; the test expects that before 100000 nodes, with
  // totalFragmentSizeNeeded= logged on the way.
  for (; made < 100000; ++made) {
    auto* node = newInstance<TestNode>();
    if (!node) break;
    keep->elements()[made] = node;
  }
  EXPECT_LT(made, 100000);
  EXPECT_TRUE(log.contains("totalFragmentSizeNeeded="));
}

}  // namespace
