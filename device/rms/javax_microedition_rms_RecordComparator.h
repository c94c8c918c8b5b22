#pragma once
// The RecordComparator interface that enumerateRecords takes. The stores
// ignore it: an enumeration always follows the order of the store's id list.

#include <cstdint>

#include "core/class_ids.h"

class ByteArray;

class javax_microedition_rms_RecordComparator {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_rms_RecordComparator;
  static constexpr int32_t EQUIVALENT = 0;
  static constexpr int32_t FOLLOWS = 1;
  static constexpr int32_t PRECEDES = -1;
  virtual int32_t compare(ByteArray* first, ByteArray* second) = 0;  // 0
};
