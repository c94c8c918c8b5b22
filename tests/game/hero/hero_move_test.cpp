// The hero's movement against the tile map: walls ahead, deadly tiles,
// floors and ladder tops, the end of a floor and the scripted walk's step.
#include <gtest/gtest.h>

#include "core/statics.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_fixture.h"

TEST_F(HeroTest, WallsAheadStopWalkingAndCrawling) {
  struct Case {
    uint16_t wall;
    bool left;
    int32_t anim, next, queued;
  } cases[] = {
      {herofix::kSolid, false, 55, 166, 58}, {herofix::kSolid, false, 40, 166, 58}, {herofix::kSolid, false, 52, 49, -1},
      {herofix::kSlide, false, 54, 23, -34}, {herofix::kSlide, false, -3, 49, -1},  {herofix::kSlide, true, 40, 166, 58},
      {herofix::kEmpty, false, 49, -3, -1},  {herofix::kEmpty, false, 55, 55, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    for (int r = 7; r <= 9; ++r) {
      tile(6, r) = c.left ? herofix::kEmpty : c.wall;
      tile(4, r) = c.left ? c.wall : herofix::kEmpty;
    }
    startHero(c.left ? 220 : 219, herofix::kFloorY);
    hero->facingLeft = c.left;
    hero->setAnim(c.anim);
    hero->checkWallAhead();
    EXPECT_EQ(hero->anim, c.next);
    EXPECT_EQ(hero->queuedAnim, c.queued);
  }
}

TEST_F(HeroTest, DeadlyTilesKillExceptWhileHangingFromTheEdge) {
  tile(5, 9) = herofix::kDeadly;
  startHero(220, herofix::kFloorY);
  hero->setAnim(48);
  hero->moveWithCollision();
  EXPECT_EQ(hero->hitPoints, 100);
  hero->setAnim(54);
  hero->moveWithCollision();
  EXPECT_EQ(hero->hitPoints, 0);
}

TEST_F(HeroTest, OnlyALadderTopCarriesTheHero) {
  tile(4, 10) = tile(5, 10) = tile(6, 10) = herofix::kEmpty;
  tile(5, 10) = herofix::kLadder;
  startHero(220, herofix::kFloorY, 31);
  EXPECT_TRUE(hero->isOnGround());
  hero->setY(405);
  EXPECT_TRUE(hero->probeMapCollision(0));
  tile(5, 9) = herofix::kLadder;  // a ladder tile under another one
  startHero(220, herofix::kFloorY, 31);
  EXPECT_FALSE(hero->isOnGround());
  hero->setY(405);
  EXPECT_FALSE(hero->probeMapCollision(0));
}

TEST_F(HeroTest, AFallingHeroLandsOnTheFloor) {
  startHero(220, 200, 1);
  hero->setAnim(31);  // the fall's preset
  hero->setFallStart(200);  // as a fall that begins at an edge
  for (int i = 0; i < 20 && hero->anim == 31; ++i) frames(1);
  EXPECT_EQ(hero->y, herofix::kFloorY);
  EXPECT_EQ(hero->anim, 199);  // the landing, then standing
  frames(4);
  EXPECT_EQ(hero->anim, 54);
  EXPECT_EQ(hero->hitPoints, 100);
}

TEST_F(HeroTest, EndsOfTheFloor) {
  struct Case {
    uint16_t atEdge;  // tile (6, 10)
    int lowerFloorRow;  // solid tile under column 6, -1 none
    int32_t anim, queued;
  } cases[] = {
      {herofix::kGrabPoint, -1, 14, 18},
      {herofix::kEmpty, 12, 45, 54},  // a floor exactly 81 px lower: step down
      {herofix::kEmpty, 13, 69, 31},
      {herofix::kEmpty, -1, 69, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    for (int col = 6; col < herofix::kColumns; ++col) {
      tile(col, 10) = col == 6 ? c.atEdge : herofix::kEmpty;
      for (int r = 11; r < herofix::kRows; ++r) tile(col, r) = r == c.lowerFloorRow ? herofix::kSolid : herofix::kEmpty;
    }
    startHero(221, herofix::kFloorY, 55);
    EXPECT_TRUE(hero->handleWalkOffEdge(true));
    EXPECT_EQ(hero->anim, c.anim);
    EXPECT_EQ(hero->queuedAnim, c.queued);
    EXPECT_EQ(hero->x, 219);
  }
}

TEST_F(HeroTest, DownAtAFreeEdgeClimbsDownToHang) {
  for (int col = 6; col < herofix::kColumns; ++col) tile(col, 10) = herofix::kEmpty;
  startHero(219, herofix::kFloorY, 49);
  EXPECT_TRUE(hero->handleWalkOffEdge(false));
  EXPECT_EQ(hero->anim, 46);
  EXPECT_EQ(hero->queuedAnim, -29);
  EXPECT_TRUE(hero->facingLeft);
  EXPECT_EQ(hero->y, herofix::kFloorY + 112);
}

TEST_F(HeroTest, AWalkingHeroStopsOnTheLastPixelThenWalksOff) {
  for (int col = 6; col < herofix::kColumns; ++col) tile(col, 10) = herofix::kEmpty;
  startHero(221, herofix::kFloorY, 55);
  EXPECT_TRUE(hero->stopAtEdge(54));
  EXPECT_EQ(hero->anim, 54);
  EXPECT_EQ(hero->x, 219);
  // Already standing at the edge before this frame's step: the hero leaves it.
  hero->setAnim(55);
  hero->xFixed = (219 << 8) + hero->vx;
  hero->x = hero->xFixed >> 8;
  EXPECT_FALSE(hero->stopAtEdge(54));
  EXPECT_EQ(hero->xFixed, (219 << 8) + 1920);
  EXPECT_EQ(hero->anim, 55);
}

TEST_F(HeroTest, StandOrCrouchByHeadRoom) {
  startHero(220, herofix::kFloorY, 49);
  EXPECT_TRUE(hero->standOrCrouch());
  EXPECT_EQ(hero->anim, 54);
  // A low ceiling over the whole standing box (over only part of it, the
  // stand's wall test would push the hero out from under it).
  tile(5, 7) = tile(6, 7) = herofix::kSolid;
  startHero(220, herofix::kFloorY, 49);
  EXPECT_FALSE(hero->standOrCrouch());
  EXPECT_EQ(hero->anim, 49);
}

TEST_F(HeroTest, MovingAlongAndTurningOnAPipe) {
  for (int col = 5; col <= 6; ++col) tile(col, 7) = herofix::kPipe;  // the box top is y 319
  startHero(220, herofix::kFloorY, 12);
  keys(0, key(4));
  hero->tryMoveAlongTile(13, 12, 4);
  EXPECT_EQ(hero->anim, 13);
  EXPECT_EQ(hero->queuedAnim, 12);
  EXPECT_FALSE(hero->facingLeft);
  // To the left the pipe ends under the hands: the hero turns but stays.
  hero->setAnim(12);
  keys(0, key(3));
  hero->tryMoveAlongTile(13, 12, 4);
  EXPECT_TRUE(hero->facingLeft);
  EXPECT_EQ(hero->anim, 12);
  // Reversing toward the pipe keeps the facing and sends the speed that way.
  hero->setAnim(13);
  keys(0, key(4));
  hero->tryTurnOnTile(11, 12, 4);
  EXPECT_EQ(hero->anim, 11);
  EXPECT_TRUE(hero->facingLeft);
  EXPECT_GE(hero->vx, 0);
  keys(0);
  hero->setAnim(12);
  hero->tryTurnOnTile(11, 12, 4);
  EXPECT_EQ(hero->anim, 12);
}

TEST_F(HeroTest, HoldingRightRunsToTheWallAndStopsThere) {
  for (int r = 7; r <= 9; ++r) tile(10, r) = herofix::kSolid;  // x 400..439
  startHero(100, herofix::kFloorY);
  bool ran = false;
  bool stopped = false;
  for (int i = 0; i < 60; ++i) {
    frames(1, key(4));
    ran = ran || hero->anim == 40;
    stopped = stopped || hero->anim == 166;
    ASSERT_LE(hero->x + 20, 399) << "frame " << i;  // never inside the wall
    ASSERT_EQ(hero->y, herofix::kFloorY);
  }
  EXPECT_TRUE(ran);
  EXPECT_TRUE(stopped);
  EXPECT_EQ(hero->x, 379);  // the box's front on the last pixel before the wall
  // Released, the hero stays against the wall.
  frames(12);
  EXPECT_EQ(hero->anim, 58);
  EXPECT_EQ(hero->x, 379);
}

TEST_F(HeroTest, DroppingThroughAPlatform) {
  for (int col = 0; col < herofix::kColumns; ++col) tile(col, 10) = herofix::kLadder;  // a platform row
  for (int col = 0; col < herofix::kColumns; ++col) tile(col, 12) = herofix::kSolid;
  startHero(220, herofix::kFloorY);
  hero->dropDown(true);  // a floor two tiles under the platform: the short drop
  EXPECT_EQ(hero->anim, 7);
  EXPECT_EQ(hero->queuedAnim, 54);

  for (int col = 0; col < herofix::kColumns; ++col) tile(col, 12) = herofix::kEmpty;
  startHero(220, herofix::kFloorY);
  hero->dropDown(true);  // nothing under it: the fall
  EXPECT_EQ(hero->anim, 6);
  EXPECT_EQ(hero->queuedAnim, 31);
  EXPECT_EQ(hero->y, herofix::kFloorY + 120);
  startHero(220, herofix::kFloorY);
  hero->dropDown(false);
  EXPECT_EQ(hero->anim, 31);

  for (int col = 0; col < herofix::kColumns; ++col) tile(col, 10) = herofix::kSolid;
  startHero(220, herofix::kFloorY);
  hero->dropDown(true);  // a solid floor is not dropped through
  EXPECT_EQ(hero->anim, 54);
  EXPECT_EQ(hero->y, herofix::kFloorY);
}
