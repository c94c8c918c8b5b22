// Zones, triggers and the objects that reshape the level, over any actor
// section: the bytes are read as the level's actor block (whose parameters
// are the triggers' conditions, delays and targets, the cues' ids, the
// zones' clocks and the movers' paths), every actor is set up as at level
// start and sixty frames run while the alert meter, the keys, the view mode,
// the game state and a cinematic change around them: the lists, the update
// pass, commands and the camera step of cinematic zones, and the paint.
#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "core/threads.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/fuzz/actor_fuzz_world.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/game_data_fuzz.h"
#include "tests/support/map_writers.h"
#include "tests/support/sprite_writers.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
constexpr int32_t kTypes = 125;
constexpr int32_t kFrames = 60;

// Slot 40: sixteen animations of two frames with a box (the second frame
// also with an attack rectangle), so every door, lift and switch
// animation exists and ends.
ASpriteEx* objectSprite() {
  testdata::SpriteFile f = boxedSpriteFile({-15, -20, 10, 20});
  for (int a = 0; a < 16; ++a) f.anims.push_back({{{0, 1, 0, 0, 0}, {1, 1 + a % 3, 0, 0, 0}}, {}, 0});
  return fuzzSpriteOf(f);
}

Graphics* start() {
  static Graphics* g = nullptr;
  if (g) return g;
  g = startActorWorld();
  CGame_Statics& c = getStaticClass()->CGame;
  c.screens.sprites->elements()[40] = objectSprite();
  c.screens.sprites->elements()[21] = objectSprite();
  c.screens.musicOn = true;
  // Every type on layer 30; guards and every fifth type interactive.
  setActorTypeTables(
      kTypes, [](int32_t) { return int8_t{30}; },
      [](int32_t i) { return static_cast<int8_t>(i == 9 || i % 5 == 0 ? 1 : 0); });
  // A 30 x 15 map: a floor, a landing, a wall and a hole to the map's bottom.
  layOutWorldMap([](testdata::MapLayer& collision) {
    for (int col = 0; col < 30; ++col) {
      if (col != 2) collision.at(col, 12) = 1;
    }
    collision.at(5, 6) = 1;
    collision.at(6, 6) = 2;
    for (int row = 5; row < 12; ++row) collision.at(25, row) = 1;
  });
  // Paths: a lift's two stops with an operator; a looping three-node path
  // with waits; a single node.
  setPaths({
      {0, 200, 1, 0xDF, 0, 0, 0, 1, 0, 200, 0, 0xEF, 0, 4, 0, 0xFF, 0xFF},
      {0, 100, 1, 0xDF, 0, 10, 0, 0xFF, 1, 0x90, 1, 0xDF, 0, 0, 0, 0xFF, 1, 0xF0, 0, 0x80, 0, 3, 0, 0x05, 0},
      {0, 50, 0, 40, 0, 0, 0, 0xFF, 0xFF},
  });
  // One cinematic (the one frames 40..44 run) whose tracks drive actors 0
  // and 4: a zone of type 4 with id 0 is its camera focus.
  c.loading.cinematicIds = newIntArray(1);
  c.loading.cinematicIds->elements()[0] = 1;
  IntArray* trackActors = newIntArray(2);
  trackActors->elements()[1] = 4;
  c.loading.cinematicTrackValues = newObjectArray(nullptr, 1);
  c.loading.cinematicTrackValues->elements()[0] = trackActors;
  ObjectArray* keys = newObjectArray(nullptr, 2);
  keys->elements()[0] = fuzzBytesOf({0, 0, 0, 100, 1, 0x40, 0, 2, 0, 3, 0, 150, 1, 0x50, 0, 1});
  keys->elements()[1] = fuzzBytesOf({0, 1, 0, 200, 1, 0x20, 3, 0});
  c.loading.cinematicKeys = newObjectArray(nullptr, 1);
  c.loading.cinematicKeys->elements()[0] = keys;
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Graphics* g = start();
  StaticClass* block = getStaticClass();
  CGame_Statics& c = block->CGame;
  ByteArray* bytes = fuzzInputBytes(data, size);
  c.data.dataBytes = bytes;
  c.data.dataLength = bytes ? bytes->length : 0;
  c.data.dataPos = 0;
  CActor::loadActors();
  currentThreadState()->pendingException = nullptr;
  c.screens.cinematicTrack = -1;
  c.screens.cinematicFrame = -1;
  CActor::initAll();
  CActor::saveAllStates();

  const CActor_Statics& s = block->CActor;
  for (int32_t f = 0; f < kFrames; ++f) {
    c.frame.frameCount = f;
    c.frame.gameState = f < 3 ? 6 : 7;
    c.ingame.alertMeter = (f / 20) % 2 == 1 ? 30 : 0;
    c.keys.keysPressed = (f % 4 == 0) ? 1u << 5 : 0u;
    c.screens.renderMode = f % 7 == 0 ? 1 : 0;
    c.screens.conversationActive = false;
    c.screens.hintPopupTimer = f % 9 == 0 ? 0 : c.screens.hintPopupTimer;
    const bool inCinematic = f >= 40 && f < 45;
    c.screens.cinematicTrack = inCinematic ? 0 : -1;
    c.screens.cinematicFrame = inCinematic ? f - 40 : -1;
    CActor::buildActiveLists(0, 0);
    CActor::updateActive();
    for (int32_t i = 0; i < s.actorCount; ++i) {
      CActor* a = CActor::actorAt(i);
      if (!a) continue;
      if (a->actorType == 4) a->updateCinematicCamera();
      if (f == 30 + i % 10) a->onCommand(i % 3, a);
    }
    g->resetForPaint();
    CActor::paintBackLayer(g, 0, -60);
    CActor::paintLayers(g, 0, -60);
  }

  CActor::releaseAll();
  c.data.dataBytes = nullptr;
  c.data.dataLength = 0;
  c.data.dataPos = 0;
  gameDataFuzzEnd();
  return 0;
}
