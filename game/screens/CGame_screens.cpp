// The framework's view of CGame's game-screen operations (menus, in-game
// flow, alarm, screen elements, dialogs) until the game-screens subsystem is
// built: each does the least its callers rely on.
#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"

namespace {
CGame_ScreenStatics& screens() { return getStaticClass()->CGame.screens; }
CGame_TableStatics& tables() { return getStaticClass()->CGame.tables; }
}  // namespace

void CGame::menuState(CGame*) {}

// Free play allows the pause menu: no cinematic holds the hero, no
// conversation and no scripted walk.
void CGame::inGameState(CGame*, javax_microedition_lcdui_Graphics*) {
  CGame_FrameStatics& f = getStaticClass()->CGame.frame;
  CGame_ScreenStatics& s = screens();
  if (f.gameSubState != 1) return;
  bool cinematicHolds = s.cinematicTrack >= 0 && s.cinematicFrame >= 0 && s.cinematicHoldsHero;
  f.pauseMenuAllowed = !cinematicHolds && !s.conversationActive && !s.heroWalkActive;
}

void CGame::paintGameScreen() {}
void CGame::gotoMenu(int32_t menu) { screens().currentMenu = menu; }
void CGame::buildMenuList() {}

void CGame::raiseAlarm() { screens().alarmOn = true; }
void CGame::updateAlarm() {}
void CGame::resetAlarm() { screens().alarmOn = false; }
void CGame::resetSpecialSprites() {}

namespace {
// Entry i of the element list, null when it is missing or too short.
IntArray* elementEntry(int32_t i) {
  CGame_TableStatics& t = tables();
  ObjectArray* elements = t.elements;
  if (!elements || i < 0 || i >= elements->length) return nullptr;
  auto* entry = static_cast<IntArray*>(elements->elements()[i]);
  return entry && entry->length > t.elementPassIndex ? entry : nullptr;
}
}  // namespace

void CGame::addElement(int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                       int32_t active, int32_t pass) {
  CGame_TableStatics& t = tables();
  if (type == 21 || (type == 18 && p2 >= 34 && p2 <= 43)) return;
  if (type == 9) {
    for (int32_t i = 0; i < t.elementSlots; ++i) {
      IntArray* e = elementEntry(i);
      if (e && e->elements()[0] == 9) e->elements()[t.elementActiveIndex] = 0;
    }
  }
  int32_t slot = t.elementSlots - 1;
  for (int32_t i = 0; i < t.elementSlots - 1; ++i) {
    IntArray* e = elementEntry(i);
    if (e && e->elements()[t.elementActiveIndex] == 0) {
      slot = i;
      break;
    }
  }
  IntArray* e = elementEntry(slot);
  if (!e) return;
  const int32_t values[] = {type, p1, p2, p3, p4, p5, p6, active, pass};
  for (int32_t k = 0; k < 9 && k < e->length; ++k) e->elements()[k] = values[k];
}

void CGame::removeElement(int32_t i) {
  if (IntArray* e = elementEntry(i)) e->elements()[tables().elementActiveIndex] = 0;
}

void CGame::paintMessageBar(javax_microedition_lcdui_Graphics*, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void CGame::paintDialog(javax_microedition_lcdui_Graphics*) {}
void CGame::paintGauge(javax_microedition_lcdui_Graphics*, int32_t, int32_t, int32_t, int32_t) {}
