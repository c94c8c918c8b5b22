// Movement with collision: sub-steps, walls, floors and ceilings of the
// collision layer, the footprint bit that stops only the hero, the push out
// of walls and the turn toward the direction of travel.
#include <gtest/gtest.h>

#include "tests/game/actors/actor_fixture.h"

namespace {

constexpr uint16_t kWall = 1;  // remapped to -127
constexpr uint16_t kPlatform = 2;
constexpr uint16_t kFootprint = 0x40;

class ActorMove : public ActorTest {
 protected:
  // A 30 x 12 map; collision cells set by (column, row).
  void installCollision(const std::vector<std::tuple<int, int, uint16_t>>& cells) {
    testdata::MapData map = plainMap(30, 12);
    for (const auto& [c, r, v] : cells) map.layers[2].at(c, r) = v;
    installMap(map);
  }
  // A plain actor of a type at (x, y) with a 20 x 40 box standing on y.
  CActor* mover(int32_t type, int32_t x, int32_t y) {
    CActor* a = newInstance<CActor>();
    a->actorType = type;
    a->setPosition(x, y);
    int32_t* e = a->boxRel->elements();
    e[0] = -10;
    e[1] = -40;
    e[2] = 10;
    e[3] = 0;
    return a;
  }
  static void move(CActor* a) { a->CActor::moveWithCollision(); }
};

TEST_F(ActorMove, SpeedsMoveInSubStepsOfFortyPixels) {
  installCollision({});
  CActor* a = mover(40, 200, 199);
  a->vx = 5000;
  move(a);
  EXPECT_EQ(a->xFixed, (200 << 8) + 5000);
  EXPECT_EQ(a->x, (200 * 256 + 5000) >> 8);
  // Exactly one sub-step goes through the facing: backwards here.
  a->setPosition(200, 199);
  a->facingLeft = 1;
  a->vx = 10240;
  move(a);
  EXPECT_EQ(a->x, 160);
  EXPECT_EQ(a->facingLeft, 0);  // then it turns to its speed
  // A negative animation stops all movement.
  a->anim = -2;
  a->vx = 4096;
  a->setPosition(200, 199);
  move(a);
  EXPECT_EQ(a->x, 200);
  EXPECT_EQ(a->vx, 4096);
  // Without tile collision the speed and the accelerations apply as they are.
  a->anim = 0;
  a->tileCollision = 0;
  a->vy = 512;
  a->ay = 100;
  move(a);
  EXPECT_EQ(a->x, 216);
  EXPECT_EQ(a->y, 201);
  EXPECT_EQ(a->vy, 612);
}

TEST_F(ActorMove, FootprintsStopOnlyTheHero) {
  installCollision({{8, 4, kFootprint}});
  CActor* guard = mover(9, 300, 199);
  guard->vx = 3072;
  for (int i = 0; i < 5; ++i) move(guard);
  EXPECT_EQ(guard->x, 360);
  CActor* hero = mover(7, 300, 199);
  hero->vx = 3072;
  for (int i = 0; i < 5; ++i) move(hero);
  EXPECT_EQ(hero->x, 309);  // the box's front on the last pixel before column 8
  // A wall stops both, from either side.
  installCollision({{8, 4, kWall}});
  CActor* left = mover(40, 400, 199);
  left->vx = -3072;
  for (int i = 0; i < 5; ++i) move(left);
  EXPECT_EQ(left->x, 370);
  EXPECT_EQ(left->facingLeft, 1);
}

TEST_F(ActorMove, AFallingActorLandsOnTheRowAboveTheFloor) {
  installCollision({{5, 6, kWall}, {10, 6, kPlatform}});
  CActor* a = mover(40, 210, 200);
  a->vy = 2560;  // 10 px a frame
  for (int i = 0; i < 6; ++i) move(a);
  EXPECT_EQ(a->y, 239);
  EXPECT_EQ(a->yFixed, 239 << 8);
  EXPECT_EQ(a->vy, 2560);  // landing leaves the speed to the behaviour
  // A platform tile is a floor only at its top.
  CActor* b = mover(40, 410, 200);
  b->vy = 2560;
  for (int i = 0; i < 6; ++i) move(b);
  EXPECT_EQ(b->y, 239);
}

TEST_F(ActorMove, AFastFallMovesFortyPixelsAndCutsTheSpeed) {
  installCollision({});
  CActor* a = mover(40, 210, 100);
  a->vy = 20000;
  a->ay = 300;
  move(a);
  EXPECT_EQ(a->y, 140);
  EXPECT_EQ(a->vy, 9984 + 300);
}

TEST_F(ActorMove, CeilingsStopARisingActor) {
  installCollision({{5, 2, kWall}});
  CActor* a = mover(40, 210, 150);  // head at 110 after the move: in the wall tile 80..119
  a->vy = -5120;
  a->setPosition(210, 170);
  move(a);
  EXPECT_EQ(a->y - 40, 121);  // the head entered the tile: put back below it
  EXPECT_EQ(a->vy, -5120);
  // Above the map's top row the hero's head rests on row 0; for other actors
  // the outside of the map masks to empty.
  installCollision({});
  CActor* b = mover(7, 210, 45);
  b->vy = -2560;
  move(b);
  EXPECT_EQ(b->y, 40);
  CActor* c = mover(40, 210, 45);
  c->vy = -2560;
  move(c);
  EXPECT_EQ(c->y, 35);
}

TEST_F(ActorMove, AStandingActorIsPushedOutOfAWallItOverlaps) {
  installCollision({{8, 3, kWall}, {8, 4, kWall}});
  CActor* guard = mover(9, 325, 199);  // box 315..335, front in column 8
  move(guard);
  EXPECT_EQ(guard->x, 309);
  // The hero and type 57 are never pushed here.
  for (int32_t type : {7, 57}) {
    CActor* a = mover(type, 325, 199);
    move(a);
    EXPECT_EQ(a->x, 325) << type;
  }
  CActor* body = mover(9, 325, 199);
  body->pushOutOfWalls();
  EXPECT_EQ(body->x, 309);
}

TEST_F(ActorMove, FacingFollowsTheSpeedExceptWhereItIsKept) {
  installCollision({});
  CActor* backwards = mover(9, 200, 199);
  backwards->anim = 7;
  backwards->vx = 512;
  move(backwards);
  EXPECT_EQ(backwards->facingLeft, 1);
  CActor* block = mover(68, 200, 199);
  block->vx = -512;
  move(block);
  EXPECT_EQ(block->facingLeft, 0);
  CActor* guard = mover(9, 200, 199);
  guard->anim = 23;
  guard->vx = -512;
  move(guard);
  EXPECT_EQ(guard->facingLeft, 0);
  CActor* still = mover(40, 200, 199);
  still->facingLeft = 1;
  move(still);
  EXPECT_EQ(still->facingLeft, 1);
}

}  // namespace
