// CHero, input while climbing, hanging and swimming: ladders, poles,
// climbable walls, bars and pipes overhead, pipe tops, ledges, the rope
// swing, the hold on a hanging object, the start poses the level gives, and
// swimming. Tiles: 2 ladder, 4 pipe, 5 pole, -125 bar, -126 climbable wall,
// 1 deadly, 3 where the hero may stand up from pose -16.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_game.h"
#include "game/hero/hero_keys.h"

namespace {

using namespace herokeys;

constexpr int32_t kDeadly = 1;
constexpr int32_t kLadder = 2;
constexpr int32_t kStandUp = 3;
constexpr int32_t kPipe = 4;
constexpr int32_t kPole = 5;
constexpr int32_t kBar = -125;
constexpr int32_t kClimbWall = -126;

constexpr int32_t kSwimSpeed = 2000;
constexpr int32_t kMaxSwing = 10;
// Letting go of a ledge steps back out of the wall at most this far.
constexpr int32_t kMaxStepBack = 200;

}  // namespace

// ---- Dispatch -----------------------------------------------------------------------------

void CHero::handleClimbingInput() {
  switch (anim) {
    case 4:
    case -8:
      handleLadderInput();
      break;
    case 17:
    case 18:
      handlePoleInput();
      break;
    case 24:
    case -34:
      handleClimbWallInput();
      break;
    case 83:
      handleBarsInput();
      break;
    case -7:
    case 11:
    case -9:
    case 12:
      handlePipeInput();
      break;
    case -29:
      handleLedgeInput();
      break;
    case 130:
    case 131:
    case 187:
    case 188:
      handleRopeSwingInput();
      break;
    case 200:
      handleHangingObjectInput();
      break;
    case -22:
    case -21:
    case -19:
    case -16:
      handleStartPoseInput();
      break;
    default:
      if (anim >= 215 && anim <= 218) handleSwimInput();
      break;
  }
}

// ---- Ladder --------------------------------------------------------------------------------

void CHero::handleLadderInput() {
  // top is boxRel's index 1 used as an offset from y, so y + top is the head line; setY(y + top)
  // lifts the hero so his feet land at that line before settleOnFloor places him.
  const int32_t top = rectAt(boxRel, 1);
  // Anim 4 is moving along the ladder. airStartY follows y on every frame of it, so it holds the
  // last ladder height when the climb ends.
  if (anim == 4) {
    airStartY = y;
    // A double press of down lets go of the ladder (anim 1) whatever the current velocity.
    if (CGame::isDoublePress(kDown)) {
      setAnim(1);
    } else if (vy >= 1 && isBlocking(tileAhead(0, 1))) {
      startAnim(71, 54);
    } else if (vy < 0 && tileAhead(0, top) != kLadder) {
      facingLeft = 0;
      setY(y + top);
      setAnim(3);
      settleOnFloor();
      queuedAnim = 54;
    }
    return;
  }
  // -8, holding still.
  if (down(kUp)) {
    // Holding still (-8). If a ladder tile is at head height, climbing resumes. -abs(vy) forces
    // the direction up whatever sign vy kept, and -8 is queued for when the climb step ends.
    const int32_t head = tileAhead(0, top);
    if (head == kLadder) {
      setAnim(4);
      vy = -std::abs(vy);
      queuedAnim = -8;
    } else if (!isBlocking(head)) {
      facingLeft = 0;
      setY(y + top);
      setAnim(3);
      settleOnFloor();
      queuedAnim = 54;
    }
  } else if (CGame::isDoublePress(kDown)) {
    setAnim(1);
  } else if (down(kDown)) {
    // A down press held for fewer than 6 walkFrames steps down the ladder, or steps off it onto
    // ground below. Holding down longer lets go (anim 1).
    if (walkFrames < 6) {
      if (tileAhead(0, 1) == kLadder) {
        setAnim(4);
        vy = std::abs(vy);
        queuedAnim = -8;
      }
      // This test runs after the ladder test, so when both hold, startAnim(71, 54) is the last
      // call made.
      if (isBlocking(tileAhead(0, 1))) startAnim(71, 54);
    } else {
      setAnim(1);
    }
  } else if (pressed(kFire)) {
    tryContextAction();
  } else {
    // The sideways jump-off casts a vertical ray 40 pixels to that side, from 6 above the head to
    // the box bottom (index 3). It needs a 0 result from rayCast with -64. noLadderCatch is set
    // together with the 194 to 195 jump.
    const int32_t from = y + top - 6;
    const int32_t to = y + rectAt(boxRel, 3);
    if (down(kLeft) && CActor::rayCast(x - 40, from, x - 40, to, -64) == 0) {
      facingLeft = 1;
      startAnim(194, 195);
      noLadderCatch = 1;
    } else if (down(kRight) && CActor::rayCast(x + 40, from, x + 40, to, -64) == 0) {
      facingLeft = 0;
      startAnim(194, 195);
      noLadderCatch = 1;
    }
  }
}

// ---- Pole ----------------------------------------------------------------------------------

void CHero::handlePoleInput() {
  // Anim 17: a down press plays 15 then 54; holding up plays 19 and returns to 18.
  if (anim == 17) {
    if (pressed(kDown)) {
      startAnim(15, 54);
    } else if (down(kUp)) {
      startAnim(19, 18);
    }
    return;
  }
  // 18, holding.
  const int32_t top = rectAt(boxRel, 1);
  if (down(kDown)) {
    // Holding (18) with down: he slides (16 back to 18) while the tile 170 below is not blocking.
    // Otherwise he lands: he takes anim 17, his fall start is set, he is settled and raised by
    // 172, and 15 then 54 plays.
    if (!isBlocking(tileAhead(0, 170))) {
      startAnim(16, 18);
    } else {
      setAnim(17);
      setFallStart(y);
      settleOnFloor();
      setY(y - 172);
      startAnim(15, 54);
    }
  } else if (down(kUp)) {
    // topY is the head's 40-pixel row plus two rows, in pixels. For example, top + y = 85 gives 85
    // / 40 = 2, then (2 + 2) * 40 = 160.
    const int32_t topY = ((top + y) / 40 + 2) * 40;
    // A pole tile at box edge 2 at head height snaps him to topY and plays 79 then 54. A pole only
    // at edge 0 needs turnAround first.
    if (tileAhead(rectAt(boxRel, 2), top) == kPole) {
      setY(topY);
      startAnim(79, 54);
    } else if (tileAhead(rectAt(boxRel, 0), top) == kPole) {
      turnAround();
      setY(topY);
      startAnim(79, 54);
    } else if (!isBlocking(tileAhead(0, top))) {
      startAnim(19, 18);
    }
  }
}

// ---- Climbable wall ---------------------------------------------------------------------------

void CHero::handleClimbWallInput() {
  const int32_t top = rectAt(boxRel, 1);
  const int32_t right = rectAt(boxRel, 2);
  if (anim == 24) {
    // On the climbable wall, moving (24) down onto a blocking tile lands with 58. Moving up with a
    // free tile one past the right edge at head height lifts him one tile (40) and plays 22 then
    // 31.
    if (vy >= 1 && isBlocking(tileAhead(0, 1))) {
      setAnim(58);
    } else if (vy < 0 && !isBlocking(tileAhead(right + 1, top))) {
      setY(y - 40);
      startAnim(22, 31);
    }
    return;
  }
  // -34, holding.
  if (down(kUp)) {
    const int32_t ahead = tileAhead(right + 1, top);
    // Holding (-34): more wall at head height keeps climbing up, with vy forced negative and -34
    // queued. A free tile climbs over. A blocking tile of another kind leaves him holding.
    if (ahead == kClimbWall) {
      setAnim(24);
      vy = -std::abs(vy);
      queuedAnim = -34;
    } else if (!isBlocking(ahead)) {
      setY(y - 40);
      startAnim(22, 31);
    }
  } else if (down(kDown)) {
    if (tileAhead(right + 1, 1) == kClimbWall) {
      setAnim(24);
      vy = std::abs(vy);
      queuedAnim = -34;
    }
    // This is checked after the climb-down test, so blocking ground under the feet gets the last
    // call, setAnim(58), even when wall continues.
    if (isBlocking(tileAhead(0, 1))) setAnim(58);
  }
}

// ---- Bars overhead ------------------------------------------------------------------------------

void CHero::handleBarsInput() {
  tryMoveAlongTile(82, 83, kBar);
  // A second step along the bars runs only if the first left the pose at 83.
  if (anim == 83) tryMoveAlongTile(82, 83, kBar);
  const int32_t left = rectAt(boxRel, 0);
  const int32_t top = rectAt(boxRel, 1);
  const int32_t right = rectAt(boxRel, 2);
  if (pressed(kDown)) {
    // Dropping from the bars nudges him 2 down before the fall pose 31, so the fall start is taken
    // from the new y.
    setY(y + 2);
    setAnim(31);
    setFallStart(y);
  } else if (pressed(kUp) && tileAhead(0, top + 1) == kBar && !isBlocking(tileAhead((left + right) / 2, top - 40))) {
    if (isBlocking(tileAhead(left, top - 40)) || isBlocking(tileAhead(right, top - 40))) setX((x / 40) * 40 + 20);
    setY(y + top - 40);
    settleOnFloor();
    setAnim(postureMode == 1 ? 167 : 84);
    queuedAnim = 54;
  } else if (pressed(kFire)) {
    tryContextAction();
  }
}

// ---- Pipe ----------------------------------------------------------------------------------------

void CHero::handlePipeInput() {
  if (anim == -9 || anim == 12) {
    // On top of the pipe (-9, 12) he can turn in place. Down drops through it with dropDown(true).
    tryTurnOnTile(13, -9, kPipe);
    if (pressed(kDown)) {
      dropDown(true);
    } else if (pressed(kFire)) {
      tryContextAction();
    }
    return;
  }
  // -7, 11: hanging under it.
  tryMoveAlongTile(9, -7, kPipe);
  if (pressed(kDown)) {
    setY(y + 2);
    setAnim(31);
    setFallStart(y);
  } else {
    // Up onto the pipe as soon as the standing pose fits on it.
    const int32_t top = rectAt(boxRel, 1);
    // top was read from the hanging pose. updateBoxesFor(12, 0) swaps in the standing pose's boxes
    // so both of its edges can be tested for pipe at that height. If the test fails, updateBoxes
    // puts the current pose's boxes back.
    updateBoxesFor(12, 0);
    if (tileAhead(rectAt(boxRel, 2), top) == kPipe && tileAhead(rectAt(boxRel, 0), top) == kPipe) {
      startAnim(8, 12);
    } else {
      updateBoxes();
    }
  }
}

// ---- Ledge (-29, hanging by the hands) ---------------------------------------------------------------

void CHero::handleLedgeInput() {
  const int32_t right = rectAt(boxRel, 2);
  // Toward and away depend on facing. The diagonal up keys count as toward, but nothing diagonal
  // counts as away.
  const bool toward = facingLeft ? pressed(kLeft) || pressed(kUpLeft) : pressed(kRight) || pressed(kUpRight);
  const bool away = facingLeft ? pressed(kRight) : pressed(kLeft);
  if (pressed(kUp) || toward) {
    // He pulls up (47 then 54) only if the tile one past the box edge, 160 above, is not blocking
    // and is not a pipe. A ladder there also refuses the climb when the tile 40 further on is
    // blocking.
    const int32_t above = tileAhead(right + 1, -160);
    if (!isBlocking(above) && !(above == kLadder && isBlocking(tileAhead(right + 41, -160))) && above != kPipe) {
      startAnim(47, 54);
    }
  } else if (pressed(kDown) || away) {
    if (hitPoints > 0 &&
        CActor::rayCast(x, y + rectAt(boxRel, 1), x, y + rectAt(boxRel, 3), kDeadly) == kDeadly) {
      hitPoints = 0;
    }
    setAnim(31);
    // He is shifted by mirrorX(1) per step while the tile at the box edge is still blocking, for
    // at most kMaxStepBack steps.
    for (int32_t n = 0; n < kMaxStepBack && isBlocking(tileAhead(right, 0)); ++n) setX(x - mirrorX(1));
    setFallStart(y);
  } else if (pressed(kFire)) {
    tryContextAction();
  }
}

// ---- Rope swing (130 still, 131 swinging, 187 swinging left, 188 swinging right) -------------------------

void CHero::handleRopeSwingInput() {
  // With no gadgetObject, limit is 0, which stops a swing from starting from rest.
  const int32_t limit = gadgetObject ? gadgetObject->param(1) : 0;
  if (pressed(kFire)) {
    // Fire in the still pose (130) is a context action. While swinging, fire only refreshes the
    // pose through resolveSwing.
    if (anim == 130) {
      tryContextAction();
    } else {
      resolveSwing();
    }
    return;
  }
  if (pressed(kDown)) {
    if (anim == 130) {
      startAnim(133, 54);
    } else {
      resolveSwing();
    }
    return;
  }
  if (pressed(kUpLeft) || pressed(kUpRight)) {
    const bool toLeft = pressed(kUpLeft);
    // A diagonal up key jumps off (132 then 195) only from 131, or while swinging in that key's
    // direction. Otherwise the pose is only refreshed.
    if (anim == 131 || anim == (toLeft ? 187 : 188)) {
      facingLeft = toLeft;
      startAnim(132, 195);
    } else {
      resolveSwing();
    }
    return;
  }
  const bool left = down(kLeft);
  if (left || down(kRight)) {
    // swingLatched means this half swing already took a push or a decay. Later presses only
    // refresh until swingPhysics clears the latch at vy == 0.
    if (swingLatched) {
      resolveSwing();
      return;
    }
    const int32_t pushDirection = left ? -1 : 1;
    // Starting from rest sets amplitude 1 in the push direction and runs swingPhysics at once.
    if (swingDirection == 0 && limit >= 1) {
      swingAmplitude = 1;
      swingDirection = pushDirection;
      swingLatched = 1;
      setAnim(left ? 187 : 188);
      swingPhysics();
      return;
    }
    if (swingDirection * pushDirection < 0 && swingAmplitude > 0) {
      // Pushing against the swing slows it.
      swingAmplitude -= 1;
      swingLatched = 1;
    } else if (swingDirection * pushDirection > 0 && swingAmplitude < limit && swingAmplitude < kMaxSwing) {
      swingAmplitude += 1;
      swingLatched = 1;
    }
    resolveSwing();
    return;
  }
  if (!CGame::anyKeyPressed()) {
    // stateTimer counts frames with no key pressed. After it passes 30 with no latch pending, the
    // amplitude drops by 1 and the timer restarts.
    stateTimer += 1;
    if (stateTimer > 30 && !swingLatched) {
      stateTimer = 0;
      if (swingAmplitude > 0) swingAmplitude -= 1;
      swingLatched = 1;
    }
  }
  resolveSwing();
}

void CHero::resolveSwing() {
  // Zero amplitude gives the still pose 130. Otherwise the pose follows swingDirection, and a zero
  // direction gives 131.
  if (swingAmplitude == 0) {
    setAnim(130);
  } else if (swingDirection < 0) {
    setAnim(187);
  } else if (swingDirection > 0) {
    setAnim(188);
  } else {
    setAnim(131);
  }
  swingPhysics();
}

void CHero::swingPhysics() {
  if (vy == 0 && swingLatched) {
    // The end of a half swing.
    swingLatched = 0;
    // At the end of a half swing, amplitude 0 stops vx, ay and the direction. Otherwise ay = -50 *
    // amplitude and vx = 500 * amplitude * direction; amplitude 2 to the left, for example, gives
    // ay = -100 and vx = -1000.
    if (swingAmplitude == 0) {
      vx = 0;
      ay = 0;
      swingDirection = 0;
    } else {
      ay = -50 * swingAmplitude;
      vx = swingAmplitude * swingDirection * 500;
    }
  }
  // The turn needs vy exactly equal to 5 * ay. With ay = -100, vy -500 becomes -400 and then 400,
  // and vx and swingDirection flip with it.
  if (vy == 5 * ay) {
    vy -= ay;
    vy = -vy;
    vx = -vx;
    swingDirection = -swingDirection;
  }
}

// ---- Holding a hanging object (200) -----------------------------------------------------------------------

void CHero::handleHangingObjectInput() {
  if (pressed(kUp) || pressed(kUpLeft) || pressed(kUpRight)) {
    // A diagonal up key against the facing turns him before the 194 to 195 jump. jumpStartX
    // records where the jump began.
    if ((pressed(kUpLeft) && !facingLeft) || (pressed(kUpRight) && facingLeft)) turnAround();
    jumpStartX = x;
    startAnim(194, 195);
  }
  // Not chained to the jump test, so a plain left or right press turns him in the same call.
  if (pressed(kLeft) && !facingLeft) {
    turnAround();
  } else if (pressed(kRight) && facingLeft) {
    turnAround();
  }
}

// ---- Start poses (given by the level data) -------------------------------------------------------------------

void CHero::handleStartPoseInput() {
  if (anim == -22) {
    // -22: left or right picks a facing and plays -19; down queues -21.
    if (down(kLeft)) {
      facingLeft = 1;
      setAnim(-19);
    } else if (down(kRight)) {
      facingLeft = 0;
      setAnim(-19);
    } else if (down(kDown)) {
      queuedAnim = -21;
    }
  } else if (anim == -21 || anim == -19) {
    // -19, the turn out of -22 to either side, has no way of its own on:
    // like -21 it sets the hero down standing, facing the side he chose.
    settleOnFloor();
    setAnim(54);
  } else if (anim == -16) {
    if (pressed(kLeft)) {
      facingLeft = 1;
      setAnim(54);
    } else if (pressed(kRight)) {
      facingLeft = 0;
      setAnim(54);
    } else if (pressed(kDown)) {
      // In -16, down stands him up only when the tile at his position is kStandUp.
      if (tileAhead(0, 0) == kStandUp) setAnim(54);
    } else if (pressed(kFire)) {
      tryContextAction();
    }
  }
}

// ---- Swimming (215 at the surface, 216 under water, 217, 218 diving) -------------------------------------------

void CHero::handleSwimInput() {
  const int32_t w = herogame::waterLine();
  const int32_t top = rectAt(boxRel, 1);
  if (down(kUp)) {
    airStartY = y;
    // Up tries, in this order: a ladder in reach (-1 means none), a ledge above, then the surface.
    const int32_t ladder = findLadder(top);
    if (ladder != -1) {
      climbOntoLadder(ladder, 70, -8);
      return;
    }
    if (findLedgeAbove()) {
      startAnim(62, 48);
      return;
    }
    // y + top + 11 is the head line plus 11. At or above the water line he stays at the surface;
    // below it he swims up.
    if (y + top + 11 <= w) {
      if (y + top + 11 == w) {
        // Climbing out where the bank ahead is one tile up.
        const int32_t c = x / 40;
        const int32_t r = (y - 80) / 40;
        const int32_t ahead = (c + mirrorX(1)) * 40;
        const int32_t below = CGame::tileAt(c * 40, r * 40 + 79);
        if (!isSolid(CGame::tileAt(c * 40, r * 40 - 1)) && isSolid(CGame::tileAt(ahead, r * 40 - 1)) &&
            !isSolid(CGame::tileAt(ahead, r * 40 - 41)) && !isSolid(below) && below != kLadder) {
          ledgeX = c * 40 + 20;
          ledgeY = r * 40 + 71;
          setFallStart(y);
          startAnim(62, 48);
        }
      }
    } else {
      startAnim(218, 216);
      vy = -kSwimSpeed;
    }
  } else if (down(kDown)) {
    startAnim(218, 216);
    vy = kSwimSpeed;
  } else if (down(kLeft) || down(kRight)) {
    const bool left = down(kLeft);
    chooseSwimPose();
    vy = 0;
    facingLeft = left;
    vx = left ? -kSwimSpeed : kSwimSpeed;
  } else if (pressed(kFire)) {
    tryContextAction();
  } else if (anim == 215) {
    vx = 0;
    vy = 0;
    startAnim(217, 216);
  }
  // Kept under the surface line.
  if (vy < 0 && y + top + 11 < w) {
    setY(w - top - 11);
    setAnim(216);
  }
  // Walls are resolved first, so the head and feet checks read tiles from the corrected position.
  pushOutOfWalls();
  if (vy <= 0 && isSolid(CGame::tileAt(x, y + top - 1))) {
    vy = -kSwimSpeed;
    return;
  }
  if (vy >= 0 && isSolid(CGame::tileAt(x, y + rectAt(boxRel, 3) + 1))) vy = kSwimSpeed;
}
