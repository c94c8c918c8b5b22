// A level's life on a data heap that moves every movable block at each
// data-heap allocation: load, set-up, snapshots, frames of lists, updates,
// moves, events and painting, a restart and the release. The actors' arrays
// (zones, boxes, parameters, snapshots, lists) live in the data heap.
#include <gtest/gtest.h>

#include "tests/game/actors/actor_fixture.h"
#include "tests/support/runtime_fixture.h"

namespace {

using actorfix::record;

class ActorsOnMovingHeap : public MovingHeapOf<ActorTest> {};

TEST_P(ActorsOnMovingHeap, ALevelLivesAndEnds) {
  testdata::MapData map = plainMap(30, 12);
  for (int c = 0; c < 30; ++c) map.layers[2].at(c, 6) = 1;
  installMap(map);
  installSprite(40, actorfix::spriteOf({{{{-10, -40, 20, 40}}}, {{{-10, -40, 20, 40}, {0, -20, 30, 10}}}},
                                      {{{0, 2}, {1, 2}}, {{1, 1}}}));
  setTypeLayer(41, 90);
  setTypeFlags(9, 0x01);
  startLevel({record(7, 100, 239, 0x08, 40), record(9, 200, 239, 0x08, 40, 0, {0, -1}),
              record(41, 300, 200, 0x0C, 40, 1), record(6, 1000, 500, 0x08, -1, 0, {1, 1}),
              record(122, 400, 200, 0x08, -1, 0, {0, 5}), record(57, 500, 160, 0x08, 40, 0)});
  CActor::saveAllStates();
  actor(0)->paintLayerOverride = 2;
  for (int frame = 0; frame < 3; ++frame) {
    CActor::buildActiveLists(0, 0);
    CActor::updateActive();
    const CActor_Statics& s = statics()->CActor;
    for (int32_t i = 0; i < s.updateCount; ++i) {
      CActor* a = CActor::listAt(s.updateList, i);
      a->vy = 10240;
      a->moveWithCollision();
      a->hitWithAttackBox(5);
      a->broadcastEvent(a, 49, 2);
    }
    CActor::paintBackLayer(g, 0, -60);
    CActor::paintLayers(g, 0, -60);
  }
  EXPECT_EQ(actor(5)->y, 239);  // fell onto the floor row
  EXPECT_EQ(actor(3)->x, 840);
  EXPECT_EQ(statics()->CActor.layerCount90, 1);
  actor(2)->setPosition(10, 10);
  CActor::restartFromCheckpoint();
  EXPECT_EQ(actor(2)->x, 300);
  CActor::releaseAll();
  EXPECT_EQ(statics()->CActor.actors.get(), nullptr);
}

NF_MOVING_HEAP_SUITE(ActorsOnMovingHeap);

}  // namespace
