#pragma once
// Byte-exact writers of the files the loading steps read through the data
// buffer (all big-endian), for tests and the demo-data tool. Like
// data_writers.h they use nothing of the runtime.
//
//   boot tables   slot count s8, level sprite base s8, level count L s8,
//                 L map entries (bytes), L x slot count palette masks
//                 (32-bit, level by level), then the level-object type
//                 tables: n s8 and three byte[n] (kept, paint layer, flags)
//   trig tables   91 sine values and 90 tangent values, 32-bit each
//   menu tables   a 16-bit value, menu count m and item count k (a byte
//                 each), 4m bytes of menu records, 8k bytes of item records
//   map data      layer count s8, one more byte, then per layer a flag
//                 byte, width and height in tiles (16-bit) and width x
//                 height 16-bit cells, row by row
//   level data    a 32-bit value and three 16-bit values; the level-object
//                 block (count, a second count, per object its type (16),
//                 a parameter count n (8), nine shorts and n shorts, then a
//                 trailing short); path count (8), per path its node count c
//                 (8) and 8c + 1 bytes; cinematic count (8), per cinematic
//                 a 16-bit id, a track count k (8) and k tracks of a 16-bit
//                 value, a key count c (8) and 8c bytes

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/data_writers.h"

namespace testdata {

struct BootTables {
  int8_t slotCount = 0;
  int8_t levelSpriteBase = 0;
  std::vector<uint8_t> mapEntries;          // one per level
  std::vector<std::vector<int32_t>> masks;  // [level][slot]; missing values are 0
  std::vector<uint8_t> typeKept;            // the three type tables, n each
  std::vector<uint8_t> typeLayers;
  std::vector<uint8_t> typeFlags;
  std::optional<int8_t> declaredLevelCount;  // written in place of mapEntries.size()
};
Bytes bootTables(const BootTables& t);

// sin[i] = 4096 x sin(i degrees), tan[i] = 4096 x tan(i degrees), rounded.
Bytes trigTables();

Bytes menuTables(const Bytes& menuRecords, const Bytes& itemRecords);

struct MapLayerData {
  uint8_t flag = 0;
  uint16_t width = 0;
  uint16_t height = 0;
  std::vector<int16_t> cells;  // width x height unless a test wants otherwise
};
struct MapData {
  uint8_t second = 0;
  std::vector<MapLayerData> layers;
  std::optional<int8_t> declaredLayerCount;
};
Bytes mapData(const MapData& m);

struct ActorData {
  int16_t type = 0;
  std::array<int16_t, 9> fields{};
  std::vector<int16_t> params;
};
struct CinematicTrackData {
  int16_t value = 0;
  std::vector<std::array<uint8_t, 8>> keys;
};
struct CinematicData {
  int16_t id = 0;
  std::vector<CinematicTrackData> tracks;
};
struct LevelData {
  int32_t headerA = 0;
  std::array<int16_t, 3> headerShorts{};
  std::vector<ActorData> actors;
  int16_t secondCount = 0;
  int16_t trailer = 0;
  std::vector<std::vector<std::array<uint8_t, 8>>> paths;  // nodes; each path ends with endByte
  uint8_t endByte = 0xFF;
  std::vector<CinematicData> cinematics;
  std::optional<size_t> cutAt;  // the file ends after this many bytes
};
Bytes levelData(const LevelData& l);

// The indexed data file of entries laid out one after the other in the data
// files named by fileNumbers (consecutive entries of one file), with the
// data files' contents: {index, {file number -> bytes}}.
struct IndexedSet {
  Bytes index;
  std::vector<std::pair<int32_t, Bytes>> files;
};
IndexedSet indexedSet(const std::vector<Bytes>& entries, const std::vector<uint8_t>& fileNumbers);

}  // namespace testdata
