// The hero in whole play frames: what the level painter and the screen
// elements show of him (the indicator over his head, the muzzle flash and
// the spent shell, the impact of a blow), the object he carries, and his
// posture-mode and hiding-spot input, on a level read by the level loader.
#include <gtest/gtest.h>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_frame_fixture.h"

namespace {


TEST_F(HeroFrameTest, TheIndicatorOverTheHeadStandsAtTheHerosViewPointWhateverTheShake) {
  startLevel(300, herofix::kFloorY);
  hero->timedAction = 0;  // a timed action counts: indicator 182
  for (int32_t shakeY : {0, -10}) {
    SCOPED_TRACE(shakeY);
    shake() = shakeY;
    const int32_t cx = camera().cameraX, cy = camera().cameraY;
    frame();
    const int32_t px = viewX(hero->x, cx), py = viewY(hero->y, cy);
    // The hero's sprite goes down with the shake; the indicator keeps to the view point.
    EXPECT_EQ(pixel(px + 5, py - shakeY + 9), framefix::kWhite);
    EXPECT_EQ(pixel(px + 1, py + 1), framefix::kBlue);
    EXPECT_EQ(pixel(px + 3, py + 3), framefix::kBlue);
    EXPECT_NE(pixel(px + 1, py + 61), framefix::kBlue);
  }
}

TEST_F(HeroFrameTest, TheMuzzleFlashAndTheShellStartAtTheMuzzleAndAtTheHero) {
  startLevel(300, herofix::kFloorY);
  hero->weapon = 1;
  hero->setAnim(43);
  const int32_t cx = camera().cameraX, cy = camera().cameraY;
  frame();
  ASSERT_EQ(hero->anim, 43);
  ASSERT_EQ(hero->spriteFrame % 2, 1);  // a flash frame
  // The attack rectangle {10, -50, 20, -40}: the muzzle 15 px ahead, 45 px up.
  const int32_t mx = viewX(hero->x + 15, cx), my = viewY(hero->y - 45, cy);
  EXPECT_EQ(pixel(mx + 1, my + 1), framefix::kYellow);
  EXPECT_NE(pixel(mx + 1, my + 61), framefix::kYellow);
  // The shell effect (green, slot 18) at the hero's own point.
  EXPECT_EQ(pixel(viewX(hero->x, cx) + 1, viewY(hero->y, cy) + 1), mapfix::kGreen);
}

TEST_F(HeroFrameTest, AnAttackSequenceShowsItsImpactAndSoundsIt) {
  // A guard just ahead, turned away: fire starts the quick takedown, 157.
  startLevel(300, herofix::kFloorY, {framefix::guard(330, 400)});
  auto* guard = static_cast<CEnemy*>(actor(1));
  frame();
  ASSERT_EQ(hero->anim, 54);
  frame(kFire);
  ASSERT_EQ(hero->anim, framefix::kImpactAnim);
  ASSERT_TRUE(hero->sequenceRunning);
  ASSERT_EQ(hero->sequenceEnemy, guard);

  // The second step of 157 carries the marker at (20, -40): three frames of
  // the impact effect there, each with sound 24.
  int32_t shown = 0;
  for (int i = 0; i < 4; ++i) {
    const int32_t cx = camera().cameraX, cy = camera().cameraY;
    frame();
    const int32_t ix = viewX(hero->x + 20, cx), iy = viewY(hero->y - 40, cy);
    if (pixel(ix + 1, iy + 1) == framefix::kYellow) ++shown;
  }
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(soundRequests(24), 3);
}

TEST_F(HeroFrameTest, TheGuardOfTheSequenceFacesAsTheHeroDoes) {
  startLevel(300, herofix::kFloorY, {framefix::guard(330, 400), framefix::guard(600, 400)});
  auto* held = static_cast<CEnemy*>(actor(1));
  auto* other = static_cast<CEnemy*>(actor(2));
  hero->sequenceRunning = 1;
  hero->sequenceEnemy = held;
  hero->facingLeft = 0;
  for (CEnemy* e : {held, other}) {
    e->facingLeft = 0;
    e->vx = -512;
    e->updateFacing();
  }
  EXPECT_EQ(held->facingLeft, 0);  // the hero's facing, not its motion
  EXPECT_EQ(other->facingLeft, 1);
  hero->facingLeft = 1;
  held->vx = 512;
  held->setAnim(7);  // walking backwards: no turn of its own either
  held->updateFacing();
  EXPECT_EQ(held->facingLeft, 1);
  // Once the sequence is over the guard turns by its motion again.
  hero->sequenceRunning = 0;
  held->updateFacing();
  EXPECT_EQ(held->facingLeft, 1);  // animation 7 walks backwards
  held->setAnim(0);
  held->updateFacing();
  EXPECT_EQ(held->facingLeft, 0);
}

TEST_F(HeroFrameTest, TheCarriedObjectStaysAheadOfTheHeroStandingAndWalking) {
  // A disguised hero next to a carriable object (type 100, animation 4):
  // he walks to it and takes it up.
  startLevel(290, herofix::kFloorY, {framefix::record(100, 315, 400, framefix::kObjectSlot, 4)});
  CActor* carried = actor(1);
  hero->disguised = 1;
  for (int i = 0; i < 20 && hero->anim != 214; ++i) frame();
  ASSERT_EQ(hero->anim, 214);
  ASSERT_EQ(hero->carriedActor, carried);
  // Its box's left edge (-10) on the hero's right edge (20): 30 px ahead,
  // frame after frame, and drawn there.
  for (int i = 0; i < 4; ++i) {
    const int32_t cx = camera().cameraX, cy = camera().cameraY;
    frame();
    EXPECT_EQ(carried->x, hero->x + 30) << i;
    EXPECT_EQ(carried->y, hero->y);
    EXPECT_EQ(pixel(viewX(carried->x, cx), viewY(carried->y, cy) - 10), framefix::kBlue);
  }
  // Walking (213) it is placed before the hero's step of the frame.
  for (int i = 0; i < 4; ++i) {
    const int32_t before = hero->x;
    frame(0, kRight);
    EXPECT_EQ(hero->anim, 213);
    EXPECT_GT(hero->x, before);
    EXPECT_EQ(carried->x, before + 30) << i;
  }
  frame();
  EXPECT_EQ(hero->anim, 214);
}

TEST_F(HeroFrameTest, TheHerosPlaneSlotsHimBetweenTheLayers) {
  // Two objects over the hero's square: one of layer 50 over its left
  // half, one of layer 30 over its right half.
  statics()->CActor.typeLayer->elements()[40] = 50;
  statics()->CActor.typeLayer->elements()[41] = 30;
  startLevel(300, herofix::kFloorY,
             {framefix::record(40, 295, herofix::kFloorY + 10, framefix::kObjectSlot),
              framefix::record(41, 315, herofix::kFloorY + 10, framefix::kObjectSlot)});
  struct Case {
    int32_t plane;
    uint16_t underLayer50, underLayer30;
  } cases[] = {{1, framefix::kBlue, framefix::kBlue},
               {2, framefix::kBlue, framefix::kBlue},
               {3, framefix::kWhite, framefix::kBlue},
               {4, framefix::kWhite, framefix::kWhite}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plane);
    hero->setPlane(c.plane);
    const int32_t cx = camera().cameraX, cy = camera().cameraY;
    frame();
    ASSERT_EQ(hero->plane(), c.plane);
    const int32_t px = viewX(hero->x, cx), py = viewY(hero->y, cy);
    EXPECT_EQ(pixel(px + 2, py + 5), c.underLayer50);
    EXPECT_EQ(pixel(px + 7, py + 5), c.underLayer30);
  }
}

}  // namespace
