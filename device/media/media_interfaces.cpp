/*
 * Finds a player's interfaces through its queryInterface slot and matches control names without
 * regard to case.
 */
#include "device/media/media_interfaces.h"

#include "core/object.h"
#include "core/string.h"

// A null or collected object returns null without calling queryInterface.
javax_microedition_media_Player* playerOf(Object* obj) {
  if (isNullOrCollected(obj)) return nullptr;
  return static_cast<javax_microedition_media_Player*>(obj->queryInterface(cid::javax_microedition_media_Player));
}

javax_microedition_media_control_VolumeControl* volumeControlOf(Object* obj) {
  if (isNullOrCollected(obj)) return nullptr;
  return static_cast<javax_microedition_media_control_VolumeControl*>(
      obj->queryInterface(cid::javax_microedition_media_control_VolumeControl));
}

// With rateAndTempo false, only "VolumeControl" matches.
bool isControlName(String* name, bool rateAndTempo) {
  if (isNullOrCollected(name)) return false;
  if (name->equalsCStringIgnoreCase("VolumeControl")) return true;
  return rateAndTempo && (name->equalsCStringIgnoreCase("RateControl") || name->equalsCStringIgnoreCase("TempoControl"));
}
