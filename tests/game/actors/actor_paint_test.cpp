// Painting the actors: the layer order around the tile map with the hero's
// plane, visibility and mirroring, and the per-type drawings.
#include <gtest/gtest.h>

#include "tests/game/actors/actor_fixture.h"

namespace {

using actorfix::record;

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kBlue = 0x001F;

// Slot 40: one frame per colour (1 red, 2 green, 3 blue); animation k shows
// frame k. Slot 41: a frame whose left half is red and right half green.
class ActorPaint : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    installSprite(40, actorfix::spriteOf({{{}, 1}, {{}, 2}, {{}, 3}}, {{{0, 1}}, {{1, 1}}, {{2, 1}}}));
    testdata::SpriteFile halves = actorfix::spriteOf({{{}, 1}}, {{{0, 1}}});
    halves.modules.push_back(solidModule(10, 20, 2));
    halves.frames[0].fmodules.push_back({1, 0, -20, 0});
    installSprite(41, halves);
    clear();
  }
  void paintAll() {
    CActor::buildActiveLists(0, 0);
    CActor::paintLayers(g, 0, 0);
  }
};

TEST_F(ActorPaint, LayersArePaintedBackToFrontWithTheHeroOnItsPlane) {
  setTypeLayer(41, 90);
  setTypeLayer(42, 10);
  setTypeLayer(43, 100);
  startLevel({record(41, 100, 100, 0x08, 40, 0), record(42, 100, 100, 0x08, 40, 1),
              record(40, 200, 100, 0x08, 40, 0), record(7, 200, 100, 0x08, 40, 2),
              record(43, 300, 100, 0x08, 40, 2)});
  CActor* hero = actor(3);
  hero->paintLayerOverride = 4;  // between layers 30 and 10: over actor 2
  paintAll();
  EXPECT_EQ(pixel(100, 90), kGreen);
  EXPECT_EQ(pixel(200, 90), kBlue);
  EXPECT_EQ(pixel(300, 90), 0);  // layer 100 is the back layer's
  clear();
  hero->paintLayerOverride = 1;  // under layer 70 and below
  paintAll();
  EXPECT_EQ(pixel(200, 90), kRed);
  clear();
  hero->paintLayerOverride = 0;  // no plane: not painted by the level paint
  actor(2)->setFlag(0x02);
  paintAll();
  EXPECT_EQ(pixel(200, 90), 0);
  CActor::paintBackLayer(g, 0, 0);
  EXPECT_EQ(pixel(300, 90), kBlue);
}

TEST_F(ActorPaint, TheSpriteIsMirroredByTheFacingAndHiddenWithoutTheVisibleFlag) {
  startLevel({record(40, 100, 100, 0x08, 41), record(40, 300, 100, 0x09, 41), record(40, 500, 100, 0x00, 41),
              record(47, 600, 100, 0x00, 41, 4)});
  paintAll();
  EXPECT_EQ(pixel(95, 90), kRed);
  EXPECT_EQ(pixel(105, 90), kGreen);
  EXPECT_EQ(actor(1)->transform, 1);
  EXPECT_EQ(pixel(295, 90), kGreen);
  EXPECT_EQ(pixel(305, 90), kRed);
  EXPECT_EQ(pixel(500, 90), 0);
  EXPECT_EQ(pixel(600, 90), 0);  // an invisible surface draws its extras only
  // The camera offsets move the picture.
  clear();
  CActor::paintLayers(g, 50, -100);
  EXPECT_EQ(pixel(55, 190), kGreen);
}

TEST_F(ActorPaint, AFloatingTextLivesForItsFrames) {
  startLevel({record(122, 100, 100, 0x08, -1, 0, {5, 3})});
  CActor* text = actor(0);
  for (int i = 0; i < 3; ++i) {
    text->paint(g, 0, 0);
    EXPECT_EQ(text->activity, 1) << i;
  }
  text->paint(g, 0, 0);
  EXPECT_EQ(text->activity, 4);
  EXPECT_FALSE(text->hasFlag(0x08));
  EXPECT_TRUE(text->hasFlag(0x02));
}

TEST_F(ActorPaint, ARopeHangsFromTwoHundredPixelsAboveItsHome) {
  testdata::SpriteFile rope = actorfix::spriteOf({{{}, 1}, {{}, 3}}, {{{0, 1}}, {{1, 1}}});
  rope.modules[1] = solidModule(2, 2, 3);
  rope.frames[1].fmodules = {{1, -1, -1, 0}};
  installSprite(42, rope);
  startLevel({record(92, 400, 300, 0x08, 42)});
  CActor* r = actor(0);
  r->paintRope(g, 0, 0);
  EXPECT_EQ(paintedBox(), (std::vector<int32_t>{399, 99, 400, 300}));
  EXPECT_EQ(pixel(400, 100 + 25 * 200 / 32), kBlue);
}

TEST_F(ActorPaint, PerTypeEffectsBecomeScreenElements) {
  startLevel({record(57, 100, 100, 0x08, -1), record(39, 200, 120, 0x09, 40, 1), record(84, 300, 100),
              record(46, 400, 100)});
  CActor* thrown = actor(0);
  thrown->effectCounter = 2;
  thrown->paint(g, 10, 20);
  actor(1)->paint(g, 10, 20);
  EXPECT_EQ(liveElements(), (std::vector<std::vector<int32_t>>{{18, 17, 6, 0, 90, 80, 0, 1, 2},
                                                              {18, 40, 1, 0, 190, 100, 1, 1, 2}}));
  thrown->paint(g, 10, 20);
  EXPECT_EQ(liveElements().back(), (std::vector<int32_t>{18, 17, 6, 1, 90, 80, 0, 1, 2}));
  const size_t before = liveElements().size();
  thrown->paint(g, 10, 20);
  EXPECT_EQ(liveElements().size(), before);
  EXPECT_EQ(thrown->effectCounter, 0);
  CActor* beam = actor(2);
  beam->effectCounter = 2;
  beam->paint(g, 0, 0);
  beam->paint(g, 0, 0);
  beam->paint(g, 0, 0);
  EXPECT_EQ(beam->effectCounter, 1);
  const auto all = liveElements();
  EXPECT_EQ(all[all.size() - 3], (std::vector<int32_t>{19, 72, 5, 300, 100, 0, 0, 1, 2}));
  EXPECT_EQ(all[all.size() - 1], (std::vector<int32_t>{19, 72, 6, 300, 100, 0, 0, 1, 2}));
  actor(3)->state = 2;
  actor(3)->paint(g, 0, 0);
  EXPECT_EQ(liveElements().back(), (std::vector<int32_t>{5, 19, 3, 1, 0, 0, 0, 1, 2}));
}

TEST_F(ActorPaint, IndicatorsByKind) {
  statics()->CGame.camera.cameraX = 100;
  statics()->CGame.camera.cameraY = 50;
  startLevel({
      record(121, 300, 200, 0x08, -1, 0, {4, 7, 0}),            // 0 a gauge of full value 0
      record(121, 300, 200, 0x08, -1, 0, {2, 7, 0, 0, 11, 12}),  // 1
      record(121, 300, 20, 0x08, -1, 0, {1, 7, 0, 0, 0, 0, -1}), // 2 an arrow above the view
      record(121, 300, 20, 0x08, -1, 0, {1, 7, 0, 0, 0, 0, 5}),  // 3 within 65 px above: drawn
      record(121, 950, 200, 0x08, -1, 0, {3, 7, 10, 1, 0, 0, -1}), // 4 a sign pinned to the edge
      record(121, 300, 200, 0x08, -1, 0, {7, 7, 10, 0, 0, 0, 6}),  // 5 waits for a guard
      record(9, 0, 0, 0x08, -1, 0, {0, -1}),                    // 6
  });
  actor(4)->stateTimer = 8;
  for (int32_t i = 0; i < 6; ++i) actor(i)->paintIndicator(g);
  EXPECT_EQ(liveElements(), (std::vector<std::vector<int32_t>>{
                                {6, 200, 210, 40, 0, 0, 0, 1, 1},
                                {5, 7, 11, 12, 0, 0, 0, 1, 2},
                                {4, 7, 200, 30, 97, 1, 0, 1, 1},
                                {8, 7, 785, 150, -3, 0, 7, 1, 1},
                            }));
  EXPECT_EQ(actor(5)->activity, 4);  // its guard is not waiting (state 259)
}

}  // namespace
