#pragma once
// javax_microedition_lcdui_Canvas: a full-screen Displayable. The window
// procedure delivers keys, stylus events, showNotify and hideNotify to the
// current Canvas and repaint calls its paint on the screen Graphics; a
// subclass supplies the behaviour it needs (here every operation is empty).

#include <cstdint>

#include "device/lcdui/javax_microedition_lcdui_Displayable.h"

class String;
class javax_microedition_lcdui_Graphics;
class javax_microedition_lcdui_Command;

class javax_microedition_lcdui_Canvas : public javax_microedition_lcdui_Displayable {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_lcdui_Canvas;

  // Key codes of the soft keys and of the keys the window procedure folds.
  static constexpr int32_t KEY_SOFT_LEFT = -6;
  static constexpr int32_t KEY_SOFT_RIGHT = -7;
  static constexpr int32_t KEY_FOLDED = -999;

  virtual int32_t getWidth();                     // slot 6: the screen image's width (480)
  virtual int32_t getHeight();                    // slot 7: its height (800)
  virtual void sizeChanged(int32_t, int32_t) {}   // slot 8
  virtual void keyPressed(int32_t) {}             // slot 9
  virtual void keyReleased(int32_t) {}            // slot 10
  virtual void pointerPressed(int32_t, int32_t) {}   // slot 11
  virtual void pointerReleased(int32_t, int32_t) {}  // slot 12
  virtual void pointerDragged(int32_t, int32_t) {}   // slot 13
  virtual void showNotify() {}                    // slot 14
  virtual void hideNotify() {}                    // slot 15
  virtual void paint(javax_microedition_lcdui_Graphics*) {}  // slot 16

  void construct() { Object::construct(); }

  // Paints the current Displayable and presents the screen before it
  // returns (the Canvas itself is not used); serviceRepaints does nothing.
  void repaint();
  void repaintRegion(int32_t, int32_t, int32_t, int32_t) { repaint(); }
  void serviceRepaints() {}

  // The remaining Displayable and Canvas methods: nothing calls them.
  void setFullScreenMode(bool) {}
  bool isDoubleBuffered() { return false; }
  bool hasPointerEvents() { return false; }
  bool hasPointerMotionEvents() { return false; }
  bool hasRepeatEvents() { return false; }
  int32_t getGameAction(int32_t) { return 0; }
  int32_t getKeyCode(int32_t) { return 0; }
  String* getKeyName(int32_t) { return nullptr; }
  void keyRepeated(int32_t) {}
  void addCommand(javax_microedition_lcdui_Command*) {}
  void removeCommand(javax_microedition_lcdui_Command*) {}
  void setCommandListener(Object*) {}
  bool isShown() { return false; }
  String* getTitle() { return nullptr; }
  void setTitle(String*) {}
  Object* getTicker() { return nullptr; }
  void setTicker(Object*) {}
};
