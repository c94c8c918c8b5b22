// The tile map: the collision layer's queries and edits, and the tile
// painter through the camera into the 800x480 back buffer.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/game/framework/map_fixture.h"

namespace {

using namespace testdata;
using namespace mapfix;

TEST_F(MapTest, TileAtRemapsTheLowByteOfLayerTwo) {
  struct Case {
    uint16_t raw;
    int32_t expected;
  } cases[] = {
      {0xFFFF, 0},  {0x0009, 1},  {0x0001, -127}, {0x0007, -125}, {0x0008, 5}, {0x000B, -126},
      {0x0141, 65}, {0x0040, 64}, {0x00FE, -2},   {0x0000, 0},    {0x0003, 3}, {0x01FF, 0},
  };
  MapData map = plainMap(4, 3);
  for (const Case& c : cases) {
    map.layers[2].at(1, 1) = c.raw;
    installMap(map);
    EXPECT_EQ(CGame::tileAt(40, 40), c.expected) << std::hex << c.raw;
    EXPECT_EQ(CGame::tileAt(79, 79), c.expected) << std::hex << c.raw;
  }
}

TEST_F(MapTest, TileAtOutsideLayerTwoIsMinusOne) {
  MapData map = plainMap(4, 3);
  map.layers[2].at(0, 0) = 0x0003;
  map.layers[2].at(3, 2) = 0x0004;
  installMap(map);
  EXPECT_EQ(CGame::tileAt(39, 39), 3);  // the first tile
  EXPECT_EQ(CGame::tileAt(159, 119), 4);
  EXPECT_EQ(CGame::tileAt(-1, 0), -1);
  EXPECT_EQ(CGame::tileAt(0, -1), -1);
  EXPECT_EQ(CGame::tileAt(160, 0), -1);
  EXPECT_EQ(CGame::tileAt(0, 120), -1);

  // Layer 2 smaller than layer 0: its own size decides.
  map.layers[2] = MapLayer::filled(2, 2, 0x0009);
  installMap(map);
  EXPECT_EQ(CGame::tileAt(79, 79), 1);
  EXPECT_EQ(CGame::tileAt(80, 0), -1);

  // A map of two layers has no collision layer; no map at all neither.
  map.layers.resize(2);
  installMap(map);
  EXPECT_EQ(CGame::tileAt(0, 0), -1);
  statics()->CGame.map.mapLayers = nullptr;
  EXPECT_EQ(CGame::tileAt(0, 0), -1);
}

TEST_F(MapTest, EditModes) {
  struct Case {
    int8_t mode;
    uint16_t before;
    uint16_t after;
  } cases[] = {
      {64, 0xFFFF, 0x0040}, {64, 0x0003, 0x0043},   {0, 0x0040, 0xFFFF},    {0, 0x0043, 0x0003},  {0, 0xFFFF, 0xFFFF},
      {-3, 0x0005, 0xFFFF}, {-125, 0xFFFF, 0x0007}, {-127, 0x0043, 0x0001}, {-4, 0x00C3, 0x0042}, {-4, 0x0080, 0xFFFF},
      {-4, 0xFFFF, 0xFFFF}, {-4, 0x0141, 0x0040},   {5, 0x0043, 0x0043},    {-1, 0xFFFF, 0xFFFF},
  };
  MapData map = plainMap(3, 3);
  for (const Case& c : cases) {
    map.layers[2].at(1, 1) = c.before;
    installMap(map);
    CGame::editCollisionRect(45, 79, 1, 1, c.mode);
    EXPECT_EQ(static_cast<uint16_t>(collisionCell(1, 1)), c.after) << int(c.mode) << " on " << std::hex << c.before;
    EXPECT_EQ(static_cast<uint16_t>(collisionCell(0, 0)), 0xFFFF);  // untouched
  }
  // The raw values the two fixed modes write read back as their modes.
  installMap(plainMap(3, 3));
  CGame::editCollisionRect(0, 0, 1, 1, -125);
  CGame::editCollisionRect(40, 0, 1, 1, -127);
  EXPECT_EQ(CGame::tileAt(0, 0), -125);
  EXPECT_EQ(CGame::tileAt(40, 0), -127);
  // A mark on an empty tile, then the unmark: empty again.
  CGame::editCollisionRect(80, 80, 1, 1, 64);
  EXPECT_EQ(static_cast<uint16_t>(collisionCell(2, 2)), 0x0040);
  CGame::editCollisionRect(80, 80, 1, 1, 0);
  EXPECT_EQ(collisionCell(2, 2), -1);
}

TEST_F(MapTest, EditBlockStaysInsideLayerTwo) {
  installMap(plainMap(4, 3));
  // rows x columns from the tile holding (x, y).
  CGame::editCollisionRect(41, 1, 2, 3, -125);
  std::vector<int16_t> got;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) got.push_back(collisionCell(c, r));
  }
  EXPECT_EQ(got, (std::vector<int16_t>{-1, 7, 7, 7, -1, 7, 7, 7, -1, -1, -1, -1}));

  // A block past the right and bottom edges edits only what lies inside;
  // nothing wraps into the next row and nothing past the array is written.
  installMap(plainMap(4, 3));
  CGame::editCollisionRect(120, 80, 5, 5, -127);
  got.clear();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) got.push_back(collisionCell(c, r));
  }
  EXPECT_EQ(got, (std::vector<int16_t>{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1}));
  // Wholly outside, or on a map without layer 2: nothing.
  CGame::editCollisionRect(4000, 4000, 2, 2, -127);
  MapData twoLayers = plainMap(4, 3);
  twoLayers.layers.resize(2);
  installMap(twoLayers);
  CGame::editCollisionRect(0, 0, 3, 3, 64);
  EXPECT_EQ(CGame::tileAt(0, 0), -1);
}

TEST_F(MapTest, ClearMarksLeavesOnlyTheKinds) {
  MapData map = plainMap(3, 1);
  map.layers[2].cells = {0x0040, 0x0043, 0xFFFF};
  installMap(map);
  CGame::clearCollisionMarks();
  EXPECT_EQ(collisionCell(0, 0), -1);
  EXPECT_EQ(collisionCell(1, 0), 3);
  EXPECT_EQ(collisionCell(2, 0), -1);
}

class MapPaint : public MapTest {
 protected:
  void paintAt(int32_t camX, int32_t camY) {
    clear();
    camera().cameraX = camX;
    camera().cameraY = camY;
    CGame::paintLevel(g, 0, 60);
  }
};

TEST_F(MapPaint, TilesLandThroughTheCamera) {
  MapData map = plainMap(30, 15);
  map.layers[0].at(2, 1) = 5;
  map.layers[0].at(3, 1) = 0x3FFF;
  installMap(map);
  paintAt(0, 0);
  EXPECT_EQ(pixel(0, 60), kRed);
  EXPECT_EQ(pixel(799, 479), kRed);
  EXPECT_EQ(pixel(80, 100), kGreen);  // frame 5 at tile (2, 1)
  EXPECT_EQ(pixel(95, 100), kRed);    // its top rows
  EXPECT_EQ(pixel(95, 115), kBlue);
  EXPECT_EQ(pixel(125, 115), background);  // 0x3FFF: no tile
  EXPECT_EQ(pixel(400, 59), 0);            // the HUD band stays untouched
  EXPECT_EQ(g->getClipY(), 60);            // the playfield clip is left set
  EXPECT_EQ(g->getClipHeight(), 420);
  EXPECT_EQ(statics()->CGame.map.mapPass, 2);

  // The camera shifts everything by its position, shake included.
  paintAt(45, 20);
  EXPECT_EQ(pixel(80 - 45, 100 - 20), kGreen);
  EXPECT_EQ(pixel(79 - 45, 100 - 20), kRed);
  camera().shakeY = 4;
  paintAt(45, 20);
  EXPECT_EQ(pixel(80 - 45, 100 - 24), kGreen);
  EXPECT_EQ(pixel(80 - 45, 99 - 24), kRed);
}

TEST_F(MapPaint, MirroredTilesCoverTheSameSquare) {
  struct Case {
    uint16_t value;
    uint16_t left;    // pixel (2, 20) of the tile
    uint16_t right;   // pixel (37, 20)
    uint16_t top;     // pixel (20, 2)
    uint16_t bottom;  // pixel (20, 37)
  } cases[] = {
      {0x0005, kGreen, kBlue, kRed, kBlue},
      {0x8005, kBlue, kGreen, kRed, kBlue},
      {0x4005, kGreen, kBlue, kBlue, kRed},
      {0xC005, kBlue, kGreen, kBlue, kRed},
  };
  for (const Case& c : cases) {
    MapData map = plainMap(30, 15);
    map.layers[0].at(1, 1) = c.value;
    map.layers[0].at(0, 1) = 0x3FFF;
    map.layers[0].at(2, 1) = 0x3FFF;
    map.layers[0].at(1, 0) = 0x3FFF;
    map.layers[0].at(1, 2) = 0x3FFF;
    installMap(map);
    paintAt(0, 0);
    EXPECT_EQ(pixel(42, 120), c.left) << std::hex << c.value;
    EXPECT_EQ(pixel(77, 120), c.right) << std::hex << c.value;
    EXPECT_EQ(pixel(60, 102), c.top) << std::hex << c.value;
    EXPECT_EQ(pixel(60, 137), c.bottom) << std::hex << c.value;
    EXPECT_EQ(pixel(39, 120), background);  // nothing spills to the neighbours
    EXPECT_EQ(pixel(80, 120), background);
    EXPECT_EQ(pixel(60, 99), background);
    EXPECT_EQ(pixel(60, 140), background);
  }
}

TEST_F(MapPaint, LayerOneOverLayerZeroAndNeitherTwoNorThree) {
  MapData map = plainMap(30, 15);
  map.layers[1].at(0, 0) = 0;
  map.layers[0].at(1, 0) = 0x3FFF;
  map.layers[2].at(1, 0) = 0x0000;  // a collision kind: only drawn for debugging
  map.layers[3].at(1, 0) = 5;       // layer 3 is never drawn
  installMap(map);
  paintAt(0, 0);
  EXPECT_EQ(pixel(5, 65), kWhite);
  EXPECT_EQ(pixel(25, 65), kRed);
  EXPECT_EQ(pixel(45, 65), background);
}

TEST_F(MapPaint, LayersSmallerThanLayerZeroAndUnloadedSprites) {
  // Layer 1 covers only 2 x 2 tiles of a 30 x 15 layer 0: the cells outside
  // it are left out, not read from the next row or past its end.
  MapData map = plainMap(30, 15);
  map.layers[1] = MapLayer::filled(2, 2, 0);
  installMap(map);
  paintAt(0, 0);
  EXPECT_EQ(pixel(45, 105), kWhite);
  EXPECT_EQ(pixel(85, 65), kRed);
  EXPECT_EQ(pixel(5, 145), kRed);

  // Layer 1's slot not loaded: the layer is left out, layer 0 still drawn.
  map.layers[1] = MapLayer::filled(30, 15, 0);
  installMap(map);
  statics()->CGame.screens.sprites->elements()[94] = nullptr;
  paintAt(0, 0);
  EXPECT_EQ(pixel(5, 65), kRed);
  // A level whose table names no slot for layer 0 (-1 in the table): nothing
  // but the background.
  static_cast<IntArray*>(tables().tileSprites->elements()[0])->elements()[0] = -1;
  paintAt(0, 0);
  EXPECT_EQ(pixel(5, 65), background);
  // More layers declared than the first ten: the rest are empty.
  map = plainMap(30, 15);
  map.declaredCount = 12;
  installMap(map);
  paintAt(0, 0);
}

TEST_F(MapPaint, TheMapRepeatsRightOfTheWrapLimit) {
  MapData map = plainMap(30, 15);
  for (int r = 0; r < 15; ++r) map.layers[0].at(0, r) = 5;
  installMap(map);
  // Wrap from 0 to 160: from x = 400 the map repeats with a period of 400 px.
  clear();
  CGame::paintMap(g, 0, 0, 800, 420, 0, 160, 60);
  EXPECT_EQ(pixel(2, 80), kGreen);
  EXPECT_EQ(pixel(402, 80), kGreen);  // column 10 reads column 0
  EXPECT_EQ(pixel(362, 80), kRed);
  EXPECT_EQ(pixel(442, 80), kRed);
  // A period of 0 or less: no wrap at all.
  for (int32_t wrapMin : {400, 1000}) {
    clear();
    CGame::paintMap(g, 0, 0, 800, 420, wrapMin, 160, 60);
    EXPECT_EQ(pixel(2, 80), kGreen);
    EXPECT_EQ(pixel(402, 80), kRed) << wrapMin;
  }
  // Columns the wrap puts left of the map are not read.
  clear();
  CGame::paintMap(g, 0, 0, 800, 420, -400, -600, 60);
  EXPECT_EQ(pixel(2, 80), 0);  // paintMap itself draws no background
  EXPECT_EQ(pixel(402, 80), 0);
}

TEST_F(MapPaint, TheViewCoversTwentyTwoByTwelveTiles) {
  installMap(plainMap(40, 40));
  // Camera at (20, 20): columns 0..21 and rows 0..11 are visited; the
  // partial 22nd column and 12th row come out right at the edges.
  paintAt(20, 20);
  EXPECT_EQ(pixel(799, 479), kRed);
  EXPECT_EQ(pixel(0, 60), kRed);
  // Past the map's right and bottom edges only the background shows.
  installMap(plainMap(5, 3));
  paintAt(0, 0);
  EXPECT_EQ(pixel(199, 179), kRed);
  EXPECT_EQ(pixel(200, 100), background);
  EXPECT_EQ(pixel(100, 180), background);
}

}  // namespace
