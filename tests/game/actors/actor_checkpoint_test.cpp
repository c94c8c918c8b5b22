// Checkpoints: the snapshot of every actor's restartable fields and the
// restart that restores them.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/game/actors/actor_fixture.h"

namespace {

using actorfix::record;

class ActorCheckpoint : public ActorTest {};

TEST_F(ActorCheckpoint, ASnapshotRestoresTheRestartableFields) {
  installSprite(40, actorfix::spriteOf({{}, {}, {}}, {{{0, 1}, {1, 1}, {2, 1}}, {{0, 1}}}));
  startLevel({record(40, 100, 100, 0x08, 40, 0), record(71, 200, 100)});
  CActor* a = actor(0);
  a->pathStarted = 1;
  a->pathDone = 1;
  a->hitPoints = 7;
  a->done = 1;
  a->vx = 300;
  a->queuedAnim = -2;
  a->spriteFrame = 2;
  a->animEnded = 1;
  a->facingLeft = 1;
  CActor* trigger = actor(1);
  trigger->countdownA = 12;
  trigger->countdownB = 34;
  trigger->vx = 99;
  CActor::saveAllStates();
  EXPECT_EQ(a->snapshot->elements()[10], 3);
  a->setPosition(500, 50);
  a->pathStarted = a->pathDone = 0;
  a->hitPoints = 0;
  a->done = 0;
  a->vx = 0;
  a->setAnim(1);
  a->flags = 0x02;
  a->facingLeft = 0;
  trigger->countdownA = trigger->countdownB = -1;
  trigger->vx = 5;
  for (int32_t i = 0; i < 2; ++i) actor(i)->restoreState();
  EXPECT_EQ(a->x, 100);
  EXPECT_EQ(a->yFixed, 100 << 8);
  EXPECT_EQ(a->flags, 0x08);
  EXPECT_EQ(a->facingLeft, 1);
  EXPECT_EQ(a->pathStarted, 1);
  EXPECT_EQ(a->pathDone, 1);
  EXPECT_EQ(a->hitPoints, 7);
  EXPECT_EQ(a->done, 1);
  EXPECT_EQ(a->vx, 300);
  EXPECT_EQ(a->queuedAnim, -2);
  EXPECT_EQ(a->anim, 0);
  EXPECT_EQ(a->spriteFrame, 2);  // the saved frame, not ended
  EXPECT_EQ(a->animEnded, 0);
  EXPECT_EQ(trigger->countdownA, 12);
  EXPECT_EQ(trigger->countdownB, 34);
  EXPECT_EQ(trigger->vx, 5);  // a trigger's speeds are not in its snapshot
}

TEST_F(ActorCheckpoint, TheRestartRestoresTheLevelAndReturnsToPlay) {
  testdata::MapData map = plainMap(30, 12);
  map.layers[2].at(3, 3) = 0x41;
  installMap(map);
  startLevel({record(40, 100, 100, 0x0C), record(7, 50, 100)});
  CActor::saveAllStates();
  actor(0)->setPosition(300, 300);
  actor(0)->setFlag(0x02);
  statics()->CGame.screens.alarmOn = true;
  statics()->CGame.levelObjects.keyPromptOwner = 0;
  statics()->CHero.weaponDrawn = 1;
  statics()->CGame.frame.gameState = 9;
  CActor::restartFromCheckpoint();
  EXPECT_EQ(actor(0)->x, 100);
  EXPECT_FALSE(actor(0)->hasFlag(0x02));
  EXPECT_EQ(collisionCell(3, 3), 1);  // the footprint bit is cleared
  EXPECT_FALSE(statics()->CGame.screens.alarmOn);
  EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, -1);
  EXPECT_EQ(statics()->CHero.weaponDrawn, 0);
  // The whole map's bounds, narrowed by the hero's camera to its block (x 50).
  EXPECT_EQ(statics()->CGame.camera.cameraMinX, 0);
  EXPECT_EQ(statics()->CGame.camera.cameraMaxX, -240);
  EXPECT_EQ(statics()->CGame.frame.gameState, 7);
  EXPECT_EQ(statics()->CGame.frame.gameSubState, 1);
  EXPECT_EQ(statics()->CActor.updateCount, 1);
  EXPECT_EQ(actor(0)->listed, 1);
}

TEST_F(ActorCheckpoint, APathRestoredMidWayGoesOnFromItsNode) {
  installMap(plainMap(30, 12));
  installSprite(40, actorfix::spriteOf({{{{-10, -40, 20, 40}}}}, {{{0, 1}}}));
  // A cover on five nodes 100 px apart; each node's action sends it to the next in one frame.
  std::vector<actorfix::PathNode> nodes;
  for (int16_t k = 0; k < 5; ++k) nodes.push_back({static_cast<int16_t>(100 + 100 * k), 279, 11, 0});
  setPaths({{nodes, -1}});
  setActiveRect(0, 0, 1200, 480);
  startLevel({record(10, 100, 279, 0x08, 40, 0, {0, 1}), record(7, 50, 279)});
  CActor* cover = actor(0);
  auto frame = [] {
    CActor::buildActiveLists(0, 0);
    CActor::updateActive();
  };
  for (int i = 0; i < 20 && cover->pathNode != 2; ++i) frame();
  ASSERT_EQ(cover->pathNode, 2);
  const int32_t savedX = cover->x;  // on its way from node 2 to node 3
  ASSERT_GE(savedX, 300);
  CActor::saveAllStates();  // the checkpoint
  for (int i = 0; i < 20 && !cover->pathDone; ++i) frame();
  ASSERT_EQ(cover->x, 500);

  // Restored on node 2 with node 3 as its target and node 2's action and wait.
  cover->restoreState();
  EXPECT_EQ(cover->pathNode, 2);
  EXPECT_EQ(cover->pathStarted, 1);
  EXPECT_EQ(cover->pathDone, 0);
  EXPECT_EQ(cover->x, savedX);
  EXPECT_EQ(cover->targetX, 400);
  EXPECT_EQ(cover->targetY, 279);
  EXPECT_EQ(cover->pathAction, 11);
  EXPECT_EQ(cover->pathWait, 0);

  // The restart (with its two settling frames) and play go on from there:
  // never back to the path's start.
  CActor::restartFromCheckpoint();
  std::vector<int32_t> seen = {cover->pathNode};
  for (int i = 0; i < 10 && !cover->pathDone; ++i) {
    EXPECT_GE(cover->x, 300);
    frame();
    if (seen.back() != cover->pathNode) seen.push_back(cover->pathNode);
  }
  EXPECT_EQ(cover->x, 500);
  EXPECT_GE(seen.front(), 2);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end() - 1)) << seen.size();
}

}  // namespace
