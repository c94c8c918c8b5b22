// Pushable blocks at play: the hero against a block, the link to the hero,
// pushing, kicking, falling, sinking, hanging blocks shot down or counted
// down, blocks on paths, the guards they carry, removal and restart.
#include <gtest/gtest.h>

#include "game/framework/CGame.h"
#include "tests/game/actors/block_fixture.h"

namespace {

using blockfix::blockRecord;
using blockfix::heroRecord;

// Adds two helpers to the block fixture: running a block's frames, and a block hanging in mid-air.
class BlockBehaviour : public BlockTest {
 protected:
  // Runs the block's frame n times.
  void frames(CActor* b, int n) {
    // Each update is one game frame, so n frames of a block in a drag animation move it 10·n px.
    for (int i = 0; i < n; ++i) b->update();
  }
  // A block hanging at (159, 199) with no floor under it, its frame taken.
  CActor* hangingBlock(int16_t anim) {
    start({blockRecord(159, 199, anim, 0)});
    CActor* b = actor(0);
    b->update();
    return b;
  }
};

// The block at (159, 399) has animation 1 and is 80 px tall, so its top is y 320 and the hero
// standing on it has y 319. Mode 1 accepts the hero on top or hanging at either side. Mode 2 also
// accepts him on the floor beside it and facing it. The top allows one pixel above: y 318 passes
// and 317 fails. Beside it on the left, x 80 still passes and 79 fails.
TEST_F(BlockBehaviour, TheHeroIsAgainstABlockOnItAtItsSideOrBesideIt) {
  start({blockRecord(159, 399, 1), heroRecord(99, 399)});
  CActor* b = actor(0);
  b->update();
  struct Case {
    const char* name;
    int32_t x, y;
    bool facingLeft;
    int32_t anim;
    bool mode1, mode2;
  };
  const Case cases[] = {
      {"on it", 159, 319, false, 54, true, true},
      {"on it, one px higher", 120, 318, false, 54, true, true},
      {"on it, two px higher", 159, 317, false, 54, false, false},
      {"off its x by 40", 199, 319, false, 54, false, false},
      {"hanging at its left side", 99, 350, false, 48, true, true},
      {"hanging at its right side", 219, 350, true, 47, true, true},
      {"hanging too far", 79, 350, false, 48, false, false},
      {"hanging above it", 99, 300, false, 46, false, false},
      {"beside it on the floor", 99, 399, false, 54, false, true},
      {"beside it, 20 px further", 79, 399, false, 54, false, false},
      {"beside it, 19 px further", 80, 399, false, 54, false, true},
      {"beside it, facing away", 99, 399, true, 54, false, false},
      {"beside it, facing left", 219, 399, true, 54, false, true},
      {"one row below", 99, 440, false, 54, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    placeHero(c.x, c.y, c.facingLeft, c.anim);
    EXPECT_EQ(CActor::isHeroAgainstBlock(b, 1), c.mode1);
    EXPECT_EQ(CActor::isHeroAgainstBlock(b, 2), c.mode2);
    // Mode 0 answers only for blocks in animation 2 or 20.
    EXPECT_FALSE(CActor::isHeroAgainstBlock(b, 0));
  }
  b->setAnim(2);
  placeHero(159, 319, false);
  EXPECT_TRUE(CActor::isHeroAgainstBlock(b, 0));
  // A block of class 4 is 120 px tall.
  b->hitPoints = 4;
  EXPECT_FALSE(CActor::isHeroAgainstBlock(b, 1));
  placeHero(159, 279, false);
  EXPECT_TRUE(CActor::isHeroAgainstBlock(b, 1));
  // A null block answers false rather than being dereferenced by the shown test path.
  EXPECT_FALSE(CActor::isHeroAgainstBlock(nullptr, 2));
}

// Linking sets the block to state 1, makes it the hero's grabbedBody with grabState 1, and resets
// grabCounter to 0. When the hero walks away, the block returns to state 0 and clears the link. If
// the link already points at another object, the block still drops to 0 but leaves that link
// alone.
TEST_F(BlockBehaviour, ABlockLinksToTheHeroBesideItAndLetsGoWhenHeLeaves) {
  start({blockRecord(159, 399, 1), heroRecord(99, 399)});
  CActor* b = actor(0);
  CHero* h = hero();
  placeHero(20, 399, false);
  b->update();
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(h->grabbedBody, nullptr);
  placeHero(99, 399, false);
  h->grabCounter = 5;
  b->update();
  EXPECT_EQ(b->state, 1);
  EXPECT_EQ(h->grabbedBody, b);
  EXPECT_EQ(h->grabState, 1);
  EXPECT_EQ(h->grabCounter, 0);
  b->update();
  EXPECT_EQ(b->state, 1);
  EXPECT_EQ(b->vx, 0);
  placeHero(20, 399, false);
  b->update();
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(h->grabbedBody, nullptr);
  // Linked to another object meanwhile: the block only drops back to rest.
  placeHero(99, 399, false);
  b->update();
  // A bare actor stands in as whatever else the hero might be holding.
  CActor* other = newInstance<CActor>();
  h->grabbedBody = other;
  b->update();
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(h->grabbedBody, other);
}

// The hero at (160, 319) stands on the first block's top. The second block spans x 200..279 and y
// 240..319, so he is right beside it. The second block takes him over even though the first block
// is held, because he is standing on the first.
TEST_F(BlockBehaviour, AHeldBlockKeepsTheHeroFromOthersUnlessHeStandsOnIt) {
  // Block 0 and block 1 side by side on different heights: the hero on
  // block 0 stands right beside block 1.
  start({blockRecord(159, 399, 1), blockRecord(239, 319, 1, 0), heroRecord(99, 399)});
  CActor* first = actor(0);
  CActor* second = actor(1);
  CHero* h = hero();
  first->update();
  second->update();
  placeHero(160, 319, false);
  h->grabbedBody = first;
  h->grabState = 1;
  second->update();
  EXPECT_EQ(second->state, 1);
  EXPECT_EQ(h->grabbedBody, second);
  // Held and beside the first one (not on it): the second one leaves him alone.
  second->setState(0);
  placeHero(99, 399, false);
  h->grabbedBody = first;
  // Moved onto the first block's own spot, so the hero at x 99 is beside it. He holds the first
  // block without standing on it, so the second leaves the link as it is.
  second->setPosition(159, 399);
  second->update();
  EXPECT_EQ(second->state, 0);
  EXPECT_EQ(h->grabbedBody, first);
}

// Hero animation 192 kicks the block. vx 5120 is 20 px a frame in 8.8 fixed point. The kick
// releases the hero's grip and clears the block's marked cells while it slides. Six frames move it
// from 159 to 279, and the seventh settles it. At x 279 it covers x 240..319, so it re-marks
// columns 6 and 7, rows 8 and 9.
TEST_F(BlockBehaviour, AKickedBlockSlidesAtMostSixFramesThenSettles) {
  CActor* b = blockWithHeroBeside();
  CHero* h = hero();
  ASSERT_EQ(b->state, 1);
  h->setAnim(192);
  b->update();
  EXPECT_EQ(b->state, 8);
  EXPECT_EQ(b->vx, 5120);
  EXPECT_EQ(h->grabbedBody, nullptr);
  EXPECT_TRUE(markedCells().empty());
  EXPECT_EQ(b->x, 179);
  frames(b, 5);
  EXPECT_EQ(b->x, 279);
  EXPECT_EQ(b->state, 8);
  b->update();
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(b->x, 279);  // 120 px in all
  EXPECT_EQ(b->vx, 0);
  EXPECT_EQ(markedCells(), cellsOf(6, 8, 2, 2));
}

// Column 6 is solid on the floor-level row 9. The block stops at x 199, whose right edge 239 ends
// column 5. It then marks columns 4 and 5.
TEST_F(BlockBehaviour, AKickedBlockStopsAtAWall) {
  tile(6, 9) = blockfix::kSolid;
  CActor* b = blockWithHeroBeside();
  CHero* h = hero();
  h->setAnim(192);
  frames(b, 3);
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(b->x, 199);
  EXPECT_EQ(markedCells(), cellsOf(4, 8, 2, 2));
}

// The solid cell sits in column 5, right next to the block. The first kick frame ends the slide at
// x 159 and re-marks the original cells.
TEST_F(BlockBehaviour, AKickTowardsAWallRightAwayStopsAtOnce) {
  tile(5, 9) = blockfix::kSolid;
  CActor* b = blockWithHeroBeside();
  hero()->setAnim(192);
  b->update();
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(b->x, 159);
  EXPECT_EQ(markedCells(), cellsOf(3, 8, 2, 2));
}

// grabState 2 with hero animation 30 pushes the block. Block animation 15 carries it 10 px a
// frame, so four frames take x from 159 to 199. When the hero switches to animation 29, the block
// settles back to animation 1. It then marks columns 4 and 5, the columns x 160..239 covers.
TEST_F(BlockBehaviour, APushedBlockMovesWithItsAnimationAndSettlesWhenTheHeroStops) {
  CActor* b = blockWithHeroBeside();
  CHero* h = hero();
  h->grabState = 2;
  h->setAnim(30);
  b->setAnim(15);
  b->spriteFrame = 0;
  b->setState(2);
  EXPECT_EQ(b->state, 2);
  EXPECT_TRUE(markedCells().empty());
  frames(b, 4);
  EXPECT_EQ(b->state, 2);
  EXPECT_EQ(b->x, 199);
  h->setAnim(29);
  b->update();
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(b->anim, 1);
  EXPECT_EQ(markedCells(), cellsOf(4, 8, 2, 2));
}

// setState(2) settles the block at once when the next column is solid. Its marks stay on columns 3
// and 4.
TEST_F(BlockBehaviour, APushAgainstAWallEndsAtOnce) {
  tile(5, 9) = blockfix::kSolid;
  CActor* b = blockWithHeroBeside();
  hero()->setAnim(30);
  b->setAnim(15);
  b->setState(2);
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(b->anim, 1);
  EXPECT_EQ(markedCells(), cellsOf(3, 8, 2, 2));
}

// Once the floor cells under the block are gone, setState(2) goes straight to falling (state 5).
// This frees the hero: grab cleared, animation 87 with 86 queued. While falling the block holds
// the always-active flag, and drops it on landing. The block lands on row 14 (y 560..599) at y
// 559, sets shakeY to -10, and marks rows 12 and 13. It hits the guard under it with kind 35 and
// amount 100, and lastAttacker 0 is the block's own actorId. The guard at x 300..340 is missed.
TEST_F(BlockBehaviour, ABlockPushedOffTheFloorFallsHurtsWhatIsUnderItAndShakesTheScreen) {
  CActor* b = blockWithHeroBeside();
  CHero* h = hero();
  h->grabState = 2;
  h->setAnim(30);
  // The floor goes from under the block and far below the level continues.
  for (int row : {10}) {
    setCell(3, row, blockfix::kEmpty);
    setCell(4, row, blockfix::kEmpty);
  }
  setCell(3, 14, blockfix::kSolid);
  setCell(4, 14, blockfix::kSolid);
  b->setAnim(15);
  b->setState(2);
  EXPECT_EQ(b->state, 5);
  EXPECT_EQ(h->grabbedBody, nullptr);
  EXPECT_EQ(h->grabState, 0);
  EXPECT_EQ(h->anim, 87);
  EXPECT_EQ(h->queuedAnim, 86);
  EXPECT_EQ(b->vy, 4000);
  EXPECT_EQ(b->anim, 1);
  EXPECT_TRUE(b->hasFlag(CActor::kFlagAlwaysActive));

  RecordingGuard* below = addRecordingGuard(140, 480, 180, 559);
  RecordingGuard* aside = addRecordingGuard(300, 480, 340, 559);
  statics()->CGame.camera.shakeY = 0;
  // Capped at 30 frames, so a block that never lands ends the loop.
  for (int i = 0; i < 30 && b->state == 5; ++i) b->update();
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(b->y, 559);
  EXPECT_EQ(b->x, 159);
  EXPECT_EQ(statics()->CGame.camera.shakeY, -10);
  EXPECT_FALSE(b->hasFlag(CActor::kFlagAlwaysActive));
  EXPECT_EQ(markedCells(), cellsOf(3, 12, 2, 2));
  EXPECT_GE(below->hits, 1);
  EXPECT_EQ(below->lastKind, 35);
  EXPECT_EQ(below->lastAmount, 100);
  EXPECT_EQ(below->lastAttacker, 0);
  EXPECT_EQ(aside->hits, 0);
}

// The block falls from y 199 onto a recording hero installed as the level's hero. His box spans y
// 319..399 under it, and he should get the same kind-35 hit a guard gets.
TEST_F(BlockBehaviour, AFallingBlockHurtsTheHeroUnderIt) {
  start({blockRecord(159, 199, 0, 0)});
  CActor* b = actor(0);
  b->update();
  auto* h = newInstance<RecordingHero>();
  h->hits = 0;
  h->actorType = CActor::kHeroType;
  h->actorId = 1;
  h->setPosition(159, 399);
  int32_t* box = h->boxRel->elements();
  box[0] = -20;
  box[1] = -80;
  box[2] = 20;
  box[3] = 0;
  statics()->CActor.hero = h;
  b->setState(5);
  for (int i = 0; i < 30 && b->state == 5; ++i) b->update();
  EXPECT_EQ(b->state, 0);
  EXPECT_GE(h->hits, 1);
  EXPECT_EQ(h->lastKind, 35);
  EXPECT_EQ(h->lastAmount, 100);
}

// Entering state 5 acts on the hero at once: a standing hero (animation 54) under the block
// switches to animation 69 with 31 queued.
TEST_F(BlockBehaviour, AFallingBlockOfClassTwoSendsAStandingHeroDown) {
  start({blockRecord(159, 199, 1, 0), heroRecord(159, 230)});
  CActor* b = actor(0);
  b->update();
  placeHero(159, 230, false);
  b->setState(5);
  EXPECT_EQ(hero()->anim, 69);
  EXPECT_EQ(hero()->queuedAnim, 31);
  // Not standing: nothing.
  b->setState(0);
  placeHero(159, 230, false, 31);
  b->setState(5);
  EXPECT_EQ(hero()->anim, 31);
}

// Column 3, rows 5..9, are cells a block does not fall onto, and the water line is at y 230. The
// block comes to rest sunk: hitPoints 0x101, animation 7, bottom aligned to a tile edge ((y + 1) %
// 40 == 0), and below the water line. A later setState(3) leaves it in animation 7 and state 0.
TEST_F(BlockBehaviour, ABlockLandingInDeepWaterSinksAndStaysSunk) {
  for (int row = 5; row <= 9; ++row) tile(3, row) = blockfix::kHolds;
  statics()->CGame.levelObjects.waterLine = 230;
  start({blockRecord(159, 199, 0, 0)});
  CActor* b = actor(0);
  b->update();
  b->setState(5);
  for (int i = 0; i < 30 && b->state == 5; ++i) b->update();
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(b->hitPoints, 0x101);
  EXPECT_EQ(b->anim, 7);
  EXPECT_EQ((b->y + 1) % 40, 0);
  EXPECT_GT(b->y, 230);
  EXPECT_EQ(b->effectCounter & 0xFF, 1);  // the splash started under the water line
  b->setState(3);
  EXPECT_EQ(b->anim, 7);
  EXPECT_EQ(b->state, 0);
}

// Each case is a block animation, a hit kind, the expected state, and the expected 0x100 bit of
// effectCounter. Kinds 5 and 29 drop the block and set the bit. Kind 4 on animation 0 drops it
// without the bit. Kind 39 does nothing. Kind 25 starts the countdown (state 4).
TEST_F(BlockBehaviour, AHangingBlockDropsWhenShotAndOnlyThen) {
  struct Case {
    int16_t anim;
    int32_t kind;
    int32_t state;
    int32_t anchor;
  };
  const Case cases[] = {{1, 5, 5, 0x100}, {0, 4, 5, 0}, {20, 29, 5, 0x100}, {1, 39, 0, 0}, {1, 25, 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anim << " kind " << c.kind);
    CActor* b = hangingBlock(c.anim);
    b->onHit(nullptr, c.kind, 100);
    EXPECT_EQ(b->state, c.state);
    EXPECT_EQ(b->effectCounter & 0x100, c.anchor);
  }
  // A block on the floor ignores shots.
  start({blockRecord(159, 399, 1)});
  actor(0)->update();
  actor(0)->onHit(nullptr, 5, 100);
  EXPECT_EQ(actor(0)->state, 0);
}

// Kind 25 gives state 4 with a 30-frame timer that falls by one each update. After 1 + 28 updates
// the timer is 1 and the block is still waiting. The 30th update drops it into state 5.
TEST_F(BlockBehaviour, ACountdownShowsItsGaugeThenTheBlockFalls) {
  CActor* b = hangingBlock(1);
  statics()->CGame.camera.cameraX = 100;
  statics()->CGame.camera.cameraY = 50;
  b->onHit(nullptr, 25, 100);
  ASSERT_EQ(b->state, 4);
  EXPECT_EQ(b->stateTimer, 30);
  b->update();
  const auto live = liveElements();
  ASSERT_EQ(live.size(), 1u);
  // In the gauge's element, 59 and 149 are the block's position minus the camera: 159 − 100 and
  // 199 − 50.
  EXPECT_EQ(live[0], (std::vector<int32_t>{6, 59, 149, 30, 30, 0, 0, 1, 1}));
  EXPECT_EQ(b->stateTimer, 29);
  frames(b, 28);
  EXPECT_EQ(b->state, 4);
  b->update();
  EXPECT_EQ(b->state, 5);
}

// The path runs 200 px from x 159 to x 359 over node 0's 10 frames, which gives vx 5120 (20 px a
// frame). Starting the path clears the block's marks and its tile collision. The hero at y 119
// stands on its top (y 120) and is linked with grabState 6. He never moves, so by the end of the
// path the link is gone. At rest the block marks columns 8 and 9, rows 3 and 4, and it keeps the
// always-active flag.
TEST_F(BlockBehaviour, ABlockOnAPathCarriesTheHeroAndRestsAtItsEnd) {
  setPaths({{{{159, 199, 0, 10}, {359, 199, 0, 5}}, -1}});
  start({blockRecord(159, 199, 1, 0, 0), heroRecord(159, 119)});
  CActor* b = actor(0);
  CHero* h = hero();
  EXPECT_EQ(b->state, 6);
  EXPECT_EQ(b->vx, 5120);  // 200 px in 10 frames
  EXPECT_EQ(b->vy, 0);
  EXPECT_EQ(b->tileCollision, 0);
  EXPECT_TRUE(markedCells().empty());  // cleared as it started moving
  placeHero(159, 119, false);
  b->update();
  EXPECT_EQ(h->grabbedBody, b);
  EXPECT_EQ(h->grabState, 6);
  EXPECT_EQ(b->x, 179);
  frames(b, 9);
  EXPECT_EQ(b->x, 359);
  EXPECT_EQ(b->state, 6);
  // The hero did not follow: the link to him is dropped.
  EXPECT_EQ(h->grabbedBody, nullptr);
  b->update();
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(b->x, 359);
  EXPECT_EQ(b->vx, 0);
  EXPECT_EQ(markedCells(), cellsOf(8, 3, 2, 2));
  EXPECT_TRUE(b->hasFlag(CActor::kFlagAlwaysActive));
}

// Only the guard whose restingOn is the block moves with it, by exactly the block's vx and vy in
// 8.8 fixed point. The second node is 50 px higher, so vy is non-zero. The guard without the link
// keeps (150, 119).
TEST_F(BlockBehaviour, GuardsLyingOnABlockMoveWithIt) {
  setPaths({{{{159, 199, 0, 10}, {359, 149, 0, 5}}, -1}});
  start({blockRecord(159, 199, 1, 0, 0)});
  CActor* b = actor(0);
  RecordingGuard* on = addRecordingGuard(140, 60, 180, 119);
  RecordingGuard* off = addRecordingGuard(140, 60, 180, 119);
  on->restingOn = b;
  on->setPosition(150, 119);
  off->setPosition(150, 119);
  b->update();
  EXPECT_EQ(on->xFixed, (150 << 8) + b->vx);
  EXPECT_EQ(on->yFixed, (119 << 8) + b->vy);
  EXPECT_EQ(on->x, on->xFixed >> 8);
  EXPECT_EQ(on->y, on->yFixed >> 8);
  EXPECT_EQ(off->x, 150);
  EXPECT_EQ(off->y, 119);
}

// Animation 12 is a 2 x 3 tile block, so it marks columns 3 and 4, rows 7..9. Command 0 returns
// false, removes the marks, and leaves the block done, disabled and finished.
TEST_F(BlockBehaviour, ACommandRemovesTheBlockForGood) {
  start({blockRecord(159, 399, 12)});
  CActor* b = actor(0);
  EXPECT_EQ(markedCells(), cellsOf(3, 7, 2, 3));
  EXPECT_FALSE(b->onCommand(0, nullptr));
  EXPECT_TRUE(markedCells().empty());
  EXPECT_EQ(b->done, 1);
  EXPECT_TRUE(b->hasFlag(CActor::kFlagDisabled));
  EXPECT_EQ(b->activity, CActor::kFinished);
  // The restart keeps it gone.
  b->saveState();
  // The marks are wiped so the test can check whether restoreState puts them back. For a removed
  // block it must not.
  CGame::clearCollisionMarks();
  b->restoreState();
  EXPECT_TRUE(markedCells().empty());
  EXPECT_EQ(b->done, 1);
}

// The state was saved mid-push (state 2) at (159, 399). Restoring returns the block to that spot,
// but at rest: state 0, animation 1, and its 2 x 2 cells marked again.
TEST_F(BlockBehaviour, ARestartSettlesABlockThatWasBeingPushed) {
  CActor* b = blockWithHeroBeside();
  b->state = 2;
  b->saveState();
  b->setPosition(400, 100);
  b->state = 5;
  CGame::clearCollisionMarks();
  b->restoreState();
  EXPECT_EQ(b->x, 159);
  EXPECT_EQ(b->y, 399);
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(b->anim, 1);
  EXPECT_EQ(markedCells(), cellsOf(3, 8, 2, 2));
}

}  // namespace
