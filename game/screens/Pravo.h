#pragma once
// Pravo: the promotion screen. This file holds the framework's view of it
// until the game-screens subsystem is built: it has no pages, so the
// promotion state is never shown.

#include <cstdint>

#include "core/object.h"

class CGame;
class String;
class javax_microedition_lcdui_Graphics;
class javax_microedition_midlet_MIDlet;

class Pravo : public Object {
 public:
  static constexpr uint16_t kClassId = cid::Pravo;
  // Promotion states the frame loop pauses and resumes.
  static constexpr int32_t kStateBrowsing = 0;
  static constexpr int32_t kStateDetail = 2;
  static constexpr int32_t kStatePaused = 5;

  // The static initialiser: the module starts in state 0, switched off.
  static void staticInit();
  // Prepares the module for a screen of the given size.
  static void init(javax_microedition_midlet_MIDlet* midlet, CGame* canvas, int32_t width, int32_t height,
                   Object* commandTarget);
  static int32_t countAvailablePages();
  // One step for an action code; true when the screen is finished.
  static bool update(int32_t action);
  static void paint(javax_microedition_lcdui_Graphics* g);
  // Pause: state 0 or 2 goes to 5 keeping the old state, the pending action
  // and key cleared. Resume: from 5 back to the kept state.
  static void setPaused(bool pause);
  // The promotion button under a view point, -1 for none.
  static int32_t hitTest(int32_t x, int32_t y);
  // What the menus ask of it: the module is on and has a page to show; the
  // direct link's rule and page; opening the screen with a loading message.
  static bool isAvailable();
  static bool findDirectLink();
  static void openDirectLinkPage();
  static void enter(String* message, int32_t language);
};
