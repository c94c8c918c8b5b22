/*
 * Builds the shared level world once and adds per-run pieces on top of it. startActorWorld starts
 * the game-data statics, then the sprite, actor and enemy statics, and hangs an 800x480 mutable
 * image and its Graphics on CGame's frame, with the tables the actors read sized here.
 * setActorTypeTables fills the per-type byte tables, and fuzzSpriteOf turns a sprite file into a
 * loaded sprite through fuzzBytesOf. layOutWorldMap lays out a map built from three filled layers,
 * and setPaths stores the level's paths.
 */
#include "tests/fuzz/actor_fuzz_world.h"

#include <cstring>

#include "core/array.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/framework/ASpriteEx.h"
#include "tests/fuzz/game_data_fuzz.h"
#include "tests/support/map_tables.h"

using Graphics = javax_microedition_lcdui_Graphics;

Graphics* startActorWorld() {
  static Graphics* g = nullptr;
  // The static pointer is also the done flag, so a second call returns the same Graphics without
  // running any static initialiser again.
  if (g) return g;
  // Game data comes first because it starts the runtime and the string constants before the sprite
  // and actor statics allocate.
  gameDataFuzzStart();
  ASpriteEx::staticInit();
  CActor::initStatics();
  CEnemy::staticInit();
  CGame_Statics& c = getStaticClass()->CGame;
  c.frame.backBuffer = javax_microedition_lcdui_Image::createMutableImage(800, 480);
  g = Graphics::forImage(c.frame.backBuffer);
  c.frame.frameGraphics = g;
  c.tables.viewRect = newIntArray(4);
  // Only width and height are set here, and a height of 420 leaves the bottom 60 of the 480 rows
  // outside the rectangle.
  c.tables.viewRect->elements()[2] = 800;
  c.tables.viewRect->elements()[3] = 420;
  const int32_t sizes[] = {40, 9};
  // This builds a 40 x 9 int table as an array of arrays; the slot and size fields repeat those
  // dimensions, and indexes 7 and 8 are the last two ints of each row.
  c.tables.elements = newMultiArray("[[I", sizes, 2);
  c.tables.elementSlots = 40;
  c.tables.elementSize = 9;
  c.tables.elementActiveIndex = 7;
  c.tables.elementPassIndex = 8;
  c.tables.saveData = newByteArray(210);
  c.tables.pulse = newIntArray(16);
  c.tables.rgbTile = newIntArray(4096);
  c.screens.sprites = newObjectArray(nullptr, 110);
  return g;
}

// The two functions are called once per type, in order 0..n-1; an n of zero gives empty arrays and
// no calls.
void setActorTypeTables(int32_t n, int8_t (*layer)(int32_t), int8_t (*flags)(int32_t)) {
  CActor_Statics& a = getStaticClass()->CActor;
  a.typeCount = n;
  a.typeLayer = newByteArray(n);
  a.typeFlags = newByteArray(n);
  for (int32_t i = 0; i < n; ++i) {
    a.typeLayer->elements()[i] = layer(i);
    a.typeFlags->elements()[i] = flags(i);
  }
}

ByteArray* fuzzBytesOf(const testdata::Bytes& b) {
  ByteArray* a = newByteArray(static_cast<int32_t>(b.size()));
  // The copy is skipped for empty input, where data() may be null, but the array is still made
  // with length 0.
  if (!b.empty()) std::memcpy(a->elements(), b.data(), b.size());
  return a;
}

ASpriteEx* fuzzSpriteOf(const testdata::SpriteFile& f) {
  const testdata::Bytes b = testdata::buildSprite(f);
  ASpriteEx* s = ASpriteEx::create();
  // The whole buffer is loaded, from offset 0 for b.size() bytes.
  s->load(fuzzBytesOf(b), 0, static_cast<int32_t>(b.size()));
  s->buildAllCaches();
  return s;
}

testdata::SpriteFile boxedSpriteFile(const std::array<int, 4>& attackRect) {
  testdata::SpriteFile f;
  f.flags = testdata::sprite::kRects;
  testdata::SpriteModule m;
  m.width = 20;
  m.height = 40;
  // The 800 indexes fill the 20 x 40 module, with every pixel taking index 1.
  m.indexes.assign(800, 1);
  f.modules = {m};
  // Frame 0 has one box; frame 1 repeats that box first, so attackRect is always its second
  // rectangle.
  f.frames.push_back({{{0, -10, -40, 0}}, {{-5, -20, 10, 20}}, {}, {}, 0});
  f.frames.push_back(
      {{{0, -10, -40, 0}}, {{-5, -20, 10, 20}, {attackRect[0], attackRect[1], attackRect[2], attackRect[3]}}, {}, {}, 0});
  f.palettes = {{0, 0xFFFF0000u}};
  return f;
}

void layOutWorldMap(const std::function<void(testdata::MapLayer& collision)>& edit) {
  testdata::MapData map;
  map.layers = {testdata::MapLayer::filled(30, 15, 0), testdata::MapLayer::filled(30, 15, 0x3FFF),
                testdata::MapLayer::filled(30, 15, 0xFFFF)};
  // Only layer 2 is handed to edit, and layers 0 and 1 keep their fill.
  edit(map.layers[2]);
  const testdata::Bytes mapBytes = testdata::buildMap(map);
  testdata::layOutMap(mapBytes.data(), mapBytes.size());
}

void setPaths(const std::vector<testdata::Bytes>& paths) {
  CGame_Statics& c = getStaticClass()->CGame;
  c.loading.paths = newObjectArray(nullptr, static_cast<int32_t>(paths.size()));
  // Each path is copied into its own managed byte array; an empty vector gives a zero-length paths
  // array.
  for (size_t i = 0; i < paths.size(); ++i) c.loading.paths->elements()[i] = fuzzBytesOf(paths[i]);
}
