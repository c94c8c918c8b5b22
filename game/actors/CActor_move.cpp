// Movement with collision: one frame of an actor's move by its speed and
// the movement its animation frame carries, in sub-steps of at most 40
// pixels, stopped by the walls, floors and ceilings of the collision layer;
// then the accelerations and the turn toward the direction of travel.
#include <cstdlib>

#include "game/actors/CActor.h"
#include "game/actors/actor_access.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

// Velocities and fixed positions are in 1/256 pixel, so xFixed >> 8 gives x.
constexpr int32_t kTile = 40;
constexpr int32_t kSubStep = 10240;     // 40 px in 1/256 px
constexpr int32_t kVerticalCap = 9984;  // a vertical speed past a sub-step is cut to this


// True while moved has not reached speed in speed's direction. A speed of 0 is false at once, so
// that axis is skipped.
bool movedShortOf(int32_t moved, int32_t speed) { return speed > 0 ? moved < speed : moved > speed; }

// Linear search of the first n entries.
bool keepsFacingIn(const int32_t* anims, int32_t n, int32_t anim) {
  for (int32_t i = 0; i < n; ++i) {
    if (anims[i] == anim) return true;
  }
  return false;
}

}  // namespace

// The box rests on something when either bottom corner is solid after masking, or when tile 2 lies
// under the centre with tile 0 one tile above it.
bool CActor::probeMapCollision(int32_t ignored) {
  const int32_t bottom = intAt(boxRel, 3);
  if (isSolid(maskTile(tileAt(intAt(boxRel, 0), bottom), ignored))) return true;
  if (isSolid(maskTile(tileAt(intAt(boxRel, 2), bottom), ignored))) return true;
  return tileAt(0, bottom) == 2 && tileAt(0, bottom - kTile) == 0;
}

void CActor::moveWithCollision() {
  if (anim < 0) return;
  transform = 0;
  // The flip flag is set before the frame move is read, so the horizontal move uses the facing
  // transform.
  addDrawFlags(facingLeft ? ASpriteEx::kFlipX : 0);
  const int32_t fdx = sprite ? sprite->getAFrameMoveX(spriteAnim, spriteFrame, frameTimer, transform) : 0;
  const int32_t fdy = sprite ? sprite->getAFrameMoveY(spriteAnim, spriteFrame, frameTimer, 0) : 0;
  // The animation's movement is added for this frame only and is taken out again after the move. A
  // frame move of 3 adds 768, which is 3 pixels.
  vx += fdx * 256;
  vy += fdy * 256;
  const int32_t ignored = ignoredTileValue();
  const int32_t top = intAt(boxRel, 1), bottom = intAt(boxRel, 3);
  auto follow = [this] {
    x = xFixed >> 8;
    y = yFixed >> 8;
  };

  // Without tile collision the actor moves straight through the map.
  if (!tileCollision) {
    xFixed += vx;
    yFixed += vy;
    follow();
  } else {
    // A column of the box is blocked when its top, middle or bottom tile is.
    auto columnBlocked = [&](int32_t cx) {
      return isSolid(maskTile(CGame::tileAt(cx, y + top), ignored)) ||
             isSolid(maskTile(CGame::tileAt(cx, y + ((top + bottom) >> 1)), ignored)) ||
             isSolid(maskTile(CGame::tileAt(cx, y + bottom), ignored));
    };
    // Moving right, the box is put back to the left of the wall, and moving left, to its right.
    auto pushBack = [&] {
      if (vx > 0) {
        pushOutLeft(true);
      } else if (vx < 0) {
        pushOutRight(true);
      }
    };

    // Horizontal move.
    int32_t moved = 0;
    // Each pass advances one sub-step, and the last pass only the remainder. vx = 25600 (100 px)
    // moves 40, then 40, then 20 pixels.
    while (movedShortOf(moved, vx)) {
      const int32_t step = vx > 0 ? kSubStep : -kSubStep;
      moved += step;
      if (movedShortOf(vx, moved)) {
        xFixed += vx - (moved - step);
        moved = vx;
      } else {
        xFixed += mirrorX(kSubStep);
      }
      follow();
      int32_t front = intAt(boxRel, 2);
      // edge is how far the front edge reaches into its first tile; an exact multiple counts as a
      // whole tile. For moves to the left all three values are negated.
      int32_t edge = front % kTile == 0 ? kTile : front % kTile;
      int32_t tileStep = kTile;
      if (vx < 1) {
        front = -front;
        edge = -edge;
        tileStep = -tileStep;
      }
      // When x and the front edge lie in different columns, each column between them is tested.
      // With x = 30 and front = 50, edge = 10, and offsets 0, 10 and 50 are tested.
      if (x / kTile != (x + front) / kTile) {
        auto notPast = [&](int32_t off) { return vx < 1 ? off >= front : off <= front; };
        for (int32_t off = 0; notPast(off); off = off == 0 ? edge : off + tileStep) {
          if (columnBlocked(x + off)) {
            pushBack();
            break;
          }
        }
      } else if (columnBlocked(x + front)) {
        pushBack();
        // A blocked front edge within the actor's own column ends the horizontal move.
        break;
      }
    }

    // Actors that are not moving horizontally get a wall check, except the hero and type 57.
    if (actorType != 57 && actorType != kHeroType && vx == 0) {
      follow();
      collideWalls(ignored);
    }

    // Vertical move.
    moved = 0;
    while (movedShortOf(moved, vy)) {
      const int32_t step = vy > 0 ? kSubStep : -kSubStep;
      moved += step;
      if (movedShortOf(vy, moved)) {
        yFixed += vy - (moved - step);
        moved = vy;
      } else {
        yFixed += step;
      }
      follow();
      bool floorTest = vy > 0;
      // Once a sub-step is taken, the vertical speed is capped just under a sub-step. floorTest
      // was read before the cap.
      if (vy > kSubStep) {
        vy = kVerticalCap;
      } else if (vy < -kSubStep) {
        vy = -kVerticalCap;
      } else if (vy == 0) {
        continue;
      }
      if (floorTest) {
        if (probeMapCollision(ignored)) {
          // Sets the box bottom on the last pixel of the row above. With y = 100 and bottom = 25,
          // (125 % 40) = 5, so y becomes 94 and the bottom lands at 119.
          y = y - (y + bottom) % kTile - 1;
          yFixed = y << 8;
          break;
        }
      } else if (isSolid(maskTile(tileAt(intAt(boxRel, 2), top), ignored)) ||
                 isSolid(maskTile(tileAt(intAt(boxRel, 0), top), ignored))) {
        // When the box top is at or above 0, it goes to 0. Otherwise, with y = 100 and top = -30,
        // y becomes 100 - 30 + 41 = 111, and the top lands at 81.
        y = y + top < 1 ? std::abs(top) : y - (y + top) % kTile + 41;
        yFixed = y << 8;
        break;
      }
    }
  }

  // The accelerations change the speed only after the move, and the frame movement is removed so
  // it does not build up.
  vx += ax;
  vy += ay;
  vx -= fdx * 256;
  vy -= fdy * 256;
  updateFacing();
}

// Probes the right side every 40 pixels from the right edge toward the origin. A blocked probe
// with both left corners free pushes the actor out, the direction chosen by facing because tileAt
// mirrors the offsets.
void CActor::collideWalls(int32_t ignored) {
  auto free = [&](int32_t dx, int32_t dy) { return !isSolid(maskTile(tileAt(dx, dy), ignored)); };
  const int32_t left = intAt(boxRel, 0), top = intAt(boxRel, 1), right = intAt(boxRel, 2),
                bottom = intAt(boxRel, 3);
  for (int32_t d = right; d > 0; d -= kTile) {
    if (free(d, top) && free(d, bottom)) continue;
    if (!free(left, top)) continue;
    if (free(left, bottom)) {
      if (facingLeft) {
        pushOutRight(false);
      } else {
        pushOutLeft(false);
      }
    }
  }
  // The left side is probed only when the box reaches left of the origin.
  if (left >= 0) return;
  for (int32_t d = left; d < 0; d += kTile) {
    if (free(d, top) && free(d, bottom)) continue;
    if (!free(right, top)) continue;
    if (free(right, bottom)) {
      if (facingLeft) {
        pushOutLeft(false);
      } else {
        pushOutRight(false);
      }
    }
  }
}

void CActor::pushOutOfWalls() {
  const int32_t ym = (intAt(boxRel, 1) + intAt(boxRel, 3)) >> 1;
  // A wall tile has bit 0x80 set and bit 0x40 clear.
  auto wall = [](int32_t tile) { return (tile & 0x80) != 0 && (tile & 0x40) == 0; };
  // Both edges are probed at the box's middle height; when both hit, only the first edge is
  // handled.
  if (wall(tileAt(intAt(boxRel, 0), ym))) {
    if (facingLeft) {
      pushOutLeft(true);
    } else {
      pushOutRight(true);
    }
  } else if (wall(tileAt(intAt(boxRel, 2), ym))) {
    if (facingLeft) {
      pushOutRight(true);
    } else {
      pushOutLeft(true);
    }
  }
}

void CActor::updateFacing() {
  static constexpr int32_t kGuardKeeps[] = {23, 38, 37, 26, 41, 2};
  static constexpr int32_t kHeroKeeps[] = {29, 30, 26, 27, 130, 131, 62, 187, 188};
  // Guards in these animations keep their facing.
  if (actorType == kEnemyType && keepsFacingIn(kGuardKeeps, 6, anim)) return;
  // The guard held in the hero's attack sequence faces as the hero does.
  if (actorType == kEnemyType) {
    const CHero* hero = actorStatics().hero;
    if (hero && hero->sequenceRunning && hero->sequenceEnemy == this) {
      facingLeft = hero->facingLeft;
      return;
    }
  }
  // The hero keeps its facing in these animations, and types 68 and 99 never turn.
  if (actorType == kHeroType && keepsFacingIn(kHeroKeeps, 9, anim)) return;
  if (actorType == 68 || actorType == 99) return;
  if (vx == 0) return;
  facingLeft = vx < 0 ? 1 : 0;
  // A guard in animation 7 faces against its direction of travel.
  if (actorType == kEnemyType && anim == 7) facingLeft = facingLeft ? 0 : 1;
}
