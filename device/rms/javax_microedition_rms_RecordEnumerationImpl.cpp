/*
 * Keeps an index into the store's id list and reads the count, ids and records through the store
 * on every call. currentRecordId is the bounds check; nextRecordId and previousRecordId step only
 * after it succeeds. recordThenStep adds an end check, fetches the record, then steps. The
 * rebuild, update-tracking and destroy operations do nothing.
 */
#include "device/rms/javax_microedition_rms_RecordEnumerationImpl.h"

#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/trace.h"
#include "device/rms/javax_microedition_rms_RecordStore.h"

using RecordEnumerationImpl = javax_microedition_rms_RecordEnumerationImpl;

void RecordEnumerationImpl::initFields() {
  index = 0;
  store = nullptr;
  // Fields are zeroed and store is registered as a reference before Object::construct runs.
  registerReferenceFields(this, {&store});
}

void RecordEnumerationImpl::construct(javax_microedition_rms_RecordStore* recordStore) {
  initFields();
  Object::construct();
  index = 0;
  store = recordStore;
  reset();
}

void* RecordEnumerationImpl::queryInterface(int32_t interfaceId) {
  return interfaceId == cid::javax_microedition_rms_RecordEnumeration
             ? static_cast<javax_microedition_rms_RecordEnumeration*>(this)
             : nullptr;
}

javax_microedition_rms_RecordStore* RecordEnumerationImpl::source() {
  // A collected store counts as null: this reports NullPointer and gives null, which numRecords
  // turns into 0.
  if (!isNullOrCollected(store)) return store;
  reportNullPointer();
  return nullptr;
}

int32_t RecordEnumerationImpl::numRecords() {
  javax_microedition_rms_RecordStore* s = source();
  return s ? s->getNumRecords() : 0;
}

int32_t RecordEnumerationImpl::currentRecordId() {
  javax_microedition_rms_RecordStore* s = source();
  // With 3 records, index 3 (after reading the last one forward) and index -1 (after stepping back
  // from 0) both throw.
  if (s && index >= 0 && index < s->getNumRecords()) return s->idAt(index);
  throwBadPosition();
  return 0;
}

void RecordEnumerationImpl::throwBadPosition() {
  throwNew<javax_microedition_rms_InvalidRecordIDException>(constantWithNumber(rmsconst::kVendorAndSuite, index));
}

int32_t RecordEnumerationImpl::nextRecordId() {
  int32_t id = currentRecordId();
  // On a throw the index is left where it was.
  if (testPendingException(1)) return 0;
  ++index;
  return id;
}

int32_t RecordEnumerationImpl::previousRecordId() {
  int32_t id = currentRecordId();
  if (testPendingException(1)) return 0;
  --index;
  return id;
}

ByteArray* RecordEnumerationImpl::recordThenStep(bool forward) {
  // Forward needs index < count and back needs index >= 0; the other bound is left to
  // currentRecordId.
  if (forward ? index >= numRecords() : index < 0) {
    throwBadPosition();
    return nullptr;
  }
  int32_t id = currentRecordId();
  if (testPendingException(1)) return nullptr;
  // store is used directly because currentRecordId succeeded, so source() found it.
  ByteArray* record = store->getRecord(id);
  if (testPendingException(2)) return nullptr;
  if (forward) {
    // The step goes through nextRecordId, which checks the position again; its id is dropped.
    nextRecordId();
  } else {
    previousRecordId();
  }
  return record;
}

ByteArray* RecordEnumerationImpl::nextRecord() { return recordThenStep(true); }

ByteArray* RecordEnumerationImpl::previousRecord() { return recordThenStep(false); }

bool RecordEnumerationImpl::hasNextElement() { return index < numRecords(); }

// At index 0 this gives false, yet previousRecord still returns record 0 and moves to -1.
bool RecordEnumerationImpl::hasPreviousElement() { return index > 0; }

void RecordEnumerationImpl::reset() { index = 0; }

void RecordEnumerationImpl::rebuild() {}

void RecordEnumerationImpl::keepUpdated(bool) {}

bool RecordEnumerationImpl::isKeptUpdated() { return false; }

void RecordEnumerationImpl::destroy() {}
