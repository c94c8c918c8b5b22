#pragma once
// The fixture of the guard combat and pursuit tests: a 30 x 12 map with a
// floor at row 10 (y 400), a guard sprite in slot 40 and helpers that set up
// guards and the hero on that floor.
//
// Slot 40: frame 0 a 20 x 40 box at (-10, -40) (red), frame 1 the same in
// green, frame 2 in blue, frame 3 a box at (10, -40) whose middle is 20 px
// ahead, frame 4 (the falling pose) a box 80 px high reaching 40 px below
// the guard's point. Animation k shows frame 0 for one game frame, except:
// 9 frame 1, 10 frame 2, 2, 41 and 86 frame 3, 23 and 43 frame 4; 3, 4 and
// 5 (shooting) three frames.

#include <vector>

#include "tests/game/actors/actor_fixture.h"

class CombatTest : public ActorTest {
 protected:
  static constexpr int32_t kGuardSlot = 40;
  static constexpr int32_t kFloorRow = 10;

  void SetUp() override {
    ActorTest::SetUp();
    testdata::MapData map = plainMap(30, 12);
    for (int col = 0; col < 30; ++col) map.layers[2].at(col, kFloorRow) = 1;
    installMap(map);
    std::vector<std::vector<std::pair<int, int>>> anims(100, std::vector<std::pair<int, int>>{{0, 1}});
    anims[9] = {{1, 1}};
    anims[10] = {{2, 1}};
    anims[2] = anims[41] = anims[86] = {{3, 1}};
    anims[23] = anims[43] = {{4, 1}};
    anims[3] = anims[4] = anims[5] = {{0, 1}, {0, 1}, {0, 1}};
    installSprite(kGuardSlot, actorfix::spriteOf({{{{-10, -40, 20, 40}}, 1},
                                                  {{{-10, -40, 20, 40}}, 2},
                                                  {{{-10, -40, 20, 40}}, 3},
                                                  {{{10, -40, 20, 40}}, 1},
                                                  {{{-10, -40, 20, 80}}, 1}},
                                                 anims));
    // The statistics rows {value, pending}.
    const int32_t sizes[] = {11, 2};
    statics()->CGame.tables.stats = static_cast<ObjectArray*>(newMultiArray("[[I", sizes, 2));
  }

  // A guard record of a kind standing on the floor at x.
  static testdata::ActorRecord guard(int16_t x, int16_t kind = 0, int16_t y = 399) {
    return actorfix::record(9, x, y, 0x08, kGuardSlot, 0, {kind, -1});
  }
  static testdata::ActorRecord heroAt(int16_t x, int16_t y = 399) {
    return actorfix::record(7, x, y, 0x08, kGuardSlot, 0);
  }
  CEnemy* guardAt(int32_t id) const { return static_cast<CEnemy*>(actor(id)); }
  CHero* hero() const { return statics()->CActor.hero; }
  int32_t pendingStat(int32_t row) const {
    auto* e = static_cast<IntArray*>(statics()->CGame.tables.stats->elements()[row]);
    return e->elements()[1];
  }
  // The guard as a neutralised body in animation a (already played out).
  static void makeBody(CEnemy* g, int32_t a) {
    g->state = 0;
    g->setState(70);
    g->hitPoints = 0;
    g->setAnim(a);
    g->animEnded = 1;
  }
};
