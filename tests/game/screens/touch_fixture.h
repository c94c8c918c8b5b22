#pragma once
// The touch layer over a game object made by hand (no shell, so the canvas
// is not taller than wide and view points are the screen points given).
// Each frame() runs one touch update and then latches the keys it sent, so
// the tests read them through the game's per-frame key queries.

#include <gtest/gtest.h>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/screens/CTouch.h"
#include "tests/game/framework/game_statics_fixture.h"

namespace touchtest {

// Game keys of the key codes the touch layer sends.
inline int32_t gameKey(int32_t keyCode) {
  switch (keyCode) {
    case '0': return 6;
    case '1': return 7;
    case '2': return 1;
    case '3': return 9;
    case '4': return 3;
    case '5': return 5;
    case '6': return 4;
    case '7': return 13;
    case '8': return 2;
    case '9': return 15;
    case '#': return 17;
    case '*': return 16;
    case -6: return 18;
    case -7: return 19;
    default: return 0;
  }
}

struct Rect {
  int32_t x, y, w, h;
  bool operator==(const Rect& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

class TouchTest : public GameStaticsTest {
 protected:
  void SetUp() override {
    GameStaticsTest::SetUp();
    m_game = newInstance<CGame>(nullptr, nullptr);
    ASSERT_NE(m_game, nullptr);
    m_touch = statics()->CTouch.instance;
    ASSERT_NE(m_touch, nullptr);
    statics()->CGame.frame.touch = m_touch;
  }

  CGame_Statics& g() { return statics()->CGame; }
  void setConversationData(std::initializer_list<int32_t> values) {
    int32_t i = 0;
    for (int32_t v : values) g().conversation.conversationData[i++] = v;
  }
  CTouch_Statics& ts() { return statics()->CTouch; }
  CTouch* touch() { return m_touch; }

  void setState(int32_t state, int32_t menu = -1) {
    g().frame.gameState = state;
    g().screens.currentMenu = menu;
  }

  // One frame: the touch update, then the latch of the keys it sent.
  void frame() {
    CTouch::update(m_touch);
    CGame::latchKeys();
  }
  void frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) frame();
  }

  void press(int32_t x, int32_t y) { m_touch->pointerPressed(x, y); }
  void drag(int32_t x, int32_t y) { m_touch->pointerDragged(x, y); }
  void release(int32_t x, int32_t y) { m_touch->pointerReleased(x, y); }
  // Pressed and lifted at one point between two frames.
  void tap(int32_t x, int32_t y) {
    press(x, y);
    release(x, y);
  }

  bool pressed(int32_t keyCode) { return CGame::isKeyPressed(gameKey(keyCode)); }
  bool released(int32_t keyCode) { return CGame::isKeyReleased(gameKey(keyCode)); }
  bool held(int32_t keyCode) { return CGame::isKeyHeld(gameKey(keyCode)); }
  bool anyKey() { return g().keys.keysPressed.load() != 0 || g().keys.keysReleased.load() != 0; }

  // Key zone row i as (x, y, w, h) and its state and mode.
  Rect keyZone(int32_t i) {
    return {CTouch::keyZoneField(i, 0), CTouch::keyZoneField(i, 1), CTouch::keyZoneField(i, 2),
            CTouch::keyZoneField(i, 3)};
  }
  int32_t keyZoneState(int32_t i) { return CTouch::keyZoneField(i, 5); }
  int32_t keyZoneMode(int32_t i) { return CTouch::keyZoneField(i, 6); }
  // The rows that are on.
  std::vector<int32_t> activeRows() {
    std::vector<int32_t> rows;
    for (int32_t i = 0; i < CTouch::kKeyZoneCount; ++i) {
      if (CTouch::isKeyZoneEnabled(i)) rows.push_back(i);
    }
    return rows;
  }
  Rect menuZone(int32_t i) {
    return {m_touch->zoneField(i, 0), m_touch->zoneField(i, 1), m_touch->zoneField(i, 2), m_touch->zoneField(i, 3)};
  }
  Rect button(int32_t id) {
    int32_t i = m_touch->findButton(id);
    if (i < 0) return {-1, -1, -1, -1};
    return {m_touch->buttonField(i, 1), m_touch->buttonField(i, 2), m_touch->buttonField(i, 3),
            m_touch->buttonField(i, 4)};
  }
  std::vector<int32_t> buttonIds() {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < m_touch->buttonCount; ++i) ids.push_back(m_touch->buttonField(i, 0));
    return ids;
  }

  // A hero on the level, with an inventory.
  CHero* makeHero() {
    CHero* hero = newInstance<CHero>();
    statics()->CActor.hero = hero;
    return hero;
  }
  void setItemCount(CHero* hero, int32_t item, int32_t count) {
    auto* row = static_cast<IntArray*>(hero->inventory->elements()[item]);
    row->elements()[0] = count;
  }

  CGame* m_game = nullptr;
  CTouch* m_touch = nullptr;
};

}  // namespace touchtest
