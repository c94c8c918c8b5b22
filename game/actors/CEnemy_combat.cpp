// CEnemy's combat: hits, being seized and let go by the hero, the body of a
// neutralised guard (lying, sliding, falling, floating), the guard's
// animation changes and what it draws over itself.
#include <cstdlib>

#include "core/statics.h"
#include "game/actors/CEnemy.h"
#include "game/actors/actor_access.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

// Each hit that finds the guard with hit points left takes this much. A guard at 100, the value
// onReleased and the end of anim 48 restore, drops to 0 and is neutralised by one hit; a guard at
// 200 needs two.
constexpr int32_t kHitAmount = 100;
constexpr int32_t kEffectSlot = 18;     // the effect drawn over a guard in animation 44
constexpr int32_t kSplashSlot = 13;     // splash of a body falling into water
constexpr int32_t kDazeSlot = 21;       // the stars over a dazed guard's head
// The vy that fall() gives a body on its first frame, in the 1/256 px units of xFixed. fall() also
// spawns the water splash only while vy still equals it.
constexpr int32_t kFallStartSpeed = 4096;
// A landing at least this many px below targetY, the height recorded where the fall began, gives
// the lying animation 8 instead of 45.
constexpr int32_t kLongFall = 280;
constexpr int32_t kBlockType = 68;
constexpr int32_t kDoorStripType = 99;
// A tile of this value under a falling body makes an overlapping block or door strip its restingOn
// actor.
constexpr int32_t kFootprint = 64;

CGame_Statics& game() { return gameStatics(); }
int32_t cameraX() { return game().camera.cameraX; }
int32_t cameraY() { return game().camera.cameraY; }
CHero* theHero() { return actorStatics().hero; }
ASpriteEx* spriteOfSlot(int32_t slot) { return static_cast<ASpriteEx*>(objectAt(game().screens.sprites, slot)); }

// The reaction animation of a hit by kind.
int32_t reactionAnim(int32_t kind) {
  // Unlisted kinds give reaction 2. Example: kind 12 or 31 gives 22, which updateBody turns into
  // 23, the throw that ends in a fall.
  switch (kind) {
    case 1: return 65;
    case 4: return 36;
    case 5: case 29: return 41;
    case 8: return 73;
    case 12: case 31: return 22;
    case 14: return 42;
    case 18: return 28;
    case 33: return 86;
    case 35: return 87;
    case 36: return 56;
    case 37: case 38: return 54;
    case 40: return 44;
    case 41: return 68;
    case 42: return 77;
    case 43: return 90;
    case 44: return 93;
    case 45: return 85;
    case 46: return 92;
    default: return 2;
  }
}

}  // namespace

// ---- Hits, grabs and releases ---------------------------------------------------------

void CEnemy::onHit(CActor* attacker, int32_t kind, int32_t) {
  // A guard lying in 45 only switches to lying in 8: it loses no hit points, records no stat and
  // keeps its state.
  if (anim == 45) {
    setAnim(8);
    return;
  }
  // Taken before hit points change, so it serves both the branch that reacts and the one that
  // skips straight to the fall.
  const int32_t reaction = reactionAnim(kind);
  // A guard held (14) or getting up (48) without hit points goes straight
  // to its fall, unhurt; anywhere else such a guard ignores the hit.
  const bool heldOrRising = anim == 14 || anim == 48;
  // Example: a guard at 100 goes to 0, reacts, then passes the check below and is neutralised; a
  // guard at 200 goes to 100, reacts and stays up.
  if (hitPoints > 0) {
    hitPoints -= kHitAmount;
    applyHitReaction(attacker, kind);
  } else if (!heldOrRising) {
    return;
  }
  if (hitPoints > 0) return;
  // counted limits stat 1 to once per guard, however often its body is hit again.
  if (!counted) CGame::recordStat(1);
  counted = 1;
  setAnim(reaction);
  if (kind == 12 && attacker) {
    targetX = attacker->x;
    if (isInFront(attacker)) turnAround();
    // Face the way the guard will fall: a wall under the spot it is thrown
    // to turns it back.
    const int32_t keptX = x;
    // x moves to targetX only so the box of anim 23 can be tested there; x and the boxes are
    // restored right after.
    x = targetX;
    targetY = y;
    updateBoxesFor(23, 0);
    // The tile tested lies under the middle of that box, at its bottom edge.
    if (isBlocking(tileAt((intAt(boxRel, 0) + intAt(boxRel, 2)) >> 1, intAt(boxRel, 3)))) turnAround();
    x = keptX;
    updateBoxes();
  }
  setAlertMode(kUnaware);
  setState(kStateNeutralised);
}

void CEnemy::applyHitReaction(CActor* attacker, int32_t kind) {
  // enemyWork is the marksman's aim counter in shootAt, so a hit guard has to aim afresh.
  CGame::playAlternateSound();
  enemyWork = 0;
  vx = vy = 0;
  CHero* hero = theHero();
  switch (kind) {
    case 1:
      if (hero) facingLeft = hero->facingLeft;
      break;
    case 5:
    case 29:
      if (!counted) CGame::recordStat(3);
      // onHit has already lowered hitPoints, so this separates a neutralising hit from one the
      // guard survives.
      if (hitPoints <= 0) {
        turnAround();
        // Weapon 5 pushes 32 * 256 = 8192 per frame, any other 1024, away from the attacker: an
        // attacker to the right gives a negative vx.
        const int32_t push = (hero && hero->weapon == 5 ? 32 : 4) * 256;
        vx = attacker && attacker->x > x ? -push : push;
      } else {
        setAlertMode(kAlerted);
        setState(kStateStartled);
      }
      break;
    case 12:
      if (attacker) targetX = attacker->x;
      break;
    case 14:
      // Only a hit that neutralised the guard throws it.
      if (hitPoints > 0) break;
      thrownAgainstWall();
      break;
    case 31:
      if (attacker && isInFront(attacker)) turnAround();
      if (attacker) targetX = attacker->x;
      break;
    case 33:
    case 38:
    case 46:
      if (!counted) CGame::recordStat(2);
      break;
    case 35: {
      CGame::addElement(21, 0, 0, 0, 0, 0, 0, 1, 2);
      if (ASpriteEx* daze = spriteOfSlot(kDazeSlot)) {
        daze->resetAnims();
        // The stars sit at the guard's x and the top of its box, in screen coordinates plus 60
        // like the other effects, and last as long as the daze sprite's animation 1.
        CGame::addElement(19, kDazeSlot, 1, x - cameraX(), y + intAt(boxRel, 1) - cameraY() + 60, 0, 0,
                          daze->getAnimDuration(1), 2);
      }
      break;
    }
    case 40:
      if (!counted) CGame::recordStat(3);
      CGame::playSoundOnce(15);
      // Kind 40 passes a kind 48 hit back to the hero, but only when the hero's sequence holds
      // this guard.
      if (hero && hero->sequenceEnemy == this) hero->onHit(this, 48, -1);
      break;
    default:
      break;
  }
}

// Kind 14: the guard is thrown up to 50 px ahead, to the first free tile.
void CEnemy::thrownAgainstWall() {
  // The boxes of anim 43 frame 0 give the height tested below.
  updateBoxesFor(43, 0);
  int32_t d = 60;
  // Example: if the tiles 10 and 20 px ahead are taken and the one at 30 is 0, d is 30; if none of
  // the five is 0, d stays 60.
  for (int32_t step = 10; step <= 50; step += 10) {
    if (tileAt(step, intAt(boxRel, 2)) == 0) {
      d = step;
      break;
    }
  }
  // mirrorX turns the offset toward the facing. xFixed is kept equal to x << 8 after every direct
  // move to x.
  x += mirrorX(d);
  xFixed = x << 8;
  updateBoxes();
  vx = 0;
  turnAround();
}

void CEnemy::onGrabbed(CActor*, int32_t animation) {
  vx = vy = 0;
  setAnim(animation);
  setAlertMode(kUnaware);
  setState(kStateGrabbed);
}

void CEnemy::onReleased(CActor*, int32_t animation) {
  vx = vy = 0;
  setAnim(animation);
  setAlertMode(kAlerted);
  // The release animation picks what the guard does next, and it ends up alerted in every case.
  // Animations 0, 55, 67, 72, 78 and 101 also raise the game's alarm. Any unlisted one restores
  // 100 hit points, so a single hit neutralises it again.
  switch (animation) {
    case 69:
      setState(kStateStepBack);
      break;
    case 0: case 55: case 67: case 72: case 78: case 101:
      CGame::raiseAlarm();
      setState(kStateGetUpAlarm);
      break;
    case 51:
      setState(kStateGetUp);
      break;
    default:
      hitPoints = 100;
      setState(kStateStartled);
      break;
  }
}

// ---- The body ----------------------------------------------------------------------------

void CEnemy::updateBody() {
  // Acts only on the frame the current animation ends, and chains each body animation to the next.
  // The wall and ground checks after the switch run on those frames too.
  if (!animEnded) return;
  const int32_t left = intAt(boxRel, 0), top = intAt(boxRel, 1), bottom = intAt(boxRel, 3);
  switch (anim) {
    // Resting animations stay as they are but still get the checks below.
    case 8: case 14: case 45: case 95:
      break;
    case 22:
      // The throw lands where onHit put targetX. Tile collision goes off so tiles do not stop the
      // falling body, and targetY marks the height the fall starts from.
      setAnim(23);
      x = targetX;
      xFixed = x << 8;
      tileCollision = 0;
      targetY = y;
      break;
    case 23: case 43:
      fall();
      break;
    case 24:
      tileCollision = 0;
      // -1 means no water was found at the body, so it stops and rests as 95. Otherwise it keeps
      // rising at 384 / 256 = 1.5 px per frame.
      if (findWaterSurface(this, 7) == -1) {
        vy = 0;
        setAnim(95);
      } else {
        vy = -384;
        setAnim(24);
      }
      break;
    case 36:
      setAnim(38);
      pushOutRight(true);
      break;
    case 37:
      setAnim(26);
      break;
    case 38:
      // The body slides back 24 px per frame against its facing until a blocking tile lies 12 px
      // behind the box's left edge, at its feet or its head.
      vx = mirrorX(-24 * 256);
      vy = 0;
      if (isBlocking(tileAt(left - 12, bottom)) || isBlocking(tileAt(left - 12, top))) {
        setAnim(26);
        // With no floor under the left edge, the body is moved 40 px back and pushed out of the
        // wall before it stops.
        if (vx < 0 && !isBlocking(tileAt(left, bottom))) {
          x -= 40;
          xFixed = x << 8;
          pushOutRight(true);
        }
        vx = 0;
        setAnim(37);
      }
      break;
    case 41: {
      // The body lies as 8 with hitPoints -1, which makes fall() choose 8 on landing. It falls as
      // 43 instead when the tile 38 px below, 8 px behind the middle, is neither blocking nor 2.
      vx = 0;
      turnAround();
      setAnim(8);
      hitPoints = -1;
      const int32_t m = (intAt(boxRel, 0) + intAt(boxRel, 2)) >> 1;
      const int32_t below = intAt(boxRel, 3) + 38;
      const int32_t edge = tileAt(m - 8, below);
      if (edge != 2 && !isBlocking(edge)) {
        if (isBlocking(tileAt(m, below))) {
          // When the middle is blocked, the body is nudged 8 px back while it is pushed out of
          // walls, and the 8 px are then given back.
          x -= mirrorX(8);
          xFixed = x << 8;
          pushOutOfWalls();
          x += mirrorX(8);
          xFixed = x << 8;
        }
        setAnim(43);
      }
      break;
    }
    case 42:
      targetY = y;
      setAnim(43);
      break;
    case 44: {
      setAnim(41);
      CHero* hero = theHero();
      // The body slides 4 px per frame away from the hero, or toward positive x when there is no
      // hero.
      vx = hero && hero->x > x ? -4 * 256 : 4 * 256;
      break;
    }
    case 48:
      // Getting up restores full hit points and leaves the guard suspicious in the woken state.
      hitPoints = 100;
      state = kStatePatrol;
      setAlertMode(kSuspicious);
      setState(kStateWoken);
      break;
    case 73: case 74:
      setAnim(74);
      paintLayerOverride = 70;
      break;
    case 90: case 91:
      setAnim(91);
      break;
    case 56: case 65: case 86:
      turnAround();
      setAnim(45);
      vx = 0;
      break;
    default:
      setAnim(45);
      vx = 0;
      break;
  }
  // A body on a lift skips the wall push and the ground check.
  if (onLift) return;
  if (anim == 8 || anim == 24 || anim == 95 || anim == 45) pushOutOfWalls();
  // A lying body with no solid tile (bits 0xC0 clear) 4 px under its middle, and no platform
  // beside a wall there, starts to fall from its current height.
  if (anim == 8 || anim == 45) {
    const int32_t m = (intAt(boxRel, 0) + intAt(boxRel, 2)) >> 1;
    const int32_t below = intAt(boxRel, 3) + 4;
    if ((tileAt(m, below) & 0xC0) == 0 && !isPlatformBesideWall(m, below)) {
      targetY = y;
      setAnim(43);
    }
  }
}

// One frame of a falling body, and its landing.
void CEnemy::fall() {
  // vy 0 marks the first frame of a fall: the body starts at kFallStartSpeed with no sideways
  // motion or acceleration.
  if (vy == 0) {
    vy = kFallStartSpeed;
    vx = ax = ay = 0;
  }
  const int32_t surface = findWaterSurface(this, -intAt(boxRel, 1));
  if (surface != -1) {
    // The splash appears only while vy still has its starting value, at the surface height in
    // screen coordinates.
    if (vy == kFallStartSpeed) {
      ASpriteEx* splash = spriteOfSlot(kSplashSlot);
      CGame::addElement(19, kSplashSlot, 11, x - cameraX(), surface - cameraY() + 60, 0, 0,
                        splash ? splash->getAFrameCount(11) : 0, 2);
    }
    // In water, ay drives vy back up. Once vy is 0 or less, the body floats as 24.
    ay = -2048;
    if (vy <= 0) {
      setAnim(24);
      vx = vy = ax = ay = 0;
    }
  }
  // What the body lands on: a guard well below is knocked out; a block's
  // footprint under it becomes its resting place.
  CActor_Statics& s = actorStatics();
  const int32_t bottom = intAt(box, 3) + 2;
  const int32_t left = intAt(box, 0), right = intAt(box, 2), middle = (left + right) >> 1;
  const int32_t n = s.updateCount;
  // For each overlapping actor in the update list: a guard more than 40 px below takes a kind 1
  // hit (reaction 65). A block or door strip becomes restingOn when a footprint tile lies under
  // the left, middle or right of the box.
  for (int32_t i = 0; i < n; ++i) {
    CActor* a = listAt(s.updateList, i);
    if (!a || a == this || !boxesOverlap(a)) continue;
    if (a->actorType == kEnemyType && a->y - y > 40) {
      a->onHit(this, 1, 100);
    } else if (a->actorType == kBlockType || a->actorType == kDoorStripType) {
      if (CGame::tileAt(middle, bottom) == kFootprint || CGame::tileAt(right, bottom) == kFootprint ||
          CGame::tileAt(left, bottom) == kFootprint) {
        restingOn = a;
      }
    }
  }
  // The fall goes on until a blocking tile lies 2 px under the box at its left, middle or right.
  if (!isBlocking(CGame::tileAt(middle, bottom)) && !isBlocking(CGame::tileAt(right, bottom)) &&
      !isBlocking(CGame::tileAt(left, bottom))) {
    return;
  }
  if (surface == -1) {
    // Example: with targetY 100, a landing at 300 has fallen 200 < 280 and gives 45. A landing at
    // 400 gives 8, and so does any landing after anim 41 set hitPoints to -1.
    setAnim(y - targetY < kLongFall && hitPoints != -1 ? 45 : 8);
    // The 40 px bring the body down before settleOnFloor. Tile collision, off since the throw,
    // comes back, and the camera shakes.
    y += 40;
    yFixed = y << 8;
    tileCollision = 1;
    settleOnFloor();
    game().camera.shakeY = -10;
  } else {
    setAnim(24);
  }
  vx = vy = ax = ay = 0;
}

// ---- Animations and painting ----------------------------------------------------------

void CEnemy::setAnim(int32_t a) {
  // Entering 45 or 8 from another animation shifts x by the mirrored middle of the old box, taken
  // from the old animation's last frame when it has ended, so the lying body starts where the
  // figure was. After 41 or 86 the shift is reversed.
  const bool lyingDown = a == 45 || a == 8;
  if (lyingDown && a != anim) {
    if (animEnded && sprite) {
      updateBoxesFor(spriteAnim, sprite->getAFrameCount(spriteAnim) - 1);
    } else {
      updateBoxes();
    }
    int32_t shift = mirrorX((intAt(boxRel, 0) + intAt(boxRel, 2)) >> 1);
    if (anim == 41 || anim == 86) shift = -shift;
    x += shift;
    xFixed = x << 8;
  }
  CActor::setAnim(a);
  if (!lyingDown) return;
  // The box is stretched 40 px below its bottom. A non-zero rayCast of kind 2 along either
  // diagonal saves the paint layer and paints the body at -70.
  const int32_t l = intAt(box, 0), t = intAt(box, 1), r = intAt(box, 2), b = intAt(box, 3) + 40;
  if (rayCast(l, t, r, b, 2) != 0 || rayCast(r, t, l, b, 2) != 0) {
    savedPaintLayer = paintLayerOverride;
    paintLayerOverride = -70;
  }
}

void CEnemy::paintOverlay(Graphics* g, int32_t cx, int32_t cy) {
  if (anim == 44) {
    if (ASpriteEx* effect = spriteOfSlot(kEffectSlot)) {
      effect->setModuleMapping(game().frame.defaultMappings ? -1 : 0);
      const int32_t length = effect->getAFrameCount(0);
      // effectCounter advances one frame per paint and wraps to 0 at the animation's frame count,
      // or when it is negative.
      if (effectCounter >= length || effectCounter < 0) effectCounter = 0;
      effect->paintAFrame(g, 0, effectCounter, x - cx, y - cy, facingLeft ? 1 : 0, 0, 0);
      effectCounter += 1;
    }
  }
  // No sign is drawn over a neutralised guard, one in animation 49, or one without a sprite.
  if (hitPoints <= 0 || anim == 49 || !sprite) return;
  int32_t sign = -1;
  // Frame 9 is drawn for a suspicious guard, or for an alerted one that is following or searching
  // without a target. Any other alerted guard gets frame 10, and an unaware guard gets none. The
  // sign sits 1 px left of and 3 px above the box top.
  if (alertMode == kSuspicious) {
    sign = 9;
  } else if (alertMode == kAlerted) {
    sign = state == kStateFollowX || (state == kStateSearch && !target) ? 9 : 10;
  }
  if (sign >= 0) sprite->paintAFrame(g, sign, 0, x - cx - 1, y - cy - 3 + intAt(boxRel, 1), 0, 0, 0);
}
