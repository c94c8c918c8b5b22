#pragma once
// Lays map data (the map writer's format, big-endian) out in CGame's map
// statics the way the level loading does: one table element per declared
// layer, the first ten layers filled from their records, a layer cut short
// by the end of the data keeping the cells read so far. A layer of more than
// maxCells cells gets no cell array (its size stays as declared). For the
// map tests, the level benchmark and the map fuzz target; it needs a
// running runtime.

#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"

namespace testdata {

inline void layOutMap(const uint8_t* data, size_t size, int64_t maxCells = int64_t{1} << 24) {
  size_t pos = 0;
  auto byte = [&]() -> int32_t { return pos < size ? data[pos++] : 0; };
  auto u16 = [&]() -> int32_t {
    const int32_t hi = byte();
    return hi << 8 | byte();
  };
  CGame_Statics::Map& m = getStaticClass()->CGame.map;
  const int32_t n = static_cast<int8_t>(byte());
  byte();
  const int32_t tables = n > 0 ? n : 0;
  m.mapLayerCount = n;
  m.mapColumns = newIntArray(tables);
  m.mapRows = newIntArray(tables);
  m.mapWidths = newIntArray(tables);
  m.mapHeights = newIntArray(tables);
  m.mapLayers = newObjectArray(nullptr, tables);
  for (int32_t i = 0; i < tables && i < 10; ++i) {
    byte();
    const int32_t w = u16();
    const int32_t h = u16();
    m.mapColumns->elements()[i] = w;
    m.mapRows->elements()[i] = h;
    m.mapWidths->elements()[i] = w * 40;
    m.mapHeights->elements()[i] = h * 40;
    const int64_t n = static_cast<int64_t>(w) * h;
    if (n > maxCells) continue;
    ShortArray* cells = newShortArray(static_cast<int32_t>(n));
    if (!cells) return;
    m.mapLayers->elements()[i] = cells;
    for (int32_t k = 0; k < n && pos < size; ++k) cells->elements()[k] = static_cast<int16_t>(u16());
  }
}

}  // namespace testdata
