#pragma once
// The RecordFilter interface that enumerateRecords takes. The stores ignore
// it: an enumeration always visits every record of the store.

#include <cstdint>

#include "core/class_ids.h"

class ByteArray;

class javax_microedition_rms_RecordFilter {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_rms_RecordFilter;
  virtual bool matches(ByteArray* candidate) = 0;  // 0
};
