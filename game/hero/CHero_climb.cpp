// CHero, climbing, jumping and falling: the climb to a ledge, the five jump
// phases, catching a ledge, a ladder, a grab point, a pipe or a hanging
// object in the air, the rope slide, and the landing with its fall damage.
//
// Probes follow the hero's movement code: tileAt(dx, dy) mirrors dx by the
// facing, solid is a tile whose low byte has a bit of 0xC0, and every change
// of x or y goes through setX/setY so the 1/256 copies follow.
#include <cstdint>
#include <cstdlib>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_game.h"

namespace {

// This is the tile size in pixels; tile coordinates are pixel values divided by it.
constexpr int32_t kTile = 40;
// These are tile values from tileAt and rayCast types, plus the actorType of hanging objects.
constexpr int32_t kLadder = 2;
constexpr int32_t kPipe = 4;
constexpr int32_t kGrabPoint = 5;
constexpr int32_t kDeadly = 1;
constexpr int32_t kHangingObject = 92;
// Fall distances of the landing: from the first the fall costs hit points,
// from the second it kills.
constexpr int32_t kHardFall = 280;
// With fallStartY 100, landing at 380 costs 80 hit points and landing at 460 kills.
constexpr int32_t kDeadlyFall = 360;
constexpr int32_t kHardFallDamage = 80;
// A falling hero catches ledges only this far below where the fall began.
constexpr int32_t kCatchDepth = 160;

// Box entries are left, top, right and bottom, relative to the hero.
int32_t rectAt(IntArray* r, int32_t i) { return static_cast<int32_t>(Array::getInt(r, i)); }

bool isJumpPhase(int32_t a) { return a >= 194 && a <= 198; }

}  // namespace

// ---- The ledge above -------------------------------------------------------------

bool CHero::findLedgeAbove() {
  // The scan covers one row in water or in 215..218, otherwise three, starting two tiles above y
  // and going up.
  const int32_t rows = inWater || (anim >= 215 && anim <= 218) ? 1 : 3;
  const int32_t ahead = mirrorX(1);
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t row = (y - 80) / kTile - r;
    const int32_t rowY = row * kTile;
    for (int32_t k = 0; k < 3; ++k) {
      // Columns are taken behind, under and ahead of the hero, in that order, so the lowest row
      // and then the rearmost column win.
      const int32_t c = x / kTile + mirrorX(k - 1);
      const int32_t body = CGame::tileAt(c * kTile, (row + 2) * kTile);
      // A ledge needs this cell empty, the cell ahead solid with empty space on top, and the cell
      // two rows down neither solid nor a ladder.
      if (!isSolid(CGame::tileAt(c * kTile, rowY)) && isSolid(CGame::tileAt((c + ahead) * kTile, rowY)) &&
          !isSolid(CGame::tileAt((c + ahead) * kTile, rowY - kTile)) && !isSolid(body) && body != kLadder) {
        ledgeX = c * kTile + 20;
        // Example: y 400 gives row 8 and rowY 320; a ledge there sets ledgeY to 431 and ledgeX to
        // the column's middle.
        ledgeY = row * kTile + 111;
        setFallStart(y);
        return true;
      }
    }
  }
  return false;
}

// ---- Climbing and jumping ---------------------------------------------------------

void CHero::updateClimbAndJump() {
  if (hitPoints < 1 || knockedOff) return;
  const int32_t top = rectAt(boxRel, 1);
  const int32_t right = rectAt(boxRel, 2);

  if (anim == 128) {
    CActor* rope = gadgetObject;
    if (rope) {
      // The rope's length is its first parameter, in tiles, and the slide stops exactly at its
      // end.
      const int32_t length = rope->param(0) * kTile;
      if (y - rope->y >= length) {
        settleOnFloor();
        setY(rope->y + length);
        startAnim(129, 130);
      }
    }
  }

  if (anim == 62) {
    setFallStart(y);
    // A queuedAnim of -1 on 62 means the target is not set yet. It is taken from the tiles by the
    // head at one of three heights, then snapped to a row plus 151.
    if (queuedAnim == -1) {
      const int32_t head = tileAt(right + 1, top);
      int32_t ty;
      if (!isSolid(head) && isSolid(tileAt(right + 1, top + kTile))) {
        ty = y + top;
      } else if (isSolid(head) && !isSolid(tileAt(right + 1, top - kTile))) {
        ty = y + top - kTile;
      } else {
        ty = y + top - 2 * kTile;
      }
      ledgeX = x;
      ledgeY = (ty / kTile) * kTile + 151;
      setY(ledgeY);
      startAnim(48, -29);
    } else if (spriteFrame <= 2) {
      vx = 0;
      vy = 0;
    } else {
      // Half the remaining distance each frame.
      vx = (ledgeX - x) * 256 / 2;
      vy = (ledgeY - y) * 256 / 2;
    }
  }

  // Frame 1 of 169 snaps the hero to the ledge.
  if (anim == 169 && spriteFrame == 1) {
    setX(ledgeX);
    setY(ledgeY);
    vx = 0;
    vy = 0;
  }

  const bool jumping = isJumpPhase(anim);
  // A forward fall (31) within kCatchDepth of its start may still catch things, just as a jump
  // does.
  const bool catchingFall = anim == 31 && mirrorX(vx) >= 1 && y - fallStartY <= kCatchDepth;
  if (jumping || catchingFall) {
    // Each of 194..197 queues the next phase. 194 and 195 restart the fall measure; 195 also
    // records jumpStartX and sets flag 0x100 when no high-byte flag is set and solid ground lies
    // 20 px below.
    if (anim >= 194 && anim <= 197) {
      queuedAnim = anim + 1;
      if (anim == 194) setFallStart(y);
      if (anim == 195) {
        if ((effectFlags & 0xFF00) == 0 && isSolid(tileAt(0, 20))) effectFlags |= 0x100;
        jumpStartX = x;
        setFallStart(y);
      }
    }
    if (anim == 198 && animEnded) {
      setAnim(31);
      // Leaving 198 turns into a forward fall whose sideways speed drops by 256 each frame.
      vy = 5100;
      vx = mirrorX(2048);
      ax = mirrorX(-256);
    }
    if (anim != 31) {
      // The sums are 64-bit so the products by 256 cannot overflow. Past the first mark vy is set
      // to 5376; past the second the jump becomes a fall from here.
      const int64_t from = static_cast<int64_t>(fallStartY);
      if (static_cast<int64_t>(yFixed) > (from + 4102) * 256) vy = 5376;
      if (static_cast<int64_t>(yFixed) > (from + 4118) * 256) {
        setAnim(31);
        setFallStart(y);
        vy = 3072;
        vx = mirrorX(2048);
        ax = mirrorX(-256);
      }
    }
    if (tryCatchLedge()) {
      // The jump ends in the catch: ladders may be caught again.
      noLadderCatch = 0;
      return;
    }
    // A ladder across the box width at y is caught, and the hero is snapped to its column's
    // middle; solid ground just below lifts the hero one tile. noLadderCatch blocks this.
    if (!noLadderCatch && CActor::rayCast(x - right, y, x + right, y, kLadder) == kLadder) {
      startAnim(70, -8);
      setX((getStaticClass()->CActor.hitX / kTile) * kTile + 20);
      if (isSolid(tileAt(0, 1))) setY(y - kTile);
    }
  }
  // The block is cleared outside the jump phases.
  if (!isJumpPhase(anim)) noLadderCatch = 0;
}

bool CHero::tryCatchLedge() {
  const int32_t left = rectAt(boxRel, 0);
  const int32_t top = rectAt(boxRel, 1);
  const int32_t right = rectAt(boxRel, 2);
  const int32_t mid = (left + right) / 2;
  const bool againstSlope = slopeActor && slopeActor->facingLeft == facingLeft;
  // There is no catch with the head in a wall or against a slope facing the same way.
  if (isSolid(tileAt(0, top)) || isSolid(tileAt(left, top)) || againstSlope) return false;

  // A ledge whose top row is at height h: solid ahead of the hands, free
  // above it, and the hands themselves not inside a wall or on a ladder.
  auto ledgeAt = [&](int32_t h) {
    const int32_t nearHands = tileAt(right - 12, h);
    return !isSolid(tileAt(right + 28, h - kTile)) && isSolid(tileAt(right + 28, h)) &&
           !(isSolid(nearHands) && isSolid(tileAt(mid, h))) && nearHands != kLadder;
  };
  int32_t d;
  // d 0 catches at head height unless a pipe sits two rows above, ahead. d 40 catches one tile
  // lower when the tile above that ledge ahead is 0.
  if (ledgeAt(top) && tileAt(right + 28, top - 2 * kTile) != kPipe) {
    d = 0;
  } else if (ledgeAt(top + kTile) && tileAt(right + 28, top - kTile) == 0) {
    d = kTile;
  } else {
    return false;
  }

  const bool handsFree = !isSolid(tileAt(right - 12, top + d));
  setY(y + d);
  // Free hands move the hero 28 px forward before aligning. The hero then steps back a tile, and y
  // is set one pixel above the ledge row.
  if (handsFree) setX(x + mirrorX(28));
  alignToTileAhead();
  setX(x - mirrorX(kTile));
  setY(((y + top) / kTile) * kTile - 1);
  // With free space ahead at that height the hero hangs (89, y + 112). Otherwise 48 with y + 112
  // is used when nothing is solid 100 px below, else the hero settles with 44.
  if (!isSolid(tileAt(right + 1, -top))) {
    startAnim(89, 48);
    setY(y + 112);
    return true;
  }
  setAnim(62);
  if (!isSolid(tileAt(0, 100))) {
    setY(y + 112);
    startAnim(48, -29);
  } else {
    settleOnFloor();
    startAnim(44, 54);
  }
  return true;
}

// ---- Falling and landing ------------------------------------------------------------

bool CHero::findAirGrabActor() {
  const CActor_Statics& s = getStaticClass()->CActor;
  for (int32_t i = 0; i < s.updateCount; ++i) {
    CActor* a = listAt(s.updateList, i);
    // The current airGrabActor is skipped, so the one already held is not caught again while it
    // still overlaps.
    if (a && a->actorType == kHangingObject && a != airGrabActor && boxesOverlap(a)) {
      airGrabActor = a;
      return true;
    }
  }
  return false;
}

void CHero::updateFall() {
  // Contact attacks take precedence over the whole fall.
  if (tryContactAttack()) return;
  // Below 1 px a frame of sideways speed, the fall goes straight down.
  if (anim == 31 && std::abs(vx) < 256) {
    vx = 0;
    ax = 0;
    collideWalls(0);
  }
  const int32_t left = rectAt(boxRel, 0);
  const int32_t top = rectAt(boxRel, 1);
  const int32_t right = rectAt(boxRel, 2);
  const int32_t bottom = rectAt(boxRel, 3);

  if (isAlive() && !knockedOff && (anim == 31 || anim == 198)) {
    const CActor_Statics& s = getStaticClass()->CActor;
    bool caught = false;
    // A grab point within a tile on either side at y is caught when the row below it and its
    // neighbours are free.
    if (CActor::rayCast(x - kTile + left, y, x + right + kTile, y, kGrabPoint) == kGrabPoint) {
      const int32_t hx = s.hitX;
      if (!isSolid(CGame::tileAt(hx, y + kTile)) && !isSolid(CGame::tileAt(hx + kTile, y + kTile)) &&
          !isSolid(CGame::tileAt(hx - kTile, y + kTile))) {
        setX((hx / kTile) * kTile + 20);
        setY(y - 8);
        startAnim(20, 18);
        caught = true;
      }
    }
    // A pipe at both top corners is hung from; anim 54 is set only to read its box top.
    if (!caught && tileAt(right, top) == kPipe && tileAt(left, top) == kPipe) {
      setY(((y + top) / kTile) * kTile + 20);
      setAnim(54);  // for its box
      setY(y - rectAt(boxRel, 1));
      setAnim(11);
    }
    if (findAirGrabActor()) {
      CActor* held = airGrabActor;
      // An idle hanging object is set off facing away from the hero.
      if (held->state == 0) {
        held->facingLeft = facingLeft ? 0 : 1;
        held->stateTimer = 0;
        held->toggleHangingDrop();
      }
      setAnim(200);
      setX(held->x);
      setY(held->y);
    } else if (airGrabActor) {
      bool still = false;
      for (int32_t i = 0; i < s.updateCount && !still; ++i) {
        CActor* a = listAt(s.updateList, i);
        still = a && a->actorType == kHangingObject && boxesOverlap(a);
      }
      if (!still) airGrabActor = nullptr;
    }
  }

  // The landing runs only on the ground, and not in 251, 15 or 20.
  if (anim == 251 || anim == 15 || anim == 20 || !isOnGround()) return;
  // A deadly tile anywhere along the body kills.
  if (isAlive() && CActor::rayCast(x, y + top, x, y + bottom, kDeadly) == kDeadly) hitPoints = 0;
  bool hard = false;
  if (anim == 31) {
    const int32_t d = y - fallStartY;
    if (d >= kDeadlyFall) {
      hitPoints = 0;
      hard = true;
    } else if (d >= kHardFall) {
      hitPoints -= kHardFallDamage;
      hard = true;
    }
    // A hard fall with 80 or fewer hit points left is fatal.
    if (hitPoints < 1) {
      hitPoints = 0;
      startAnim(25, -2);
      if (hard) herogame::game().camera.shakeY = -10;
      return;
    }
  }
  // A ladder under the feet with free room above ends the fall as 199.
  if (tileAt(0, bottom + 1) == kLadder && !isSolid(tileAt(0, bottom - 39))) {
    startAnim(199, 54);
    return;
  }
  const bool middleOverGap = !isSolid(tileAt(0, bottom + 1));
  // With the back foot on solid ground and the middle over a gap, the hero is nudged 1 px forward.
  if (isSolid(tileAt(left, bottom + 1)) && middleOverGap) {
    alignToTileAhead();
    setX(x + mirrorX(1));
    return;
  }
  // With the front foot on solid ground and the middle over a gap, a wall ahead or floor 80 px
  // below pushes the hero out. Otherwise the hero moves back a tile and down 80 px.
  if (isSolid(tileAt(right, bottom + 1)) && middleOverGap) {
    if (isSolid(tileAt(right, 0)) || isSolid(tileAt(0, 80))) {
      pushOutOfWalls();
      return;
    }
    alignToTileAhead();
    setX(x - mirrorX(kTile));
    setY(y + 80);
    startAnim(44, 54);
    return;
  }
  // Anim 69 keeps its own landing.
  if (anim == 69) return;
  if (!isSolid(tileAt(right, bottom + 1))) {
    stopAtEdge(54);
  } else if (!isSolid(tileAt(left, bottom + 1))) {
    alignToTileAhead();
    setX(x + mirrorX(1));
  }
  // A survived hard fall shakes the camera and plays 72; any other landing plays 199.
  if (hard) {
    herogame::game().camera.shakeY = -10;
    startAnim(72, 54);
  } else {
    startAnim(199, 54);
  }
}
