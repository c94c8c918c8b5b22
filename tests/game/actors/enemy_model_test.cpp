// The guard's model: the reset by kind, the sprite mapping, the frame, the
// checkpoint snapshot, the small predicates, path actions and the shared
// speech bubble.
#include <gtest/gtest.h>

#include "tests/game/actors/enemy_guards_fixture.h"

namespace {

using guardfix::guard;

struct KindCase {
  int16_t kind;
  int16_t anim;
  int32_t fireRange, speed, shotDamage, state, variant, layerOverride;
};

TEST_F(GuardTest, ResetSetsTheValuesOfTheKind) {
  // Without a generator CGame::random answers the low end: no random part.
  const KindCase cases[] = {
      {0, 0, 760, 2048, 10, 0, 0, 0},        {9, 0, 760, 2048, 10, 259, 0, 0},
      {1, 0, 100, 1800, 10, 0, 0, 0},        {2, 0, 100, 1800, 10, 251, 251, 0},
      {42, 0, 100, 1800, 10, 251, 251, 0},   {-3, 0, 100, 1800, 10, 251, 251, 0},
      {3, 0, 0, 0, 0, 252, 252, 0},          {4, 0, 800, 2048, 40, 0, 0, -70},
      {4, 61, 800, 2048, 40, 251, 251, -70}, {4, 65, 800, 2048, 40, 0, 0, -70},
      {5, 0, 800, 2048, 10000, 0, 0, -70},   {6, 0, 800, 2048, 10000, 0, 0, -30},
      {7, 0, 800, 2048, 10000, 0, 0, -70},   {8, 0, 800, 2048, 10000, 0, 0, 0},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " anim " << c.anim);
    start({guard(100, c.kind, c.anim, 0x09, 215)});
    CEnemy* g = guardAt(0);
    EXPECT_EQ(g->fireRange, c.fireRange);
    EXPECT_EQ(g->speed, c.speed);
    EXPECT_EQ(g->shotDamage, c.shotDamage);
    EXPECT_EQ(g->state, c.state);
    EXPECT_EQ(g->variant, c.variant);
    EXPECT_EQ(g->paintLayerOverride, c.layerOverride);
    EXPECT_EQ(g->hitPoints, 100);
    EXPECT_EQ(g->alertMode, 0);
    EXPECT_EQ(g->y, 199);  // 215: feet on the last pixel row of the nearest tile
    EXPECT_EQ(g->yFixed, 199 << 8);
    EXPECT_EQ(g->homeX, 100);
    EXPECT_EQ(g->homeY, 199);
    EXPECT_EQ(g->startFacingLeft, 1);
  }
  // A posed guard stands in the animation of its level record.
  start({guard(100, 2, 33)});
  EXPECT_EQ(guardAt(0)->anim, 33);
}

TEST_F(GuardTest, FiringDistanceLosesARandomPartExceptForTheWaitingKind) {
  seedRandom(7);
  bool below = false;
  for (int32_t i = 0; i < 20; ++i) {
    start({guard(100, 0), guard(200, 3)});
    EXPECT_GE(guardAt(0)->fireRange, 720);
    EXPECT_LE(guardAt(0)->fireRange, 760);
    below = below || guardAt(0)->fireRange < 760;
    EXPECT_EQ(guardAt(1)->fireRange, 0);
  }
  EXPECT_TRUE(below);
}

TEST_F(GuardTest, SpriteMappingByLevelSwitchAndParameter) {
  struct Case {
    int32_t level;
    bool propertySwitch;
    int16_t param;
    int32_t mapping;
  };
  const Case cases[] = {
      {0, false, 2, 5}, {0, true, 2, 2}, {4, false, 2, 3}, {8, true, 2, 0}, {12, false, 7, 3},
      {5, false, 10, 4},  // 10 is a random 1 or 2 (the low end without a generator)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << " param " << c.param);
    statics()->CGame.loading.currentLevel = c.level;
    statics()->CGame.frame.defaultMappings = c.propertySwitch;
    start({guard(100, 0, 0, 0x08, guardfix::kFloorY, c.param)});
    EXPECT_EQ(guardAt(0)->mapping, c.mapping);
  }
  seedRandom(3);
  statics()->CGame.loading.currentLevel = 1;
  statics()->CGame.frame.defaultMappings = true;
  bool seen[3] = {};
  for (int32_t i = 0; i < 30; ++i) {
    start({guard(100, 0, 0, 0x08, guardfix::kFloorY, 10)});
    const int32_t m = guardAt(0)->mapping;
    ASSERT_TRUE(m == 1 || m == 2) << m;
    seen[m] = true;
  }
  EXPECT_TRUE(seen[1] && seen[2]);
}

TEST_F(GuardTest, ATriggeredGuardWaitsUntilTriggeredOrBothAreOnScreen) {
  start({guard(100, 9), guardfix::hero(1200)});
  CEnemy* g = guardAt(0);
  ASSERT_EQ(g->state, 259);
  for (int32_t i = 0; i < 3; ++i) g->update();
  EXPECT_EQ(g->state, 259);  // the hero is off screen
  placeHero(300, 199);
  screens().cinematicTrack = 0;
  screens().cinematicFrame = 0;
  screens().cinematicHoldsHero = true;
  g->update();
  EXPECT_EQ(g->state, 259);  // not while a cinematic holds the hero
  screens().cinematicHoldsHero = false;
  g->update();
  EXPECT_EQ(g->state, 0);

  start({guard(100, 9), guardfix::hero(1200)});
  guardAt(0)->trigger(2, nullptr);
  EXPECT_EQ(guardAt(0)->state, 0);
  guardAt(0)->trigger(2, nullptr);  // only state 259 answers
  EXPECT_EQ(guardAt(0)->state, 0);
}

TEST_F(GuardTest, TheFrameStartsAQueuedAnimationOnceTheCurrentOneEnds) {
  start({guard(100, 2, 33)});  // posed: no path step moves it
  CEnemy* g = guardAt(0);
  g->queuedAnim = 12;
  g->update();
  EXPECT_EQ(g->anim, 33);
  g->update();
  EXPECT_EQ(g->anim, 12);
  EXPECT_EQ(g->queuedAnim, -1);
}

TEST_F(GuardTest, SnapshotKeepsAlertCountedAndLayerAndRestoresAStandingGuard) {
  start({guard(100, 0), guard(300, 0)});
  CEnemy* g = guardAt(0);
  g->alertMode = 2;
  g->counted = 1;
  g->paintLayerOverride = -70;
  EXPECT_EQ(g->saveState(), 24);
  EXPECT_EQ(g->snapshot->elements()[21], 2);
  EXPECT_EQ(g->snapshot->elements()[22], 1);
  EXPECT_EQ(g->snapshot->elements()[23], -70);

  // Knocked out on a block, then restored: standing again, off the block,
  // colliding with the map, the state of the snapshot in spite of state 70.
  g->alertMode = 0;
  g->counted = 0;
  g->paintLayerOverride = 0;
  g->restingOn = guardAt(1);
  g->onLift = 1;
  g->tileCollision = 0;
  g->setState(70);
  g->setAnim(45);
  EXPECT_EQ(g->restoreState(), 24);
  EXPECT_EQ(g->alertMode, 2);
  EXPECT_EQ(g->counted, 1);
  EXPECT_EQ(g->paintLayerOverride, -70);
  EXPECT_EQ(g->state, 0);
  EXPECT_EQ(g->anim, 0);
  EXPECT_EQ(g->restingOn, nullptr);
  EXPECT_EQ(g->onLift, 0);
  EXPECT_EQ(g->tileCollision, 1);

  // A body in the snapshot keeps the block it lies on.
  g->setAnim(45);
  g->saveState();
  g->restoreState();
  g->restingOn = guardAt(1);
  g->restoreState();
  EXPECT_EQ(g->restingOn, guardAt(1));
}

TEST_F(GuardTest, LyingDownActingAndHoldingPosition) {
  start({guard(100, 0), guardfix::hero(400)});
  CEnemy* g = guardAt(0);
  for (int32_t a : {8, 24, 26, 45, 74, 91, 95}) {
    g->anim = a;
    EXPECT_TRUE(g->isDead()) << a;
    EXPECT_FALSE(g->canAct()) << a;
  }
  for (int32_t a : {0, 9, 44, 90}) {
    g->anim = a;
    EXPECT_FALSE(g->isDead()) << a;
  }
  g->anim = 0;
  EXPECT_TRUE(g->canAct());
  for (int32_t s : {70, 250}) {
    g->state = s;
    EXPECT_FALSE(g->canAct()) << s;
  }
  g->state = 0;
  ingame().alertMeter = 80;
  EXPECT_FALSE(g->canAct());
  ingame().alertMeter = 79;
  EXPECT_TRUE(g->canAct());

  struct Case {
    int32_t kind, mode;
    bool fixed, holds;
  };
  const Case cases[] = {{0, 2, false, false}, {4, 0, false, false}, {4, 1, false, true}, {4, 3, false, true},
                        {5, 1, true, false},  {5, 2, true, true},    {8, 2, true, true},   {9, 2, false, false}};
  for (const Case& c : cases) {
    g->params->elements()[0] = c.kind;
    g->alertMode = c.mode;
    EXPECT_EQ(g->hasFixedPost(), c.fixed) << c.kind;
    EXPECT_EQ(g->holdsPosition(), c.holds) << c.kind << " mode " << c.mode;
  }
}

TEST_F(GuardTest, OnTheHeroPlaneByLayerSeventyAndPlaneOne) {
  start({guard(100, 0), guardfix::hero(400)});
  CEnemy* g = guardAt(0);
  const std::tuple<int32_t, int32_t, bool> cases[] = {
      {-70, 1, true}, {-70, 2, false}, {-30, 1, false}, {-30, 3, true}, {0, 0, true}, {70, 1, true}};
  for (const auto& [layer, plane, on] : cases) {
    g->paintLayerOverride = layer;
    hero()->setPlane(plane);
    EXPECT_EQ(g->isOnHeroPlane(), on) << layer << " " << plane;
  }
}

TEST_F(GuardTest, PathActionsWalkRunOrStrikeAnIdlePose) {
  start({guard(100, 0)});
  CEnemy* g = guardAt(0);
  struct Case {
    int32_t action, targetX, anim, vx;
  };
  const Case cases[] = {{0, 300, 1, 1024},  {0, 20, 1, -1024}, {2, 300, 6, 2048}, {2, 20, 6, -2048},
                        {4, 300, 25, 0},    {5, 300, 19, 0},   {6, 300, 29, 0},   {7, 300, 20, 0},
                        {8, 300, 30, 0},    {9, 300, 31, 0},   {10, 300, 39, 0},  {12, 300, 35, 0},
                        {11, 300, 77, 200 << 8}, {1, 300, 77, 555}, {3, 300, 77, 555}};
  for (const Case& c : cases) {
    g->setAnim(77);
    g->vx = 555;
    g->facingLeft = 0;
    g->targetX = c.targetX;
    g->pathAction = c.action;
    g->startPathAction();
    EXPECT_EQ(g->anim, c.anim) << c.action;
    EXPECT_EQ(g->vx, c.vx) << c.action;
  }
}

TEST_F(GuardTest, TheBubbleGoesToTheHighestPriorityInsideTheActiveArea) {
  start({guard(100, 0), guard(300, 0)});
  CEnemy* a = guardAt(0);
  CEnemy* b = guardAt(1);
  a->showBubble(77, 30, 300, 900, 100);  // outside the active rectangle
  EXPECT_EQ(bubble().bubbleSpeaker, -1);
  a->showBubble(77, 30, 300, 800, 420);  // its corner counts
  EXPECT_EQ(bubble().bubbleSpeaker, 0);
  b->showBubble(93, 30, 299, 300, 100);
  EXPECT_EQ(bubble().bubbleSpeaker, 0);
  b->showBubble(93, 25, 300, 300, 100);  // an equal priority replaces it
  EXPECT_EQ(bubble().bubbleSpeaker, 1);
  EXPECT_EQ(bubble().bubbleText, 93);
  EXPECT_EQ(bubble().bubbleFrames, 25);
  a->clearBubble();  // not the speaker: nothing
  EXPECT_EQ(bubble().bubbleSpeaker, 1);
  a->updateBubble(a->x, a->y);
  EXPECT_TRUE(liveElements().empty());

  camera().cameraX = 100;
  camera().cameraY = 20;
  b->updateBubble(330, 150);
  EXPECT_EQ(bubble().bubbleFrames, 24);
  ASSERT_EQ(liveElements().size(), 1u);
  EXPECT_EQ(liveElements()[0], (std::vector<int32_t>{4, 93, 230, 125, 65, 0, 0, 1, 1}));
  bubble().bubbleFrames = 1;
  b->updateBubble(330, 150);
  EXPECT_EQ(bubble().bubbleSpeaker, -1);
  EXPECT_EQ(bubble().bubblePriority, -1);
  EXPECT_EQ(bubble().bubbleText, -1);
  EXPECT_EQ(bubble().bubbleFrames, 0);

  // A speaker knocked down loses the bubble on its next frame.
  b->showBubble(93, 30, 410, 300, 100);
  b->setAnim(45);
  b->updateBubble(b->x, b->y);
  EXPECT_EQ(bubble().bubbleSpeaker, -1);
  // So does one that starts a cinematic.
  b->setAnim(0);
  b->showBubble(93, 30, 410, 300, 100);
  b->startCinematic(0);
  EXPECT_EQ(bubble().bubbleSpeaker, -1);
}

TEST_F(GuardTest, KindsSevenAndEightAreDrawnFortyPixelsOff) {
  statics()->CGame.frame.defaultMappings = true;  // base 0: mapping parameter -1 draws unmapped
  for (const auto& [kind, dy] : {std::pair<int16_t, int32_t>{7, -40}, {8, 40}, {0, 0}}) {
    start({guard(100, kind, 0, 0x08, guardfix::kFloorY, -1)});
    CEnemy* g = guardAt(0);
    const int32_t y = g->y;
    // The sprite's 20 x 20 square is drawn at (x - 10, y - 20) of the view.
    clear();
    g->paint(this->g, 0, 0);
    EXPECT_EQ(g->y, y) << kind;
    EXPECT_NE(pixel(100, y + dy - 10), 0) << kind;
    if (dy != 0) {
      EXPECT_EQ(pixel(100, y - 10), 0) << kind;
    }
  }
}

TEST_F(GuardTest, OutlandishLevelParametersStayInsideTheTables) {
  // Kinds, paths, mappings and pose animations far outside what levels use,
  // and a record without parameters (kind 0; path 0, which the level lacks).
  const int16_t odd[] = {32767, -32768, 999, -1};
  std::vector<testdata::ActorRecord> records;
  for (int16_t v : odd) {
    testdata::ActorRecord r = actorfix::record(9, 300, 200, 0x08, guardfix::kGuardSlot, v, {v, v, v, v});
    records.push_back(r);
  }
  records.push_back(actorfix::record(9, 500, 200, 0x08, guardfix::kGuardSlot, 2, {}));
  records.push_back(guardfix::hero(400));
  start(records);
  EXPECT_EQ(guardAt(4)->kind(), 0);
  EXPECT_EQ(guardAt(4)->state, 0);
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(guardAt(i)->hitPoints, 100);
  EXPECT_EQ(guardAt(0)->state, 251);  // an unknown kind stands in its record's pose
  for (int32_t f = 0; f < 30; ++f) {
    CActor::buildActiveLists(0, 0);
    CActor::updateActive();
    CActor::paintLayers(g, 0, 0);
  }
}

}  // namespace
