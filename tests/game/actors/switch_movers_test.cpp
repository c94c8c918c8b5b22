// The moving cover (types 10 and 11), the hazard mover (76), the moving
// platform (99) and the passage (63).
#include <gtest/gtest.h>

#include "tests/game/actors/zone_fixture.h"

namespace {

using zonefix::Node;
using zonefix::zoned;

class Movers : public ZoneTest {};

TEST_F(Movers, ACoverSentToDriveOffLeavesTheScreenAndHides) {
  // A wall at tile column 12 (x 480..519) on row 6, at the cover's mid-height.
  installCollision({{12, 6, 1}});
  startLevel({actorfix::record(10, 400, 279, 0x08, zonefix::kSlot, 3, {-1, 1})});
  CActor* cover = actor(0);
  camera().cameraX = 0;
  camera().cameraY = 0;
  cover->setState(2);
  EXPECT_FALSE(cover->canAct());
  cover->update();
  EXPECT_EQ(cover->anim, 0);
  EXPECT_EQ(cover->vx, 3600);
  // Driving right toward the wall: it turns when the tile 8 px beyond its box is solid.
  for (int32_t i = 0; i < 10 && !cover->facingLeft; ++i) cover->update();
  EXPECT_EQ(cover->facingLeft, 1);
  EXPECT_EQ(cover->vx, -3600);
  EXPECT_LE(cover->x + 10 + 8, 480 + 14);
  // Once its position leaves the camera's area (+40) it is done and hidden.
  camera().cameraX = 1000;
  cover->update();
  EXPECT_TRUE(cover->done);
  EXPECT_EQ(cover->activity, CActor::kFinished);
  EXPECT_FALSE(cover->hasFlag(CActor::kFlagVisible));
  // A cover in a light zone's area is drawn in front once a frame.
  startLevel({actorfix::record(11, 400, 279, 0x08, zonefix::kSlot, 0, {-1, 1})});
  actor(0)->variant = 1;
  actor(0)->update();
  EXPECT_EQ(actor(0)->paintLayerOverride, 70);
  EXPECT_EQ(actor(0)->takePaintLayer(), 70);
  EXPECT_EQ(actor(0)->paintLayerOverride, 0);
}

TEST_F(Movers, AHazardMoverIsTouchedThenMovesToItsNextNodeHittingWhatItMeets) {
  setPaths({{{{100, 279}, {200, 279, 0, 10}, {400, 279}}, -1}});
  // The effect's sprite: animation 1 lasts 3 frames.
  installSprite(21, actorfix::spriteOf({{{{0, 0, 2, 2}}}}, {{{0, 1}}, {{0, 1}, {0, 2}}}));
  startLevel({actorfix::record(76, 100, 279, 0x08, zonefix::kSlot, 0, {0, 1}),
              actorfix::record(68, 300, 279, 0x08, zonefix::kSlot, 0, {-1, -1}),
              actorfix::record(7, 600, 279, 0x08, zonefix::kSlot)});
  CActor* mover = actor(0);
  mover->updateZone();
  CActor::buildActiveLists(0, 0);
  EXPECT_EQ(mover->state, 0);
  EXPECT_EQ(mover->targetX, 200);
  mover->update();
  EXPECT_EQ(mover->state, 0);
  // The hero touches it: with parameter 1 he stands and the mover holds the keys.
  placeHero(110, 279);
  hero()->facingLeft = 0;
  mover->facingLeft = 1;
  statics()->CGame.keys.keysHeld = 0xFF;
  mover->update();
  EXPECT_EQ(mover->state, 1);
  EXPECT_TRUE(mover->done);
  EXPECT_EQ(hero()->anim, 54);
  EXPECT_EQ(hero()->facingLeft, 1);
  EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, 0);
  EXPECT_EQ(statics()->CGame.keys.keysHeld.load(), 0u);
  // Sent moving: it jumps to its target and heads for the next node in the node's wait.
  mover->setState(2);
  EXPECT_EQ(mover->x, 200);
  EXPECT_EQ(mover->anim, 2);
  EXPECT_EQ(mover->targetX, 400);
  EXPECT_EQ(mover->vx, 200 * 256 / 10);
  // Over the block (wherever its set-up put it) it posts the block's effect
  // at the block's box centre and hits it.
  CActor* block = actor(1);
  block->updateBoxes();
  const int32_t centreX = (block->box->elements()[0] + block->box->elements()[2]) / 2;
  const int32_t centreY = (block->box->elements()[1] + block->box->elements()[3]) / 2;
  mover->setPosition(block->x - 5, block->y);
  mover->updateBoxes();
  mover->update();
  ASSERT_FALSE(liveElements().empty());
  EXPECT_EQ(liveElements()[0][0], 19);
  EXPECT_EQ(liveElements()[0][1], 21);
  EXPECT_EQ(liveElements()[0][2], 1);
  EXPECT_EQ(liveElements()[0][7], 3);
  EXPECT_EQ(liveElements()[0][3], centreX - camera().cameraX);
  EXPECT_EQ(liveElements()[0][4], centreY - camera().cameraY + 60);
  // Within 10 px of its target it stops.
  mover->setPosition(392, 279);
  mover->update();
  EXPECT_EQ(mover->state, 3);
  EXPECT_EQ(mover->vx, 0);
}

TEST_F(Movers, AHazardMoverIsTouchedOnItsBoxNotItsZone) {
  setPaths({{{{300, 279}, {400, 279, 0, 10}}, -1}});
  // A zone far wider than its 20 px box.
  startLevel({zonefix::zoned(76, 300, 279, 0, {-150, -100, 150, 50}, {0, 0}),
              actorfix::record(7, 600, 279, 0x08, zonefix::kSlot)});
  CActor* mover = actor(0);
  mover->updateZone();
  CActor::buildActiveLists(0, 0);
  placeHero(400, 279);  // in the zone, clear of the box
  mover->update();
  EXPECT_EQ(mover->state, 0);
  EXPECT_FALSE(mover->done);
  placeHero(318, 279);  // the boxes meet
  mover->update();
  EXPECT_EQ(mover->state, 1);
  EXPECT_TRUE(mover->done);
}

class Platforms : public Movers {
 protected:
  // A platform (actor 0) at (300, 243) on path 0 from (300, 243) to (500, 243)
  // in 10 frames; a guard and the hero.
  void platformLevel() {
    setPaths({{{{300, 243, 0, 10}, {500, 243}}, -1}});
    startLevel({actorfix::record(99, 300, 243, 0x08, zonefix::kSlot, 0, {0}),
                actorfix::record(9, 320, 200, 0x08, zonefix::kSlot), actorfix::record(7, 310, 200, 0x08, zonefix::kSlot)});
    platform = actor(0);
  }
  CActor* platform = nullptr;
};

TEST_F(Platforms, ARestingPlatformIsAFloorOfFourTiles) {
  platformLevel();
  screens().cinematicTrack = -1;
  screens().cinematicFrame = -1;
  platform->update();
  // (300 - 77, 243 - 43) = (223, 200): tile columns 5..8 of row 5.
  for (int32_t c = 5; c <= 8; ++c) EXPECT_EQ(collisionCell(c, 5), 0x40) << c;
  EXPECT_EQ(collisionCell(4, 5), -1);
  EXPECT_EQ(collisionCell(9, 5), -1);
  // Not refreshed in the first frame of a cinematic.
  CGame::editCollisionRect(223, 200, 1, 4, 0);
  screens().cinematicTrack = 0;
  screens().cinematicFrame = 0;
  platform->update();
  EXPECT_EQ(collisionCell(5, 5), -1);
}

TEST_F(Platforms, AMovingPlatformCarriesItsLinkedHeroAndGuardsAndLetsTheHeroGoOnArrival) {
  platformLevel();
  CHero* h = hero();
  auto* guard = static_cast<CEnemy*>(actor(1));
  h->boundingObject = platform;
  guard->restingOn = platform;
  platform->setState(1);
  EXPECT_EQ(platform->vx, 200 * 256 / 10);
  platform->update();
  EXPECT_EQ(platform->x, 320);
  EXPECT_EQ(h->x, 330);
  EXPECT_EQ(guard->x, 340);
  // The six-tile strip follows the platform: (320 - 83, 200) = columns 5..10.
  for (int32_t c = 5; c <= 10; ++c) EXPECT_EQ(collisionCell(c, 5), 0x40) << c;
  for (int32_t i = 0; i < 20 && platform->state == 1; ++i) platform->update();
  EXPECT_EQ(platform->state, 0);
  EXPECT_EQ(platform->x, 500);
  EXPECT_EQ(h->boundingObject, nullptr);
  EXPECT_EQ(h->x, 310 + 200);
  // At rest: the four-tile floor at the new place, (423, 200) = columns 10..13.
  for (int32_t c = 10; c <= 13; ++c) EXPECT_EQ(collisionCell(c, 5), 0x40) << c;
  EXPECT_EQ(collisionCell(9, 5), -1);
}

TEST_F(Platforms, AHeroNotLinkedIsNotMovedWhenThePlatformArrives) {
  platformLevel();
  platform->setState(1);
  for (int32_t i = 0; i < 20 && platform->state == 1; ++i) platform->update();
  EXPECT_EQ(platform->state, 0);
  EXPECT_EQ(hero()->x, 310);
  EXPECT_EQ(actor(1)->x, 320);
}

TEST_F(Movers, APassageReturnsToRestOnceItsAnimationsHaveRun) {
  startLevel({actorfix::record(61, 100, 100, 0x08, zonefix::kSlot, 4, {0, 0, 0, 5}),
              actorfix::record(67, 200, 100, 0x08, zonefix::kSlot, 2, {0, 0, 0, 5})});
  CActor* closed = actor(0);
  EXPECT_EQ(closed->actorType, 63);
  EXPECT_EQ(closed->state, 2);
  EXPECT_EQ(actor(1)->actorType, 63);
  EXPECT_EQ(actor(1)->state, 1);
  closed->update();
  EXPECT_EQ(closed->state, 2);
  closed->setAnim(0);
  closed->update();
  EXPECT_EQ(closed->state, 1);
  // In use: animation params[3] plays with a queued animation, which follows it.
  CActor* p = actor(1);
  p->update();
  EXPECT_EQ(p->anim, 0);
  p->state = 3;
  p->setAnim(5);
  p->queuedAnim = 7;
  p->update();
  EXPECT_EQ(p->anim, 5);
  p->update();
  EXPECT_EQ(p->anim, 7);
  EXPECT_EQ(p->state, 3);
  while (!p->animEnded) p->update();
  EXPECT_EQ(p->anim, 0);
  EXPECT_EQ(p->state, 1);
}

}  // namespace
