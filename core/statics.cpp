#include "core/statics.h"

#include "core/log.h"

bool GcRootTable::add(Object** field) {
  if (count >= kGcRootCount) {
    debugLog("GcRootTable: more than %d reference statics", kGcRootCount);
    return false;
  }
  entries[count++] = field;
  return true;
}
