#pragma once
// Byte-exact writers of the level objects' data, for tests and the demo-data
// tool. Like data_writers.h they use nothing of the runtime. All numbers
// big-endian.
//
//   type tables     signed byte n, then three n-byte tables: one unused,
//                   the paint layers, the flags
//   actor block     signed 16-bit count, a second signed 16-bit count,
//                   count records, a signed 16-bit trailer
//   actor record    signed 16-bit type, signed byte n, nine signed 16-bit
//                   values (flags, sprite, animation, x, y, zone left, top,
//                   right, bottom), n signed 16-bit parameters

#include <array>
#include <cstdint>
#include <vector>

#include "tests/support/data_writers.h"

namespace testdata {

struct TypeTables {
  std::vector<int8_t> unused;  // the three tables have the same length
  std::vector<int8_t> layers;
  std::vector<int8_t> flags;
};
void putTypeTables(Bytes& out, const TypeTables& tables);

struct ActorRecord {
  int16_t type = 0;
  std::array<int16_t, 9> fixed{};  // flags, sprite, animation, x, y, zone l, t, r, b
  std::vector<int16_t> params;
};
struct ActorBlock {
  std::vector<ActorRecord> records;
  int16_t secondCount = 0;
  int16_t trailer = 0;
};
void putActorBlock(Bytes& out, const ActorBlock& block);

}  // namespace testdata
