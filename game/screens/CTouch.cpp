// The framework's view of the touch layer until the game-screens subsystem is built.
#include "game/screens/CTouch.h"

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/array_literals.h"
#include "game/screens/Pravo.h"

#include <utility>

namespace {
constexpr int32_t kKeyZoneCount = 14;
constexpr int32_t kKeyZoneInts = 7;
constexpr int32_t kViewHeight = 480;
}  // namespace

void CTouch::initFields() {
  game = nullptr;
  x = 0;
  y = 0;
  previousX = 0;
  previousY = 0;
  eventKind = 0;
  touchedZone = -1;
  pressed = 0;
  leftSoftKey = 0;
  rightSoftKey = 0;
  leftSoftKeyAtTop = 0;
  lastState = -1;
  lastMenu = -1;
  registerReferenceFields(this, {&game});
}

void CTouch::construct(CGame* owner) {
  initFields();
  Object::construct();
  game = owner;
}

CTouch* CTouch::getInstance(CGame* owner) {
  CTouch_Statics& s = getStaticClass()->CTouch;
  if (!s.instance) s.instance = newInstance<CTouch>(owner);
  return s.instance;
}

void CTouch::staticInit() {
  CTouch_Statics& s = getStaticClass()->CTouch;
  s.dialogSide = 1;
  s.minigameKind = 0;
  s.joystickDirections = newIntArray(12);
  s.joystickKeys = -1;
  const int32_t sizes[] = {kKeyZoneCount, kKeyZoneInts};
  s.keyZones = newMultiArray("[[I", sizes, 2);
}

// The canvas is always taller than wide (480x800): a screen point (x, y)
// becomes the view point (y, 479 - x).
int32_t CTouch::record(int32_t screenX, int32_t screenY, int32_t kind) {
  previousX = x;
  previousY = y;
  x = screenY;
  y = kViewHeight - 1 - screenX;
  eventKind = kind;
  return Pravo::hitTest(x, y);
}

int32_t CTouch::pointerPressed(int32_t px, int32_t py) {
  int32_t hit = record(px, py, kPressed);
  if (hit >= 0) touchedZone = hit;
  pressed = 1;
  return hit;
}

int32_t CTouch::pointerReleased(int32_t px, int32_t py) {
  int32_t hit = record(px, py, kReleased);
  if (hit >= 0) touchedZone = hit;
  pressed = 0;
  return hit;
}

int32_t CTouch::pointerDragged(int32_t px, int32_t py) {
  int32_t hit = record(px, py, kMoved);
  pressed = 0;
  touchedZone = hit;
  return hit;
}

namespace {

// The soft-key zones a menu screen wants: {left, right}.
std::pair<bool, bool> menuSoftKeys(int32_t state, int32_t menu, int32_t layout) {
  if (state == 13) return {true, true};
  if (state == 8) {
    if (layout == 0) return {false, menu == 23};
    return {false, layout == 4};
  }
  // State 3.
  if (layout == 0) {
    if (menu == 8) return {true, true};
    return {false, menu == 18 || menu == 6 || menu == 11};
  }
  return {false, layout == 3 || layout == 4 || layout == 5};
}

}  // namespace

void CTouch::update(CTouch* touch) {
  if (!touch) return;
  StaticClass* block = getStaticClass();
  const int32_t state = block->CGame.frame.gameState;
  const int32_t menu = block->CGame.screens.currentMenu;
  if (state == touch->lastState && menu == touch->lastMenu) return;
  touch->lastState = state;
  touch->lastMenu = menu;
  touch->leftSoftKey = 0;
  touch->rightSoftKey = 0;
  touch->leftSoftKeyAtTop = 0;
  if (state != 3 && state != 8 && state != 13) return;
  const auto [left, right] = menuSoftKeys(state, menu, block->CGame.menus.menuLayout);
  touch->leftSoftKey = left;
  touch->rightSoftKey = right;
}

bool CTouch::isKeyZonePressed(int32_t i) {
  ObjectArray* zones = getStaticClass()->CTouch.keyZones;
  if (!zones || i < 0 || i >= zones->length) return false;
  auto* zone = static_cast<IntArray*>(zones->elements()[i]);
  return zone && zone->length > 5 && zone->elements()[5] == 2;
}
