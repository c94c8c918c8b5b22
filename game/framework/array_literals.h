#pragma once
// Array literals of class code: a new array holding the listed values, and
// arrays of such rows (int[][] and byte[][] tables of the static
// initialisers). Each row is stored into its table as soon as it is made,
// so a collection in between keeps it.

#include <cstdint>
#include <initializer_list>

#include "core/array.h"

inline IntArray* intArrayOf(std::initializer_list<int32_t> values) {
  IntArray* a = newIntArray(static_cast<int32_t>(values.size()));
  Array::fillInts(a, values);
  return a;
}

inline ShortArray* shortArrayOf(std::initializer_list<int16_t> values) {
  ShortArray* a = newShortArray(static_cast<int32_t>(values.size()));
  Array::fillShorts(a, values);
  return a;
}

inline ByteArray* byteArrayOf(std::initializer_list<int8_t> values) {
  ByteArray* a = newByteArray(static_cast<int32_t>(values.size()));
  Array::fillBytes(a, values);
  return a;
}

namespace arraylit {
template <class Row, class Make, class Element>
ObjectArray* rowsOf(std::initializer_list<std::initializer_list<Element>> rows, Make make) {
  ObjectArray* table = newObjectArray(nullptr, static_cast<int32_t>(rows.size()));
  int32_t i = 0;
  for (const auto& row : rows) {
    Row* r = make(row);
    // The row's allocation may have moved the table's storage: re-read it.
    if (table && table->elements()) table->elements()[i] = r;
    ++i;
  }
  return table;
}
}  // namespace arraylit

inline ObjectArray* intRowsOf(std::initializer_list<std::initializer_list<int32_t>> rows) {
  return arraylit::rowsOf<IntArray>(rows, intArrayOf);
}

inline ObjectArray* byteRowsOf(std::initializer_list<std::initializer_list<int8_t>> rows) {
  return arraylit::rowsOf<ByteArray>(rows, byteArrayOf);
}
