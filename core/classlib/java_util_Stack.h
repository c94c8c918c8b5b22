#pragma once
// java_util_Stack: a Vector used from its top. No fields of its own.
//
// peek of an empty Stack leaves java_util_EmptyStackException pending. pop
// of an empty Stack goes on after its peek: the removal of index -1 that
// follows leaves ArrayIndexOutOfBoundsException pending in its place, and
// the Stack stays empty.

#include <cstdint>

#include "core/classlib/java_util_Vector.h"

class java_util_Stack : public java_util_Vector {
 public:
  static constexpr uint16_t kClassId = cid::java_util_Stack;

  // Records the inherited reference field.
  void initFields();
  // Capacity 10, increment 0.
  void construct();

  Object* push(Object* item);  // sync: appends item and gives it back
  Object* pop();               // sync: the top element, removed
  Object* peek();              // sync: the top element
  bool empty();
  // sync: 1 for the top element, 2 for the one below, ...; -1 when absent.
  int32_t search(Object* o);
};
