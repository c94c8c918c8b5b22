#pragma once
// javax_microedition_lcdui_Display: makes a Displayable current. Only what
// the program needs is real: setCurrent, isColor, numColors.

#include <cstdint>

#include "core/object.h"

class javax_microedition_midlet_MIDlet;
class javax_microedition_lcdui_Displayable;

class javax_microedition_lcdui_Display : public Object {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_lcdui_Display;

  void construct() { Object::construct(); }

  // A new Display every call; the MIDlet is not used.
  static javax_microedition_lcdui_Display* getDisplay(javax_microedition_midlet_MIDlet* midlet);
  // The Displayable receives paint, keys, stylus events, showNotify and
  // hideNotify from now on; nothing else happens (no notifications).
  void setCurrent(javax_microedition_lcdui_Displayable* displayable);
  bool isColor() { return true; }
  int32_t numColors() { return 65536; }

  // Nothing calls these.
  void setCurrentStatic(javax_microedition_lcdui_Displayable* displayable);
  int32_t identity(int32_t value) { return value; }
  int32_t numAlphaLevels() { return 0; }
  int32_t getBestImageWidth(int32_t) { return 0; }
  int32_t getBestImageHeight(int32_t) { return 0; }
  int32_t getBorderStyle(bool) { return 0; }
  int32_t getColor(int32_t) { return 0; }
};
