// Watchers and sweeping beams: the watcher's bite, alert, run, baits and
// noises; the beam's sweep, its line, the alarm it raises and its breaking.
#include <gtest/gtest.h>

#include "tests/game/actors/objects_fixture.h"

namespace {

using objfix::kFloorY;
using objfix::kSolid;

// Reads element i of an IntArray; the watcher tests use it on the watcher's work array, where slot
// 0 reads 1 once it has seen the hero and slot 1 holds the id of the bait it goes for, or -1.
int32_t intAt(IntArray* a, int32_t i) { return a->elements()[i]; }

class Watchers : public ObjectsTest {
 protected:
  void moveHero(int32_t x, int32_t y = kFloorY) {
    // The boxes are refreshed after the move, so the next watcher or beam update sees the hero at
    // x and not where he stood before.
    hero()->setPosition(x, y);
    hero()->updateBoxes();
  }
  int32_t alertMeter() { return ingame().alertMeter; }
};

TEST_F(Watchers, AnIdleWatcherTouchingTheHeroBitesAtOnceUnlessAWallIsAtItsMiddle) {
  // Each pass rebuilds the map and clears the received messages, so a bite from the wall-free pass
  // cannot be counted in the walled one.
  for (bool wall : {false, true}) {
    SCOPED_TRACE(wall);
    map = plainMap(objfix::kColumns, objfix::kRows);
    for (int c = 0; c < objfix::kColumns; ++c) tile(c, objfix::kFloorRow) = kSolid;
    if (wall) tile(7, 9) = kSolid;  // the tile at (300, 379)
    installMap(map);
    objfix::received().clear();
    // The hero is spied on, so receivedBy can list the messages sent to him; he stands 5 px from
    // the watcher.
    startWithSpies({object(7, 295, kFloorY), object(12, 300, kFloorY, 2)}, {0});
    settle();
    CActor* w = actor(1);
    w->update();  // the hero is 5 px behind it: not seen
    EXPECT_EQ(intAt(w->work, 0), 0);
    // The wall tile sits at the watcher's middle, so the bite is withheld and its state stays 0.
    if (wall) {
      EXPECT_EQ(w->state, 0);
      EXPECT_TRUE(receivedBy(hero()).empty());
      continue;
    }
    EXPECT_EQ(w->state, 3);
    EXPECT_EQ(w->anim, 6);
    EXPECT_EQ(w->facingLeft, 1);
    const auto bites = receivedBy(hero());
    ASSERT_EQ(bites.size(), 1u);
    EXPECT_EQ(bites[0].sender, w);
    EXPECT_EQ(bites[0].what, 29);
    EXPECT_EQ(bites[0].amount, 10000);
    // A second update in state 3 sends nothing more: exactly one message, not one per frame.
    w->update();  // the bite is dealt once
    EXPECT_EQ(receivedBy(hero()).size(), 1u);
  }
}

TEST_F(Watchers, AWatcherBarksThenRunsAtAHeroLevelWithIt) {
  startLevel({object(7, 700, kFloorY), object(12, 300, kFloorY, 2)});
  settle();
  CActor* w = actor(1);
  w->update();
  EXPECT_EQ(intAt(w->work, 0), 1);
  EXPECT_EQ(w->state, 1);
  EXPECT_EQ(w->anim, 4);
  EXPECT_TRUE(w->hasFlag(0x04));
  // With the first update counted, the bark lasts 14 updates: after 13 more it is still in state
  // 1, and the next one starts the run.
  for (int i = 0; i < 13; ++i) w->update();
  EXPECT_EQ(w->state, 1);
  w->update();
  EXPECT_EQ(w->state, 2);
  EXPECT_EQ(w->anim, 10);
  EXPECT_EQ(w->facingLeft, 0);
  // At 10 px ahead the running watcher has reached him and bites, state 3.
  moveHero(310);  // caught up with him
  w->update();
  EXPECT_EQ(w->state, 3);
}

TEST_F(Watchers, AWatcherFacingAHeroOnAnotherFloorStaysAlerted) {
  startLevel({object(7, 340, 199), object(12, 300, kFloorY, 2)});
  settle();
  CActor* w = actor(1);
  // With the hero on another floor, 30 updates leave the timer held at 13, so the run never
  // starts.
  for (int i = 0; i < 30; ++i) w->update();
  EXPECT_EQ(w->state, 1);
  EXPECT_EQ(w->stateTimer, 13);  // held
  w->setState(2);  // running when the hero climbed away: back to barking
  w->update();
  EXPECT_EQ(w->state, 1);
  moveHero(100);  // behind it: out of sight
  w->update();
  EXPECT_EQ(w->state, 0);
  EXPECT_EQ(w->anim, 2);
  EXPECT_FALSE(w->hasFlag(0x04));
}

TEST_F(Watchers, ARunningWatcherStopsAtAWallAhead) {
  startLevel({object(7, 1590, kFloorY), object(12, 330, kFloorY, 2)});
  settle();
  CActor* w = actor(1);
  w->setState(2);
  w->update();
  EXPECT_EQ(w->state, 2);
  // The first update shows an open path keeps it running; state 2 is set again so only the new
  // tile decides the next one.
  setTile(8, 9, kSolid);  // 8 px beyond its box's front edge, at its middle
  w->setState(2);
  w->update();
  EXPECT_EQ(w->state, 0);
}

TEST_F(Watchers, AWatcherEatsABaitInSightAndTurnsBackFromAnythingElse) {
  startLevel({object(7, 50, kFloorY), object(12, 300, kFloorY, 2), object(57, 600, kFloorY, 7),
              object(57, 700, kFloorY, 0)});
  settle();
  CActor* w = actor(1);
  CActor* bait = actor(2);
  CActor* stone = actor(3);
  // A stone (parameter 0) in state 3 draws nothing, while the bait (parameter 7) in the same state
  // sends the watcher to its position, state 4.
  stone->setState(3);
  w->update();
  EXPECT_EQ(w->state, 0);  // a thrown stone lying still is no bait
  bait->setState(3);
  w->update();
  EXPECT_EQ(w->state, 4);
  EXPECT_EQ(intAt(w->work, 1), 2);
  EXPECT_EQ(w->targetX, 600);
  EXPECT_EQ(w->targetY, kFloorY);
  EXPECT_EQ(w->anim, 9);
  EXPECT_EQ(w->facingLeft, 0);
  w->update();
  EXPECT_EQ(w->state, 4);
  // Standing 5 px from the bait is enough to start eating, state 5.
  w->setPosition(595, kFloorY);  // the walk's animation brings it there
  w->update();
  EXPECT_EQ(w->state, 5);
  EXPECT_EQ(w->anim, 7);
  w->update();
  w->update();  // the eating animation has ended
  EXPECT_EQ(bait->state, 1);
  EXPECT_EQ(bait->done, 1);
  EXPECT_EQ(intAt(w->work, 1), -1);
  EXPECT_EQ(w->state, 0);

  // The stone's landing noise draws it too, but it turns back there.
  w->notify(49, 700, kFloorY, stone->actorId);
  EXPECT_EQ(w->state, 4);
  w->setPosition(695, kFloorY);
  w->update();
  EXPECT_EQ(w->state, 0);
  EXPECT_EQ(stone->state, 3);
}

TEST_F(Watchers, ABaitBehindAWallDrawsNoWatcher) {
  // The solid tile between the watcher at 300 and the bait at 600 hides the bait.
  setTile(11, 9, kSolid);
  startLevel({object(7, 50, kFloorY), object(12, 300, kFloorY, 2), object(57, 600, kFloorY, 7)});
  settle();
  actor(2)->setState(3);
  actor(1)->update();
  EXPECT_EQ(actor(1)->state, 0);
}

class Sweeps : public Watchers {};

TEST_F(Sweeps, TheBeamFrameFollowsTheAbsoluteAngle) {
  struct Case {
    int32_t before;  // the angle before this frame's step of 16 (one degree)
    int32_t anim;
    uint8_t left;
  };
  // The frame follows the angle after the step: 13*16 + 16 is 14 degrees, still frame 4, while
  // 14*16 + 16 is 15 degrees, frame 3. A negative result faces left, so -17 + 16 = -1 faces left;
  // 0 does not.
  const Case cases[] = {{-16, 4, 0}, {13 * 16, 4, 0}, {14 * 16, 3, 0}, {24 * 16, 2, 0}, {34 * 16, 1, 0},
                        {-18 * 16, 3, 1}, {-17, 4, 1}, {-36 * 16, 1, 1}};
  startLevel({object(7, 1400, kFloorY), object(84, 400, 100, 4, {60, 16})});
  settle();
  CActor* beam = actor(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    beam->sweepAngle = c.before;
    beam->sweepSpeed = 16;
    beam->update();
    EXPECT_EQ(beam->sweepAngle, c.before + 16);
    EXPECT_EQ(beam->anim, c.anim);
    EXPECT_EQ(beam->facingLeft, c.left);
  }
}

TEST_F(Sweeps, ABeamAtItsLimitReversesOnTheNextFrame) {
  startLevel({object(84, 400, 100, 4, {-10, 16})});
  CActor* beam = actor(0);
  // The first parameter, -10, starts the angle at -160 in sixteenths of a degree; the steps below
  // show the limit is 160.
  EXPECT_EQ(beam->sweepAngle, -160);
  EXPECT_EQ(beam->sweepSpeed, 16);
  beam->sweepAngle = 144;
  beam->update();
  // Reaching the limit exactly does not turn the beam; only the step that passes it, to 176,
  // reverses the speed.
  EXPECT_EQ(beam->sweepAngle, 160);  // at the limit
  EXPECT_EQ(beam->sweepSpeed, 16);
  beam->update();
  EXPECT_EQ(beam->sweepAngle, 176);  // past it: turns
  EXPECT_EQ(beam->sweepSpeed, -16);
  beam->update();
  EXPECT_EQ(beam->sweepAngle, 160);
}

TEST_F(Sweeps, TheBeamDrawsItsLineAndRaisesTheAlarmWhenItMeetsTheHero) {
  startLevel({object(7, 1400, kFloorY), object(84, 400, 100, 4, {30, 0})});
  settle();
  CActor* beam = actor(1);
  beam->sweepAngle = 0;
  beam->update();
  // Straight down from its origin (0, 6) to the floor.
  auto lines = elementsOfType(2);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0][1], 0xFF0000);
  EXPECT_EQ(lines[0][2], 400);
  EXPECT_EQ(lines[0][3], 106);
  EXPECT_EQ(lines[0][4], 400);
  EXPECT_GE(lines[0][5], 400);
  EXPECT_LE(lines[0][5], 402);
  EXPECT_EQ(lines[0][7], 1);
  EXPECT_EQ(lines[0][8], 0);
  EXPECT_EQ(alertMeter(), 0);

  struct Case {
    int32_t plane, viewMode;
    bool alarm;
  };
  for (const Case& c : {Case{2, 0, true}, Case{1, 0, false}, Case{2, 1, false}}) {
    SCOPED_TRACE(c.plane * 10 + c.viewMode);
    // The meter, the alarm and the elements are reset each pass, so each case sees one beam update
    // alone.
    ingame().alertMeter = 0;
    screens().alarmOn = false;
    clearElements();
    moveHero(400);
    hero()->paintLayerOverride = c.plane;
    screens().renderMode = c.viewMode;
    beam->update();
    EXPECT_EQ(alertMeter(), c.alarm ? 81 : 0);
    lines = elementsOfType(2);
    ASSERT_EQ(lines.size(), 1u);
    // On plane 1 the line passes the hero and raises no alarm; in view mode 1 it still stops at
    // his head but the meter stays 0.
    EXPECT_EQ(lines[0][5] < kFloorY - 20, c.plane != 1);  // stopped at the hero's head
  }
}

TEST_F(Sweeps, AGuardHeldByTheHeroInTheBeamRaisesTheAlarm) {
  setTypeFlags(9, 1);
  startLevel({object(7, 1400, kFloorY), object(84, 400, 100, 4, {30, 0}), object(9, 400, 300, 0, {0, -1})});
  settle();
  CActor* guard = actor(2);
  actor(1)->sweepAngle = 0;
  // Only the guard's state differs between the two updates: 1 leaves the meter at 0, 250 raises it
  // to 81.
  guard->state = 1;
  actor(1)->update();
  EXPECT_EQ(alertMeter(), 0);
  guard->state = 250;
  actor(1)->update();
  EXPECT_EQ(alertMeter(), 81);
}

TEST_F(Sweeps, ABrokenBeamDrawsNoLine) {
  startLevel({object(7, 1400, kFloorY), object(84, 400, 100, 4, {30, 16})});
  settle();
  CActor* beam = actor(1);
  // A hit breaks the beam: afterwards an update neither turns it, draws a line nor changes its
  // effect counter.
  beam->onHit(nullptr, 5, 1);
  EXPECT_EQ(beam->state, 1);
  EXPECT_EQ(beam->done, 1);
  EXPECT_EQ(beam->effectCounter, 2);
  const int32_t angle = beam->sweepAngle;
  beam->update();
  EXPECT_TRUE(elementsOfType(2).empty());
  EXPECT_EQ(beam->sweepAngle, angle);
  EXPECT_EQ(beam->effectCounter, 2);
}

}  // namespace
