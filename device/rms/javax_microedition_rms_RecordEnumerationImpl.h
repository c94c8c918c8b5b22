#pragma once
// javax_microedition_rms_RecordEnumerationImpl: a position in a store's live
// id list (records added or deleted later are seen at once). Its own slots 6
// to 17 hold the twelve RecordEnumeration operations in the interface's
// order; callers reach them through the interface (queryInterface(106)).
//
// A position outside the list throws
// javax_microedition_rms_InvalidRecordIDException whose message is string
// constant 1 followed by the decimal position.

#include <cstdint>

#include "core/object.h"
#include "device/rms/javax_microedition_rms_RecordEnumeration.h"

class javax_microedition_rms_RecordStore;

class javax_microedition_rms_RecordEnumerationImpl : public Object, public javax_microedition_rms_RecordEnumeration {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_rms_RecordEnumerationImpl;

  void* queryInterface(int32_t interfaceId) override;  // slot 5: 106 gives the interface

  int32_t numRecords() override;  // slot 6: the store's record count
  // slot 7: past the end throws; else the store's getRecord of the current
  // id, then one step forward.
  ByteArray* nextRecord() override;
  int32_t nextRecordId() override;  // slot 8: the current id, then one step forward
  // slot 9: before the start throws; else the store's getRecord of the
  // current id (not the one before it), then one step back.
  ByteArray* previousRecord() override;
  int32_t previousRecordId() override;  // slot 10: the current id, then one step back
  bool hasNextElement() override;       // slot 11: index < numRecords
  bool hasPreviousElement() override;   // slot 12: index > 0
  void reset() override;                // slot 13: index = 0
  void rebuild() override;              // slot 14: nothing
  void keepUpdated(bool keep) override;  // slot 15: nothing
  bool isKeptUpdated() override;        // slot 16: false
  void destroy() override;              // slot 17: nothing

  void initFields();
  // index = 0, the store, then reset.
  void construct(javax_microedition_rms_RecordStore* recordStore);

  // The id at the current position; throws outside the list.
  int32_t currentRecordId();

  int32_t index;
  javax_microedition_rms_RecordStore* store;

 private:
  // The store, or null after a "NullPointer" report.
  javax_microedition_rms_RecordStore* source();
  // InvalidRecordIDException for the current position.
  void throwBadPosition();
  // nextRecord (forward) or previousRecord: the record at the current
  // position, then one step.
  ByteArray* recordThenStep(bool forward);
};
