#pragma once
// javax_microedition_lcdui_game_GameCanvas: a Canvas with an off-screen
// image of the Canvas size, flushed into the screen image on request.

#include <cstdint>

#include "device/lcdui/javax_microedition_lcdui_Canvas.h"

class javax_microedition_lcdui_Image;

class javax_microedition_lcdui_game_GameCanvas : public javax_microedition_lcdui_Canvas {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_lcdui_game_GameCanvas;

  void paint(javax_microedition_lcdui_Graphics* g) override;  // the buffer at (0, 0)

  void initFields();
  // The buffer: a mutable image of getWidth () x getHeight ().
  void construct(bool suppressKeyEvents);

  // A new Graphics on the buffer each call.
  javax_microedition_lcdui_Graphics* getGraphics();
  // Draws the buffer into the screen image within (x, y, w, h); presenting
  // is repaint's.
  void flushGraphicsRegion(int32_t x, int32_t y, int32_t w, int32_t h);
  void flushGraphics();
  // Nothing calls these.
  int32_t getKeyStates() { return 0; }
  void setSuppressKeyEvents(bool) {}
  void setFullScreen(bool) {}

  javax_microedition_lcdui_Image* m_buffer;
};
