#pragma once
// The fixture of the in-game flow, alarm, cinematic and results tests: the
// map fixture's back buffer and sprites, a 1600x800 level map, the hero at
// (500, 400), game state 7 in play, music requests on, and System.out
// captured (the sound requests log "sound <id>" there).

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "device/io/java_io_ByteArrayOutputStream.h"
#include "device/io/java_io_PrintStream.h"
#include "core/string.h"
#include "game/actors/CActor.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/framework/map_fixture.h"

class InGameTest : public MapTest {
 protected:
  static constexpr int32_t kFire = 5;
  static constexpr int32_t kLeftSoft = 18;
  static constexpr int32_t kRightSoft = 19;

  void SetUp() override {
    MapTest::SetUp();
    putConstant(123, "sound ");
    installMap(plainMap(40, 20));
    hero = makeHero();
    hero->actorId = 0;
    hero->x = 500;
    hero->y = 400;
    statics()->CGame.frame.gameState = 7;
    statics()->CGame.frame.gameSubState = 1;
    screens().musicOn = true;
    screens().currentMusic = -1;
    screens().cinematicTrack = -1;
    screens().cinematicFrame = -1;
    out = newInstance<java_io_ByteArrayOutputStream>();
    statics()->java_lang_System.out = newInstance<java_io_PrintStream>(out);
    CGame::resetAlarm();
  }

  CGame_Statics::InGame& st() { return statics()->CGame.ingame; }
  CGame_FrameStatics& frameState() { return statics()->CGame.frame; }
  int32_t subState() { return frameState().gameSubState; }
  int32_t gameState() { return frameState().gameState; }

  // Game key k pressed in this frame only (the latched masks).
  void press(int32_t k) {
    statics()->CGame.keys.keysPressed = 1u << k;
    statics()->CGame.keys.keysHeld = 1u << k;
  }
  void releaseAll() {
    statics()->CGame.keys.keysPressed = 0;
    statics()->CGame.keys.keysHeld = 0;
  }
  bool anyKeyMask() {
    CGame_KeyStatics& k = statics()->CGame.keys;
    return k.keysPressed || k.keysHeld || k.keysReleased || k.keyEventsPressed || k.keyEventsHeld ||
           k.keyEventsReleased;
  }

  // One frame of the in-game handler on a cleared back buffer.
  void runFrame() {
    clear();
    CGame::inGameState(nullptr, g);
  }

  // How often sound id was requested since the start of the test.
  int32_t soundRequests(int32_t id) {
    ByteArray* written = out->toByteArray();
    std::string text(reinterpret_cast<const char*>(written->elements()), static_cast<size_t>(written->length));
    const std::string line = "sound " + std::to_string(id) + "\n";
    int32_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
      if (at == 0 || text[at - 1] == '\n') ++n;
    }
    return n;
  }

  int32_t statTotal(int32_t row) {
    return static_cast<IntArray*>(tables().stats->elements()[row])->elements()[0];
  }
  void setStatTotal(int32_t row, int32_t v) {
    static_cast<IntArray*>(tables().stats->elements()[row])->elements()[0] = v;
  }
  int32_t statPending(int32_t row) {
    return static_cast<IntArray*>(tables().stats->elements()[row])->elements()[1];
  }
  int8_t& saveByte(int32_t i) { return tables().saveData->elements()[i]; }

  // A font of the letters 'a' and 'b' as the game's text fonts, and the
  // general texts given (id, text).
  void installTexts(std::initializer_list<std::pair<int32_t, const char*>> texts) {
    testdata::FontLayout f;
    f.glyphs = {{u'a', 10, 0, 12}, {u'b', 12, 0, 12}};
    ASpriteEx* font = load(testdata::buildFont(f));
    const std::vector<int32_t> charMap = testdata::fontCharMap(f, 3);
    IntArray* map = newIntArray(static_cast<int32_t>(charMap.size()));
    std::copy(charMap.begin(), charMap.end(), map->elements());
    ASpriteEx::initCharMap(map);
    statics()->CGame.spriteSlots.textFont = font;
    statics()->CGame.spriteSlots.titleFont = font;
    statics()->CGame.spriteSlots.menuFont = font;
    CGame_Statics::Text& tx = statics()->CGame.text;
    tx.textCounts = newIntArray(14);
    tx.textCache = newObjectArray(nullptr, 14);
    tx.textCache->elements()[0] = newObjectArray(nullptr, 300);
    tx.textCounts->elements()[0] = 300;
    for (auto [id, text] : texts) {
      static_cast<ObjectArray*>(tx.textCache->elements()[0])->elements()[id] = newStringFromCString(text);
    }
  }
  // Pixels of the glyph colour (white) inside a rectangle.
  int32_t whitePixels(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t n = 0;
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = x0; x < x1; ++x) n += pixel(x, y) == mapfix::kWhite;
    }
    return n;
  }

  CHero* hero = nullptr;
  java_io_ByteArrayOutputStream* out = nullptr;
};
