// The camera: the 800x420 view follows the focus point inside its bounds
// and the map, by halves of the distance with the larger axis capped at
// 30 px a step.
#include <cstdint>
#include <cstdlib>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"

namespace {

constexpr int32_t kStepCap = 30;

int32_t layer0(IntArray* sizes, bool* present) {
  *present = sizes && sizes->length > 0;
  return *present ? sizes->elements()[0] : 0;
}

}  // namespace

void CGame::setWholeLevelCameraBounds() {
  CGame_Statics& s = getStaticClass()->CGame;
  CGame_Statics::Camera& c = s.camera;
  bool present = false;
  c.cameraMinX = 0;
  c.cameraMaxX = layer0(s.map.mapWidths, &present) - kPlayfieldWidth;
  c.cameraMinY = 0;
  c.cameraMaxY = layer0(s.map.mapHeights, &present) - kPlayfieldHeight;
  c.cameraBoundsExtra = 0;
}

void CGame::updateCamera(bool smooth) {
  CGame_Statics& s = getStaticClass()->CGame;
  CGame_Statics::Camera& c = s.camera;
  c.lastCameraMinX = c.cameraMinX;
  c.lastCameraMaxX = c.cameraMaxX;
  c.lastCameraMaxY = c.cameraMaxY;
  c.lastCameraMinY = c.cameraMinY;
  c.lastCameraBoundsExtra = c.cameraBoundsExtra;

  int32_t tx = s.tables.focusX - kFocusOffsetX;
  if (tx < c.cameraMinX) tx = c.cameraMinX;
  if (tx > c.cameraMaxX) tx = c.cameraMaxX;
  int32_t ty = s.tables.focusY - kFocusOffsetY;
  if (ty < c.cameraMinY) ty = c.cameraMinY;
  if (ty > c.cameraMaxY) ty = c.cameraMaxY;

  // The map's edges. The view stops one column short of the map's right
  // edge (a map exactly 800 wide puts it at -1). Without a map only the
  // bounds hold.
  bool hasWidth = false;
  bool hasHeight = false;
  const int32_t mapWidth = layer0(s.map.mapWidths, &hasWidth);
  const int32_t mapHeight = layer0(s.map.mapHeights, &hasHeight);
  if (tx < 0) tx = 0;
  if (hasWidth && tx >= mapWidth - kPlayfieldWidth) tx = mapWidth - kPlayfieldWidth - 1;
  if (ty < 0) ty = 0;
  if (hasHeight && ty > mapHeight - kPlayfieldHeight) ty = mapHeight - kPlayfieldHeight;

  if (!smooth) {
    c.cameraX = tx;
    c.cameraY = ty;
    s.tables.focusX = tx + kFocusOffsetX;
    s.tables.focusY = ty + kFocusOffsetY;
  } else {
    int32_t dx = tx - c.cameraX;
    int32_t dy = ty - c.cameraY;
    const int32_t ax = std::abs(dx);
    const int32_t ay = std::abs(dy);
    if (ax > ay && ax > kStepCap) {
      const int32_t q = static_cast<int32_t>(static_cast<int64_t>(dy) * 256 / dx);
      dx = dx >= 1 ? kStepCap : -kStepCap;
      dy = (q * dx) >> 8;
    } else if (ay > ax && ay > kStepCap) {
      const int32_t q = static_cast<int32_t>(static_cast<int64_t>(dx) * 256 / dy);
      dy = dy >= 1 ? kStepCap : -kStepCap;
      dx = (q * dy) >> 8;
    }
    c.cameraX += dx / 2;
    c.cameraY += dy == 1 ? 1 : dy / 2;
  }

  if (c.shakeY != 0) c.shakeY /= 2;
  if (IntArray* r = s.tables.viewRect; r && r->length >= 4) {
    int32_t* e = r->elements();
    e[0] = c.cameraX;
    e[1] = c.cameraY;
    e[2] = c.cameraX + kPlayfieldWidth;
    e[3] = c.cameraY + kPlayfieldHeight;
  }
}
