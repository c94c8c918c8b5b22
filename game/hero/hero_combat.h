#pragma once
// Small helpers shared by the hero's weapons, attack sequences and context
// actions: animation sets and checked rectangle entries.

#include <cstdint>
#include <initializer_list>

#include "core/array.h"

namespace herocombat {

inline bool in(int32_t a, std::initializer_list<int32_t> set) {
  for (int32_t v : set) {
    if (v == a) return true;
  }
  return false;
}

// Entry i of a rectangle (0 outside it or without one).
inline int32_t rectAt(IntArray* r, int32_t i) { return static_cast<int32_t>(Array::getInt(r, i)); }

}  // namespace herocombat
