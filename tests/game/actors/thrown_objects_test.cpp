// Thrown, breakable and hanging objects: the throwable object the hero
// carries, places and throws; breakables, the blast and the explosive; the
// heavy object; the swinging rope; the floor trap.
#include <gtest/gtest.h>

#include <cmath>

#include "game/hero/hero_links.h"
#include "tests/game/actors/objects_fixture.h"

namespace {

using objfix::kFloorY;
using objfix::kSolid;

// Adds linked(): slot item(3, 3) holds the id of the object the hero is carrying or is linked to,
// or -1 when there is none, and actorAt turns that id into the actor.
class Thrown : public ObjectsTest {
 protected:
  CActor* linked() { return CActor::actorAt(item(3, 3)); }
};

TEST_F(Thrown, AnObjectPoppingOutOfAContainerRisesThenIsCollectedUntouched) {
  startLevel({object(7, 100, kFloorY), object(69, 600, kFloorY, 0, {2}), object(57, 900, 300, 7)});
  settle();
  // Actor 2 starts in state -1 at the container's position, which is the rising phase checked
  // below.
  actor(1)->setState(1);  // opens and releases actor 2 at its position
  CActor* o = actor(2);
  ASSERT_EQ(o->state, -1);
  for (int i = 0; i < 8; ++i) o->update();
  // The rise steps up by 7 px and then one pixel less each frame: 7+6+5+4+3+2+1 = 28 px over seven
  // frames. The eighth update moves it no further and switches it to state 0.
  EXPECT_EQ(o->y, kFloorY - (7 + 6 + 5 + 4 + 3 + 2 + 1));
  // yFixed is y in 8.8 fixed point, so after the rise it must equal y shifted left by 8.
  EXPECT_EQ(o->yFixed, o->y << 8);
  EXPECT_EQ(o->state, 0);
  EXPECT_EQ(o->stateTimer, 0);
  EXPECT_EQ(item(3, 3), -1);
  // The hero stands 500 px away, yet an object that has just come out of a container is taken on
  // its next frame. Slot item(3, 0) then reads 1.
  o->update();  // far from the hero, yet taken
  EXPECT_EQ(o->state, 1);
  EXPECT_EQ(linked(), o);
  EXPECT_EQ(item(3, 0), 1);
}

TEST_F(Thrown, CollectingTellsTheVariantUnlessHidden) {
  struct Case {
    int16_t anim;
    int16_t flags;
    int32_t notice;  // -1 none
  };
  // Animations 0 and 1 give notice 78, and 7 and 8 give notice 79. The same animation 7 without
  // flag 0x08 posts no notice at all.
  for (const Case& c : {Case{0, 0x08, 78}, Case{1, 0x08, 78}, Case{7, 0x08, 79}, Case{8, 0x08, 79}, Case{7, 0x00, -1}}) {
    SCOPED_TRACE(c.anim);
    // Elements from the previous case are cleared, so each case counts only the notices it posted
    // itself.
    clearElements();
    startLevel({object(7, 300, kFloorY), object(57, 305, kFloorY, c.anim, {}, c.flags)});
    settle();
    CActor* o = actor(1);
    o->update();
    EXPECT_EQ(o->state, 1);
    EXPECT_EQ(o->done, 1);
    EXPECT_EQ(o->splashPending, 1);
    EXPECT_EQ(o->anim, 2);
    EXPECT_EQ(linked(), o);
    const auto notices = elementsOfType(14);
    if (c.notice < 0) {
      EXPECT_TRUE(notices.empty());
    } else {
      ASSERT_EQ(notices.size(), 1u);
      EXPECT_EQ(notices[0], (std::vector<int32_t>{14, c.notice, 0, 0, 0, 0, 0, 34, 1}));
    }
  }
}

TEST_F(Thrown, AnObjectRestingAfterAThrowIsTakenOnlyByTouch) {
  startLevel({object(7, 100, kFloorY), object(57, 600, kFloorY, 0)});
  settle();
  CActor* o = actor(1);
  // State 3 with a zero timer is the resting state after a throw. One update with the hero at x
  // 100 leaves it resting, because only a box overlap takes it.
  o->setState(3);
  o->stateTimer = 0;
  o->update();
  EXPECT_EQ(o->state, 3);
  EXPECT_EQ(o->anim, 0);
  hero()->setPosition(595, kFloorY);
  hero()->updateBoxes();
  o->update();
  EXPECT_EQ(o->state, 1);
}

TEST_F(Thrown, PlacingAndThrowingTheCarriedObject) {
  startLevel({object(7, 200, kFloorY), object(57, 200, kFloorY, 7)});
  settle();
  CActor* o = actor(1);
  CHero* h = hero();
  // With tiles 40 px wide, (210, 290) falls in tile column 5, row 7, which is made solid next.
  // (250, 300) falls in column 6, which stays open.
  EXPECT_FALSE(CActor::placeCarriedObject(230, 300));  // nothing carried yet
  o->update();
  ASSERT_EQ(linked(), o);
  setTile(5, 7, kSolid);
  EXPECT_FALSE(CActor::placeCarriedObject(210, 290));  // in the wall tile
  EXPECT_EQ(o->state, 1);
  h->facingLeft = 1;
  // A successful place stores the point as homeX and homeY, copies the hero's facing and puts the
  // object in state 4.
  EXPECT_TRUE(CActor::placeCarriedObject(250, 300));
  EXPECT_EQ(o->homeX, 250);
  EXPECT_EQ(o->homeY, 300);
  EXPECT_EQ(o->facingLeft, 1);
  EXPECT_EQ(o->state, 4);

  // The throw starts from home, not from wherever the object was moved to. Speed 8 times
  // lround(256·sin 45°) = 181 gives -1448 on both axes. x is mirrored because the hero faces left,
  // and y is negative because the throw goes up.
  h->aimAngle = -45;
  o->setPosition(500, 100);
  EXPECT_TRUE(CActor::throwCarriedObject(h));
  EXPECT_EQ(o->x, 250);
  EXPECT_EQ(o->yFixed, 300 << 8);
  const int32_t s45 = static_cast<int32_t>(std::lround(256 * std::sin(3.14159265358979 / 4)));
  EXPECT_EQ(o->vx, -8 * s45);  // mirrored: the hero faces left
  EXPECT_EQ(o->vy, -8 * s45);  // upward
  EXPECT_EQ(o->ay, 512);
  EXPECT_EQ(o->state, 2);
  EXPECT_EQ(o->anim, 8);  // variant 1
  EXPECT_EQ(item(3, 3), -1);
  // The link is cleared by the first throw, so any later call in the same throw returns false.
  EXPECT_FALSE(CActor::throwCarriedObject(h));  // the next frames of the throw find nothing
}

TEST_F(Thrown, AThrowFromInsideAWallDoesNotStart) {
  startLevel({object(7, 200, kFloorY), object(57, 200, kFloorY, 0)});
  settle();
  CActor* o = actor(1);
  o->update();
  // The home point (230, 300) lies in tile 5, 7. Making that tile solid afterwards leaves the home
  // inside a wall.
  ASSERT_TRUE(CActor::placeCarriedObject(230, 300));
  setTile(5, 7, kSolid);
  hero()->state = 0;
  herolinks::throwCarriedObject(hero());  // the hero's throwing animations call this
  EXPECT_EQ(linked(), o);
  // When the throw is refused, the object stays linked and in state 4, and the hero is put in
  // state 3.
  EXPECT_EQ(hero()->state, 3);
  EXPECT_EQ(o->state, 4);
}

TEST_F(Thrown, FlightStepsBounceOffWallsFloorsAndCeilingsThenRest) {
  struct Case {
    const char* name;
    int32_t x, y, vx, vy, state;
    int column, row;  // solid tile, -1 none
    int32_t vxAfter, vyAfter, effect;
    bool rests;
  };
  // Wall hits flip vx and divide it by 3 (1200 becomes -400). A floor hit also flips vy and
  // quarters it (2000 becomes -500), while a ceiling hit gives -2000 becoming 500. Effect counter
  // 2 is set only for a floor hit in state 2, not in state 4. Speeds of 200 and -256 are slow
  // enough that the object comes to rest.
  const Case cases[] = {
      {"wall ahead", 309, 300, 1200, 0, 2, 8, 7, -400, 0, 0, false},
      {"wall behind", 330, 300, -1200, 0, 2, 7, 7, 400, 0, 0, false},
      {"floor", 300, kFloorY, 600, 2000, 2, -1, -1, 200, -500, 2, false},
      {"ceiling", 300, 280, 900, -2000, 2, 7, 5, 300, 500, 0, false},
      {"floor in the hand", 300, kFloorY, 600, 2000, 4, -1, -1, 200, -500, 0, false},
      {"slow", 300, 300, 200, -256, 2, -1, -1, 0, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The map is rebuilt for every case, so a solid tile from one case never stays for the next.
    map = plainMap(objfix::kColumns, objfix::kRows);
    for (int col = 0; col < objfix::kColumns; ++col) tile(col, objfix::kFloorRow) = kSolid;
    if (c.column >= 0) tile(c.column, c.row) = kSolid;
    installMap(map);
    // The hero stands at x 1200, well away from the test points, so he never touches or takes the
    // object.
    startLevel({object(7, 1200, kFloorY), object(57, 100, kFloorY, 0)});
    CActor* o = actor(1);
    o->setPosition(c.x, c.y);
    o->state = c.state;
    o->vx = c.vx;
    o->vy = c.vy;
    o->ay = 512;
    o->updateBoxes();
    o->throwableFlightStep();
    EXPECT_EQ(o->vx, c.vxAfter);
    EXPECT_EQ(o->vy, c.vyAfter);
    EXPECT_EQ(o->effectCounter, c.effect);
    if (c.rests) {
      EXPECT_EQ(o->ay, 0);
      EXPECT_EQ(o->y, kFloorY);
      EXPECT_EQ(o->state, 3);
      EXPECT_EQ(o->anim, 0);
      EXPECT_EQ(linked(), o);
    } else {
      EXPECT_EQ(o->state, c.state);
    }
  }
}

TEST_F(Thrown, AThrownObjectLandsOnTheFloorAndMakesOneNoise) {
  // The second list names the actors that record what they receive; here only actor 2, the type-12
  // listener at x 900.
  startWithSpies({object(7, 200, kFloorY), object(57, 200, kFloorY, 0), object(12, 900, kFloorY, 2)}, {2});
  settle();
  CActor* o = actor(1);
  o->update();
  ASSERT_TRUE(CActor::placeCarriedObject(220, 340));
  hero()->aimAngle = -30;
  ASSERT_TRUE(CActor::throwCarriedObject(hero()));
  int frames = 0;
  while (o->state == 2 && frames < 200) {
    // The active lists are rebuilt every frame, so the flying object checks against current
    // positions, as a game frame would.
    CActor::buildActiveLists(0, 0);
    o->update();
    ++frames;
  }
  ASSERT_EQ(o->state, 3);
  EXPECT_GT(o->x, 220);
  EXPECT_EQ(o->y, kFloorY);
  EXPECT_EQ(o->vx, 0);
  EXPECT_EQ(o->vy, 0);
  EXPECT_EQ(linked(), o);
  // Five more frames of rest must add no noise. The single heard message carries message 49 with
  // the object's own id as its amount.
  for (int i = 0; i < 5; ++i) o->update();  // resting: no more noise
  const auto heard = receivedBy(actor(2), true);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].what, 49);
  EXPECT_EQ(heard[0].amount, o->actorId);
}

TEST_F(Thrown, ABreakableSetsOffBlastsAndExplosivesWhenItHasBroken) {
  startWithSpies({object(7, 1400, kFloorY), object(54, 100, kFloorY, 0), object(56, 400, kFloorY, 2),
                  object(78, 700, kFloorY, 1), object(55, 720, kFloorY, 0), object(9, 730, kFloorY, 0, {0, -1}),
                  object(9, 410, kFloorY, 0, {0, -1})},
                 {0, 5, 6});
  settle();
  CActor* breakable = actor(1);
  CActor* blast = actor(2);
  CActor* explosive = actor(3);
  CActor* victim = actor(4);
  CActor* guard = actor(5);
  CActor* blastGuard = actor(6);
  breakable->onHit(nullptr, 5, 1);
  EXPECT_EQ(breakable->anim, 1);
  EXPECT_EQ(breakable->state, 1);
  breakable->update();
  ASSERT_EQ(breakable->spriteFrame, 1);
  // A hit during the breaking animation does not restart it; the sprite frame stays at 1.
  breakable->onHit(nullptr, 5, 1);  // already breaking: no restart
  EXPECT_EQ(breakable->spriteFrame, 1);
  // When the breaking animation ends, the breakable finishes in state 2 and in the same frame
  // starts the blast and the explosive.
  breakable->update();  // the breaking animation ends
  EXPECT_EQ(breakable->anim, 2);
  EXPECT_EQ(breakable->state, 2);
  EXPECT_EQ(breakable->done, 1);
  EXPECT_EQ(blast->state, 1);
  EXPECT_EQ(blast->anim, 1);
  EXPECT_EQ(explosive->state, 1);
  EXPECT_EQ(explosive->anim, 0);
  EXPECT_EQ(explosive->prevAnim, 3);
  // The explosive's first blast hit: everything in its rectangle but itself.
  EXPECT_EQ(victim->state, 1);
  // The hero at x 1400 is outside the explosion, so only the guard receives the hit: message 29,
  // amount 110, sent by the explosive.
  auto hits = receivedBy(guard);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].sender, explosive);
  EXPECT_EQ(hits[0].what, 29);
  EXPECT_EQ(hits[0].amount, 110);
  EXPECT_TRUE(receivedBy(hero()).empty());

  explosive->update();  // still exploding: another hit
  EXPECT_EQ(receivedBy(guard).size(), 2u);
  EXPECT_EQ(explosive->done, 1);
  // While the animation runs, every frame hits again. When it ends, the explosive goes to state 2
  // and hits once more, and guards hear message 49. Later frames add nothing.
  explosive->update();  // the animation has ended: spent, guards on screen hear it
  EXPECT_EQ(explosive->state, 2);
  EXPECT_EQ(explosive->anim, 3);
  EXPECT_EQ(receivedBy(guard).size(), 3u);
  const auto heard = receivedBy(guard, true);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].what, 49);
  EXPECT_EQ(heard[0].amount, explosive->actorId);
  explosive->update();
  EXPECT_EQ(receivedBy(guard).size(), 3u);

  // The blast hits the guard in it every frame until it has hit the hero once.
  blast->update();
  blast->update();
  // Message 40 reaches the guard standing in the blast every frame, while the hero is still
  // outside it.
  EXPECT_EQ(receivedBy(blastGuard).size(), 2u);
  EXPECT_EQ(receivedBy(blastGuard)[0].what, 40);
  EXPECT_TRUE(receivedBy(hero()).empty());
  hero()->setPosition(405, kFloorY);
  hero()->updateBoxes();
  // Once the hero is inside, he gets one message 48 with amount -1 and the blast moves to state 2.
  // In that same frame the guard gets his third hit, and after it nothing more reaches either of
  // them.
  blast->update();
  const auto death = receivedBy(hero());
  ASSERT_EQ(death.size(), 1u);
  EXPECT_EQ(death[0].what, 48);
  EXPECT_EQ(death[0].amount, -1);
  EXPECT_EQ(blast->state, 2);
  EXPECT_EQ(receivedBy(blastGuard).size(), 3u);
  blast->update();
  EXPECT_EQ(receivedBy(hero()).size(), 1u);
  EXPECT_EQ(receivedBy(blastGuard).size(), 3u);
}

TEST_F(Thrown, ABlastPlacedGoingOffSetsItselfOffAndAnExplosiveSparesItsOwner) {
  startWithSpies({object(7, 1400, kFloorY), object(56, 400, kFloorY, 1), object(78, 700, kFloorY, 1),
                  object(9, 730, kFloorY, 0, {0, -1})},
                 {3});
  settle();
  // A blast placed with animation 1 goes off on its first update, without being set off by
  // anything else.
  actor(1)->update();
  EXPECT_EQ(actor(1)->state, 1);
  CActor* explosive = actor(2);
  // The first work slot holds an actor id. Naming actor 3 keeps the guard out of the explosion's
  // hits.
  explosive->work->elements()[0] = 3;  // spares the guard
  explosive->onHit(nullptr, 5, 1);
  EXPECT_EQ(explosive->state, 1);
  explosive->update();
  EXPECT_TRUE(receivedBy(actor(3)).empty());
}

TEST_F(Thrown, TheHeavyObjectIsLiftedTurnedThrownAndLands) {
  // Column 9 (x 360..399), rows 8 and 9, form the wall that will stop the throw.
  setTile(9, 9, kSolid);
  setTile(9, 8, kSolid);
  startWithSpies({object(7, 300, kFloorY), object(95, 300, kFloorY, 0)}, {0});
  settle();
  CActor* o = actor(1);
  CHero* h = hero();
  o->setState(1);
  EXPECT_EQ(o->anim, 1);
  EXPECT_EQ(o->done, 1);
  EXPECT_EQ(o->tileCollision, 0);
  o->update();
  o->update();
  EXPECT_EQ(o->state, 2);
  EXPECT_EQ(o->anim, 2);
  // Flag 0x04 is set while the object is lifted and is cleared again one frame after landing.
  EXPECT_TRUE(o->hasFlag(0x04));
  // Turning with the keys happens only while the hero plays animation 230. Animation 231 starts
  // the wind-up.
  h->anim = 230;
  keys(key(3));  // left while it faces right
  o->update();
  EXPECT_EQ(o->facingLeft, 1);
  o->update();  // left again: it already faces left
  EXPECT_EQ(o->facingLeft, 1);
  keys(key(4));
  o->update();
  EXPECT_EQ(o->facingLeft, 0);
  keys(0);
  h->anim = 231;
  o->update();
  EXPECT_EQ(o->state, 3);
  EXPECT_EQ(o->anim, 3);
  o->setPosition(300, kFloorY);
  // setState(4) moves the object to its box centre, which is 20 px above its foot point. It then
  // takes a fixed launch of vx 6320, vy -1000 and ay 1000, with tile collision back on.
  o->setState(4);  // from the last frame of the wind-up: its box's centre
  EXPECT_EQ(o->x, 300);
  EXPECT_EQ(o->y, kFloorY - 20);
  EXPECT_EQ(o->vx, 6320);
  EXPECT_EQ(o->vy, -1000);
  EXPECT_EQ(o->ay, 1000);
  EXPECT_EQ(o->tileCollision, 1);
  EXPECT_EQ(o->anim, 4);
  int frames = 0;
  while (o->state == 4 && frames++ < 50) o->update();
  EXPECT_EQ(o->state, 5);  // stopped by the wall column
  EXPECT_EQ(o->vx, 0);
  EXPECT_EQ(o->anim, 5);
  frames = 0;
  while (o->state == 5 && frames++ < 50) o->update();
  EXPECT_EQ(o->state, 6);
  EXPECT_EQ(o->anim, 6);
  EXPECT_EQ(o->queuedAnim, 7);
  EXPECT_EQ(o->y, kFloorY);
  o->update();
  EXPECT_FALSE(o->hasFlag(0x04));
  EXPECT_EQ(o->ay, 0);
}

TEST_F(Thrown, AHeavyObjectThrownIntoAGuardHitsItOnceAndDrops) {
  setTypeFlags(9, 1);
  startWithSpies({object(7, 100, kFloorY), object(95, 300, kFloorY - 20, 8), object(9, 360, kFloorY, 0, {0, -1})},
                 {2});
  settle();
  CActor* o = actor(1);
  // Placement animation 8 gives variant 1, and a variant-1 object that hits something shows
  // animation 13.
  EXPECT_EQ(o->variant, 1);
  o->state = 4;
  o->vx = 6320;
  o->tileCollision = 1;
  int frames = 0;
  while (o->state == 4 && frames++ < 20) {
    CActor::buildActiveLists(0, 0);
    o->update();
  }
  EXPECT_EQ(o->state, 5);
  EXPECT_EQ(o->anim, 13);
  for (int i = 0; i < 10; ++i) {
    CActor::buildActiveLists(0, 0);
    o->update();
  }
  // Ten more frames after the hit bring no second hit, so the guard receives exactly one message
  // 35 with amount 100.
  const auto hits = receivedBy(actor(2));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].what, 35);
  EXPECT_EQ(hits[0].amount, 100);
}

TEST_F(Thrown, AHeroWhoDiesDropsTheHeavyObject) {
  // Both lifted states, 1 and 2, go straight to state 6 once the hero's hit points are zero.
  for (int32_t lifted : {1, 2}) {
    startLevel({object(7, 300, kFloorY), object(95, 300, kFloorY, 0)});
    settle();
    CActor* o = actor(1);
    o->state = lifted;
    hero()->hitPoints = 0;
    o->update();
    EXPECT_EQ(o->state, 6) << lifted;
  }
}

TEST_F(Thrown, AnUndampedRopeSwingsOnItsPendulumUntilStopped) {
  startLevel({object(92, 400, 300, 0, {0})});
  CActor* rope = actor(0);
  // Type 92 is started here through the hero link function. The damped test below calls the member
  // function directly.
  herolinks::toggleHangingDrop(rope);
  ASSERT_EQ(rope->state, 1);
  rope->startFacingLeft = 1;
  for (int i = 0; i < 100; ++i) {
    const int32_t t = rope->stateTimer;
    rope->update();
    const int32_t dx = rope->x - 400;
    // Each frame, x is set from the timer before the timer is advanced. It swings 80 px scaled by
    // sinDeg of 10 degrees per tick. y is the pivot at 100 plus isqrt(200² − dx²), which keeps the
    // end 200 px from the pivot.
    EXPECT_EQ(dx, (80 * CGame::sinDeg(10 * t, true)) >> 8) << i;
    EXPECT_EQ(rope->y, 100 + CGame::isqrt(40000 - dx * dx)) << i;
    EXPECT_EQ(rope->stateTimer, t + 1);
  }
  // With parameter 0 the swing never loses amplitude, so hitPoints stays at 200 after 100 frames.
  EXPECT_EQ(rope->hitPoints, 200);
  // trigger(2) stops the swing and puts the rope back at its home point.
  rope->trigger(2, nullptr);
  EXPECT_EQ(rope->state, 0);
  EXPECT_EQ(rope->x, 400);
  EXPECT_EQ(rope->y, 300);
}

TEST_F(Thrown, ADampedRopeLosesAmplitudeAtTheVerticalAndComesToRest) {
  startLevel({object(92, 400, 300, 0, {1})});
  CActor* rope = actor(0);
  rope->toggleHangingDrop();
  rope->startFacingLeft = 0;  // the phase runs backwards
  // With startFacingLeft 0 the phase runs backwards, so timer -9 is out at the side and takes no
  // loss.
  rope->stateTimer = -9;      // out at the side: no loss
  rope->update();
  EXPECT_EQ(rope->hitPoints, 200);
  EXPECT_LT(rope->x, 400);
  rope->stateTimer = 0;  // at the vertical
  rope->update();
  EXPECT_EQ(rope->hitPoints, 199);
  rope->stateTimer = 1;  // the next phase reaches the vertical
  rope->update();
  EXPECT_EQ(rope->hitPoints, 198);
  // Setting hitPoints to 3 leaves only a few more losses at the vertical before the rope rests at
  // home with vx 0.
  rope->hitPoints = 3;
  int frames = 0;
  while (rope->state == 1 && frames++ < 200) rope->update();
  EXPECT_EQ(rope->state, 0);
  EXPECT_EQ(rope->x, 400);
  EXPECT_EQ(rope->y, 300);
  EXPECT_EQ(rope->vx, 0);
}

TEST_F(Thrown, AFloorTrapReleasesOrSpringsOnTheHero) {
  startLevel({object(7, 300, kFloorY), object(101, 300, kFloorY, 0)});
  settle();
  CActor* trap = actor(1);
  CHero* h = hero();
  trap->update();
  // The trap writes collision value 7 into tile (7, 9), the tile under x − 20 = 280.
  EXPECT_EQ(collisionCell(7, 9), 7);  // its column at (x - 20, y)
  EXPECT_EQ(trap->state, 1);
  EXPECT_EQ(trap->anim, 1);
  for (int i = 0; i < 12; ++i) trap->update();
  EXPECT_EQ(trap->state, 1);
  // The hero leaves on the 13th frame, which drops the trap back to state 0 and clears its timer.
  h->setPosition(500, kFloorY);  // steps off on the 13th frame
  h->updateBoxes();
  trap->update();
  EXPECT_EQ(trap->state, 0);
  EXPECT_EQ(trap->anim, 0);
  EXPECT_EQ(trap->stateTimer, 0);

  // A hero whose x equals the right edge, x 310, does not set the trap off. At 305 he does.
  h->setPosition(310, kFloorY);  // on the trap's right edge: not between its edges
  h->updateBoxes();
  trap->update();
  EXPECT_EQ(trap->state, 0);
  h->setPosition(305, kFloorY);
  h->updateBoxes();
  // A hero stateTimer of 9 followed by 14 trap frames springs the trap. The hero's timer is reset,
  // he is thrown to (360, 404), he gets animations 148 then 149, and prevAnim becomes 82.
  h->stateTimer = 9;
  for (int i = 0; i < 14; ++i) trap->update();
  EXPECT_EQ(trap->state, 3);
  EXPECT_EQ(trap->anim, 2);
  EXPECT_EQ(trap->queuedAnim, 3);
  EXPECT_EQ(h->stateTimer, 0);
  EXPECT_EQ(h->anim, 148);
  EXPECT_EQ(h->queuedAnim, 149);
  EXPECT_EQ(h->x, 360);
  EXPECT_EQ(h->y, 360 + 40 + 4);
  EXPECT_EQ(h->prevAnim, 82);
  trap->update();
  // The frame after it springs, the trap's collision value is gone from tile (7, 9).
  EXPECT_EQ(collisionCell(7, 9), -1);  // a sprung trap leaves no column
}

}  // namespace

namespace {

// Every object family over level data that names what is not there: ids of
// actors the level lacks, extreme parameters, animations the sprite lacks,
// every state. Nothing may read outside an array, divide by zero or hang.
TEST_F(Thrown, ObjectFamiliesSurviveHostileLevelData) {
  const int16_t types[] = {12, 46, 48, 49, 54, 55, 56, 57, 58, 73, 77, 78, 84, 85, 92, 95, 101, 102, 103};
  // The parameter sets are none, all -1, the 16-bit extremes and small equal values. They are used
  // together with animations 3 and 44.
  const std::vector<std::vector<int16_t>> paramSets = {
      {}, {-1, -1, -1}, {32767, -32768, 32767}, {2, 2, 2}};
  for (int16_t type : types) {
    for (size_t p = 0; p < paramSets.size(); ++p) {
      for (int16_t anim : {3, 44}) {
        SCOPED_TRACE(testing::Message() << type << " params " << p << " anim " << anim);
        startLevel({object(7, 300, kFloorY), object(type, 320, kFloorY, anim, paramSets[p]),
                    object(103, 310, 300, 0, paramSets[p]), object(57, 330, kFloorY, 7)});
        CActor* o = actor(1);
        // Zero targets make any code that works out a step or a direction from the target work
        // with an empty distance.
        o->targetX = o->targetY = 0;
        for (int frame = 0; frame < 24; ++frame) {
          // Every third frame forces a new state, frame/3 − 1, covering -1 through 6 over the 24
          // frames.
          if (frame % 3 == 0) o->setState(frame / 3 - 1);
          // On state-change frames every key bit is held; on the other frames one key bit is held,
          // picked by frame % 20.
          keys(frame % 3 == 0 ? 0xFFFFFFFFu : key(frame % 20));
          CActor::buildActiveLists(0, 0);
          // updateActive updates every listed actor, so the neighbours run against the broken
          // object as well.
          CActor::updateActive();
          o->onHit(actor(2), 5, 1);
          // The notify amount cycles from -1 to 5. Together with the hit each frame, this reaches
          // the message handlers in every forced state.
          o->notify(49, 300, 300, frame % 7 - 1);
        }
        // The key prompt owner is reset after each run, so the next startLevel begins with no
        // owner.
        statics()->CGame.levelObjects.keyPromptOwner = -1;
      }
    }
  }
}

}  // namespace
