// The level's actors over any actor section: the bytes are read as the
// level's actor block, every actor is set up as at level start, and one
// frame runs: the lists, the update pass, a move of every listed actor
// against a small map, the commands, events, sight lines and shots, and the
// paint of every layer. Per-type tables, one sprite (slot 40, three animations with
// rectangles), the map and three paths are fixed.
#include <cstddef>
#include <cstdint>
#include <cstring>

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

ASpriteEx* actorSprite() {
  testdata::SpriteFile f = boxedSpriteFile({0, -10, 20, 5});
  f.anims.push_back({{{0, 2, 0, 0, 0}, {1, 1, 3, 0, 0}}, {}, 0});
  f.anims.push_back({{{1, 1, 0, 0, 0}}, {}, 0});
  f.anims.push_back({{{0, 1, 0, 0, 0}, {1, 3, -4, 2, 0}}, {}, 0});
  return fuzzSpriteOf(f);
}

Graphics* start() {
  static Graphics* g = nullptr;
  if (g) return g;
  g = startActorWorld();
  CGame_Statics& c = getStaticClass()->CGame;
  c.screens.sprites->elements()[40] = actorSprite();
  c.levelObjects.waterLine = 300;
  // Layers by type: 10, 30, 50, 70, 90, 100 and one that is none of them;
  // every third type interactive.
  setActorTypeTables(
      kTypes,
      [](int32_t i) {
        static constexpr int8_t kLayers[] = {10, 30, 50, 70, 90, 100, 55};
        return kLayers[i % 7];
      },
      [](int32_t i) { return static_cast<int8_t>(i % 3 == 0 ? 1 : 0); });
  // A 30 x 15 map: a floor, two walls, a platform column, footprints.
  layOutWorldMap([](testdata::MapLayer& collision) {
    for (int col = 0; col < 30; ++col) collision.at(col, 12) = 1;
    for (int row = 5; row < 12; ++row) {
      collision.at(4, row) = 1;
      collision.at(20, row) = 0x40;
    }
    for (int row = 8; row < 12; ++row) collision.at(10, row) = 2;
  });
  // Paths: three nodes looping to node 1; one node that ends; a loop node
  // outside its path.
  setPaths({
      {0, 100, 1, 0xDF, 11, 0, 0, 0xFF, 1, 0x90, 1, 0xDF, 31, 5, 0, 2, 1, 0xF0, 1, 0x80, 33, 0, 0, 0xFF, 1},
      {0, 200, 1, 0xDF, 34, 3, 0, 0xFF, 0xFF},
      {0, 50, 0, 40, 37, 0, 0, 0xFF, 1, 0, 0, 40, 0, 0, 0, 0xFF, 9},
  });
  return g;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Graphics* g = start();
  CGame_Statics& c = getStaticClass()->CGame;
  ByteArray* bytes = fuzzInputBytes(data, size);
  c.data.dataBytes = bytes;
  c.data.dataLength = bytes ? bytes->length : 0;
  c.data.dataPos = 0;
  CActor::loadActors();
  currentThreadState()->pendingException = nullptr;
  CActor::initAll();
  CActor::saveAllStates();
  CActor::buildActiveLists(0, 0);
  CActor::updateActive();

  const CActor_Statics& s = getStaticClass()->CActor;
  for (int32_t i = 0; i < s.updateCount; ++i) {
    CActor* a = CActor::listAt(s.updateList, i);
    if (!a) continue;
    a->vx = a->x * 37 % 4096 - 2048;
    a->vy = a->y * 53 % 12288 - 2048;
    a->followPath();
    a->moveWithCollision();
    a->settleOnFloor();
    a->hitWithAttackBox(10);
    a->broadcastEvent(a, i % 2 == 0 ? 1 : 49, 2);
    a->onHit(a, 29 - i % 3, 5);
    a->onCommand(i % 3, a);
    CActor::traceShot(a, a->xFixed, a->yFixed - 5120, a->xFixed + (i % 2 == 0 ? 200000 : -200000), a->yFixed);
    CActor::rayCast(a->x, a->y - 20, a->x + 300 - 60 * (i % 10), a->y - 200 + 40 * (i % 10), i % 3 == 0 ? 100 : -64);
    a->canSee(s.hero.get());
    a->isDirectlyAboveOrBelow(s.hero.get());
  }
  CActor::buildActiveLists(0, 0);
  g->resetForPaint();
  CActor::paintBackLayer(g, 0, -60);
  CActor::paintLayers(g, 0, -60);

  CActor::releaseAll();
  c.data.dataBytes = nullptr;
  c.data.dataLength = 0;
  c.data.dataPos = 0;
  gameDataFuzzEnd();
  return 0;
}
