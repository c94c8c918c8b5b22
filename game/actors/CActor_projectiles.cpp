// Projectiles (type 103), fired by the hero or by the launcher; the launcher
// (type 102), which closes in on the hero and fires a volley of three; and
// the key prompts (types 48 and 49), which wait for a key or hold the hero
// until it is pressed or mashed. Projectiles are level actors that are
// reused, never created during play.
#include <cstdlib>

#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/actor_access.h"
#include "game/actors/objects_common.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;
using namespace objects;

namespace {

constexpr int32_t kLauncherType = 102;
// Four trail puffs occupy work ints 0 to 11, three each: counter, x, y. A counter of 4 marks a
// free puff, and -1 marks one placed this frame.
constexpr int32_t kPuffs = 4;
constexpr int32_t kPuffFree = 4;
// The work ints after the puffs: the flight's start position, the wobble side (-1 or 1) and the
// wobble size.
constexpr int32_t kStartX = 12, kStartY = 13, kWobbleDirection = 14, kWobbleAmplitude = 15;
constexpr int32_t kEffectSlot = 8;
// The launcher's full health. Its meter shows hitPoints*100/110, so 55 points show as 50.
constexpr int32_t kLauncherHitPoints = 110;
constexpr int32_t kApproachSpeed = 3600;
constexpr int32_t kSoftKeyLeft = 18, kSoftKeyRight = 19;
constexpr int32_t kFireKey = 5;

int32_t frameCount() { return gameStatics().frame.frameCount; }

bool isLauncher(CActor* a) { return a && a->actorType == kLauncherType; }

// Keys outside 0 to 31 give an empty mask, so a prompt with such a key never matches.
uint32_t keyBit(int32_t k) { return k >= 0 && k < 32 ? 1u << k : 0u; }
uint32_t pressedKeys() { return gameStatics().keys.keysPressed.load(std::memory_order_relaxed); }

}  // namespace

// ---- Type 103, the projectile ---------------------------------------------------------

int32_t CActor::projectileAnimForSlope(int32_t dx, int32_t dy) {
  // The anim is chosen from the steepness: n = |4*dx/dy|, truncated. dx 10, dy 20 gives n 2 and
  // anim 4; dx 0 gives anim 2; any n of 3 or more gives anim 5. A level move (dy 0) keeps the
  // current anim.
  if (dy == 0) return anim;
  const int64_t n = std::abs(4 * static_cast<int64_t>(dx) / dy);
  return n >= 3 ? 5 : static_cast<int32_t>(n) + 2;
}

void CActor::enterProjectileState(int32_t s) {
  // State 0 hides and stops the projectile. State 1 shows the launch anim. States 2 and 4 set up a
  // flight. State 3 is the impact.
  switch (s) {
    case 0:
      clearFlag(kFlagAlwaysActive | kFlagVisible);
      vx = vy = 0;
      break;
    case 1:
      setFlag(kFlagAlwaysActive | kFlagVisible);
      setAnim(0);
      stateTimer = 0;
      break;
    case 2:
    case 4: {
      setFlag(kFlagAlwaysActive | kFlagVisible);
      stateTimer = 0;
      // All puffs start free, so the first flight step places puff 0.
      for (int32_t p = 0; p < kPuffs; ++p) setIntAt(work, 3 * p, kPuffFree);
      setIntAt(work, kStartX, x);
      setIntAt(work, kStartY, y);
      // A random 0 or 1 becomes a wobble side of -1 or 1.
      const int32_t direction = CGame::random(0, 1);
      setIntAt(work, kWobbleDirection, direction == 0 ? -1 : direction);
      setIntAt(work, kWobbleAmplitude, CGame::random(20, 40));
      const int64_t dx = static_cast<int64_t>(targetX) - x, dy = static_cast<int64_t>(targetY) - y;
      // The fixed-point distance is shifted down to whole pixels and raised to at least 1, so a
      // target on the start point causes no division by zero. For dx 300 and dy 400, d is 500,
      // giving vx 307 and vy 409.
      const int64_t d = std::max<int64_t>(1, CGame::distanceFixed(static_cast<int32_t>(dx), static_cast<int32_t>(dy)) >> 16);
      vx = ax = static_cast<int32_t>(dx * 512 / d);
      vy = ay = static_cast<int32_t>(dy * 512 / d);
      CActor* owner = actorAt(param(0));
      CHero* h = hero();
      int32_t a = 0;
      // A launcher's shot takes its anim from the slope. A hero's aimed shot (state 4) takes it
      // from the hero's anim and frame; for example, frame 0 gives 6 and frame 5 gives 10. Other
      // hero shots use the hero's frame plus 9. An ownerless shot keeps anim 0.
      if (isLauncher(owner)) {
        a = projectileAnimForSlope(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
      } else if (owner && h) {
        if (s == 4) {
          if (h->anim == 73 || h->anim == 42) {
            a = 9;
          } else if (h->anim == 43 || h->anim == 75) {
            a = h->spriteFrame == 0 ? 6 : 12 - (h->spriteFrame - 1) / 2;
          }
        } else {
          a = h->spriteFrame + 9;
        }
      }
      setAnim(a);
      break;
    }
    case 3:
      vx = vy = ax = ay = 0;
      stateTimer = 0;
      setAnim(1);
      // On impact, the actor named by param(1) becomes the blast. It is placed here with 25 hit
      // points and gets this shot's owner in its work slot 0.
      if (param(1) != -1) {
        if (CActor* blast = actorAt(param(1))) {
          blast->setFlag(kFlagAlwaysActive);
          setIntAt(blast->work, 0, param(0));
          blast->hitPoints = 25;
          blast->setPosition(x, y);
          blast->setState(1);
        }
      }
      break;
    default:
      break;
  }
}

void CActor::updateProjectile() {
  updateBoxes();
  // The frame in which a projectile arrives at its point still takes the
  // flight step.
  bool arrived = false;
  switch (state) {
    case 1:
      // State 1 waits for the launch anim to end, then flies in state 2.
      if (animEnded) setState(2);
      break;
    case 3:
      // The impact state lasts six frames: stateTimer reaches 6 on the sixth and hides the
      // projectile.
      if (++stateTimer > 5) setState(0);
      break;
    case 4: {
      // An aimed shot arrives when it is within 5 px on both axes, or when its velocity points
      // away from the target on either axis. It snaps onto the target and shows the impact only
      // inside the view rectangle; outside, it just hides.
      const int32_t dx = targetX - x, dy = targetY - y;
      const bool near = std::abs(dx) <= 5 && std::abs(dy) <= 5;
      const bool passed = (dx > 0 && vx < 0) || (dx < 0 && vx > 0) || (dy > 0 && vy < 0) || (dy < 0 && vy > 0);
      if (near || passed) {
        setPosition(targetX, targetY);
        const int32_t cx = cameraX(), cy = cameraY();
        const bool inView = targetX >= cx - 40 && targetX <= cx + 840 && targetY >= cy && targetY <= cy + 420;
        setState(inView ? 3 : 0);
        arrived = true;
      }
      break;
    }
    default:
      break;
  }
  // The flight step also runs on the frame of arrival, so the trail and movement still advance
  // once.
  if (state == 2 || state == 4 || arrived) projectileFlightStep();
  // A launcher's shot marks its target with an effect that alternates frames 0 and 1 each frame
  // while it launches and flies.
  if ((state == 1 || state == 2) && isLauncher(actorAt(param(0)))) {
    CGame::addElement(18, kEffectSlot, 15, frameCount() % 2, targetX - cameraX(), targetY - cameraY() + 45, 0, 1, 2);
  }
}

void CActor::projectileFlightStep() {
  // The trail: the freest puff starts here; puffs placed earlier show their next frame.
  int32_t freest = 0;
  // The puff with the highest counter is reused. That is a free one if any exists, otherwise the
  // oldest; ties go to the lowest index.
  for (int32_t p = 1; p < kPuffs; ++p) {
    if (intAt(work, 3 * p) > intAt(work, 3 * freest)) freest = p;
  }
  setIntAt(work, 3 * freest, -1);
  setIntAt(work, 3 * freest + 1, x);
  setIntAt(work, 3 * freest + 2, y);
  for (int32_t p = 0; p < kPuffs; ++p) {
    const int32_t counter = intAt(work, 3 * p);
    if (counter >= kPuffFree) continue;
    // A puff placed this frame is not drawn. The next frames draw it with counters 0 to 3, and
    // then it is free again.
    if (counter != -1) {
      CGame::addElement(18, kEffectSlot, 1, counter, intAt(work, 3 * p + 1) - cameraX(),
                        intAt(work, 3 * p + 2) - cameraY() + kViewTop, 0, 1, 2);
    }
    setIntAt(work, 3 * p, counter + 1);
  }

  // Walls ahead, below or above.
  const int32_t l = boxEdge(this, 0), t = boxEdge(this, 1), r = boxEdge(this, 2), b = boxEdge(this, 3);
  // Wall tests look one pixel beyond the box edge the projectile faces.
  const int32_t front = facingLeft ? l - 1 : r + 1;
  // A solid tile at the front top, or a blocking tile at the front bottom, stops it. The front
  // middle counts only while it moves sideways.
  bool impact = isSolid(CGame::tileAt(front, t)) || isBlocking(CGame::tileAt(front, b)) ||
                (vx != 0 && isBlocking(CGame::tileAt(front, (t + b) / 2)));
  // Falling shots test one pixel below the box; rising shots test two pixels above it.
  if (vy > 0 && isBlocking(CGame::tileAt(x, b + 1))) impact = true;
  if (vy < 0 && isBlocking(CGame::tileAt(x, t - 2))) impact = true;

  // A hero's projectile strikes the launcher or a living guard it touches.
  CActor* owner = actorAt(param(0));
  CHero* h = hero();
  // Only the hero's shots test interactive actors, and only the launcher or a living guard stops
  // them.
  if (!impact && owner && owner == h) {
    const CActor_Statics& s = actorStatics();
    for (int32_t i = 0; i < s.interactiveCount && !impact; ++i) {
      CActor* a = listAt(s.interactiveList, i);
      if (!a || a == this || !boxesOverlap(a)) continue;
      impact = a->actorType == kLauncherType || (a->actorType == kEnemyType && a->isAlive());
    }
  }
  // Only a projectile still in flight strikes; one that arrived this frame
  // has already chosen its end.
  if (impact && (state == 2 || state == 4)) setState(3);

  // The start of the frame is kept so the anim and facing can follow the real move, wobble
  // included.
  const int32_t x0 = x, y0 = y;
  moveWithCollision();
  if (isLauncher(owner)) {
    // The wobble angle runs from 0 to 360 as y goes from the start to the target, so the sideways
    // swing makes one full sine wave over the flight. A flight with no height change gets angle 0.
    const int32_t span = targetY - intAt(work, kStartY);
    const int32_t angle = span != 0 ? static_cast<int32_t>(static_cast<int64_t>(y - intAt(work, kStartY)) * 360 / span) : 0;
    const int32_t wobble = (intAt(work, kWobbleAmplitude) * CGame::sinDeg(angle, true)) >> 8;
    const int32_t shift = wobble * intAt(work, kWobbleDirection);
    x += shift;
    // xFixed moves with x, in 1/256 px, so the next move keeps the wobble.
    xFixed += shift * 256;
    const int32_t mx = x - x0, my = y - y0;
    setAnim(projectileAnimForSlope(mx, my));
    // A frame with no sideways move keeps the previous facing.
    if (mx < 0) facingLeft = 1;
    if (mx > 0) facingLeft = 0;
  }
}

// ---- Type 102, the launcher -------------------------------------------------------------

void CActor::enterType102State(int32_t s) {
  switch (s) {
    // State 1 marks the launcher as approaching. States 2 and 3 stand it still in anim 8. State 4
    // plays the death anim, whose frame count goes into effectCounter (0 without a sprite).
    case 1:
      setFlag(kFlagAlwaysActive);
      setIntAt(work, 0, 1);
      break;
    case 2:
    case 3:
      vx = 0;
      setAnim(8);
      stateTimer = 0;
      // Each volley state fires a volley of its own.
      if (s == 2) setIntAt(work, 1, 0);
      break;
    case 4:
      setAnim(12);
      vx = 0;
      stateTimer = 0;
      effectCounter = sprite ? sprite->getAFrameCount(12) : 0;
      break;
    default:
      break;
  }
}

// The approach stops within 18 px of the hero, or once the hero is behind the current motion. It
// then clears the approach flag and plays anim 7 with anim 8 queued.
void CActor::approachHero() {
  CHero* h = hero();
  if (!h) return;
  const int32_t dx = h->x - x;
  const bool passed = (vx > 0 && dx < 0) || (vx < 0 && dx > 0);
  if (std::abs(dx) <= 18 || passed) {
    vx = 0;
    setIntAt(work, 0, 0);
    setAnim(7);
    queuedAnim = 8;
  } else {
    vx = dx > 0 ? kApproachSpeed : -kApproachSpeed;
    setAnim(2);
  }
}

void CActor::updateLauncher() {
  // A launcher without a first projectile (param(0)) does nothing at all.
  if (param(0) == -1) return;
  // Death takes over from any state, once, when hit points fall below 1.
  if (hitPoints < 1 && state != 4) setState(4);
  // State 0, including the end of the cool-down, leads straight back to approaching.
  if (state == 0) setState(1);
  CHero* h = hero();
  switch (state) {
    case 1:
      if (intAt(work, 0) == 1) approachHero();
      // The volley starts once the approach has stopped and the queued anim 8 shows.
      if (intAt(work, 0) == 0 && anim == 8) setState(2);
      break;
    case 2: {
      ++stateTimer;
      // During a volley, a hero 400 px or more away makes the launcher approach again.
      if (h && std::abs(h->x - x) >= 400) setIntAt(work, 0, 1);
      if (intAt(work, 0) == 1) approachHero();
      // Once stopped with the volley complete, the launcher cools down in state 3.
      if (intAt(work, 0) == 0 && anim == 8 && intAt(work, 1) == 1) {
        setState(3);
        break;
      }
      // Shots leave on frames 24, 48 and 72 from params 0, 1 and 2 (k 0, 1, 2). Each aims at where
      // the hero stands then, and the third marks the volley complete.
      if (stateTimer == 24 || stateTimer == 48 || stateTimer == 72) {
        const int32_t k = stateTimer / 24 - 1;
        if (param(k) != -1) {
          if (CActor* p = actorAt(param(k))) {
            p->setPosition(x, y);
            if (h) {
              p->targetX = h->x;
              p->targetY = h->y;
            }
            p->setState(1);
            if (k == 2) setIntAt(work, 1, 1);
          }
        }
      }
      // Until the volley is complete, a marker on the hero cycles through frames 0 to 23.
      if (intAt(work, 1) == 0 && h) {
        CGame::addElement(18, kEffectSlot, 14, stateTimer % 24, h->x - cameraX(), h->y - cameraY() + 45, 0, 1, 2);
      }
      break;
    }
    case 3:
      // The cool-down lasts 51 frames.
      if (++stateTimer > 50) setState(0);
      break;
    case 4:
      ++stateTimer;
      // While the death anim plays, a sound with a random 50-50 choice plays each frame. When it
      // ends, the launcher retires.
      if (!animEnded) {
        CGame::playSound(1, 16, 1, CGame::randomBelow(0, 100) < 50);
      } else {
        effectCounter = 0;
        done = 1;
        deactivate();
      }
      break;
    default:
      break;
  }
  moveWithCollision();
  if (state != 4) {
    CGame::addElement(6, 620, 200, 100, hitPoints * 100 / kLauncherHitPoints, 1, 0, 1, 1);
  }
}

// ---- Types 48 and 49, key prompts ---------------------------------------------------------

int32_t CActor::promptKey() {
  // Listed anims map directly to a key. Otherwise anims 2 to 13 use anim+4, and 23 to 33 use
  // anim-17, so anim 5 gives 9 and anim 24 gives 7. Any other anim has no key (-1).
  switch (anim) {
    case 4: case 25: case 48:
      return 1;
    case 10: case 31: case 52:
      return 2;
    case 6: case 27: case 54: case 57:
      return 3;
    case 8: case 29: case 50: case 56:
      return 4;
    case 7: case 28:
      return 5;
    case 55:
      return 7;
    case 49:
      return 9;
    case 53:
      return 13;
    case 51:
      return 15;
    default:
      break;
  }
  if (anim >= 2 && anim <= 13) return anim + 4;
  if (anim >= 23 && anim <= 33) return anim - 17;
  return -1;
}

void CActor::updateKeyPrompt() {
  int32_t& owner = gameStatics().levelObjects.keyPromptOwner;
  const bool holding = owner == actorId;
  // param(2) is the prompt's lifetime in frames, and -1 means none. The count keeps running even
  // while the prompt is off screen.
  if (++stateTimer > param(2) && param(2) != -1) {
    // A prompt that runs out of time lets the hero go: once hidden it is
    // never updated again, and the hero would stay held.
    if (holding) owner = -1;
    deactivate();
    return;
  }
  // Off screen the prompt lets the hero go, but stays in play.
  if (!isOnScreen(cameraX(), cameraY())) {
    if (holding) owner = -1;
    return;
  }
  // Only state 0 reacts, and not on a frame when either soft key is pressed.
  if (state != 0 || CGame::isKeyPressed(kSoftKeyLeft) || CGame::isKeyPressed(kSoftKeyRight)) return;
  // Anims 14 and 44 show an answered prompt. One still holding the hero releases it and moves to
  // state 1.
  if (anim == 14 || anim == 44) {
    if (holding) {
      state = 1;
      owner = -1;
    }
    return;
  }
  const int32_t mode = param(0);
  // A positive mode holds the hero by claiming keyPromptOwner each frame. It also moves the hero
  // out of anim 137.
  if (mode > 0) {
    CHero* h = hero();
    if (h && h->anim == 137) h->setAnim(57);
    owner = actorId;
    const int32_t key = promptKey();
    // The key counts only when it is the single key pressed that frame; a prompt without a key
    // never sees it.
    const bool alone = key >= 0 && pressedKeys() == keyBit(key);
    bool letGo = false;
    if (mode == 1) {
      if (alone) {
        letGo = true;
      } else {
        CGame::clearKeys();
      }
    } else if (mode == 2) {
      // Mash mode: each frame with the key alone adds 5, and any other frame takes 1 (not below 0)
      // and clears the keys. Passing 20 releases the hero; from 0, that takes the fifth such
      // frame, at 25.
      if (alone) {
        hitPoints += 5;
        if (hitPoints > 20) {
          hitPoints = -1;
          letGo = true;
        }
      } else {
        if (hitPoints > 0) --hitPoints;
        CGame::clearKeys();
      }
      // The mash meter is element 6 with a maximum of 20.
      CGame::addElement(6, x - cameraX(), y - cameraY(), 20, hitPoints, 0, 0, 1, 1);
    }
    if (letGo) {
      owner = -1;
      setAnim(14);
      state = 1;
      done = 1;
    }
    return;
  }
  // Mode 0 only waits for a key and never holds the hero. Only anims 2 to 13 respond.
  if (anim < 2 || anim > 13) return;
  // Beside key anim+4, some anims also accept a second key: anim 7 also takes fire, and anims 4,
  // 6, 8 and 10 take keys 1, 3, 4 and 2, as promptKey gives them.
  const bool answered = CGame::isKeyPressed(anim + 4) || (anim == 7 && CGame::isKeyPressed(kFireKey)) ||
                        (anim == 4 && CGame::isKeyPressed(1)) || (anim == 6 && CGame::isKeyPressed(3)) ||
                        (anim == 8 && CGame::isKeyPressed(4)) || (anim == 10 && CGame::isKeyPressed(2));
  if (answered) {
    setAnim(14);
    state = 1;
    done = 1;
  }
}
