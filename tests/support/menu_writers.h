#pragma once
// Byte-exact writer of the menu file (big-endian, like the other files the
// boot loading reads through the data buffer), for tests, the fuzz target's
// seeds and the demo-data tool. It uses nothing of the runtime.
//
//   menu file   a 16-bit value (not used), menu count m and item count k
//               (a byte each), 4m bytes of menu records, 8k bytes of item
//               records
//   menu        header, layout, first item, item count
//   item        text id (16-bit little-endian), a byte not used, soft keys
//               (left code << 4 | right code; 11 none), visibility kind,
//               target, alternative target, target kind

#include <cstdint>
#include <vector>

#include "tests/support/data_writers.h"

namespace testdata {

struct MenuRecord {
  int8_t header = 0;
  int8_t layout = 0;
  int8_t firstItem = 0;
  int8_t itemCount = 0;
};

struct MenuItemRecord {
  uint16_t textId = 0;
  uint8_t unused = 0;
  uint8_t softKeys = 0xBB;   // no soft key
  int8_t visibility = 1;     // a kind with no rule: always open
  int8_t target = 0;
  int8_t alternative = 0;
  int8_t targetKind = 1;
};

Bytes menuRecords(const std::vector<MenuRecord>& menus);
Bytes menuItemRecords(const std::vector<MenuItemRecord>& items);
Bytes menuTables(const Bytes& menuRecords, const Bytes& itemRecords);
inline Bytes menuFile(const std::vector<MenuRecord>& menus, const std::vector<MenuItemRecord>& items) {
  return menuTables(menuRecords(menus), menuItemRecords(items));
}

}  // namespace testdata
