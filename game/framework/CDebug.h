#pragma once
// CDebug: the FPS and memory bars of the debug overlay. Static only;
// nothing in the game calls it (the debug mask is 0).

#include <cstdint>

#include "core/object.h"

class javax_microedition_lcdui_Graphics;

class CDebug : public Object {
 public:
  static constexpr uint16_t kClassId = cid::CDebug;

  void initFields() {}
  void construct() {}

  // FPS bar (60 fps fills 240 px) and memory bars (4 MB fills them) in a
  // black 240x9 strip at y 10; nothing when no millisecond has passed since
  // the last call.
  static void drawFps(javax_microedition_lcdui_Graphics* g);
};
