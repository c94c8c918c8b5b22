/*
 * Tests of OperandStack, a stack of 64-bit slots in which each value carries a tag that tells
 * plain values, references and the upper half of a long apart. The fixture points the stack at its
 * own slot array and reads it back from the bottom up through slotAt and tagAt. Whole stack
 * contents can then be compared as Slot lists after pushes, duplications, comparisons, array and
 * field accesses, type tests, creation, throws and dumps. Error paths are checked through
 * LogCapture: a null object logs NullPointer, a failed cast logs check cast, and an index outside
 * the constant pool logs getStringConstant OOB. A second fixture supplies the constant pool that
 * pushConst reads.
 */
#include "core/operand_stack.h"

#include <gtest/gtest.h>

#include <bit>
#include <cinttypes>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/string.h"
#include "core/threads.h"
#include "tests/support/constant_pool_fixture.h"
#include "tests/support/log_capture.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/test_objects.h"

namespace {

// One slot as the stack holds it.
struct Slot {
  uint64_t value;
  uint8_t tag;
  // Defaulted equality compares the value and the tag, so a right value with a wrong tag still
  // fails.
  bool operator==(const Slot&) const = default;
};

// Prints a slot in hex with its numeric tag for failure messages.
std::ostream& operator<<(std::ostream& os, const Slot& s) {
  return os << "{0x" << std::hex << s.value << std::dec << ", tag " << int(s.tag) << "}";
}

class OperandStackTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // init makes the stack empty over the fixture's slots array, which is the storage for every
    // push.
    stack.init(slots);
  }
  // The slots from the bottom up.
  std::vector<Slot> contents() const {
    std::vector<Slot> all;
    // slotAt and tagAt count down from the top, so depth() - 1 is the bottom slot and the loop
    // walks upward.
    for (int32_t below = stack.depth() - 1; below >= 0; --below)
      all.push_back({stack.slotAt(below), stack.tagAt(below)});
    return all;
  }

  // The fixture's storage, sized to the stack's maximum slot count.
  uint64_t slots[OperandStack::kMaxSlots];
  OperandStack stack;
};

constexpr int64_t kLong = 0x0123456789ABCDEF;
// A long takes two slots, the low 32 bits tagged as a value below and the high 32 bits tagged
// kTagUpperHalf above; for kLong these are 0x89ABCDEF and 0x01234567.
constexpr Slot kLongLow{0x89ABCDEF, kTagValue};
constexpr Slot kLongHigh{0x01234567, kTagUpperHalf};

TEST_F(OperandStackTest, DuplicationsMoveValuesAndTagsTogether) {
  Object* r = newInstance<Object>();
  const Slot ref{reinterpret_cast<uintptr_t>(r), kTagReference};
  // An int is stored as its 32-bit pattern without sign extension, so -2 becomes 0xFFFFFFFE in the
  // slot.
  auto intSlot = [](int32_t v) { return Slot{static_cast<uint32_t>(v), kTagValue}; };
  struct Push {
    char kind;  // 'i' an int, 'l' a long, 'r' the reference r
    int64_t value;
  };
  struct DupCase {
    const char* what;
    std::vector<Push> pushes;
    void (OperandStack::*op)();
    std::vector<Slot> expected;  // from the bottom up
  };
  // Each case gives the pushes, the operation and the whole expected stack. A long counts as two
  // words, so dup2 of a long copies both halves and dupX2 of a reference over a long puts the copy
  // below both halves.
  const DupCase cases[] = {
      {"dup2 of two words", {{'r', 0}, {'i', 3}}, &OperandStack::dup2, {ref, intSlot(3), ref, intSlot(3)}},
      {"dup2 of a long",
       {{'i', 5}, {'l', kLong}},
       &OperandStack::dup2,
       {intSlot(5), kLongLow, kLongHigh, kLongLow, kLongHigh}},
      {"dup2x1: x a b -> a b x a b",
       {{'i', 1}, {'r', 0}, {'i', -2}},
       &OperandStack::dup2x1,
       {ref, intSlot(-2), intSlot(1), ref, intSlot(-2)}},
      {"dup2x1 of a long over a reference",
       {{'r', 0}, {'l', kLong}},
       &OperandStack::dup2x1,
       {kLongLow, kLongHigh, ref, kLongLow, kLongHigh}},
      {"dupX2: x y a -> a x y a",
       {{'i', 1}, {'r', 0}, {'i', 3}},
       &OperandStack::dupX2,
       {intSlot(3), intSlot(1), ref, intSlot(3)}},
      {"dupX2 of a reference over a long",
       {{'l', kLong}, {'r', 0}},
       &OperandStack::dupX2,
       {ref, kLongLow, kLongHigh, ref}},
  };
  for (const DupCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The stack is emptied for every case so no case sees the previous one's slots.
    stack.init(slots);
    for (const Push& p : c.pushes) {
      if (p.kind == 'r') stack.pushRef(r);
      if (p.kind == 'i') stack.pushInt(static_cast<int32_t>(p.value));
      if (p.kind == 'l') stack.pushLong(p.value);
    }
    (stack.*c.op)();
    EXPECT_EQ(contents(), c.expected);
  }
}

TEST_F(OperandStackTest, PushesTagReferencesByNullness) {
  Object* obj = newInstance<Object>();
  // A null reference is pushed as plain value 0 tagged kTagValue, and only a non-null one carries
  // kTagReference. The Dup pushes put the same slot twice, and a float goes in as its bit pattern,
  // 0x3F800000 for 1.0f.
  stack.pushRef(nullptr);
  stack.pushRef(obj);
  stack.pushRefDup(obj);
  stack.pushIntDup(-4);
  stack.pushFloat(1.0f);
  EXPECT_EQ(contents(), (std::vector<Slot>{{0, kTagValue},
                                           {reinterpret_cast<uintptr_t>(obj), kTagReference},
                                           {reinterpret_cast<uintptr_t>(obj), kTagReference},
                                           {reinterpret_cast<uintptr_t>(obj), kTagReference},
                                           {0xFFFFFFFC, kTagValue},
                                           {0xFFFFFFFC, kTagValue},
                                           {0x3F800000, kTagValue}}));
}

TEST_F(OperandStackTest, PeekReadsLongsReferencesAndSignExtendedInts) {
  Object* obj = newInstance<Object>();
  // From the bottom: two slots of -kLong, the reference, two slots of kLong, then -7, six slots in
  // all.
  stack.pushLong(-kLong);
  stack.pushRef(obj);
  stack.pushLong(kLong);
  stack.pushInt(-7);
  // peek sign-extends an int slot, so -7 reads back as -7 and not as 0xFFFFFFF9.
  EXPECT_EQ(stack.peek(0), -7);
  EXPECT_EQ(stack.peek(1), kLong);  // the upper slot: the whole long
  // Offset 3 is the reference, just below kLong's two slots; offset 4 is the upper slot of -kLong,
  // read as the whole long.
  EXPECT_EQ(stack.peek(3), reinterpret_cast<intptr_t>(obj));
  EXPECT_EQ(stack.peek(4), -kLong);
  EXPECT_EQ(stack.depth(), 6);

  // The pops go in reverse push order, and a double pushed in between round-trips exactly.
  stack.popInt();
  EXPECT_EQ(stack.popLong(), kLong);
  EXPECT_EQ(stack.popRef(), obj);
  stack.pushDouble(-0.5);
  EXPECT_EQ(stack.popDouble(), -0.5);
  EXPECT_EQ(stack.popLong(), -kLong);
}

TEST_F(OperandStackTest, IntComparisonsPopBothAndAnswer) {
  struct CmpCase {
    int32_t a, b;
    bool ge, gt, le, lt, eq, ne;
  };
  // Each row gives the answers for a >= b, a > b, a <= b, a < b, a == b and a != b; INT_MIN
  // against INT_MAX must still give less-than.
  const CmpCase cases[] = {
      {1, 2, false, false, true, true, false, true},  {2, 1, true, true, false, false, false, true},
      {2, 2, true, false, true, false, true, false},  {INT_MIN, INT_MAX, false, false, true, true, false, true},
      {-1, 0, false, false, true, true, false, true},
  };
  using Cmp = bool (OperandStack::*)();
  // Pairs each comparison with the field that holds its expected answer, so one loop runs all six
  // operations on every row.
  const std::pair<Cmp, bool CmpCase::*> ops[] = {
      {&OperandStack::cmpGe, &CmpCase::ge}, {&OperandStack::cmpGt, &CmpCase::gt}, {&OperandStack::cmpLe, &CmpCase::le},
      {&OperandStack::cmpLt, &CmpCase::lt}, {&OperandStack::cmpEq, &CmpCase::eq}, {&OperandStack::cmpNe, &CmpCase::ne},
  };
  for (const CmpCase& c : cases) {
    for (const auto& [op, expected] : ops) {
      SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
      // a is pushed first and b goes on top, so each operation answers a compared with b.
      stack.pushInt(c.a);
      stack.pushInt(c.b);
      EXPECT_EQ((stack.*op)(), c.*expected);
      // Each comparison pops both operands and pushes nothing.
      EXPECT_EQ(stack.depth(), 0);
    }
  }
}

TEST_F(OperandStackTest, CmpFloatOrdersInfinitiesAndNaN) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  struct FloatCase {
    float a, b;
    int32_t expected;
  };
  // NaN against anything, itself included, gives -1, and 0.0 equals -0.0. 1e-45f rounds to the
  // smallest positive subnormal float and must still compare greater than zero.
  const FloatCase cases[] = {
      {1.0f, 2.0f, -1},  {2.0f, 1.0f, 1},  {1.5f, 1.5f, 0},   {0.0f, -0.0f, 0}, {kInf, kInf, 0},
      {-kInf, -kInf, 0}, {kInf, -kInf, 1}, {-kInf, 3.0f, -1}, {kNaN, 1.0f, -1}, {1.0f, kNaN, -1},
      {kNaN, kNaN, -1},  {kInf, kNaN, -1}, {1e-45f, 0.0f, 1},  // the smallest step still counts
  };
  for (const FloatCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " vs " + std::to_string(c.b));
    stack.pushFloat(c.a);
    stack.pushFloat(c.b);
    // cmpFloat pops both floats and leaves one int tagged as a value.
    stack.cmpFloat();
    ASSERT_EQ(stack.depth(), 1);
    EXPECT_EQ(stack.tagAt(0), kTagValue);
    EXPECT_EQ(stack.popInt(), c.expected);
  }
}

TEST_F(OperandStackTest, ElementLoadsAndStoresFollowTheArrayClass) {
  Object* obj = newInstance<Object>();
  IntArray* ints = newIntArray(3);
  FloatArray* floats = newFloatArray(3);
  ObjectArray* objects = newObjectArray(nullptr, 3);
  ShortArray* shorts = newShortArray(3);
  CharArray* chars = newCharArray(3);
  ByteArray* bytes = newByteArray(3);
  // Element 1 of the byte array is -3 so the byte load can show sign extension.
  Array::setByte(bytes, 1, -3);

  // Pushes the array, index 1 and a value, then stores. With asRef the value goes in as a
  // reference, so an object array element gets a tagged pointer.
  auto storeInt = [&](Array* a, uint64_t rawValue, bool asRef) {
    stack.pushRef(a);
    stack.pushInt(1);
    if (asRef) {
      stack.pushRef(reinterpret_cast<Object*>(rawValue));
    } else {
      stack.pushInt(static_cast<int32_t>(rawValue));
    }
    stack.storeIntElement();
  };
  storeInt(ints, static_cast<uint32_t>(-9), false);
  // A float array takes the float's bit pattern through the same int store.
  storeInt(floats, std::bit_cast<uint32_t>(2.5f), false);
  storeInt(objects, reinterpret_cast<uintptr_t>(obj), true);
  // storeShortElement keeps the low 16 bits, 0xFFFE, for shorts and chars alike; the short reads
  // back -2 and the char 0xFFFE.
  for (Array* a : {static_cast<Array*>(shorts), static_cast<Array*>(chars)}) {
    stack.pushRef(a);
    stack.pushInt(1);
    stack.pushInt(0x1FFFE);  // the low 16 bits: -2
    stack.storeShortElement();
  }
  // Every store used up its three slots.
  ASSERT_EQ(stack.depth(), 0);
  EXPECT_EQ(ints->elements()[1], -9);
  EXPECT_EQ(floats->elements()[1], 2.5f);
  EXPECT_EQ(objects->elements()[1], obj);
  EXPECT_EQ(shorts->elements()[1], -2);
  EXPECT_EQ(chars->elements()[1], 0xFFFE);

  struct LoadCase {
    const char* what;
    Array* array;
    int32_t index;
    void (OperandStack::*op)();
    Slot expected;
  };
  const uint64_t objectBits = reinterpret_cast<uintptr_t>(obj);
  // Each load pushes one slot. loadIntElement on an object array keeps the reference tag, a null
  // element loads as 0 tagged as a value, and loadShortElement sign-extends even a char element,
  // so 0xFFFE gives -2.
  const LoadCase cases[] = {
      {"int", ints, 1, &OperandStack::loadIntElement, {static_cast<uint32_t>(-9), kTagValue}},
      {"float bits", floats, 1, &OperandStack::loadIntElement, {std::bit_cast<uint32_t>(2.5f), kTagValue}},
      {"reference as word", objects, 1, &OperandStack::loadIntElement, {objectBits, kTagReference}},
      {"reference", objects, 1, &OperandStack::loadRefElement, {objectBits, kTagReference}},
      {"null reference", objects, 0, &OperandStack::loadRefElement, {0, kTagValue}},
      {"short, signed", shorts, 1, &OperandStack::loadShortElement, {static_cast<uint32_t>(-2), kTagValue}},
      {"char as short, signed", chars, 1, &OperandStack::loadShortElement, {static_cast<uint32_t>(-2), kTagValue}},
      {"byte, signed", bytes, 1, &OperandStack::loadByteElement, {static_cast<uint32_t>(-3), kTagValue}},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    stack.pushRef(c.array);
    stack.pushInt(c.index);
    (stack.*c.op)();
    ASSERT_EQ(stack.depth(), 1);
    EXPECT_EQ((Slot{stack.slotAt(0), stack.tagAt(0)}), c.expected);
    // The stack is emptied again so the next case starts from depth 0.
    stack.init(slots);
  }
}

// A class with one field of each width a field store handles.
class FieldHolder : public Object {
 public:
  // Borrows CDebug's class id. construct registers ref as the only reference field, then runs the
  // base construct.
  static constexpr uint16_t kClassId = cid::CDebug;
  void construct() {
    registerReferenceFields(this, {&ref});
    Object::construct();
  }
  // One field per width a field store handles: 8-byte reference, long and double, 4-byte int and
  // float, 2-byte short and 1-byte flag.
  Object* ref;
  int64_t wide;
  double real;
  int32_t number;
  float single;
  int16_t half;
  uint8_t flag;
};

TEST_F(OperandStackTest, FieldStoresWriteTheirFieldOrReportANullObject) {
  FieldHolder* holder = newInstance<FieldHolder>();
  holder->ref = holder;
  // The same sequence runs against the holder and then against null. With null, each store still
  // pops its value and object, and the log starts with NullPointer.
  for (FieldHolder* target : {holder, static_cast<FieldHolder*>(nullptr)}) {
    SCOPED_TRACE(target ? "object" : "null");
    LogCapture log;
    stack.pushRef(target);
    stack.pushRef(nullptr);
    // popForField pops the value and then the object below it, and writes the value into the given
    // member.
    stack.popForField(&FieldHolder::ref);
    stack.pushRef(target);
    stack.pushLong(kLong);
    stack.popForField(&FieldHolder::wide);
    stack.pushRef(target);
    stack.pushDouble(-1.25);
    stack.popForField(&FieldHolder::real);
    stack.pushRef(target);
    stack.pushInt(-8);
    stack.popForField(&FieldHolder::number);
    stack.pushRef(target);
    stack.pushFloat(0.75f);
    stack.popForField(&FieldHolder::single);
    stack.pushRef(target);
    // The low 16 bits of 0x18001 are 0x8001, which as int16_t is 32769 - 65536 = -32767.
    stack.pushInt(0x18001);
    stack.popForField(&FieldHolder::half);
    stack.pushRef(target);
    stack.pushInt(256);  // not 0, though its low byte is
    // popBoolForField stores 1 for any nonzero int, so 256 becomes 1 and not its low byte, 0.
    stack.popBoolForField(&FieldHolder::flag);
    EXPECT_EQ(stack.depth(), 0);
    if (target) {
      EXPECT_TRUE(log.lines().empty());
    } else {
      EXPECT_EQ(log.lines().front(), "NullPointer");
    }
  }
  EXPECT_EQ(holder->ref, nullptr);  // the whole 8-byte field, from a null reference of tag 0
  EXPECT_EQ(holder->wide, kLong);
  EXPECT_EQ(holder->real, -1.25);
  EXPECT_EQ(holder->number, -8);
  EXPECT_EQ(holder->single, 0.75f);
  EXPECT_EQ(holder->half, -32767);
  EXPECT_EQ(holder->flag, 1);

  // popBool writes 0 for 0 and 1 for any other value, here -5, into the given byte; out starts at
  // 7 to show it is overwritten.
  uint8_t out = 7;
  stack.pushInt(0);
  stack.popBool(&out);
  EXPECT_EQ(out, 0);
  stack.pushInt(-5);
  stack.popBool(&out);
  EXPECT_EQ(out, 1);
}

TEST_F(OperandStackTest, ArrayLengthOfNullReportsAndGivesZero) {
  stack.pushRef(newShortArray(6));
  // arrayLength replaces the array reference with its length, tagged as a value.
  stack.arrayLength();
  EXPECT_EQ(stack.tagAt(0), kTagValue);
  EXPECT_EQ(stack.popInt(), 6);
  LogCapture log;
  stack.pushRef(nullptr);
  // A null array gives length 0 and logs NullPointer instead of failing.
  stack.arrayLength();
  EXPECT_EQ(stack.popInt(), 0);
  EXPECT_EQ(log.lines().front(), "NullPointer");
}

TEST_F(OperandStackTest, TypeTestsCastsCreationAndThrow) {
  TestThreadLike* thread = newInstance<TestThreadLike>();
  struct InstanceCase {
    Object* obj;
    int32_t classId;
    int32_t expected;
  };
  // instanceOf replaces the reference with 1 or 0; the thread passes Runnable through its
  // interface, and null passes nothing.
  const InstanceCase cases[] = {
      {thread, cid::java_lang_Runnable, 1},  // through its interface
      {thread, cid::java_lang_Thread, 1},
      {thread, cid::String, 0},
      {nullptr, cid::Object, 0},
  };
  for (const InstanceCase& c : cases) {
    stack.pushRef(c.obj);
    stack.instanceOf(c.classId);
    EXPECT_EQ(stack.tagAt(0), kTagValue);
    EXPECT_EQ(stack.popInt(), c.expected) << c.classId;
  }

  LogCapture log;
  stack.pushRef(thread);
  // Neither a passing cast nor a null one logs anything.
  stack.checkCast(cid::java_lang_Runnable);
  stack.pushRef(nullptr);
  stack.checkCast(cid::String);  // null passes every cast
  EXPECT_TRUE(log.lines().empty());
  stack.popRef();
  // With the null popped, the thread is on top again; a cast to String fails, logs check cast, and
  // leaves it in place.
  stack.checkCast(cid::String);
  EXPECT_EQ(log.lines().front(), "check cast");
  EXPECT_EQ(stack.popRef(), thread);  // the cast pops nothing

  // newObject pushes what it creates; ByteArray can't be created by class id, so a null tagged as
  // a value lands on top of the new Object.
  stack.newObject(cid::Object);
  stack.newObject(cid::ByteArray);  // not created by class id
  EXPECT_EQ(stack.tagAt(0), kTagValue);
  EXPECT_EQ(stack.popRef(), nullptr);
  EXPECT_EQ(stack.tagAt(0), kTagReference);
  EXPECT_EQ(stack.popRef()->classId, cid::Object);

  auto* exc = newInstance<java_lang_IllegalStateException>(newStringFromCString("state"));
  stack.pushRef(exc);
  // throwTop pops the exception and makes it pending on the current thread; its stack trace holds
  // only the header line.
  stack.throwTop();
  EXPECT_EQ(stack.depth(), 0);
  EXPECT_EQ(getPendingException(), exc);
  EXPECT_EQ(narrow(exc->stackTrace), "stacktrace:\n");
  // Clears the pending exception so it does not stay with the thread after the test.
  currentThreadState()->pendingException = nullptr;
}

TEST_F(OperandStackTest, DumpListsEverySlotFromTheTop) {
  String* text = newStringFromCString("x");
  stack.pushInt(-1);
  stack.pushRef(text);
  stack.pushRef(nullptr);
  stack.pushLong(kLong);
  LogCapture log;
  // dump prints one line per slot from the top, numbered -1 downward. Slots not tagged as
  // references show class=?, and the long's upper slot comes first, printed without leading zeros.
  stack.dump();
  char refLine[96];
  // The reference line depends on text's address, so it is formatted here with the same pointer.
  std::snprintf(refLine, sizeof refLine, "\t-4 value=0x%" PRIxPTR " class=String", reinterpret_cast<uintptr_t>(text));
  EXPECT_EQ(log.lines(), (std::vector<std::string>{
                             "OperandStack dump:",
                             "\t-1 value=0x1234567 class=?",
                             "\t-2 value=0x89abcdef class=?",
                             "\t-3 value=0x0 class=?",
                             refLine,
                             "\t-5 value=0xffffffff class=?",
                         }));
}

// A fixture that supplies the constant pool that pushConst reads.
class OperandStackConstantTest : public ConstantPoolTest {};

TEST_F(OperandStackConstantTest, PushConstPushesThePoolString) {
  // Two slots are enough because at most one value is on this stack at a time.
  uint64_t slots[2];
  OperandStack stack;
  stack.init(slots);
  // Pool entry 217 is a string, pushed as a tagged reference whose text must equal kConstant217.
  stack.pushConst(217);
  EXPECT_EQ(stack.tagAt(0), kTagReference);
  EXPECT_EQ(narrow(static_cast<String*>(stack.popRef())), kConstant217);

  LogCapture log;
  // kTestPoolSize is one past the last entry; the push gives a null tagged as a value and logs
  // getStringConstant OOB.
  stack.pushConst(kTestPoolSize);  // outside the pool
  EXPECT_EQ(stack.tagAt(0), kTagValue);
  EXPECT_EQ(stack.popRef(), nullptr);
  EXPECT_EQ(log.lines().front(), "getStringConstant OOB");
}

}  // namespace
