#pragma once
// CTouch: the touch layer. This file holds the framework's view of it until
// the game-screens subsystem is built: stylus points are turned into the
// 800x480 view and recorded; no touch zone exists yet, so no tap becomes a
// key.

#include <cstdint>

#include "core/object.h"

class CGame;

class CTouch : public Object {
 public:
  static constexpr uint16_t kClassId = cid::CTouch;
  // Event kinds of a recorded point.
  static constexpr int32_t kMoved = 0;
  static constexpr int32_t kReleased = 1;
  static constexpr int32_t kPressed = 2;

  void initFields();
  void construct(CGame* game);

  // The one touch layer, made on first use.
  static CTouch* getInstance(CGame* game);
  // The static initialiser: dialog side 1, minigame kind 0, the joystick
  // direction table, the joystick off and the 14 key zones.
  static void staticInit();
  // Stylus events in logical screen coordinates; the result is the touched
  // zone, -1 for none.
  int32_t pointerPressed(int32_t x, int32_t y);
  int32_t pointerReleased(int32_t x, int32_t y);
  int32_t pointerDragged(int32_t x, int32_t y);
  // The per-frame touch step after the state handler. Of the touch zones it
  // lays out only which soft-key zones the menu screens want.
  static void update(CTouch* touch);
  // Key zone i is held by the stylus (the painters show pressed arrows and
  // soft keys with it).
  static bool isKeyZonePressed(int32_t i);

  CGame* game;
  int32_t x;  // the last point, in view coordinates
  int32_t y;
  int32_t previousX;
  int32_t previousY;
  int32_t eventKind;
  int32_t touchedZone;  // -1: none
  uint8_t pressed;
  // Soft-key zones wanted; the left one in the top-right corner.
  uint8_t leftSoftKey;
  uint8_t rightSoftKey;
  uint8_t leftSoftKeyAtTop;
  int32_t lastState;  // game state and menu seen by the last update (-1)
  int32_t lastMenu;

 private:
  int32_t record(int32_t screenX, int32_t screenY, int32_t kind);
};
