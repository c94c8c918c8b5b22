#pragma once
// The fixture of the in-game flow, alarm, cinematic and results tests: the
// map fixture's back buffer and sprites, a 1600x800 level map, the hero at
// (500, 400), game state 7 in play, music requests on, and System.out
// captured (the sound requests log "sound <id>" there).

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/array.h"
#include "core/statics.h"
#include "device/io/java_io_ByteArrayOutputStream.h"
#include "device/io/java_io_PrintStream.h"
#include "game/actors/CActor.h"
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

  CHero* hero = nullptr;
  java_io_ByteArrayOutputStream* out = nullptr;
};
