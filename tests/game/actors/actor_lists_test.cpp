// The actor frame: the activity test, the eight lists, the update pass and
// the searches over the guards of the interactive list.
#include <gtest/gtest.h>

#include "tests/game/actors/actor_fixture.h"

namespace {

using actorfix::record;

class ActorLists : public ActorTest {
 protected:
  const CActor_Statics& s() const { return statics()->CActor; }
  std::vector<int32_t> updateIds() const { return listIds(s().updateList, s().updateCount); }
};

TEST_F(ActorLists, TheActivityTestDecidesWhoIsListed) {
  // Actors 0.. placed in or far from the active rectangle (0,0)-(800,420).
  startLevel({
      record(40, 100, 100, 0x08),         // 0 in view
      record(40, 5000, 100, 0x0C),        // 1 far, always active
      record(40, 5000, 100, 0x0E),        // 2 far, always active and disabled
      record(40, 100, 100, 0x0A),         // 3 in view, disabled
      record(40, 5000, 100, 0x08),        // 4 far
      record(7, 100, 100, 0x0C),          // 5 the hero: never listed
      record(40, 100, 100, 0x0C),         // 6 finished below
      record(40, 810, 100, 0x08),         // 7 its zone (-10..10) touches the edge
  });
  actor(6)->activity = 4;
  CActor::buildActiveLists(0, 0);
  EXPECT_EQ(updateIds(), (std::vector<int32_t>{0, 1, 2, 7}));
  for (int32_t i : {0, 1, 2, 7}) EXPECT_EQ(actor(i)->listed, 1) << i;
  for (int32_t i : {3, 4, 5, 6}) EXPECT_EQ(actor(i)->listed, 0) << i;
  // Activity 2 is listed, 0 (before init) is not.
  actor(0)->activity = 2;
  actor(7)->activity = 0;
  CActor::buildActiveLists(0, 0);
  EXPECT_EQ(updateIds(), (std::vector<int32_t>{0, 1, 2}));
}

TEST_F(ActorLists, GuardsAndZonesStayListedOnceActivated) {
  startLevel({
      record(9, 100, 100, 0x08, -1, 0, {0, -1}),  // 0 a guard
      record(5, 200, 100, 0x08, -1, 3),           // 1 a zone in animation 3
      record(5, 300, 100, 0x08, -1, 1),           // 2 a zone in animation 1
      record(68, 400, 100, 0x08, -1, 0, {0, 2}),  // 3 a block on a path
      record(68, 500, 100, 0x08, -1, 0, {0, -1}), // 4 a block at rest
  });
  CActor::buildActiveLists(0, 0);
  EXPECT_EQ(updateIds(), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  setActiveRect(2000, 2000, 2800, 2420);
  CActor::buildActiveLists(0, 0);
  EXPECT_EQ(updateIds(), (std::vector<int32_t>{0, 2, 3}));
}

TEST_F(ActorLists, ActorsGoToTheirLayerAndInteractiveLists) {
  setTypeLayer(41, 100);
  setTypeLayer(42, 90);
  setTypeLayer(43, 55);  // not a layer: painted with layer 30
  setTypeLayer(44, 10);
  setTypeFlags(42, 0x01);
  setTypeFlags(44, 0x03);
  startLevel({record(41, 10, 10), record(42, 20, 10), record(43, 30, 10), record(44, 40, 10), record(40, 50, 10)});
  actor(4)->paintLayerOverride = 90;
  CActor::buildActiveLists(0, 0);
  EXPECT_EQ(listIds(s().layerList100, s().layerCount100), (std::vector<int32_t>{0}));
  EXPECT_EQ(listIds(s().layerList90, s().layerCount90), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(listIds(s().layerList30, s().layerCount30), (std::vector<int32_t>{2}));
  EXPECT_EQ(listIds(s().layerList10, s().layerCount10), (std::vector<int32_t>{3}));
  EXPECT_EQ(listIds(s().interactiveList, s().interactiveCount), (std::vector<int32_t>{1, 3}));
  // The positive override was used up: the next frame uses the type's layer.
  CActor::buildActiveLists(0, 0);
  EXPECT_EQ(listIds(s().layerList90, s().layerCount90), (std::vector<int32_t>{1}));
  EXPECT_EQ(listIds(s().layerList30, s().layerCount30), (std::vector<int32_t>{2, 4}));
}

TEST_F(ActorLists, AListTakesSeventyActorsAtMost) {
  std::vector<testdata::ActorRecord> records(75, record(40, 100, 100, 0x0C));
  startLevel(records);
  CActor::buildActiveLists(0, 0);
  EXPECT_EQ(s().updateCount, 70);
  EXPECT_EQ(s().layerCount30, 70);
  CActor::updateActive();
}

TEST_F(ActorLists, TheUpdatePassRunsTheListAsBuilt) {
  // Two frames of one frame each: every update advances the animation once.
  installSprite(40, actorfix::spriteOf({{}, {}}, {{{0, 1}, {1, 1}}}));
  startLevel({record(40, 100, 100, 0x08, 40), record(40, 5000, 100, 0x08, 40), record(40, 100, 100, 0x08, 40)});
  CActor::buildActiveLists(0, 0);
  actor(0)->setFlag(0x02);  // disabling now does not change this pass
  CActor::updateActive();
  EXPECT_EQ(actor(0)->spriteFrame, 1);
  EXPECT_EQ(actor(1)->spriteFrame, 0);
  EXPECT_EQ(actor(2)->spriteFrame, 1);
}

TEST_F(ActorLists, FindEnemyAnswersTheFirstMatchingGuard) {
  setTypeFlags(9, 0x01);
  setTypeFlags(40, 0x01);
  installSprite(40, actorfix::spriteOf({{{{-10, -40, 20, 40}}}}, {{{0, 1}}}));
  startLevel({
      // Guards stand on the last pixel row of a tile (y 119).
      record(40, 100, 119, 0x08, 40),                // 0 the searching actor
      record(9, 104, 119, 0x08, 40, 0, {0, -1}),     // 1
      record(9, 110, 119, 0x08, 40, 0, {0, -1}),     // 2
      record(9, 600, 119, 0x08, 40, 0, {0, -1}),     // 3
  });
  for (int32_t i = 0; i < 4; ++i) actor(i)->updateBoxes();
  CActor::buildActiveLists(0, 0);
  ASSERT_EQ(listIds(s().interactiveList, s().interactiveCount), (std::vector<int32_t>{0, 1, 2, 3}));
  CActor* me = actor(0);
  actor(1)->state = 70;
  EXPECT_EQ(me->findEnemy(12, 0, 0), 2);  // a neutralised guard never answers
  actor(2)->state = 70;
  EXPECT_EQ(me->findEnemy(12, 0, 0), -1);
  EXPECT_EQ(me->findEnemy(11, 0, 0), 1);  // a body in the zone (-10..10 around x)
  static_cast<CEnemy*>(actor(3))->alertMode = 0;
  actor(3)->state = 253;
  EXPECT_EQ(me->findEnemy(13, 0, 0), 3);
  actor(3)->state = 250;
  me->targetX = 700;
  me->targetY = 80;
  EXPECT_EQ(me->findEnemy(10, 500, 80), 3);
  EXPECT_EQ(me->findEnemy(10, 500, 300), -1);
  EXPECT_EQ(me->findEnemy(99, 0, 0), -1);
  // Query 14: in front, level with it, not in animation 50.
  actor(3)->state = 0;
  EXPECT_EQ(me->findEnemy(14, 0, 0), 3);
  me->facingLeft = 1;
  EXPECT_EQ(me->findEnemy(14, 0, 0), -1);
}

TEST_F(ActorLists, CountEnemiesByMode) {
  setTypeFlags(9, 0x01);
  installSprite(40, actorfix::spriteOf({{{{-10, -40, 20, 40}}}}, {{{0, 1}}}));
  startLevel({record(9, 100, 100, 0x08, 40, 0, {0, -1}), record(9, 200, 100, 0x08, 40, 0, {0, -1}),
              record(9, 300, 100, 0x08, 40, 0, {0, -1}), record(7, 50, 100)});
  for (int32_t i = 0; i < 3; ++i) actor(i)->updateBoxes();
  CActor::buildActiveLists(0, 0);
  actor(2)->state = 70;
  static_cast<CEnemy*>(actor(0))->target = actor(3);
  EXPECT_EQ(CActor::countEnemies(0), 1);
  EXPECT_EQ(CActor::countEnemies(1), 2);
  EXPECT_EQ(CActor::countEnemies(2), 1);
  EXPECT_EQ(CActor::countEnemies(3), 0);
  ShortArray* ids = newShortArray(3);
  ids->elements()[0] = 4;
  ids->elements()[1] = 9;
  EXPECT_TRUE(CActor::listContains(ids, 2, 9));
  EXPECT_FALSE(CActor::listContains(ids, 1, 9));
  EXPECT_FALSE(CActor::listContains(ids, 0, 4));
  EXPECT_FALSE(CActor::listContains(ids, 10, 77));  // past its end: not found
}

}  // namespace
