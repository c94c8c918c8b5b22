#pragma once
// The level world that the actor fuzz targets share: the game data statics,
// the 800x480 view and its Graphics, the active rectangle (800 x 420 at the
// origin), the screen-element table, the save array, the pulse counters, the
// translucent fill's tile, the sprite table (110 slots) and the actors'
// statics; per-type tables and sprites made from sprite files.

#include <cstdint>

#include <array>
#include <functional>
#include <vector>

#include "tests/support/data_writers.h"
#include "tests/support/map_writers.h"
#include "tests/support/sprite_writers.h"

class ASpriteEx;
class ByteArray;
class javax_microedition_lcdui_Graphics;

// Once per process; later calls give the same Graphics.
javax_microedition_lcdui_Graphics* startActorWorld();
// n types, each with the layer and flag byte the functions give it.
void setActorTypeTables(int32_t n, int8_t (*layer)(int32_t type), int8_t (*flags)(int32_t type));
ByteArray* fuzzBytesOf(const testdata::Bytes& b);
// A loaded sprite with its module caches built.
ASpriteEx* fuzzSpriteOf(const testdata::SpriteFile& f);
// A sprite of one 20 x 40 module and two frames with a box, the second
// also with attackRect as its second rectangle; the caller adds the
// animations (frames 0 and 1).
testdata::SpriteFile boxedSpriteFile(const std::array<int, 4>& attackRect);
// Lays out a 30 x 15 map whose collision layer starts empty; edit sets the
// collision tiles it wants first.
void layOutWorldMap(const std::function<void(testdata::MapLayer& collision)>& edit);
// The level's paths, one byte array each.
void setPaths(const std::vector<testdata::Bytes>& paths);
