// Geometry and tile probes: rectangle and box tests, facing and distance
// tests, probes of the collision layer around an actor and the moves of x
// or y onto the 40-pixel tile grid. Rectangles count their edge pixels as
// inside; every division by 40 truncates toward zero.
#include <algorithm>
#include <cstdlib>

#include "game/actors/CActor.h"
#include "game/actors/actor_access.h"
#include "game/framework/CGame.h"

using namespace actors;

namespace {

constexpr int32_t kTile = 40;

// Pixel edges left, top, right and bottom, all inclusive.
struct Rect {
  int32_t l, t, r, b;
};

// Reads the first four ints of an array as left, top, right and bottom.
Rect rectOf(IntArray* a) { return {intAt(a, 0), intAt(a, 1), intAt(a, 2), intAt(a, 3)}; }

// Two rectangles overlap unless one lies wholly to one side of the other. The tests are strict, so
// rectangles that share only an edge pixel overlap: a.r == b.l == 10 counts as a hit.
bool overlap(const Rect& a, const Rect& b) { return !(a.r < b.l || a.l > b.r || a.b < b.t) && a.t <= b.b; }

// A relative rectangle placed at an actor's position, mirrored about x when
// the actor faces left.
Rect placed(IntArray* rel, const CActor* a) {
  const Rect r = rectOf(rel);
  // Facing left negates and swaps the horizontal edges, so left stays at most right. A relative
  // box from -10 to 30 at x = 100 spans 70..110 facing left and 90..130 facing right. Vertical
  // edges are never mirrored.
  if (a->facingLeft) return {a->x - r.r, a->y + r.t, a->x - r.l, a->y + r.b};
  return {a->x + r.l, a->y + r.t, a->x + r.r, a->y + r.b};
}

// Takes a 64-bit value, so the cross products of 32-bit coordinates are formed without overflow
// before their sign is read.
int32_t sign(int64_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

bool CActor::rectsOverlap(IntArray* a, IntArray* b) { return overlap(rectOf(a), rectOf(b)); }

// All four edges are inclusive, so a point on the border is inside.
bool CActor::pointInRect(int32_t px, int32_t py, IntArray* r) {
  const Rect q = rectOf(r);
  return q.l <= px && px <= q.r && q.t <= py && py <= q.b;
}

// Accepts at once when either endpoint lies inside. Otherwise it rejects when the segment's
// bounding box misses the rectangle. Otherwise it tests which side of the segment's line each of
// the four corners lies on.
bool CActor::segmentHitsRect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, IntArray* r) {
  if (pointInRect(x0, y0, r) || pointInRect(x1, y1, r)) return true;
  IntArray* bounds = actorStatics().tempRect;
  setRect(bounds, std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1));
  // A bounding box that misses the rectangle means the segment misses it too.
  if (!overlap({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)}, rectOf(r))) return false;
  const Rect q = rectOf(r);
  const int64_t ddx = static_cast<int64_t>(x1) - x0;
  const int64_t ddy = static_cast<int64_t>(y1) - y0;
  const int32_t corners[4][2] = {{q.l, q.t}, {q.r, q.t}, {q.l, q.b}, {q.r, q.b}};
  int32_t positive = 0, negative = 0;
  for (const auto& c : corners) {
    // This is the cross product of the corner offset with the segment direction. For the segment
    // (0,0) to (10,0), ddx = 10 and ddy = 0, so corner (5,3) gives 5*0 - 3*10 = -30, one side;
    // corner (5,-3) gives +30, the other.
    const int32_t s = sign((static_cast<int64_t>(c[0]) - x0) * ddy - (static_cast<int64_t>(c[1]) - y0) * ddx);
    if (s > 0) ++positive;
    if (s < 0) ++negative;
  }
  // The line misses only when all four corners lie strictly on one side. A corner exactly on the
  // line counts for neither side, so a line grazing a corner is a hit.
  return !(positive == 4 || negative == 4);
}

// Each body box is placed by its own actor's position and facing. A null other gives false.
bool CActor::boxesOverlap(CActor* other) { return other && overlap(placed(boxRel, this), placed(other->boxRel, other)); }

bool CActor::attackBoxHits(CActor* other) {
  // This actor's attack box is placed by its own facing and tested against the other's body box.
  return other && overlap(placed(attackBox, this), placed(other->boxRel, other));
}

bool CActor::isOnScreen(int32_t camX, int32_t camY) {
  // The view is 800 by 420 pixels from the camera corner, with all edges inclusive.
  return camX <= x && x <= camX + 800 && camY <= y && y <= camY + 420;
}

bool CActor::isNearScreen(int32_t x0, int32_t y0, int32_t margin) {
  // The margin widens only the right and bottom edges. With margin 40, x up to x0 + 840 passes,
  // but x0 - 1 still fails.
  return x0 <= x && x <= x0 + 800 + margin && y0 <= y && y <= y0 + 420 + margin;
}

void CActor::faceTowards(CActor* other) {
  // An actor at the same x ends up facing right.
  if (other) facingLeft = other->x < x ? 1 : 0;
}

bool CActor::isInFront(CActor* other) {
  if (!other) return false;
  // There is a 5-pixel tolerance behind the actor. Facing right at x = 100, an other at x = 96
  // still counts as in front, but one at x = 95 does not.
  return facingLeft ? other->x < x + 5 : other->x > x - 5;
}

// The vertical gap may be at most 20 pixels, inclusive.
bool CActor::isLevelWith(CActor* other) { return other && std::abs(other->y - y) <= 20; }

bool CActor::isNear(int32_t px, int32_t py, int32_t radius) {
  // The result of distanceFixed is shifted down 16 bits before it is compared with twice the
  // radius.
  return (CGame::distanceFixed(x - px, y - py) >> 16) <= 2 * radius;
}

// ---- Tile probes ------------------------------------------------------------

int32_t CActor::tileAt(int32_t dx, int32_t dy) { return CGame::tileAt(x + (facingLeft ? -dx : dx), y + dy); }

int32_t CActor::tileAtOffset(int32_t dx, int32_t dy, bool mirror) {
  // Mirrors the offset only when mirroring is asked for and the actor faces left. tileAt mirrors
  // whenever the actor faces left.
  return CGame::tileAt(x + (mirror && facingLeft ? -dx : dx), y + dy);
}

// An ignored value of 64 masks every tile with bit 0x40 set; any other value masks only that exact
// tile.
int32_t CActor::maskTile(int32_t tile, int32_t ignored) {
  if (ignored == 64 ? (tile & 0x40) != 0 : tile == ignored) return 0;
  // Keeps the low byte as signed, so tile values 128 to 255 come back negative. For example, 0x80
  // gives -128.
  return static_cast<int8_t>(tile);
}

int32_t CActor::findTileAlong(int32_t dx0, int32_t dx1, int32_t dy, int32_t wanted, bool mirror) {
  // Counts the tile columns spanned from x+dx0 to x+dx1. With x = 100, dx0 = 0 and dx1 = 50, this
  // gives 150/40 - 100/40 + 1 = 2, so offsets 0 and 40 are sampled.
  const int32_t count = (x + dx1) / kTile - (x + dx0) / kTile + 1;
  for (int32_t k = 0; k < count; ++k) {
    // Samples are one tile apart, and the last one is clamped to dx1.
    const int32_t o = std::min(dx1, dx0 + kTile * k);
    const int32_t tile = tileAtOffset(o, dy, mirror);
    // Returns the absolute x of the first match, with the offset passed through mirrorX when
    // mirroring; -1 means no sampled column held the wanted tile.
    if (wanted == 64 ? (tile & 0x40) != 0 : tile == wanted) return x + (mirror ? mirrorX(o) : o);
  }
  return -1;
}

bool CActor::isPlatformBesideWall(int32_t dx, int32_t dy) {
  // Tile 2 at the probe counts only when a neighbour one tile to the left or right has bit 0x40 or
  // 0x80 set. The neighbours are taken in the actor's facing frame.
  return tileAt(dx, dy) == 2 && ((tileAt(dx - kTile, dy) & 0xC0) != 0 || (tileAt(dx + kTile, dy) & 0xC0) != 0);
}

// ---- Grid operations ------------------------------------------------------------

void CActor::snapToGrid() {
  // Rounds each coordinate to the nearest tile boundary and then steps back one pixel onto the
  // last pixel of the tile before it. x = 99 gives 79 and x = 119 gives 119.
  setPosition((x + 20) / kTile * kTile - 1, (y + 20) / kTile * kTile - 1);
}

// Centres x in its column (x = 95 gives 100) and puts y as snapToGrid does.
void CActor::snapToTile() { setPosition(x / kTile * kTile + 20, (y + 20) / kTile * kTile - 1); }

void CActor::pushOutRight(bool extra) {
  const int32_t right = intAt(boxRel, 2);
  // e is where the left-hand end of the box's right offset falls.
  const int32_t e = x - right;
  if (e < 0) {
    x = right;
  } else {
    const int32_t n = extra ? right / kTile : 0;
    // Moves e up to the next tile boundary, plus n more tiles when extra is set. With right = 30
    // and x = 95, e = 65 and x becomes 95 + 40 - 25 = 110, so x - right = 80.
    x = x + (n + 1) * kTile - e % kTile;
  }
  // The fixed-point x carries 8 fractional bits and must follow every direct write to x.
  xFixed = x << 8;
}

void CActor::pushOutLeft(bool extra) {
  const int32_t right = intAt(boxRel, 2);
  const int32_t e = x + right;
  const int32_t n = extra ? right / kTile : 0;
  // Puts the box's right edge on the last pixel of the tile column before it, then n more tiles
  // left when extra is set. With x = 95 and right = 30, e = 125 and x becomes 95 - 5 - 1 = 89, so
  // the edge is at 119.
  x = x + (e / kTile * kTile - e) - kTile * n - 1;
  xFixed = x << 8;
}

void CActor::alignToTileAhead() {
  const int32_t f = mirrorX(intAt(boxRel, 2));
  // Floors the front edge, f, to its tile boundary.
  x = (x + f) / kTile * kTile - f;
  // Facing right, the front edge moves on to the last pixel of its tile.
  if (!facingLeft) x += kTile - 1;
  xFixed = x << 8;
}

// Descends one pixel per pass until the tile below has bit 0x40 or 0x80 set, or is tile 2 with
// tile 0 or 16 at the actor's own height. The final y is written back only through setPosition.
void CActor::dropToFloorAt(int32_t dx) {
  for (;;) {
    const int32_t below = tileAt(dx, 1);
    if ((below & 0xC0) != 0) break;
    if (below == 2) {
      const int32_t here = tileAt(dx, 0);
      if (here == 0 || here == 16) break;
    }
    ++y;
  }
  setPosition(x, y);
}

// Probes at the horizontal middle of the body box; offsets -10 and 30 give 10.
void CActor::settleOnFloor() { dropToFloorAt((intAt(boxRel, 0) + intAt(boxRel, 2)) >> 1); }
