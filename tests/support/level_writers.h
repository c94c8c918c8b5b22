#pragma once
// Byte-exact writers of the files the loading steps read through the data
// buffer (all big-endian), for tests and the demo-data tool. Like
// data_writers.h they use nothing of the runtime. The boot tables and the
// map are map_writers.h's, the level-object block actor_writers.h's.
//
//   trig tables   91 sine values and 90 tangent values, 32-bit each
//   (the menu file's writer is menu_writers.h's)
//   level data    a 32-bit value and three 16-bit values; the level-object
//                 block (actor_writers.h); path count (8), per path its node count c
//                 (8) and 8c + 1 bytes; cinematic count (8), per cinematic
//                 a 16-bit id, a track count k (8) and k tracks of a 16-bit
//                 value, a key count c (8) and 8c bytes

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/actor_writers.h"
#include "tests/support/data_writers.h"
#include "tests/support/menu_writers.h"

namespace testdata {

// sin[i] = 4096 x sin(i degrees), tan[i] = 4096 x tan(i degrees), rounded.
Bytes trigTables();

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
  ActorBlock actors;
  std::vector<std::vector<std::array<uint8_t, 8>>> paths;  // nodes; each path ends with endByte
  uint8_t endByte = 0xFF;
  std::vector<uint8_t> pathEndBytes;  // per path in place of endByte (the node a path loops to, 0xFF none)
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
