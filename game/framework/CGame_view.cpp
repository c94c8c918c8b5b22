// The 800x480 view: the back buffer every frame draws into, its rotated
// presentation on the 480x800 screen.
#include "core/array.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/CGame.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
constexpr int32_t kAnchorTopLeft = Graphics::TOP | Graphics::LEFT;
constexpr int32_t kTileWidth = 80;
constexpr int32_t kTileHeight = 60;

}  // namespace

javax_microedition_lcdui_Image* CGame::createBackBuffer() {
  return javax_microedition_lcdui_Image::createMutableImage(kViewWidth, kViewHeight);
}

// Ten columns of eight 80x60 tiles, each turned 90 degrees clockwise: the
// view's top edge becomes the screen's right edge.
void CGame::blitPortrait(Graphics* screen, javax_microedition_lcdui_Image* view) {
  if (!screen) return;
  for (int32_t c = 0; c < kViewWidth / kTileWidth; ++c) {
    for (int32_t r = 0; r < kViewHeight / kTileHeight; ++r) {
      screen->drawRegion(view, kTileWidth * c, kViewHeight - kTileHeight - kTileHeight * r, kTileWidth, kTileHeight,
                         Graphics::TRANS_ROT90, kTileHeight * r, kTileWidth * c, kAnchorTopLeft);
    }
  }
}
