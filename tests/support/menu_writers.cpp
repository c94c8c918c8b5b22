/*
 * Builds the menu file in two stages: records are flattened to bytes first, then menuTables
 * prefixes counts derived from those byte lengths, so record bytes built by hand can be wrapped
 * the same way.
 */
#include "tests/support/menu_writers.h"

namespace testdata {

Bytes menuRecords(const std::vector<MenuRecord>& menus) {
  Bytes out;
  for (const MenuRecord& m : menus) {
    for (int8_t b : {m.header, m.layout, m.firstItem, m.itemCount}) out.push_back(static_cast<uint8_t>(b));
  }
  return out;
}

Bytes menuItemRecords(const std::vector<MenuItemRecord>& items) {
  Bytes out;
  for (const MenuItemRecord& it : items) {
    // The text id is written low byte first, so 0x0102 becomes 02 01.
    out.insert(out.end(), {static_cast<uint8_t>(it.textId & 0xFF), static_cast<uint8_t>(it.textId >> 8), it.unused,
                           it.softKeys, static_cast<uint8_t>(it.visibility), static_cast<uint8_t>(it.target),
                           static_cast<uint8_t>(it.alternative), static_cast<uint8_t>(it.targetKind)});
  }
  return out;
}

Bytes menuTables(const Bytes& menuRecords, const Bytes& itemRecords) {
  Bytes out;
  putU16(out, 0);
  // Counts come from byte lengths: 9 menu bytes give a menu count of 2.
  out.push_back(static_cast<uint8_t>(menuRecords.size() / 4));
  out.push_back(static_cast<uint8_t>(itemRecords.size() / 8));
  out.insert(out.end(), menuRecords.begin(), menuRecords.end());
  out.insert(out.end(), itemRecords.begin(), itemRecords.end());
  return out;
}

}  // namespace testdata
