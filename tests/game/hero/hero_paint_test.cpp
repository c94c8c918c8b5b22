// The hero's painting: visibility, firing and disguise poses, the indicator
// over the head and the effects of the overlay.
#include <gtest/gtest.h>

#include "core/array.h"
#include "core/statics.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_game.h"
#include "tests/game/hero/hero_fixture.h"

TEST_F(HeroTest, AnInvisibleHeroDrawsAndPostsNothing) {
  startHero(200, herofix::kFloorY, 54, 0);
  hero->timedAction = 3;
  herogame::waterLine() = 300;
  clear();
  hero->paint(g, 0, 0);
  EXPECT_EQ(paintedBox(), (std::vector<int32_t>{-1, -1, -1, -1}));
  EXPECT_TRUE(liveElements().empty());
  EXPECT_EQ(herogame::waterLine(), 300);
}

TEST_F(HeroTest, AVisibleHeroIsDrawnAtItsPaintOffsetAndClearsTheWaterLine) {
  startHero(200, 300, 1);
  hero->paintOffsetX = 5;
  hero->paintOffsetY = -10;
  herogame::waterLine() = 300;
  clear();
  hero->paint(g, 100, 0);
  EXPECT_EQ(paintedBox(), (std::vector<int32_t>{105, 290, 114, 299}));
  EXPECT_EQ(hero->x, 200);  // moved back after painting
  EXPECT_EQ(hero->yFixed, 300 << 8);
  EXPECT_EQ(herogame::waterLine(), 0);
}

TEST_F(HeroTest, FiringPosesByWeapon) {
  startHero(200, herofix::kFloorY);
  struct Case {
    int32_t weapon, spriteAnim, pose, mapping;
  } cases[] = {{6, 42, 253, 1}, {5, 0, 252, -1}, {7, 78, 269, 7}, {7, 54, -1, 7}, {1, 42, -1, 7}, {6, 55, -1, 1}};
  for (const Case& c : cases) {
    hero->mapping = 7;
    hero->weapon = c.weapon;
    hero->spriteAnim = c.spriteAnim;
    EXPECT_EQ(hero->firingPose(), c.pose) << c.weapon << " " << c.spriteAnim;
    EXPECT_EQ(hero->mapping, c.mapping);
  }
}

TEST_F(HeroTest, TheFiringPoseIsShownOnlyWhilePainting) {
  startHero(200, herofix::kFloorY);
  hero->weapon = 7;
  hero->setAnim(77);
  hero->paint(g, 0, 0);
  EXPECT_EQ(hero->spriteAnim, 77);
}

TEST_F(HeroTest, DisguisePosesNeedTheDisguiseSprite) {
  startHero(200, herofix::kFloorY);
  hero->disguised = 1;
  EXPECT_EQ(hero->getDisguisePose(), -1);  // slot 80 empty
  sprites()->elements()[80] = effects;
  const int32_t poses[][2] = {{54, 0}, {-5, 1}, {96, 2}, {97, 3}, {213, 4}, {214, 5}, {98, 6}, {59, 7}, {40, -1}};
  for (const auto& p : poses) {
    hero->anim = p[0];
    EXPECT_EQ(hero->getDisguisePose(), p[1]) << p[0];
  }
  // Without a pose the hero's own sprite is drawn.
  hero->setAnim(40);
  clear();
  hero->paint(g, 0, 60);
  EXPECT_EQ(paintedBox(), (std::vector<int32_t>{200, herofix::kFloorY - 60, 209, herofix::kFloorY - 51}));
  // With one, the disguise sprite's 4x4 frame.
  hero->setAnim(54);
  clear();
  hero->paint(g, 0, 60);
  EXPECT_EQ(paintedBox(), (std::vector<int32_t>{200, herofix::kFloorY - 60, 203, herofix::kFloorY - 57}));
}

TEST_F(HeroTest, HeadIndicators) {
  startHero(200, 300, 1);
  CActor* spot = newInstance<CActor>();
  struct Case {
    int32_t timed, mode, targetType, plane;
    bool left;
    std::vector<int32_t> element;  // empty: none
  } cases[] = {
      {0, 0, -1, 2, true, {19, 10, 182, 88, 360, 0, 0, 1, 0}},
      {-1, 2, -1, 2, false, {19, 10, 183, 100, 360, 0, 0, 1, 0}},
      {-1, 0, 16, 1, false, {19, 10, 183, 100, 360, 0, 0, 1, 0}},
      {-1, 0, 25, 1, false, {19, 10, 182, 93, 344, 0, 0, 1, 0}},
      {-1, 0, 25, 2, false, {}},
      {-1, 0, 27, 1, false, {}},
      {-1, 0, 57, 2, true, {19, 10, 182, 100, 360, 1, 0, 1, 0}},
      {-1, 0, -2, 2, false, {}},
  };
  for (const Case& c : cases) {
    for (int32_t i = 0; i < 40; ++i) CGame::removeElement(i);
    hero->timedAction = c.timed;
    hero->postureMode = c.mode;
    spot->actorType = c.targetType;
    hero->interactTarget = c.targetType == -2 || c.targetType == -1 ? nullptr : spot;
    hero->setPlane(c.plane);
    hero->facingLeft = c.left;
    // The camera at (100, 0), and the level painter's offsets for it.
    herogame::cameraX() = 100;
    herogame::cameraY() = 0;
    hero->paint(g, 100, -60);
    auto live = liveElements();
    SCOPED_TRACE(c.targetType);
    if (c.element.empty()) {
      EXPECT_TRUE(live.empty());
    } else {
      ASSERT_EQ(live.size(), 1u);
      EXPECT_EQ(live[0], c.element);
    }
  }
}

TEST_F(HeroTest, TheDeathEffectReplacesEveryOtherOverlay) {
  startHero(200, herofix::kFloorY);
  hero->setAnim(104);
  hero->effectFlags = 0x010101;
  herogame::waterLine() = 350;
  hero->paintOverlay(g, 0, 0);
  hero->paintOverlay(g, 0, 0);
  EXPECT_EQ(hero->effectCounter, 2);
  EXPECT_EQ(hero->effectFlags, 0x010101);
}

TEST_F(HeroTest, OverlayEffectsCountTheirFrames) {
  startHero(200, herofix::kFloorY);
  herogame::waterLine() = 350;
  // The hit effect runs the length of animation 3 of the effects sprite (3 frames).
  hero->effectCounter = 1;
  hero->paintOverlay(g, 0, 0);
  EXPECT_EQ(hero->effectCounter, 2);
  hero->paintOverlay(g, 0, 0);
  EXPECT_EQ(hero->effectCounter, 0);
  // A splash clears the wading ripple of the same frame and runs its frames.
  hero->effectFlags = 0x010001;
  hero->paintOverlay(g, 0, 0);
  EXPECT_EQ(hero->effectFlags, 0x000002);
  hero->paintOverlay(g, 0, 0);
  hero->paintOverlay(g, 0, 0);
  EXPECT_EQ(hero->effectFlags, 0);  // past the last of three frames
  // The jump effect keeps the splash byte and clears the ripple.
  hero->effectFlags = 0x010301;
  hero->paintOverlay(g, 0, 0);
  EXPECT_EQ(hero->effectFlags & 0xFF00, 0);  // frame 3 was the last
  EXPECT_EQ(hero->effectFlags & 0xFF0000, 0);
  // Without water the ripple waits.
  herogame::waterLine() = 0;
  hero->effectFlags = 0x020000;
  hero->paintOverlay(g, 0, 0);
  EXPECT_EQ(hero->effectFlags, 0x020000);
}

TEST_F(HeroTest, AimLineOnlyWhileAimingAndOutsideWalls) {
  startHero(200, 300, 1);
  hero->weapon = 1;
  static_cast<IntArray*>(hero->inventory->elements()[1])->elements()[1] = 200;
  hero->setAnim(0);
  hero->aimAngle = 90;
  herogame::cameraX() = 0;
  herogame::cameraY() = 0;
  clear();
  hero->paintOverlay(g, 0, 0);
  // Hand point (215, 255); the line runs level to the right, 200 px long.
  EXPECT_EQ(pixel(300, 255), mapfix::kGreen);
  EXPECT_EQ(pixel(300, 256), 0);
  EXPECT_EQ(statics()->CActor.hitY >> 8, 255);
  // Firing (43 at an even frame): no line.
  hero->setAnim(43);
  clear();
  hero->paintOverlay(g, 0, 0);
  EXPECT_EQ(pixel(300, 255), 0);
}

TEST_F(HeroTest, MuzzleFlashAndShellsAtTheFlashFrames) {
  startHero(200, 300, 1);
  hero->weapon = 1;
  hero->setAnim(43);
  hero->spriteFrame = 1;
  hero->paintOverlay(g, 0, 0);
  auto live = liveElements();
  ASSERT_EQ(live.size(), 2u);
  EXPECT_EQ(live[0], (std::vector<int32_t>{19, 23, 0, 215, 315, 0, 0, 1, 2}));
  EXPECT_EQ(live[1], (std::vector<int32_t>{19, 18, 5, 200, 360, 0, 0, 3, 2}));
}

TEST_F(HeroTest, TheRopeIsDrawnFromItsEndsAndToTheHand) {
  startHero(200, 300, 1);
  CActor* rope = newInstance<CActor>();
  rope->x = 300;
  rope->y = 100;
  rope->params = newIntArray(1);
  rope->params->elements()[0] = 40;
  hero->gadgetObject = rope;
  hero->setAnim(130);
  g->setColor(0xFFFFFF);
  g->fillRect(0, 0, 800, 480);
  hero->paintOverlay(g, 0, 0);
  EXPECT_TRUE(hero->attackBoxValid);
  EXPECT_EQ(pixel(320, 120), 0);  // the rope's near end, half its width from x
  EXPECT_EQ(pixel(430, 120), 0);  // its far end, 130 px on
  EXPECT_EQ(pixel(220, 250), 0);  // the hand
  EXPECT_EQ(pixel(375, 121), 0xFFFF);
  // Without a rope nothing is drawn.
  hero->gadgetObject = nullptr;
  g->setColor(0xFFFFFF);
  g->fillRect(0, 0, 800, 480);
  hero->paintOverlay(g, 0, 0);
  EXPECT_EQ(pixel(430, 120), 0xFFFF);
}
