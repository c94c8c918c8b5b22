// The lift (type 52): waiting for its operator, boarding, the doors, the
// trip between the stops of its path, arriving and unloading, the shaft's
// collision edits and how the riders are carried.
#include <gtest/gtest.h>

#include "tests/game/actors/zone_fixture.h"

namespace {

using zonefix::Node;
using zonefix::zoned;

// A guard that lies down (a body).
struct LyingGuard : CEnemy {
  bool isDead() override { return true; }
};

class Lifts : public ZoneTest {
 protected:
  // Actor id becomes a lying guard at (x, y), alive or not.
  CEnemy* lyingGuard(int32_t id, int32_t x, int32_t y, bool alive) {
    LyingGuard* g = newInstance<LyingGuard>();
    g->actorId = id;
    g->actorType = CActor::kEnemyType;
    g->flags = 0x08;
    g->spriteSlot = zonefix::kSlot;
    g->anim = 3;
    g->setPosition(x, y);
    int32_t* z = g->zoneRel->elements();
    z[0] = -10;
    z[1] = -40;
    z[2] = 10;
    z[3] = 0;
    g->init();
    g->setAnim(3);
    g->hitPoints = alive ? 100 : 0;
    g->updateBoxes();
    statics()->CActor.actors->elements()[id] = g;
    return g;
  }
  // A floor in row 10 (y 400..439) across the map and a landing in row 5 at
  // the lift's column; the lift (actor 0, or liftId) at (200, 399) on path
  // 0; more actors after it; the hero last.
  void liftLevel(std::vector<Node> nodes, int8_t loop = -1, std::vector<testdata::ActorRecord> more = {},
                 int16_t liftId = 0) {
    std::vector<std::tuple<int, int, uint16_t>> floor;
    for (int c = 0; c < 30; ++c) floor.emplace_back(c, 10, 1);
    floor.emplace_back(5, 5, 1);
    installCollision(floor);
    setPaths({{nodes, loop}});
    std::vector<testdata::ActorRecord> records;
    for (int16_t i = 0; i < liftId; ++i) records.push_back(actorfix::record(40, 0, 0));
    records.push_back(zoned(52, 200, 399, 0, {-40, -200, 40, 0}, {0}));
    for (auto& r : more) records.push_back(r);
    records.push_back(actorfix::record(7, 600, 399, 0x08, zonefix::kSlot));
    startLevel(records);
    lift = actor(liftId);
    CActor::buildActiveLists(0, 0);
  }
  // Frames of the lift alone.
  void frames(int32_t n) {
    for (int32_t i = 0; i < n; ++i) lift->update();
  }
  std::vector<int32_t> riders() const {
    IntArray* r = statics()->CActor.liftRiders;
    return std::vector<int32_t>(r->elements(), r->elements() + r->length);
  }
  CActor* lift = nullptr;
};

TEST_F(Lifts, ALiftWithAOneNodePathStaysIdleForGood) {
  liftLevel({{200, 399}});
  EXPECT_EQ(lift->state, 4);
  placeHero(200, 399);
  frames(30);
  EXPECT_EQ(lift->state, 4);
  EXPECT_EQ(lift->y, 399);
  EXPECT_EQ(hero()->onLift, 0);
}

TEST_F(Lifts, TheHeroRidesTheLiftToItsNextStop) {
  liftLevel({{200, 399}, {200, 199}});
  EXPECT_EQ(lift->state, 0);
  EXPECT_EQ(lift->targetY, 199);
  placeHero(210, 399);
  frames(1);
  // Boarded: on the lift, facing against the lift, standing on the floor.
  EXPECT_EQ(lift->state, 1);
  EXPECT_EQ(hero()->onLift, 1);
  EXPECT_EQ(hero()->tileCollision, 0);
  EXPECT_EQ(hero()->anim, 107);
  EXPECT_EQ(hero()->facingLeft, 1);
  EXPECT_EQ(riders()[0], hero()->actorId);
  EXPECT_EQ(hero()->x, 200);
  EXPECT_EQ(hero()->y, 399 - 4);
  // The shaft on the lift's side (x 160, tile column 4) is marked from the zone's top at home.
  for (int32_t row = 4; row <= 9; ++row) EXPECT_EQ(collisionCell(4, row), 0x40) << row;
  EXPECT_EQ(collisionCell(4, 3), -1);
  // Doors close for 16 frames, then it travels at 10 px a frame.
  frames(15);
  EXPECT_EQ(lift->state, 1);
  frames(1);
  EXPECT_EQ(lift->state, 2);
  EXPECT_EQ(lift->vy, -2560);
  EXPECT_EQ(hero()->vy, -2560);
  EXPECT_TRUE(lift->hasFlag(CActor::kFlagAlwaysActive));
  EXPECT_EQ(lift->y, 399 - 10);  // the first step comes in the frame the trip starts
  frames(5);
  EXPECT_EQ(lift->y, 399 - 60);
  EXPECT_EQ(hero()->y, 399 - 50 - 4);  // carried before the lift's own move of the frame
  frames(14);
  EXPECT_EQ(lift->state, 3);
  EXPECT_EQ(lift->y, 199);
  EXPECT_EQ(lift->vy, 0);
  EXPECT_EQ(hero()->onLift, 0);
  EXPECT_FALSE(lift->hasFlag(CActor::kFlagAlwaysActive));
  // The doors open (animation 2); then the riders step off.
  while (!lift->animEnded) frames(1);
  frames(1);
  EXPECT_EQ(lift->anim, 1);
  EXPECT_EQ(hero()->anim, 54);
  EXPECT_EQ(hero()->tileCollision, 1);
  // It waits while a living rider still stands on it, then takes its next stop.
  frames(3);
  EXPECT_EQ(lift->state, 3);
  placeHero(600, 199);
  frames(1);
  EXPECT_EQ(lift->state, 4);  // the path has no further node
}

TEST_F(Lifts, ALoopingLiftGoesBackAfterUnloading) {
  liftLevel({{200, 399}, {200, 319}}, 0);
  placeHero(200, 399);
  frames(1 + 16 + 7);
  EXPECT_EQ(lift->state, 3);
  EXPECT_EQ(lift->y, 319);
  placeHero(600, 399);
  for (int32_t i = 0; i < 10 && lift->state == 3; ++i) frames(1);
  EXPECT_EQ(lift->state, 0);
  EXPECT_EQ(lift->targetY, 399);
  EXPECT_EQ(riders(), std::vector<int32_t>(10, -1));
}

TEST_F(Lifts, ALivingGuardOnTheLiftKeepsItWaiting) {
  liftLevel({{200, 399}, {200, 199}}, -1, {actorfix::record(9, 215, 399, 0x08, zonefix::kSlot)});
  CActor* guard = actor(1);
  guard->hitPoints = 100;
  guard->updateBoxes();
  CActor::buildActiveLists(0, 0);
  placeHero(200, 399);
  frames(3);
  EXPECT_EQ(lift->state, 0);
  EXPECT_EQ(hero()->onLift, 0);
  guard->setPosition(400, 399);
  frames(1);
  EXPECT_EQ(lift->state, 1);
}

TEST_F(Lifts, AnOperatorGuardWhoDiedHandsTheLiftToTheHeroOnceTheAlertIsOver) {
  // Node 0 names the guard (actor 1) as operator.
  liftLevel({{200, 399, 0, 0, 1}, {200, 199}}, -1, {actorfix::record(9, 200, 399, 0x08, zonefix::kSlot)});
  setTypeFlags(9, 1);
  CActor::buildActiveLists(0, 0);
  CActor* guard = actor(1);
  EXPECT_EQ(lift->pathNodeActor, 1);
  guard->hitPoints = 0;
  guard->setPosition(500, 399);
  placeHero(200, 399);
  // An alert with a guard still standing in the area: the lift waits for him.
  ingame().alertMeter = 30;
  frames(3);
  EXPECT_EQ(lift->state, 0);
  EXPECT_EQ(lift->pathNodeActor, 1);
  // Calm again: the hero becomes the operator; the lift waits this frame.
  ingame().alertMeter = 0;
  frames(1);
  EXPECT_EQ(lift->pathNodeActor, hero()->actorId);
  EXPECT_EQ(lift->state, 0);
  frames(1);
  EXPECT_EQ(lift->state, 1);
  EXPECT_EQ(hero()->onLift, 1);
}

TEST_F(Lifts, ALivingOperatorGuardBoardsWithTheLift) {
  liftLevel({{200, 399, 0, 0, 1}, {200, 199}}, -1, {actorfix::record(9, 230, 399, 0x08, zonefix::kSlot)});
  CActor* guard = actor(1);
  guard->hitPoints = 100;
  guard->updateBoxes();
  CActor::buildActiveLists(0, 0);
  frames(2);
  EXPECT_EQ(lift->state, 0);  // too far from the lift's centre to operate it
  guard->setPosition(215, 399);
  guard->facingLeft = 1;
  guard->updateBoxes();
  frames(1);
  EXPECT_EQ(lift->state, 1);
  EXPECT_EQ(guard->onLift, 1);
  EXPECT_EQ(guard->tileCollision, 0);
  EXPECT_EQ(guard->x, 200);
  EXPECT_EQ(guard->facingLeft, 1);  // against the lift, which faces right
  EXPECT_EQ(guard->anim, 0);
  EXPECT_EQ(riders()[0], 1);
}

TEST_F(Lifts, BodiesOnTheLiftRideAlongOrArePutOffBehindIt) {
  // A floor step: the tile under x 80..119 is a wall only from row 11.
  liftLevel({{200, 399}, {200, 199}}, -1, {actorfix::record(40, 0, 0), actorfix::record(40, 0, 0)});
  CEnemy* near = lyingGuard(1, 210, 399, false);
  CEnemy* far = lyingGuard(2, 220, 399, true);
  CActor::buildActiveLists(0, 0);
  ASSERT_TRUE(near->listed && far->listed);
  EXPECT_TRUE(CActor::liesDown(near));
  frames(1);
  EXPECT_EQ(lift->state, 1);
  // Within 20 px of the centre: a rider, 5 px above the lift's point.
  EXPECT_EQ(near->onLift, 1);
  EXPECT_EQ(near->tileCollision, 0);
  EXPECT_EQ(riders()[0], 1);
  EXPECT_EQ(near->anim, 3);  // not alive: it keeps its animation
  // Farther: put off 120 px behind the lift (facing right) and dropped onto the floor.
  EXPECT_EQ(far->onLift, 0);
  EXPECT_EQ(far->x, 80);
  EXPECT_EQ(far->y, 399);
  EXPECT_EQ(far->anim, 0);  // alive: it stops and faces against the lift
  EXPECT_EQ(far->facingLeft, 1);
  EXPECT_EQ(far->vx, 0);
}

TEST_F(Lifts, APutOffGuardOverAHoleStopsAtTheMapsBottom) {
  liftLevel({{200, 399}, {200, 199}}, -1, {actorfix::record(40, 0, 0)});
  installCollision({});  // no floor anywhere
  CEnemy* far = lyingGuard(1, 220, 399, true);
  CActor::buildActiveLists(0, 0);
  frames(1);
  EXPECT_EQ(far->x, 80);
  EXPECT_EQ(far->y, 20 * 40);
}

TEST_F(Lifts, RidersAreCarriedByWhetherTheyMoveBeforeOrAfterTheLift) {
  // The lift is actor 1: actor 0 is updated before it, actor 2 after it.
  liftLevel({{200, 399}, {200, 199}}, -1, {actorfix::record(40, 0, 0)}, 1);
  struct Case {
    int32_t riderId;
    int32_t vy;
    int32_t offset;
  };
  const Case cases[] = {{0, -2560, -9}, {0, 2560, 1}, {0, 0, -4}, {2, -2560, -4}, {2, 2560, -4}, {3, -2560, -4}};
  for (const Case& c : cases) {
    IntArray* r = statics()->CActor.liftRiders;
    for (int32_t i = 0; i < r->length; ++i) r->elements()[i] = -1;
    r->elements()[3] = c.riderId;
    lift->vy = c.vy;
    lift->carryLiftRiders();
    EXPECT_EQ(actor(c.riderId)->x, 200) << c.riderId << " " << c.vy;
    EXPECT_EQ(actor(c.riderId)->y, 399 + c.offset) << c.riderId << " " << c.vy;
  }
}

// A checkpoint over the shaft is not taken while the lift carries the hero
// through it (a restart would bring him back in mid-air, the lift gone on
// without him); it is taken once the lift has set him down at its stop.
TEST_F(Lifts, ACheckpointOverTheShaftWaitsUntilTheLiftHasSetTheHeroDown) {
  liftLevel({{200, 399}, {200, 199}}, -1, {zoned(5, 200, 300, 1, {-60, -200, 60, 20})});
  CActor* checkpoint = actor(1);
  placeHero(210, 399);
  auto step = [&] {
    lift->update();
    checkpoint->update();
  };
  step();
  ASSERT_EQ(hero()->onLift, 1);
  bool crossed = false;
  for (int i = 0; i < 40; ++i) {
    step();
    if (lift->state == 3) break;  // arrived: the hero is set down in this frame
    hero()->updateBoxes();
    crossed = crossed || CActor::rectsOverlap(hero()->box, checkpoint->zone);
    EXPECT_EQ(checkpoint->done, 0) << "taken with the hero at y " << hero()->y;
  }
  ASSERT_TRUE(crossed) << "the ride never went through the checkpoint";
  ASSERT_EQ(lift->state, 3);
  EXPECT_EQ(hero()->onLift, 0);
  EXPECT_EQ(checkpoint->done, 1) << "not taken at the stop";
  EXPECT_LE(hero()->snapshot->elements()[3], 199) << "saved below the stop";
}

}  // namespace
