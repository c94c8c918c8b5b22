#pragma once
// The vtable slot that a virtual member function pointer names.

#include <cstdint>
#include <cstring>

// Itanium C++ ABI: a pointer to a virtual member holds 1 + the slot's byte
// offset in its first word.
template <class F>
int64_t slotOf(F member) {
  static_assert(sizeof member == 16);
  int64_t word;
  std::memcpy(&word, &member, sizeof word);
  return (word - 1) / static_cast<int64_t>(sizeof(void*));
}
