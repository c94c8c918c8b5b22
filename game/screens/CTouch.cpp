// The framework's view of the touch layer until the game-screens subsystem is built.
#include "game/screens/CTouch.h"

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/array_literals.h"
#include "game/screens/Pravo.h"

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

void CTouch::update(CTouch*) {}
