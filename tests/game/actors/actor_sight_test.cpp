// Sight lines and shots: rayCast's samples and modes, the sight tests of an
// actor, the test for a hero straight above or below, and traced shots.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/actors/actor_fixture.h"

namespace {

using actorfix::record;

constexpr uint16_t kWall = 1;
constexpr uint16_t kPlatform = 2;

class ActorSight : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    // The tangent table the boot data fills: tan(i degrees) in 16.16.
    IntArray* tan = statics()->CGame.tables.tanTable;
    for (int32_t i = 0; i < tan->length; ++i) {
      tan->elements()[i] = static_cast<int32_t>(std::llround(std::tan(i * 3.14159265358979 / 180) * 65536));
    }
  }
  // A 30 x 12 map; collision cells set by (column, row).
  void installCollision(const std::vector<std::tuple<int, int, uint16_t>>& cells) {
    testdata::MapData map = plainMap(30, 12);
    for (const auto& [c, r, v] : cells) map.layers[2].at(c, r) = v;
    installMap(map);
  }
  const CActor_Statics& s() const { return statics()->CActor; }
  // Gives an actor a 20 x 40 box standing on its y.
  static void boxOf(CActor* a) {
    int32_t* e = a->boxRel->elements();
    e[0] = -10;
    e[1] = -40;
    e[2] = 10;
    e[3] = 0;
  }
};

TEST_F(ActorSight, RaysSampleTwicePerTileAndStopAtTheFirstHit) {
  installCollision({{5, 2, kWall}, {8, 5, kPlatform}, {8, 6, kPlatform}});
  statics()->CActor.hitX = 77;
  EXPECT_EQ(CActor::rayCast(20, 100, 180, 100, 100), 0);  // clear: the statics stay
  EXPECT_EQ(s().hitX, 77);
  EXPECT_EQ(CActor::rayCast(20, 100, 380, 100, 100), 100);
  EXPECT_EQ(s().hitX, 209);  // 19 steps of 360 / 19 px: the first sample in column 5
  EXPECT_EQ(s().hitY, 100);
  EXPECT_EQ(CActor::rayCast(380, 100, 20, 100, -64), -64);
  EXPECT_EQ(s().hitX, 228);
  EXPECT_EQ(CActor::rayCast(380, 100, 20, 100, 2), 0);
  // A ladder blocks a sight line at its top tile only.
  EXPECT_EQ(CActor::rayCast(300, 260, 380, 260, 100), 0);  // through the ladder's lower tile
  EXPECT_EQ(CActor::rayCast(300, 220, 380, 220, 100), 100);
  EXPECT_EQ(CActor::rayCast(340, 220, 340, 220, 2), 2);  // a ray of length 0 tests its end point
  // Outside the map blocks a sight line.
  EXPECT_EQ(CActor::rayCast(20, 100, 20, -30, 100), 100);
}

TEST_F(ActorSight, AWatcherSeesInFrontWithinRangeAndUnblocked) {
  installCollision({{15, 4, kWall}});
  startLevel({record(12, 100, 200), record(7, 500, 200), record(40, 100, 200)});
  for (int32_t i = 0; i < 3; ++i) boxOf(actor(i));
  CActor* watcher = actor(0);
  CActor* hero = actor(1);
  EXPECT_TRUE(watcher->canSee(hero));
  watcher->updateSight();
  EXPECT_EQ(watcher->work->elements()[0], 1);
  watcher->facingLeft = 1;
  EXPECT_FALSE(watcher->canSee(hero));
  watcher->facingLeft = 0;
  hero->setPosition(700, 200);  // behind the wall in column 15
  EXPECT_FALSE(watcher->canSee(hero));
  hero->setPosition(500, 200);
  // A hidden, concealed or swimming hero is not seen.
  for (bool CGame_Statics::InGame::*flag : {&CGame_Statics::InGame::heroHidden, &CGame_Statics::InGame::heroConcealed,
                                             &CGame_Statics::InGame::heroInWater}) {
    getStaticClass()->CGame.ingame.*flag = true;
    EXPECT_FALSE(watcher->canSee(hero));
    getStaticClass()->CGame.ingame.*flag = false;
  }
  EXPECT_TRUE(watcher->canSee(hero));
  hero->setPosition(1400, 200);
  EXPECT_FALSE(watcher->isInViewRange(true, 1240, hero));
  EXPECT_TRUE(watcher->isInViewRange(true, 1301, hero));
  // Any other type has a range of 0.
  hero->setPosition(500, 200);
  EXPECT_FALSE(actor(2)->canSee(hero));
}

TEST_F(ActorSight, AHeroStraightBelowAGuard) {
  installCollision({});
  startLevel({record(9, 200, 200, 0x08, -1, 0, {0, -1}), record(7, 205, 270)});
  boxOf(actor(0));
  boxOf(actor(1));
  CActor* guard = actor(0);
  CActor* hero = actor(1);
  EXPECT_TRUE(guard->isDirectlyAboveOrBelow(hero));  // 30 px below the guard's feet
  hero->setPosition(205, 130);
  EXPECT_TRUE(guard->isDirectlyAboveOrBelow(hero));
  hero->setPosition(300, 270);
  EXPECT_FALSE(guard->isDirectlyAboveOrBelow(hero));
  hero->setPosition(205, 205);
  EXPECT_FALSE(guard->isDirectlyAboveOrBelow(hero));  // level with it
  hero->setPosition(205, 270);
  statics()->CGame.screens.alarmOn = true;
  EXPECT_FALSE(guard->isDirectlyAboveOrBelow(hero));
}

TEST_F(ActorSight, ShotsStopAtWallsTheViewsEdgeAndTargets) {
  installCollision({{10, 4, kWall}});
  setTypeFlags(54, 0);
  startLevel({record(7, 100, 199), record(9, 300, 199, 0x08, -1, 0, {0, -1}), record(54, 600, 150),
              record(84, 100, 199), record(40, 100, 199)});
  actor(0)->setPosition(100, 199);  // the hero's level start dropped him to the floor
  for (int32_t i = 0; i < 5; ++i) boxOf(actor(i));
  CActor::buildActiveLists(0, 0);
  CActor* hero = actor(1 - 1);
  CActor* guard = actor(1);
  CActor* emitter = actor(3);
  // The hero's shot hits the guard first.
  CActor::traceShot(hero, 120 << 8, 180 << 8, 780 << 8, 180 << 8);
  EXPECT_EQ(s().hitActorId, 1);
  EXPECT_EQ(s().hitX >> 8, 290);
  // A guard in a cinematic is not hit: the wall in column 10 stops the shot.
  guard->cineTrack = 0;
  CActor::traceShot(hero, 120 << 8, 180 << 8, 780 << 8, 180 << 8);
  EXPECT_EQ(s().hitActorId, -1);
  EXPECT_EQ(s().hitX >> 8, 400);
  // Above the wall's row the breakable object is hit.
  CActor::traceShot(hero, 120 << 8, 140 << 8, 780 << 8, 140 << 8);
  EXPECT_EQ(s().hitActorId, 2);
  EXPECT_EQ(s().hitX >> 8, 590);
  // The view's edge stops the hero's shot at the first tile beyond it, not
  // an emitter's.
  actor(2)->setFlag(0x02);
  CActor::buildActiveLists(0, 0);
  CActor::traceShot(hero, 700 << 8, 100 << 8, 1100 << 8, 100 << 8);
  EXPECT_EQ(s().hitX >> 8, 840);
  CActor::traceShot(emitter, 700 << 8, 100 << 8, 1100 << 8, 100 << 8);
  EXPECT_EQ(s().hitX >> 8, 1100);
  CActor::traceShot(hero, 120 << 8, 100 << 8, 120 << 8, -300 << 8);
  EXPECT_EQ(s().hitY >> 8, -40);  // row 0 reaches up to y -39
  // Another shooter hits the hero unless he is on plane 1.
  CActor* other = actor(4);
  hero->setPosition(100, 199);  // the hero's own set-up may have placed him
  hero->facingLeft = 0;
  hero->anim = 0;
  hero->paintLayerOverride = 2;
  boxOf(hero);
  CActor::traceShot(other, 300 << 8, 180 << 8, 20 << 8, 180 << 8);
  EXPECT_EQ(s().hitActorId, 0);
  hero->paintLayerOverride = 1;
  CActor::traceShot(other, 300 << 8, 180 << 8, 20 << 8, 180 << 8);
  EXPECT_EQ(s().hitActorId, -1);
  // A shot shorter than 2 px stays at its start.
  CActor::traceShot(hero, 120 << 8, 180 << 8, (120 << 8) + 400, 180 << 8);
  EXPECT_EQ(s().hitX, 120 << 8);
  EXPECT_EQ(s().hitActorId, -1);
}

}  // namespace
