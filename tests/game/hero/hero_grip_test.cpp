// The hero and the pushable blocks: gripping, dragging, kicking, letting
// go, climbing onto a block and riding one along its path.
#include <gtest/gtest.h>

#include "game/framework/CGame.h"
#include "game/hero/hero_keys.h"
#include "tests/game/actors/block_fixture.h"

namespace {
using herokeys::kUp;
using herokeys::kLeft;
using herokeys::kRight;
using herokeys::kFire;

using blockfix::blockRecord;
using blockfix::heroRecord;


class HeroGrip : public BlockTest {
 protected:
  // A block at (159, 399) and the hero beside it on its left, facing it,
  // linked by the block (grab state 1).
  void besideBlock(int16_t anim = 1) {
    block = blockWithHeroBeside(anim);
    h = hero();
    ASSERT_EQ(h->grabbedBody, block);
    ASSERT_EQ(h->grabState, 1);
  }
  // One frame of the block and the hero's grab machine with these keys.
  void step(uint32_t pressed, uint32_t held = 0) {
    block->update();
    keys(pressed, held);
    h->updateGrab();
  }
  // The same with the hero's animation between them, as a frame runs.
  void frame(uint32_t pressed, uint32_t held = 0) {
    block->update();
    h->updateAnimation();
    h->updateAnimationEvents();
    keys(pressed, held);
    h->updateGrab();
  }
  // Grips the block with a press of fire.
  void grip() {
    keys(key(kFire));
    h->updateGrab();
    ASSERT_EQ(h->grabState, 2);
  }

  CActor* block = nullptr;
  CHero* h = nullptr;
};

TEST_F(HeroGrip, FireBesideABlockGripsItAtOnce) {
  besideBlock();
  h->x = 97;  // a little away: the grip puts him at the block
  keys(key(kFire));
  h->updateGrab();
  EXPECT_EQ(h->grabState, 2);
  EXPECT_EQ(h->anim, 29);
  EXPECT_EQ(h->queuedAnim, 29);
  EXPECT_EQ(h->x, 159 - (20 + 40));
  EXPECT_EQ(h->xFixed, h->x << 8);
  EXPECT_EQ(h->y, 399);
  EXPECT_EQ(h->stateTimer, 0);
  EXPECT_EQ(h->grabCounter, 4);
}

TEST_F(HeroGrip, PushingTowardsABlockGripsItAfterThreeFrames) {
  besideBlock();
  for (int i = 1; i <= 2; ++i) {
    keys(0, key(kRight));
    h->updateGrab();
    EXPECT_EQ(h->grabCounter, i);
    EXPECT_EQ(h->grabState, 1);
  }
  keys(0, key(kRight));
  h->updateGrab();
  EXPECT_EQ(h->grabState, 2);
  EXPECT_EQ(h->anim, 29);
}

TEST_F(HeroGrip, OnlyTheGripPosesCountAndLettingTheKeyGoStartsAgain) {
  besideBlock();
  keys(0, key(kRight));
  h->updateGrab();
  keys(0, 0);
  h->updateGrab();
  EXPECT_EQ(h->grabCounter, 0);
  h->setAnim(31);
  for (int i = 0; i < 4; ++i) {
    keys(0, key(kRight));
    h->updateGrab();
  }
  EXPECT_EQ(h->grabCounter, 0);
  EXPECT_EQ(h->grabState, 1);
  // Pressing away from the block does not count.
  h->setAnim(54);
  keys(0, key(kLeft));
  h->updateGrab();
  EXPECT_EQ(h->grabCounter, 0);
}

TEST_F(HeroGrip, FireHeldSixFramesKicksTheBlock) {
  besideBlock();
  grip();
  for (int i = 1; i <= 5; ++i) {
    step(0, key(kFire));
    EXPECT_EQ(h->stateTimer, i);
    EXPECT_EQ(h->anim, 29);
  }
  step(0, key(kFire));
  EXPECT_EQ(h->anim, 191);
  // 191 runs its four frames, then the kick.
  for (int i = 0; i < 4 && h->anim == 191; ++i) {
    h->updateAnimation();
    step(0, key(kFire));
  }
  EXPECT_EQ(h->anim, 192);
  EXPECT_EQ(h->grabState, 7);
  EXPECT_EQ(h->stateTimer, 0);
  EXPECT_EQ(h->grabCounter, 0);
  block->update();
  EXPECT_EQ(block->state, 8);
  EXPECT_EQ(h->grabbedBody, nullptr);
  keys(0, 0);
  h->updateGrab();
  EXPECT_EQ(h->grabState, 0);
}

TEST_F(HeroGrip, LettingGoPutsTheHeroABoxWidthAndFortyPixelsFromTheBlock) {
  struct Case {
    const char* name;
    uint32_t pressed, held;
    bool letsGo;
  };
  const Case cases[] = {
      {"fire pressed", key(kFire), 0, true},
      {"a direction held", 0, key(kLeft), false},
      {"nothing held after a fire grip", 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    besideBlock();
    grip();
    h->x = 90;
    keys(c.pressed, c.held);
    h->updateGrab();
    EXPECT_EQ(h->grabState == 0, c.letsGo);
    if (c.letsGo) {
      EXPECT_EQ(h->anim, 54);
      EXPECT_EQ(h->x, 99);
      EXPECT_EQ(h->grabbedBody, nullptr);
      EXPECT_EQ(h->grabCounter, 0);
    }
  }
  // Gripped by pushing, the grip lasts only while a direction is held.
  besideBlock();
  for (int i = 0; i < 3; ++i) {
    keys(0, key(kRight));
    h->updateGrab();
  }
  ASSERT_EQ(h->grabState, 2);
  keys(0, 0);
  h->updateGrab();
  EXPECT_EQ(h->grabState, 0);
  EXPECT_EQ(h->anim, 54);
}

TEST_F(HeroGrip, ABlockBackAtRestEndsTheGrip) {
  besideBlock();
  grip();
  block->state = 0;
  keys(0, 0);
  h->updateGrab();
  EXPECT_EQ(h->grabState, 0);
  EXPECT_EQ(h->grabbedBody, nullptr);
  EXPECT_EQ(h->anim, 54);
}

TEST_F(HeroGrip, LeftAndRightDragTheBlockBySize) {
  struct Case {
    int16_t blockAnim;
    bool facingLeft;
    int key;
    int32_t heroAnim, heroQueued, blockAnimAfter;
  };
  const Case cases[] = {
      {1, false, kLeft, 27, 26, 16},  {1, false, kRight, 30, 29, 15}, {12, false, kLeft, 27, 26, 18},
      {12, false, kRight, 30, 29, 17}, {0, false, kLeft, 27, 26, 14},  {0, false, kRight, 30, 29, 13},
      {1, true, kRight, 27, 26, 15},   {1, true, kLeft, 30, 29, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "block " << c.blockAnim << " left " << c.facingLeft << " key " << c.key);
    start({blockRecord(159, 399, c.blockAnim), heroRecord(99, 399)});
    block = actor(0);
    h = hero();
    placeHero(c.facingLeft ? 219 : 99, 399, c.facingLeft);
    block->update();
    ASSERT_EQ(h->grabbedBody, block);
    grip();
    h->stateTimer = 3;
    keys(0, key(c.key));
    h->updateGrab();
    EXPECT_EQ(h->anim, c.heroAnim);
    EXPECT_EQ(h->queuedAnim, c.heroQueued);
    EXPECT_EQ(h->stateTimer, 0);
    EXPECT_EQ(block->anim, c.blockAnimAfter);
    EXPECT_EQ(block->spriteFrame, 0);
    EXPECT_EQ(block->state, 2);
  }
}

TEST_F(HeroGrip, ADragGoesOnWhileTheKeyIsHeld) {
  besideBlock();
  grip();
  step(0, key(kRight));
  ASSERT_EQ(h->anim, 30);
  ASSERT_EQ(block->state, 2);
  for (int i = 0; i < 6; ++i) frame(0, key(kRight));
  EXPECT_EQ(h->grabState, 2);
  EXPECT_EQ(block->state, 2);
  EXPECT_GT(block->x, 159);
}

TEST_F(HeroGrip, UpClimbsOntoTheGrippedBlock) {
  besideBlock();
  grip();
  keys(key(kUp));
  h->updateGrab();
  EXPECT_EQ(h->anim, 44);
  EXPECT_EQ(h->queuedAnim, 54);
  EXPECT_EQ(h->grabState, 0);
  EXPECT_EQ(h->grabbedBody, nullptr);
  EXPECT_EQ(h->x, 99);  // one back, then his front on the last pixel of its column
  // With a ceiling over the block there is no climbing.
  besideBlock();
  grip();
  setCell(3, 6, blockfix::kSolid);
  keys(key(kUp));
  h->updateGrab();
  EXPECT_EQ(h->grabState, 2);
  EXPECT_EQ(h->anim, 29);
}

TEST_F(HeroGrip, WithoutABlockAGripEndsWithAStepBack) {
  besideBlock();
  grip();
  h->grabbedBody = nullptr;
  h->x = 97;
  statics()->CGame.keys.keysHeld = key(kRight);
  h->updateGrab();
  EXPECT_EQ(h->grabState, 0);
  EXPECT_EQ(h->anim, 87);
  EXPECT_EQ(h->queuedAnim, 86);
  EXPECT_EQ(h->x, 99 - 40);  // his front on the last pixel of its column, one tile back
  EXPECT_EQ(statics()->CGame.keys.keysHeld.load(), 0u);
  // In any other grab state only the state goes.
  h->grabState = 6;
  h->setAnim(54);
  h->updateGrab();
  EXPECT_EQ(h->grabState, 0);
  EXPECT_EQ(h->anim, 54);
}

TEST_F(HeroGrip, StandingOnADroppingBlockStartsItsCountdownAndTheHeroFallsWithIt) {
  start({blockRecord(159, 199, 2, 0), heroRecord(159, 119)});
  block = actor(0);
  h = hero();
  placeHero(159, 119, false);
  block->update();
  ASSERT_EQ(h->grabbedBody, block);
  keys(0, 0);
  h->updateGrab();
  EXPECT_EQ(h->grabState, 4);
  EXPECT_EQ(block->state, 4);
  h->updateGrab();
  EXPECT_EQ(h->grabState, 4);
  block->vy = 4000;
  h->fallStartY = 50;
  h->updateGrab();
  EXPECT_EQ(h->anim, 31);
  EXPECT_EQ(h->fallStartY, 0);
  EXPECT_EQ(h->grabState, 0);
  EXPECT_EQ(h->grabbedBody, nullptr);
}

TEST_F(HeroGrip, TheHeroRidesABlockAlongItsPathAndFallsOffWhenLeftBehind) {
  setPaths({{{{159, 199, 0, 10}, {359, 199, 0, 5}}, -1}});
  start({blockRecord(159, 199, 1, 0, 0), heroRecord(159, 119)});
  block = actor(0);
  h = hero();
  // The block waits at its start until the hero sets it off.
  block->vx = 0;
  block->pathStarted = 0;
  placeHero(159, 119, false);
  block->state = 6;
  block->update();
  ASSERT_EQ(h->grabState, 6);
  keys(key(kFire));
  h->updateGrab();
  EXPECT_EQ(block->state, 6);
  EXPECT_GT(block->vx, 0);
  EXPECT_EQ(h->anim, 180);
  EXPECT_EQ(h->queuedAnim, 54);
  EXPECT_TRUE(h->facingLeft);  // the block runs right: he turns around
  // While it moves he keeps its x.
  block->update();
  keys(0, 0);
  h->updateGrab();
  EXPECT_EQ(h->x, block->x);
  EXPECT_EQ(h->grabState, 6);
  // Left behind by 40 px he falls.
  h->setX(block->x - 40);
  h->updateGrab();
  EXPECT_EQ(h->anim, 31);
  EXPECT_EQ(h->grabState, 0);
}

TEST_F(HeroGrip, TheHeroIsDrawnWithABlockThatSways) {
  start({blockRecord(159, 399, 1), heroRecord(159, 319)});
  block = actor(0);
  h = hero();
  placeHero(159, 319, false);
  block->update();
  ASSERT_EQ(h->grabState, 1);
  h->grabState = 6;
  block->setAnim(2);
  int32_t* box = block->boxRel->elements();
  box[0] = -30;
  box[2] = 40;
  keys(0, 0);
  h->paintOffsetY = 7;
  h->updateGrab();
  EXPECT_EQ(h->paintOffsetX, 5);
  EXPECT_EQ(h->paintOffsetY, 0);
  // A sunk block bobbing: its collision box and frame rectangle differ.
  block->setAnim(8);
  box[0] = -30;
  box[1] = -60;
  box[2] = 40;
  h->updateGrab();
  EXPECT_EQ(h->paintOffsetX, 0);
  EXPECT_EQ(h->paintOffsetY, (-40 - -30) - -80 + -60);
}

}  // namespace

namespace {

// The level's frame: the lists, every listed actor's update, then the hero's.
class HeroGripFrames : public HeroGrip {
 protected:
  void levelFrame(uint32_t pressed, uint32_t held = 0) {
    keys(pressed, held);
    CActor::buildActiveLists(0, 0);
    CActor::updateActive();
  }
};

TEST_F(HeroGripFrames, AGripAndADragRunThroughTheLevelsFrame) {
  besideBlock();
  // Standing against the block's footprint he bumps into it, then stands.
  for (int i = 0; i < 6; ++i) levelFrame(0);
  EXPECT_EQ(h->anim, 58);
  EXPECT_EQ(h->grabState, 1);
  levelFrame(key(kFire));
  EXPECT_EQ(h->grabState, 2);
  EXPECT_EQ(h->anim, 29);
  // Right held: he pushes, and the block moves away from him.
  for (int i = 0; i < 8; ++i) levelFrame(0, key(kRight));
  EXPECT_EQ(block->state, 2);
  EXPECT_GT(block->x, 159);
  EXPECT_TRUE(markedCells().empty());
  // Released: the block settles where it is and the grip ends beside it.
  levelFrame(0);
  levelFrame(0);
  EXPECT_EQ(block->state, 0);
  EXPECT_EQ((block->x - 159) % 10, 0);
  EXPECT_EQ(markedCells(), cellsOf((block->x - 39) / 40, 8, 2, 2));
  EXPECT_NE(h->grabState, 2);
  EXPECT_EQ(h->x, block->x - 60);
}

}  // namespace
