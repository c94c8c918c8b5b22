// The touch regions of each screen that takes touch input (game states 3
// main menus, 6 level loading, 7 in game, 8 pause menu, 13 after-level
// menus) and each screen's touch step. Coordinates are in the 800x480 view;
// "tap" zones send their key when the stylus is lifted inside them, "hold"
// zones hold it while touched.
#include <algorithm>

#include "core/array.h"
#include "core/statics.h"
#include "core/string.h"
#include "game/hero/CHero.h"
#include "game/screens/CTouch.h"
#include "game/screens/CTouch_game.h"

namespace {

// The game states that buildRegions and runScreenStep handle; any other state builds no zones and
// runs no touch step.
constexpr int32_t kStateMenus = 3;
constexpr int32_t kStateLoading = 6;
constexpr int32_t kStateInGame = 7;
constexpr int32_t kStatePause = 8;
constexpr int32_t kStateAfterLevel = 13;

// Menu layouts as touchgame::menuLayout() reports them; a layout not named here gets no zones from
// the menu builders.
constexpr int32_t kLayoutList = 0;
constexpr int32_t kLayoutTitle = 1;
constexpr int32_t kLayoutScrollText = 3;
constexpr int32_t kLayoutTextPage = 4;
constexpr int32_t kLayoutRecords = 5;
constexpr int32_t kLayoutQuestion = 7;

// Each key row carries the digit of the keypad key it stands for, which is the row passed to the
// key-zone setters.
constexpr int32_t kRowUp = 2;    // '2'
constexpr int32_t kRowLeft = 4;  // '4'
constexpr int32_t kRowFire = 5;  // '5'
constexpr int32_t kRowRight = 6; // '6'
constexpr int32_t kRowDown = 8;  // '8'
constexpr int32_t kRowZero = 0;  // '0'

// Minigame kinds as touchgame::minigame() reports them; any other value counts as free play in the
// in-game builders.
constexpr int32_t kGridKind = 1;
constexpr int32_t kCodeLockKind = 2;

// Button ids.
constexpr int32_t kOptionButton = 100;
// Grid square (column c, row r) gets id 1000 + 3r + c, and tray piece p gets 1100 + p. Each range
// holds kGridSquares ids, as dispatchButton checks.
constexpr int32_t kSquareButton = 1000;
constexpr int32_t kPieceButton = 1100;
constexpr int32_t kGridSquares = 9;

// Conversation box sides.
constexpr int32_t kBoxTop = 1;
constexpr int32_t kBoxBottom = 2;

// Hero animations in which the gadget buttons do nothing.
bool gadgetsBlockedIn(int32_t a) {
  // The ranges are inclusive; of the negative animation values, only -8 blocks the gadgets.
  return (a >= 1 && a <= 4) || a == 25 || (a >= 31 && a <= 35) || (a >= 63 && a <= 65) || (a >= 82 && a <= 85) ||
         (a >= 148 && a <= 150) || (a >= 155 && a <= 169) || (a >= 194 && a <= 199) || (a >= 282 && a <= 286) ||
         a == 291 || a == -8;
}

CTouch_Statics& touchStatics() { return getStaticClass()->CTouch; }

// The up ('2') and down ('8') zones, tap or hold.
void setUpDownZones(int32_t x, int32_t upY, int32_t downY, int32_t w, int32_t h, bool tap) {
  // Both zones share x, width and height. With tap the key is sent on lift; otherwise it is held
  // while touched.
  CTouch::setKeyZoneFlag(kRowUp, x, upY, w, h, tap);
  CTouch::setKeyZoneFlag(kRowDown, x, downY, w, h, tap);
}

void disableUpDownZones() {
  CTouch::disableKeyZone(kRowUp);
  CTouch::disableKeyZone(kRowDown);
}

// Forgets any key the stick was sending. In tap mode dispatchButton taps the stick's key once per
// button touch; otherwise updateGame holds it on every step.
void stickOn(bool tapMode) {
  CTouch_Statics& s = touchStatics();
  s.stickOn = 1;
  s.stickTapMode = tapMode ? 1 : 0;
  s.stickKey = -1;
  s.stickHeldKey = -1;
}

}  // namespace

// ---- Dispatch by game state ------------------------------------------------------

void CTouch::buildRegions(int32_t gameState) {
  // Builds the state's own zones first, then the soft keys from the leftSoftKey and rightSoftKey
  // flags those builders set. An unhandled state returns before buildSoftKeyZones, so its zones
  // are left untouched. Loading turns both flags off, so its soft key zones are disabled.
  switch (gameState) {
    case kStateMenus:
      buildMenuKeyZones();
      buildMenuZones();
      break;
    case kStateLoading:
      leftSoftKey = 0;
      rightSoftKey = 0;
      break;
    case kStateInGame:
      buildGameKeyZones();
      buildGameButtons();
      break;
    case kStatePause:
      buildPauseMenuKeyZones();
      buildPauseMenuZones();
      break;
    case kStateAfterLevel:
      buildPostLevelKeyZones();
      break;
    default:
      return;
  }
  buildSoftKeyZones();
}

void CTouch::runScreenStep(int32_t gameState) {
  // In game, dispatchButton runs only when buttonTouched is set. It runs after updateGame, which
  // decides screenType and processes the buttons for this step.
  switch (gameState) {
    case kStateMenus:
      processMenuTouch();
      break;
    case kStateLoading:
      updateLoadingScreen();
      break;
    case kStateInGame:
      updateGame();
      if (buttonTouched) dispatchButton();
      break;
    case kStatePause:
      processZonesAtPointer();
      break;
    case kStateAfterLevel:
      processKeyZonesAtPointer();
      break;
    default:
      break;
  }
}

// ---- Soft keys --------------------------------------------------------------------------

void CTouch::buildSoftKeyZones() {
  // The left soft key is either a 60x60 square in the top-right corner (739 + 60 = 799) or a bar
  // at the bottom left. Turning it off also resets leftSoftKeyAtTop, so the next enable defaults
  // to the bottom.
  if (leftSoftKey) {
    if (leftSoftKeyAtTop) {
      setKeyZoneTap(kRowLeftSoft, 739, 1, 60, 60);
    } else {
      setKeyZoneTap(kRowLeftSoft, 0, 430, 152, 44);
    }
  } else {
    disableKeyZone(kRowLeftSoft);
    leftSoftKeyAtTop = 0;
  }
  if (rightSoftKey) {
    setKeyZoneTap(kRowRightSoft, 640, 430, 152, 44);
  } else {
    disableKeyZone(kRowRightSoft);
  }
}

// ---- Main menus (state 3) --------------------------------------------------------------

void CTouch::buildMenuKeyZones() {
  // Only the layouts below set zones. The list layout picks its up/down zone places and its soft
  // keys by menu number, while the title layout leaves the soft key flags as they were.
  int32_t menu = touchgame::currentMenu();
  switch (touchgame::menuLayout()) {
    case kLayoutList:
      leftSoftKey = 0;
      rightSoftKey = 0;
      if (menu == 8) {
        leftSoftKey = 1;
        rightSoftKey = 1;
      } else if (menu == 18) {
        setUpDownZones(349, 25, 399, 100, 50, true);
        rightSoftKey = 1;
      } else if (menu == 6) {
        setUpDownZones(349, 15, 330, 100, 60, true);
        rightSoftKey = 1;
      } else if (menu == 4) {
        setUpDownZones(345, 42, 370, 100, 60, true);
      } else {
        setUpDownZones(365, 42, 370, 68, 60, true);
        // Any other list menu has the right soft key only when it is menu 11.
        rightSoftKey = menu == 11;
      }
      break;
    case kLayoutScrollText:
      // Hold zones here: a finger kept on up or down keeps that key held.
      setUpDownZones(350, 42, 412, 100, 60, false);
      leftSoftKey = 0;
      rightSoftKey = 1;
      break;
    case kLayoutTextPage:
      setUpDownZones(360, 76, 394, 79, 54, true);
      leftSoftKey = 0;
      rightSoftKey = 1;
      break;
    case kLayoutRecords:
      setKeyZoneTap(kRowLeft, 188, 55, 37, 55);
      setKeyZoneTap(kRowRight, 578, 55, 37, 55);
      leftSoftKey = 0;
      rightSoftKey = 1;
      break;
    case kLayoutTitle:
      // The whole 800x480 view taps fire on the title layout.
      setKeyZoneTap(kRowFire, 0, 0, 800, 480);
      break;
    default:
      break;
  }
}

void CTouch::buildMenuZones() {
  clearZones();
  int32_t rows = touchgame::menuRowCount();
  switch (touchgame::menuLayout()) {
    case kLayoutList: {
      coolDown = 3;
      int32_t menu = touchgame::currentMenu();
      // Rows that fit on screen per menu: 4 for menu 18, 3 for menus 4, 11 and 6, and 0 for the
      // others, which then get no row zones.
      int32_t fits = menu == 18 ? 4 : menu == 4 || menu == 11 || menu == 6 ? 3 : 0;
      int32_t n = std::min(rows, fits);
      if (menu == 4) {
        // The series is centred around y 243. For example, n = 3 gives a first y of 243 - 255/2 =
        // 243 - 127 = 116, with rows 85 apart.
        addZoneSeries(n, 185, 243 - (n * 85) / 2, 450, 70, -10, 85, '5');
      } else if (menu == 11) {
        addZoneSeries(n, 180, 243 - (n * 85) / 2, 440, 70, -10, 85, '5');
      } else if (menu == 18) {
        addZoneSeries(n, 180, 243 - (n * 77) / 2, 455, 70, 0, 77, '5');
      } else if (menu == 6) {
        addZoneSeries(n, 178, 207 - (n * 85) / 2, 447, 71, -10, 85, '5');
      }
      // When every row fits there is nothing to scroll, so the up/down zones that
      // buildMenuKeyZones set are removed. With fits 0 this happens only for an empty menu.
      if (rows <= fits) disableUpDownZones();
      break;
    }
    case kLayoutQuestion: {
      // The two answer zones sit below the question text, pushed down by its height at 770 px. For
      // example, 2 rows and a 40 px text give y = 210 - 85 + 40 + 82 = 247, and 332 for the
      // second.
      int32_t h = touchgame::textHeight(touchgame::firstMenuItemText(), 770);
      int32_t y = 210 - (std::min(rows, 3) * 85) / 2 + h + 82;
      addZone(185, y, 430, 70, '5');
      addZone(185, y + 85, 430, 70, '5');
      break;
    }
    default:
      break;
  }
  // Records the list size the zones were built for; processMenuTouch compares against it and marks
  // the screen dirty when the list changes.
  zonesListSize = touchgame::listSize();
}

void CTouch::processMenuTouch() {
  // On menu 11 outside the text-page layout with no zones built, the touch in progress is
  // consumed, the key state cleared and the screen marked dirty.
  if (touchgame::currentMenu() == 11 && zoneCount == 0 && touchgame::menuLayout() != kLayoutTextPage) {
    consumeTouch();
    clearKeyState();
    dirty = 1;
  }
  int32_t size = touchgame::listSize();
  if (size != zonesListSize) {
    zonesListSize = size;
    dirty = 1;
  }
  processZonesAtPointer();
}

// ---- Level loading (state 6) ------------------------------------------------------------

void CTouch::updateLoadingScreen() {
  // The full-view fire zone exists only while loading is done. It is added once when loading
  // finishes and removed if loading is not done. Each switch first clears the key state and
  // consumes the touch in progress.
  bool fireOn = isKeyZoneEnabled(kRowFire);
  if (touchgame::loadingDone()) {
    if (!fireOn) {
      clearKeyState();
      consumeTouch();
      coolDown = 2;
      setKeyZoneTap(kRowFire, 0, 0, 800, 480);
    }
  } else if (fireOn) {
    clearKeyState();
    consumeTouch();
    disableKeyZone(kRowFire);
  }
  processKeyZonesAtPointer();
}

// ---- Pause menu (state 8) ------------------------------------------------------------------

void CTouch::buildPauseMenuKeyZones() {
  // Puts the left soft key back at the bottom whatever the in-game screen set. In the list layout
  // only menu 23 gets the right soft key.
  leftSoftKeyAtTop = 0;
  switch (touchgame::menuLayout()) {
    case kLayoutList:
      setUpDownZones(365, 42, 370, 68, 60, true);
      leftSoftKey = 0;
      rightSoftKey = touchgame::currentMenu() == 23;
      break;
    case kLayoutTextPage:
      setUpDownZones(360, 76, 394, 79, 54, true);
      leftSoftKey = 0;
      rightSoftKey = 1;
      break;
    default:
      break;
  }
}

void CTouch::buildPauseMenuZones() {
  clearZones();
  int32_t rows = touchgame::menuRowCount();
  switch (touchgame::menuLayout()) {
    case kLayoutList: {
      // At most three rows get zones; from four rows on, the up/down zones stay for scrolling.
      int32_t n = std::min(rows, 3);
      addZoneSeries(n, 185, 243 - (n * 85) / 2, 450, 70, -10, 85, '5');
      if (rows < 4) disableUpDownZones();
      break;
    }
    case kLayoutQuestion: {
      // Fixed offsets below the question text, 85 apart like the list rows. For example, a 40 px
      // text gives y 247 and 332.
      int32_t h = touchgame::textHeight(touchgame::firstMenuItemText(), 770);
      addZone(185, h + 207, 430, 70, '5');
      addZone(185, h + 292, 430, 70, '5');
      break;
    }
    default:
      break;
  }
}

// ---- After-level menus (state 13) -------------------------------------------------------------

void CTouch::buildPostLevelKeyZones() {
  // Both soft keys are on, except in the scroll-text layout, which drops the right one and holds
  // up/down instead.
  leftSoftKey = 1;
  rightSoftKey = 1;
  if (touchgame::menuLayout() == kLayoutScrollText) {
    setUpDownZones(350, 42, 412, 100, 60, false);
    rightSoftKey = 0;
  }
}

// ---- In game (state 7) ---------------------------------------------------------------------------

void CTouch::buildGameKeyZones() {
  // Starts with no stick and no digit zones, then each screen type adds its own. The lambda sets
  // the three soft key flags together, and buildRegions turns them into zones afterwards.
  CTouch_Statics& s = touchStatics();
  s.stickOn = 0;
  disableDigitKeyZones();
  auto softKeys = [&](bool left, bool right, bool atTop) {
    leftSoftKey = left;
    rightSoftKey = right;
    leftSoftKeyAtTop = atTop;
  };
  switch (screenType) {
    case kTypeConversation:
      softKeys(false, true, false);
      // The fire zone covers the box's half of the view. At the bottom it stops at x 640, short of
      // the right soft key placed at (640, 430).
      if (s.dialogBoxSide == kBoxTop) setKeyZoneTap(kRowFire, 0, 0, 800, 240);
      if (s.dialogBoxSide == kBoxBottom) setKeyZoneTap(kRowFire, 0, 240, 640, 240);
      break;
    case kTypeCinematic:
      softKeys(false, true, false);
      break;
    case kTypeHint:
      // The pause button stays drawn in the top corner over the hint (the
      // touch controls are painted with it), so its zone is there too,
      // whatever screen came before; the key-zone step tests it before the
      // fire zone that covers the rest of the view.
      softKeys(true, false, true);
      setKeyZoneTap(kRowFire, 0, 0, 800, 480);
      break;
    case kTypePlay:
      softKeys(true, false, true);
      // The code lock uses the stick in tap mode with a tap fire zone. Free play gets the '0' key,
      // the held stick and a hold fire zone. The grid minigame gets no key zones here, only the
      // buttons from buildGameButtons.
      if (touchgame::minigame() == kCodeLockKind) {
        stickOn(true);
        setKeyZoneTap(kRowFire, 610, 365, 90, 85);
        touchgame::requestFullRedraw();
      } else if (touchgame::minigame() != kGridKind) {
        setKeyZoneTap(kRowZero, 700, 280, 90, 85);
        stickOn(false);
        setKeyZone(kRowFire, 610, 365, 90, 85, kModeHold);
      }
      break;
    case kTypeHeroDown:
      softKeys(true, true, false);
      break;
    case kTypeResults:
      // The results screen keeps the soft key flags from before and only moves the left key back
      // to the bottom.
      leftSoftKeyAtTop = 0;
      setKeyZoneTap(kRowFire, 0, 0, 800, 480);
      break;
    case kTypeFailed:
      softKeys(false, true, false);
      setKeyZoneTap(kRowFire, 0, 0, 800, 480);
      break;
    case kTypeGridOver:
      softKeys(false, false, false);
      setKeyZoneTap(kRowFire, 0, 0, 800, 480);
      break;
    case kTypePlaneOne:
      softKeys(true, false, true);
      stickOn(false);
      setKeyZone(kRowFire, 610, 365, 90, 85, kModeHold);
      break;
    case kTypeChoice:
      softKeys(false, false, false);
      break;
    default:
      break;
  }
}

void CTouch::buildGameButtons() {
  clearButtons();
  bool play = screenType == kTypePlay;
  int32_t kind = touchgame::minigame();
  if (play && kind == kGridKind) {
    for (int32_t r = 0; r < 3; ++r) {
      for (int32_t c = 0; c < 3; ++c) {
        // A square reading negative gets no button. Squares are 96x75 from (240, 128); for
        // example, column 2, row 1 is id 1005 at (432, 203).
        if (touchgame::gridSquare(c, r) >= 0) setButton(kSquareButton + 3 * r + c, 240 + 96 * c, 128 + 75 * r, 96, 75);
      }
    }
    // Unused pieces are laid out in a tray centred on x 400. For example, 4 pieces give x = (860 -
    // 240)/2 - 30 = 280, so they span 280..520.
    int32_t x = (860 - 60 * touchgame::minigamePieces()) / 2 - 30;
    for (int32_t p = 0; p < kGridSquares; ++p) {
      if (touchgame::gridPieceUsed(p)) continue;
      setButton(kPieceButton + p, x, 410, 60, 60);
      x += 60;
    }
  } else if (play && kind == kCodeLockKind) {
    setButton(kStickButton, 24, 252, 219, 219);
  } else if (play || (screenType == kTypePlaneOne && kind != kGridKind && kind != kCodeLockKind)) {
    // Gadgets and the stick only while no minigame runs (a minigame seen
    // from plane 1 gets no button at all).
    setButton(0, 369, 5, 60, 60);
    // Ids 0 to 3 are the cases dispatchButton switches on: button 1 sits left of button 0, and
    // button 2 right of it.
    setButton(1, 309, 5, 60, 60);
    setButton(2, 429, 5, 60, 60);
    setButton(3, 565, 5, 120, 50);
    setButton(kStickButton, 24, 252, 219, 219);
  } else if (screenType == kTypeChoice) {
    // Each option's rect is four ints: x, y, width, height. The division rounds down, and intAt
    // reads 0 for anything outside the array.
    IntArray* rects = getDialogOptionRects();
    int32_t n = rects ? rects->length / 4 : 0;
    for (int32_t i = 0; i < n; ++i) {
      const int32_t k = 4 * i;
      setButton(kOptionButton + i, touchgame::intAt(rects, k), touchgame::intAt(rects, k + 1),
                touchgame::intAt(rects, k + 2), touchgame::intAt(rects, k + 3));
    }
  }
}

IntArray* CTouch::getDialogOptionRects() {
  // Spacing 7 is set before any measuring, so every height below uses it.
  touchgame::setFontLineSpacing(7);
  int32_t n = touchgame::conversationOptionCount();
  // The answer part of an option: the text after the speaker's separator.
  auto answer = [](int32_t i) -> String* {
    String* text = touchgame::levelString(touchgame::conversationOptionTextId(i));
    if (!text) return nullptr;
    String* separator = touchgame::stringConstant(81);
    // Without a separator constant, or when the text lacks it, the whole text is used.
    int32_t at = separator ? text->indexOfString(separator) : -1;
    String* rest = at >= 0 ? text->substringFrom(at + separator->length()) : text;
    return rest ? rest->trim() : nullptr;
  };
  // Total block height: 7 px plus each answer's height at 600 px plus 7 px. The rects below
  // measure at 585 px.
  int32_t total = 7;
  for (int32_t i = 0; i < n; ++i) total += touchgame::textHeight(answer(i), 600) + 7;
  IntArray* rects = newIntArray(4 * n);
  int32_t y = 4;
  for (int32_t i = 0; i < n; ++i) {
    String* text = answer(i);
    int32_t height = touchgame::textHeight(text, 585);
    touchgame::setIntAt(rects, 4 * i, 16);
    // The block hangs from y 485 with a height of at least 160. For example, a total of 100 gives
    // the first option y = 4 - 3 - 160 + 485 = 326.
    touchgame::setIntAt(rects, 4 * i + 1, y - 3 - std::max(total, 160) + 485);
    // x is 16 and the width is the text's widest line plus 21.
    touchgame::setIntAt(rects, 4 * i + 2, touchgame::textWidth(text, 585) + 21);
    touchgame::setIntAt(rects, 4 * i + 3, height + 6);
    y += height + 7;
  }
  return rects;
}

void CTouch::updateGame() {
  CTouch_Statics& s = touchStatics();
  int32_t previous = screenType;
  int32_t type = -1;
  bool change = false;
  // Sub-state 1 tests conversation, cinematic, grid end, hint, plane one and play, in that order.
  // Sub-states other than 1, 3, 5 and 6 leave the type at -1, and screenType becomes -1.
  switch (touchgame::gameSubState()) {
    case 1:
      if (touchgame::conversationActive()) {
        int32_t box = touchgame::conversationBox();
        // A bottom box with more than one option is a choice screen; its box side is not recorded.
        if (touchgame::conversationOptionCount() > 1 && box == kBoxBottom) {
          type = kTypeChoice;
        } else {
          type = kTypeConversation;
          // A new box side forces the rebuild below even when the type stays the same.
          if (box != s.dialogBoxSide) {
            s.dialogBoxSide = box;
            change = true;
          }
        }
      } else if (touchgame::cinematicRunning() && touchgame::cinematicSkip() == 1) {
        type = kTypeCinematic;
      } else if (touchgame::minigame() == kGridKind &&
                 (touchgame::minigameState() == 3 || touchgame::minigameState() == 4)) {
        type = kTypeGridOver;
      } else if (touchgame::hintKind() != 0) {
        // A hint opened with the hero on his back plane (crawling through a
        // vent, hidden) is still a hint: a tap anywhere closes it.
        type = kTypeHint;
      } else if (CHero* h = touchgame::hero(); h && touchgame::heroPlane(h) == 1) {
        type = kTypePlaneOne;
      } else {
        type = kTypePlay;
      }
      break;
    case 3:
      type = kTypeHeroDown;
      break;
    case 5:
      type = kTypeFailed;
      break;
    case 6:
      type = kTypeResults;
      break;
    default:
      break;
  }
  screenType = type;
  if (touchgame::minigame() != s.minigameSeen) {
    s.minigameSeen = touchgame::minigame();
    change = true;
  }
  // A new known type, or a change reported above, resets keys and buttons and marks the screen
  // dirty. Switching to -1 alone does not.
  if ((type != -1 && type != previous) || change) {
    clearKeyState();
    // Play on or off the hero's plane is still play: the held stylus is the
    // player's stick there too, and its next move takes it up again. Any
    // other new screen drops the touch made for the one before to its lift.
    const bool stillPlaying = !change && (previous == kTypePlay || previous == kTypePlaneOne) &&
                              (type == kTypePlay || type == kTypePlaneOne);
    if (stillPlaying) {
      consumeTouch();
    } else {
      dropTouch();
    }
    clearButtons();
    dirty = 1;
  }
  processKeyZonesAtPointer();
  processButtons(seenX, seenY);
  // Options are picked here only when the previous step was a choice too; on the step that opens
  // it, the buttons have just been cleared.
  if (type == kTypeChoice && previous == kTypeChoice) {
    for (int32_t i = 0; i < touchgame::conversationOptionCount(); ++i) {
      if (isButtonPressed(kOptionButton + i)) {
        touchgame::setConversationOption(i);
        break;
      }
    }
  }
  // In hold mode the stick's key is held again on every step.
  if (s.stickOn && s.stickTapMode != 1) holdStick();
}

void CTouch::dispatchButton() {
  CTouch_Statics& s = touchStatics();
  int32_t id = touchedButton;
  if (screenType == kTypePlay && touchgame::minigame() == kGridKind) {
    // Only the nine squares and the nine pieces exist.
    if (id >= kSquareButton && id < kSquareButton + kGridSquares) {
      // Maps id 1000 + 3r + c back to a column and row; for example, 1005 gives column 2, row 1.
      touchgame::setGridCursor((id - kSquareButton) % 3, (id - kSquareButton) / 3);
      tapKey('5');
      touchgame::setGridPicking(0);
      dirty = 1;
    } else if (id >= kPieceButton && id < kPieceButton + kGridSquares) {
      touchgame::setGridTrayCursor(id - kPieceButton);
      tapKey('5');
      touchgame::setGridPicking(1);
      dirty = 1;
    }
    return;
  }
  CHero* h = touchgame::hero();
  // Gadget buttons act only with a hero who is not disguised, not in grab state 6, not in render
  // mode 1 and not in a blocked animation.
  bool gadgetsFree = h && !touchgame::heroDisguised(h) && touchgame::heroGrabState(h) != 6 &&
                     touchgame::renderMode() != 1 && !gadgetsBlockedIn(touchgame::heroAnim(h));
  if (gadgetsFree) {
    int32_t gadget = touchgame::heroGadget(h);
    int32_t anim = touchgame::heroAnim(h);
    switch (id) {
      case 0:
        // Button 0 toggles gadget 9: off when worn, on when at least one is in the inventory.
        if (gadget == 9) {
          touchgame::setHeroGadget(h, 0);
        } else if (touchgame::heroItemCount(h, 9) >= 1) {
          touchgame::setHeroGadget(h, 9);
        }
        break;
      case 1:
        // Button 1 acts only in animation 54, or between animations right after 49.
        if (anim == 54 || (anim < 0 && touchgame::heroPrevAnim(h) == 49)) touchgame::heroSelectGadget(h, 3);
        break;
      case 2:
        if (gadget == 8) {
          touchgame::setHeroGadget(h, 0);
        } else if ((gadget == 0 || gadget == 9) && touchgame::heroItemCount(h, 8) >= 1) {
          touchgame::setHeroGadget(h, 8);
        }
        break;
      case 3:
        touchgame::heroSelectWeapon(h, -1);
        break;
      default:
        break;
    }
  }
  // Ids below 100 give a negative option, so the gadget and stick buttons never pick one.
  int32_t option = id - kOptionButton;
  if (option >= 0 && option < touchgame::conversationOptionCount()) {
    touchgame::setConversationOption(option);
    tapKey('5');
  }
  if (s.stickOn && s.stickTapMode == 1) {
    int32_t key = getJoystickKey();
    if (key != kNoKey) tapKey(key);
  }
  // The stick key is forgotten after every dispatch, whichever button was touched.
  s.stickKey = -1;
}
