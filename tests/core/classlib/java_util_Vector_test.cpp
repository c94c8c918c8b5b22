/*
 * Tests java_util_Vector and its subclass java_util_Stack, with each case run once on a still data
 * heap and once on a moving one. Vector methods report errors by leaving an exception pending on
 * the current thread instead of throwing. Each test therefore makes its calls and then reads and
 * clears that exception through takePending. The fixture's helpers build vectors through
 * addElement and read the storage array directly, both the live elements and the unused slots past
 * size. That lets tests check what growth, shifting and truncation leave behind. The last test has
 * two managed threads appending to one Vector at once.
 */
#include "core/classlib/java_util_Vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_lang_Runnable.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/classlib/java_util_Stack.h"
#include "core/exceptions.h"
#include "core/heap.h"
#include "core/memory.h"
#include "core/threads.h"
#include "tests/support/constant_pool_fixture.h"
#include "tests/support/test_objects.h"

namespace {

// SetUp puts this text in constant slot 172 before any case runs. The construction test expects
// exactly this text as the message of the IllegalArgumentException that a negative capacity leaves
// pending.
constexpr const char* kIllegalCapacity = "Illegal Capacity";

// Every case runs on a still data heap and on one that collects and moves
// every data block at each data-heap allocation (each growth of a Vector).
class VectorTest : public MovingConstantPoolTest {
 protected:
  void SetUp() override {
    MovingConstantPoolTest::SetUp();
    putConstant(172, kIllegalCapacity);
  }
  void TearDown() override {
    // Only the test's own thread may remain, so the threaded case must have joined its appenders
    // before the heap is torn down.
    EXPECT_EQ(ThreadTable::activeCount(), 1) << "a test left a thread running";
    MovingConstantPoolTest::TearDown();
  }

  static Object* node() { return newInstance<TestNode>(); }
  static String* str(const char* text) { return newStringFromCString(text); }

  // Several tests assert the default capacity of 10. A smaller capacity makes addElement grow the
  // storage while the vector is being filled.
  static java_util_Vector* vectorOf(std::initializer_list<Object*> elements, int32_t capacity = 10) {
    auto* v = newInstance<java_util_Vector>(capacity);
    for (Object* e : elements) v->addElement(e);
    return v;
  }
  // Slots 0 .. capacity-1 of the current storage.
  static std::vector<Object*> slots(java_util_Vector* v) {
    // Read anew from elementData on each call, since growth or a moving heap can replace or move
    // the storage. The std::vector copy keeps the pointers as they were at this moment.
    Object** at = v->elementData->elements();
    return {at, at + v->capacity()};
  }
  static std::vector<Object*> contents(java_util_Vector* v) {
    std::vector<Object*> all = slots(v);
    // Truncating to size keeps only the live elements and drops the slots from size up to
    // capacity.
    all.resize(static_cast<size_t>(v->size()));
    return all;
  }
  // The class id of the pending exception (0: none) with its message; the
  // exception is cleared.
  static uint16_t takePending(std::string* message = nullptr) {
    // The exception is cleared before returning, so every check starts with nothing pending. When
    // nothing was pending the result is 0 and message is left untouched.
    java_lang_Throwable* exc = getPendingException();
    currentThreadState()->pendingException = nullptr;
    if (!exc) return 0;
    if (message) *message = narrow(exc->getMessage());
    return exc->classId;
  }
};

NF_MOVING_HEAP_SUITE(VectorTest);

// ---- Growth ---------------------------------------------------------------

TEST_P(VectorTest, AddingGrowsByTheIncrementOrDoubles) {
  struct Case {
    int32_t initialCapacity, increment;
    std::vector<int32_t> capacityAfterEachAdd;
  };
  // Worked rows: with 10/5 the eleventh add grows 10 to 15 and the sixteenth grows 15 to 20. With
  // 0/0, doubling 0 gives 0, so the first add grows to the one slot needed, then 2, 4, 4, 8. With
  // 0/3 the increment gives 3, then 6 at the fourth add.
  const Case cases[] = {
      {10, 0, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 20}},
      {10, 5, {10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 15, 15, 15, 15, 15, 20}},
      {0, 0, {1, 2, 4, 4, 8}},
      {0, 3, {3, 3, 3, 6}},
      {1, -4, {1, 2, 4}},  // a negative increment doubles too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.initialCapacity << "/" << c.increment);
    auto* v = newInstance<java_util_Vector>(c.initialCapacity, c.increment);
    ASSERT_EQ(v->capacity(), c.initialCapacity);
    std::vector<Object*> added;
    for (int32_t expected : c.capacityAfterEachAdd) {
      Object* e = node();
      added.push_back(e);
      v->addElement(e);
      EXPECT_EQ(v->capacity(), expected);
      EXPECT_EQ(contents(v), added);  // nothing lost in the move
    }
    EXPECT_EQ(takePending(), 0);
  }
}

TEST_P(VectorTest, DefaultVectorHasTenSlots) {
  auto* v = newInstance<java_util_Vector>();
  EXPECT_EQ(v->capacity(), 10);
  // An increment of 0 means each growth doubles the capacity, as the growth cases show.
  EXPECT_EQ(v->capacityIncrement, 0);
  EXPECT_TRUE(v->isEmpty());
}

TEST_P(VectorTest, EnsureCapacitySetSizeAndTrimToSize) {
  Object* a = node();
  Object* b = node();
  Object* c = node();
  Object* d = node();
  Object* e = node();
  auto* v = vectorOf({a, b, c, d, e});

  // ensureCapacity takes the larger of doubling and the requested minimum. For 15, 2 × 10 = 20 is
  // enough. For 50, 2 × 20 = 40 falls short, so the capacity becomes exactly 50.
  v->ensureCapacity(5);  // already there
  EXPECT_EQ(v->capacity(), 10);
  v->ensureCapacity(15);  // doubling is enough
  EXPECT_EQ(v->capacity(), 20);
  v->ensureCapacity(50);  // doubling is not: the minimum itself
  EXPECT_EQ(v->capacity(), 50);
  EXPECT_EQ(contents(v), (std::vector<Object*>{a, b, c, d, e}));

  v->setSize(2);  // the slots given up are nulled
  EXPECT_EQ(v->size(), 2);
  // The first six slots show that slots 2 to 4, which held c, d and e, are now null, and slot 5
  // was null already. The capacity stays 50.
  std::vector<Object*> all = slots(v);
  EXPECT_EQ(std::vector<Object*>(all.begin(), all.begin() + 6),
            (std::vector<Object*>{a, b, nullptr, nullptr, nullptr, nullptr}));

  v->setSize(4);  // within the capacity: null elements appear
  EXPECT_EQ(contents(v), (std::vector<Object*>{a, b, nullptr, nullptr}));

  // trimToSize shrinks the storage to exactly size, here 4, and keeps the null elements along with
  // the others.
  v->trimToSize();
  EXPECT_EQ(v->capacity(), 4);
  EXPECT_EQ(contents(v), (std::vector<Object*>{a, b, nullptr, nullptr}));

  auto* small = vectorOf({a}, 10);
  small->setSize(20);  // past the capacity of 10: doubling gives 20
  EXPECT_EQ(small->capacity(), 20);
  EXPECT_EQ(small->size(), 20);
  EXPECT_EQ(small->elementAt(0), a);
  EXPECT_EQ(small->elementAt(19), nullptr);
  EXPECT_EQ(takePending(), 0);
}

TEST_P(VectorTest, ConstructionFromCapacitiesAndFromAnotherVector) {
  // A negative capacity leaves IllegalArgumentException pending but still returns an object, one
  // with no storage and a capacity of 0.
  auto* bad = newInstance<java_util_Vector>(-1, 0);
  std::string message;
  EXPECT_EQ(takePending(&message), cid::java_lang_IllegalArgumentException);
  EXPECT_EQ(message, kIllegalCapacity);
  EXPECT_EQ(bad->elementData, nullptr);
  EXPECT_EQ(bad->capacity(), 0);

  Object* a = node();
  Object* b = node();
  auto* source = vectorOf({a, nullptr, b});
  // The copy gets the source's size as its capacity (3, not the source's 10) and an increment of
  // 0. Its storage is its own but holds the same references, the null included.
  auto* copy = newInstance<java_util_Vector>(source);
  EXPECT_EQ(copy->capacity(), 3);
  EXPECT_EQ(copy->capacityIncrement, 0);
  EXPECT_EQ(contents(copy), (std::vector<Object*>{a, nullptr, b}));
  EXPECT_NE(copy->elementData, source->elementData);
  EXPECT_EQ(takePending(), 0);
}

// ---- Bounds ---------------------------------------------------------------

TEST_P(VectorTest, BadIndexesLeaveTheExceptionPendingAndChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(java_util_Vector*, Object*)> call;
    uint16_t exception;
    std::string message;
  };
  // Every ArrayIndexOutOfBoundsException message below is this constant followed by the offending
  // index. lastIndexOfFrom instead raises IndexOutOfBoundsException with the bare index as its
  // message.
  const std::string index = kConstant217;
  // elementAt, setElementAt and removeElementAt reject an index equal to size, but insertElementAt
  // accepts size and fails only at size + 1. copyInto on a null array reports 2, the last index of
  // the three elements. indexOfFrom rejects only negatives, and lastIndexOfFrom only indexes at or
  // past size, as the search test shows.
  const Case cases[] = {
      {"elementAt(size)", [](java_util_Vector* v, Object*) { v->elementAt(3); },
       cid::java_lang_ArrayIndexOutOfBoundsException, index + "3"},
      {"elementAt(-1)", [](java_util_Vector* v, Object*) { v->elementAt(-1); },
       cid::java_lang_ArrayIndexOutOfBoundsException, index + "-1"},
      {"setElementAt(size)", [](java_util_Vector* v, Object* x) { v->setElementAt(x, 3); },
       cid::java_lang_ArrayIndexOutOfBoundsException, index + "3"},
      {"setElementAt(-1)", [](java_util_Vector* v, Object* x) { v->setElementAt(x, -1); },
       cid::java_lang_ArrayIndexOutOfBoundsException, index + "-1"},
      {"removeElementAt(size)", [](java_util_Vector* v, Object*) { v->removeElementAt(3); },
       cid::java_lang_ArrayIndexOutOfBoundsException, index + "3"},
      {"removeElementAt(-1)", [](java_util_Vector* v, Object*) { v->removeElementAt(-1); },
       cid::java_lang_ArrayIndexOutOfBoundsException, index + "-1"},
      {"insertElementAt(size + 1)", [](java_util_Vector* v, Object* x) { v->insertElementAt(x, 4); },
       cid::java_lang_ArrayIndexOutOfBoundsException, index + "4"},
      {"insertElementAt(-1)", [](java_util_Vector* v, Object* x) { v->insertElementAt(x, -1); },
       cid::java_lang_ArrayIndexOutOfBoundsException, index + "-1"},
      {"lastIndexOfFrom(size)", [](java_util_Vector* v, Object* x) { v->lastIndexOfFrom(x, 3); },
       cid::java_lang_IndexOutOfBoundsException, "3"},
      {"setSize(-1)", [](java_util_Vector* v, Object*) { v->setSize(-1); },
       cid::java_lang_ArrayIndexOutOfBoundsException, index + "-1"},
      {"indexOfFrom(-1)", [](java_util_Vector* v, Object* x) { v->indexOfFrom(x, -1); },
       cid::java_lang_ArrayIndexOutOfBoundsException, index + "-1"},
      {"copyInto(null)", [](java_util_Vector* v, Object*) { v->copyInto(nullptr); },
       cid::java_lang_ArrayIndexOutOfBoundsException, index + "2"},
  };
  Object* a = node();
  Object* b = node();
  Object* c = node();
  Object* x = node();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case gets a fresh three-element vector, so one failing call cannot affect the next.
    // After the call, the size, the capacity of 10 and all ten slots must be exactly as built.
    auto* v = vectorOf({a, b, c});
    java_util_Vector* unchanged = v;
    k.call(v, x);
    std::string message;
    EXPECT_EQ(takePending(&message), k.exception);
    EXPECT_EQ(message, k.message);
    EXPECT_EQ(unchanged->size(), 3);
    EXPECT_EQ(unchanged->capacity(), 10);
    std::vector<Object*> all = slots(unchanged);
    std::vector<Object*> expected(10, nullptr);
    expected[0] = a;
    expected[1] = b;
    expected[2] = c;
    EXPECT_EQ(all, expected);
  }
}

TEST_P(VectorTest, CopyIntoFillsAnArrayLargeEnoughAndNeverWritesPastOne) {
  Object* a = node();
  Object* b = node();
  Object* c = node();
  auto* v = vectorOf({a, b, c});
  Object* marker = node();

  // A two-slot array is too short for three elements. The call faults before copying anything, so
  // even slot 0, which exists, keeps the marker.
  ObjectArray* shortArray = newObjectArray(nullptr, 2);
  shortArray->elements()[0] = marker;
  v->copyInto(shortArray);  // nothing is written, not even the slots that exist
  EXPECT_EQ(takePending(), cid::java_lang_ArrayIndexOutOfBoundsException);
  EXPECT_EQ(shortArray->elements()[0], marker);
  EXPECT_EQ(shortArray->elements()[1], nullptr);

  ObjectArray* room = newObjectArray(nullptr, 4);
  // Slot 3 lies past the three elements, so copyInto must leave its marker alone.
  room->elements()[3] = marker;
  v->copyInto(room);
  EXPECT_EQ(takePending(), 0);
  EXPECT_EQ((std::vector<Object*>(room->elements(), room->elements() + 4)), (std::vector<Object*>{a, b, c, marker}));

  auto* empty = vectorOf({});
  empty->copyInto(nullptr);  // nothing to copy: no fault
  EXPECT_EQ(takePending(), 0);
}

// ---- Shifting -------------------------------------------------------------

TEST_P(VectorTest, InsertAndRemoveShiftTheElements) {
  Object* a = node();
  Object* b = node();
  Object* c = node();
  Object* x = node();
  Object* y = node();
  auto* v = vectorOf({a, b, c});

  // Removing shifts the later elements down one place and nulls the slot left free. The capacity
  // does not shrink.
  v->removeElementAt(0);
  EXPECT_EQ(contents(v), (std::vector<Object*>{b, c}));
  EXPECT_EQ(slots(v)[2], nullptr);  // the freed last slot
  EXPECT_EQ(v->capacity(), 10);

  v->insertElementAt(x, 1);
  EXPECT_EQ(contents(v), (std::vector<Object*>{b, x, c}));
  v->insertElementAt(y, v->size());  // at size: appends
  v->insertElementAt(a, 0);
  EXPECT_EQ(contents(v), (std::vector<Object*>{a, b, x, c, y}));

  // Removing index 4 (y, the last) and then index 2 (x) leaves a, b, c, and both freed slots, 3
  // and 4, are nulled.
  v->removeElementAt(4);
  v->removeElementAt(2);
  EXPECT_EQ(contents(v), (std::vector<Object*>{a, b, c}));
  EXPECT_EQ(slots(v)[3], nullptr);
  EXPECT_EQ(slots(v)[4], nullptr);

  v->setElementAt(x, 1);
  EXPECT_EQ(contents(v), (std::vector<Object*>{a, x, c}));

  auto* full = vectorOf({a, b, c}, 3);  // inserting into a full Vector grows it first
  full->insertElementAt(x, 1);
  // Capacity 3 with increment 0 doubles to 6 before x is shifted in at index 1.
  EXPECT_EQ(full->capacity(), 6);
  EXPECT_EQ(contents(full), (std::vector<Object*>{a, x, b, c}));

  // removeElement removes the first match and reports whether there was one. By this point y is no
  // longer in v.
  EXPECT_TRUE(v->removeElement(x));
  EXPECT_FALSE(v->removeElement(y));
  EXPECT_EQ(contents(v), (std::vector<Object*>{a, c}));

  // removeAllElements nulls all ten slots but keeps the storage and its capacity.
  v->removeAllElements();
  EXPECT_TRUE(v->isEmpty());
  EXPECT_EQ(v->capacity(), 10);
  EXPECT_EQ(slots(v), std::vector<Object*>(10, nullptr));
  EXPECT_EQ(takePending(), 0);
}

// ---- Searching ------------------------------------------------------------

TEST_P(VectorTest, SearchesMatchThroughEqualsAndFindNullSlots) {
  // The vector holds "a", null, "b", "a" as distinct String objects. The searches below are given
  // other objects with equal text, so a match can only come through equals. A null argument finds
  // the null slot at index 1.
  auto* v = vectorOf({str("a"), nullptr, str("b"), str("a")});
  String* a = str("a");  // another object with the same text
  String* b = str("b");
  String* z = str("z");
  struct Case {
    const char* name;
    std::function<int32_t()> call;
    int32_t expected;
  };
  // indexOfFrom at size returns -1 without an exception. lastIndexOfFrom(a, 2) searches backwards
  // from index 2 ("b"), past the null at 1, to "a" at 0. A negative start there gives -1 with no
  // exception.
  const Case cases[] = {
      {"indexOf", [&] { return v->indexOf(a); }, 0},
      {"indexOfFrom past the first", [&] { return v->indexOfFrom(a, 1); }, 3},
      {"indexOfFrom past the last", [&] { return v->indexOfFrom(a, 4); }, -1},
      {"indexOf null", [&] { return v->indexOf(nullptr); }, 1},
      {"indexOf absent", [&] { return v->indexOf(z); }, -1},
      {"lastIndexOf", [&] { return v->lastIndexOf(a); }, 3},
      {"lastIndexOfFrom below the last", [&] { return v->lastIndexOfFrom(a, 2); }, 0},
      {"lastIndexOfFrom negative", [&] { return v->lastIndexOfFrom(b, -1); }, -1},
      {"lastIndexOf null", [&] { return v->lastIndexOf(nullptr); }, 1},
      {"contains", [&] { return int32_t{v->contains(b)}; }, 1},
      {"contains absent", [&] { return int32_t{v->contains(z)}; }, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.call(), c.expected) << c.name;
    EXPECT_EQ(takePending(), 0) << c.name;
  }
}

TEST_P(VectorTest, FirstAndLastElement) {
  auto* empty = vectorOf({});
  // On an empty vector both ends come back null, and no exception is left pending.
  EXPECT_EQ(empty->firstElement(), nullptr);
  EXPECT_EQ(empty->lastElement(), nullptr);
  EXPECT_EQ(empty->lastIndexOf(nullptr), -1);
  EXPECT_EQ(takePending(), 0);

  Object* a = node();
  Object* b = node();
  auto* v = vectorOf({a, b});
  EXPECT_EQ(v->firstElement(), a);
  EXPECT_EQ(v->lastElement(), b);
}

// ---- Stack ----------------------------------------------------------------

TEST_P(VectorTest, StackPushPopPeekAndSearch) {
  // A Stack is a Vector with the default capacity of 10, so the twelfth push grows it to 20. push
  // returns its argument.
  auto* s = newInstance<java_util_Stack>();
  EXPECT_TRUE(instanceOf(s, cid::java_util_Vector));
  EXPECT_EQ(s->capacity(), 10);
  EXPECT_TRUE(s->empty());
  Object* items[12];
  for (Object*& item : items) {
    item = node();
    EXPECT_EQ(s->push(item), item);
  }
  EXPECT_EQ(s->capacity(), 20);
  EXPECT_FALSE(s->empty());
  EXPECT_EQ(s->peek(), items[11]);
  // search counts from the top starting at 1: the last item pushed is 1 and the first of twelve is
  // 12. An object never pushed gives -1.
  EXPECT_EQ(s->search(items[11]), 1);
  EXPECT_EQ(s->search(items[10]), 2);
  EXPECT_EQ(s->search(items[0]), 12);
  EXPECT_EQ(s->search(s), -1);

  // Pops come back in reverse push order and empty the stack. Afterwards even the former bottom
  // item is not found.
  for (int32_t i = 11; i >= 0; --i) EXPECT_EQ(s->pop(), items[i]);
  EXPECT_TRUE(s->empty());
  EXPECT_EQ(s->search(items[0]), -1);
  EXPECT_EQ(takePending(), 0);
}

TEST_P(VectorTest, EmptyStackPeekAndPopLeaveTheirExceptions) {
  auto* s = newInstance<java_util_Stack>();
  // peek on an empty stack returns null and leaves EmptyStackException pending.
  EXPECT_EQ(s->peek(), nullptr);
  EXPECT_EQ(takePending(), cid::java_util_EmptyStackException);

  // pop goes on after peek's exception: the removal of index -1 replaces it.
  EXPECT_EQ(s->pop(), nullptr);
  std::string message;
  EXPECT_EQ(takePending(&message), cid::java_lang_ArrayIndexOutOfBoundsException);
  EXPECT_EQ(message, std::string(kConstant217) + "-1");
  // The failed pop removed nothing, and the capacity stays at the default 10.
  EXPECT_TRUE(s->empty());
  EXPECT_EQ(s->capacity(), 10);
}

// ---- Threads --------------------------------------------------------------

constexpr int32_t kAddsPerThread = 10000;
constexpr int32_t kAppenders = 2;

// Adds its marker to the shared Vector kAddsPerThread times, once every
// appender has begun (so the threads overlap from the first add).
class Appender : public Object, public java_lang_Runnable {
 public:
  static constexpr uint16_t kClassId = cid::CTouch;
  // Answers only the Runnable id, with the Runnable view of this object; any other id gets null.
  void* queryInterface(int32_t id) override {
    return id == cid::java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
  }
  // Each appender counts itself in, then sleeps a millisecond at a time until both have done so.
  // Their addElement calls therefore overlap instead of one thread finishing before the other
  // starts.
  void run() override {
    ++*started;
    while (started->load() < kAppenders) java_lang_Thread::sleep(1);
    for (int32_t i = 0; i < kAddsPerThread; ++i) vector->addElement(marker);
  }
  void construct(java_util_Vector* target, Object* mark, std::atomic<int32_t>* startCount) {
    // vector and marker are registered as reference fields. started is left out because it points
    // at an atomic in the test's frame, not at a managed object.
    registerReferenceFields(this, {&vector, &marker});
    Object::construct();
    vector = target;
    marker = mark;
    started = startCount;
  }
  java_util_Vector* vector;
  Object* marker;
  // This pointer is valid only while the test's frame lives; the test joins both threads before it
  // returns.
  std::atomic<int32_t>* started;
};

TEST_P(VectorTest, TwoThreadsAddingToOneVectorLoseNothing) {
  auto* v = newInstance<java_util_Vector>();
  testRoot(0) = v;  // a root while the threads run
  std::atomic<int32_t> started{0};
  // Each thread gets its own marker, so counting each marker in the result shows whose adds
  // survived.
  Object* markers[kAppenders] = {node(), node()};
  Appender* appenders[kAppenders];  // on this stack: a thread not yet started keeps nothing alive
  java_lang_Thread* threads[kAppenders];
  for (int32_t i = 0; i < kAppenders; ++i) {
    appenders[i] = newInstance<Appender>(v, markers[i], &started);
    // The thread is made in two steps: rawNew gives the Thread object, and constructRunnable binds
    // it to its appender.
    threads[i] = rawNew<java_lang_Thread>();
    threads[i]->constructRunnable(appenders[i]);
  }
  // start must not report a negative result. Both threads are started before either is joined, so
  // they run together.
  for (java_lang_Thread* t : threads) ASSERT_GE(t->start(), 0);
  for (java_lang_Thread* t : threads) t->join();

  EXPECT_EQ(v->size(), kAppenders * kAddsPerThread);
  // 20000 elements need more than 10 × 2^10 = 10240 slots, so one more doubling reaches 20480.
  EXPECT_EQ(v->capacity(), 20480);  // 10 doubled 11 times
  std::vector<Object*> all = contents(v);
  // Each marker appearing exactly kAddsPerThread times shows that no add was lost or overwritten
  // by the other thread.
  for (Object* marker : markers) EXPECT_EQ(std::count(all.begin(), all.end(), marker), kAddsPerThread);
  EXPECT_EQ(takePending(), 0);
  // The root is cleared so the vector can be collected once the test ends.
  testRoot(0) = nullptr;
}

}  // namespace
