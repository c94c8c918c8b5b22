/*
 * Serializes map and boot-table descriptions into the byte layouts given in map_writers.h, writing
 * each header before the body it counts. The optional declared fields replace only header values,
 * so a header can disagree with the cells or masks that follow it.
 */
#include "tests/support/map_writers.h"

namespace testdata {

MapLayer MapLayer::filled(int columns, int rows, uint16_t value) {
  MapLayer layer;
  layer.columns = columns;
  layer.rows = rows;
  layer.cells.assign(static_cast<size_t>(columns * rows), value);
  return layer;
}

Bytes buildMap(const MapData& map) {
  Bytes out;
  out.push_back(map.declaredCount.value_or(static_cast<uint8_t>(map.layers.size())));
  out.push_back(map.second);
  for (const MapLayer& layer : map.layers) {
    out.push_back(layer.flags);
    putU16(out, layer.declaredColumns.value_or(static_cast<uint16_t>(layer.columns)));
    putU16(out, layer.declaredRows.value_or(static_cast<uint16_t>(layer.rows)));
    // The cell count is columns times rows, whatever the declared sizes or cells.size() say: a 2x2
    // layer with three cells writes kNoTile as its fourth, and surplus cells are dropped.
    const size_t n = static_cast<size_t>(layer.columns) * static_cast<size_t>(layer.rows);
    for (size_t i = 0; i < n; ++i) putU16(out, i < layer.cells.size() ? layer.cells[i] : map::kNoTile);
  }
  return out;
}

Bytes buildBootTables(const BootTables& t) {
  Bytes out;
  out.push_back(static_cast<uint8_t>(t.slotCount));
  out.push_back(static_cast<uint8_t>(t.levelSpriteBase));
  out.push_back(static_cast<uint8_t>(t.declaredLevelCount.value_or(static_cast<int8_t>(t.mapEntries.size()))));
  out.insert(out.end(), t.mapEntries.begin(), t.mapEntries.end());
  // The mask grid follows the real mapEntries count, not declaredLevelCount, and a slotCount of
  // zero or below writes no masks.
  for (size_t level = 0; level < t.mapEntries.size(); ++level) {
    for (int slot = 0; slot < t.slotCount; ++slot) {
      const bool have = level < t.masks.size() && static_cast<size_t>(slot) < t.masks[level].size();
      putI32(out, have ? t.masks[level][static_cast<size_t>(slot)] : 0);
    }
  }
  putTypeTables(out, t.types);
  return out;
}

}  // namespace testdata
