// Geometry and tile probes: rectangle, box, facing and distance tests, the
// collision-layer probes around an actor and the moves onto the tile grid.
#include <gtest/gtest.h>

#include "tests/game/actors/actor_fixture.h"

namespace {

using actorfix::record;

// Raw collision cells as the map stores them (tileAt remaps raw 1 to -127).
constexpr uint16_t kEmpty = 0xFFFF;
constexpr uint16_t kWall = 1;
constexpr uint16_t kPlatform = 2;
constexpr uint16_t kFootprint = 0x40;

class ActorGeometry : public ActorTest {
 protected:
  // A 20 x 12 map; collision cells set by (column, row).
  void installCollision(const std::vector<std::tuple<int, int, uint16_t>>& cells) {
    testdata::MapData map = plainMap(20, 12);
    for (const auto& [c, r, v] : cells) map.layers[2].at(c, r) = v;
    installMap(map);
  }
  static IntArray* rectOf(int32_t l, int32_t t, int32_t r, int32_t b) {
    IntArray* a = newIntArray(4);
    a->elements()[0] = l;
    a->elements()[1] = t;
    a->elements()[2] = r;
    a->elements()[3] = b;
    return a;
  }
  // A plain actor at (x, y) with the given relative box.
  CActor* boxed(int32_t x, int32_t y, int32_t l, int32_t t, int32_t r, int32_t b, bool left = false) {
    CActor* a = newInstance<CActor>();
    a->x = x;
    a->y = y;
    a->facingLeft = left ? 1 : 0;
    int32_t* e = a->boxRel->elements();
    e[0] = l;
    e[1] = t;
    e[2] = r;
    e[3] = b;
    return a;
  }
};

TEST_F(ActorGeometry, RectangleTestsCountTheEdges) {
  IntArray* a = rectOf(0, 0, 10, 10);
  struct Case {
    int32_t l, t, r, b;
    bool overlaps;
  };
  for (const Case c : {Case{10, 10, 20, 20, true}, Case{11, 0, 20, 10, false}, Case{-5, 11, 5, 20, false},
                       Case{-5, -20, 5, -1, false}, Case{3, 3, 4, 4, true}}) {
    EXPECT_EQ(CActor::rectsOverlap(a, rectOf(c.l, c.t, c.r, c.b)), c.overlaps) << c.l << "," << c.t;
  }
  EXPECT_TRUE(CActor::pointInRect(10, 0, a));
  EXPECT_FALSE(CActor::pointInRect(10, 11, a));
}

TEST_F(ActorGeometry, ASegmentHitsARectangleItCrosses) {
  IntArray* r = rectOf(10, 10, 20, 20);
  EXPECT_TRUE(CActor::segmentHitsRect(0, 15, 30, 15, r));   // through it, no end inside
  EXPECT_TRUE(CActor::segmentHitsRect(15, 15, 90, 90, r));  // one end inside
  EXPECT_TRUE(CActor::segmentHitsRect(0, 0, 10, 10, r));    // ends on a corner
  // Bounding boxes overlap, but every corner lies on one side.
  EXPECT_FALSE(CActor::segmentHitsRect(0, 9, 12, 0, r));
  EXPECT_FALSE(CActor::segmentHitsRect(0, 40, 5, 50, r));
  EXPECT_EQ(rect(statics()->CActor.tempRect), (std::vector<int32_t>{0, 40, 5, 50}));
}

TEST_F(ActorGeometry, BoxesAreMirroredByTheirOwnFacing) {
  CActor* a = boxed(100, 100, 0, -40, 20, 0);
  CActor* b = boxed(140, 100, 0, -40, 20, 0, true);  // covers 120..140
  EXPECT_TRUE(a->boxesOverlap(b));                    // touching at x = 120
  b->x = 141;
  EXPECT_FALSE(a->boxesOverlap(b));
  a->facingLeft = 1;  // covers 80..100
  b->x = 120;
  b->facingLeft = 0;
  EXPECT_FALSE(a->boxesOverlap(b));
  int32_t* att = a->attackBox->elements();
  att[0] = 10;
  att[1] = -10;
  att[2] = 30;
  att[3] = 0;  // mirrored: 70..90
  b->x = 50;   // covers 50..70
  EXPECT_TRUE(a->attackBoxHits(b));
  b->x = 49;
  EXPECT_FALSE(a->attackBoxHits(b));
}

TEST_F(ActorGeometry, FacingAndDistanceTests) {
  CActor* a = boxed(100, 100, 0, 0, 0, 0);
  CActor* b = boxed(96, 120, 0, 0, 0, 0);
  EXPECT_TRUE(a->isInFront(b));  // 4 px behind
  b->x = 95;
  EXPECT_FALSE(a->isInFront(b));
  a->facingLeft = 1;
  b->x = 104;
  EXPECT_TRUE(a->isInFront(b));
  b->x = 105;
  EXPECT_FALSE(a->isInFront(b));
  EXPECT_TRUE(a->isLevelWith(b));
  b->y = 121;
  EXPECT_FALSE(a->isLevelWith(b));
  a->faceTowards(b);
  EXPECT_EQ(a->facingLeft, 0);
  EXPECT_TRUE(a->isNear(200, 100, 50));
  EXPECT_FALSE(a->isNear(202, 100, 50));
  EXPECT_TRUE(a->isOnScreen(-700, 100 - 420));
  EXPECT_FALSE(a->isOnScreen(-701, 100));
  EXPECT_TRUE(a->isNearScreen(-710, 0, 10));
  EXPECT_FALSE(a->isNearScreen(101, 0, 500));
}

TEST_F(ActorGeometry, ProbesReadTheCollisionLayerAroundTheActor) {
  installCollision({{5, 2, kWall}, {3, 2, kFootprint}, {7, 2, kPlatform}, {8, 2, kWall}});
  CActor* a = boxed(170, 90, 0, 0, 0, 0);  // column 4, row 2
  EXPECT_EQ(a->tileAt(40, 0), -127);
  EXPECT_EQ(a->tileAt(-40, 0), 64);
  a->facingLeft = 1;
  EXPECT_EQ(a->tileAt(40, 0), 64);
  EXPECT_EQ(a->tileAtOffset(40, 0, false), -127);
  EXPECT_EQ(a->tileAt(0, -200), -1);  // above the map
  EXPECT_EQ(a->tileAt(0, 1000), -1);  // below it
  EXPECT_EQ(CActor::maskTile(64, 64), 0);
  EXPECT_EQ(CActor::maskTile(-64, 64), 0);
  EXPECT_EQ(CActor::maskTile(-127, 64), -127);
  EXPECT_EQ(CActor::maskTile(-127, 0), -127);
  EXPECT_EQ(CActor::maskTile(16, 16), 0);
  a->facingLeft = 0;
  EXPECT_TRUE(a->isPlatformBesideWall(120, 0));
  EXPECT_FALSE(a->isPlatformBesideWall(40, 0));
}

TEST_F(ActorGeometry, FindTileAlongAnswersTheFirstMatch) {
  installCollision({{5, 2, kWall}, {7, 2, kFootprint}});
  CActor* a = boxed(170, 90, 0, 0, 0, 0);
  EXPECT_EQ(a->findTileAlong(0, 100, 0, -127, false), 210);
  EXPECT_EQ(a->findTileAlong(0, 200, 0, 64, false), 290);
  EXPECT_EQ(a->findTileAlong(0, 20, 0, -127, false), -1);
  EXPECT_EQ(a->findTileAlong(100, -100, 0, -127, false), -1);  // count < 1
  a->facingLeft = 1;
  a->x = 290;  // mirrored, the wall is 80 px ahead
  EXPECT_EQ(a->findTileAlong(0, 100, 0, -127, true), 210);
}

TEST_F(ActorGeometry, GridMoves) {
  CActor* a = boxed(0, 0, -10, -40, 25, 0);
  struct Case {
    int32_t x;
    bool extra;
    int32_t right, left;  // x after pushOutRight and pushOutLeft
  };
  // pushOutRight: box left side (x - 25) to the next boundary; on a boundary
  // a whole tile. pushOutLeft: box right side one px before its column.
  for (const Case c : {Case{100, false, 105, 94}, Case{105, false, 145, 94}, Case{10, false, 25, -26},
                       Case{100, true, 105, 94}}) {
    a->x = c.x;
    a->pushOutRight(c.extra);
    EXPECT_EQ(a->x, c.right) << c.x;
    EXPECT_EQ(a->xFixed, c.right << 8);
    a->x = c.x;
    a->pushOutLeft(c.extra);
    EXPECT_EQ(a->x, c.left) << c.x;
  }
  CActor* wide = boxed(100, 0, -10, -40, 45, 0);  // extra moves one tile more
  wide->pushOutRight(true);
  EXPECT_EQ(wide->x, 100 + 80 - 15);
  wide->x = 100;
  wide->pushOutLeft(true);
  EXPECT_EQ(wide->x, 100 + (120 - 145) - 40 - 1);
  a->x = 130;
  a->alignToTileAhead();  // front (x + 25 = 155) on the last pixel of its column
  EXPECT_EQ(a->x + 25, 159);
  a->facingLeft = 1;
  a->x = 130;
  a->alignToTileAhead();  // front (x - 25 = 105) on the first pixel of its column
  EXPECT_EQ(a->x - 25, 80);
  a->x = 60;
  a->y = 59;
  a->snapToGrid();
  EXPECT_EQ(a->x, 79);
  EXPECT_EQ(a->y, 39);
  EXPECT_EQ(a->yFixed, 39 << 8);
}

TEST_F(ActorGeometry, DroppingToTheFloorStopsAboveWallsAndPlatformTops) {
  installCollision({{2, 6, kWall}, {4, 5, kPlatform}, {4, 6, kPlatform}});
  CActor* a = boxed(90, 100, -10, -40, 10, 0);
  a->settleOnFloor();
  EXPECT_EQ(a->y, 239);
  EXPECT_EQ(a->yFixed, 239 << 8);
  a->settleOnFloor();  // already on the floor
  EXPECT_EQ(a->y, 239);
  CActor* b = boxed(170, 100, -10, -40, 10, 0);  // the top of the ladder
  b->dropToFloorAt(0);
  EXPECT_EQ(b->y, 199);
  CActor* c = boxed(300, 100, 0, 0, 0, 0);  // nothing below: the map's bottom
  c->dropToFloorAt(0);
  EXPECT_EQ(c->y, 479);
  CActor* d = boxed(170, 210, 0, 0, 0, 0);  // inside the ladder: falls through it
  d->dropToFloorAt(0);
  EXPECT_EQ(d->y, 479);
}

}  // namespace
