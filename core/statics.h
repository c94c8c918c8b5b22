#pragma once
// The statics block: every static field of every class, followed by the
// collector's table of reference statics and the constant pool.

#include <cstdint>

class Object;
class ObjectArray;

constexpr int32_t kGcRootCount = 313;

// The addresses of the reference-typed static fields, in block order.
struct GcRootTable {
  Object** entries[kGcRootCount];
  int32_t count;

  // Enters the address of one reference static; false when the table is full.
  bool add(Object** field);
};

class StaticClass {
 public:
  GcRootTable gcRoots;
  ObjectArray* constantPool;
};
