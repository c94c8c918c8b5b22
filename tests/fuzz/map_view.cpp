// The level view over any map: map data laid out as the level loading lays
// it out (layers of any size and count, cells of any value, layers without
// cells), then everything the framework does with a map: the level paint
// through the camera with and without wrap, the collision queries and edits,
// camera jumps and steps, and the second view's window. The first 24 bytes
// are the camera, wrap, edit and second-view values; the map follows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "core/array.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/game_data_fuzz.h"
#include "tests/support/map_tables.h"
#include "tests/support/sprite_writers.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
constexpr size_t kParams = 24;

IntArray* intsOf(std::initializer_list<int32_t> v) {
  IntArray* a = newIntArray(static_cast<int32_t>(v.size()));
  std::copy(v.begin(), v.end(), a->elements());
  return a;
}

ASpriteEx* tileSprite() {
  testdata::SpriteFile f;
  testdata::SpriteModule m;
  m.width = 40;
  m.height = 40;
  m.indexes.assign(1600, 1);
  f.modules = {m};
  for (int i = 0; i < 4; ++i) f.frames.push_back({{{0, 0, 0, 0}}, {}, {}, {}, 0});
  f.palettes = {{0, 0xFFFF0000u}};
  const testdata::Bytes b = testdata::buildSprite(f);
  ByteArray* a = newByteArray(static_cast<int32_t>(b.size()));
  std::memcpy(a->elements(), b.data(), b.size());
  ASpriteEx* s = ASpriteEx::create();
  s->load(a, 0, static_cast<int32_t>(b.size()));
  s->buildAllCaches();
  return s;
}

Graphics* start() {
  static Graphics* g = nullptr;
  if (g) return g;
  gameDataFuzzStart();
  ASpriteEx::staticInit();
  StaticClass* b = getStaticClass();
  CGame_Statics& c = b->CGame;
  c.frame.backBuffer = javax_microedition_lcdui_Image::createMutableImage(800, 480);
  g = Graphics::forImage(c.frame.backBuffer);
  c.frame.frameGraphics = g;
  b->DLevel.backgroundColors = intsOf({0x151B1E, 0x649BDA});
  c.tables.mapPassLayers = newObjectArray(nullptr, 3);
  c.tables.mapPassLayers->elements()[0] = intsOf({0});
  c.tables.mapPassLayers->elements()[1] = intsOf({0, 1, 2});
  c.tables.mapPassLayers->elements()[2] = intsOf({3});
  // Level 0 has sprites for layers 0 and 1; level 1 names a slot that is
  // not loaded and one past the slot table.
  c.tables.tileSprites = newObjectArray(nullptr, 2);
  c.tables.tileSprites->elements()[0] = intsOf({93, 94, -1, 95, -1});
  c.tables.tileSprites->elements()[1] = intsOf({96, 500, -1, 95, -1});
  c.tables.viewRect = newIntArray(4);
  c.tables.secondViewColors = intsOf({0, 0, 0, static_cast<int32_t>(0xFF00FC00u)});
  c.tables.collisionColors = intsOf({0xFFFFFF, 0x00FF00});
  const int32_t sizes[] = {40, 9};
  c.tables.elements = newMultiArray("[[I", sizes, 2);
  c.tables.elementSlots = 40;
  c.tables.elementSize = 9;
  c.tables.elementActiveIndex = 7;
  c.tables.elementPassIndex = 8;
  c.tables.rgbTile = newIntArray(4096);
  c.screens.sprites = newObjectArray(nullptr, 110);
  c.screens.sprites->elements()[93] = tileSprite();
  c.screens.sprites->elements()[94] = tileSprite();
  return g;
}

int32_t s16(const uint8_t* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Graphics* g = start();
  if (size < kParams) return 0;
  CGame_Statics& c = getStaticClass()->CGame;
  const uint8_t* p = data;
  testdata::layOutMap(data + kParams, size - kParams, 1 << 16);
  c.loading.currentLevel = p[0] % 3 - (p[0] & 0x80 ? 1 : 0);  // -1..2
  c.camera.cameraX = s16(p + 2);
  c.camera.cameraY = s16(p + 4);
  c.camera.shakeY = static_cast<int8_t>(p[1]);
  c.camera.lastCameraMinX = s16(p + 6);
  c.camera.lastCameraMaxX = s16(p + 8);

  g->resetForPaint();
  CGame::paintLevel(g, 0, 60);
  CGame::paintMap(g, c.camera.cameraX, c.camera.cameraY, 800, 420, s16(p + 6), s16(p + 8), 60);
  for (int32_t k = 0; k < 8; ++k) CGame::tileAt(s16(p + 10) + 40 * k, s16(p + 12) + 40 * k);
  CGame::editCollisionRect(s16(p + 10), s16(p + 12), static_cast<int8_t>(p[14]), static_cast<int8_t>(p[15]),
                           static_cast<int8_t>(p[16]));
  CGame::clearCollisionMarks();

  // Camera jumps and steps from the map's bounds toward a focus.
  c.camera.cameraMinX = 0;
  c.camera.cameraMinY = 0;
  c.camera.cameraMaxX = s16(p + 18) * 4;
  c.camera.cameraMaxY = s16(p + 20) * 4;
  c.tables.focusX = s16(p + 10);
  c.tables.focusY = s16(p + 12);
  CGame::updateCamera(false);
  c.tables.focusX = s16(p + 18);
  c.tables.focusY = s16(p + 20);
  for (int32_t k = 0; k < 4; ++k) CGame::updateCamera(true);
  CGame::paintBackground(g);

  // The second view opening and closing around another point.
  CGame_Statics::LevelView& v = c.levelView;
  v.secondMinX = 0;
  v.secondMaxX = s16(p + 18) * 4;
  v.secondMinY = 0;
  v.secondMaxY = s16(p + 20) * 4;
  v.secondFocusX = s16(p + 6);
  v.secondFocusY = s16(p + 8);
  v.secondViewY = static_cast<int8_t>(p[17]);
  CGame::setRenderMode(4);
  for (int32_t k = 0; k < 10; ++k) CGame::paintBackground(g);
  c.screens.secondViewState = 3;
  v.secondViewHeight = p[22] % 130;
  for (int32_t k = 0; k < 10 && c.screens.renderMode == 4; ++k) CGame::paintBackground(g);
  c.screens.renderMode = 0;
  c.screens.secondViewImage = nullptr;
  c.screens.secondViewGraphics = nullptr;
  c.screens.secondViewPixels = nullptr;

  CGame_Statics::Map& m = c.map;
  m.mapColumns = nullptr;
  m.mapRows = nullptr;
  m.mapWidths = nullptr;
  m.mapHeights = nullptr;
  m.mapLayers = nullptr;
  m.mapLayerCount = 0;
  gameDataFuzzEnd();
  return 0;
}
