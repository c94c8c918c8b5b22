// CHero, gripping, dragging and riding blocks: the hero's side of the
// pushable blocks. A block links itself to the hero (grabbedBody, grab
// state 1 when he stands against it, 6 when he rides it along its path);
// here the hero grips it (2), drags it with left and right, kicks it away
// (7), lets go, climbs onto it, and follows it while it carries him.
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

#include "core/array.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

namespace {

constexpr int32_t kUp = 1;
constexpr int32_t kLeft = 3;
constexpr int32_t kRight = 4;
constexpr int32_t kFire = 5;
// stateTimer counts these frames only while the grip pose 29 is shown.
constexpr int32_t kKickAfter = 6;  // frames of fire held while gripping

int32_t rectAt(IntArray* r, int32_t i) { return static_cast<int32_t>(Array::getInt(r, i)); }

bool isOneOf(int32_t v, std::initializer_list<int32_t> list) {
  for (int32_t e : list) {
    if (e == v) return true;
  }
  return false;
}

}  // namespace

void CHero::updateGrab() {
  // The paint offsets are cleared on every call; only the final block below sets them again.
  paintOffsetX = 0;
  paintOffsetY = 0;
  CActor* block = grabbedBody;
  const int32_t right = rectAt(boxRel, 2);
  // Beside the block: the front of his box 40 px from its x.
  auto besideBlockX = [&] { return block->x - mirrorX(rectAt(boxRel, 2) + 40); };
  // Letting go places the hero beside the block, returns to pose 54 and breaks the link.
  auto letGo = [&] {
    grabCounter = 0;
    setAnim(54);
    setX(besideBlockX());
    grabbedBody = nullptr;
    grabState = 0;
  };

  // If the link is gone while gripping, keys are cleared, the hero steps 40 px back and plays 87
  // then 86.
  if (!block) {
    if (grabState == 2) {
      CGame::clearKeys();
      alignToTileAhead();
      setX(x - mirrorX(40));
      startAnim(87, 86);
    }
    grabState = 0;
    return;
  }

  switch (grabState) {
    case 1:
      // When the block is out of reach but the hero stands against it, state 4 starts and the
      // block is hit with 25 and 100.
      if (!block->isHeroFacingInReach()) {
        if (isHeroAgainstBlock(block, 0)) {
          grabState = 4;
          block->onHit(this, 25, 100);
        }
        break;
      }
      // The counter rises only while pushing toward the block in a direction it can move.
      if ((CGame::isKeyHeld(kLeft) && block->x < x && !block->cannotPushBlock(1, -1)) ||
          (CGame::isKeyHeld(kRight) && block->x > x && !block->cannotPushBlock(-1, 1))) {
        ++grabCounter;
      } else {
        // A fire press sets the counter to 4. That grips at once, and in state 2 it also keeps the
        // grip when no direction is held.
        grabCounter = CGame::isKeyPressed(kFire) ? 4 : 0;
      }
      // A grip starts only from the listed poses; any other pose resets the counter.
      if (!isOneOf(anim, {54, 40, 55, 292, 58, 86, 215, 216, 218})) {
        grabCounter = 0;
      } else if (grabCounter > 2) {
        startAnim(29, 29);
        setX(besideBlockX());
        settleOnFloor();
        grabState = 2;
        stateTimer = 0;
      }
      break;
    case 4:
      // State 4 waits for the block to fall. If the hero is against it, he falls too (pose 31,
      // fall height reset).
      if (block->vy > 0) {
        if (isHeroAgainstBlock(block, 1)) {
          setAnim(31);
          fallStartY = 0;
        }
        grabbedBody = nullptr;
        grabState = 0;
      }
      break;
    case 2: {
      if (anim == 29 && CGame::isKeyHeld(kFire)) ++stateTimer;
      if (stateTimer >= kKickAfter) {
        if (anim != 191) setAnim(191);
        // After six held frames, 191 plays to its end, then 192 starts and state 7 takes over.
        if (anim == 191 && animEnded) {
          stateTimer = 0;
          setAnim(192);
          grabState = 7;
          grabCounter = 0;
          return;
        }
      } else if (CGame::isKeyPressed(kFire) ||
                 (!CGame::isKeyHeld(kLeft) && !CGame::isKeyHeld(kRight) && grabCounter < 4)) {
        if (anim == 29 || anim == 26) {
          letGo();
          return;
        }
      }
      if (CGame::isKeyPressed(kUp) && anim != 191) {
        const int32_t t = tileAt(right + 28, -120);
        // Climbing needs free tiles ahead at -80 and -120 (and -120 not tile 4), blocking tiles
        // ahead at -40 and 0, and a free tile behind at 0.
        if (!isBlocking(tileAt(right + 28, -80)) && isBlocking(tileAt(right + 28, -40)) &&
            isBlocking(tileAt(right + 28, 0)) && !isBlocking(tileAt(right - 12, 0)) && !isBlocking(t) && t != 4) {
          setX(x - mirrorX(1));
          alignToTileAhead();
          startAnim(44, 54);
          grabCounter = 0;
          grabbedBody = nullptr;
          grabState = 0;
          return;
        }
      }
      // A block in state 0 ends the grip.
      if (block->state == 0) {
        letGo();
        return;
      }
      if (anim == 29 || anim == 26) handleDragInput();
      break;
    }
    case 6:
      // In state 6 the hero rides while within 40 px and in one of the listed poses.
      if (std::abs(x - block->x) < 40 && isOneOf(anim, {54, 49, 51, -3, 59, 60, 86, 180})) {
        if (CGame::isKeyPressed(kFire) && block->vx == 0) {
          block->pathStarted = 1;
          block->pathAction = 0;
          block->setState(7);
          if (block->vx > 0 && !facingLeft) turnAround();
          startAnim(180, 54);
        }
        if (block->vx != 0) {
          // While the block moves, the hero's x follows it.
          setX(block->x);
          if (CGame::isKeyPressed(kUp)) {
            if (facingLeft && block->vx > 0) turnAround();
            handleUpKeys();
          }
        }
        const int32_t top = rectAt(boxRel, 1), bottom = rectAt(boxRel, 3);
        // A blocking tile just past the box's right edge, at its top or bottom, pushes the hero
        // out to the left.
        if (isBlocking(tileAtOffset(right + 1, top, false)) || isBlocking(tileAtOffset(right + 1, bottom, false))) {
          pushOutLeft(true);
        }
      } else if (std::abs(x - block->x) > 39) {
        setAnim(31);
        grabState = 0;
      }
      break;
    default:
      break;
  }

  // Standing on or hanging at a block whose picture sways or bobs: the hero
  // is drawn with it.
  CActor* held = grabbedBody;
  if ((grabState == 1 || grabState == 6) && held && isHeroAgainstBlock(held, 1)) {
    const int32_t bl = rectAt(held->boxRel, 0), bt = rectAt(held->boxRel, 1), br = rectAt(held->boxRel, 2),
                  bb = rectAt(held->boxRel, 3);
    const int32_t fl = rectAt(held->attackBox, 0), ft = rectAt(held->attackBox, 1),
                  fb = rectAt(held->attackBox, 3);
    // Poses 2 and 20 shift the hero by the mean of the block's box left and right. Poses 7 and 8
    // shift him using the attack box against the body box.
    if ((held->anim == 2 || held->anim == 20) && bl + br != 0) paintOffsetX = (bl + br) >> 1;
    if ((held->anim == 7 || held->anim == 8) && bt - ft != fb - bb) paintOffsetY = (fl - bl) - ft + bt;
  }
}

void CHero::handleDragInput() {
  CActor* block = grabbedBody;
  if (!block) return;
  const bool left = CGame::isKeyDown(kLeft);
  const bool right = CGame::isKeyDown(kRight);
  // Directions are relative to facing: a hero facing left pulls with right and pushes with left.
  const bool backward = facingLeft ? right : left;
  const bool forward = facingLeft ? left : right;
  if (backward) {
    startAnim(27, 26);
    stateTimer = 0;
  } else if (forward) {
    startAnim(30, 29);
    stateTimer = 0;
  }
  // The low byte of hitPoints selects the block animation. For example, size 2 moving left gives
  // 16, and sizes other than 2 or 3 give 14 or 13.
  const int32_t size = block->hitPoints & 0xFF;
  const bool movingLeft = (anim == 30 && facingLeft) || (anim == 27 && !facingLeft);
  const bool movingRight = (anim == 30 && !facingLeft) || (anim == 27 && facingLeft);
  if (movingLeft) {
    block->setAnim(size == 3 ? 18 : (size == 2 ? 16 : 14));
  } else if (movingRight) {
    block->setAnim(size == 3 ? 17 : (size == 2 ? 15 : 13));
  } else {
    // Without a drag pose, the block is left untouched.
    return;
  }
  block->spriteFrame = 0;
  block->setState(2);
}
