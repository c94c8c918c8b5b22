// CHero, input by state: the dispatch on the current animation, and the
// handlers of standing, walking, running, crouching, the up keys, hiding,
// the posture modes and the timed action.
#include <cstdint>
#include <initializer_list>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_game.h"

namespace {

// Game keys.
constexpr int32_t kUp = 1;
constexpr int32_t kDown = 2;
constexpr int32_t kLeft = 3;
constexpr int32_t kRight = 4;
constexpr int32_t kFire = 5;
constexpr int32_t kWeapon = 6;
constexpr int32_t kUpLeft = 7;
constexpr int32_t kUpRight = 9;
constexpr int32_t kDownLeft = 13;
constexpr int32_t kDownRight = 15;
constexpr int32_t kGadget = 16;
constexpr int32_t kNextWeapon = 17;

constexpr int32_t kLadder = 2;
constexpr int32_t kPipe = 4;
constexpr int32_t kGrabPoint = 5;
constexpr int32_t kColumn = -125;

// Linear membership test over a brace list. An empty list gives false. The dispatch below uses it
// for its sets of animation numbers.
bool in(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set) {
    if (s == v) return true;
  }
  return false;
}

bool pressed(int32_t k) { return CGame::isKeyPressed(k); }
bool down(int32_t k) { return CGame::isKeyDown(k); }

// Reads entry i of a rectangle array as int32. Callers treat indexes 0 to 3 as the left, top,
// right and bottom edges.
int32_t rectAt(IntArray* r, int32_t i) { return static_cast<int32_t>(Array::getInt(r, i)); }

// Returns -1 for a null actor, so callers can compare the result with positive type ids without a
// null check of their own.
int32_t typeOf(CActor* a) { return a ? a->actorType : -1; }

}  // namespace

// ---- Dispatch ------------------------------------------------------------------

void CHero::handleInput() {
  // Cleared at the start of every pass, so it stays true only if something reached later in this
  // same pass sets it again.
  herogame::heroConcealed() = false;
  // The handler is chosen from the animation as it was on entry. Only one branch runs, even if
  // that handler changes anim.
  const int32_t a = anim;
  if (in(a, {-5, 54, 55, 58, 86, 92, 292, -3, 49, 52})) {
    // For all of these animations a dive takes priority over both the crouch handler and the
    // standing handler.
    if (shouldDive()) {
      startAnim(218, 216);
      return;
    }
    if (in(a, {-3, 49, 52})) {
      handleCrouchInput();
    } else {
      handleStandingPoses();
    }
  } else if (a == 40) {
    handleRunningInput();
  } else if (a == 249) {
    // For 249 the up keys are tried first. Only when handleUpKeys used no key does the running
    // handler run.
    if (!handleUpKeys()) handleRunningInput();
  } else if (in(a, {50, 53, 155, 156, 172, 173})) {
    handlePostureModeInput();
  } else if (in(a, {94, 136, 204, 294})) {
    handleHiddenInput();
  } else if (a == 107 || a == 110) {
    handleHidingSpotFromBelow();
  } else if (a == 116 || a == 117) {
    handleTimedActionInput();
  } else if (in(a, {0, 74, 33, 35, 275, 277}) || (a >= 219 && a <= 224)) {
    handleAimingInput();
  } else if (in(a, {120, 121, 126, 287, 288})) {
    handleGadgetInput();
  } else if (in(a, {4, -8, 17, 18, 24, -34, 83, -7, 11, -9, 12, -29, -22, -21, -19, -16, 130, 131, 187, 188, 200}) ||
             (a >= 215 && a <= 218)) {
    handleClimbingInput();
  } else if (a == 57 || a == 137) {
    handleWatchPoseInput();
  } else if (in(a, {201, 229, 230, 231})) {
    handleOperateInput();
  } else if (a == 225) {
    handleMashActionInput();
  } else if (a == 232 || a == 234) {
    checkLeaveHidingSpot();
  } else if (a == 213 || a == 214) {
    handleCarryWalkInput();
  } else if (in(a, {65, 149, 150, 283, 285, 286})) {
    handleStruggleInput();
  } else if (in(a, {99, 100, 122, 144, 145, 151, 152, 177, 178, 251, 270, 272}) || (a >= 157 && a <= 162)) {
    handleAttackSequenceKeys();
  }
  // Both counters are updated from the anim the handler left behind. Any frame outside their
  // animations resets a counter to 0, so each one counts consecutive frames only.
  walkFrames = anim == 55 || (anim == 3 && vy > 0) ? walkFrames + 1 : 0;
  idleFrames = anim == 54 || (anim == -5 && spriteFrame != 3) ? idleFrames + 1 : 0;
}

void CHero::handleStandingPoses() {
  // After more than 32 consecutive idle frames, the sprite plays 86 plus a random offset. anim is
  // still forced to 86 with 54 queued, so the dispatch treats every variant as 86.
  // handleStandingInput still runs afterwards and can override this on the same frame.
  if (idleFrames > 32) {
    setAnim(86 + CGame::random(0, 2));
    anim = 86;
    queuedAnim = 54;
  }
  handleStandingInput();
}

// ---- Standing -----------------------------------------------------------------------

int32_t CHero::findLadder(int32_t dy) {
  // Widens the box by 5 pixels on each side and searches for a ladder tile at row offset dy.
  // Callers treat -1 as none found, and otherwise snap the result to a 40-pixel column.
  return findTileAlong(rectAt(boxRel, 0) - 5, rectAt(boxRel, 2) + 5, dy, kLadder, true);
}

bool CHero::isColumnTopUnderFeet() {
  // Both the right and the left box edges must be over a column tile one pixel below y.
  return tileAt(rectAt(boxRel, 2), 1) == kColumn && tileAt(rectAt(boxRel, 0), 1) == kColumn;
}

void CHero::climbOntoLadder(int32_t ladderX, int32_t a, int32_t queued) {
  startAnim(a, queued);
  // Snaps x to the centre of the ladder's 40-pixel column. For example, ladderX 95 gives 2*40+20 =
  // 100.
  setX((ladderX / 40) * 40 + 20);
}

void CHero::handleStandingInput() {
  if (weapon == 2 && shotProjectile) {
    setAnim(219);
    return;
  }
  // While a gadget object exists, no standing input is handled at all.
  if (gadgetObject) return;

  const int32_t targetType = typeOf(interactTarget);
  // On plane 1 with a type 19 or 20 target, the hero returns to plane 2 only after the box has
  // passed the zone's left or right edge and no longer overlaps the target. Until then, input is
  // limited to the hidden handler and walking.
  if ((targetType == 19 || targetType == 20) && plane() == 1) {
    IntArray* zone = interactTarget->zone;
    const bool outside = rectAt(box, 2) > rectAt(zone, 2) || rectAt(box, 0) < rectAt(zone, 0);
    if (outside && !boxesOverlap(interactTarget)) {
      herogame::setHeroHidden(false);
      setPlane(2);
      interactTarget = nullptr;
    } else {
      handleHiddenInput();
      if (!sequenceRunning && (anim != 54 || animEnded) && !stopAtEdge(54)) handleWalkInput(59, 55, -5);
      return;
    }
  }

  // Each call returns true when it has taken over the frame. The first one that succeeds stops the
  // rest, so their order decides priority.
  if (tryUsePassage() || enterPostureMode() || stepTimedAction() || tryWatchPose()) return;

  // The walk animation is chosen by the surroundings. A drop ahead gives 55. With the alarm off
  // and an enemy found by findEnemy, it gives 292. Otherwise it gives 40 with -6 as the idle
  // animation.
  if (anim != 54 || animEnded) {
    if (checkDropAhead(-1)) {
      handleWalkInput(59, 55, -5);
    } else if (!herogame::alarmOn() && findEnemy(14, 0, 0) >= 0) {
      handleWalkInput(59, 292, -5);
    } else {
      handleWalkInput(59, 40, -6);
    }
  }
  // A double press of a side key replaces the earlier choice with 40, using 54 as the idle
  // animation.
  if (CGame::isDoublePress(kLeft) || CGame::isDoublePress(kRight)) handleWalkInput(59, 40, 54);

  // Down always ends the standing handler, even when disguised. A ladder below replaces 51 only
  // when the tile 20 pixels above y has neither bit of 0xC0 set. If there is no ladder, a column
  // top under both feet starts 85 instead.
  if (pressed(kDown)) {
    if (!disguised) {
      startAnim(51, -3);
      const int32_t ladder = findLadder(1);
      if (ladder == -1) {
        if (isColumnTopUnderFeet()) startAnim(85, 83);
      } else {
        const int32_t cx = (ladder / 40) * 40 + 20;
        if ((CGame::tileAt(cx, y - 20) & 0xC0) == 0) climbOntoLadder(ladder, 2, -8);
      }
    }
    return;
  }
  if (handleUpKeys()) return;

  if (pressed(kDownLeft) || pressed(kDownRight)) {
    if (!disguised) {
      const bool left = pressed(kDownLeft);
      // Against a wall means the hero already faces the pressed side in anim 58 with no grab point
      // at row 0. In that case -3 is queued instead of 39.
      const bool againstWall = facingLeft == left && anim == 58 && tileAt(0, 0) != kGrabPoint;
      facingLeft = left;
      startAnim(51, againstWall ? -3 : 39);
    }
  } else if (pressed(kGadget)) {
    if (!disguised && grabState != 6 && herogame::viewMode() != 1) standingGadgetCycle();
  } else if (pressed(kFire) || (weapon == 6 && CGame::isKeyHeld(kFire) && spriteAnim == 42)) {
    if (grabState != 6 && !tryContextAction() && !disguised) {
      if (!useGadgetOnObject() && !useSpecialWeapon(54) && itemValue(weapon, 0) > 0) {
        aimAngle = 90;
        fire(54);
      }
    }
  } else if (pressed(kWeapon)) {
    if (!disguised && grabState != 6 && itemValue(weapon, 0) > 0 && weapon != 8) {
      aimAngle = 90;
      startAnim(77, 0);
      getStaticClass()->CHero.weaponDrawn = 1;
    }
  } else if (pressed(kNextWeapon)) {
    selectWeapon(-1);
  }
}

// ---- Running ----------------------------------------------------------------------------

void CHero::handleRunningInput() {
  // These are the same takeover checks as standing uses, except for passages. A drop ahead
  // switches to 55 and ends the frame.
  if (enterPostureMode() || stepTimedAction() || tryWatchPose()) return;
  if (checkDropAhead(55)) return;
  if (pressed(kFire) && tryContextAction()) return;
  const int32_t toward = facingLeft ? kLeft : kRight;
  const int32_t away = facingLeft ? kRight : kLeft;
  // Holding the facing key keeps running unless an up key started something. The opposite key
  // starts the turn 59 with 40 queued. Releasing both keys starts 249, which the dispatch sends
  // back here through handleUpKeys.
  if (down(toward)) {
    if (!handleUpKeys()) {
      setAnim(40);
      tryContactAttack();
    }
  } else if (down(away)) {
    startAnim(59, 40);
  } else {
    startAnim(249, 54);
  }
}

// ---- Crouching ----------------------------------------------------------------------------

void CHero::handleCrouchInput() {
  // Posture mode 1 moves to plane 3 and sets 156. Mode 2 keeps plane 1 if already on it and
  // otherwise moves to plane 3.
  if (postureMode == 1) {
    setPlane(3);
    setAnim(156);
    return;
  }
  if (postureMode == 2) {
    if (plane() != 1) setPlane(3);
    startAnim(170, 50);
    return;
  }
  if (tryUsePassage()) return;
  // On plane 1 with a type 22, 16 or 21 target, only the hidden handler runs.
  if (in(typeOf(interactTarget), {22, 16, 21}) && plane() == 1) {
    handleHiddenInput();
    return;
  }
  if (CGame::isDoublePress(kLeft) || CGame::isDoublePress(kRight)) {
    handleWalkInput(60, 39, 49);
  } else if (!stopAtEdge(49) || grabState == 6) {
    handleWalkInput(60, 52, 49);
  }

  if (pressed(kUpLeft) || pressed(kUpRight)) {
    facingLeft = pressed(kUpLeft);
    // standOrCrouch returns false under a low ceiling and leaves 49 set, so the up keys then do
    // nothing more.
    if (!standOrCrouch()) return;
    if (findLedgeAbove()) {
      startAnim(62, 48);
    } else {
      startAnim(54, 194);
    }
  } else if (down(kDownLeft) || down(kDownRight)) {
    facingLeft = down(kDownLeft);
    startAnim(39, -3);
  } else if (pressed(kUp)) {
    tryContactAttack();
    standOrCrouch();
  } else if (pressed(kDown)) {
    const int32_t ladder = findLadder(1);
    if (ladder != -1) {
      const int32_t cx = (ladder / 40) * 40 + 20;
      if ((CGame::tileAt(cx, y - 20) & 0xC0) == 0) climbOntoLadder(ladder, 2, -8);
    } else if (isColumnTopUnderFeet()) {
      startAnim(85, 83);
    } else if (!tryDropFromPlatform()) {
      handleWalkOffEdge(false);
    }
  } else if (pressed(kGadget)) {
    if (!disguised && grabState != 6) crouchingGadgetCycle();
  } else if (pressed(kFire) || (weapon == 6 && CGame::isKeyHeld(kFire) && spriteAnim == 73)) {
    if (grabState != 6 && !tryContextAction() && !useGadgetOnObject() && !useSpecialWeapon(49) &&
        itemValue(weapon, 0) > 0) {
      aimAngle = 90;
      fire(49);
    }
  } else if (pressed(kWeapon)) {
    if (!disguised && grabState != 6 && itemValue(weapon, 0) > 0 && weapon != 8) {
      aimAngle = 90;
      startAnim(78, 74);
      getStaticClass()->CHero.weaponDrawn = 1;
    }
  } else if (pressed(kNextWeapon)) {
    selectWeapon(-1);
  }
}

// Down on platform tiles: the hero steps off the nearer free side and goes
// down beside the platform. False when the hero does not stand on platform
// tiles.
bool CHero::tryDropFromPlatform() {
  const int32_t right = rectAt(boxRel, 2);
  // Both foot corners must be on tiles with bit 0x40 set, or nothing happens.
  if (!(tileAt(right, 1) & 0x40) || !(tileAt(rectAt(boxRel, 0), 1) & 0x40)) return false;
  const int32_t rightTile = tileAtOffset(40, 1, false);
  const int32_t leftTile = tileAtOffset(-40, 1, false);
  bool toRight;
  // The right side is chosen unless only the tile at offset -40 lacks bit 0x40. A blocking tile on
  // the chosen side still returns true with nothing moved, so the caller does not go on to
  // handleWalkOffEdge.
  if (!(rightTile & 0x40) || (leftTile & 0x40)) {
    if (isBlocking(rightTile)) return true;
    toRight = true;
  } else {
    if (isBlocking(leftTile)) return true;
    toRight = false;
  }
  facingLeft = !toRight;
  if (toRight) {
    pushOutRight(1);
  } else {
    pushOutLeft(1);
  }
  // The push-out has already been applied here. A blocking tile beside it ends the method with no
  // new animation.
  if (isBlocking(tileAt(right + 1, 0))) return true;
  // A blocking tile 81 pixels down under an open tile at 80 starts 45 queued 54. Every other case
  // starts 69 queued 31.
  if (isBlocking(tileAt(right + 1, 81)) && !isBlocking(tileAt(right + 1, 80))) {
    startAnim(45, 54);
  } else {
    startAnim(69, 31);
  }
  return true;
}

// ---- Up keys ----------------------------------------------------------------------------------

bool CHero::raysUpMeet(int32_t tile) {
  // Both vertical rays must find the tile within 120 pixels above the box top, at the right and
  // the left box edges.
  const int32_t top = y + rectAt(boxRel, 1);
  const int32_t rightX = rectAt(box, 2);
  const int32_t leftX = rectAt(box, 0);
  if (rayCast(rightX, top, rightX, top - 120, tile) != tile) return false;
  if (rayCast(leftX, top, leftX, top - 120, tile) != tile) return false;
  ledgeX = x;
  // hitY is read right after the left ray. It is snapped to a 40-pixel row and then offset by the
  // box top. For example, hitY 215 with a top of -80 gives 200+80+20 = 300.
  ledgeY = (getStaticClass()->CActor.hitY / 40) * 40 - rectAt(boxRel, 1) + 20;
  return true;
}

bool CHero::grabPointAtHands() {
  // Checks for a grab point at offset 40 or 0 on row 0. x is then snapped to a column: facing
  // right with x 100 and right edge 15, the result is 115/40*40+20 = 100.
  if (tileAt(40, 0) != kGrabPoint && tileAt(0, 0) != kGrabPoint) return false;
  setX(((x + mirrorX(rectAt(boxRel, 2))) / 40) * 40 + mirrorX(20));
  settleOnFloor();
  startAnim(21, 18);
  return true;
}

bool CHero::handleUpKeys() {
  if (tryUsePassage()) return true;
  const int32_t left = rectAt(boxRel, 0);
  const int32_t top = rectAt(boxRel, 1);
  const int32_t right = rectAt(boxRel, 2);
  const int32_t bottom = rectAt(boxRel, 3);
  if (pressed(kUp)) {
    // Using a hiding spot, or being disguised, takes the Up press with nothing else done.
    if (useHidingSpot(true) || disguised) return true;
    airStartY = y;
    const int32_t ladder = findTileAlong(left - 5, right + 5, bottom, kLadder, true);
    if (ladder != -1) {
      climbOntoLadder(ladder, 70, -8);
      return true;
    }
    // Climbing up beside the hero at right+28 needs open tiles at -80 and -120, where -120 must
    // also not be a pipe. It needs blocking tiles at -40 and 0, and an open tile at right-12 on
    // row 0.
    const int32_t above = tileAt(right + 28, -120);
    if (!isBlocking(tileAt(right + 28, -80)) && isBlocking(tileAt(right + 28, -40)) &&
        isBlocking(tileAt(right + 28, 0)) && !isBlocking(tileAt(right - 12, 0)) && above != kPipe &&
        !isBlocking(above)) {
      if (grabbedBody && grabbedBody->y < y + 40) {
        setX(grabbedBody->x - mirrorX(right + 40));
      } else {
        setX(x - mirrorX(1));
        alignToTileAhead();
      }
      startAnim(44, 54);
      return true;
    }
    // A pipe at hand height snaps the hands to its row. For example, y+top 130 gives 120+130 = 250
    // for y.
    if (tileAt(right, top) == kPipe) {
      setY(((y + top) / 40) * 40 + 130);
      startAnim(8, 12);
    } else if (raysUpMeet(kPipe)) {
      startAnim(62, 11);
    } else if (raysUpMeet(kColumn)) {
      startAnim(62, 83);
    } else if (findLedgeAbove()) {
      startAnim(62, 48);
    } else if (tryJumpOffSlope()) {
      // the jump off the slope has started
    } else if (grabPointAtHands()) {
      // hanging at the grab point
    } else if (anim == 58) {
      startAnim(166, 58);
    } else {
      jumpStartX = x;
      startAnim(194, 195);
    }
    return true;
  }
  if (pressed(kUpLeft) || pressed(kUpRight)) {
    if (disguised) return true;
    const bool toLeft = pressed(kUpLeft);
    // againstWall is taken from the old facing. The probes below see the new facing.
    const bool againstWall = facingLeft == toLeft && anim == 58;
    facingLeft = toLeft;
    if (grabPointAtHands()) {
      // hanging at the grab point
    } else if (findLedgeAbove()) {
      startAnim(62, 48);
    } else if (againstWall) {
      startAnim(166, 58);
    } else {
      startAnim(194, 195);
    }
    return true;
  }
  // Returns false only when no passage was used and neither up key was pressed.
  return false;
}

// ---- Hiding, posture modes, timed action ---------------------------------------------------------

void CHero::handleHiddenInput() {
  if (plane() != 1) return;
  // Either Up or a raised alarm makes the hero leave the hiding spot.
  const bool leave = pressed(kUp) || herogame::isAlarmOn();
  if (in(anim, {54, 55, 58, -5, 86, 92, 136, 204})) {
    if (leave) {
      useHidingSpot(false);
    } else if (pressed(kFire)) {
      tryContextAction();
    }
  } else if (anim == 94 || anim == 294) {
    // Leaving does not end this branch: Fire is still checked in the same pass against the current
    // target.
    if (leave) useHidingSpot(false);
    CActor* spot = interactTarget;
    if (spot && (spot->actorType == 23 || spot->actorType == 30) && (spot->anim == 0 || spot->anim == 1) &&
        pressed(kFire)) {
      tryContextAction();
    }
  } else if (in(anim, {-3, 49, 52})) {
    if (leave) {
      useHidingSpot(false);
    } else if (pressed(kFire)) {
      tryContextAction();
    } else if (pressed(kGadget)) {
      hiddenGadgetCycle();
    } else if (!stopAtEdge(49)) {
      handleWalkInput(60, 52, 49);
    }
  }
}

void CHero::handleHidingSpotFromBelow() {
  if (onLift || disguised) return;
  // From 107, Up hides the hero. From 110, Down unhides the hero. Each starts its own transition
  // animation.
  if (anim == 107 && pressed(kUp)) {
    startAnim(109, 110);
    herogame::setHeroHidden(true);
  } else if (anim == 110 && pressed(kDown)) {
    startAnim(112, 54);
    herogame::setHeroHidden(false);
  }
}

void CHero::handlePostureModeInput() {
  if (anim == 50 || anim == 53) {
    if (!stopAtEdge(50)) {
      const int32_t toward = facingLeft ? kLeft : kRight;
      // Each test records the press it sees: ask once per key.
      const bool doubleLeft = CGame::isDoublePress(kLeft);
      // Right is asked only when Left was not a double press, so a double Left wins.
      const bool doubleRight = !doubleLeft && CGame::isDoublePress(kRight);
      if (doubleLeft || doubleRight) {
        facingLeft = doubleLeft;
        setAnim(39);
      } else if (pressed(kDownLeft) || pressed(kDownRight)) {
        facingLeft = pressed(kDownLeft);
        setAnim(39);
      } else if (down(kLeft) || down(kRight)) {
        // The key away from the facing only flips facingLeft. On the next frame the same key
        // counts as toward and sets 53.
        if (down(toward)) {
          setAnim(53);
        } else {
          facingLeft = !facingLeft;
        }
      } else if (anim == 53) {
        setAnim(50);
      }
    }
    if (pressed(kUp)) {
      // With no target, the update list is scanned, bounded by both updateCount and the array
      // length and skipping nulls. It looks for type 17 or 18 actors that overlap the box and have
      // x strictly between their left and right edges. The last match in list order wins.
      if (!interactTarget) {
        const CActor_Statics& s = getStaticClass()->CActor;
        ObjectArray* list = s.updateList;
        for (int32_t i = 0; list && i < s.updateCount && i < list->length; ++i) {
          auto* a = static_cast<CActor*>(list->elements()[i]);
          if (!a || (a->actorType != 17 && a->actorType != 18) || !boxesOverlap(a)) continue;
          if (rectAt(a->box, 0) < x && x < rectAt(a->box, 2)) interactTarget = a;
        }
      }
      if (interactTarget) {
        // A type 24 target returns at once, which also skips the Fire check below.
        if (interactTarget->actorType == 24) return;
        // Planes other than 1 and 3 start nothing.
        if (plane() == 3) {
          startAnim(172, 50);
        } else if (plane() == 1) {
          startAnim(173, 50);
        }
      }
    }
    if (pressed(kFire)) tryContextAction();
    return;
  }
  // 155, 156: posture mode 1.
  if (pressed(kFire) && tryContextAction()) return;
  if (!stopAtEdge(156)) {
    if (down(kLeft)) {
      facingLeft = 1;
      // Only the sign of vx changes. For example, vx 300 held with Left gives -300, and Right
      // keeps it at 300.
      vx = -(vx < 0 ? -vx : vx);
      setAnim(155);
    } else if (down(kRight)) {
      facingLeft = 0;
      vx = vx < 0 ? -vx : vx;
      setAnim(155);
    } else if (anim == 155) {
      setAnim(156);
    }
  }
  if (pressed(kDown)) {
    if (CGame::tileAt(x + mirrorX(rectAt(boxRel, 2)), y + 1) == kColumn && tileAt(rectAt(boxRel, 0), 1) == kColumn) {
      startAnim(168, 83);
    }
  }
  if (pressed(kUp) && !tryUsePassage()) {
    if (raysUpMeet(kColumn)) {
      startAnim(169, 83);
    } else {
      // The ladder search uses the box top row instead of the feet.
      const int32_t ladder = findLadder(rectAt(boxRel, 1));
      if (ladder != -1) climbOntoLadder(ladder, 70, -8);
    }
  }
}

void CHero::handleTimedActionInput() {
  if (!stopAtEdge(116)) {
    const int32_t toward = facingLeft ? kLeft : kRight;
    const int32_t away = facingLeft ? kRight : kLeft;
    if (down(toward)) {
      setAnim(117);
    } else if (down(away)) {
      facingLeft = !facingLeft;
      setAnim(116);
    } else if (anim == 117) {
      setAnim(116);
    }
  }
  // Runs on every frame of the timed action, whether or not a key was pressed.
  checkConcealment();
  // Any press other than held Left or Right runs the whole standing handler. If that leaves anim
  // outside 116 and 117, with no passage and no type 29 target, timedAction becomes -2.
  if (CGame::anyKeyPressed() && !down(kLeft) && !down(kRight)) {
    handleStandingInput();
    if (!passageObject && timedAction != -1) {
      if (typeOf(interactTarget) == 29) return;
      if (anim != 116 && anim != 117) timedAction = -2;
    }
  }
}
