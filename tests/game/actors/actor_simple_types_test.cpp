// The small object types: camera regions, hiding spots, containers, trap
// doors and pressure plates.
#include <gtest/gtest.h>

#include "tests/game/actors/actor_fixture.h"

namespace {

using actorfix::record;

// Every object in these tests uses sprite slot 40, whose animations each end after two game
// frames. The trap-door test below relies on that timing.
class SimpleTypes : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    // Animations 0..3 of two one-frame frames each, every frame a 20 x 40 box.
    installSprite(40, actorfix::spriteOf({{{{-10, -40, 20, 40}}}, {{{-10, -40, 20, 40}}}},
                                        {{{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}, {{0, 1}, {1, 1}}}));
  }
  // Builds a record whose fixed params set the zone as offsets from the actor's position, from
  // -half to half on both axes. For example, x 100 with half 30 gives a zone from 70 to 130.
  static testdata::ActorRecord zoned(int16_t type, int16_t x, int16_t y, int16_t anim, int16_t half) {
    testdata::ActorRecord r = record(type, x, y, 0x08, 40, anim);
    r.fixed = {0x08, 40, anim, x, y, static_cast<int16_t>(-half), static_cast<int16_t>(-half), half, half};
    return r;
  }
};

// The hero at x 1680 sits exactly on the zone's right edge and still counts as inside. The max
// bounds come out as the zone's right and bottom edges minus 800 and 420.
TEST_F(SimpleTypes, ACameraRegionSetsTheBoundsWhileTheHeroIsInIt) {
  // A region of 2 x 1 blocks around block (1, 1): zone 560..1680, 480..960.
  startLevel({record(6, 700, 600, 0x08, -1, 0, {1, 2}), record(7, 1680, 700)});
  CActor::buildActiveLists(0, 0);
  // Set to 1 so the test can show that entering the region clears it.
  statics()->CHero.cameraSnap = 1;
  actor(0)->update();
  const CGame_Statics::Camera& c = statics()->CGame.camera;
  EXPECT_TRUE(statics()->CGame.levelObjects.regionBoundsSet);
  EXPECT_EQ(c.cameraMinX, 560);
  EXPECT_EQ(c.cameraMaxX, 1680 - 800);
  EXPECT_EQ(c.cameraMinY, 480);
  EXPECT_EQ(c.cameraMaxY, 960 - 420);
  EXPECT_EQ(c.cameraBoundsExtra, 1);
  EXPECT_EQ(statics()->CHero.cameraSnap, 0);
  // One pixel outside, or with regions off, nothing is set.
  statics()->CGame.levelObjects.regionBoundsSet = false;
  actor(1)->x = 1681;
  actor(0)->update();
  EXPECT_FALSE(statics()->CGame.levelObjects.regionBoundsSet);
  actor(1)->x = 1000;
  statics()->CHero.cameraRegionsOn = 0;
  actor(0)->update();
  EXPECT_FALSE(statics()->CGame.levelObjects.regionBoundsSet);
}

// Actor 0's zone is 70..130 and actor 1's is 110..170, so they overlap and change together. Actor
// 2 overlaps too but is type 16, so it stays put. Actor 3's zone, 370..430, touches neither.
TEST_F(SimpleTypes, OverlappingHidingSpotsOfOneTypeChangeTogether) {
  startLevel({zoned(15, 100, 100, 1, 30), zoned(15, 140, 100, 1, 30), zoned(16, 120, 100, 1, 30),
              zoned(15, 400, 100, 1, 30)});
  CActor::buildActiveLists(0, 0);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(actor(i)->state, 0) << i;
  actor(0)->setState(1);
  EXPECT_EQ(actor(1)->state, 1);
  EXPECT_EQ(actor(2)->state, 0);  // another type
  EXPECT_EQ(actor(3)->state, 0);  // not overlapping
}

// The hero's box and the spot's zone are both refreshed before updateByType reads them. At x 300
// the hero is clear of the zone (70..130) and the spot keeps animation 0.
TEST_F(SimpleTypes, AnOpenHidingSpotShowsItselfWhileTheHeroOverlapsIt) {
  startLevel({zoned(14, 100, 100, 1, 30), record(7, 300, 100, 0x08, 40)});
  CActor* hero = actor(1);
  hero->updateBoxes();
  CActor* spot = actor(0);
  spot->updateZone();
  spot->updateByType();
  EXPECT_EQ(spot->anim, 0);
  hero->setPosition(135, 100);  // box 125..145 reaches the zone's edge at 130
  hero->updateBoxes();
  spot->updateByType();
  EXPECT_EQ(spot->anim, 1);
}

// Opening moves a container's animation up by one: 0 becomes 1, and 2 becomes 3. The first
// container names id 0 and only shows state 2 and done. The second names id 2. That actor, loaded
// with flags 0x0A, is moved to the container's (300, 200), loses flag 0x02, and is given state -1
// with timer 8.
TEST_F(SimpleTypes, AContainerReleasesTheActorItNames) {
  startLevel({record(69, 100, 100, 0x08, 40, 0, {0}), record(69, 300, 200, 0x08, 40, 2, {2}),
              record(40, 900, 900, 0x0A)});
  actor(0)->setState(1);
  EXPECT_EQ(actor(0)->anim, 1);
  EXPECT_EQ(actor(0)->state, 2);
  EXPECT_EQ(actor(0)->done, 1);
  actor(1)->setState(1);
  EXPECT_EQ(actor(1)->anim, 3);
  CActor* released = actor(2);
  EXPECT_EQ(released->x, 300);
  EXPECT_EQ(released->yFixed, 200 << 8);
  EXPECT_FALSE(released->hasFlag(0x02));
  EXPECT_EQ(released->state, -1);
  EXPECT_EQ(released->stateTimer, 8);
}

// Each animation lasts two game frames, so the second update is where animation 2 ends and the
// door switches to animation 3.
TEST_F(SimpleTypes, ATrapDoorOpensThenStaysOpen) {
  startLevel({record(86, 100, 100, 0x08, 40)});
  CActor* door = actor(0);
  door->setState(2);
  EXPECT_EQ(door->anim, 2);
  door->update();
  EXPECT_EQ(door->anim, 2);
  door->update();  // animation 2 ended
  EXPECT_EQ(door->anim, 3);
  EXPECT_EQ(door->done, 1);
}

// The plate's param {2} names actor 2, whose state flips each time the plate triggers. State 2
// means pressed and state 1 means rising. Only pressing down and finishing the rise back to 0 flip
// the rope; staying pressed does not re-trigger it.
TEST_F(SimpleTypes, APressurePlateTriggersGoingDownAndComingUp) {
  startLevel({record(87, 100, 100, 0x08, 40, 0, {2}), record(9, 1500, 100, 0x08, 40, 0, {0, -1}),
              record(92, 500, 300), record(7, 900, 100, 0x08, 40)});
  for (int32_t i = 0; i < 4; ++i) actor(i)->updateBoxes();
  CActor* plate = actor(0);
  CActor* guard = actor(1);
  CActor* rope = actor(2);  // its trigger toggles its state
  // The active rect covers all four actors, so buildActiveLists puts each of them on the lists the
  // plate scans.
  setActiveRect(0, 0, 3000, 420);
  CActor::buildActiveLists(0, 0);
  guard->setPosition(105, 100);
  guard->updateBoxes();
  statics()->CGame.camera.cameraX = 1000;  // the guard stands off screen
  plate->update();
  EXPECT_EQ(plate->state, 0);
  statics()->CGame.camera.cameraX = 0;
  plate->update();
  EXPECT_EQ(plate->state, 2);
  EXPECT_EQ(plate->anim, 2);
  EXPECT_EQ(rope->state, 1);
  plate->update();
  EXPECT_EQ(plate->state, 2);
  guard->setPosition(600, 100);
  guard->updateBoxes();
  plate->update();
  EXPECT_EQ(plate->state, 1);
  EXPECT_EQ(plate->anim, 1);
  EXPECT_EQ(rope->state, 1);  // rising triggers nothing
  // Bounded at ten frames so a plate that never settles fails the test instead of hanging it. The
  // rope must hold state 1 for the whole rise.
  for (int i = 0; i < 10 && plate->state == 1; ++i) {
    plate->update();
    if (plate->state == 1) {
      EXPECT_EQ(rope->state, 1);
    }
  }
  EXPECT_EQ(plate->state, 0);
  EXPECT_EQ(rope->state, 0);
  // The hero presses it too, on screen or not.
  actor(3)->setPosition(95, 100);
  actor(3)->updateBoxes();
  plate->update();
  EXPECT_EQ(plate->state, 2);
}

}  // namespace

namespace {

// Element 3 of the hero's inventory row 3 holds an actor id. The value -1 means nothing is
// carried. An id with no actor behind it gives variant -1.
TEST_F(SimpleTypes, TheCarriedObjectIsTheOneLinkedToItemThree) {
  startLevel({record(7, 100, 100), record(57, 300, 100, 0x08, 40, 7)});
  auto* row = static_cast<IntArray*>(statics()->CActor.hero->inventory->elements()[3]);
  row->elements()[3] = -1;
  EXPECT_EQ(CActor::carriedObject(), nullptr);
  EXPECT_EQ(CActor::getCarriedVariant(), -1);
  row->elements()[3] = 1;
  EXPECT_EQ(CActor::carriedObject(), actor(1));
  EXPECT_EQ(CActor::getCarriedVariant(), 1);
  row->elements()[3] = 40;  // an id the level does not have
  EXPECT_EQ(CActor::getCarriedVariant(), -1);
}

}  // namespace
