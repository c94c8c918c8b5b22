// The map data and boot tables as the writers lay them out, read back with
// the data buffer's big-endian readers the way the loading steps read them,
// and the map as the tests lay it out in the statics.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/array.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/framework/CGame.h"
#include "tests/game/framework/game_statics_fixture.h"
#include "tests/support/map_tables.h"
#include "tests/support/map_writers.h"

namespace {

using namespace testdata;

// Fixture that puts hand-built bytes into the game's data buffer so the static readers can be
// checked against what the writers emit.
class MapDataReadBack : public GameStaticsTest {
 protected:
  // The bytes as the data buffer's content, cursor at 0.
  void load(const Bytes& bytes) {
    // Replaces the buffer and its length and rewinds the cursor, so each read starts at the first
    // byte and stops at the array's end.
    CGame_Statics::DataBuffer& d = statics()->CGame.data;
    ByteArray* array = newByteArray(static_cast<int32_t>(bytes.size()));
    // The copy is skipped for empty input because memcpy from a null pointer is undefined even
    // when the size is 0.
    if (!bytes.empty()) std::memcpy(array->elements(), bytes.data(), bytes.size());
    d.dataBytes = array;
    d.dataLength = array->length;
    d.dataPos = 0;
  }
  static std::vector<int32_t> bytesOf(ByteArray* a) {
    std::vector<int32_t> out;
    // A null array gives an empty vector instead of a crash.
    for (int32_t i = 0; a && i < a->length; ++i) out.push_back(a->elements()[i]);
    return out;
  }
};

// A map is laid out as a layer-count byte and a second byte, then each layer as a flag byte,
// column and row shorts, and its cells row by row; so cell (2,1) of the 3-wide layer is the sixth,
// index 2 + 1*3 = 5.
TEST_F(MapDataReadBack, MapLayersReadBackBigEndian) {
  MapData map;
  map.second = 0x5A;
  map.layers = {MapLayer::filled(3, 2, 0x8005), MapLayer::filled(1, 1, 0xFFFF)};
  map.layers[0].flags = 0x81;
  map.layers[0].at(2, 1) = 0x4123;
  load(buildMap(map));
  EXPECT_EQ(CGame::readDataByte(), 2);
  EXPECT_EQ(CGame::readDataByte(), 0x5A);
  EXPECT_EQ(CGame::readDataByte(), -127);  // the flag byte, signed
  EXPECT_EQ(CGame::readDataShort(), 3);
  EXPECT_EQ(CGame::readDataShort(), 2);
  std::vector<int32_t> cells;
  // readDataShort returns the value signed, as the last layer's 0xFFFF reading -1 shows, so the
  // mask keeps 0x8005 comparable.
  for (int i = 0; i < 6; ++i) cells.push_back(CGame::readDataShort() & 0xFFFF);
  EXPECT_EQ(cells, (std::vector<int32_t>{0x8005, 0x8005, 0x8005, 0x8005, 0x8005, 0x4123}));
  EXPECT_EQ(CGame::readDataByte(), 0);
  EXPECT_EQ(CGame::readDataShort(), 1);
  EXPECT_EQ(CGame::readDataShort(), 1);
  EXPECT_EQ(CGame::readDataShort(), -1);
  EXPECT_EQ(statics()->CGame.data.dataPos, statics()->CGame.data.dataLength);
}

TEST_F(MapDataReadBack, LaidOutMapTables) {
  MapData map;
  map.layers = {MapLayer::filled(3, 2, 7), MapLayer::filled(1, 4, 9)};
  // The third, undeclared layer is laid out as an empty array. Widths and heights are 40 pixels a
  // cell: 3 columns give 120 and 4 rows give 160.
  map.declaredCount = 3;  // one layer more than the data holds
  const Bytes bytes = buildMap(map);
  layOutMap(bytes.data(), bytes.size());
  const CGame_Statics::Map& m = statics()->CGame.map;
  EXPECT_EQ(m.mapLayerCount, 3);
  EXPECT_EQ(m.mapColumns->elements()[1], 1);
  EXPECT_EQ(m.mapRows->elements()[1], 4);
  EXPECT_EQ(m.mapWidths->elements()[0], 120);
  EXPECT_EQ(m.mapHeights->elements()[1], 160);
  EXPECT_EQ(static_cast<ShortArray*>(m.mapLayers->elements()[0])->elements()[5], 7);
  EXPECT_EQ(static_cast<ShortArray*>(m.mapLayers->elements()[2])->length, 0);
}

TEST_F(MapDataReadBack, BootTablesReadBackInTheirOrder) {
  BootTables t;
  t.slotCount = 3;
  t.levelSpriteBase = 2;
  t.mapEntries = {4, 9};
  t.masks = {{1, 0x100, -1}, {2}};
  t.types = {{5, 6}, {10, 100}, {1, -1}};
  Bytes bytes = buildBootTables(t);
  // 36 bytes: slot count, level sprite base and map-entry count, two entries, one 4-byte mask per
  // slot for each of two mask sets, the type count, then three tables of two type bytes.
  EXPECT_EQ(bytes.size(), 3u + 2 + 4 * 2 * 3 + 1 + 3 * 2);
  load(bytes);
  EXPECT_EQ(CGame::readDataByte(), 3);
  EXPECT_EQ(CGame::readDataByte(), 2);
  EXPECT_EQ(CGame::readDataByte(), 2);
  EXPECT_EQ(CGame::readDataByte(), 4);
  EXPECT_EQ(CGame::readDataByte(), 9);
  std::vector<int32_t> masks;
  for (int i = 0; i < 6; ++i) masks.push_back(CGame::readDataInt());
  EXPECT_EQ(masks, (std::vector<int32_t>{1, 0x100, -1, 2, 0, 0}));  // missing masks are 0
  // Reads from the current cursor, so it only lines up once all six mask ints have been consumed.
  CActor::loadTypeTables();
  ASSERT_EQ(getPendingException(), nullptr);
  EXPECT_EQ(bytesOf(statics()->CActor.typeLayer), (std::vector<int32_t>{10, 100}));
  EXPECT_EQ(bytesOf(statics()->CActor.typeFlags), (std::vector<int32_t>{1, -1}));
  EXPECT_EQ(statics()->CGame.data.dataPos, static_cast<int32_t>(bytes.size()));
}

}  // namespace
