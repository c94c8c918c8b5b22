// Paths: starting a path, the reach test with its wait, taking the next node
// and looping, the start at node 0 and the node actions.
#include <gtest/gtest.h>

#include "tests/game/actors/actor_fixture.h"

namespace {

using actorfix::record;

using Node = actorfix::PathNode;

class ActorPaths : public ActorTest {
 protected:
  // An actor on path p (its parameter 0), placed at (x, y).
  CActor* walker(int16_t p, int16_t x, int16_t y) {
    startLevel({record(40, x, y, 0x08, -1, 0, {p})});
    CActor* a = actor(0);
    a->startPath(0);
    return a;
  }
  // One frame: the path step, then a move by vx (without the map).
  static void step(CActor* a) {
    a->followPath();
    a->setPosition((a->xFixed + a->vx) >> 8, a->y);
  }
};

TEST_F(ActorPaths, StartingAPathAppliesNodeZero) {
  setPaths({{{{100, 50, 7, 3, 2}, {400, 60}}, -1}});
  CActor* a = walker(0, 0, 0);
  EXPECT_EQ(a->path, 0);
  EXPECT_EQ(a->pathNode, 0);
  EXPECT_EQ(a->targetX, 400);
  EXPECT_EQ(a->targetY, 60);
  EXPECT_EQ(a->pathAction, 7);
  EXPECT_EQ(a->pathWait, 3);
  EXPECT_EQ(a->pathNodeActor, 2);
  EXPECT_EQ(a->pathStarted, 0);
  // Parameter -1: no path, and following it does nothing.
  CActor* none = walker(-1, 5, 5);
  EXPECT_EQ(none->path, -1);
  none->followPath();
  EXPECT_EQ(none->x, 5);
}

TEST_F(ActorPaths, TheStartIsTakenWithinTwelvePixels) {
  setPaths({{{{100, 100}, {400, 100}}, -1}});
  CActor* far = walker(0, 113, 100);
  far->followPath();
  EXPECT_EQ(far->pathStarted, 0);
  CActor* a = walker(0, 112, 100);
  EXPECT_TRUE(a->snapToPathStart());
  EXPECT_EQ(a->x, 100);
  EXPECT_EQ(a->xFixed, 112 << 8);  // only the whole pixels move
  a->setPosition(112, 100);
  a->followPath();
  EXPECT_EQ(a->pathStarted, 1);
  EXPECT_EQ(a->xFixed, 100 << 8);
}

TEST_F(ActorPaths, APathLoopsBackToItsLoopNode) {
  // Action 11 sets the whole x distance as the speed: one node a frame.
  setPaths({{{{100, 0, 11}, {200, 0, 11}, {300, 0, 11}}, 1}});
  CActor* a = walker(0, 100, 0);
  a->followPath();  // arrives at node 0
  std::vector<int32_t> nodes;
  for (int i = 0; i < 6; ++i) {
    step(a);
    nodes.push_back(a->pathNode);
  }
  EXPECT_EQ(nodes, (std::vector<int32_t>{0, 1, 2, 1, 2, 1}));
  EXPECT_EQ(a->pathDone, 0);
}

TEST_F(ActorPaths, AOneNodePathEndsAfterItsStart) {
  setPaths({{{{100, 0}}, -1}});
  CActor* a = walker(0, 100, 0);
  EXPECT_EQ(a->pathDone, 0);
  EXPECT_EQ(a->targetX, 0);  // no next node: the target keeps its value
  a->followPath();
  EXPECT_EQ(a->pathStarted, 1);
  a->targetX = 100;
  a->followPath();
  EXPECT_EQ(a->pathNode, -1);
  EXPECT_EQ(a->pathDone, 1);
  EXPECT_FALSE(a->hasReachedTarget());
}

TEST_F(ActorPaths, ALoopNodeOutsideThePathEndsIt) {
  setPaths({{{{100, 0}, {200, 0}}, 9}});
  CActor* a = walker(0, 100, 0);
  a->pathNode = 1;
  EXPECT_EQ(a->nextPathNode(), -1);
  EXPECT_EQ(a->pathDone, 1);
  // A path number the level does not have is no path.
  CActor* b = walker(5, 100, 0);
  EXPECT_EQ(b->pathNodeCount(), 0);
  b->followPath();
  b->followPath();
}

TEST_F(ActorPaths, AWaitHoldsTheLegOpen) {
  setPaths({{{{100, 0, 0, 30}, {110, 0}}, -1}});
  CActor* a = walker(0, 100, 0);
  a->followPath();
  a->setPosition(110, 0);  // at the next point at once
  int frames = 0;
  while (a->pathNode == 0 && frames < 100) {
    a->followPath();
    ++frames;
  }
  EXPECT_EQ(frames, 31);
}

TEST_F(ActorPaths, OvershootingByOnePixelCountsAsArrived) {
  setPaths({{{{0, 0}, {400, 0}}, -1}});
  CActor* a = walker(0, 0, 0);
  a->setPosition(401, 0);
  a->vx = 512;
  a->pathWait = 0;
  a->targetX = 400;
  a->targetY = 200;  // far on y, but passed on x
  EXPECT_TRUE(a->hasReachedTarget());
  a->vx = -512;
  EXPECT_FALSE(a->hasReachedTarget());
  EXPECT_TRUE(a->isNearTargetWithin(100));
}

TEST_F(ActorPaths, NodeActions) {
  setPaths({{{{0, 0}, {400, 0}}, -1}});
  CActor* a = walker(0, 500, 0);
  struct Case {
    int32_t action, anim, vx;
  };
  for (const Case c : {Case{31, 2, -512}, Case{33, 0, -1024}, Case{34, 1, 0}, Case{37, 3, 0}, Case{11, 3, -100 << 8}}) {
    a->vx = 77;
    a->pathAction = c.action;
    a->startPathAction();
    EXPECT_EQ(a->anim, c.anim) << c.action;
    EXPECT_EQ(a->vx, c.vx) << c.action;
  }
  EXPECT_EQ(a->facingLeft, 1);
}

}  // namespace
