#pragma once
// Byte-exact writers of the level map and the boot tables, for tests and the
// demo-data tool. Both are read through the data buffer: big-endian. Like
// data_writers.h they use nothing of the runtime.
//
//   map data      layer count n (1 byte), one more byte, then per layer a
//                 flag byte, the width w and height h in tiles (16 bits
//                 each) and w x h 16-bit cells, row by row. A drawn layer's
//                 cell: bits 0-13 tile frame (0x3FFF none), bit 14 mirror
//                 vertically, bit 15 mirror horizontally; layer 2's cells
//                 are collision values (0xFFFF empty).
//   boot tables   sprite slot count, level sprite base and level count L
//                 (signed bytes), L map entries (bytes), L x slot count
//                 32-bit palette masks (level by level, slot by slot), then
//                 the level objects' type tables (actor_writers.h).

#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support/actor_writers.h"
#include "tests/support/data_writers.h"

namespace testdata {

namespace map {
constexpr uint16_t kNoTile = 0x3FFF;
constexpr uint16_t kMirrorY = 0x4000;
constexpr uint16_t kMirrorX = 0x8000;
constexpr uint16_t kEmpty = 0xFFFF;  // collision layer
}  // namespace map

struct MapLayer {
  uint8_t flags = 0;
  int columns = 0;
  int rows = 0;
  std::vector<uint16_t> cells;              // row by row; missing cells are written as kNoTile
  std::optional<uint16_t> declaredColumns;  // written in place of columns
  std::optional<uint16_t> declaredRows;     // written in place of rows

  // A layer of one value everywhere.
  static MapLayer filled(int columns, int rows, uint16_t value);
  uint16_t& at(int column, int row) { return cells[static_cast<size_t>(row * columns + column)]; }
};

struct MapData {
  std::vector<MapLayer> layers;
  uint8_t second = 0;                    // the byte after the count
  std::optional<uint8_t> declaredCount;  // written in place of layers.size()
};

Bytes buildMap(const MapData& map);

struct BootTables {
  int8_t slotCount = 0;
  int8_t levelSpriteBase = 0;
  std::vector<uint8_t> mapEntries;           // one per level
  std::vector<std::vector<int32_t>> masks;   // per level, one per slot (missing ones 0)
  TypeTables types;                          // the level objects' type tables (actor_writers.h)
  std::optional<int8_t> declaredLevelCount;  // written in place of mapEntries.size()
};

Bytes buildBootTables(const BootTables& tables);

}  // namespace testdata
