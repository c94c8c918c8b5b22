// CHero, movement against the tile map: the move step, the floor and ground
// tests, walls ahead, the reactions at the end of a floor, the walking input
// and the scripted walk to a point.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_game.h"

namespace {

constexpr int32_t kLeft = 3;
constexpr int32_t kRight = 4;
constexpr int32_t kLadder = 2;
constexpr int32_t kPipe = 4;
constexpr int32_t kGrabPoint = 5;
constexpr int32_t kDeadly = 1;
// Tile values can be negative, so these constants are compared with tile values unchanged.
constexpr int32_t kColumn = -125;
constexpr int32_t kSlide = -126;

bool in(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set) {
    if (s == v) return true;
  }
  return false;
}

int32_t rectAt(IntArray* r, int32_t i) { return static_cast<int32_t>(Array::getInt(r, i)); }

bool down(int32_t k) { return CGame::isKeyDown(k); }

// Ladder tops, column tops and the map's edge: a floor that a drop does not
// pass.
bool stopsDrop(int32_t tile) { return tile == kLadder || tile == kColumn || tile == -1; }

// The horizontal speed cut to 0 when it would carry the box out of a bound.
int32_t boundedSpeed(int32_t vx, IntArray* box, IntArray* bound) {
  // vx is in 1/256 pixel units, as stopAtEdge compares it with xFixed. vx>>8 is therefore the
  // whole-pixel step: 640 gives 2. A right edge of 98 against a bound of 99 then gives 0.
  if (vx > 0 && rectAt(box, 2) + (vx >> 8) > rectAt(bound, 2)) return 0;
  if (vx < 0 && rectAt(box, 0) + (vx >> 8) < rectAt(bound, 0)) return 0;
  return vx;
}

}  // namespace

// dx is mirrored by mirrorX and dy is not.
int32_t CHero::tileAhead(int32_t dx, int32_t dy) { return CGame::tileAt(x + mirrorX(dx), y + dy); }

bool CHero::isHangingPose() { return in(anim, {9, 12, 13, 11, -7, -9, 8, 6}); }

// ---- The move step ------------------------------------------------------------------

void CHero::moveWithCollision() {
  // The hiding zone bound and the bounding object's box can both apply. Each one can only cut vx
  // to 0.
  if (plane() == 1 && interactTarget && in(interactTarget->actorType, {22, 16, 21})) {
    vx = boundedSpeed(vx, box, interactTarget->zone);
  }
  if (boundingObject) vx = boundedSpeed(vx, box, boundingObject->box);

  // Tile collision is on by default. It is turned off for the listed animations, on a lift and
  // while a sequence runs.
  tileCollision = 1;
  if (in(anim, {82, 85, 89, 168, 131, 187, 188, 44, 47, 30, 29, 62, 27, 26, 274}) || onLift || sequenceRunning) {
    tileCollision = 0;
  }

  const int32_t top = rectAt(boxRel, 1);
  const int32_t bottom = rectAt(boxRel, 3);
  const int32_t middle = (rectAt(box, 0) + rectAt(box, 2)) / 2;
  // A deadly tile anywhere on the vertical ray through the box middle sets hitPoints to 0, except
  // in 48, -29 and 47.
  if (rayCast(middle, y + top, middle, y + bottom, kDeadly) == kDeadly && !in(anim, {48, -29, 47})) {
    hitPoints = 0;
  }

  const bool onSlope = slopeActor != nullptr;
  bool rememberedY = false;
  int32_t yBefore = 0;
  // On a slope, y is remembered and tile collision turned off when the hero faces the slope's
  // direction, or when anim is outside 194 to 198.
  if (onSlope && (facingLeft == slopeActor->facingLeft || !(anim >= 194 && anim <= 198))) {
    yBefore = y;
    rememberedY = true;
    tileCollision = 0;
  }
  // Negative animations skip the base move step.
  if (anim >= 0) CActor::moveWithCollision();

  // If the slope is gone after the move, the step is undone by subtracting vx and vy from the
  // fixed coordinates. It is then repeated with tile collision on.
  if (onSlope && !findSlopeActor()) {
    tileCollision = 1;
    xFixed -= vx;
    yFixed -= vy;
    CActor::moveWithCollision();
    if (anim == 31 && rememberedY && y == yBefore) {
      settleOnFloor();
      collideWalls(0);
    } else if (anim == 39) {
      settleOnFloor();
    }
  }

  const int32_t left = rectAt(boxRel, 0);
  const int32_t right = rectAt(boxRel, 2);
  // Hanging in 9 or 82 while moving sideways with no pipe or column at hand height pushes out
  // against the motion. It then switches 9 to -7 and 82 to 83.
  if ((anim == 9 || anim == 82) && vx != 0) {
    const int32_t hands = tileAt(right, rectAt(boxRel, 1));
    if (hands != kPipe && hands != kColumn) {
      if (vx > 0) {
        pushOutLeft(1);
      } else {
        pushOutRight(1);
      }
      setAnim(anim == 9 ? -7 : 83);
    }
  } else if (anim == 13 && vx != 0) {
    const bool movingRight = vx > 0;
    // The leading edge depends on both the direction of motion and the facing.
    const int32_t e = movingRight ? (facingLeft ? left : right) : (facingLeft ? right : left);
    if (CGame::tileAt(x + mirrorX(e), y + rectAt(boxRel, 1)) != kPipe) {
      const int32_t lead = x + mirrorX(e);
      if (movingRight) {
        // Moving right snaps back past the tile boundary. For example, lead 125 gives x-5-1.
        // Moving left adds up to the next boundary, with a separate rule when x+e is below 1.
        setX(x - lead % 40 - 1);
      } else if (x + e < 1) {
        setX(x + std::abs(x + e) % 40);
      } else {
        setX(x - lead % 40 + 40);
      }
      setAnim(12);
    }
  }
}

// ---- Floor and ground ----------------------------------------------------------------

bool CHero::probeMapCollision(int32_t ignoredTile) {
  const int32_t bottom = rectAt(boxRel, 3);
  auto solidAt = [&](int32_t tile) { return isSolid(maskTile(tile, ignoredTile)); };
  // A living hero tests both foot corners. A dead one tests only x.
  if (hitPoints > 0) {
    if (solidAt(tileAt(rectAt(boxRel, 0), bottom)) || solidAt(tileAt(rectAt(boxRel, 2), bottom))) return true;
  } else if (solidAt(CGame::tileAt(x, y + bottom))) {
    return true;
  }
  // A ladder tile under x counts as floor when the tile 40 pixels above that row is 0.
  return maskTile(CGame::tileAt(x, y + bottom), ignoredTile) == kLadder && tileAt(0, bottom - 40) == 0;
}

bool CHero::isOnGround() {
  // Any slope actor counts as ground.
  if (slopeActor) return true;
  const int32_t bottom = rectAt(boxRel, 3);
  if (isSolid(CGame::tileAt(x, y + bottom + 1))) return true;
  if (hitPoints > 0) {
    if (isSolid(tileAt(rectAt(boxRel, 0), bottom + 1))) return true;
    // The right corner uses isBlocking where the left uses isSolid.
    if (isBlocking(tileAt(rectAt(boxRel, 2), bottom + 1))) return true;
    return tileAt(0, 1) == kLadder && tileAt(0, 0) == 0;
  }
  // For a dead hero only the centre is checked, one pixel below y.
  return CGame::tileAt(x, y + 1) == kLadder && tileAt(0, 0) == 0;
}

// ---- Walls and edges ------------------------------------------------------------------

void CHero::checkWallAhead() {
  const int32_t top = rectAt(boxRel, 1);
  const int32_t bottom = rectAt(boxRel, 3);
  const int32_t right = rectAt(boxRel, 2);
  const int32_t mid = (top + bottom) / 2;
  const bool walking = in(anim, {55, 54, 40});
  const bool crawling = anim == 52 || anim == -3;
  // Slide tiles are checked only while facing right, one pixel past the right edge, at the top,
  // middle and bottom rows. Finding one returns before the wall test.
  if (!facingLeft) {
    const int32_t ahead = x + right + 1;
    if (CGame::tileAt(ahead, y + top) == kSlide || CGame::tileAt(ahead, y + mid) == kSlide ||
        CGame::tileAt(ahead, y + bottom) == kSlide) {
      if (walking) {
        startAnim(23, -34);
      } else if (crawling) {
        setAnim(49);
      }
      return;
    }
  }
  // The top row is ignored while on a slope.
  const bool wall = (!slopeActor && isSolid(tileAt(right + 1, top))) || isSolid(tileAt(right + 1, mid)) ||
                    isSolid(tileAt(right + 1, bottom));
  if (wall) {
    if (walking) {
      startAnim(166, 58);
    } else if (crawling) {
      setAnim(49);
    }
  } else if (anim == 49) {
    setAnim(-3);
  }
}

bool CHero::stopAtEdge(int32_t stopAnim) {
  // Returns false on a slope, when y+1 is not solid, or when the tile ahead is solid or a ladder.
  if (slopeActor) return false;
  const int32_t ahead = tileAt(rectAt(boxRel, 2), 1);
  if (!isSolid(CGame::tileAt(x, y + 1)) || isSolid(ahead) || ahead == kLadder) return false;
  // This is a trial snap. If the snapped position differs from the start minus the previous sprite
  // frame's move and vx, the hero stays snapped with stopAnim. Otherwise xFixed and x are restored
  // from the saved value.
  const int32_t before = xFixed;
  alignToTileAhead();
  setX(x - mirrorX(40));
  const int32_t frameMove =
      sprite && spriteFrame > 0 ? sprite->getAFrameMoveX(spriteAnim, spriteFrame - 1, 0, facingLeft ? 1 : 0) : 0;
  if (before - frameMove * 256 - vx != xFixed) {
    setAnim(stopAnim);
    return true;
  }
  xFixed = before;
  x = before >> 8;
  return false;
}

bool CHero::checkDropAhead(int32_t a) {
  if (slopeActor || !isSolid(CGame::tileAt(x, y + 1))) return false;
  const int32_t right = rectAt(boxRel, 2);
  // A column is open when neither row 1 nor row 41 at that offset is solid or a ladder. If either
  // the column at right or at right+40 is open, the check succeeds.
  auto open = [this](int32_t dx) {
    const int32_t near = tileAt(dx, 1);
    const int32_t far = tileAt(dx, 41);
    return !isSolid(near) && near != kLadder && !isSolid(far) && far != kLadder;
  };
  if (!open(right) && !open(right + 40)) return false;
  // a of -1 reports a drop ahead without changing the animation.
  if (a != -1) setAnim(a);
  return true;
}

bool CHero::handleWalkOffEdge(bool automatic) {
  const int32_t left = rectAt(boxRel, 0);
  const int32_t right = rectAt(boxRel, 2);
  bool edge;
  // The edge is computed before the early return below. In 30 it counts only a tile that is 0, 16
  // pixels inside the right edge.
  if (anim == 30) {
    edge = tileAt(right - 16, 1) == 0;
  } else {
    const int32_t t = tileAt(right, 1);
    edge = !isSolid(t) && !(t == kLadder && tileAt(right, 0) == 0);
  }
  if (slopeActor || (grabbedBody && grabState == 6)) return false;

  bool free = false;
  bool decided = false;
  if (!automatic) {
    const int32_t fx = x + mirrorX(right + 28);
    // A manual drop first tries 28 pixels ahead: a rayCast for tile -64 from 20 above to 120 below
    // must return 0, and no drop stopper may be under it. The crouching animations may instead
    // drop 28 pixels behind and turn around.
    if (rayCast(fx, y - 20, fx, y + 120, -64) == 0 && !stopsDrop(tileAt(right + 28, 1))) {
      setX(x + mirrorX(28));
      free = true;
      decided = true;
    } else if (in(anim, {-3, 49, 52})) {
      const int32_t bx = x + mirrorX(left - 28);
      if (rayCast(bx, y, bx, y + 120, -64) != 0 || stopsDrop(tileAt(left - 28, 1))) return false;
      setX(x - mirrorX(28));
      turnAround();
      free = true;
      decided = true;
    }
  }
  if (!decided) {
    // Otherwise the drop needs an edge, and the ray reaches 200 pixels down.
    if (!edge) return false;
    const int32_t ex = x + mirrorX(right);
    free = rayCast(ex, y, ex, y + 200, -64) == 0 && !stopsDrop(tileAt(right + 28, 1)) &&
           !stopsDrop(tileAt(right, 1));
  }

  alignToTileAhead();
  setX(x - mirrorX(40));
  const int32_t r = rectAt(boxRel, 2);
  // A grab point just past the right edge, one pixel down, takes priority over falling.
  if (CGame::tileAt(x + mirrorX(r + 1), y + 1) == kGrabPoint) {
    startAnim(14, 18);
  } else if (!free) {
    // A solid tile right ahead returns true with no new animation.
    if (isSolid(tileAt(r + 1, 0))) return true;
    if (isSolid(tileAt(r + 1, 81)) && !isSolid(tileAt(r + 1, 80))) {
      startAnim(45, 54);
    } else {
      startAnim(69, 31);
    }
  } else if (!automatic && (anim == 54 || anim == 49)) {
    setX(x + mirrorX(40));
    setY(y + 112);
    turnAround();
    startAnim(46, -29);
  } else {
    startAnim(69, 31);
  }
  return true;
}

void CHero::dropDown(bool withStart) {
  updateBoxes();
  // Returns at once if the tile 40 pixels below the feet is solid.
  if (isSolid(CGame::tileAt(x, y + rectAt(boxRel, 3) + 40))) return;
  // The box tests use the boxes of 54 and then 31. The final updateBoxes restores the boxes of the
  // animation actually set.
  updateBoxesFor(54, 0);
  // Open at 80 on both edges with solid ground 120 below y lands on the floor with 7. Otherwise,
  // open at 120 on both edges moves y down by 120.
  if (!isSolid(tileAt(rectAt(boxRel, 2), 80)) && !isSolid(tileAt(rectAt(boxRel, 0), 80)) &&
      isSolid(CGame::tileAt(x, y + 120))) {
    dropToFloorAt(0);
    startAnim(7, 54);
  } else {
    updateBoxesFor(31, 0);
    if (!isSolid(tileAt(rectAt(boxRel, 2), 120)) && !isSolid(tileAt(rectAt(boxRel, 0), 120))) {
      if (withStart) {
        startAnim(6, 31);
      } else {
        setAnim(31);
      }
      setY(y + 120);
    }
  }
  updateBoxes();
}

bool CHero::standOrCrouch() {
  // Setting 54 first makes boxRel that animation's box. The ceiling is probed 3 pixels inside each
  // edge at its top.
  setAnim(54);
  const int32_t top = rectAt(boxRel, 1);
  if (!isSolid(tileAt(rectAt(boxRel, 2) - 3, top)) && !isSolid(tileAt(rectAt(boxRel, 0) + 3, top))) return true;
  setAnim(49);
  return false;
}

// ---- Walking input ------------------------------------------------------------------------

void CHero::tryMoveAlongTile(int32_t a, int32_t next, int32_t tile) {
  const int32_t top = rectAt(boxRel, 1);
  // Needs the tile at the box top under x, and a held side key. Left wins when both are held.
  if (CGame::tileAt(x, y + top) != tile || (!down(kLeft) && !down(kRight))) return;
  facingLeft = down(kLeft);
  if (tileAt(rectAt(boxRel, 2) + 1, top) == tile) startAnim(a, next);
}

void CHero::tryTurnOnTile(int32_t a, int32_t next, int32_t tile) {
  const int32_t left = rectAt(boxRel, 0);
  const int32_t right = rectAt(boxRel, 2);
  int32_t offset;
  bool toLeft;
  if (down(kLeft)) {
    // The offset is chosen in unmirrored terms, so the probe lands on the side the key points to
    // whatever the facing.
    offset = facingLeft ? right + 1 : left - 1;
    toLeft = true;
  } else if (down(kRight)) {
    offset = facingLeft ? left - 1 : right + 1;
    toLeft = false;
  } else {
    return;
  }
  const int32_t probe = tileAt(offset, rectAt(boxRel, 1));
  // The turn starts when tile is not blocking and the probe is not solid, or when the probe equals
  // tile. The magnitude of vx is kept and its sign follows the key.
  if ((!isBlocking(tile) && !isSolid(probe)) || probe == tile) {
    startAnim(a, next);
    const int32_t speed = vx < 0 ? -vx : vx;
    vx = toLeft ? -speed : speed;
  }
}

void CHero::handleWalkInput(int32_t turnAnim, int32_t walkAnim, int32_t idleAnim) {
  // While disguised, the caller's animations are replaced by a fixed set.
  if (disguised) {
    turnAnim = 59;
    walkAnim = 55;
    idleAnim = -5;
  }
  const bool left = down(kLeft);
  const bool right = down(kRight);
  if ((left && facingLeft) || (right && !facingLeft)) {
    setAnim(walkAnim);
  } else if (left || right) {
    startAnim(turnAnim, idleAnim);
  } else if (anim == -3 && prevAnim != 73) {
    setAnim(49);
  } else if (anim == -5 && prevAnim != 42) {
    setAnim(54);
  } else if (anim == 55) {
    setAnim(54);
  } else if (anim == walkAnim) {
    setAnim(idleAnim);
  }
}

void CHero::handleCarryWalkInput() {
  if (stopAtEdge(214)) return;
  const bool left = down(kLeft);
  const bool right = down(kRight);
  // A held key away from the facing changes nothing while carrying.
  if (!left && !right) {
    if (anim == 213) setAnim(214);
  } else if ((left && facingLeft) || (right && !facingLeft)) {
    setAnim(213);
  }
}

// ---- Scripted walk ---------------------------------------------------------------------------

bool CHero::updateMoveTo() {
  if (!moveToActive) return false;
  updateAnimation();
  // Arrival means within 10 pixels on both axes, or having passed the target. Passing shows as a
  // negative product: moveToX 200, x 210, vx 256 gives -2560. The product is computed in 64 bits
  // so it cannot wrap.
  const bool arrived = (std::abs(x - moveToX) < 10 && std::abs(y - moveToY) < 10) ||
                       static_cast<int64_t>(moveToX - x) * vx < 0 || static_cast<int64_t>(moveToY - y) * vy < 0;
  if (!arrived) {
    facingLeft = moveToX < x;
    setAnim(moveToWalkAnim);
    moveWithCollision();
    return true;
  }
  // Only x snaps to the target; y keeps its value. The queued animation is cleared so that
  // moveToArriveAnim stays set.
  moveToActive = 0;
  vx = 0;
  setX(moveToX);
  herogame::heroMoveScripted() = false;
  setAnim(moveToArriveAnim);
  queuedAnim = -1;
  return false;
}
