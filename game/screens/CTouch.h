#pragma once
// CTouch: the touch layer. The stylus callbacks only record the point; once
// a frame, after the game state's handler, the update compares the point
// with the touch regions of the current screen and sends the game canvas the
// same key codes the keypad does ('0'..'9', '#', '*', -6, -7).
//
// Three kinds of regions: 14 key zones (one per key, static), up to 100 menu
// zones (rows of a menu list, each sending a key and selecting its row) and
// up to 20 buttons with ids (gadget buttons, the stick area, the grid
// minigame's squares and pieces, conversation options). Which regions a
// screen gets is laid out in CTouch_layouts.cpp.
//
// Threads: the stylus callbacks run on the first thread, everything else on
// the game thread. The shared pointer record is seven atomic fields (the
// point, the point before it, the state, the contact number and whether the
// stylus is down) plus a serial number: a writer (a callback, or the update
// consuming a touch) claims the record by turning the serial odd, writes, and
// turns it even again; the update reads a consistent copy at its start and
// consumes a touch only while no newer stylus event has landed since that
// copy.
//
// Every event carries the number of its stylus contact (a press starts the
// next one). A touch dropped by a change of screen drops the rest of its
// contact too: its moves and its lift were meant for the screen before, so
// a screen that opens under a held stylus (a hint, the results) reacts only
// to a press made while it shows. Stepping on or off the hero's plane is
// still play: there the touch is only consumed, and the held stick drives
// again with its next move.
//
// The promotion screen gets every stylus event in order (a tap's down
// selects a row, its up chooses it) and its pause and resume: the first
// thread, the one writer, queues them in a ring and publishes each with
// release; the frame hands the queued ones to the screen on the game thread
// before the state's handler runs, so the screen's input, its hit test and
// the painter's rectangles are only ever touched by the thread running the
// frame.

#include <array>
#include <atomic>
#include <cstdint>

#include "core/object.h"

class BoolArray;
class CGame;
class IntArray;

class CTouch : public Object {
 public:
  static constexpr uint16_t kClassId = cid::CTouch;

  // Pointer states.
  static constexpr int32_t kDragged = 0;
  static constexpr int32_t kReleased = 1;
  static constexpr int32_t kPressed = 2;
  static constexpr int32_t kNoState = -1;  // none, or consumed
  static constexpr int32_t kNoPoint = -9999;

  // Key zones: rows 0..9 the digits, 10 '#', 11 '*', 12 the left soft key,
  // 13 the right soft key; each row x, y, w, h, key code, state, mode.
  static constexpr int32_t kKeyZoneCount = 14;
  static constexpr int32_t kKeyZoneInts = 7;
  static constexpr int32_t kRowPound = 10;
  static constexpr int32_t kRowStar = 11;
  static constexpr int32_t kRowLeftSoft = 12;
  static constexpr int32_t kRowRightSoft = 13;
  static constexpr int32_t kZoneOff = 0;
  static constexpr int32_t kZoneIdle = 1;
  static constexpr int32_t kZoneHeld = 2;
  static constexpr int32_t kModeHold = 0;          // pressed while touched
  static constexpr int32_t kModeTapOnRelease = 1;  // press and release when lifted inside
  static constexpr int32_t kModeTapOnPress = 2;    // press and release when put down inside
  static constexpr int32_t kLeftSoftKey = -6;
  static constexpr int32_t kRightSoftKey = -7;

  // Menu zones: x, y, w, h, key code; a zone's index is its menu row.
  static constexpr int32_t kMaxZones = 100;
  static constexpr int32_t kZoneInts = 5;

  // Buttons: id, x, y, w, h, flags; kept sorted by id.
  static constexpr int32_t kMaxButtons = 20;
  static constexpr int32_t kButtonInts = 6;
  static constexpr int32_t kButtonUsed = 1;
  static constexpr int32_t kButtonEnabled = 2;
  static constexpr int32_t kButtonLit = 4;

  // The stick: its centre and dead zone; -9999 is "no key".
  static constexpr int32_t kStickCentreX = 133;
  static constexpr int32_t kStickCentreY = 361;
  static constexpr int32_t kStickDeadZone = 30;
  static constexpr int32_t kNoKey = -9999;
  static constexpr int32_t kStickButton = 99;

  // Slot 6: drops every held, pressed and released key of the game.
  virtual void clearKeyState();

  void initFields();
  void construct(CGame* canvas);

  // The one touch layer, made on first use; canvas receives the key events.
  static CTouch* getInstance(CGame* canvas);
  // The static initialiser: the key zones, the stick's sector keys, the
  // stick off, dialog side 1, minigame kind 0.
  static void staticInit();

  // ---- Stylus callbacks (first thread) -------------------------------------
  // Record the point in the 800x480 view and hand it to the promotion
  // screen's stylus step; the result is 0 (the game ignores it).
  int32_t pointerPressed(int32_t x, int32_t y);
  int32_t pointerReleased(int32_t x, int32_t y);
  int32_t pointerDragged(int32_t x, int32_t y);
  // A logical screen point in the view: unchanged on a landscape canvas,
  // (y, 479 - x) on a portrait one.
  static std::array<int32_t, 2> toScreenPoint(int32_t x, int32_t y);

  // ---- The frame (game thread) ---------------------------------------------
  static void update(CTouch* touch);

  // ---- The promotion screen's events ---------------------------------------
  // Kinds: the pointer states above, and the screen's pause and resume.
  static constexpr int32_t kPromotionPause = 3;
  static constexpr int32_t kPromotionResume = 4;
  static constexpr uint32_t kPromotionSlots = 64;
  // Slots kept free for pause and resume when stylus events pile up.
  static constexpr uint32_t kPromotionControlSlots = 8;
  // First thread: queues one event; a full ring drops it.
  void queuePromotionEvent(int32_t kind, int32_t x, int32_t y);
  // The frame, before the state's handler: the queued events to the screen.
  static void deliverPromotionEvents(CTouch* touch);

  // The recorded point as the update sees it.
  struct Pointer {
    int32_t x;
    int32_t y;
    int32_t state;
    uint32_t serial;
    uint32_t contact;
    bool down;
  };
  // A consistent copy of the shared pointer record.
  Pointer readPointer() const;
  // Takes the copy the update's steps work on.
  void takePointer();
  // Consumes the touch: pointer state -1, cool-down -1, no point.
  void consumeTouch();
  // A change of screen: consumes the touch and drops the rest of its
  // contact (moves and lift) until the stylus is put down again.
  void dropTouch();

  // ---- Key zones (static: one set for the game) ------------------------------
  static void setKeyZone(int32_t i, int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode);
  static void setKeyZoneFlag(int32_t i, int32_t x, int32_t y, int32_t w, int32_t h, bool tap);
  static void setKeyZoneTap(int32_t i, int32_t x, int32_t y, int32_t w, int32_t h);
  static void disableKeyZone(int32_t i);
  static void disableAllKeyZones();
  static void disableDigitKeyZones();  // rows 0..11; the soft keys stay
  static bool isKeyZoneActive(int32_t i);
  static bool isKeyZoneEnabled(int32_t i);
  static bool isKeyZonePressed(int32_t i);
  static bool isInKeyZone(int32_t i, int32_t x, int32_t y);
  // Field k of key zone row i; 0 outside the table.
  static int32_t keyZoneField(int32_t i, int32_t k);
  void queueKeyRelease(int32_t keyCode);
  void processKeyZones(int32_t x, int32_t y);
  void processKeyZonesAtPointer();

  // ---- Menu zones --------------------------------------------------------------
  void addZone(int32_t x, int32_t y, int32_t w, int32_t h, int32_t keyCode);
  void addZoneSeries(int32_t n, int32_t x, int32_t y, int32_t w, int32_t h, int32_t dx, int32_t dy, int32_t keyCode);
  int32_t hitMenuZone(int32_t x, int32_t y);
  void selectMenuRow(int32_t row);
  void clearZones();
  void processZonesAtPointer();
  // Field k of menu zone i.
  int32_t zoneField(int32_t i, int32_t k) const;

  // ---- Buttons -------------------------------------------------------------------
  void setButton(int32_t id, int32_t x, int32_t y, int32_t w, int32_t h);
  void sortButtons();
  int32_t findButton(int32_t id) const;
  bool hasButtonFlag(int32_t id, int32_t bits) const;
  bool isButtonPressed(int32_t id) const;
  void processButtons(int32_t x, int32_t y);
  void clearButtons();
  // Field k of button record i.
  int32_t buttonField(int32_t i, int32_t k) const;

  // ---- The stick -------------------------------------------------------------------
  // The sector key of (stickX, stickY) about the stick's centre; -9999 in the
  // dead zone.
  int32_t getJoystickKey() const;
  // Holds the sector key while the stick area is lit, releases it otherwise.
  void holdStick();

  // ---- Screen layouts (CTouch_layouts.cpp) -------------------------------------------
  // In-game screen types.
  static constexpr int32_t kTypeConversation = 0;
  static constexpr int32_t kTypeCinematic = 1;
  static constexpr int32_t kTypeHint = 2;
  static constexpr int32_t kTypePlay = 3;
  static constexpr int32_t kTypeHeroDown = 4;
  static constexpr int32_t kTypeResults = 5;
  static constexpr int32_t kTypeFailed = 6;
  static constexpr int32_t kTypeGridOver = 7;
  static constexpr int32_t kTypePlaneOne = 8;
  static constexpr int32_t kTypeChoice = 9;

  void buildMenuKeyZones();
  void buildMenuZones();
  void buildSoftKeyZones();
  void buildGameKeyZones();
  void buildGameButtons();
  void buildPauseMenuKeyZones();
  void buildPauseMenuZones();
  void buildPostLevelKeyZones();
  // x, y, w, h of each conversation option.
  IntArray* getDialogOptionRects();
  void processMenuTouch();
  void updateLoadingScreen();
  void updateGame();
  void dispatchButton();
  // The regions of a game state and its touch step.
  void buildRegions(int32_t gameState);
  void runScreenStep(int32_t gameState);

  // ---- Fields, in order ----------------------------------------------------------------
  int32_t lastState;  // game state seen by the last update
  int32_t lastMenu;   // current menu seen by the last update
  uint8_t changed;    // game state or menu changed at this update
  BoolArray* releasePending;  // boolean[14]: send the row's keyReleased at the next update
  int32_t coolDown;  // touches are handled only while it is negative
  uint8_t dirty;     // the regions are rebuilt at the next update
  int32_t zoneCount;
  IntArray* zones;    // int[500]
  IntArray* buttons;  // int[120]
  int32_t buttonCount;
  int32_t buttonPointerState;  // pointer state last handled by the buttons
  int32_t touchedButton;       // id of the button the stylus was lifted on; -1 none
  uint8_t buttonTouched;       // a button was lifted on at this update
  int32_t stickX;  // point last handed to the buttons; the stick reads it
  int32_t stickY;
  uint8_t leftSoftKey;
  uint8_t rightSoftKey;
  uint8_t leftSoftKeyAtTop;
  int32_t zonesListSize;  // menu list size the zones were built for
  int32_t screenType;     // in-game screen type
  // Shared with the stylus callbacks: the point in the 800x480 view
  // (-9999 none) and its state (2 pressed, 1 released, 0 dragged, -1 none).
  std::atomic<int32_t> pointerX;
  std::atomic<int32_t> pointerY;
  std::atomic<int32_t> prevPointerX;
  std::atomic<int32_t> prevPointerY;
  std::atomic<int32_t> pointerState;
  std::atomic<uint32_t> pointerSerial;  // even: settled; odd: being written
  std::atomic<uint32_t> pointerContact;  // contact of the recorded event; a press counts one on
  std::atomic<bool> pointerDown;         // the stylus is down (the last event was no lift)
  // The update's copy of the pointer (game thread only), and the serial of
  // the touch whose key releases are queued.
  int32_t seenX;
  int32_t seenY;
  int32_t seenState;
  uint32_t seenSerial;
  uint32_t releaseSerial;
  // The contact of the update's copy and whether its stylus was down, and
  // the contact dropped by the last change of screen (while contactDropped
  // is set).
  uint32_t seenContact;
  bool seenDown;
  uint32_t droppedContact;
  uint8_t contactDropped;
  // The promotion screen's ring: slots written by the first thread before it
  // publishes promotionQueued; promotionDelivered is the frame's count.
  struct PromotionEvent {
    int32_t kind;
    int32_t x;
    int32_t y;
  };
  std::array<PromotionEvent, kPromotionSlots> promotionEvents;
  std::atomic<uint32_t> promotionQueued;
  std::atomic<uint32_t> promotionDelivered;

 private:
  int32_t record(int32_t screenX, int32_t screenY, int32_t kind);
  // Claims the pointer record (serial odd); false when expected is given and
  // the record has moved on from it.
  bool claimPointer(const uint32_t* expected);
  void publishPointer();
  void pressKey(int32_t keyCode);
  void releaseKey(int32_t keyCode);
  // keyPressed now, keyReleased at the next update.
  void tapKey(int32_t keyCode);
  void setButtonField(int32_t i, int32_t k, int32_t v);
  void setZoneField(int32_t i, int32_t k, int32_t v);
};
