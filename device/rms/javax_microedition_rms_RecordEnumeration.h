#pragma once
// The RecordEnumeration interface, entries 0 to 11 in this order. A caller
// asks the object's queryInterface (slot 5) for
// cid::javax_microedition_rms_RecordEnumeration and calls the entries on the
// sub-object.

#include <cstdint>

#include "core/class_ids.h"

class ByteArray;

class javax_microedition_rms_RecordEnumeration {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_rms_RecordEnumeration;
  virtual int32_t numRecords() = 0;         // 0
  virtual ByteArray* nextRecord() = 0;      // 1
  virtual int32_t nextRecordId() = 0;       // 2
  virtual ByteArray* previousRecord() = 0;  // 3
  virtual int32_t previousRecordId() = 0;   // 4
  virtual bool hasNextElement() = 0;        // 5
  virtual bool hasPreviousElement() = 0;    // 6
  virtual void reset() = 0;                 // 7
  virtual void rebuild() = 0;               // 8
  virtual void keepUpdated(bool keep) = 0;  // 9
  virtual bool isKeptUpdated() = 0;         // 10
  virtual void destroy() = 0;               // 11
};
