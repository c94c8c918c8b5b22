#pragma once
// The fixture of the guard tests: a 40 x 12 map with a floor of wall tiles
// in row 5 (guards stand at y 199), a guard sprite in slot 40 whose every
// animation is two one-frame steps of a 20 x 40 box, the tangent table, the
// camera at (0, 0) over an 800 x 420 active rectangle, and a hero without a
// sprite whose 20 x 80 box is set by hand.

#include <cmath>
#include <tuple>
#include <vector>

#include "core/classlib/java_util_Random.h"
#include "tests/game/actors/actor_fixture.h"

namespace guardfix {

constexpr int32_t kGuardSlot = 40;
constexpr int32_t kAnims = 120;
constexpr int32_t kFloorRow = 5;
constexpr int16_t kFloorY = 200;  // a guard record at y 200 stands at 199
constexpr uint16_t kWall = 1;

// A guard of a kind at (x, y): parameters {kind, path, 0, mapping}.
inline testdata::ActorRecord guard(int16_t x, int16_t kind = 0, int16_t anim = 0, int16_t flags = 0x08,
                                   int16_t y = kFloorY, int16_t mapping = 0) {
  return actorfix::record(9, x, y, flags, kGuardSlot, anim, {kind, -1, 0, mapping});
}

inline testdata::ActorRecord hero(int16_t x, int16_t y = 199) { return actorfix::record(7, x, y); }

}  // namespace guardfix

class GuardTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    IntArray* tan = statics()->CGame.tables.tanTable;
    for (int32_t i = 0; i < tan->length; ++i) {
      tan->elements()[i] = static_cast<int32_t>(std::llround(std::tan(i * 3.14159265358979 / 180) * 65536));
    }
    std::vector<std::vector<std::pair<int, int>>> anims(guardfix::kAnims, {{0, 1}, {0, 1}});
    installSprite(guardfix::kGuardSlot, actorfix::spriteOf({{{{-10, -40, 20, 40}}}}, anims));
    installFloor({});
    camera().cameraX = 0;
    camera().cameraY = 0;
    CEnemy::staticInit();
    statics()->CGame.frame.random = nullptr;  // CGame::random answers its low end
  }

  // The floor row of walls and the collision cells given by (column, row).
  void installFloor(const std::vector<std::tuple<int, int, uint16_t>>& cells) {
    testdata::MapData map = plainMap(40, 12);
    for (int c = 0; c < 40; ++c) map.layers[2].at(c, guardfix::kFloorRow) = guardfix::kWall;
    for (const auto& [c, r, v] : cells) map.layers[2].at(c, r) = v;
    installMap(map);
  }

  // Starts the level; the hero (if any) gets its box, every guard its boxes.
  void start(const std::vector<testdata::ActorRecord>& records) {
    startLevel(records);
    for (int32_t i = 0; i < statics()->CActor.actorCount; ++i) {
      CActor* a = actor(i);
      if (a->actorType == CActor::kHeroType) {
        placeHero(a->x, a->y);
      } else {
        a->updateBoxes();
      }
    }
    CActor::buildActiveLists(0, 0);
  }

  CEnemy* guardAt(int32_t i) const { return static_cast<CEnemy*>(actor(i)); }
  CHero* hero() const { return statics()->CActor.hero; }

  // Moves the hero; its box is 20 x 80 standing on y.
  void placeHero(int32_t x, int32_t y) {
    CHero* h = hero();
    h->setPosition(x, y);
    int32_t* r = h->boxRel->elements();
    r[0] = -10;
    r[1] = -80;
    r[2] = 10;
    r[3] = 0;
    int32_t* b = h->box->elements();
    b[0] = x - 10;
    b[1] = y - 80;
    b[2] = x + 10;
    b[3] = y;
  }

  // Moves a guard (its boxes follow).
  static void place(CActor* g, int32_t x, int32_t y) {
    g->setPosition(x, y);
    g->updateBoxes();
  }

  // A seeded generator for CGame::random (without one it answers its low end).
  void seedRandom(int64_t seed) { statics()->CGame.frame.random = newInstance<java_util_Random>(seed); }

  CGame_Statics::InGame& ingame() { return statics()->CGame.ingame; }
  CEnemy_Statics& bubble() { return statics()->CEnemy; }
};
