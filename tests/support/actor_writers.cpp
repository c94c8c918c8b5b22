/*
 * Appends level-object type tables and actor blocks to a caller's buffer in big-endian order on
 * top of putU16, so a test builds a file by calling them in the file's order.
 */
#include "tests/support/actor_writers.h"

namespace testdata {

namespace {
void putI16(Bytes& out, int16_t v) { putU16(out, static_cast<uint16_t>(v)); }
void putTable(Bytes& out, const std::vector<int8_t>& table) {
  for (int8_t b : table) out.push_back(static_cast<uint8_t>(b));
}
}  // namespace

void putTypeTables(Bytes& out, const TypeTables& tables) {
  // The count is the layers table's length cut to one byte, and the other two tables are written
  // whole after it.
  out.push_back(static_cast<uint8_t>(tables.layers.size()));
  putTable(out, tables.unused);
  putTable(out, tables.layers);
  putTable(out, tables.flags);
}

void putActorBlock(Bytes& out, const ActorBlock& block) {
  putI16(out, static_cast<int16_t>(block.records.size()));
  putI16(out, block.secondCount);
  for (const ActorRecord& r : block.records) {
    putI16(out, r.type);
    out.push_back(static_cast<uint8_t>(r.params.size()));
    for (int16_t v : r.fixed) putI16(out, v);
    for (int16_t v : r.params) putI16(out, v);
  }
  putI16(out, block.trailer);
}

}  // namespace testdata
