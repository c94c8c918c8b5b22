// The hero on slopes and in water: finding and following a slope, its end,
// the slide off it, the air supply and the swimming pose.
//
// The slope of these tests faces right, stands at (400, 200) with the box
// {-200, 0, 0, 200}: its surface at the hero's x is 200 + (400 - x), from
// its top row (y 239) down to its bottom row (y 399), which it reaches at
// x 201.
#include <gtest/gtest.h>

#include "core/statics.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_world_fixture.h"

namespace {

using herofix::kFloorY;
using herofix::kSolid;

}  // namespace

class HeroWaterTest : public HeroWorldTest {
 protected:
  CActor* slopeWithHeroAt(int32_t x, int32_t y, int32_t a = 54, bool heroLeft = false, bool slopeLeft = false) {
    startHero(x, y, a);
    hero->setX(x);
    hero->setY(y);
    hero->facingLeft = heroLeft;
    hero->anim = -1;
    hero->setAnim(a);
    slope = addObject(53, 400, 200, {-200, 0, 0, 200}, slopeLeft);
    return slope;
  }
  CActor* slope = nullptr;
};

// ---- Finding the slope ---------------------------------------------------------------------

TEST_F(HeroWaterTest, TheSlopeUnderTheHeroIsLinked) {
  struct Case {
    const char* name;
    int32_t x, y;
    bool slopeLeft;
    bool found;
  } cases[] = {
      {"on its face", 300, 300, false, true},
      {"near its top", 410, 220, false, true},
      {"beyond its high end, below the top", 410, 300, false, false},
      // Facing left the slope's box spans 400..600.
      {"facing left, beyond its high end", 410, 300, true, true},
      {"facing left, short of its high end", 390, 300, true, false},
      {"away from it", 700, 300, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    slopeWithHeroAt(c.x, c.y, 54, false, c.slopeLeft);
    hero->slopeActor = hero;  // a stale link
    CActor* found = hero->findSlopeActor();
    EXPECT_EQ(found != nullptr, c.found);
    EXPECT_EQ(hero->slopeActor, c.found ? slope : nullptr);
  }
}

TEST_F(HeroWaterTest, HangingFromALedgeSearchesNoSlope) {
  for (int32_t a : {48, -29, 47}) {
    SCOPED_TRACE(a);
    slopeWithHeroAt(300, 300, a);
    hero->slopeActor = nullptr;
    EXPECT_EQ(hero->findSlopeActor(), nullptr);
    EXPECT_EQ(hero->slopeActor, nullptr);
  }
}

// ---- Following the slope -------------------------------------------------------------------

TEST_F(HeroWaterTest, AStandingHeroFollowsTheSurface) {
  struct Case {
    int32_t x, y, vy;
    int32_t endY;
    bool linked;
  } cases[] = {
      {300, 290, 0, 300, true},   // above the surface: put on it
      {300, 395, 0, 300, true},   // 95 px below: still put on it
      {300, 396, 0, 396, false},  // 96 px below: the link is lost
      {300, 290, 256, 290, true},  // moving vertically: left alone
      {390, 230, 0, 239, true},   // above the top row: held at the top row
      {150, 390, 0, 399, true},   // past the bottom end: held at the bottom row
      {300, 100, 0, 100, true},   // more than 80 px above: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    slopeWithHeroAt(c.x, c.y);
    hero->slopeActor = slope;
    hero->vy = c.vy;
    hero->followSlope();
    EXPECT_EQ(hero->y, c.endY);
    EXPECT_EQ(hero->yFixed >> 8, c.endY);
    EXPECT_EQ(hero->slopeActor != nullptr, c.linked);
  }
}

TEST_F(HeroWaterTest, AJumpLandsOnTheSlopeOrSlidesDownIt) {
  struct Case {
    int32_t anim;
    bool heroLeft;
    int32_t endAnim, queued;
  } cases[] = {
      {31, false, 199, 54},   // facing the slope's way
      {196, false, 199, 54},
      {31, true, 175, -1},    // facing the other way: slides
      {175, true, 175, -1},   // already sliding: stays
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    slopeWithHeroAt(300, 310, c.anim, c.heroLeft);
    hero->slopeActor = slope;
    hero->followSlope();
    EXPECT_EQ(hero->y, 300);
    EXPECT_EQ(hero->anim, c.endAnim);
    EXPECT_EQ(hero->queuedAnim, c.queued);
  }
  // Above the surface a jump goes on.
  slopeWithHeroAt(300, 290, 196);
  hero->slopeActor = slope;
  hero->followSlope();
  EXPECT_EQ(hero->y, 290);
  EXPECT_EQ(hero->anim, 196);
  // Falling 96 px or more below the surface loses the slope.
  slopeWithHeroAt(300, 396, 31);
  hero->slopeActor = slope;
  hero->followSlope();
  EXPECT_EQ(hero->slopeActor, nullptr);
  EXPECT_EQ(hero->anim, 31);
}

TEST_F(HeroWaterTest, TheSlideStopsAtTheBottomRow) {
  slopeWithHeroAt(150, 405, 175, true);
  hero->slopeActor = slope;
  hero->followSlope();
  EXPECT_EQ(hero->y, 399);
  EXPECT_EQ(hero->queuedAnim, 54);
  slopeWithHeroAt(300, 305, 175, true);
  hero->slopeActor = slope;
  hero->followSlope();
  EXPECT_EQ(hero->queuedAnim, -1);
}

// ---- The slope's end and the slide off it -----------------------------------------------------

TEST_F(HeroWaterTest, TheSlopesEndAndItsBottomPoint) {
  slopeWithHeroAt(201, 399);
  EXPECT_FALSE(hero->isAtSlopeEnd(false));  // not linked
  hero->slopeActor = slope;
  EXPECT_EQ(hero->slopeBottomY(), 399);
  EXPECT_EQ(hero->slopeBottomX(), 201);
  EXPECT_TRUE(hero->isAtSlopeEnd(false));
  hero->setX(210);
  EXPECT_FALSE(hero->isAtSlopeEnd(false));
  hero->vx = -9 * 256;  // nine pixels a frame, either way
  EXPECT_TRUE(hero->isAtSlopeEnd(true));
  hero->vx = 8 * 256;
  EXPECT_FALSE(hero->isAtSlopeEnd(true));
}

TEST_F(HeroWaterTest, TheSlideOffASlopeNeedsTheOtherFacingAndNotItsEnd) {
  struct Case {
    int32_t x;
    bool heroLeft;
    bool slides;
  } cases[] = {{300, true, true}, {300, false, false}, {201, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    slopeWithHeroAt(c.x, 200 + (400 - c.x), 54, c.heroLeft);
    EXPECT_EQ(hero->tryJumpOffSlope(), c.slides);
    EXPECT_EQ(hero->anim, c.slides ? 174 : 54);
    EXPECT_EQ(hero->queuedAnim, c.slides ? 175 : -1);
  }
  // No slope under the hero.
  startHero(300, kFloorY);
  hero->facingLeft = 1;
  EXPECT_FALSE(hero->tryJumpOffSlope());
}

TEST_F(HeroWaterTest, ASlopeWithoutHeightOrWidthHasNoSlant) {
  // Box sizes come from the level's sprites: a flat box divides by nothing.
  slopeWithHeroAt(300, 180);
  for (int32_t i = 0; i < 4; ++i) slope->boxRel->elements()[i] = i == 0 ? -200 : 0;  // {-200, 0, 0, 0}
  hero->slopeActor = slope;
  hero->vx = 2560;
  EXPECT_TRUE(hero->isAtSlopeEnd(true));  // the surface is the slope's y, 200, below its bottom row 199
  hero->followSlope();
  EXPECT_EQ(hero->y, 239);  // held at its top row, which here lies below the bottom row
  for (int32_t i = 0; i < 4; ++i) slope->boxRel->elements()[i] = i == 3 ? 200 : 0;  // {0, 0, 0, 200}
  EXPECT_EQ(hero->slopeBottomX(), 400);
}

// ---- Air ----------------------------------------------------------------------------------

TEST_F(HeroWaterTest, AirRunsOutOnTheHundredthFourthFrameUnderWater) {
  for (int32_t start : {1, 4}) {
    SCOPED_TRACE(start);
    startHero(300, kFloorY);
    int32_t emptyAt = -1;
    for (int32_t f = start; f < start + 420 && emptyAt < 0; ++f) {
      frameCount() = f;
      hero->inWater = 1;
      statics()->CGame.ingame.heroInWater = true;
      hero->updateAir();
      EXPECT_EQ(hero->inWater, 0);                               // cleared for the next frame
      EXPECT_TRUE(statics()->CGame.ingame.heroInWater);          // kept while in water
      if (hero->air == 0) emptyAt = f - start + 1;
    }
    EXPECT_EQ(emptyAt, start == 4 ? 397 : 400);
    // Out of water it refills in five frames.
    for (int32_t i = 1; i <= 5; ++i) {
      hero->updateAir();
      EXPECT_EQ(hero->air, i * 20);
    }
    hero->updateAir();
    EXPECT_EQ(hero->air, 100);
    EXPECT_FALSE(statics()->CGame.ingame.heroInWater);
  }
}

TEST_F(HeroWaterTest, ADeadHeroHasNoAir) {
  startHero(300, kFloorY);
  hero->hitPoints = 0;
  hero->updateAir();
  EXPECT_EQ(hero->air, 0);
  hero->updateAir();
  EXPECT_EQ(hero->air, 0);
}

TEST_F(HeroWaterTest, AirIsNotRefilledPastFull) {
  startHero(300, kFloorY);
  hero->air = 95;
  hero->updateAir();
  EXPECT_EQ(hero->air, 100);
}

// ---- Swimming pose ---------------------------------------------------------------------------

TEST_F(HeroWaterTest, TheWidePoseNeedsSixFreeTiles) {
  // Hero at (300, 300), box {-20, -80, 20, 0}: the tiles probed lie at
  // x 240 and 360 (columns 6 and 9), at y 260, 221 and 299 (rows 6, 5, 7).
  struct Case {
    int column, row;  // a solid tile, -1 none
    bool narrow;
  } cases[] = {{-1, -1, false}, {6, 6, true}, {9, 6, true}, {6, 5, true},
               {9, 5, true},    {6, 7, true}, {9, 7, true}, {7, 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
    for (int col = 5; col <= 10; ++col) {
      for (int row = 4; row <= 8; ++row) tile(col, row) = herofix::kEmpty;
    }
    if (c.column >= 0) tile(c.column, c.row) = kSolid;
    startHero(300, 300, 216);
    EXPECT_EQ(hero->chooseSwimPose(), c.narrow);
    EXPECT_EQ(hero->anim, c.narrow ? 218 : 215);
    EXPECT_EQ(hero->queuedAnim, c.narrow ? 216 : -1);
  }
}
