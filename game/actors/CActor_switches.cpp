// Switches, doors, lifts and moving objects: the level objects that change
// the level's shape or carry other actors. The three-position switch (27),
// the door (89), the lift (52), the noise object and the water body (47),
// the moving cover (10, 11), the hazard mover (76), the moving platform (99)
// and the passage (63). Doors, lifts and platforms edit the collision layer
// while they act, so that the hero and the guards meet walls and floors
// where the object is.
#include <cstdlib>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/actors/actor_access.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_links.h"

using namespace actors;

namespace {

// Runs the level objects that rewrite collision cells or carry other actors. updateMovingType and
// enterMovingTypeState pick the handler by actorType. Doors and the moving platform call
// CGame::editCollisionRect each frame, and the lift calls it as it boards and arrives. The lift
// keeps its passengers as actor ids in the shared liftRiders array. It fills the array while
// waiting, carries the riders each frame while travelling, and releases them on arrival. Doors get
// their phase and style by looking up the current animation in the doorPhases table, and type 47
// reads noisePhases the same way. Positions are kept in 1/256 px fixed point, with whole-pixel x
// and y taken from it.
constexpr int32_t kTile = 40;
constexpr int32_t kHighlight = 0x7F005976;
constexpr int32_t kSwitchSound = 12;

// Door phases: rows of the door phase table.
constexpr int32_t kClosed = 0;
constexpr int32_t kOpen = 1;
constexpr int32_t kOpening = 2;
constexpr int32_t kClosing = 3;
constexpr int32_t kDoorHit = 29;
constexpr int32_t kDoorDamage = 110;

// Lift.
constexpr int32_t kLiftWaiting = 0;
constexpr int32_t kLiftClosing = 1;
constexpr int32_t kLiftTravelling = 2;
constexpr int32_t kLiftArrived = 3;
constexpr int32_t kLiftIdle = 4;
constexpr int32_t kLiftSpeed = 2560;  // 10 px a frame
constexpr int32_t kBoardReach = 20;
constexpr int32_t kPutOffDistance = 120;
constexpr int32_t kHeroOnLiftAnim = 107;
constexpr int32_t kHeroStandAnim = 54;

// Moving cover.
constexpr int32_t kDriveSpeed = 3600;
constexpr int32_t kDriveState = 2;

// Hazard mover.
constexpr int32_t kHazardHit = 4;
constexpr int32_t kHazardDamage = 100;
constexpr int32_t kBlockType = 68;
constexpr int32_t kEffectSlot = 21;

int32_t cameraX() { return gameStatics().camera.cameraX; }
int32_t cameraY() { return gameStatics().camera.cameraY; }

IntArray* phaseRow(ObjectArray* table, int32_t row) { return static_cast<IntArray*>(objectAt(table, row)); }

// Type 47 counts these animations as a water surface. findWaterSurface, paintWater and
// updateWaterOrNoise all check this set.
bool isSurfaceAnim(int32_t a) { return a == 3 || a == 4 || a == 5 || a == 14 || a == 22 || a == 23 || a == 24; }

// Unlike isFreeGuard, a null actor gives false, and held guards count too.
bool isGuard(CActor* a) { return a && a->actorType == CActor::kEnemyType; }

// The hero is in an attack sequence.
bool heroInSequence(CHero* hero) { return hero && hero->sequenceEnemy != nullptr; }

// The column of a table row that holds an animation; -1 none.
int32_t columnOf(IntArray* row, int32_t animation) {
  // A null row gives -1.
  for (int32_t c = 0; row && c < row->length; ++c) {
    if (row->elements()[c] == animation) return c;
  }
  return -1;
}

// Frame f of an animation, kept inside it.
int32_t clampFrame(ASpriteEx* sprite, int32_t animation, int32_t f) {
  // Without a sprite, n is 0 and the result is 0. For example, f = 9 in a 6-frame animation gives
  // 5.
  const int32_t n = sprite ? sprite->getAFrameCount(animation) : 0;
  if (f >= n) f = n - 1;
  return f < 0 ? 0 : f;
}

IntArray* liftRiders() { return actorStatics().liftRiders; }

void addLiftRider(CActor* a) {
  CActor_Statics& s = actorStatics();
  IntArray* riders = s.liftRiders;
  // Ids are added at liftRiderCount. Once the array is full, further riders are dropped.
  if (!riders || s.liftRiderCount < 0 || s.liftRiderCount >= riders->length) return;
  riders->elements()[s.liftRiderCount++] = a->actorId;
}

// A whole-pixel and fixed-point move by a step in 1/256 px.
void moveBy(CActor* a, int32_t dxFixed, int32_t dyFixed) {
  a->xFixed += dxFixed;
  a->yFixed += dyFixed;
  // Whole pixels are the fixed value shifted right by 8; for example, xFixed 1300 gives x 5.
  a->x = a->xFixed >> 8;
  a->y = a->yFixed >> 8;
}

}  // namespace

// ---- Dispatch ------------------------------------------------------------------------

void CActor::updateMovingType() {
  switch (actorType) {
    case 10:
    case 11:
      updateMovingCover();
      break;
    case 47:
      updateWaterOrNoise();
      break;
    case 52:
      updateLift();
      break;
    case 63:
      updatePassage();
      break;
    case 76:
      updateHazardMover();
      break;
    case 89:
      updateDoor();
      break;
    case 99:
      updateMovingPlatform();
      break;
    default:
      break;
  }
}

void CActor::enterMovingTypeState() {
  // Only these three types have moving-state entries here.
  switch (actorType) {
    case 52:
      enterLiftState();
      break;
    case 76:
      enterHazardMoverState();
      break;
    case 99:
      enterType99State();
      break;
    default:
      break;
  }
}

bool CActor::liesDown(CActor* a) {
  // Only a hero or a CEnemy can lie down, and only when dead. Null and every other class give
  // false.
  if (!a) return false;
  if (a->classId == cid::CHero) return static_cast<CHero*>(a)->isDead();
  if (a->classId == cid::CEnemy) return static_cast<CEnemy*>(a)->isDead();
  return false;
}

// ---- Type 27: three-position switch ---------------------------------------------------------

namespace {

// Flips a switch from its resting position: first the flipping animation of
// that position (base + position), then its flipped animation.
void flipFrom(CActor* s, int32_t base) {
  // done blocks any further flip until it is cleared elsewhere. Anims 0 to 5 map to position anim
  // % 3. For example, anim 4 is position 1, so flipSwitch plays 7 and queues 13. Outside 0 to 5,
  // no animation starts, but done is still set and the sound plays.
  if (s->done) return;
  s->done = 1;
  const int32_t position = s->anim >= 0 && s->anim <= 5 ? s->anim % 3 : -1;
  if (position >= 0) {
    s->setAnim(base + position);
    s->queuedAnim = 12 + position;
  }
  CGame::playSoundRestart(kSwitchSound);
}

}  // namespace

void CActor::flipSwitch() { flipFrom(this, 6); }
void CActor::flipSwitchBack() { flipFrom(this, 9); }

void CActor::paintSwitchHighlight(Graphics* g, int32_t cx, int32_t cy) {
  // Only positions 0 to 2 are highlighted. The box is drawn with the camera offset removed.
  if (anim < 0 || anim > 2) return;
  const int32_t l = intAt(box, 0), t = intAt(box, 1);
  CGame::fillTranslucentRect(g, l - cx, t - cy, intAt(box, 2) - l, intAt(box, 3) - t, kHighlight);
}

// ---- Type 89: door -------------------------------------------------------------------------------

int32_t CActor::findAnimRow(int32_t animation) {
  // The row index is the door phase (kClosed, kOpen, kOpening, kClosing). An anim found in no row
  // gives -1.
  ObjectArray* table = actorStatics().doorPhases;
  for (int32_t r = 0; table && r < table->length; ++r) {
    if (columnOf(phaseRow(table, r), animation) >= 0) return r;
  }
  return -1;
}

// The column is the door's style, shared by all the phases of one door. The first row that holds
// the anim decides it.
int32_t CActor::findAnimColumn(int32_t animation) {
  ObjectArray* table = actorStatics().doorPhases;
  for (int32_t r = 0; table && r < table->length; ++r) {
    const int32_t c = columnOf(phaseRow(table, r), animation);
    if (c >= 0) return c;
  }
  return -1;
}

void CActor::applyDoorCollision() {
  // The 3-cell strip at x-1, y-118 gets -127 while closed or closing and -4 while open. While
  // opening it keeps whatever was last written.
  switch (findAnimRow(anim)) {
    case kClosed:
    case kClosing:
      CGame::editCollisionRect(x - 1, y - 118, 3, 1, -127);
      break;
    case kOpen:
      CGame::editCollisionRect(x - 1, y - 118, 3, 1, -4);
      break;
    default:
      break;
  }
}

void CActor::updateDoor() {
  applyDoorCollision();
  // Only the closing phase can hurt the hero.
  if (findAnimRow(anim) != kClosing) return;
  updateFrameRect();
  CHero* hero = actorStatics().hero;
  // A frame without an attack rectangle hurts nobody.
  if (hero && attackBoxValid && attackBoxHits(hero)) hero->onHit(this, kDoorHit, kDoorDamage);
}

void CActor::toggleDoor() {
  // The style column picks this door's animation in each phase row. From closed or open, the door
  // starts the transition and queues the next resting phase.
  const int32_t style = findAnimColumn(anim);
  if (style < 0) return;
  ObjectArray* table = actorStatics().doorPhases;
  auto phaseAnim = [&](int32_t row) { return intAt(phaseRow(table, row), style); };
  const int32_t phase = findAnimRow(anim);
  switch (phase) {
    case kClosed:
      setAnim(phaseAnim(kOpening));
      queuedAnim = phaseAnim(kOpen);
      break;
    case kOpen:
      setAnim(phaseAnim(kClosing));
      queuedAnim = phaseAnim(kClosed);
      break;
    case kOpening:
    case kClosing: {
      // The reverse transition from the mirrored frame.
      const int32_t length = sprite ? sprite->getAFrameCount(anim) : 0;
      // For example, a door at frame 3 of an 8-frame opening restarts closing at frame 5, clamped
      // to the closing animation's length. updateBoxes then refreshes the boxes for that frame.
      const int32_t mirrored = length - spriteFrame;
      const bool wasOpening = phase == kOpening;
      setAnim(phaseAnim(wasOpening ? kClosing : kOpening));
      spriteFrame = clampFrame(sprite, spriteAnim, mirrored);
      updateBoxes();
      queuedAnim = phaseAnim(wasOpening ? kClosed : kOpen);
      break;
    }
    default:
      break;
  }
}

void CActor::triggerDoor() { toggleDoor(); }

// ---- Type 52: lift ------------------------------------------------------------------------------------

void CActor::enterLiftState() {
  // Rider ids stay in liftRiders from boarding until the next waiting state sets every slot to -1.
  IntArray* riders = liftRiders();
  const int32_t n = riders ? riders->length : 0;
  switch (state) {
    case kLiftWaiting:
      for (int32_t i = 0; i < n; ++i) riders->elements()[i] = -1;
      break;
    case kLiftClosing:
      stateTimer = 0;
      setAnim(3);
      queuedAnim = 0;
      break;
    case kLiftTravelling:
      stateTimer = 0;
      if (y != targetY) {
        // The direction comes from comparing targetY with y, and every rider receives the same vy.
        vy = targetY < y ? -kLiftSpeed : kLiftSpeed;
        for (int32_t i = 0; i < n; ++i) {
          if (CActor* r = actorAt(riders->elements()[i])) r->vy = vy;
        }
      }
      setFlag(kFlagAlwaysActive);
      break;
    case kLiftArrived:
      setAnim(2);
      vx = vy = 0;
      for (int32_t i = 0; i < n; ++i) {
        if (CActor* r = actorAt(riders->elements()[i])) {
          r->vy = 0;
          r->setPosition(r->x, r->y - 40);
          r->settleOnFloor();
        }
      }
      clearFlag(kFlagAlwaysActive);
      break;
    default:
      break;
  }
}

void CActor::carryLiftRiders() {
  IntArray* riders = liftRiders();
  const int32_t bottom = intAt(boxRel, 3);
  for (int32_t i = 0; riders && i < riders->length; ++i) {
    const int32_t id = riders->elements()[i];
    if (id == -1) continue;
    CActor* r = actorAt(id);
    if (!r) continue;
    int32_t c = -4;
    // Each rider is pinned to the lift's x at its box bottom plus c. For example, at vy -2560 a
    // guard updated earlier is placed at -9, 5 px higher than the hero's -4.
    if (r->actorType != kHeroType && id <= actorId) {
      // Updated before the lift: it moved by the lift's speed already.
      c = vy < 0 ? -9 : (vy > 0 ? 1 : -4);
    }
    r->setPosition(x, y + bottom + c);
  }
}

namespace {

// The lift's operator at this stop keeps it waiting (and may change to the hero).
bool operatorMissing(CActor* lift, CHero* hero) {
  // Returns true while the lift must wait for its operator. If the operator is the hero, the lift
  // waits unless he is aboard within reach, alive, not in an attack sequence, and no alert remains
  // with countEnemies(1) above zero. A dead operator passes the role to the hero when there is no
  // alert or no enemy left, and the lift still waits this frame. A living operator must be aboard,
  // within reach and upright.
  if (lift->pathNodeActor == -1) return false;
  CActor* op = CActor::actorAt(lift->pathNodeActor);
  // An operator id that names no actor asks for nobody.
  if (!op) return false;
  if (op == hero) {
    const bool guardsLeft = CGame::isAlerted() && CActor::countEnemies(1) > 0;
    return !(hero->boxesOverlap(lift) && std::abs(hero->x - lift->x) < kBoardReach && hero->isAlive() &&
             !heroInSequence(hero) && !guardsLeft);
  }
  if (!op->isAlive()) {
    if (hero && (!CGame::isAlerted() || CActor::countEnemies(1) == 0)) lift->pathNodeActor = hero->actorId;
    return true;
  }
  return !(op->boxesOverlap(lift) && std::abs(op->x - lift->x) < kBoardReach && !CActor::liesDown(op) &&
           !heroInSequence(hero));
}

// A guard put off the lift drops until the tile under its front edge is a
// wall or the top of a platform (or it leaves the map).
void dropBeside(CActor* guard) {
  // front is half the box width, passed to tileAt as a column offset. The guard moves down one
  // pixel at a time until a tile of -127 is found, or a tile of 2 with 0 or 16 at row 0, or the
  // collision layer's height is reached. setPosition is called once with the final y.
  const int32_t front = (intAt(guard->boxRel, 2) - intAt(guard->boxRel, 0)) / 2;
  const int32_t mapBottom = intAt(gameStatics().map.mapHeights, CGame::kCollisionLayer);
  while (guard->y < mapBottom) {
    const int32_t below = guard->tileAt(front, 1);
    if (below == -127) break;
    if (below == 2) {
      const int32_t above = guard->tileAt(front, 0);
      if (above == 0 || above == 16) break;
    }
    ++guard->y;
  }
  guard->setPosition(guard->x, guard->y);
}

}  // namespace

void CActor::updateLift() {
  CActor_Statics& s = actorStatics();
  CHero* hero = s.hero;
  switch (state) {
    case kLiftWaiting: {
      // The rider count restarts on every waiting frame. Entering this state has already cleared
      // the ids left from the last trip.
      s.liftRiderCount = 0;
      CActor* op = actorAt(pathNodeActor);
      bool waiting = operatorMissing(this, hero);
      const int32_t n = s.updateCount;
      // Any upright guard on the lift other than the operator keeps it waiting. So the guards
      // boarded below can only be the operator or guards lying down.
      for (int32_t i = 0; i < n && !waiting; ++i) {
        CActor* a = listAt(s.updateList, i);
        if (isGuard(a) && a != op && a->boxesOverlap(this) && !liesDown(a)) waiting = true;
      }
      if (waiting) break;
      if (hero) {
        // The hero boards when he overlaps within kBoardReach. He is placed 40 px above the lift,
        // turned to face opposite the lift, and his tile collision is switched off for the trip.
        // Anims 110 and 112 count as aboard without moving him.
        if (hero->boxesOverlap(this) && std::abs(hero->x - x) < kBoardReach) {
          addLiftRider(hero);
          hero->onLift = 1;
          hero->tileCollision = 0;
          hero->vx = 0;
          hero->setAnim(kHeroOnLiftAnim);
          hero->facingLeft = facingLeft ? 0 : 1;
          hero->setPosition(x, y - 40);
          hero->settleOnFloor();
        } else if (hero->anim == 110 || hero->anim == 112) {
          addLiftRider(hero);
          hero->onLift = 1;
          hero->tileCollision = 0;
        }
      }
      for (int32_t i = 0; i < n; ++i) {
        CActor* a = listAt(s.updateList, i);
        if (!isGuard(a) || !a->boxesOverlap(this)) continue;
        // Guards in reach board 5 px above the lift. Guards out of reach are set 120 px off on the
        // side the lift does not face and dropped to a floor. Living guards are then stopped and
        // turned.
        if (std::abs(a->x - x) < kBoardReach) {
          addLiftRider(a);
          a->onLift = 1;
          a->setPosition(x, y - 5);
          a->tileCollision = 0;
        } else {
          a->setPosition(facingLeft ? x + kPutOffDistance : x - kPutOffDistance, y - 40);
          dropBeside(a);
        }
        if (a->isAlive()) {
          a->vx = 0;
          a->setAnim(0);
          a->facingLeft = facingLeft ? 0 : 1;
        }
      }
      // The shaft beside the lift is closed over the lift's whole height.
      const int32_t rows = (intAt(zone, 3) - intAt(zone, 1)) / kTile + 1;
      CGame::editCollisionRect(facingLeft ? x + kTile : x - kTile, homeY - y + intAt(zone, 1), rows, 1, 64);
      setState(kLiftClosing);
      carryLiftRiders();
      break;
    }
    case kLiftClosing:
      // stateTimer starts at 0 on entry, so travel begins on the 16th closing frame.
      if (++stateTimer > 15) setState(kLiftTravelling);
      break;
    case kLiftTravelling:
      carryLiftRiders();
      // The lift snaps to the target once it is within 5 px. The hero's onLift is cleared even if
      // he did not ride.
      if (isNear(targetX, targetY, 5)) {
        setPosition(targetX, targetY);
        if (hero) hero->onLift = 0;
        setState(kLiftArrived);
      }
      break;
    case kLiftArrived: {
      IntArray* riders = liftRiders();
      // When the arrival animation ends, the riders get tile collision back and 5 cells, starting
      // 200 px above the lift, are cleared to 0.
      if (anim == 2 && animEnded) {
        setAnim(1);
        if (hero && hero->anim == kHeroOnLiftAnim) hero->setAnim(kHeroStandAnim);
        for (int32_t i = 0; riders && i < riders->length; ++i) {
          if (CActor* r = actorAt(riders->elements()[i])) {
            r->onLift = 0;
            r->tileCollision = 1;
          }
        }
        CGame::editCollisionRect(facingLeft ? x + kTile : x - kTile, y - 200, 5, 1, 0);
      }
      // The lift leaves only when no living rider still overlaps it. Entering kLiftWaiting clears
      // the rider ids before followPath picks the next stop. With no further node, the lift idles
      // in kLiftIdle.
      if (anim != 1) break;
      bool occupied = false;
      for (int32_t i = 0; riders && i < riders->length && !occupied; ++i) {
        CActor* r = actorAt(riders->elements()[i]);
        occupied = r && r->isAlive() && r->boxesOverlap(this);
      }
      if (occupied) break;
      setState(kLiftWaiting);
      followPath();
      if (!pathHasNextNode()) {
        if (hero && hero->anim == kHeroOnLiftAnim) hero->setAnim(kHeroStandAnim);
        setState(kLiftIdle);
      }
      break;
    }
    default:
      break;
  }
  moveWithCollision();
}

// ---- Type 47: noise object and water body -------------------------------------------------------

void CActor::updateWaterOrNoise() {
  ObjectArray* phases = actorStatics().noisePhases;
  // Row 0 of noisePhases holds the resting anims, and row 1 holds each one's triggered anim in the
  // same column.
  const int32_t resting = columnOf(phaseRow(phases, 0), anim);
  if (resting >= 0) {
    CHero* hero = actorStatics().hero;
    if (hero) hero->updateBoxes();
    if (done || (hero && rectsOverlap(hero->box, zone))) {
      setAnim(intAt(phaseRow(phases, 1), resting));
      // Event 60 with scope 2 reaches only free guards whose zone overlaps this object's active
      // rect.
      broadcastEvent(this, 60, 2);
    }
    return;
  }
  if (columnOf(phaseRow(phases, 1), anim) >= 0) {
    // A triggered object hides and disables itself once its animation ends.
    if (animEnded) {
      clearFlag(kFlagAlwaysActive);
      setFlag(kFlagDisabled);
      clearFlag(kFlagVisible);
    }
    return;
  }
  if (!isSurfaceAnim(anim)) return;
  CHero* hero = actorStatics().hero;
  if (!hero) return;
  hero->updateBoxes();
  // The hero is marked as in water when a surface finds him with a 2 px margin.
  if (waterSurfaceAt(hero, 2) != -1) {
    hero->inWater = 1;
    gameStatics().ingame.heroInWater = true;
  }
}

void CActor::measureWater() {
  // Caches in work[0..3] the width, the deepest bottom, and the x and y they were measured at. It
  // measures again only after the actor moves.
  if (!work || work->length < 4) return;
  if (intAt(work, 2) == x && intAt(work, 3) == y) return;
  updateBoxes();
  const int32_t width = intAt(boxRel, 2) - intAt(boxRel, 0);
  const int32_t top = y / kTile * kTile + 1;
  const int32_t mapBottom = intAt(gameStatics().map.mapHeights, CGame::kCollisionLayer);
  int32_t bottom = top;
  const int32_t columns = width > 0 ? (width + kTile - 1) / kTile : 0;
  for (int32_t k = 0; k < columns; ++k) {
    // Each 40 px column starts one pixel into the tile row that holds y. It walks down until a
    // tile has bits above 0x3F set or equals 2. For example, width 100 gives 3 columns, at x-50,
    // x-10 and x+30.
    const int32_t cx = x - width / 2 + k * kTile;
    int32_t py = top;
    while (py < mapBottom) {
      const int32_t tile = CGame::tileAt(cx, py);
      if ((tile & ~0x3F) != 0 || tile == 2) break;
      py += kTile;
    }
    if (py > bottom) bottom = py;
  }
  setIntAt(work, 0, width);
  setIntAt(work, 1, bottom);
  setIntAt(work, 2, x);
  setIntAt(work, 3, y);
}

int32_t CActor::waterSurfaceAt(CActor* actor, int32_t margin) {
  if (!actor) return -1;
  measureWater();
  const int32_t half = intAt(work, 0) / 2;
  // For a hero standing within this box, waterLine is set to y whether or not he counts as inside
  // below.
  if (actor->actorType == kHeroType && intAt(box, 0) <= actor->x && actor->x <= intAt(box, 2)) {
    gameStatics().levelObjects.waterLine = y;
  }
  // The actor counts as inside when it is within half the width plus one tile sideways, the top of
  // its box lies below y minus margin, and the bottom of its box is above the measured bottom plus
  // a tile.
  const bool inside = actor->x > x - half - kTile && actor->x < x + half + kTile && intAt(actor->box, 1) + margin > y &&
                      intAt(actor->box, 3) < intAt(work, 1) + kTile;
  return inside ? y : -1;
}

int32_t CActor::findWaterSurface(CActor* actor, int32_t margin) {
  const CActor_Statics& s = actorStatics();
  for (int32_t i = 0; i < s.updateCount; ++i) {
    CActor* a = listAt(s.updateList, i);
    // The first match in list order is returned, so list order decides which of several
    // overlapping water bodies answers.
    if (!a || a->actorType != 47 || !isSurfaceAnim(a->anim)) continue;
    const int32_t surface = a->waterSurfaceAt(actor, margin);
    if (surface != -1) return surface;
  }
  return -1;
}

void CActor::paintWater(Graphics* g, int32_t cx, int32_t cy) {
  if (!isSurfaceAnim(anim)) return;
  measureWater();
  const int32_t width = intAt(work, 0);
  // Fills from the surface down to the measured bottom across the measured width, in screen
  // coordinates.
  CGame::fillTranslucentRect(g, x - width / 2 - cx, y - cy, width, intAt(work, 1) - y, kHighlight);
}

void CActor::paintSurface(Graphics* g, int32_t cx, int32_t cy) { paintWater(g, cx, cy); }

// ---- Types 10 and 11: moving cover -------------------------------------------------------------------

void CActor::updateMovingCover() {
  if (variant == 1) paintLayerOverride = 70;
  if (state == kDriveState) {
    if (isNearScreen(cameraX(), cameraY(), kTile)) {
      setAnim(0);
      // Turns when the tile 8 px beyond the box's right edge, at half height, has any of the bits
      // 0xC0 set. Once the cover is outside the screen plus one tile, it is marked done and
      // deactivated.
      const int32_t ahead = tileAt(intAt(boxRel, 2) + 8, (intAt(boxRel, 1) + intAt(boxRel, 3)) / 2);
      if ((ahead & 0xC0) != 0) turnAround();
      vx = facingLeft ? -kDriveSpeed : kDriveSpeed;
    } else {
      done = 1;
      deactivate();
    }
  } else {
    followPath();
  }
  moveWithCollision();
}

// ---- Type 76: hazard mover -----------------------------------------------------------------------------

void CActor::enterHazardMoverState() {
  // State 0 only takes the next path node. State 2 starts from the old target and sets a velocity
  // that covers the distance in pathWait frames. For example, 200 px over 50 frames gives
  // 200*256/50 = 1024, which is 4 px a frame.
  if (state == 0) {
    followPath();
  } else if (state == 2) {
    setPosition(targetX, targetY);
    setAnim(2);
    followPath();
    if (pathWait > 0) {
      vx = (targetX - x) * 256 / pathWait;
      vy = (targetY - y) * 256 / pathWait;
    }
  }
}

void CActor::updateHazardMover() {
  CActor_Statics& s = actorStatics();
  CHero* hero = s.hero;
  if (state == 0) {
    if (hero) hero->updateBoxes();
    // When the hero touches the mover, state 1 starts and done is set. With param(1) equal to 1,
    // the hero is also turned to match the mover, put into kHeroStandAnim, and given key input
    // with the keys cleared.
    if (hero && rectsOverlap(hero->box, box)) {
      setState(1);
      done = 1;
      if (param(1) == 1) {
        hero->facingLeft = facingLeft;
        hero->setAnim(kHeroStandAnim);
        hero->settleOnFloor();
        animEnded = 1;
        gameStatics().levelObjects.keyPromptOwner = actorId;
        CGame::clearKeys();
      }
    }
  } else if (state == 2) {
    if (isNear(targetX, targetY, 5)) {
      vx = vy = 0;
      setState(3);
    } else {
      // Until the mover is within 5 px of its target, each overlapping block takes a hazard hit
      // with an effect at its box centre in screen space. Each overlapping guard takes the same
      // hit. An empty effect slot gives a duration of 0.
      ASpriteEx* effect = static_cast<ASpriteEx*>(objectAt(gameStatics().screens.sprites, kEffectSlot));
      const int32_t n = s.updateCount;
      for (int32_t i = 0; i < n; ++i) {
        CActor* a = listAt(s.updateList, i);
        if (!a || a == this || !a->boxesOverlap(this)) continue;
        if (a->actorType == kBlockType) {
          a->updateBoxes();
          const int32_t bx = (intAt(a->box, 0) + intAt(a->box, 2)) / 2 - cameraX();
          const int32_t by = (intAt(a->box, 1) + intAt(a->box, 3)) / 2 - cameraY() + CGame::kPlayfieldTop;
          CGame::addElement(19, kEffectSlot, 1, bx, by, 0, 0, effect ? effect->getAnimDuration(1) : 0, 2);
          a->onHit(this, kHazardHit, kHazardDamage);
        } else if (isGuard(a)) {
          a->onHit(this, kHazardHit, kHazardDamage);
        }
      }
    }
  }
  moveWithCollision();
}

// ---- Type 99: moving platform -----------------------------------------------------------------------------

void CActor::enterType99State() {
  // Only state 1 moves the platform, with a velocity worked out as for the hazard mover.
  if (state != 1) return;
  followPath();
  if (pathWait > 0) {
    vx = (targetX - x) * 256 / pathWait;
    vy = (targetY - y) * 256 / pathWait;
  }
}

void CActor::updateMovingPlatform() {
  ++stateTimer;
  if (state == 0) {
    const CGame_ScreenStatics& screens = gameStatics().screens;
    // At rest, the 4-row strip at x-77 is cleared and set to 64, except on frame 0 of an active
    // cinematic track.
    if (!(screens.cinematicTrack >= 0 && screens.cinematicFrame == 0)) {
      CGame::editCollisionRect(x - 77, y - 43, 1, 4, 0);
      CGame::editCollisionRect(x - 77, y - 43, 1, 4, 64);
    }
    return;
  }
  if (state != 1) return;
  // The 6-row strip at x-83 is cleared before the move and set to 64 after it, so the strip
  // follows the platform frame by frame.
  CGame::editCollisionRect(x - 83, y - 43, 1, 6, 0);
  // The fixed-point change made by moveWithCollision is copied to the linked hero and to CEnemy
  // guards resting on the platform. moveBy does not check collision.
  const int32_t fromX = xFixed, fromY = yFixed;
  moveWithCollision();
  CHero* hero = actorStatics().hero;
  const bool heroLinked = hero && hero->boundingObject == this;
  // On arrival the platform snaps to the target, returns to state 0 and releases the hero after
  // his last move. On that frame, guards are not moved.
  if (isNear(targetX, targetY, 5)) {
    setPosition(targetX, targetY);
    pathWait = 0;
    CGame::editCollisionRect(x - 83, y - 43, 1, 6, 0);
    setState(0);
    CGame::editCollisionRect(x - 77, y - 43, 1, 4, 64);
    if (heroLinked) {
      moveBy(hero, xFixed - fromX, yFixed - fromY);
      hero->boundingObject = nullptr;
    }
    return;
  }
  CGame::editCollisionRect(x - 83, y - 43, 1, 6, 64);
  const int32_t dx = xFixed - fromX, dy = yFixed - fromY;
  if (heroLinked) moveBy(hero, dx, dy);
  const CActor_Statics& s = actorStatics();
  for (int32_t i = 0; i < s.actorCount; ++i) {
    CActor* a = actorAt(i);
    if (isGuard(a) && a->classId == cid::CEnemy && static_cast<CEnemy*>(a)->restingOn == this) moveBy(a, dx, dy);
  }
}

// ---- Types 59 to 67: passage (type 63 after init) ------------------------------------------------------------

void CActor::updatePassage() {
  // State 1 holds anim 0, and state 2 falls to state 1 once anim is 0. In state 3, while anim
  // equals param(3), an ended animation hands over to the queued one. Any other anim returns to 0
  // and state 1 once it ends with nothing queued.
  switch (state) {
    case 1:
      setAnim(0);
      break;
    case 2:
      if (anim == 0) setState(1);
      break;
    case 3:
      if (anim == param(3)) {
        if (queuedAnim != -1 && animEnded) {
          const int32_t next = queuedAnim;
          setAnim(next);
        }
      } else if (queuedAnim == -1 && animEnded) {
        setAnim(0);
        setState(1);
      }
      break;
    default:
      break;
  }
}

// The hero's use of a switch.
void herolinks::flipSwitch(CActor* switchObject) {
  // A null switch is ignored.
  if (switchObject) switchObject->flipSwitch();
}
