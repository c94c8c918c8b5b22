// Sight lines and shot tracing: segments sampled against the collision
// layer. rayCast finds the first sample that blocks a sight line or meets a
// kind of tile; the sight tests decide whether one actor sees another;
// traceShot follows a shot in 1/256 pixel until a wall, the view's edge or
// an actor stops it.
#include <algorithm>
#include <cstdlib>

#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/actor_access.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

// The tile size in pixels.
constexpr int32_t kTile = 40;
// A mode for sight lines. It stops at any tile with bits above 63, or at the top of a platform.
constexpr int32_t kSightLine = 100;
constexpr int32_t kAnySolid = -64;
// Type 12 sees this far. Other types get range 0.
constexpr int32_t kWatcherRange = 1240;


// A platform or ladder tile counts at its top only: where the tile 40 px
// above the point is the one given (or 16, for sight lines).
bool platformTop(int32_t px, int32_t py, bool orSixteen) {
  // Only tile 2 can be a platform top, and only where the tile above is 0 (or 16 when orSixteen is
  // set).
  if (CGame::tileAt(px, py) != 2) return false;
  const int32_t above = CGame::tileAt(px, py - kTile);
  return above == 0 || (orSixteen && above == 16);
}

// Distance in whole pixels, from the fixed-point result.
int32_t distance(int32_t dx, int32_t dy) { return CGame::distanceFixed(dx, dy) >> 16; }

// Whether the point (1/256 px) lies in the actor's collision box at its
// position and facing; dx (whole pixels) moves the box first.
bool shotBoxHolds(CActor* a, int64_t px, int64_t py, int32_t dx) {
  // The box comes from boxRel and is mirrored for an actor facing left. Its bottom reaches one
  // pixel past b; all values are in 1/256 px.
  const int64_t ax = static_cast<int64_t>(a->xFixed) + static_cast<int64_t>(dx) * 256;
  const int64_t l = intAt(a->boxRel, 0), t = intAt(a->boxRel, 1), r = intAt(a->boxRel, 2), b = intAt(a->boxRel, 3);
  const int64_t left = a->facingLeft ? ax - r * 256 : ax + l * 256;
  const int64_t right = a->facingLeft ? ax - l * 256 : ax + r * 256;
  const int64_t top = a->yFixed + t * 256;
  const int64_t bottom = a->yFixed + (b + 1) * 256;
  return left <= px && px <= right && top <= py && py <= bottom;
}

// The hero's shots hit guards not on a cinematic track, the listed types, and type 78 only in
// state 0.
bool heroShotMayHit(CActor* a) {
  switch (a->actorType) {
    case CActor::kEnemyType:
      return a->cineTrack == -1;
    case 54: case 55: case 68: case 72: case 84: case 92: case 102:
      return true;
    case 78:
      return a->state == 0;
    default:
      return false;
  }
}

}  // namespace

int32_t CActor::rayCast(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mode) {
  const int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
  // Samples fall about every half tile. k runs from 1 to n+1, so the start point is skipped and
  // the end point tested. For dx 200 and dy 40, n is 10, giving 11 samples with the last exactly
  // on (x1, y1).
  const int64_t n = 2 * std::max(std::abs(dx) / kTile, std::abs(dy) / kTile);
  const int64_t sx = (dx << 12) / (n + 1), sy = (dy << 12) / (n + 1);
  const int64_t fx = static_cast<int64_t>(x0) << 12, fy = static_cast<int64_t>(y0) << 12;
  for (int64_t k = 1; k <= n + 1; ++k) {
    const auto px = static_cast<int32_t>((fx + k * sx) >> 12);
    const auto py = static_cast<int32_t>((fy + k * sy) >> 12);
    const int32_t tile = CGame::tileAt(px, py);
    bool stop;
    if (mode == kSightLine) {
      stop = (tile & ~63) != 0 || platformTop(px, py, true);
    } else if (mode == kAnySolid) {
      stop = isSolid(tile);
    } else {
      stop = tile == mode;
    }
    // A stop records the sample in hitX and hitY, in whole pixels, and returns the mode. A clear
    // path returns 0.
    if (stop) {
      CActor_Statics& s = actorStatics();
      s.hitX = px;
      s.hitY = py;
      return mode;
    }
  }
  return 0;
}

void CActor::traceShot(CActor* shooter, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  CActor_Statics& s = actorStatics();
  s.hitActorId = -1;
  const int64_t dx = static_cast<int64_t>(x1) - x0, dy = static_cast<int64_t>(y1) - y0;
  // Coordinates are in 1/256 px, and each step covers about 2 px along the longer axis. A 100 px
  // shot takes 50 steps of 512. A zero-length shot takes no step and reports its start.
  const int64_t steps = (std::max(std::abs(dx), std::abs(dy)) / 2) >> 8;
  const int64_t sx = steps > 0 ? dx / steps : 0, sy = steps > 0 ? dy / steps : 0;
  const int32_t type = shooter ? shooter->actorType : -1;
  const CGame_Statics::Camera& cam = gameStatics().camera;
  CHero* hero = s.hero;
  int64_t cx = x0, cy = y0;
  int32_t lastColumn = 0, lastRow = 0;
  bool tested = false;
  for (int64_t i = 0; i < steps; ++i) {
    const auto px = static_cast<int32_t>(cx >> 8), py = static_cast<int32_t>(cy >> 8);
    // Tiles are tested only when the trace enters a new tile. Actor boxes are tested at every
    // step.
    if (!tested || px / kTile != lastColumn || py / kTile != lastRow) {
      tested = true;
      lastColumn = px / kTile;
      lastRow = py / kTile;
      const bool outsideView = px <= cam.cameraX - 40 || px >= cam.cameraX + 840 || py <= cam.cameraY ||
                               py >= cam.cameraY + 420;
      bool stop = isSolid(CGame::tileAt(px, py));
      // The hero's shots stop at the view's edge and at platform tops. Type 84 stops at platform
      // tops only. Any other shooter stops at the view's edge only.
      if (type == kHeroType) {
        stop = stop || outsideView || platformTop(px, py, false);
      } else if (type == 84) {
        stop = stop || platformTop(px, py, false);
      } else {
        stop = stop || outsideView;
      }
      if (stop) break;
    }
    // Other shooters hit the hero's box unless the hero's paint layer override is 1. During anim
    // 195 the box shifts by the mirrored 18 px.
    if (type != kHeroType && hero && hero->paintLayerOverride != 1 &&
        shotBoxHolds(hero, cx, cy, hero->anim == 195 ? hero->mirrorX(18) : 0)) {
      s.hitActorId = hero->actorId;
      break;
    }
    if (findShotTargetAt(shooter, static_cast<int32_t>(cx), static_cast<int32_t>(cy))) break;
    cx += sx;
    cy += sy;
  }
  // The end point is left in 1/256 px, unlike rayCast's whole pixels.
  s.hitX = static_cast<int32_t>(cx);
  s.hitY = static_cast<int32_t>(cy);
}

bool CActor::findShotTargetAt(CActor* shooter, int32_t px, int32_t py) {
  CActor_Statics& s = actorStatics();
  const bool byHero = shooter && shooter->actorType == kHeroType;
  for (int32_t i = 0; i < s.updateCount; ++i) {
    CActor* a = listAt(s.updateList, i);
    if (!a) continue;
    // Only types 68 and 92 take other shooters' shots. The first match in the update list wins.
    const bool mayHit = byHero ? heroShotMayHit(a) : (a->actorType == 68 || a->actorType == 92);
    if (mayHit && shotBoxHolds(a, px, py, 0)) {
      s.hitActorId = a->actorId;
      return true;
    }
  }
  return false;
}

bool CActor::isInViewRange(bool enabled, int32_t range, CActor* other) {
  if (!enabled || !other) return false;
  // Both the top and the bottom of the other's box must lie within range of this actor's eye, at
  // the top of its box.
  const int32_t eyeY = y + intAt(boxRel, 1);
  return distance(other->x - x, other->y + intAt(other->boxRel, 1) - eyeY) <= range &&
         distance(other->x - x, other->y + intAt(other->boxRel, 3) - eyeY) <= range;
}

bool CActor::hasLineOfSight(bool enabled, CActor* target) {
  if (!enabled || !target) return false;
  // Two rays, to the feet and to 20 px below the top of the box; either one clear is enough. A
  // target in anim -29 during an alert is aimed at 80 px higher.
  const int32_t feet = target->y + intAt(target->boxRel, 3);
  int32_t chest = target->y + intAt(target->boxRel, 1) + 20;
  if (target->anim == -29 && isAlertRaised()) chest -= 80;
  const int32_t eyeY = y + intAt(boxRel, 1);
  return rayCast(x, eyeY, target->x, feet, kSightLine) == 0 || rayCast(x, eyeY, target->x, chest, kSightLine) == 0;
}

// The alarm's view of the hero: hidden, concealed or in water.
bool CActor::isHeroUnseen() { return CGame::isHeroUnseen(); }

bool CActor::canSee(CActor* other) {
  // isInFront gates the range test. isHeroUnseen then vetoes any sighting before the ray casts are
  // made.
  const bool inRange = isInViewRange(isInFront(other), actorType == 12 ? kWatcherRange : 0, other);
  if (isHeroUnseen() || !inRange) return false;
  return hasLineOfSight(true, other);
}

bool CActor::isDirectlyAboveOrBelow(CActor* other) {
  // False while the alarm is on. Also false when the two are within 10 px of each other, or nearly
  // level.
  if (!other || gameStatics().screens.alarmOn) return false;
  const int32_t top = intAt(boxRel, 1), bottom = intAt(boxRel, 3);
  const int32_t otherTop = intAt(other->boxRel, 1), otherBottom = intAt(other->boxRel, 3);
  if (distance(other->x - x, other->y - y) < 10 || std::abs(other->y - y) < 10 ||
      std::abs(other->y + otherTop - y) < 10) {
    return false;
  }
  // True when the angle from this box's top to the other's bottom is within 15 degrees of 90, or
  // the angle from this box's bottom to the other's top is within 15 degrees of 270.
  if (std::abs(CGame::atan2Deg(other->x - x, other->y + otherBottom - (y + top)) - 90) < 15) return true;
  return std::abs(CGame::atan2Deg(other->x - x, other->y + otherTop - (y + bottom)) - 270) < 15;
}
