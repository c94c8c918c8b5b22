/*
 * Registers the record store and its enumeration with setObjectFactory, pairing each class id with
 * rawNewObject of that class.
 */
#include "device/rms/device_rms_setup.h"

#include "device/rms/javax_microedition_rms_RecordEnumerationImpl.h"
#include "device/rms/javax_microedition_rms_RecordStore.h"

void installDeviceRms() {
  setObjectFactory(cid::javax_microedition_rms_RecordStore, rawNewObject<javax_microedition_rms_RecordStore>);
  setObjectFactory(cid::javax_microedition_rms_RecordEnumerationImpl,
                   rawNewObject<javax_microedition_rms_RecordEnumerationImpl>);
}
