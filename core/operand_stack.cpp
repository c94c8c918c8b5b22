/*
 * Implements the OperandStack operations that are not inline, all built on pushSlot and popSlot so
 * that each value slot moves together with its tag. A long or double becomes a low slot tagged 0
 * under a high slot tagged 2. The fused steps copy slots with their tags before they rebuild the
 * stack. Element loads and stores pop index and array through popElement, and the object steps
 * hand popped values to the runtime's allocation, type-test and throw functions. Values come off
 * in the reverse order of their pushing, so a right operand or an innermost size is popped first.
 */
#include "core/operand_stack.h"

#include <bit>
#include <cstring>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/object.h"
#include "core/string.h"

// Both stacks start empty: the value area belongs to the caller, the tag array to this object, and
// depth() counts from base.
void OperandStack::init(uint64_t* valueArea) {
  base = valueArea;
  top = valueArea;
  tagTop = tags;
}

// ---- Plain pushes and pops ----------------------------------------------------

void OperandStack::pushFloat(float v) { pushSlot(std::bit_cast<uint32_t>(v), kTagValue); }

void OperandStack::pushLong(int64_t v) {
  auto bits = static_cast<uint64_t>(v);
  pushSlot(bits & 0xFFFFFFFFu, kTagValue);
  // The high half goes on top with tag 2, so popLong and peek meet it first; 0x100000002 is pushed
  // as 2, then 1.
  pushSlot(bits >> 32, kTagUpperHalf);
}

void OperandStack::pushDouble(double v) { pushLong(std::bit_cast<int64_t>(v)); }

// A null reference is tagged 0 like an int, so tag 1 only ever marks a non-null pointer.
void OperandStack::pushRef(Object* ref) { pushSlot(reinterpret_cast<uintptr_t>(ref), ref ? kTagReference : kTagValue); }

float OperandStack::popFloat() { return std::bit_cast<float>(static_cast<uint32_t>(popSlot())); }

int64_t OperandStack::popLong() {
  uint64_t high = popSlot();
  uint64_t low = popSlot();
  // The mask drops anything above the low 32 bits of the lower slot before the halves are joined:
  // high 1 and low 2 give 0x100000002.
  return static_cast<int64_t>(high << 32 | (low & 0xFFFFFFFFu));
}

double OperandStack::popDouble() { return std::bit_cast<double>(popLong()); }

// ---- Fused steps ------------------------------------------------------------

void OperandStack::pushRefDup(Object* ref) {
  pushRef(ref);
  pushRef(ref);
}

void OperandStack::pushIntDup(int32_t v) {
  pushInt(v);
  pushInt(v);
}

void OperandStack::pushConst(int32_t n) { pushRef(getStringConstant(n)); }

namespace {
// One slot with its tag, for the reorderings below.
struct SlotCopy {
  uint64_t value;
  uint8_t tag;
};
}  // namespace

void OperandStack::dup2() {
  // Both slots are read before the first push, because each push moves top and slotAt counts from
  // it.
  SlotCopy a{slotAt(1), tagAt(1)}, b{slotAt(0), tagAt(0)};
  pushSlot(a.value, a.tag);
  pushSlot(b.value, b.tag);
}

void OperandStack::dup2x1() {
  // x a b -> a b x a b
  SlotCopy x{slotAt(2), tagAt(2)}, a{slotAt(1), tagAt(1)}, b{slotAt(0), tagAt(0)};
  // The three slots are dropped and rebuilt from the copies; slots 7 8 9 become 8 9 7 8 9.
  top -= 3;
  tagTop -= 3;
  for (const SlotCopy& s : {a, b, x, a, b}) pushSlot(s.value, s.tag);
}

void OperandStack::dupX2() {
  // x y a -> a x y a
  SlotCopy x{slotAt(2), tagAt(2)}, y{slotAt(1), tagAt(1)}, a{slotAt(0), tagAt(0)};
  top -= 3;
  tagTop -= 3;
  for (const SlotCopy& s : {a, x, y, a}) pushSlot(s.value, s.tag);
}

int64_t OperandStack::peek(int32_t below) const {
  uint64_t slot = slotAt(below);
  switch (tagAt(below)) {
    case kTagUpperHalf:
      // A tag-2 slot is the upper half, so its low half lies one slot deeper, at below + 1.
      return static_cast<int64_t>(slot << 32 | (slotAt(below + 1) & 0xFFFFFFFFu));
    case kTagReference:
      return static_cast<int64_t>(slot);
    default:
      // Any other slot is cut to 32 bits and sign-extended, so a float comes back as its bit
      // pattern.
      return static_cast<int32_t>(slot);
  }
}

// ---- Element access -------------------------------------------------------------

namespace {


// Element width 0 asks for the "int, float or reference" element: the
// pointer element of an ObjectArray, the 32-bit element of any other array.
constexpr int32_t kWordElement = 0;

struct Element {
  Object* array;
  void* at;  // null after a report
};

// Pops index and array; the element after the checks.
Element popElement(OperandStack& stack, int32_t size) {
  int32_t index = stack.popInt();
  Object* array = stack.popRef();
  // An ObjectArray holds 8-byte pointers and any other array 32-bit elements; elementAddress
  // checks the index against that size.
  if (size == kWordElement) size = isObjectArray(array) ? 8 : 4;
  return {array, Array::elementAddress(array, index, size)};
}

// The element's value; 0 when there is no element.
template <class T>
T read(const Element& e) {
  T value{};
  // A null address, left by a reported failure, keeps the zero value.
  if (e.at) std::memcpy(&value, e.at, sizeof value);
  return value;
}

template <class T>
void write(const Element& e, T value) {
  if (e.at) std::memcpy(e.at, &value, sizeof value);
}

}  // namespace

void OperandStack::storeIntElement() {
  uint64_t value = popSlot();
  Element e = popElement(*this, kWordElement);
  // The value was popped whole, so an ObjectArray stores the full 64-bit slot and any other array
  // only its low 32 bits.
  if (isObjectArray(e.array)) {
    write(e, value);
  } else {
    write(e, static_cast<uint32_t>(value));
  }
}

void OperandStack::storeShortElement() {
  auto value = static_cast<int16_t>(popInt());
  write(popElement(*this, sizeof value), value);
}

void OperandStack::loadRefElement() {
  Element e = popElement(*this, kWordElement);
  pushRef(isObjectArray(e.array) ? read<Object*>(e) : reinterpret_cast<Object*>(uintptr_t{read<uint32_t>(e)}));
}

void OperandStack::loadIntElement() {
  Element e = popElement(*this, kWordElement);
  if (isObjectArray(e.array)) {
    pushRef(read<Object*>(e));
  } else {
    pushInt(read<int32_t>(e));
  }
}

void OperandStack::loadShortElement() { pushInt(read<int16_t>(popElement(*this, sizeof(int16_t)))); }

void OperandStack::loadByteElement() { pushInt(read<int8_t>(popElement(*this, sizeof(int8_t)))); }

// Any non-zero int is stored as 1, so the byte only ever holds 0 or 1.
void OperandStack::popBool(uint8_t* out) { *out = popInt() != 0 ? 1 : 0; }

// ---- Comparisons --------------------------------------------------------------

bool OperandStack::cmpGe() {
  // b was pushed last and so comes off first; after pushes of 3 and 5, cmpLt gives 3 < 5, true.
  int32_t b = popInt();
  return popInt() >= b;
}
bool OperandStack::cmpGt() {
  int32_t b = popInt();
  return popInt() > b;
}
bool OperandStack::cmpLe() {
  int32_t b = popInt();
  return popInt() <= b;
}
bool OperandStack::cmpLt() {
  int32_t b = popInt();
  return popInt() < b;
}
bool OperandStack::cmpEq() {
  int32_t b = popInt();
  return popInt() == b;
}
bool OperandStack::cmpNe() {
  int32_t b = popInt();
  return popInt() != b;
}

void OperandStack::cmpFloat() {
  // Compared directly: a difference would turn equal infinities into NaN.
  float b = popFloat();
  float a = popFloat();
  // Each comparison with a NaN is false, so a NaN operand gives -1.
  pushInt(a == b ? 0 : a > b ? 1 : -1);
}

// ---- Objects ------------------------------------------------------------------

void OperandStack::arrayLength() {
  Object* array = popRef();
  if (!array) {
    reportNullPointer();
    // Pushing 0 after the report leaves the stack as deep as a successful call would.
    pushInt(0);
    return;
  }
  pushInt(static_cast<Array*>(array)->length);
}

void OperandStack::newMultiArray(const char* descriptor, int32_t dims) {
  constexpr int32_t kMaxDims = 255;
  int32_t sizes[kMaxDims];
  if (dims > kMaxDims) dims = kMaxDims;
  // i runs downwards because the innermost size is on top; after pushes of 3 and then 4, sizes
  // becomes {3, 4}.
  for (int32_t i = dims - 1; i >= 0; --i) sizes[i] = popInt();
  pushRef(::newMultiArray(descriptor, sizes, dims));
}

void OperandStack::instanceOf(int32_t classId) { pushInt(::instanceOf(popRef(), classId) ? 1 : 0); }

void OperandStack::checkCast(int32_t classId) {
  // The reference stays on the stack; a null passes the cast unreported.
  Object* ref = reinterpret_cast<Object*>(slotAt(0));
  if (ref && !::instanceOf(ref, classId)) reportFailure("check cast");
}

void OperandStack::newObject(int32_t classId) { pushRef(newObjectByClassId(classId)); }

void OperandStack::throwTop() { throwException(static_cast<java_lang_Throwable*>(popRef())); }

void OperandStack::dump() const {
  debugLog("OperandStack dump:");
  for (int32_t below = 0; below < depth(); ++below) {
    uint64_t slot = slotAt(below);
    const char* name = "?";
    // Only a non-null reference slot is asked for its class; every other slot prints "?".
    if (tagAt(below) == kTagReference && slot != 0) {
      ClassInfo* info = classInfoOf(reinterpret_cast<Object*>(slot));
      if (info) name = info->name;
    }
    debugLog("\t%d value=0x%llx class=%s", -1 - below, static_cast<unsigned long long>(slot), name);
  }
}
