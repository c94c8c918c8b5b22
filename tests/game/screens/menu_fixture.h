#pragma once
// The fixture of the menu tests: the game's statics, a game object with its
// list tables, the touch layer, a menu file put where the boot loading keeps
// it, keys set as the frame's latch would, and the 800x480 back buffer.
// Sprite slot 7 can be a test sprite whose frame k is a 20x10 block of a
// colour of its own (menuColour(k)) centred on the point it is drawn at;
// animation a shows frame a, except animation 13 (the row intro), which
// shows frames 60, 61 and 62 one after the other.

#include <initializer_list>
#include <vector>

#include "game/framework/CGame.h"
#include "game/screens/CTouch.h"
#include "tests/game/framework/sprite_fixture.h"
#include "tests/support/menu_writers.h"

// A menu item whose alternative target is its target.
inline testdata::MenuItemRecord menuItem(uint16_t text, int8_t target, uint8_t softKeys = 0x16, int8_t visibility = 1) {
  testdata::MenuItemRecord r;
  r.textId = text;
  r.softKeys = softKeys;
  r.visibility = visibility;
  r.target = target;
  r.alternative = target;
  return r;
}

class MenuTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    putConstant(135, "/");
    putConstant(137, ": ");
    game = rawNew<CGame>();
    ASSERT_NE(game, nullptr);
    game->menuTableSize = 30;
    game->listSelection = newIntArray(30);
    game->listRowItems = newIntArray(30);
    game->listScroll = newIntArray(30);
    game->listMenu = -9999;
    g_().frame.instance = game;
    g_().frame.touch = CTouch::getInstance(game);
    g_().frame.gameState = 3;
    g_().screens.musicOn = true;
    g_().screens.soundOn = true;
    g_().screens.currentMusic = -1;
    g_().screens.pendingMusic = -1;
  }

  static CGame_Statics& g_() { return getStaticClass()->CGame; }
  static CGame_Statics::Menus& m() { return g_().menus; }
  static CGame_ScreenStatics& s() { return g_().screens; }

  void loadMenus(const std::vector<testdata::MenuRecord>& menus, const std::vector<testdata::MenuItemRecord>& items) {
    g_().loading.menuRecords = bytesOf(testdata::menuRecords(menus));
    g_().loading.menuItemRecords = bytesOf(testdata::menuItemRecords(items));
  }

  // The latched masks of one frame: pressed and held game keys.
  void keys(std::initializer_list<int32_t> pressed, std::initializer_list<int32_t> held = {}) {
    uint32_t p = 0;
    uint32_t h = 0;
    for (int32_t k : pressed) p |= 1u << k;
    for (int32_t k : held) h |= 1u << k;
    g_().keys.keysPressed = p;
    g_().keys.keysHeld = h | p;
    g_().keys.keysReleased = 0;
  }
  // One frame of the menu state with these keys, the frame counter on.
  void frame(std::initializer_list<int32_t> pressed = {}, std::initializer_list<int32_t> held = {}) {
    keys(pressed, held);
    CGame::menuState(game);
    ++g_().frame.frameCount;
  }

  int32_t save(int32_t i) const { return g_().tables.saveData->elements()[i]; }
  void setSave(int32_t i, int32_t v) { g_().tables.saveData->elements()[i] = static_cast<int8_t>(v); }

  static uint32_t menuColour(int32_t k) {
    return 0xFF000000u | (0x80u + (static_cast<uint32_t>(k) / 64u) * 8u) << 16 | (static_cast<uint32_t>(k) % 64u) * 4u << 8 |
           0x40u;
  }
  static uint16_t menuPixel(int32_t k) {
    const uint32_t c = menuColour(k);
    return static_cast<uint16_t>(((c >> 19) & 0x1F) << 11 | ((c >> 10) & 0x3F) << 5 | ((c >> 3) & 0x1F));
  }
  void installMenuSprite() {
    testdata::SpriteFile f;
    f.palettes = {{0x00000000u}};
    for (int32_t k = 0; k < 112; ++k) {
      testdata::SpriteModule mod;
      mod.colour = true;
      mod.argb = menuColour(k);
      mod.width = 20;
      mod.height = 10;
      f.modules.push_back(mod);
      testdata::SpriteFrame fr;
      fr.fmodules = {{k, -10, -5, 0}};
      f.frames.push_back(fr);
    }
    for (int32_t a = 0; a < 40; ++a) {
      testdata::SpriteAnim an;
      if (a == 13) {
        an.aframes = {{60, 1}, {61, 1}, {62, 1}};
      } else {
        an.aframes = {{a, 1}};
      }
      f.anims.push_back(an);
    }
    ObjectArray* sprites = newObjectArray(nullptr, 16);
    g_().screens.sprites = sprites;
    sprites->elements()[7] = load(f);
  }

  CGame* game = nullptr;
};
