// The tile map: the collision layer's queries and edits, the tile painter
// and the level paint (background, objects behind, tiles, objects in front).
//
// The map comes from level data. Every read of a layer checks the layer's
// own size and array, so a map whose layers differ in size, or a query or
// edit outside layer 2, touches nothing outside the arrays.
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/actors/CActor.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

CGame_Statics& game() { return getStaticClass()->CGame; }

int32_t intAt(IntArray* a, int32_t i) { return a && i >= 0 && i < a->length ? a->elements()[i] : 0; }

// One layer of the map: its size in tiles and its cells; empty when the
// layer is missing or its array is shorter than its size says.
struct Layer {
  int32_t columns = 0;
  int32_t rows = 0;
  ShortArray* cells = nullptr;  // its storage may move when anything allocates

  bool holds(int32_t column, int32_t row) const {
    return cells && column >= 0 && row >= 0 && column < columns && row < rows;
  }
  int16_t& at(int32_t column, int32_t row) const { return cells->elements()[row * columns + column]; }
};

Layer layerOf(int32_t l) {
  CGame_Statics::Map& m = game().map;
  Layer out;
  ObjectArray* layers = m.mapLayers;
  if (!layers || l < 0 || l >= layers->length || l >= m.mapLayerCount) return out;
  auto* cells = static_cast<ShortArray*>(layers->elements()[l]);
  const int32_t columns = intAt(m.mapColumns, l);
  const int32_t rows = intAt(m.mapRows, l);
  if (!cells || columns <= 0 || rows <= 0) return out;
  if (static_cast<int64_t>(columns) * rows > cells->length) return out;
  out.columns = columns;
  out.rows = rows;
  out.cells = cells;
  return out;
}

// The sprite holding layer l's tiles on the current level; null when the
// table names none or the slot is not loaded.
ASpriteEx* tileSprite(int32_t l) {
  CGame_Statics& s = game();
  ObjectArray* table = s.tables.tileSprites;
  const int32_t level = s.loading.currentLevel;
  if (!table || level < 0 || level >= table->length) return nullptr;
  const int32_t slot = intAt(static_cast<IntArray*>(table->elements()[level]), l);
  ObjectArray* sprites = s.screens.sprites;
  if (!sprites || slot < 0 || slot >= sprites->length) return nullptr;
  return static_cast<ASpriteEx*>(sprites->elements()[slot]);
}

// The layers of the current drawing pass.
IntArray* passLayers() {
  CGame_Statics& s = game();
  ObjectArray* passes = s.tables.mapPassLayers;
  const int32_t pass = s.map.mapPass;
  if (!passes || pass < 0 || pass >= passes->length) return nullptr;
  return static_cast<IntArray*>(passes->elements()[pass]);
}

}  // namespace

int32_t CGame::tileAt(int32_t x, int32_t y) {
  if (x < 0 || y < 0) return -1;
  const Layer layer = layerOf(kCollisionLayer);
  const int32_t column = x / kTileSize;
  const int32_t row = y / kTileSize;
  if (!layer.holds(column, row)) return -1;
  const auto v = static_cast<int8_t>(layer.at(column, row) & 0xFF);
  switch (v) {
    case -1:
      return 0;
    case 1:
      return -127;
    case 7:
      return -125;
    case 8:
      return 5;
    case 9:
      return 1;
    case 11:
      return -126;
    default:
      return v;
  }
}

void CGame::editCollisionRect(int32_t x, int32_t y, int32_t rows, int32_t columns, int8_t mode) {
  const Layer layer = layerOf(kCollisionLayer);
  const int32_t row0 = y / kTileSize;
  const int32_t column0 = x / kTileSize;
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < columns; ++j) {
      const int64_t r = static_cast<int64_t>(row0) + i;
      const int64_t c = static_cast<int64_t>(column0) + j;
      if (r >= layer.rows || c >= layer.columns || r < 0 || c < 0 || !layer.cells) continue;
      int16_t& cell = layer.at(static_cast<int32_t>(c), static_cast<int32_t>(r));
      int32_t v = cell;
      switch (mode) {
        case 64:
          if (v == -1) v = 0;
          v |= kCollisionMark;
          break;
        case 0:
          if (v != -1) {
            v &= ~kCollisionMark;
            if (v == 0) v = -1;
          }
          break;
        case -3:
          v = -1;
          break;
        case -125:
          v = 7;
          break;
        case -127:
          v = 1;
          break;
        case -4:
          if (v != -1) {
            v &= 0x7E;
            if (v == 0) v = -1;
          }
          break;
        default:
          break;
      }
      cell = static_cast<int16_t>(v);
    }
  }
}

void CGame::clearCollisionMarks() {
  const Layer layer = layerOf(kCollisionLayer);
  if (!layer.cells) return;
  int16_t* cell = layer.cells->elements();
  for (int64_t i = 0, n = static_cast<int64_t>(layer.columns) * layer.rows; i < n; ++i) {
    if (cell[i] == -1) continue;
    cell[i] = static_cast<int16_t>(cell[i] & ~kCollisionMark);
    if (cell[i] == 0) cell[i] = -1;
  }
}

void CGame::paintLevel(Graphics* g, int32_t x, int32_t y) {
  if (!g) return;
  CGame_Statics& s = game();
  const int32_t level = s.loading.currentLevel;
  IntArray* colours = getStaticClass()->DLevel.backgroundColors;
  g->setColor(intAt(colours, level));
  g->fillRect(x, y, kPlayfieldWidth, kPlayfieldHeight);
  const int32_t camX = s.camera.cameraX;
  const int32_t camY = s.camera.cameraY + s.camera.shakeY;
  g->setClip(x, y, kPlayfieldWidth, kPlayfieldHeight);
  CActor::paintBackLayer(g, camX - x, camY - y);
  s.map.mapPass = 1;
  paintMap(g, camX, camY, kPlayfieldWidth, kPlayfieldHeight, s.camera.lastCameraMinX,
           s.camera.lastCameraMaxX + kPlayfieldWidth, y);
  g->setClip(x, y, kPlayfieldWidth, kPlayfieldHeight);
  CActor::paintLayers(g, camX - x, camY - y);
  s.map.mapPass = 2;
}

void CGame::paintMap(Graphics* g, int32_t camX, int32_t camY, int32_t viewW, int32_t viewH, int32_t wrapMinX,
                     int32_t wrapMaxX, int32_t y) {
  if (!g) return;
  CGame_Statics& s = game();
  const Layer base = layerOf(0);
  if (!base.cells) return;
  // The 22 x 12 tiles under the view, inside layer 0.
  const int32_t c0 = camX / kTileSize;
  const int32_t r0 = camY / kTileSize;
  const int32_t cFirst = c0 < 0 ? 0 : c0;
  const int32_t rFirst = r0 < 0 ? 0 : r0;
  const int32_t cLast = c0 + 21 > base.columns - 1 ? base.columns - 1 : c0 + 21;
  const int32_t rLast = r0 + 11 > base.rows - 1 ? base.rows - 1 : r0 + 11;
  g->setClip(0, y, viewW, viewH);

  // The layers to draw, each with its own size and sprite.
  struct Drawn {
    int32_t index;
    Layer layer;
    ASpriteEx* sprite;
  };
  Drawn drawn[16];
  int32_t count = 0;
  IntArray* pass = passLayers();
  const bool debugCollision = isDebugFlag(4);
  for (int32_t l = 0; l < s.map.mapLayerCount && count < 16; ++l) {
    if (l == kCollisionLayer && !debugCollision) continue;
    if (l == 3 || !containsInt(l, pass)) continue;
    Drawn d{l, layerOf(l), nullptr};
    if (!d.layer.cells) continue;
    if (l != kCollisionLayer) {
      d.sprite = tileSprite(l);
      if (!d.sprite) continue;
    }
    drawn[count++] = d;
  }
  if (count == 0) return;

  // Right of wrapMaxX + 240 the map repeats from wrapMinX; a period of 0 or
  // less repeats nothing.
  const int64_t period = static_cast<int64_t>(wrapMaxX) + 240 - wrapMinX;
  const int64_t wrapFrom = static_cast<int64_t>(wrapMaxX) + 240;
  IntArray* colours = s.tables.collisionColors;
  for (int32_t r = rFirst; r <= rLast; ++r) {
    const int32_t sy = r * kTileSize - camY + y;
    for (int32_t c = cFirst; c <= cLast; ++c) {
      int64_t column = c;
      const int64_t px = static_cast<int64_t>(c) * kTileSize;
      if (period > 0 && px >= wrapFrom) column = (wrapMinX + (px - wrapMinX) % period) / kTileSize;
      const int32_t sx = c * kTileSize - camX;
      for (int32_t k = 0; k < count; ++k) {
        const Drawn& d = drawn[k];
        if (column < 0 || !d.layer.holds(static_cast<int32_t>(column), r)) continue;
        const int32_t v = static_cast<uint16_t>(d.layer.at(static_cast<int32_t>(column), r));
        const int32_t frame = v & kNoTile;
        if (frame == kNoTile) continue;
        if (!d.sprite) {
          g->setColor(colours && frame < colours->length ? colours->elements()[frame] : 0x00FFFF);
          g->fillRect(sx, sy, kTileSize, kTileSize);
          continue;
        }
        const bool flipY = (v & 0x4000) != 0;
        const bool flipX = (v & 0x8000) != 0;
        d.sprite->paintFrame(g, frame, sx + (flipX ? kTileSize : 0), sy + (flipY ? kTileSize : 0),
                             (flipY ? 2 : 0) + (flipX ? 1 : 0), 0, 0);
      }
    }
  }
}

void CGame::clearPlayfield(Graphics* g, int32_t x, int32_t y) {
  if (!g) return;
  g->setColor(intAt(getStaticClass()->DLevel.backgroundColors, game().loading.currentLevel));
  g->fillRect(x, y, kPlayfieldWidth, kPlayfieldHeight);
}
