// Pushable blocks (type 68): crates on the 40-pixel grid that the hero
// grips, drags and kicks, that fall when their floor goes, sink in deep
// water, hang until shot down, may run along a path, and carry the guards
// lying on them. A block at rest marks its tiles with the footprint bit
// 0x40, which only the hero collides with; a moving block clears it.
//
// hitPoints holds the size class in its low byte (1 to 4, chosen by the
// animation at reset) and the sunk flag 0x100. The frame rectangle
// (attackBox, relative, mirrored by facing) is the block's extent in the
// tile tests.
#include <cstdint>
#include <cstdlib>

#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/actors/actor_access.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

// Grid step in pixels; the lift and slope probe in cannotPushBlock rounds to it.
constexpr int32_t kTile = 40;
constexpr int32_t kSunk = 0x100;
// Actor types of the lift and slope objects that cannotPushBlock treats as obstacles.
constexpr int32_t kLift = 52;
constexpr int32_t kSlope = 53;
constexpr int32_t kFallingBlockHit = 35;
// Kick speed in 256ths of a pixel, the scale of xFixed: 5120 / 256 = 20 pixels.
constexpr int32_t kKickSpeed = 5120;
constexpr int32_t kFallSpeed = 4000;
// A kick lasts until ++stateTimer reaches 6, counted from the 0 set when state 8 starts.
constexpr int32_t kKickFrames = 6;
// Updates of the state 4 countdown before the block drops.
constexpr int32_t kCountdownFrames = 30;
// Modes for CGame::editCollisionRect: 64 sets the footprint bit 0x40, 0 clears it.
constexpr int8_t kSetMark = 64;
constexpr int8_t kClearMark = 0;

// Rows x columns of tiles whose top-left tile holds (x + dx, y + dy).
struct Footprint {
  int32_t dx, dy, rows, columns;
};

// Class 3 covers 3 rows x 2 columns from one tile left and three up (-39, -119); class 4 covers 3
// x 4 from two tiles left. Classes 1, 2 and any other value share the 2 x 2 footprint.
Footprint footprintOf(int32_t sizeClass) {
  switch (sizeClass) {
    case 3:
      return {-39, -119, 3, 2};
    case 4:
      return {-79, -119, 3, 4};
    default:
      return {-39, -79, 2, 2};
  }
}

// The footprint a block clears while it is pushed, kicked or hit: the 3 x 2
// one of class 3, the 2 x 2 one of any other class.
Footprint movingFootprintOf(int32_t sizeClass) { return footprintOf(sizeClass == 3 ? 3 : 1); }

void editFootprint(const CActor* block, const Footprint& f, int8_t mode) {
  CGame::editCollisionRect(block->x + f.dx, block->y + f.dy, f.rows, f.columns, mode);
}

// Anims 1, 2 and 8 give class 2, 12 gives 3, 20 gives 4; every other anim, 7 and 19 among them,
// gives class 1.
int32_t sizeClassOfAnim(int32_t a) {
  switch (a) {
    case 1:
    case 2:
    case 8:
      return 2;
    case 12:
      return 3;
    case 20:
      return 4;
    default:
      return 1;
  }
}

int32_t sizeClassOf(const CActor* block) { return block->hitPoints & 0xFF; }
// The whole nibble 0xF00 must equal 0x100, so another bit in that range makes the block read as
// not sunk.
bool isSunk(const CActor* block) { return (block->hitPoints & 0xF00) == kSunk; }

// Any bit above the low six: solid for floors and block tests (every
// negative value, -1 outside the map among them).
bool solidLowByte(int32_t tile) { return (tile & 0xFF & ~63) != 0; }

int32_t sign(int32_t v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

CHero* heroOf() { return actorStatics().hero; }

// The block's frame rectangle in level coordinates, mirrored by its facing.
struct Span {
  int32_t l, t, r, b;
};

// Example: x = 200, l = -20, r = 60 facing left gives the span 140..220 instead of 180..260.
Span frameSpan(const CActor* a) {
  const int32_t l = intAt(a->attackBox, 0), t = intAt(a->attackBox, 1), r = intAt(a->attackBox, 2),
                b = intAt(a->attackBox, 3);
  if (a->facingLeft) return {a->x - r, a->y + t, a->x - l, a->y + b};
  return {a->x + l, a->y + t, a->x + r, a->y + b};
}

// The hero in a standing pose (or about to crawl on).
bool heroStands(const CHero* h) { return h->anim == 54 || h->anim == -3 || h->anim == 51 || h->queuedAnim == -3; }

}  // namespace

// ---- Set-up and the grid ------------------------------------------------------

void CActor::initBlock() {
  // Snapping before the home is stored makes every reset return the block to a grid position.
  snapToGrid();
  homeX = x;
  homeY = y;
  resetBlock();
  mapping = param(2) - 1;
  if (anim >= 19 && anim <= 22) paintLayerOverride = -30;
}

// Example: anim 8 gives hitPoints 2 | 0x100 = 0x102. A block with a path (param 1 not -1) goes
// home, drops tile collision, marks the 2 x 2 footprint whatever its class and starts in state 7;
// any other block marks its tiles only when param 0 is 1.
void CActor::resetBlock() {
  if (done) return;
  hitPoints = sizeClassOfAnim(anim) | (anim == 7 || anim == 8 ? kSunk : 0);
  tileCollision = 1;
  effectCounter = 0;
  if (param(1) != -1) {
    setPosition(homeX, homeY);
    tileCollision = 0;
    startPath(1);
    editFootprint(this, footprintOf(1), kSetMark);
    setState(7);
    return;
  }
  if (param(0) == 1) editFootprint(this, footprintOf(sizeClassOf(this)), kSetMark);
  setState(state == 2 ? 3 : 0);
}

void CActor::clearBlockFootprint() { editFootprint(this, footprintOf(sizeClassOf(this)), kClearMark); }

// Returns true when the move is blocked. The direction comes from the kick velocity in state 8,
// else from the push anims 13/15/17 (right) or 14/16/18 (left); any other anim never blocks.
// tileAt takes offsets from the block's position, like the attackBox edges.
bool CActor::cannotPushBlock(int32_t side, int32_t dir) {
  int32_t d = 0;
  if (state == 8) {
    d = sign(dir);
  } else if (anim == 13 || anim == 15 || anim == 17) {
    d = 1;
  } else if (anim == 14 || anim == 16 || anim == 18) {
    d = -1;
  }
  if (d == 0) return false;
  const bool front = d == 1;
  int32_t extra = 0;
  // extra widens the probe: 82 on the hero's side of the move puts px one tile past the edge,
  // where his feet land; side 0 leaves it at the edge.
  if (side == 1) {
    extra = front ? 82 : 4;
  } else if (side == -1) {
    extra = front ? 2 : 82;
  }
  const int32_t l = intAt(attackBox, 0), r = intAt(attackBox, 2), b = intAt(attackBox, 3);
  const int32_t px = front ? r + (extra >> 1) : l - (extra >> 1);
  // The hero's side of the move: he needs floor to step on.
  const bool heroSide = front ? side == 1 : side == -1;
  if (heroSide && tileAt(px, b + 2) == 0) return true;
  if (heroSide && isSunk(this) && !solidLowByte(tileAt(px, b + 42))) return true;
  // This probe uses the fixed offset -82 rather than the box bottom.
  if (solidLowByte(tileAt(px, -82))) return true;
  if (isBlocking(tileAt(px, b - 2))) return true;

  // A lift or slope object in the way.
  const int32_t dd = extra < 41 ? extra + 80 : extra;
  // Example moving right with x = 400, r = 40, dd = 82: (481 / 40 + 1) * 40 = 520, the tile
  // boundary past the probe.
  const int32_t gx = front ? ((x + r + (dd >> 1)) / kTile + 1) * kTile : ((x + l - (dd >> 1)) / kTile) * kTile;
  const int32_t gy = y + b - 2;
  const CActor_Statics& s = actorStatics();
  const int32_t n = s.updateCount;
  for (int32_t i = 0; i < n; ++i) {
    CActor* a = listAt(s.updateList, i);
    // Objects lower than the block (larger y) are ignored.
    if (!a || (a->actorType != kLift && a->actorType != kSlope) || a->y > y) continue;
    if (pointInRect(gx, gy, a->box)) return true;
  }
  return false;
}

// The hero must stand within 40 px below the block's y, under 80 px away and face it; resting
// anims 0, 1 and 12 qualify, the sunk anims 7 and 8 only with a blocking tile at offset 81.
bool CActor::isHeroFacingInReach() {
  CHero* hero = heroOf();
  if (!hero) return false;
  if (!(y <= hero->y && hero->y < y + 41)) return false;
  if (std::abs(x - hero->x) >= 80) return false;
  const bool facing = hero->facingLeft ? x < hero->x : x > hero->x;
  if (!facing) return false;
  if (anim == 0 || anim == 1 || anim == 12) return true;
  return (anim == 7 || anim == 8) && isBlocking(tileAt(0, 81));
}

// Besides answering, a true result snaps the block to the grid. Sunk anims never fall, and tile 6
// under either bottom corner, vertical motion or a blocking tile under either corner keeps the
// floor.
bool CActor::blockLosesFloor() {
  if (anim == 7 || anim == 8) return false;
  const int32_t l = intAt(attackBox, 0), r = intAt(attackBox, 2), b = intAt(attackBox, 3);
  if (tileAt(l + 1, b + 1) == 6 || tileAt(r - 1, b + 1) == 6) return false;
  if (vy != 0) return false;
  if (isBlocking(tileAt(l + 1, b + 1)) || isBlocking(tileAt(r - 2, b + 1))) return false;
  snapToGrid();
  return true;
}

// ---- The hero against a block ----------------------------------------------------

bool CActor::isHeroAgainstBlock(CActor* block, int32_t mode) {
  // Mode 0 accepts only blocks showing anim 2 or 20; modes 0 and 1 otherwise test alike, and only
  // mode 2 adds the level-standing test at the end.
  CHero* hero = heroOf();
  if (!block || !hero) return false;
  if (mode == 0 && block->anim != 2 && block->anim != 20) return false;
  const int32_t height = sizeClassOf(block) == 4 ? 120 : 80;
  const int32_t dy = block->y - hero->y;
  // block->y minus hero->y equal to the block height (or one more) with under 40 px across puts
  // the hero on top of the block.
  if ((dy == height || dy == height + 1) && std::abs(block->x - hero->x) < 40) return true;

  // Right beside the block in his facing: his box's front edge 40 px from its x.
  const int32_t front = intAt(hero->boxRel, 2);
  // Example facing right: hero->x = 100, front = 20, block->x = 160 gives 160 - 120 - 40 = 0, well
  // inside 20.
  const bool beside = hero->facingLeft ? std::abs(hero->x - (block->x + front) - 40) < 20
                                       : std::abs(block->x - (hero->x + front) - 40) < 20;
  const int32_t a = hero->anim;
  if (a == 48 || a == 47 || a == 46 || a == -29) {
    const Span f = frameSpan(block);
    if (intAt(hero->box, 1) <= f.b && f.t <= intAt(hero->box, 3) && beside) return true;
  }
  if (mode < 2) return false;
  return block->y <= hero->y && hero->y < block->y + 41 && beside;
}

// ---- States ----------------------------------------------------------------------

namespace {

// The hero lets go of a block that loses its floor under his hands.
void heroLetsGo(CActor* block) {
  CHero* hero = heroOf();
  // Only the hero holding this block releases it.
  if (!hero || hero->grabbedBody != block) return;
  hero->grabbedBody = nullptr;
  hero->grabState = 0;
  hero->startAnim(87, 86);
}

// Where the hero stands from the block: 1 right of it, -1 left, 0 level.
int32_t heroSideOf(const CActor* block) {
  const CHero* hero = heroOf();
  // Equal x gives 0, which cannotPushBlock turns into extra 0.
  return hero ? sign(hero->x - block->x) : 0;
}

}  // namespace

void CActor::enterBlockState(int32_t s) {
  CHero* hero = heroOf();
  const int32_t sizeClass = sizeClassOf(this);
  switch (s) {
    case 0:
      // The hero's grab is cleared whichever block he holds.
      vx = 0;
      if (hero) hero->grabbedBody = nullptr;
      break;
    case 2:
      // Class 3 clears its 3 x 2 tiles, every other class the 2 x 2 ones, before the floor and
      // obstacle checks.
      editFootprint(this, movingFootprintOf(sizeClass), kClearMark);
      if (blockLosesFloor()) {
        heroLetsGo(this);
        setState(5);
      } else if (cannotPushBlock(heroSideOf(this), sign(vx))) {
        setState(3);
      }
      break;
    case 3:
      vx = vy = ax = ay = 0;
      switch (sizeClass) {
        case 3:
          setAnim(12);
          break;
        case 1:
          setAnim(isSunk(this) ? 7 : 0);
          break;
        case 2:
          setAnim(isSunk(this) ? 8 : 1);
          break;
        default:
          break;
      }
      // Settling checks the floor after the anim is set; a supported block marks its full
      // footprint and rests in state 0 directly, so state 3 never persists.
      if (blockLosesFloor()) {
        heroLetsGo(this);
        setState(5);
      } else {
        vy = 0;
        editFootprint(this, footprintOf(sizeClass), kSetMark);
        state = 0;
      }
      break;
    case 4:
      stateTimer = kCountdownFrames;
      break;
    case 5:
      editFootprint(this, footprintOf(sizeClass), kClearMark);
      vx = 0;
      // Fall speed in the same 256ths: 4000 / 256 is about 15.6 pixels.
      vy = kFallSpeed;
      if (sizeClass == 1) {
        setAnim(0);
      } else if (sizeClass == 2) {
        setAnim(1);
        if (hero && boxesOverlap(hero) && heroStands(hero)) hero->startAnim(69, 31);
      } else if (sizeClass == 3) {
        setAnim(12);
      }
      // The flag keeps the block updating while it falls; landing clears it.
      setFlag(kFlagAlwaysActive);
      break;
    case 7:
      if (path == -1) break;
      followPath();
      if (!pathHasNextNode()) {
        vx = vy = 0;
        snapToGrid();
        editFootprint(this, footprintOf(1), kSetMark);
        setState(0);
        break;
      }
      if (pathWait >= 1 && pathAction != 39) {
        // 64-bit product so large distances cannot overflow. Example: 80 px right over pathWait 16
        // gives vx = 80 * 256 / 16 = 1280.
        vx = static_cast<int32_t>(static_cast<int64_t>(targetX - x) * 256 / pathWait);
        vy = static_cast<int32_t>(static_cast<int64_t>(targetY - y) * 256 / pathWait);
        // Only horizontal moves clear the mark; a purely vertical step keeps it.
        if (vx != 0) editFootprint(this, footprintOf(1), kClearMark);
      }
      state = 6;
      break;
    case 8:
      editFootprint(this, movingFootprintOf(sizeClass), kClearMark);
      // With no hero, or the hero at or left of the block, the kick goes right.
      vx = !hero || hero->x <= x ? kKickSpeed : -kKickSpeed;
      stateTimer = 0;
      if (hero) hero->grabbedBody = nullptr;
      if (cannotPushBlock(heroSideOf(this), sign(vx))) {
        snapToGrid();
        setState(3);
      }
      break;
    default:
      break;
  }
}

// ---- The frame -----------------------------------------------------------------------

void CActor::updatePushBlock() {
  // Boxes and frame rectangle are refreshed first so every test below uses the frame now shown.
  updateBoxes();
  updateFrameRect();
  CHero* hero = heroOf();
  const int32_t sizeClass = sizeClassOf(this);
  switch (state) {
    case 0: {
      if (!hero || hero->grabbedBody == this) break;
      CActor* other = hero->grabbedBody;
      // The hero keeps a block he is against in mode 2 but not mode 1 rather than switching to
      // this one.
      if (other && isHeroAgainstBlock(other, 2) && !isHeroAgainstBlock(other, 1)) break;
      if (isHeroAgainstBlock(this, 2)) {
        hero->grabbedBody = this;
        hero->grabState = 1;
        hero->grabCounter = 0;
        setState(1);
      }
      break;
    }
    case 1:
      if (!hero || hero->grabbedBody != this) {
        // Assigned directly, without setState, when the hero let go elsewhere.
        state = 0;
      } else if (isHeroAgainstBlock(this, 2)) {
        vx = 0;
        if (hero->anim == 192) setState(8);
      } else {
        setState(0);
      }
      break;
    case 2:
      vx = 0;
      // Pushing continues only while the hero shows anim 30 or 27; state 2 is set again, repeating
      // its floor and obstacle checks.
      setState(hero && (hero->anim == 30 || hero->anim == 27) ? 2 : 3);
      break;
    case 4: {
      const CGame_Statics::Camera& c = gameStatics().camera;
      // Drawn at screen position, level coordinates minus the camera, with the remaining count.
      CGame::addElement(6, x - c.cameraX, y - c.cameraY, 30, stateTimer, 0, 0, 1, 1);
      if (--stateTimer <= 0) setState(5);
      break;
    }
    case 5:
      updateFallingBlock(sizeClass);
      break;
    case 6:
      if (hero) {
        if (isHeroAgainstBlock(this, 1)) {
          hero->grabbedBody = this;
          hero->grabState = 6;
          hero->grabCounter = 0;
        } else if (hero->grabbedBody == this) {
          hero->grabbedBody = nullptr;
        }
      }
      // Near the target node, pathWait is reset and state 7 takes the next node.
      if ((CGame::distanceFixed(targetX - x, targetY - y) >> 16) <= 5) {
        pathWait = 0;
        setState(7);
      }
      break;
    case 8:
      if (blockLosesFloor()) {
        setState(5);
      } else if (cannotPushBlock(heroSideOf(this), sign(vx))) {
        setState(3);
      } else if (++stateTimer >= kKickFrames) {
        setState(3);
      }
      break;
    default:
      break;
  }

  // Guards whose restingOn is this block get the same fixed-point move, outside their own
  // collision, with x and y recomputed from it.
  const int32_t fromX = xFixed, fromY = yFixed;
  moveWithCollision();
  const int32_t dx = xFixed - fromX, dy = yFixed - fromY;
  if (dx == 0 && dy == 0) return;
  const CActor_Statics& s = actorStatics();
  const int32_t n = s.updateCount;
  for (int32_t i = 0; i < n; ++i) {
    CActor* a = listAt(s.updateList, i);
    if (!a || a->actorType != kEnemyType || a->classId != cid::CEnemy) continue;
    if (static_cast<CEnemy*>(a)->restingOn != this) continue;
    a->xFixed += dx;
    a->yFixed += dy;
    a->x = a->xFixed >> 8;
    a->y = a->yFixed >> 8;
  }
}

void CActor::updateFallingBlock(int32_t sizeClass) {
  CHero* hero = heroOf();
  // Falling onto the hero hits him whenever the boxes overlap.
  if (hero && boxesOverlap(hero)) hero->onHit(this, kFallingBlockHit, 100);
  const Span f = frameSpan(this);
  const CActor_Statics& s = actorStatics();
  const int32_t n = s.updateCount;
  for (int32_t i = 0; i < n; ++i) {
    CActor* a = listAt(s.updateList, i);
    if (!a || a == this || a->actorType != kEnemyType) continue;
    const int32_t gl = intAt(a->box, 0), gt = intAt(a->box, 1), gr = intAt(a->box, 2), gb = intAt(a->box, 3);
    const bool across = !(f.r < gl || f.l > gr);
    // The vertical test reaches 80 px below the block's bottom, so guards up to two tiles under it
    // are hit early.
    if (across && f.t < gb && gt < f.b + 80) a->onHit(this, kFallingBlockHit, 100);
  }

  const int32_t waterLine = gameStatics().levelObjects.waterLine;
  // The low byte is set to 1 only while it is 0, once per fall below the water line; higher bits
  // are kept.
  if (waterLine > 0 && y > waterLine && (effectCounter & 0xFF) == 0) effectCounter = (effectCounter & ~0xFF) | 1;

  const int32_t t = intAt(attackBox, 1), b = intAt(attackBox, 3);
  // Tile 6 at both the bottom and the top edge (absolute CGame::tileAt at the block's x) sinks it;
  // classes 3 and 4 only settle, without the sunk flag.
  if (CGame::tileAt(x, y + b + 1) == 6 && CGame::tileAt(x, y + t + 1) == 6) {
    if (sizeClass == 2) {
      hitPoints |= kSunk;
      setAnim(6);
      queuedAnim = 8;
    } else if (sizeClass == 1) {
      hitPoints |= kSunk;
      setAnim(5);
      queuedAnim = 7;
    }
    snapToGrid();
    setState(3);
    return;
  }
  // Unlike solidLowByte, every bit above 0x3F counts here; with none set the block keeps falling.
  if ((tileAt(0, 1) & ~0x3F) == 0) return;
  switch (sizeClass) {
    case 3:
      setAnim(11);
      queuedAnim = 12;
      break;
    case 2:
      setAnim(4);
      queuedAnim = 1;
      break;
    case 4:
      setAnim(22);
      // Class 4 lands on anim 22 and rests on 19.
      queuedAnim = 19;
      break;
    case 1:
      setAnim(10);
      queuedAnim = 0;
      break;
    default:
      break;
  }
  snapToGrid();
  gameStatics().camera.shakeY = -10;
  clearFlag(kFlagAlwaysActive);
  setState(3);
}
