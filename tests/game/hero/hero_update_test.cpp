// The hero's frame and animation states: speed presets, animation events
// and end handlers, the camera focus, freezing, death and the scripted walk.
#include <gtest/gtest.h>

#include "core/array.h"
#include "core/statics.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_game.h"
#include "tests/game/hero/hero_fixture.h"

// Each case first resets to animation 0 and then plants vx 77, so a case whose expected vx is 0
// (animations 4, 31, 23) shows that the preset wrote the speed. The table gives vx and ax already
// signed for the case's facing: animation 40 yields 5400 facing right and -5400 facing left.
TEST_F(HeroTest, PresetsSetSpeedsMirroredByFacing) {
  struct Case {
    int32_t anim;
    bool left;
    int32_t vx, vy, ax, ay;
  } cases[] = {
      {40, false, 5400, 0, 0, 0},   {40, true, -5400, 0, 0, 0},     {4, true, 0, -2560, 0, 0},
      {39, true, -3456, 0, -2048, 0}, {195, false, 9600, -14000, 0, 3840}, {31, true, 0, 8000, 0, 2050},
      {292, false, 1536, 0, 0, 0},  {137, true, -640, 0, 0, 0},     {23, false, 0, 0, 0, 0},
  };
  startHero(200, herofix::kFloorY);
  for (const Case& c : cases) {
    hero->setAnim(0);
    hero->vx = 77;
    hero->facingLeft = c.left;
    hero->setAnim(c.anim);
    SCOPED_TRACE(c.anim);
    EXPECT_EQ(hero->vx, c.vx);
    EXPECT_EQ(hero->vy, c.vy);
    EXPECT_EQ(hero->ax, c.ax);
    EXPECT_EQ(hero->ay, c.ay);
  }
}

TEST_F(HeroTest, RopeSwingAnimationsKeepTheirMotion) {
  startHero(200, herofix::kFloorY);
  hero->facingLeft = 1;
  for (int32_t a : {130, 131, 187, 188}) {
    // Animation 54 is set before the motion is planted, so any change seen after the switch would
    // come from the rope swing animation itself; all four swing animations keep vx, vy and ax as
    // planted.
    hero->setAnim(54);
    hero->vx = 300;
    hero->vy = -20;
    hero->ax = 5;
    hero->setAnim(a);
    EXPECT_EQ(hero->vx, 300) << a;
    EXPECT_EQ(hero->vy, -20) << a;
    EXPECT_EQ(hero->ax, 5) << a;
  }
}

TEST_F(HeroTest, OneTakeOffRunsTheWholeJumpArc) {
  startHero(200, herofix::kFloorY);
  // Forcing animEnded makes each update act as if the current animation had just finished. 195
  // brings 196 into the queue, and each end after that steps once through 196, 197 and 198,
  // leaving nothing queued (-1).
  hero->startAnim(194, 195);
  hero->animEnded = 1;
  hero->updateAnimationEvents();
  EXPECT_EQ(hero->anim, 195);
  EXPECT_EQ(hero->queuedAnim, 196);
  for (int32_t next : {196, 197, 198}) {
    hero->animEnded = 1;
    hero->updateAnimationEvents();
    EXPECT_EQ(hero->anim, next);
  }
  EXPECT_EQ(hero->queuedAnim, -1);
}

// Ending animation 104 with nothing queued leaves both the hit points and the animation unchanged.
TEST_F(HeroTest, NothingQueuedMeansNoEndHandler) {
  startHero(200, herofix::kFloorY);
  hero->setAnim(104);
  hero->animEnded = 1;
  hero->updateAnimationEvents();
  EXPECT_EQ(hero->hitPoints, 100);
  EXPECT_EQ(hero->anim, 104);
  // The second update runs without setting animEnded again. Once something is queued, 104's end
  // handler fires and replaces the queued 54 with its own chain of 25 and then -2.
  hero->queuedAnim = 54;
  hero->updateAnimationEvents();
  EXPECT_EQ(hero->hitPoints, 0);  // 104's end: dead, then 25 with -2 queued
  EXPECT_EQ(hero->anim, 25);
  EXPECT_EQ(hero->queuedAnim, -2);
}

// For animations 0 and 74 the queued animation starts on the very next update, even though
// animEnded is still false.
TEST_F(HeroTest, EveryFrameAnimationsStartTheirQueueAtOnce) {
  startHero(200, herofix::kFloorY);
  for (int32_t a : {0, 74}) {
    hero->startAnim(a, 42);
    EXPECT_FALSE(hero->animEnded);
    hero->updateAnimationEvents();
    EXPECT_EQ(hero->anim, 42) << a;
  }
}

TEST_F(HeroTest, TheEndOfTheDeathAnimationOpensTheHeroDownScreen) {
  startHero(200, herofix::kFloorY);
  // The camera offset fixes the expected overlay position: overlayA is the hero's x 200 minus
  // cameraX 100, and overlayB is kFloorY minus cameraY 20, plus 60.
  herogame::cameraX() = 100;
  herogame::cameraY() = 20;
  hero->startAnim(25, -2);
  hero->animEnded = 1;
  hero->updateAnimationEvents();
  EXPECT_EQ(hero->anim, 81);
  EXPECT_EQ(herogame::overlayA(), 100);
  EXPECT_EQ(herogame::overlayB(), herofix::kFloorY - 20 + 60);
  EXPECT_EQ(herogame::gameSubState(), 3);
  EXPECT_EQ(herogame::unloadStep(), 1);
}

TEST_F(HeroTest, EndHandlersMoveTheHeroAndChain) {
  startHero(200, herofix::kFloorY);
  // 22: a step forward into a fall, the fall start recorded, the queue not run.
  hero->startAnim(22, 31);
  hero->animEnded = 1;
  hero->updateAnimationEvents();
  EXPECT_EQ(hero->x, 281);
  EXPECT_EQ(hero->xFixed, 281 << 8);
  EXPECT_EQ(hero->anim, 31);
  EXPECT_EQ(hero->queuedAnim, 31);
  EXPECT_EQ(hero->fallStartY, herofix::kFloorY);
  EXPECT_EQ(hero->airStartY, herofix::kFloorY);
  // 59 turns the hero round and a negative queue becomes 54.
  hero->setX(200);
  hero->facingLeft = 0;
  hero->startAnim(59, -5);
  hero->animEnded = 1;
  hero->updateAnimationEvents();
  EXPECT_TRUE(hero->facingLeft);
  EXPECT_EQ(hero->anim, 54);
}

TEST_F(HeroTest, CameraTakesTheDefaultBlock) {
  startHero(1200, herofix::kFloorY);
  // Both camera flags are set before the first update. The expected bounds and focus are fixed
  // numbers for a hero standing at x 1200 on the floor; note that boundMaxX comes out below
  // boundMinX.
  statics()->CHero.cameraSnap = 1;
  statics()->CHero.cameraRegionsOn = 1;
  hero->updateCamera();
  EXPECT_EQ(herogame::boundMinX(), 1120);
  EXPECT_EQ(herogame::boundMaxX(), 880);
  EXPECT_EQ(herogame::boundMinY(), 0);
  EXPECT_EQ(herogame::boundMaxY(), 60);
  EXPECT_EQ(herogame::cameraFocusX(), 1486);
  EXPECT_EQ(herogame::cameraFocusY(), herofix::kFloorY - 70);
  // Watching (57) looks 50 px ahead; a tag moves the focus the same way.
  hero->setAnim(57);
  hero->facingLeft = 1;
  hero->updateCamera();
  EXPECT_EQ(herogame::cameraFocusX(), 1250);
  hero->setAnim(155);
  hero->updateCamera();
  EXPECT_EQ(herogame::cameraFocusY(), herofix::kFloorY - 60);
  // With the regions off the camera is left alone.
  statics()->CHero.cameraRegionsOn = 0;
  hero->setX(300);
  hero->updateCamera();
  EXPECT_EQ(herogame::cameraFocusX(), 1486);
}

TEST_F(HeroTest, BoundsWithoutSpanLeaveTheFocusAtTheBlock) {
  startHero(400, herofix::kFloorY);
  statics()->CHero.cameraSnap = 0;
  herogame::boundMinX() = 1000;
  // With a span of 0 the focus is 1400, which is boundMinX 1000 plus the hero's x 400.
  herogame::boundMaxX() = 200;  // max - min + 800 = 0
  herogame::boundTag() = 0;
  hero->updateCamera();
  EXPECT_EQ(herogame::cameraFocusX(), 1400);
}

TEST_F(HeroTest, AHintFreezesTheHeroAndAKeyPromptStopsOnlyItsStates) {
  startHero(200, herofix::kFloorY);
  hero->setAnim(40);
  // A hint freezes the hero for all three frames: neither the position nor the sprite frame moves,
  // although key 4 is held.
  herogame::hintKind() = 1;
  frames(3, key(4));
  EXPECT_EQ(hero->x, 200);
  EXPECT_EQ(hero->spriteFrame, 0);
  herogame::hintKind() = 0;
  // When the key prompt belongs to 4, the animation advances but the held key moves nothing.
  // Setting the owner to -1 lets the input move the hero again.
  herogame::keyPromptOwner() = 4;
  frames(1, key(4));
  EXPECT_EQ(hero->spriteFrame, 1);  // the animation runs
  EXPECT_EQ(hero->x, 200);          // no move, no input
  herogame::keyPromptOwner() = -1;
  frames(1, key(4));
  EXPECT_GT(hero->x, 200);
}

TEST_F(HeroTest, ScriptedWalkReachesTheSenderAndStands) {
  startHero(200, herofix::kFloorY);
  // The sender stands at 330, to the right of the hero at 200, so the walk starts facing right
  // with animation 40.
  CActor* sender = newInstance<CActor>();
  sender->x = 330;
  hero->onCommand(3, sender);
  EXPECT_TRUE(hero->moveToActive);
  EXPECT_TRUE(herogame::heroMoveScripted());
  EXPECT_EQ(hero->anim, 40);
  EXPECT_FALSE(hero->facingLeft);
  int guard = 0;
  while (hero->moveToActive && guard++ < 100) frames(1);
  EXPECT_FALSE(hero->moveToActive);
  EXPECT_FALSE(herogame::heroMoveScripted());
  EXPECT_EQ(hero->x, 330);
  EXPECT_EQ(hero->anim, 54);
  EXPECT_EQ(hero->queuedAnim, -1);
}

TEST_F(HeroTest, AScriptedWalkThatOvershootsEndsAtTheTarget) {
  startHero(200, herofix::kFloorY);
  EXPECT_TRUE(hero->startMoveTo(150, herofix::kFloorY, 40, 54, false));
  EXPECT_TRUE(hero->facingLeft);
  EXPECT_LT(hero->vx, 0);
  // Walking left toward 150 with vx forced positive puts the target behind the hero. updateMoveTo
  // then answers false and places x exactly at 150.
  hero->vx = 5400;  // now moving away: the target lies behind
  EXPECT_FALSE(hero->updateMoveTo());
  EXPECT_EQ(hero->x, 150);
}

TEST_F(HeroTest, ADisguisedHeroWalksWhereItWouldRun) {
  startHero(200, herofix::kFloorY);
  // A disguised hero has its requested walk animation 40 replaced by 55, and 55 is also stored as
  // moveToWalkAnim.
  hero->disguised = 1;
  hero->startMoveTo(400, herofix::kFloorY, 40, 54, false);
  EXPECT_EQ(hero->anim, 55);
  EXPECT_EQ(hero->moveToWalkAnim, 55);
  // While a walk is active, a new request is refused unless its last argument is true; with true,
  // the target is replaced.
  EXPECT_FALSE(hero->startMoveTo(100, herofix::kFloorY, 40, 54, false));  // one walk at a time
  EXPECT_TRUE(hero->startMoveTo(100, herofix::kFloorY, 40, 54, true));
  EXPECT_EQ(hero->moveToX, 100);
}

TEST_F(HeroTest, WaterEffectsStartAtTheSurface) {
  startHero(220, herofix::kFloorY);
  struct Case {
    int32_t water, vx, vy, airStartY, effects, airAfter;
  } cases[] = {
      {330, 0, -100, 399, 0x000001, 0},    // rising through the surface: splash
      {350, 0, 100, 300, 0x000001, 0},     // falling in from above it: splash
      {350, 0, 100, 0, 0x000000, 0},       // no jump start recorded: none
      {350, 256, 0, 0, 0x010000, 0},       // wading: the ripple
      {450, 256, 0, 0, 0x000000, 0},       // the surface below the feet: none
      {330, 0, -100, 399, 0x000001, 0},
  };
  for (const Case& c : cases) {
    // effectFlags is cleared for each case, so the expected flags come from that case's single
    // update alone. The low byte holds the splash and 0x010000 the ripple.
    herogame::waterLine() = c.water;
    hero->vx = c.vx;
    hero->vy = c.vy;
    hero->airStartY = c.airStartY;
    hero->effectFlags = 0;
    EXPECT_EQ(hero->updateState(), 0);
    EXPECT_EQ(hero->effectFlags, c.effects) << c.water << " " << c.vy;
    // airStartY is reset to airAfter only when a splash started. A ripple alone, or no effect at
    // all, keeps the planted value.
    EXPECT_EQ(hero->airStartY, c.effects & 0xFF ? c.airAfter : c.airStartY);
  }
  // A running splash is not started again.
  hero->effectFlags = 0x000002;
  hero->vy = -100;
  hero->airStartY = 399;
  herogame::waterLine() = 330;
  hero->updateState();
  EXPECT_EQ(hero->effectFlags, 0x000002);
  EXPECT_EQ(hero->airStartY, 399);
}

TEST_F(HeroTest, TheFrameCountsTheCooldownDownAndClearsTheKnockOff) {
  startHero(220, herofix::kFloorY);
  hero->fireCooldown = 2;
  hero->knockedOff = 1;
  frames(1);
  EXPECT_EQ(hero->fireCooldown, 1);
  EXPECT_EQ(hero->knockedOff, 0);
  // Two more frames bring the cooldown from 1 to 0 and hold it there; it never goes below 0.
  frames(2);
  EXPECT_EQ(hero->fireCooldown, 0);
}

TEST_F(HeroTest, EndHandlersByAnimation) {
  struct Case {
    int32_t anim, queued, next, dx, dy;
    bool turns;
  } cases[] = {
      {2, -8, -8, 0, 80, false},    // onto the ladder: up by the new box's top
      {45, 54, 54, 40, 80, false},  // a step down
      {102, 54, 54, -40, 0, false},
      {113, 54, 54, 0, 0, true},
      {199, 40, 40, 0, 0, false},
      {127, 54, 54, 0, 10, false},
      {19, 54, 54, 0, -26, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    // Each case starts a fresh hero at (220, 200), so dx and dy are measured from that point.
    // yFixed must stay equal to y << 8 after the handler moves the hero.
    startHero(220, 200, 1);
    // Here a negative queue such as -8 survives the end, whereas 59's end turned -5 into 54.
    hero->startAnim(c.anim, c.queued);
    hero->animEnded = 1;
    hero->updateAnimationEvents();
    EXPECT_EQ(hero->anim, c.next);
    EXPECT_EQ(hero->x, 220 + c.dx);
    EXPECT_EQ(hero->y, 200 + c.dy);
    EXPECT_EQ(hero->yFixed, hero->y << 8);
    EXPECT_EQ(hero->facingLeft != 0, c.turns);
  }
}

TEST_F(HeroTest, LeavingAPostureModeStandsTheHeroUp) {
  startHero(220, herofix::kFloorY);
  // interactTarget points at the hero itself only so that clearing it can be seen.
  hero->interactTarget = hero;
  hero->setPlane(3);
  hero->setAnim(155);
  hero->updateState();
  EXPECT_EQ(hero->anim, 54);
  EXPECT_EQ(hero->plane(), 2);
  EXPECT_EQ(hero->interactTarget, nullptr);

  hero->setAnim(50);
  hero->updateState();
  EXPECT_EQ(hero->anim, 171);
  EXPECT_EQ(hero->queuedAnim, 54);

  // Still in the mode: 172 swaps the planes at its frame 3 only.
  hero->postureMode = 1;
  hero->setPlane(3);
  hero->setAnim(172);
  hero->updateState();
  EXPECT_EQ(hero->plane(), 3);
  hero->spriteFrame = 3;
  hero->updateState();
  EXPECT_EQ(hero->plane(), 1);
  EXPECT_EQ(hero->anim, 172);
}

TEST_F(HeroTest, TheCarriedObjectGoesInFrontOfTheHero) {
  startHero(220, herofix::kFloorY);
  CActor* carried = newInstance<CActor>();
  carried->facingLeft = 0;
  carried->boxRel->elements()[0] = -20;
  carried->box->elements()[0] = 100;  // its box in the level plays no part
  hero->facingLeft = 1;
  hero->carriedActor = carried;
  hero->setAnim(213);
  hero->updateState();
  EXPECT_FALSE(hero->facingLeft);  // the hero takes the object's facing
  // Its left edge on the hero's right edge (20): 40 px ahead.
  EXPECT_EQ(carried->x, 220 + 40);
  EXPECT_EQ(carried->y, herofix::kFloorY);
  // xFixed follows the new x: 260 << 8.
  EXPECT_EQ(carried->xFixed, 260 << 8);
  // Facing left, the object goes 40 px to the left.
  carried->facingLeft = 1;
  hero->updateState();
  EXPECT_TRUE(hero->facingLeft);
  EXPECT_EQ(carried->x, 220 - 40);
}

TEST_F(HeroTest, TheGadgetAtADistanceDrawsALineToItsObject) {
  startHero(220, herofix::kFloorY);
  CActor_Statics& s = statics()->CActor;
  // The actors array has three slots, with the hero in slot 0 and the target in slot 2; the
  // gadget's params[2] names slot 2.
  s.actors = newObjectArray(nullptr, 3);
  s.actors->elements()[0] = hero;
  CActor* gadget = newInstance<CActor>();
  gadget->params = newIntArray(3);
  gadget->params->elements()[2] = 2;
  CActor* target = newInstance<CActor>();
  target->x = 400;
  target->y = 150;
  target->stateTimer = 9;
  s.actors->elements()[2] = target;
  hero->gadgetObject = gadget;
  hero->facingLeft = 1;
  hero->setAnim(193);
  // At sprite frame 6 no line is drawn. At frame 11 the line appears and the target's stateTimer
  // is reset to 0.
  hero->spriteFrame = 6;
  hero->updateState();
  EXPECT_TRUE(liveElements().empty());
  hero->spriteFrame = 11;
  hero->updateState();
  EXPECT_EQ(target->stateTimer, 0);
  EXPECT_EQ(target->startFacingLeft, 1);
  auto live = liveElements();
  ASSERT_EQ(live.size(), 1u);
  // The line starts at 220 - 15, that is 15 px in front of the left-facing hero, and 45 px above
  // its feet. It ends at the target's (400, 150).
  EXPECT_EQ(live[0], (std::vector<int32_t>{2, 0x4D483F, 220 - 15, herofix::kFloorY - 45, 400, 150, 0, 1, 1}));
  // A link to an actor the level does not have draws nothing.
  gadget->params->elements()[2] = 7;
  // All 40 element slots are removed first, so an empty list afterwards can only come from the new
  // update.
  for (int32_t i = 0; i < 40; ++i) CGame::removeElement(i);
  hero->updateState();
  EXPECT_TRUE(liveElements().empty());
}
