#pragma once
// The fixture of the zone, trigger, switch, door, lift and mover tests: a
// 30 x 20 map with an empty collision layer, a sprite in slot 40 whose
// animations 0..15 are two one-frame frames with a 20 x 40 box standing on
// the actor's point (animation 6 also has an attack rectangle), records with
// a zone of their own, the level's paths, and a hero in the level.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "tests/game/actors/actor_fixture.h"

namespace zonefix {

constexpr int16_t kSlot = 40;

using Node = actorfix::PathNode;

// A record of a type with its zone (l, t, r, b relative to (x, y)).
inline testdata::ActorRecord zoned(int16_t type, int16_t x, int16_t y, int16_t anim, std::array<int16_t, 4> zone,
                                   std::vector<int16_t> params = {}, int16_t flags = 0x08) {
  testdata::ActorRecord r = actorfix::record(type, x, y, flags, kSlot, anim, std::move(params));
  r.fixed = {flags, kSlot, anim, x, y, zone[0], zone[1], zone[2], zone[3]};
  return r;
}

}  // namespace zonefix

class ZoneTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    std::vector<actorfix::FrameSpec> frames = {{{{-10, -40, 20, 40}}, 1},
                                               {{{-10, -40, 20, 40}}, 2},
                                               {{{-10, -40, 20, 40}, {-30, -40, 20, 40}}, 3}};
    std::vector<std::vector<std::pair<int, int>>> anims;
    for (int a = 0; a < 16; ++a) anims.push_back(a == 6 ? std::vector<std::pair<int, int>>{{2, 1}, {2, 1}}
                                                        : std::vector<std::pair<int, int>>{{0, 1}, {1, 1}});
    installSprite(zonefix::kSlot, actorfix::spriteOf(frames, anims));
    installCollision({});
  }

  // A 30 x 20 map; collision cells set by (column, row, raw value).
  void installCollision(const std::vector<std::tuple<int, int, uint16_t>>& cells) {
    testdata::MapData map = plainMap(30, 20);
    for (const auto& [c, r, v] : cells) map.layers[2].at(c, r) = v;
    installMap(map);
  }

  // The level's hero (the last record of the levels built here).
  CHero* hero() const { return statics()->CActor.hero; }
  void placeHero(int32_t x, int32_t y) {
    hero()->setPosition(x, y);
    hero()->updateBoxes();
  }
  CGame_Statics::InGame& ingame() { return statics()->CGame.ingame; }

  int16_t cell(int32_t px, int32_t py) { return collisionCell(px / 40, py / 40); }
};
