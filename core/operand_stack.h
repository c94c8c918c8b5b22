#pragma once
// The operand stack of a class method: 64-bit value slots in an area owned
// by the method's frame, and a parallel stack of tags kept inside the
// OperandStack. Tags: 1 a non-null reference, 0 an int, a float or a null
// reference, 2 the upper slot of a long or double. A reference takes one
// slot; a long or double takes two, the low 32 bits first (each half in a
// slot of its own). Every operation that pushes, pops, copies or reorders
// values does the same to their tags.
//
// Class code written by hand keeps its values in C++ locals and uses an
// OperandStack where the fused steps below serve it. No operation checks for
// overflow or underflow: the frame provides the slots (at most kMaxSlots).
//
//   uint64_t slots[4];
//   OperandStack stack;
//   stack.init(slots);

#include <cassert>
#include <cstdint>
#include <type_traits>

#include "core/trace.h"

class Object;

constexpr uint8_t kTagValue = 0;
constexpr uint8_t kTagReference = 1;
constexpr uint8_t kTagUpperHalf = 2;

class OperandStack {
 public:
  static constexpr int32_t kMaxSlots = 64;

  void init(uint64_t* valueArea);
  int32_t depth() const { return static_cast<int32_t>(top - base); }
  // The tag and the raw slot at the given depth below the top (0 = top).
  uint8_t tagAt(int32_t below) const { return tagTop[-1 - below]; }
  uint64_t slotAt(int32_t below) const { return top[-1 - below]; }

  // Plain pushes and pops.
  void pushInt(int32_t v) { pushSlot(static_cast<uint32_t>(v), kTagValue); }
  void pushFloat(float v);
  void pushLong(int64_t v);
  void pushDouble(double v);
  void pushRef(Object* ref);  // tag 1 when non-null, else 0
  int32_t popInt() { return static_cast<int32_t>(popSlot()); }
  float popFloat();
  int64_t popLong();
  double popDouble();
  Object* popRef() { return reinterpret_cast<Object*>(popSlot()); }

  // The fused steps.
  void pushRefDup(Object* ref);  // new followed by dup
  void pushIntDup(int32_t v);
  void pushConst(int32_t n);  // string constant n
  void dup2();                // a b -> a b a b
  void dup2x1();              // x a b -> a b x a b
  void dupX2();               // x y a -> a x y a
  // The value at the given depth below the top without popping: the long
  // whose upper slot is there when its tag is 2, the reference for tag 1,
  // else the sign-extended int.
  int64_t peek(int32_t below) const;

  // Element access: the array is checked for null and the index against its
  // storage (Array::elementAddress); after a report a store is skipped and a
  // load pushes 0 (null). The "int, float or reference" element is the
  // pointer element of an ObjectArray and the 32-bit element of any other.
  void storeIntElement();    // pop value, index, array
  void storeShortElement();  // pop value, index, array
  void loadRefElement();     // pop index, array; push the reference
  void loadIntElement();     // pop index, array; push the element
  void loadShortElement();   // pop index, array; push the signed 16-bit element
  void loadByteElement();    // pop index, array; push the signed 8-bit element

  // Field stores: pop the value and the object below it; after a null
  // object is reported ("NullPointer") the store is skipped. The field is
  // given as a member pointer, so nothing is computed from a null object.
  template <class C, class T>
  void popForField(T C::*field);
  template <class C>
  void popBoolForField(uint8_t C::*field);  // stores 1 for a non-zero value
  void popBool(uint8_t* out);

  // Pop b, then a (signed ints); nothing is pushed.
  bool cmpGe();
  bool cmpGt();
  bool cmpLe();
  bool cmpLt();
  bool cmpEq();
  bool cmpNe();
  // Pop b, then a (floats); push 0 when a = b, 1 when a > b, else -1 (also
  // when either is not a number).
  void cmpFloat();

  void arrayLength();  // pop an array, push its length (0 after a null report)
  // Pop dims sizes (the top is the innermost) and push the new array.
  void newMultiArray(const char* descriptor, int32_t dims);
  void instanceOf(int32_t classId);  // pop a reference, push the test's 0 or 1
  // Tests the top reference without popping it; a non-null reference of
  // another class logs "check cast" and the stack trace.
  void checkCast(int32_t classId);
  void newObject(int32_t classId);  // newObjectByClassId, not constructed
  void throwTop();                  // pop a Throwable and throw it
  // Logs "OperandStack dump:" and one line per slot from the top down.
  void dump() const;

  uint64_t* base;
  uint64_t* top;
  uint8_t* tagTop;
  uint8_t tags[kMaxSlots];

 private:
  void pushSlot(uint64_t value, uint8_t tag) {
    assert(tagTop < tags + kMaxSlots);
    *top++ = value;
    *tagTop++ = tag;
  }
  uint64_t popSlot() {
    --tagTop;
    return *--top;
  }
  // Pops the value and the object of a field store; null after the report.
  template <class T>
  Object* popFieldStore(T* value);
};

template <class T>
Object* OperandStack::popFieldStore(T* value) {
  if constexpr (std::is_pointer_v<T>) {
    *value = reinterpret_cast<T>(popRef());
  } else if constexpr (std::is_same_v<T, int64_t>) {
    *value = popLong();
  } else if constexpr (std::is_same_v<T, double>) {
    *value = popDouble();
  } else if constexpr (std::is_same_v<T, float>) {
    *value = popFloat();
  } else {
    static_assert(std::is_integral_v<T> && sizeof(T) <= 4, "a field of one or two slots");
    *value = static_cast<T>(popInt());
  }
  Object* obj = popRef();
  if (!obj) reportNullPointer();
  return obj;
}

template <class C, class T>
void OperandStack::popForField(T C::*field) {
  T value;
  if (Object* obj = popFieldStore(&value)) static_cast<C*>(obj)->*field = value;
}

template <class C>
void OperandStack::popBoolForField(uint8_t C::*field) {
  int32_t value;
  if (Object* obj = popFieldStore(&value)) static_cast<C*>(obj)->*field = value != 0 ? 1 : 0;
}
