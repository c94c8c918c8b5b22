// CHero, the frame and the animation states: the per-frame update, the speed
// presets of each animation, the animation events and end handlers, the
// per-animation updaters, the camera focus and the scripted walk.
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_game.h"
#include "game/hero/hero_links.h"

namespace {

// Key tested in update to trigger a context action.
constexpr int32_t kFireKey = 5;
// Camera snap block size. Example: x = 1300 snaps to 1120, the largest multiple of 560 not above
// it.
constexpr int32_t kCameraBlockWidth = 560;
constexpr int32_t kCameraBlockHeight = 480;

int32_t rectAt(IntArray* r, int32_t i) { return static_cast<int32_t>(Array::getInt(r, i)); }

// Frames of the current animation at which its events happen besides its end.
bool isKeyFrame(int32_t anim, int32_t frame) {
  switch (anim) {
    case 9:
      return frame == 5;
    case 13:
    case 4:
      return frame == 3;
    case 24:
      return frame == 4;
    case 0:
    case 74:
    case 222:
      return true;
    case 43:
    case 75:
    case 276:
      return frame % 2 == 0;
    case 223:
      return frame % 6 == 0;
    default:
      return false;
  }
}

}  // namespace

// ---- The frame ---------------------------------------------------------------

void CHero::update() {
  // The second view pans even while a hint is up. A positive hint kind freezes everything else,
  // including the camera.
  panSecondView();
  if (herogame::hintKind() > 0) return;
  // A running scripted walk replaces the whole update but still moves the camera.
  if (updateMoveTo()) {
    updateCamera();
    return;
  }
  updateAnimation();
  updateBoxes();
  // The integer position is refreshed from the 8-bit fixed-point values after the animation and
  // boxes are updated.
  x = xFixed >> 8;
  y = yFixed >> 8;
  updateHealth();
  updateAnimationEvents();
  // While a key prompt is owned, input, movement and camera are skipped this frame.
  if (herogame::keyPromptOwner() != -1) return;

  if (actionEnabler && CGame::isKeyPressed(kFireKey)) tryContextAction();
  updateState();
  if (isAirbornePose()) {
    // A living airborne hero that should dive starts the dive and skips movement this frame.
    if (shouldDive() && hitPoints > 0) {
      startAnim(218, 216);
      return;
    }
    updateFall();
  }
  if (!slopeActor && grabState != 5) checkWallAhead();
  if (anim == 213 || anim == 214) placeCarriedActor();
  if (herogame::viewMode() == 0 || herogame::viewMode() == 1) handleInput();
  if (isAlive() && !disguised) updateGrab();
  if (!findSlopeActor() && isGroundPose()) handleWalkOffEdge(true);
  // The wall test runs again after input, grab and edge handling, so pose changes made by those
  // steps are checked before moving.
  if (!slopeActor && grabState != 5) checkWallAhead();
  // The fire cooldown drops by one per frame and stops at 0.
  if (fireCooldown > 0) fireCooldown -= 1;
  moveWithCollision();
  if (findSlopeActor()) followSlope();
  senseSurroundings();
  updateAir();
  updateCamera();
  // Cleared at the end of every full update, so it lasts one frame unless an early return skips
  // this line.
  knockedOff = 0;
}

void CHero::updateCinematic() {
  CActor::updateCinematic();
  updateCamera();
}

// ---- Speed and gravity presets ----------------------------------------------------

void CHero::onAnimationChanged(int32_t a) {
  // These four animations keep the current velocity and acceleration. Every other animation starts
  // from zero motion.
  const bool keepsMotion = a == 130 || a == 131 || a == 187 || a == 188;
  if (!keepsMotion) {
    vx = 0;
    vy = 0;
    ax = 0;
    ay = 0;
  }
  if (a == 54 || a == 23) collideWalls(0);
  // Animation 84 only changes the plane, and it returns before any preset or mirroring.
  if (a == 84) {
    setPlane(4);
    return;
  }
  if ((a == 225 || a == 246) && mashObject) {
    facingLeft = mashObject->facingLeft;
    setX(mashObject->x);
  }
  if ((a == 233 || a == 228) && interactTarget) {
    facingLeft = 0;
    setX(interactTarget->x);
  }
  // Presets are written for facing right and negated at the end when facing left. Example:
  // animation 39 facing left gives vx -3456 and ax -2048.
  switch (a) {
    case 220:
      vx = 2600;
      break;
    case 213:
    case 55:
    case 108:
    case 82:
    case 9:
      vx = 1920;
      break;
    case 40:
      vx = 5400;
      break;
    case 292:
    case 53:
    case 155:
      vx = 1536;
      break;
    case 132:
      vx = 9600;
      vy = -6400;
      ay = 800;
      break;
    case 195:
      vx = 9600;
      vy = -14000;
      ay = 3840;
      break;
    case 196:
      vx = 10240;
      break;
    case 197:
      vx = 9600;
      break;
    case 198:
      vx = 8640;
      vy = 7680;
      ay = 640;
      break;
    case 4:
    case 24:
      vy = -2560;
      break;
    case 35:
    case 277:
      vx = 1280;
      break;
    case 52:
      vx = 2240;
      break;
    case 39:
      vx = 3456;
      ax = 2048;
      break;
    case 13:
      vx = 1600;
      break;
    case 1:
      vy = 6400;
      break;
    case 16:
      vy = 5120;
      break;
    case 31:
      vy = 8000;
      ay = 2050;
      break;
    case 175:
      vx = 8640;
      vy = 12800;
      ay = 2050;
      break;
    case 128:
      vy = 9600;
      break;
    case 117:
      vx = 768;
      break;
    case 137:
      vx = 640;
      break;
    case 36:
    case 37:
    case 93:
    case 95:
    case 134:
    case 135:
    case 136:
    case 185:
    case 186:
    case 202:
    case 203:
    case 204:
    case 228:
    case 233:
      applyAnimationInteraction(a);
      break;
    case 96:
    case 97:
    case 189:
    case 190:
      startPassageAnimation(a);
      break;
    default:
      break;
  }
  // Keep-motion animations are never mirrored, so their carried-over velocity keeps its sign.
  if (!keepsMotion && facingLeft) {
    vx = -vx;
    ax = -ax;
  }
}

// ---- Animation events and ends ------------------------------------------------------

void CHero::updateAnimationEvents() {
  // Runs on the end of an animation or on a key frame. For animations whose every frame is a key
  // frame, a queued animation therefore starts on the next update.
  if (!animEnded && !isKeyFrame(anim, spriteFrame)) return;
  if (queuedAnim == -1) return;
  if (anim == 59) {
    turnAround();
    // A negative queued value after the turn is replaced by 54 here, or by 49 for animation 60.
    if (queuedAnim < 0) queuedAnim = 54;
    stopAtEdge(queuedAnim);
  } else if (anim == 60) {
    turnAround();
    if (queuedAnim < 0) queuedAnim = 49;
  } else if (anim == 90 || anim == 279) {
    turnAround();
  }
  const bool handled = onAnimationEnd();
  // End handlers change the integer x and y directly. syncFixed follows those changes before the
  // next animation starts.
  syncFixed();
  // A true result means the handler already chose the next state, so the queued animation is not
  // started over it.
  if (handled || queuedAnim == -1) return;
  const int32_t next = queuedAnim;
  setAnim(next);
  // Some animations chain on: 195 to 196 to 197 to 198, and 127 to 128. Animation 48 queues -29,
  // which the handlers for 47 and 66 test.
  switch (next) {
    case 195:
      queuedAnim = 196;
      break;
    case 196:
      queuedAnim = 197;
      break;
    case 197:
      queuedAnim = 198;
      break;
    case 48:
      queuedAnim = -29;
      break;
    case 127:
      queuedAnim = 128;
      break;
    default:
      break;
  }
}

// Both values are set, but updateState later zeroes airStartY so each water entry splashes once.
// fallStartY is kept for the landing effect.
void CHero::setFallStart(int32_t fy) {
  fallStartY = fy;
  airStartY = fy;
}

bool CHero::onAnimationEnd() {
  const int32_t q = queuedAnim;
  // top is read lazily because startAnim can change the box before it is used. right is read once
  // on entry.
  auto top = [this] { return rectAt(boxRel, 1); };
  const int32_t right = rectAt(boxRel, 2);
  switch (anim) {
    case 2:
    case 3:
      if (q == -8) {
        startAnim(4, -8);
        y -= top();
      } else if (q == 83) {
        startAnim(82, 83);
        y -= top();
      } else {
        standOrCrouch();
      }
      return false;
    case 6:
    case 8:
      if (q == 12) {
        y -= 120;
      } else if (q == 31) {
        y += 24;
        setFallStart(y);
      }
      return false;
    case 14:
      // Snaps x to the centre of a 40-pixel column. Example: x = 100 facing right gives (180 / 40)
      // * 40 + 20 = 180.
      x = ((x + mirrorX(80)) / 40) * 40 + 20;
      y += 96;
      startAnim(16, 18);
      return false;
    case 15:
      setAnim(54);
      settleOnFloor();
      return false;
    case 19:
      y -= 26;
      return false;
    case 20:
      y += 60;
      startAnim(16, 18);
      return false;
    case 21:
      y -= 118;
      return false;
    case 22:
      x += mirrorX(81);
      startAnim(31, 31);
      setFallStart(y);
      return true;
    case 23:
      if (q == -34) startAnim(24, -34);
      return false;
    case 25:
      setAnim(81);
      herogame::overlayA() = x - herogame::cameraX();
      herogame::overlayB() = y - herogame::cameraY() + 60;
      herogame::menuSelection() = 0;
      herogame::gameSubState() = 3;
      herogame::unloadStep() = 1;
      CGame::playMusic(8, 1, true);
      return false;
    case 31:
      setFallStart(y);
      return false;
    case 39:
      if (postureMode == 2) {
        if (!stopAtEdge(50)) {
          if (plane() != 1) setPlane(3);
          setAnim(50);
        }
      } else if (!stopAtEdge(49)) {
        startAnim(49, -3);
        setPlane(2);
      }
      handleWalkOffEdge(true);
      return true;
    case 42:
    case 43:
    case 73:
    case 75:
    case 276:
      resolveShot();
      return false;
    case 44:
      x += mirrorX(41);
      y -= 80;
      standOrCrouch();
      settleOnFloor();
      return true;
    case 45:
      x += mirrorX(40);
      y += 80;
      return false;
    case 47:
      if (q == -29) {
        startAnim(48, -29);
        return true;
      }
      x += mirrorX(40);
      y -= 112;
      if (!isBlocking(tileAt(right, 0))) x += mirrorX(1);
      standOrCrouch();
      if (isBlocking(tileAt(0, 40))) settleOnFloor();
      return true;
    case 48: {
      const int32_t t = tileAt(right + 1, -160);
      // The hero climbs up only after a drop of less than 21 pixels since the fall start. The tile
      // ahead at 160 up must not block, must not be a type 2 tile with a blocking tile beyond it,
      // and must not be type 4.
      if (fallStartY - y < 21 && !isBlocking(t) && !(t == 2 && isBlocking(tileAt(right + 41, -160))) && t != 4) {
        // y snaps to one pixel above its 40-pixel row. Example: 130 becomes 119.
        y = (y / 40) * 40 - 1;
        startAnim(44, 54);
        return true;
      }
      return false;
    }
    case 62:
    case 169:
      x = ledgeX;
      y = ledgeY;
      return false;
    case 64:
      if (q == -8) {
        startAnim(63, -8);
      } else {
        startAnim(82, 83);
      }
      return false;
    case 66:
      startAnim(48, -29);
      return false;
    case 69:
      x += mirrorX(42);
      y += 40;
      setFallStart(y);
      syncFixed();
      // Tile value 1 at the hero's own point sets hit points to 0.
      if (tileAt(0, 0) == 1) {
        hitPoints = 0;
      } else if (isBlocking(tileAt(0, 1))) {
        queuedAnim = 54;
      }
      return false;
    case 70:
      if (q == -8) startAnim(4, -8);
      return false;
    case 79:
      x += mirrorX(80);
      y -= 86;
      standOrCrouch();
      settleOnFloor();
      return false;
    case 84:
    case 167:
      standOrCrouch();
      return false;
    case 85:
    case 168:
      if (anim == 85) setPlane(2);
      if (q != 54) {
        startAnim(82, 83);
        y = y - top() + 4;
      }
      return false;
    case 89:
      if (q == 54) {
        x += mirrorX(40);
        settleOnFloor();
      }
      return false;
    case 91:
      sequenceEnemy = nullptr;
      return false;
    case 102:
      x -= mirrorX(40);
      setAnim(54);
      return true;
    case 104:
      hitPoints = 0;
      startAnim(25, -2);
      return true;
    case 112:
      settleOnFloor();
      return false;
    case 113:
      facingLeft = !facingLeft;
      return false;
    case 126:
      x += mirrorX(140);
      y += 200;
      return false;
    case 127:
      y += 10;
      return false;
    case 132:
    case 193:
      gadgetObject = nullptr;
      return false;
    case 133:
      x -= mirrorX(60);
      turnAround();
      gadgetObject = nullptr;
      setAnim(31);
      setFallStart(y);
      return false;
    case 199:
      // Animation 199 starts the queued animation itself and returns true, so it is not started
      // twice.
      setAnim(q);
      return true;
    case 201:
    case 229:
    case 230:
    case 231:
      spawnOperateEffect(1);
      return false;
    case 224:
      finishAimTurn();
      return false;
    case 274:
      x += mirrorX(41);
      y -= 40;
      standOrCrouch();
      settleOnFloor();
      return true;
    case 282:
      y -= top();
      return false;
    case 291:
      if (switchObject) herolinks::flipSwitch(switchObject);
      // The alarm is raised even when no switch object is set.
      CGame::raiseAlarm();
      return false;
    default:
      return false;
  }
}

// ---- Per-animation updaters ----------------------------------------------------------

int32_t CHero::updateState() {
  const int32_t w = herogame::waterLine();
  if (w > 0) {
    const int32_t top = rectAt(boxRel, 1);
    const int32_t splash = effectFlags & 0xFF;
    const int32_t ripple = (effectFlags >> 16) & 0xFF;
    // Byte 0 of effectFlags starts a splash when the hero rises past the water line, or falls
    // through it from above. airStartY is zeroed so the same entry cannot splash again.
    if (vy < 0 && splash == 0 && w < airStartY + top + 40 && y + top < w - 2) {
      airStartY = 0;
      effectFlags = (effectFlags & ~0xFF) | 1;
    } else if (vy > 0 && splash == 0 && airStartY > 0 && airStartY + top < w - 2 && w < y) {
      airStartY = 0;
      effectFlags = (effectFlags & ~0xFF) | 1;
    }
    // Byte 2 starts a ripple while the hero moves sideways with the water line between box top and
    // feet and no blocking tile 20 above the box top.
    if (vx != 0 && ripple == 0 && top + y < w && w < y && !isBlocking(tileAt(0, top - 20))) {
      effectFlags = (effectFlags & ~0xFF0000) | 0x10000;
    }
  }
  // A successful pickup preempts every per-animation updater this frame.
  if (tryPickUpCarriable()) return 0;

  const int32_t a = anim;
  if ((a >= 99 && a <= 102) || (a >= 122 && a <= 124) || (a >= 144 && a <= 147) || (a >= 151 && a <= 154) ||
      (a >= 157 && a <= 165) || (a >= 177 && a <= 179) || a == 251 || a == 270 || a == 272 || a == 273) {
    updateAttackSequence();
    return 0;
  }
  if (a >= 115 && a <= 119) {
    updateTimedActionEnd();
    return 0;
  }
  if (a >= 219 && a <= 224) {
    finishAimTurn();
    return 0;
  }
  switch (a) {
    case 16:
      // Animation 16 lands when a blocking tile lies 170 below: the hero switches to 17 and moves
      // up 172 after settling.
      if (isBlocking(tileAt(0, 170))) {
        setFallStart(y);
        setAnim(17);
        settleOnFloor();
        setY(y - 172);
      }
      break;
    case 25:
      // The sound plays on frame 0 unless the hero is in water with no air left.
      if (spriteFrame == 0 && !(inWater && air <= 0)) CGame::playSound(0, 19, 1, false);
      break;
    case 31:
    case 62:
    case 128:
    case 169:
    case 194:
    case 195:
    case 196:
    case 197:
    case 198:
      updateClimbAndJump();
      break;
    case 33:
    case 35:
    case 50:
    case 53:
    case 155:
    case 156:
    case 172:
    case 173:
    case 275:
    case 276:
    case 277:
    case 279:
      updatePostureModeExit();
      break;
    case 36:
    case 37:
    case 93:
    case 94:
    case 95:
    case 134:
    case 135:
    case 136:
    case 185:
    case 186:
    case 202:
    case 203:
    case 204:
    case 228:
    case 232:
    case 233:
    case 234:
    case 294:
      updateHidingState();
      break;
    case 39:
      if (postureMode == 2) {
        queuedAnim = 50;
      } else {
        queuedAnim = 49;
        setPlane(2);
      }
      break;
    case 57:
    case 137:
      updateWatchPose();
      break;
    case 65:
    case 285:
      updateStruggle();
      break;
    case 66:
    case 89:
    case 112:
      tryContactAttack();
      break;
    case 67:
      if (animEnded) setAnim(54);
      break;
    case 84:
      if (spriteFrame == 5) setPlane(2);
      break;
    case 85:
      if (spriteFrame == 2) setPlane(4);
      break;
    case 96:
    case 97:
    case 189:
    case 190:
      updatePassage();
      break;
    case 105:
    case 106:
      updateFrameRect();
      herolinks::throwCarriedObject(this);
      break;
    case 133:
      tryContextAction();
      break;
    case 175:
      // Animation 175 repeats while on a slope and otherwise returns to 54.
      queuedAnim = slopeActor ? 175 : 54;
      tryContactAttack();
      break;
    case 180:
      if (animEnded && boundingObject) {
        setAnim(54);
        boundingObject->setState(1);
      }
      break;
    case 192:
      queuedAnim = 54;
      break;
    case 193:
      updateOperateAtDistance();
      break;
    case 200:
      if (airGrabActor) {
        setX(airGrabActor->x);
        setY(airGrabActor->y);
      }
      break;
    case 201:
    case 229:
    case 230:
    case 231:
      spawnOperateEffect(0);
      break;
    case 213:
    case 214:
      placeCarriedActor();
      break;
    case 225:
      updateMashAction();
      break;
    case 246:
      if (animEnded) {
        if (mashObject) mashObject->setState(1);
        mashObject = nullptr;
        setAnim(54);
      }
      break;
    case 281:
      if (herogame::viewMode() != 4) CGame::setRenderMode(4);
      break;
    default:
      break;
  }
  return 0;
}

// The gadget worked at a distance (193): a line from the hand to the hanging
// object while the arm is out, which drops at frame 11.
void CHero::updateOperateAtDistance() {
  // Works only between frames 7 and 13, with a target index in the gadget's third parameter. An
  // invalid index does nothing.
  if (spriteFrame < 7 || spriteFrame > 13 || !gadgetObject || !gadgetObject->params) return;
  if (gadgetObject->params->length < 3) return;
  ObjectArray* actors = getStaticClass()->CActor.actors;
  const int32_t id = gadgetObject->params->elements()[2];
  if (!actors || id < 0 || id >= actors->length) return;
  auto* target = static_cast<CActor*>(actors->elements()[id]);
  if (!target) return;
  updateFrameRect();
  const int32_t handX = x + mirrorX((rectAt(attackBox, 0) + rectAt(attackBox, 2)) / 2);
  const int32_t handY = y + (rectAt(attackBox, 1) + rectAt(attackBox, 3)) / 2;
  // At frame 11 the target drops, its state timer restarts and it takes the hero's facing.
  if (spriteFrame == 11) {
    herolinks::toggleHangingDrop(target);
    target->stateTimer = 0;
    target->startFacingLeft = facingLeft;
  }
  CGame::addElement(2, 0x4D483F, handX, handY, target->x, target->y, 0, 1, 1);
}

// Posture mode 0 ends each of these poses. For 172 and 173, frame 3 also swaps the plane between 3
// and 1.
void CHero::updatePostureModeExit() {
  switch (anim) {
    case 275:
    case 276:
    case 277:
    case 279:
    case 33:
    case 35:
      if (postureMode == 0) {
        setPlane(2);
        if (sequenceEnemy) sequenceEnemy->paintLayerOverride = 2;
      }
      break;
    case 155:
    case 156:
      if (postureMode == 0) {
        setAnim(54);
        setPlane(2);
        interactTarget = nullptr;
      }
      break;
    case 50:
    case 53:
      if (postureMode == 0) {
        startAnim(171, 54);
        setPlane(2);
        interactTarget = nullptr;
      }
      break;
    case 172:
    case 173:
      if (spriteFrame == 3) {
        if (plane() == 3) {
          setPlane(1);
        } else if (plane() == 1) {
          setPlane(3);
        }
      }
      if (postureMode == 0) {
        setAnim(54);
        setPlane(2);
        interactTarget = nullptr;
      }
      break;
    default:
      break;
  }
}

// Animations outside the four passage animations are ignored. With a passage object, that object
// is set to state 3, takes its animation and queued animation from parameters 3 and 4 when more
// than four are present, and any grab is released.
void CHero::startPassageAnimation(int32_t a) {
  if (a != 96 && a != 97 && a != 189 && a != 190) return;
  if (passageObject) {
    passageObject->setState(3);
    IntArray* p = passageObject->params;
    if (p && p->length > 4) {
      passageObject->setAnim(p->elements()[3]);
      passageObject->queuedAnim = p->elements()[4];
    }
    grabbedBody = nullptr;
    grabState = 0;
    grabCounter = 0;
  }
  facingLeft = 0;
}

void CHero::placeCarriedActor() {
  CActor* carried = carriedActor;
  if (!carried) return;
  facingLeft = carried->facingLeft;
  // The carried actor's box entry 0 is placed against the hero's box entry 2, mirrored by the
  // carried actor's facing.
  const int32_t d = carried->mirrorX(rectAt(carried->boxRel, 0) - rectAt(boxRel, 2));
  carried->x = x - d;
  carried->y = y;
  // Fixed-point positions are updated too, so the next movement step keeps the placement.
  carried->xFixed = carried->x << 8;
  carried->yFixed = carried->y << 8;
}

// ---- Camera focus -------------------------------------------------------------------

void CHero::updateCamera(CHero* hero) {
  if (hero) hero->updateCamera();
}

void CHero::updateCamera() {
  CHero_Statics& s = getStaticClass()->CHero;
  if (!s.cameraRegionsOn) return;
  // Watch poses 57 and 137 look 50 pixels ahead of the facing direction.
  int32_t look = anim == 57 || anim == 137 ? -50 : 0;
  if (facingLeft) look = -look;
  if (s.cameraSnap) {
    herogame::boundMinX() = (x / kCameraBlockWidth) * kCameraBlockWidth;
    herogame::boundMaxX() = herogame::boundMinX() - 240;
    herogame::boundMinY() = (y / kCameraBlockHeight) * kCameraBlockHeight;
    herogame::boundMaxY() = herogame::boundMinY() + 60;
    herogame::boundTag() = 0;
  }
  // A non-zero look or bound tag offsets the focus from x and bypasses interpolation.
  const int32_t t = look + herogame::boundTag();
  if (t != 0) {
    herogame::cameraFocusX() = x + t;
  } else {
    const int64_t minX = herogame::boundMinX();
    const int64_t maxX = herogame::boundMaxX();
    // Example: bounds 0 and 1600 give a span of 2400. x = 1200 shifts by 1200 * 1600 / 2400 = 800,
    // so the focus is 1200. The 64-bit product cannot overflow.
    const int64_t span = maxX - minX + 800;
    // Bounds exactly 800 apart the wrong way round leave no span: the focus
    // then stays at the block's left edge.
    const int64_t shift = span != 0 ? (x - minX) * (maxX - minX) / span : 0;
    herogame::cameraFocusX() = static_cast<int32_t>(minX + shift + 400);
  }
  const bool low = anim == 155 || anim == 156 || (anim >= 282 && anim <= 286);
  // Low poses keep the focus 60 pixels above the feet instead of 70.
  herogame::cameraFocusY() = y - (low ? 60 : 70);
}

// ---- Scripted walk and commands -----------------------------------------------------------

bool CHero::startMoveTo(int32_t tx, int32_t ty, int32_t walkAnim, int32_t arriveAnim, bool force) {
  // A disguised hero walks with animation 55 instead of 40. Unless forced, a new walk is refused
  // while one is active.
  if (disguised && walkAnim == 40) walkAnim = 55;
  if (!force && moveToActive) return false;
  moveToX = tx;
  moveToY = ty;
  moveToWalkAnim = walkAnim;
  moveToArriveAnim = arriveAnim;
  moveToActive = 1;
  // anim is set to -1 before setAnim, so the current animation never equals walkAnim at that call.
  anim = -1;
  facingLeft = tx < x;
  setAnim(walkAnim);
  // The velocity is flipped when it points away from the target. The 64-bit product avoids
  // overflow.
  if (static_cast<int64_t>(tx - x) * vx < 0) vx = -vx;
  updateMoveTo();
  return true;
}

bool CHero::onCommand(int32_t code, CActor* sender) {
  // A living hero given command 3 by a sender is forced to walk to the sender's x at its own
  // height, then stands. The result is isActive for any code.
  if (hitPoints > 0 && code == 3 && sender) {
    startMoveTo(sender->x, y, 40, 54, true);
    herogame::heroMoveScripted() = true;
  }
  return isActive();
}
