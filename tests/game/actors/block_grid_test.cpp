// Pushable blocks on the grid: set-up and reset, footprints by size class,
// the one-step move test, the hero-in-reach test and the loss of floor.
#include <gtest/gtest.h>

#include "tests/game/actors/block_fixture.h"

namespace {

using blockfix::blockRecord;
using blockfix::heroRecord;

// BlockGrid adds nothing to BlockTest. It only groups the set-up, reset, reach and floor-loss
// tests under one name.
class BlockGrid : public BlockTest {};

// Each case pairs an animation with the hit points and footprint that set-up must give it. For
// example, anim 12 marks cellsOf(3, 7, 2, 3), anim 20 marks cellsOf(2, 7, 4, 3), and every other
// anim here marks cellsOf(3, 8, 2, 2).
TEST_F(BlockGrid, SetUpSnapsToTheGridAndMarksTheFootprintOfItsSizeClass) {
  struct Case {
    int16_t anim;
    int32_t hitPoints;
    std::vector<std::pair<int, int>> cells;
  };
  const Case cases[] = {
      {0, 1, cellsOf(3, 8, 2, 2)},       {5, 1, cellsOf(3, 8, 2, 2)},       {7, 0x101, cellsOf(3, 8, 2, 2)},
      {1, 2, cellsOf(3, 8, 2, 2)},       {2, 2, cellsOf(3, 8, 2, 2)},       {8, 0x102, cellsOf(3, 8, 2, 2)},
      {12, 3, cellsOf(3, 7, 2, 3)},      {20, 4, cellsOf(2, 7, 4, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    // The map is rebuilt for each case so that marks left by the previous block cannot leak into
    // the next comparison.
    map = plainMap(blockfix::kColumns, blockfix::kRows);
    for (int col = 0; col < blockfix::kColumns; ++col) tile(col, blockfix::kFloorRow) = blockfix::kSolid;
    // Off the grid: (150, 390) goes to the last pixels before the lines at 160 and 400.
    start({blockRecord(150, 390, c.anim)});
    CActor* b = actor(0);
    // The snapped point is kept twice: as pixels in x/y and as pixels times 256 in xFixed/yFixed.
    // The home point is the snapped one, so a later resetBlock returns to 159, 399.
    EXPECT_EQ(b->x, 159);
    EXPECT_EQ(b->y, 399);
    EXPECT_EQ(b->xFixed, 159 << 8);
    EXPECT_EQ(b->yFixed, 399 << 8);
    EXPECT_EQ(b->homeX, 159);
    EXPECT_EQ(b->homeY, 399);
    EXPECT_EQ(b->hitPoints, c.hitPoints);
    EXPECT_EQ(b->state, 0);
    EXPECT_EQ(b->tileCollision, 1);
    // Vector equality checks both the count and the order of the marked cells, so an extra or
    // missing cell fails here.
    EXPECT_EQ(markedCells(), c.cells);
    // Cleared again, every tile is as before.
    b->clearBlockFootprint();
    EXPECT_TRUE(markedCells().empty());
    for (const auto& [col, row] : c.cells) EXPECT_EQ(cell(col, row), blockfix::kEmpty);
  }
}

// A marked cell over a kHolds tile reads 0x46, and one over an empty tile reads 0x40. Clearing
// must give back each tile's own value, not a blanket kEmpty.
TEST_F(BlockGrid, ClearingTheFootprintKeepsTheTileValuesUnderIt) {
  tile(3, 9) = blockfix::kHolds;
  start({blockRecord(159, 399, 1)});
  EXPECT_EQ(cell(3, 9), 0x46);
  EXPECT_EQ(cell(4, 8), 0x40);
  actor(0)->clearBlockFootprint();
  EXPECT_EQ(cell(3, 9), blockfix::kHolds);
  EXPECT_EQ(cell(4, 8), blockfix::kEmpty);
}

// The mapping and layer come from the record's parameters. A record with parameters {1, -1, 3} and
// byte 19 yields mapping 2 and layer -30, while a plain blockRecord yields mapping -1 and layer 0.
TEST_F(BlockGrid, MappingAndLayerComeFromTheRecord) {
  start({actorfix::record(blockfix::kBlock, 159, 399, 0x08, blockfix::kBlockSlot, 19, {1, -1, 3}),
         blockRecord(359, 399, 1)});
  EXPECT_EQ(actor(0)->mapping, 2);
  EXPECT_EQ(actor(0)->paintLayerOverride, -30);
  EXPECT_EQ(actor(1)->mapping, -1);
  EXPECT_EQ(actor(1)->paintLayerOverride, 0);
}

// With the fourth record argument 0, neither start nor an update marks cells. Only entering state
// 3 does, and that state settles straight on to 0.
TEST_F(BlockGrid, WithoutTheLoadFlagTheFootprintWaitsForTheFirstSettle) {
  start({blockRecord(159, 399, 1, 0)});
  CActor* b = actor(0);
  EXPECT_TRUE(markedCells().empty());
  b->update();
  EXPECT_TRUE(markedCells().empty());
  b->setState(3);
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(markedCells(), cellsOf(3, 8, 2, 2));
}

// A one-node path ends at once. Anim 20, which alone would mark a 4 x 3 footprint, marks only 2 x
// 2 here. Its tileCollision stays 0 while hitPoints keeps its size-class value 4.
TEST_F(BlockGrid, ABlockOnAPathMarksTwoByTwoWhateverItsSizeAndGoesHome) {
  setPaths({{{{159, 399, 0, 0}}, -1}});
  start({blockRecord(159, 399, 20, 0, 0)});
  CActor* b = actor(0);
  // One node: the path ends at once and the block rests on its 2 x 2 footprint.
  EXPECT_EQ(b->state, 0);
  EXPECT_EQ(b->hitPoints, 4);
  EXPECT_EQ(b->tileCollision, 0);
  EXPECT_EQ(markedCells(), cellsOf(3, 8, 2, 2));
  // A reset sends it home first.
  b->clearBlockFootprint();
  b->setPosition(500, 200);
  b->resetBlock();
  EXPECT_EQ(b->x, 159);
  EXPECT_EQ(b->y, 399);
  EXPECT_EQ(markedCells(), cellsOf(3, 8, 2, 2));
}

// With done set to 1, resetBlock must leave all four fields written before it untouched.
TEST_F(BlockGrid, ResetLeavesADoneBlockAlone) {
  start({blockRecord(159, 399, 1)});
  CActor* b = actor(0);
  b->done = 1;
  b->state = 5;
  b->hitPoints = 0x102;
  b->tileCollision = 0;
  b->effectCounter = 7;
  b->resetBlock();
  EXPECT_EQ(b->state, 5);
  EXPECT_EQ(b->hitPoints, 0x102);
  EXPECT_EQ(b->tileCollision, 0);
  EXPECT_EQ(b->effectCounter, 7);
}

// A block caught in state 2 is not left mid-push. The reset takes it through state 3, which marks
// the footprint and ends in state 0.
TEST_F(BlockGrid, ResetSettlesABlockThatWasBeingPushed) {
  start({blockRecord(159, 399, 1, 0)});
  CActor* b = actor(0);
  b->state = 2;
  b->resetBlock();
  EXPECT_EQ(b->state, 0);  // settled through state 3
  EXPECT_EQ(markedCells(), cellsOf(3, 8, 2, 2));
}

// ---- The one-step move test ---------------------------------------------------------

class BlockMoveTest : public BlockTest {
 protected:
  // A block at (159, 399) (tiles 3..4, rows 8..9), its frame rectangle taken.
  CActor* block(int16_t anim = 1) {
    // Boxes and the frame rectangle are refreshed here because cannotPushBlock reads them. After
    // any setAnim the tests call updateFrameRect again.
    start({blockRecord(159, 399, anim)});
    CActor* b = actor(0);
    b->updateBoxes();
    b->updateFrameRect();
    return b;
  }
};

// Anim 1 gives the block no push direction, and outside state 8 the caller's dir does not supply
// one. So walls touching both sides at (5, 9) and (2, 9) never block it.
TEST_F(BlockMoveTest, NoDirectionMeansNothingStopsIt) {
  tile(5, 9) = blockfix::kSolid;
  tile(2, 9) = blockfix::kSolid;
  CActor* b = block(1);
  for (int side : {1, -1, 0}) {
    for (int dir : {1, -1}) EXPECT_FALSE(b->cannotPushBlock(side, dir)) << side << " " << dir;
  }
}

// Side -1 with anim 15, or side 1 with anim 16, is a push: only the block's leading column is
// probed, a wall there blocks, and missing floor does not. The other pairings are pulls: the
// hero's column behind it (6 or 1) also needs open space at row 9 and floor at row 10.
TEST_F(BlockMoveTest, ProbesTheColumnsTheBlockAndTheHeroMoveInto) {
  struct Case {
    const char* name;
    int16_t anim;                       // 15 right, 16 left
    int side;                           // where the hero stands
    std::vector<std::pair<int, int>> solidTiles;
    std::vector<std::pair<int, int>> emptyFloor;  // floor tiles taken away
    bool blocked;
  };
  const Case cases[] = {
      {"push right, free", 15, -1, {}, {}, false},
      {"push right into a wall", 15, -1, {{5, 9}}, {}, true},
      {"push right under a low ceiling", 15, -1, {{5, 7}}, {}, true},
      {"push right off a ledge is allowed", 15, -1, {}, {{5, 10}}, false},
      {"push left, free", 16, 1, {}, {}, false},
      {"push left into a wall", 16, 1, {{2, 9}}, {}, true},
      {"push left off a ledge is allowed", 16, 1, {}, {{2, 10}}, false},
      {"pull right, free", 15, 1, {}, {}, false},
      {"pull right with a wall behind the hero", 15, 1, {{6, 9}}, {}, true},
      {"pull right with no floor for the hero", 15, 1, {}, {{6, 10}}, true},
      {"pull left with no floor for the hero", 16, -1, {}, {{1, 10}}, true},
      {"pull left with a wall behind the hero", 16, -1, {{1, 9}}, {}, true},
      {"pull left, free", 16, -1, {}, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map = plainMap(blockfix::kColumns, blockfix::kRows);
    for (int col = 0; col < blockfix::kColumns; ++col) tile(col, blockfix::kFloorRow) = blockfix::kSolid;
    for (const auto& [col, row] : c.solidTiles) tile(col, row) = blockfix::kSolid;
    for (const auto& [col, row] : c.emptyFloor) tile(col, row) = blockfix::kEmpty;
    CActor* b = block(1);
    b->setAnim(c.anim);
    b->updateFrameRect();
    // Dir 0 leaves the direction to the animation set just above.
    EXPECT_EQ(b->cannotPushBlock(c.side, 0), c.blocked);
  }
}

// Anim 8 starts sunk, with hitPoints 0x102. On a pull right, the check looks at 399 + 42 = 441 in
// column 6, which is row 11 with 40 px tiles. Only kSolid there lets the pull through; kHolds does
// not.
TEST_F(BlockMoveTest, ASunkBlockNeedsSolidGroundUnderTheHerosStep) {
  CActor* b = block(8);
  b->setAnim(15);
  b->updateFrameRect();
  // The hero pulls right into column 6; 42 px below the block's bottom is row 11.
  EXPECT_EQ(b->hitPoints, 0x102);
  EXPECT_TRUE(b->cannotPushBlock(1, 0));
  setCell(6, 11, blockfix::kSolid);
  EXPECT_FALSE(b->cannotPushBlock(1, 0));
  setCell(6, 11, blockfix::kHolds);
  EXPECT_TRUE(b->cannotPushBlock(1, 0));
  // Not sunk, or pushed from the other side: the ground there is not asked.
  EXPECT_FALSE(b->cannotPushBlock(-1, 0));
  b->hitPoints = 2;
  EXPECT_FALSE(b->cannotPushBlock(1, 0));
}

// In state 8 the dir argument chooses the side. Dir 1 runs into the wall at (5, 9), dir -1 goes
// left freely, and dir 0 falls back to anim 1, which has no direction.
TEST_F(BlockMoveTest, AKickedBlockTakesItsDirectionFromTheCaller) {
  tile(5, 9) = blockfix::kSolid;
  CActor* b = block(1);
  b->state = 8;
  EXPECT_TRUE(b->cannotPushBlock(-1, 1));
  EXPECT_FALSE(b->cannotPushBlock(1, -1));
  EXPECT_FALSE(b->cannotPushBlock(-1, 0));
}

TEST_F(BlockMoveTest, LiftsAndSlopesAtTheBlocksHeightStopIt) {
  // Pushed right (extra 2): the point is ((159 + 40 + 41) / 40 + 1) x 40 = 280, y 399 - 2.
  start({blockRecord(159, 399, 15), actorfix::record(40, 300, 399), actorfix::record(40, 300, 500)});
  CActor* b = actor(0);
  b->updateBoxes();
  b->updateFrameRect();
  CActor* lift = actor(1);
  CActor* slope = actor(2);
  lift->actorType = 52;
  slope->actorType = 53;
  // The box elements (left, top, right, bottom) are written directly so that updateBoxes cannot
  // overwrite the chosen rectangles.
  auto place = [](CActor* a, int32_t l, int32_t t, int32_t r, int32_t bottom) {
    int32_t* e = a->box->elements();
    e[0] = l;
    e[1] = t;
    e[2] = r;
    e[3] = bottom;
  };
  place(lift, 270, 390, 290, 400);
  place(slope, 0, 0, 0, 0);
  EXPECT_TRUE(b->cannotPushBlock(-1, 0));
  place(lift, 281, 390, 290, 400);
  EXPECT_FALSE(b->cannotPushBlock(-1, 0));
  // A slope object whose y lies below the block's does not count.
  place(slope, 270, 390, 290, 400);
  EXPECT_FALSE(b->cannotPushBlock(-1, 0));
  slope->y = 399;
  EXPECT_TRUE(b->cannotPushBlock(-1, 0));
}

// ---- The hero in reach ------------------------------------------------------------------

TEST_F(BlockGrid, TheHeroIsInReachOnTheFloorBandFacingTheBlock) {
  start({blockRecord(159, 399, 1), heroRecord(99, 399)});
  CActor* b = actor(0);
  struct Case {
    int32_t x, y;
    bool facingLeft;
    bool inReach;
  };
  // The block is at x 159. Reach is a horizontal gap of at most 79 px (x 80 to 238) with the hero
  // facing the block, and a hero y from 399 to 439 inclusive. At 440 or 398 the hero is out of
  // reach.
  const Case cases[] = {
      {99, 399, false, true},   {99, 399, true, false},  {80, 399, false, true}, {79, 399, false, false},
      {238, 399, true, true},   {239, 399, true, false}, {238, 399, false, false},
      {99, 439, false, true},   {99, 440, false, false}, {99, 398, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " left " << c.facingLeft);
    placeHero(c.x, c.y, c.facingLeft);
    EXPECT_EQ(b->isHeroFacingInReach(), c.inReach);
  }
}

TEST_F(BlockGrid, OnlyABlockAtRestIsInReach) {
  start({blockRecord(159, 399, 1), heroRecord(99, 399)});
  CActor* b = actor(0);
  placeHero(99, 399, false);
  // Anims 0, 1 and 12 count as at rest; the moving or large anims 2, 4, 15 and 20 do not.
  for (int32_t a : {0, 1, 12}) {
    b->setAnim(a);
    EXPECT_TRUE(b->isHeroFacingInReach()) << a;
  }
  for (int32_t a : {2, 4, 15, 20}) {
    b->setAnim(a);
    EXPECT_FALSE(b->isHeroFacingInReach()) << a;
  }
  // A sunk block only with solid ground 81 px below it.
  b->setAnim(7);
  // A sunk block looks 81 px below itself. From 399 that is 480 and the test fails; moved up to
  // 319, it is 400, the floor.
  EXPECT_FALSE(b->isHeroFacingInReach());
  b->setPosition(159, 319);
  placeHero(99, 319, false);
  EXPECT_TRUE(b->isHeroFacingInReach());
}

// ---- Loss of floor ------------------------------------------------------------------------

TEST_F(BlockGrid, ABlockLosesItsFloorOnlyOverEmptyTilesAndAtRest) {
  struct Case {
    const char* name;
    int16_t anim;
    int32_t vy;
    std::vector<std::pair<int, int>> floor;  // tiles of row 10 set, the rest empty
    uint16_t value;
    bool loses;
  };
  // Only case 4 has neither floor nor motion. Keeping the floor under either half keeps the block
  // up, and so does kHolds under one half. A downward vy of 256 or the sunk anim 7 also prevent a
  // loss. A tile of value 0x0002 under one half does not hold it.
  const Case cases[] = {
      {"on the floor", 1, 0, {{3, 10}, {4, 10}}, blockfix::kSolid, false},
      {"half on the floor, left", 1, 0, {{3, 10}}, blockfix::kSolid, false},
      {"half on the floor, right", 1, 0, {{4, 10}}, blockfix::kSolid, false},
      {"on nothing", 1, 0, {}, blockfix::kSolid, true},
      {"over deep water", 1, 0, {{4, 10}}, blockfix::kHolds, false},
      {"still moving down", 1, 256, {}, blockfix::kSolid, false},
      {"sunk", 7, 0, {}, blockfix::kSolid, false},
      {"on a platform edge tile", 1, 0, {{3, 10}}, 0x0002, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map = plainMap(blockfix::kColumns, blockfix::kRows);
    for (const auto& [col, row] : c.floor) tile(col, row) = c.value;
    start({blockRecord(159, 399, c.anim, 0)});
    CActor* b = actor(0);
    b->updateBoxes();
    b->updateFrameRect();
    b->vy = c.vy;
    b->setPosition(159, 401);  // off the grid: a loss of floor snaps it back
    // blockLosesFloor reports the loss and, only when it is true, pulls y back from 401 onto the
    // grid at 399. Otherwise the position stays where setPosition left it.
    EXPECT_EQ(b->blockLosesFloor(), c.loses);
    EXPECT_EQ(b->y, c.loses ? 399 : 401);
  }
}

}  // namespace
