// Projectiles, the launcher and key prompts.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/game/actors/objects_fixture.h"

namespace {

using objfix::kFloorY;

// Reads element i straight from the array's storage; the tests use it to inspect the work slots
// that projectiles fill in, such as the start point kept in slots 12 and 13.
int32_t intAt(IntArray* a, int32_t i) { return a->elements()[i]; }

// Steps one actor at a time instead of running a whole game tick, so each test can watch a single
// projectile or launcher change state frame by frame.
class Projectiles : public ObjectsTest {
 protected:
  void frame(CActor* a) {
    // The active lists are rebuilt before every single update, so the actor sees the lists as they
    // stand in that frame.
    CActor::buildActiveLists(0, 0);
    a->update();
  }
  // Updates a until its state leaves s; the frames it took (limit + 1 when it did not).
  int runWhile(CActor* a, int32_t s, int limit = 300) {
    int n = 0;
    // The test is n <= limit, so up to limit + 1 updates run: with limit 5 the actor gets at most
    // six updates, and 6 is returned if its state never changed.
    while (a->state == s && n <= limit) {
      frame(a);
      ++n;
    }
    return n;
  }
  // Fires a projectile from (x, y) at (tx, ty) as the hero does.
  void fire(CActor* p, int32_t x, int32_t y, int32_t tx, int32_t ty) {
    // Position and target must be set before setState(4), because entering state 4 reads them:
    // right after this call the shot already has vx 512 and its start point (100, 340) in work
    // slots 12 and 13.
    p->setPosition(x, y);
    p->targetX = tx;
    p->targetY = ty;
    p->setState(4);
  }
};

TEST_F(Projectiles, TheFlightAnimationFollowsTheSlope) {
  startLevel({object(103, 0, 0, 7, {-1, -1})});
  CActor* p = actor(0);
  struct Case {
    int32_t dx, dy, anim;
  };
  // The sign of dx or dy does not change the result: (5,10) and (-5,10) both give 4, and (3,-10)
  // and (-3,-10) both give 3. A level shot gives 7, steeper slopes give lower animations down to
  // 2, and a flat slope such as (-100,10) gives 5.
  for (const Case& c : {Case{5, 0, 7}, Case{0, 10, 2}, Case{2, 10, 2}, Case{3, 10, 3}, Case{5, 10, 4}, Case{8, 10, 5},
                        Case{-100, 10, 5}, Case{-3, -10, 3}, Case{3, -10, 3}, Case{-5, 10, 4}}) {
    EXPECT_EQ(p->projectileAnimForSlope(c.dx, c.dy), c.anim) << c.dx << "," << c.dy;
  }
}

TEST_F(Projectiles, AHerosShotTakesItsAnimationFromHisPose) {
  struct Case {
    int32_t heroAnim, heroFrame, state, anim;
  };
  const Case cases[] = {{73, 0, 4, 9}, {42, 2, 4, 9}, {43, 0, 4, 6}, {75, 1, 4, 12}, {43, 3, 4, 11},
                        {54, 2, 4, 0}, {54, 2, 2, 11}};
  // The first parameter of the first shot is 0, the hero's index, and this is what the pose table
  // depends on. The second shot has -1 there, which is checked at the end as the case with no
  // owner.
  startLevel({object(7, 100, kFloorY), object(103, 0, 0, 1, {0, -1}), object(103, 0, 0, 1, {-1, -1})});
  CActor* p = actor(1);
  for (const Case& c : cases) {
    // The trace packs the case into one number, so {43, 3, 4} shows as 4334.
    SCOPED_TRACE(c.heroAnim * 100 + c.heroFrame * 10 + c.state);
    hero()->anim = c.heroAnim;
    hero()->spriteFrame = c.heroFrame;
    // The animation is reset before each case, so the value checked afterwards can only come from
    // setState.
    p->setAnim(1);
    p->targetX = 500;
    p->targetY = kFloorY;
    // The same pose can give different results in different states: hero animation 54, frame 2
    // gives 0 in state 4 but 11 in state 2.
    p->setState(c.state);
    EXPECT_EQ(p->anim, c.anim);
  }
  actor(2)->targetX = 500;
  actor(2)->setState(4);
  EXPECT_EQ(actor(2)->anim, 0);  // no owner
}

TEST_F(Projectiles, AHerosShotFliesToItsPointAndSetsOffItsExplosionSparingHim) {
  // The second parameter 2 of the shot names actor 2, the blast. Spies sit on actors 0 and 3, so
  // receivedBy can report the hits taken by the hero and by the guard.
  startWithSpies({object(7, 100, kFloorY), object(103, 0, 0, 1, {0, 2}), object(78, 0, 0, 1),
                  object(9, 420, 340, 0, {0, -1})},
                 {0, 3});
  settle();
  CActor* p = actor(1);
  CActor* blast = actor(2);
  CActor* guard = actor(3);
  ASSERT_EQ(p->state, 0);
  fire(p, 100, 340, 400, 340);
  EXPECT_TRUE(p->hasFlag(0x04));
  EXPECT_TRUE(p->hasFlag(0x08));
  EXPECT_EQ(p->vx, 512);  // 2 px a frame, speeding up
  EXPECT_EQ(p->ax, 512);
  EXPECT_EQ(p->vy, 0);
  // Work slots 12 and 13 keep the firing point, and the trail puffs are later placed there.
  EXPECT_EQ(intAt(p->work, 12), 100);
  EXPECT_EQ(intAt(p->work, 13), 340);
  const int frames = runWhile(p, 4);
  EXPECT_LT(frames, 40);
  EXPECT_EQ(p->state, 3);
  // The shot ends exactly on its target and does not overshoot, even though it was still speeding
  // up.
  EXPECT_EQ(p->x, 400);
  EXPECT_EQ(p->y, 340);
  EXPECT_EQ(p->vx, 0);
  EXPECT_EQ(p->ax, 0);
  EXPECT_EQ(p->anim, 1);
  EXPECT_EQ(blast->state, 1);
  EXPECT_EQ(blast->x, 400);
  EXPECT_EQ(blast->y, 340);
  EXPECT_EQ(blast->hitPoints, 25);
  EXPECT_EQ(intAt(blast->work, 0), 0);
  EXPECT_TRUE(blast->hasFlag(0x04));
  const auto hits = receivedBy(guard);
  ASSERT_EQ(hits.size(), 1u);
  // The guard's single hit carries 25, the same value as the blast's hitPoints.
  EXPECT_EQ(hits[0].amount, 25);
  // The hero stands in the blast: never hurt by his own shot.
  hero()->setPosition(400, 360);
  // The hero's boxes have to be refreshed at his new position before the blast checks them, or the
  // check would use the old ones.
  hero()->updateBoxes();
  blast->update();
  EXPECT_TRUE(receivedBy(hero()).empty());
  // A second blast update hits the guard a second time, so the blast strikes on every update in
  // which the guard overlaps it.
  EXPECT_EQ(receivedBy(guard).size(), 2u);

  EXPECT_EQ(runWhile(p, 3), 6);  // six frames of impact
  EXPECT_EQ(p->state, 0);
  EXPECT_FALSE(p->hasFlag(0x04));
  EXPECT_FALSE(p->hasFlag(0x08));
}

TEST_F(Projectiles, AShotWhoseTargetIsOffScreenVanishesWithoutAnExplosion) {
  startLevel({object(7, 100, kFloorY), object(103, 0, 0, 1, {0, 2}), object(78, 0, 0, 1)});
  settle();
  CActor* p = actor(1);
  fire(p, 600, 300, 900, 300);
  runWhile(p, 4);
  EXPECT_EQ(p->state, 0);
  // The shot still travels the whole way to x 900, then drops straight to state 0 without the
  // impact state 3, and the blast (actor 2) stays idle.
  EXPECT_EQ(p->x, 900);
  EXPECT_FALSE(p->hasFlag(0x08));
  EXPECT_EQ(actor(2)->state, 0);
}

// Four puffs, one placed each frame: the oldest is placed again before its
// last frame shows.
TEST_F(Projectiles, TrailPuffsShowTheirFramesAfterTheyArePlaced) {
  startLevel({object(7, 100, kFloorY), object(103, 0, 0, 1, {0, -1})});
  settle();
  // Puffs are recorded in screen coordinates, so the camera offset of (50, 20) is subtracted from
  // the start point.
  camera().cameraX = 50;
  camera().cameraY = 20;
  CActor* p = actor(1);
  fire(p, 100, 300, 700, 300);
  std::vector<int32_t> shown;  // the frame drawn at the start point, by flight frame
  for (int i = 0; i < 6; ++i) {
    clearElements();
    frame(p);
    int32_t f = -1;
    for (const auto& e : elementsOfType(18)) {
      EXPECT_EQ(e[1], 8);
      EXPECT_EQ(e[2], 1);
      // A puff at the start point appears at (100 - 50, 300 - 20 + 60) = (50, 340), which is 60 px
      // below the shot's y. Fields 1 and 2 are 8 and 1 for every puff, and field 3 is the frame
      // shown.
      if (e[4] == 100 - 50 && e[5] == 300 - 20 + 60) f = e[3];
    }
    shown.push_back(f);
  }
  // No puff shows at the start on the first flight frame. Frames 0 to 2 follow, and by the fifth
  // frame that puff has been placed somewhere else.
  EXPECT_EQ(shown, (std::vector<int32_t>{-1, 0, 1, 2, -1, -1}));
}

TEST_F(Projectiles, TheFrameOfArrivalStillTakesTheFlightStep) {
  startLevel({object(7, 100, kFloorY), object(103, 0, 0, 1, {0, -1})});
  settle();
  CActor* p = actor(1);
  fire(p, 100, 300, 200, 300);
  int frames = 0;
  while (p->state == 4 && frames < 100) {
    // The elements are cleared on every frame, so after the loop only the draws of the arrival
    // frame remain.
    clearElements();
    frame(p);
    ++frames;
  }
  ASSERT_EQ(p->state, 3);
  // The flight must last more than three frames so that puffs already exist when the shot arrives.
  ASSERT_GT(frames, 3);
  // The trail of the last frames shows its next frames in the frame of arrival too.
  const auto puffs = elementsOfType(18);
  EXPECT_FALSE(puffs.empty());
  for (const auto& e : puffs) {
    EXPECT_EQ(e[1], 8);
    EXPECT_EQ(e[2], 1);
  }
  EXPECT_EQ(p->x, 200);
}

TEST_F(Projectiles, AHerosShotStrikesALivingGuardOrTheLauncherButNotADownedGuard) {
  // Both target types get type flag 1 before any level starts, so the cases differ only in type
  // and hit points.
  setTypeFlags(9, 1);
  setTypeFlags(102, 1);
  struct Case {
    int16_t type;
    int32_t hitPoints;
    bool strikes;
  };
  for (const Case& c : {Case{9, 100, true}, Case{9, 0, false}, Case{102, 110, true}}) {
    SCOPED_TRACE(c.type * 1000 + c.hitPoints);
    startLevel({object(7, 100, kFloorY), object(103, 0, 0, 1, {0, -1}), object(c.type, 300, 360, 1, {-1, -1, -1})});
    settle();
    actor(2)->hitPoints = c.hitPoints;
    CActor* p = actor(1);
    fire(p, 100, 340, 600, 340);
    runWhile(p, 4);
    EXPECT_EQ(p->state, 3);
    if (c.strikes) {
      // A strike stops the shot within a few dozen pixels of the target at x 300.
      EXPECT_GE(p->x, 270);
      EXPECT_LE(p->x, 310);
    } else {
      EXPECT_EQ(p->x, 600);  // passed the guard, burst at its point
    }
  }
}

TEST_F(Projectiles, AShotStopsAtAWall) {
  setTile(10, 8, objfix::kSolid);
  startLevel({object(7, 100, kFloorY), object(103, 0, 0, 1, {0, -1})});
  settle();
  CActor* p = actor(1);
  fire(p, 100, 340, 700, 340);
  runWhile(p, 4);
  EXPECT_EQ(p->state, 3);
  // The shot stops short of its target at 700, between x 360 and 400.
  EXPECT_LE(p->x, 400);
  EXPECT_GT(p->x, 360);
}

class Launchers : public Projectiles {
 protected:
  CActor* launcher() { return actor(1); }
  void start(std::vector<int16_t> shots) {
    // The launcher (actor 1, animation 8) takes its shot indices as parameters. Each of the three
    // shots has parameter 1, which links it to the launcher, and the hero waits at x 900.
    startLevel({object(7, 900, kFloorY), object(102, 300, kFloorY, 8, std::move(shots)),
                object(103, 0, 0, 1, {1, -1}), object(103, 0, 0, 1, {1, -1}), object(103, 0, 0, 1, {1, -1})});
    settle();
  }
};

TEST_F(Launchers, ALauncherClosesInFiresAVolleyRestsAndStartsAgain) {
  start({2, 3, 4});
  CActor* l = launcher();
  EXPECT_EQ(l->hitPoints, 110);
  EXPECT_EQ(l->paintLayerOverride, -100);
  frame(l);
  EXPECT_EQ(l->state, 1);
  EXPECT_EQ(l->vx, 3600);
  EXPECT_EQ(l->anim, 2);
  EXPECT_TRUE(l->hasFlag(0x04));
  // Type 6 records a bar. The launcher's 110 of 110 hit points appears as 100 of 100.
  EXPECT_EQ(elementsOfType(6), (std::vector<std::vector<int32_t>>{{6, 620, 200, 100, 100, 1, 0, 1, 1}}));
  runWhile(l, 1);
  ASSERT_EQ(l->state, 2);
  // The approach ends within 33 px of the hero's x.
  EXPECT_LE(std::abs(l->x - 900), 18 + 15);
  EXPECT_EQ(l->vx, 0);
  EXPECT_EQ(l->prevAnim, 7);

  std::vector<int32_t> fired;
  int frames = 0;
  while (l->state == 2 && frames < 200) {
    clearElements();
    frame(l);
    ++frames;
    for (int32_t id : {2, 3, 4}) {
      // A shot counts as fired on the frame it is in state 1 at the launcher's x. Moving it to (0,
      // 0) keeps it from being counted again.
      if (actor(id)->state == 1 && actor(id)->x == l->x) {
        // Each entry packs frame * 10 + actor, so 242, 483 and 724 mean actors 2, 3 and 4 fired on
        // frames 24, 48 and 72: one shot every 24 frames.
        fired.push_back(frames * 10 + id);
        actor(id)->setPosition(0, 0);
      }
    }
    // Up to frame 71 exactly one aim sign is drawn under the hero at (900, kFloorY + 45), and its
    // frame cycles with period 24.
    if (l->state == 2 && frames < 72) {
      const auto signs = elementsOfType(18);
      ASSERT_EQ(signs.size(), 1u);
      EXPECT_EQ(signs[0][2], 14);
      EXPECT_EQ(signs[0][3], frames % 24);
      EXPECT_EQ(signs[0][4], 900);
      EXPECT_EQ(signs[0][5], kFloorY + 45);
    }
  }
  EXPECT_EQ(fired, (std::vector<int32_t>{242, 483, 724}));
  EXPECT_EQ(actor(2)->targetX, 900);
  EXPECT_EQ(actor(2)->targetY, kFloorY);
  EXPECT_EQ(l->state, 3);
  // After the volley, the rest state lasts 51 frames.
  EXPECT_EQ(runWhile(l, 3), 51);
  EXPECT_EQ(l->state, 0);
  frame(l);  // the cycle starts again
  EXPECT_EQ(l->state, 1);
}

TEST_F(Launchers, EachCycleFiresAVolleyOfItsOwn) {
  start({2, 3, 4});
  CActor* l = launcher();
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    runWhile(l, 0);
    runWhile(l, 1);
    ASSERT_EQ(l->state, 2);
    int fired = 0;
    int frames = 0;
    while (l->state == 2 && frames < 200) {
      clearElements();
      frame(l);
      ++frames;
      for (int32_t id : {2, 3, 4}) {
        if (actor(id)->state == 1 && actor(id)->x == l->x) {
          ++fired;
          // Returning the shot to state 0 makes it available again, which the second cycle needs
          // in order to fire all three.
          actor(id)->setState(0);
          actor(id)->setPosition(0, 0);
        }
      }
    }
    EXPECT_EQ(fired, 3);
    EXPECT_EQ(frames, 73);  // the third shot at 72, the rest the frame after
    EXPECT_EQ(l->state, 3);
    runWhile(l, 3);
    EXPECT_EQ(l->state, 0);
  }
}

TEST_F(Launchers, MissingProjectilesShortenTheVolley) {
  struct Case {
    std::vector<int16_t> shots;
    std::vector<int32_t> fired;
    bool counted;
  };
  // A -1 in the middle slot is skipped and the volley still ends in state 3. A -1 in the last slot
  // leaves the launcher in state 2, still aiming.
  for (const Case& c : {Case{{2, -1, 4}, {2, 4}, true}, Case{{2, 3, -1}, {2, 3}, false}}) {
    SCOPED_TRACE(c.shots[1]);
    start(c.shots);
    CActor* l = launcher();
    // Starting the launcher 10 px from the hero keeps the approach short enough to fit the
    // 150-frame bound.
    l->setPosition(890, kFloorY);
    for (int i = 0; i < 150 && l->state != 3; ++i) frame(l);
    std::vector<int32_t> fired;
    for (int32_t id : {2, 3, 4}) {
      // Any shot whose state is no longer 0 counts as fired.
      if (actor(id)->state != 0) fired.push_back(id);
    }
    EXPECT_EQ(fired, c.fired);
    EXPECT_EQ(l->state, c.counted ? 3 : 2);
    if (!c.counted) {
      clearElements();
      frame(l);
      EXPECT_EQ(elementsOfType(18).size(), 1u);  // still aiming at the hero
    }
  }
}

TEST_F(Launchers, ALauncherWithoutProjectilesDoesNothing) {
  start({-1, 3, 4});
  frame(launcher());
  // With the first slot empty, the launcher never leaves state 0 and draws no bar.
  EXPECT_EQ(launcher()->state, 0);
  EXPECT_TRUE(elementsOfType(6).empty());
}

TEST_F(Launchers, DamageDestroysTheLauncher) {
  start({2, 3, 4});
  CActor* l = launcher();
  // The kind changes the damage: kind 5 takes only 1 (110 to 109) whatever the amount, while kind
  // 29 takes the full 40 (109 to 69).
  l->onHit(nullptr, 5, 40);
  EXPECT_EQ(l->hitPoints, 109);
  l->onHit(nullptr, 29, 40);
  EXPECT_EQ(l->hitPoints, 69);
  frame(l);
  // The bar scales 69 of 110 to 62 of 100, since 69 * 100 / 110 = 62.7 and the fraction is
  // truncated.
  EXPECT_EQ(elementsOfType(6)[0][4], 62);
  l->hitPoints = 0;
  clearElements();
  frame(l);
  EXPECT_EQ(l->state, 4);
  EXPECT_EQ(l->anim, 12);
  EXPECT_EQ(l->effectCounter, 2);
  EXPECT_TRUE(elementsOfType(6).empty());
  // Within six updates the destruction animation completes: done is set, the effect counter falls
  // back to 0 and flag 0x08 is cleared.
  runWhile(l, 4, 5);
  EXPECT_EQ(l->done, 1);
  EXPECT_EQ(l->effectCounter, 0);
  EXPECT_EQ(l->activity, CActor::kFinished);
  EXPECT_FALSE(l->hasFlag(0x08));
}

TEST_F(Launchers, ALaunchersShotWobblesToTheHeroAndShowsItsTarget) {
  start({2, 3, 4});
  CActor* p = actor(2);
  p->setPosition(300, 100);
  p->targetX = 700;
  p->targetY = kFloorY;
  // State 1 draws the target mark (frame 15) at the target point before any movement.
  p->setState(1);
  frame(p);
  auto marks = elementsOfType(18);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0][2], 15);
  EXPECT_EQ(marks[0][4], 700);
  EXPECT_EQ(marks[0][5], kFloorY + 45);
  frame(p);  // the appearing animation has ended
  ASSERT_EQ(p->state, 2);
  // On entering state 2, a wobble size between 20 and 40 goes to work slot 15 and a direction of
  // +1 or -1 goes to slot 14.
  EXPECT_GE(intAt(p->work, 15), 20);
  EXPECT_LE(intAt(p->work, 15), 40);
  EXPECT_EQ(std::abs(intAt(p->work, 14)), 1);
  int frames = 0;
  while (p->state == 2 && frames++ < 300) {
    const int32_t x0 = p->x;
    frame(p);
    if (p->state == 2) {
      EXPECT_GE(p->anim, 2);
      EXPECT_LE(p->anim, 5);
      if (p->x != x0) {
        // The shot faces the way it actually moved during the frame.
        EXPECT_EQ(p->facingLeft, p->x < x0 ? 1 : 0);
      }
    }
  }
  EXPECT_EQ(p->state, 3);  // it struck the floor near the hero
  EXPECT_GT(p->x, 500);
}

TEST_F(Launchers, AShotAtATargetLevelWithItsStartFliesStraight) {
  start({2, 3, 4});
  CActor* p = actor(2);
  p->setPosition(300, 300);
  p->targetX = 700;
  p->targetY = 300;
  // Entering state 2 directly skips the appearing state. A target level with the start gives no
  // vertical motion at all.
  p->setState(2);
  for (int i = 0; i < 10; ++i) frame(p);
  EXPECT_EQ(p->y, 300);
  EXPECT_GT(p->x, 300);
}

class KeyPrompts : public ObjectsTest {
 protected:
  CActor* prompt() { return actor(1); }
  // keyPromptOwner holds the index of the prompt that is holding the hero, and -1 when no prompt
  // holds him.
  int32_t owner() { return statics()->CGame.levelObjects.keyPromptOwner; }
  void start(int16_t anim, std::vector<int16_t> params) {
    startLevel({object(7, 100, kFloorY), object(48, 400, 300, anim, std::move(params))});
    settle();
  }
  // A prompt counts as answered only when all three hold together: animation 14, state 1 and done
  // set.
  bool answered() { return prompt()->anim == 14 && prompt()->state == 1 && prompt()->done == 1; }
};

TEST_F(KeyPrompts, EachAnimationShowsItsKey) {
  struct Case {
    int32_t anim, key;
  };
  const Case cases[] = {{4, 1},  {25, 1},  {48, 1},  {10, 2},  {31, 2}, {52, 2}, {6, 3},  {27, 3},  {54, 3},
                        {57, 3}, {8, 4},   {29, 4},  {50, 4},  {56, 4}, {7, 5},  {28, 5}, {55, 7},  {49, 9},
                        {53, 13}, {51, 15}, {2, 6},  {13, 17}, {23, 6}, {33, 16}, {0, -1}, {14, -1}, {40, -1}};
  // The first parameter picks the kind of prompt: 0 is a hint, 1 holds the hero until a single
  // press, and 2 asks for mashing.
  start(0, {0, -1, -1});
  for (const Case& c : cases) {
    prompt()->anim = c.anim;
    EXPECT_EQ(prompt()->promptKey(), c.key) << c.anim;
  }
}

TEST_F(KeyPrompts, APressOncePromptHoldsTheHeroUntilItsKeyIsPressedAlone) {
  start(8, {1, -1, -1});
  // Command 0 makes the prompt hold the hero at once, so owner becomes its index, 1.
  prompt()->onCommand(0, nullptr);
  EXPECT_EQ(owner(), 1);
  hero()->setAnim(137);
  keys(key(4) | key(5));  // with another key: swallowed
  prompt()->update();
  // While held, the hero is forced into animation 57, and the pressed keys are cleared so he
  // cannot act on them.
  EXPECT_EQ(hero()->anim, 57);
  EXPECT_EQ(owner(), 1);
  EXPECT_EQ(statics()->CGame.keys.keysPressed.load(), 0u);
  EXPECT_FALSE(answered());
  // Key 3 is the wrong key for animation 8, whose key is 4, so it is ignored.
  keys(key(3));
  prompt()->update();
  EXPECT_FALSE(answered());
  keys(key(4));
  prompt()->update();
  EXPECT_TRUE(answered());
  EXPECT_EQ(owner(), -1);
}

TEST_F(KeyPrompts, AMashPromptNeedsMoreThanTwentyAndDrainsWhenIdle) {
  start(6, {2, -1, -1});
  for (int i = 0; i < 4; ++i) {
    keys(key(3));
    prompt()->update();
  }
  // Each press adds 5, so four presses reach 20. That is not more than 20, so the prompt stays
  // unanswered and keeps holding the hero.
  EXPECT_EQ(prompt()->hitPoints, 20);
  EXPECT_EQ(owner(), 1);
  keys(0);
  prompt()->update();
  EXPECT_EQ(prompt()->hitPoints, 19);
  // The bar shows 19 of 20, the mash level after one idle frame drained 1.
  EXPECT_EQ(elementsOfType(6).back(), (std::vector<int32_t>{6, 400, 300, 20, 19, 0, 0, 1, 1}));
  keys(key(3));
  prompt()->update();
  EXPECT_EQ(prompt()->hitPoints, -1);  // 24 is past 20
  EXPECT_TRUE(answered());
  EXPECT_EQ(owner(), -1);
}

TEST_F(KeyPrompts, AHintPromptIsAnsweredByItsKeyOrDirection) {
  struct Case {
    int16_t anim;
    uint32_t pressed;
    bool answers;
  };
  // Bit n is key n. Animation 7 also accepts bit 11, while a key that belongs to another animation
  // does not answer. Hint prompts never hold the hero, so owner stays -1 in every case.
  const Case cases[] = {{2, 1u << 6, true},  {7, 1u << 5, true},  {7, 1u << 11, true}, {4, 1u << 1, true},
                        {6, 1u << 3, true},  {8, 1u << 4, true},  {10, 1u << 2, true}, {4, 1u << 2, false},
                        {13, 1u << 17, true}, {13, 1u << 5, false}, {15, 1u << 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    start(c.anim, {0, -1, -1});
    keys(c.pressed);
    prompt()->update();
    EXPECT_EQ(answered(), c.answers);
    EXPECT_EQ(owner(), -1);
  }
  start(4, {0, -1, -1});
  keys(key(1) | key(18));  // a soft key this frame: nothing is answered
  prompt()->update();
  EXPECT_FALSE(answered());
}

TEST_F(KeyPrompts, AHoldingPromptLetsTheHeroGoOffScreenOrWhenItsTimeRunsOut) {
  // The last parameter 3 limits how long the prompt is shown: it ends on its fourth update, having
  // let the hero go whenever it was off screen.
  start(8, {1, -1, 3});
  keys(0);
  prompt()->update();
  EXPECT_EQ(owner(), 1);
  camera().cameraX = 500;  // the prompt scrolls off
  prompt()->update();
  EXPECT_EQ(owner(), -1);
  camera().cameraX = 0;
  prompt()->update();
  EXPECT_EQ(owner(), 1);
  prompt()->update();  // its display time is over
  EXPECT_EQ(owner(), -1);
  EXPECT_EQ(prompt()->activity, CActor::kFinished);
  EXPECT_FALSE(prompt()->hasFlag(0x08));
}

TEST_F(KeyPrompts, AnAnsweredPromptThatHoldsTheHeroLetsHimGo) {
  start(14, {1, -1, -1});
  // Although the prompt is already answered (animation 14), it still releases a hero that it holds
  // on its next update.
  statics()->CGame.levelObjects.keyPromptOwner = 1;
  prompt()->update();
  EXPECT_EQ(prompt()->state, 1);
  EXPECT_EQ(owner(), -1);
}

}  // namespace
