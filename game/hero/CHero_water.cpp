// CHero on slopes and in water. A slope is a type-53 object whose collision
// box spans the slope: while the hero stands on one it follows the slope's
// surface instead of the tiles. Water objects flag the hero as wet each
// frame; the hero keeps its air supply and chooses its swimming pose here.
//
// A slope object s with the collision box {L, T, R, B} (W = R - L,
// H = B - T) has its surface, at the hero's x, at
//   s.yFixed + m(s.xFixed - hero.xFixed) * W * 256 / (H * 256)   (1/256 px)
// where m is the slope's own mirrorX. The box comes from the level's sprite
// data: a box without height (or, for slopeBottomX, without width) has no
// slope term, so nothing divides by zero.
#include <cstdint>
#include <cstdlib>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_game.h"

namespace {

constexpr int32_t kTile = 40;
constexpr int32_t kSlopeType = 53;
constexpr int32_t kFullAir = 100;
constexpr int32_t kAirRefill = 20;
constexpr int32_t kDrowningHit = 26;
constexpr int32_t kDrowningDamage = 3;
// Below the surface by this much the hero is no longer on the slope.
constexpr int32_t kLostBelow = 96;

int32_t rectAt(IntArray* r, int32_t i) { return static_cast<int32_t>(Array::getInt(r, i)); }

// Kept within +-INT32_MAX, so that mirroring the result cannot overflow.
int32_t clampToInt(int64_t v) {
  if (v > INT32_MAX) return INT32_MAX;
  if (v < -INT32_MAX) return -INT32_MAX;
  return static_cast<int32_t>(v);
}

// a * b * 256 / (c * 256), truncating; 0 when c is 0.
int64_t scaledRatio(int64_t a, int64_t b, int64_t c) {
  if (c == 0) return 0;
  return a * b * 256 / (c * 256);
}

bool isSlideOrAirborne(int32_t a) { return a == 31 || (a >= 194 && a <= 198) || a == 174 || a == 175; }

}  // namespace

// ---- Slopes ----------------------------------------------------------------------

CActor* CHero::findSlopeActor() {
  if (anim == 48 || anim == -29 || anim == 47) return nullptr;
  const CActor_Statics& s = getStaticClass()->CActor;
  for (int32_t i = 0; i < s.updateCount; ++i) {
    CActor* a = listAt(s.updateList, i);
    if (!a || a->actorType != kSlopeType || !boxesOverlap(a)) continue;
    if (y <= a->y + 20 || (!a->facingLeft && x <= a->x) || (a->facingLeft && a->x <= x)) {
      slopeActor = a;
      return a;
    }
  }
  slopeActor = nullptr;
  return nullptr;
}

int64_t CHero::slopeTerm(int64_t v) {
  CActor* s = slopeActor;
  if (!s) return 0;
  const int32_t w = rectAt(s->boxRel, 2) - rectAt(s->boxRel, 0);
  const int32_t h = rectAt(s->boxRel, 3) - rectAt(s->boxRel, 1);
  return scaledRatio(v, w, h);
}

int32_t CHero::slopeSurfaceFixed() {
  CActor* s = slopeActor;
  if (!s) return yFixed;
  return clampToInt(s->yFixed + slopeTerm(s->mirrorX(s->xFixed - xFixed)));
}

int32_t CHero::slopeBottomY() {
  CActor* s = slopeActor;
  if (!s) return y;
  return ((s->y + rectAt(s->boxRel, 3)) / kTile) * kTile - 1;
}

int32_t CHero::slopeBottomX() {
  CActor* s = slopeActor;
  if (!s) return x;
  const int32_t w = rectAt(s->boxRel, 2) - rectAt(s->boxRel, 0);
  const int32_t h = rectAt(s->boxRel, 3) - rectAt(s->boxRel, 1);
  const int64_t rise = static_cast<int64_t>(s->yFixed) - static_cast<int64_t>(slopeBottomY()) * 256;
  const int64_t run = clampToInt(scaledRatio(rise, h, w));
  return clampToInt((static_cast<int64_t>(s->xFixed) + s->mirrorX(static_cast<int32_t>(run))) >> 8);
}

void CHero::followSlope() {
  CActor* s = slopeActor;
  if (!s) return;
  const int32_t bottomY = slopeBottomY();
  const int32_t topY = ((s->y + rectAt(s->boxRel, 1)) / kTile) * kTile + 39;
  int32_t surface = slopeSurfaceFixed();
  bool atBottom = false;
  if ((surface >> 8) > bottomY) {
    surface = bottomY * 256;
    atBottom = true;
  }
  if ((surface >> 8) < topY) surface = topY * 256;
  const int32_t surfaceY = surface >> 8;

  if (surfaceY - 80 <= y + rectAt(boxRel, 3)) {
    const bool airborne = isSlideOrAirborne(anim);
    if (airborne ? surface < yFixed : vy == 0) {
      if (y < surfaceY + kLostBelow) {
        yFixed = surface;
        y = surfaceY;
        if (anim == 31 || (anim >= 194 && anim <= 198)) {
          if (facingLeft == s->facingLeft) {
            startAnim(199, 54);
          } else {
            setAnim(175);
          }
        }
      } else {
        slopeActor = nullptr;
      }
    }
  }
  if (atBottom && anim == 175) queuedAnim = 54;
}

bool CHero::isAtSlopeEnd(bool withSpeed) {
  if (!slopeActor) return false;
  const int64_t extra = withSpeed ? slopeTerm(std::abs(vx) >> 8) : 0;
  return slopeBottomY() <= extra + (slopeSurfaceFixed() >> 8);
}

bool CHero::tryJumpOffSlope() {
  if (!findSlopeActor() || facingLeft == slopeActor->facingLeft || isAtSlopeEnd(false)) return false;
  startAnim(174, 175);
  return true;
}

// ---- Water -----------------------------------------------------------------------

void CHero::updateAir() {
  if (!isAlive()) {
    air = 0;
  } else if (!inWater) {
    if (air < kFullAir) air = air + kAirRefill > kFullAir ? kFullAir : air + kAirRefill;
  } else {
    if (herogame::game().frame.frameCount % 4 == 0) air -= 1;
    if (air < 1) {
      air = 0;
      onHit(this, kDrowningHit, kDrowningDamage);
    }
  }
  if (!inWater) herogame::game().ingame.heroInWater = false;
  inWater = 0;
}

bool CHero::chooseSwimPose() {
  const int32_t top = rectAt(boxRel, 1);
  const int32_t right = rectAt(boxRel, 2);
  const int32_t bottom = rectAt(boxRel, 3);
  const int32_t mid = (top + bottom) / 2;
  const int32_t behind = x - kTile - right;
  const int32_t ahead = x + right + kTile;
  for (int32_t dy : {mid, top + 1, bottom - 1}) {
    if (isSolid(CGame::tileAt(behind, y + dy)) || isSolid(CGame::tileAt(ahead, y + dy))) {
      startAnim(218, 216);
      return true;
    }
  }
  setAnim(215);
  return false;
}
