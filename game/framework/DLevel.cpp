/*
 * Fills DLevel's static tables once at class set-up: a colour table, and per-level background
 * colours, a flag, music and alarm music numbers, and collection maxima.
 */
#include "game/framework/DLevel.h"

#include "core/statics.h"
#include "game/framework/array_literals.h"

void DLevel::staticInit() {
  DLevel_Statics& d = getStaticClass()->DLevel;
  d.colorTable = intArrayOf(
      {0x00AA00, 0xAA0000, 0x0000AA, 0xAAAA00, 0x00AAAA, 0xAAAAAA, 0x7A0000, 0x007A00, 0x007A7A, 0x7A7A7A, 0x00007A});
  d.backgroundColors =
      intArrayOf({0x151B1E, 0x151B1E, 0x649BDA, 0x151B1E, 0x030B17, 0x649BDA, 0x649BDA, 0x649BDA, 0x030B17});
  // Only levels 5 and 6 have the flag set.
  d.levelFlag = intArrayOf({0, 0, 0, 0, 0, 1, 1, 0, 0});
  d.levelMusic = intArrayOf({4, 5, 4, 5, 4, 5, 5, 4, 1, 5});
  d.alarmMusic = intArrayOf({0, 1, 0, 1, 0, 1, 1, 1, 1, 0});
  d.collectionMax = intArrayOf({2, 2, 2, 2, 0, 1, 1, 1, 2});
}
