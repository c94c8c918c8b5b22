// The level objects that watch for the hero besides the guards: the watcher
// (type 12), which sees him within 1240 px, barks, runs at him and bites,
// and walks to noises and baits; and the sweeping beam (type 84), which
// swings to and fro and raises the alarm when it meets the hero or a guard
// he holds. The watcher's hearing is CActor::notify (event 49).
#include <cstdlib>

#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/actor_access.h"
#include "game/actors/objects_common.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;
using namespace objects;

namespace {

// The watcher's states: updateWatcher switches on them each frame, and enterWatcherState sets each
// one's flag, animation and facing and zeroes stateTimer.
constexpr int32_t kIdle = 0;
constexpr int32_t kAlerted = 1;
constexpr int32_t kRunning = 2;
constexpr int32_t kBite = 3;
constexpr int32_t kGoing = 4;
constexpr int32_t kEating = 5;
// The amount the bite passes to the hero's onHit, with the attack-box hit kind, once each time the
// bite state is entered.
constexpr int32_t kBiteAmount = 10000;
// Reach of the beam in px: each endpoint offset is this length times a sinDeg result, shifted
// right by 8.
constexpr int32_t kBeamLength = 840;
constexpr int32_t kBeamColour = 0xFF0000;
// In this render mode the beam is still drawn but never raises the alarm.
constexpr int32_t kScanLines = 1;

// A thrown bait lying still: a type-57 object of variant 1 in state 3.
bool isBaitAtRest(CActor* a) { return a && a->actorType == 57 && a->variant == 1 && a->state == 3; }

}  // namespace

// ---- Type 12, the watcher ----------------------------------------------------------

void CActor::enterWatcherState(int32_t s) {
  CHero* h = hero();
  switch (s) {
    case kIdle:
      // Idle is the one state here that clears the always-active flag that alerted, running and
      // going set.
      clearFlag(kFlagAlwaysActive);
      setAnim(2);
      break;
    case kAlerted:
      setFlag(kFlagAlwaysActive);
      setAnim(4);
      if (h) faceTowards(h);
      CGame::playSoundOnce(25);
      break;
    case kRunning:
      setFlag(kFlagAlwaysActive);
      if (h) faceTowards(h);
      setAnim(10);
      break;
    case kBite:
      if (h) {
        faceTowards(h);
        // The hit lands on entry, not every frame of the bite animation.
        h->onHit(this, kAttackBoxHit, kBiteAmount);
      }
      setAnim(6);
      break;
    case kGoing:
      setFlag(kFlagAlwaysActive);
      // targetX is the bait position that updateWatcher stores before it enters this state.
      facingLeft = targetX < x;
      setAnim(9);
      break;
    case kEating:
      setAnim(7);
      break;
    default:
      break;
  }
  // Each state counts its own frames from zero; the alerted state reads this count before it runs.
  stateTimer = 0;
}

void CActor::updateWatcher() {
  // Called first, so the sight value read below belongs to this frame.
  updateSight();
  ++stateTimer;
  CHero* h = hero();
  // A nonzero work slot 0 counts as seeing the hero, and only while a hero exists.
  const bool sees = intAt(work, 0) != 0 && h;
  const bool touching = h && boxesOverlap(h);
  const int32_t midY = (relEdge(this, 1) + relEdge(this, 3)) / 2;
  switch (state) {
    case kIdle:
      // Touching the hero bites even unseen, unless the tile at mid-height (tileAt(0, midY))
      // blocks.
      if (touching && !isBlocking(tileAt(0, midY))) {
        setState(kBite);
      } else if (sees) {
        setState(touching ? kBite : kAlerted);
      } else {
        // The box centre is the ray start; a bait counts only when the 100-step rayCast from it
        // returns 0.
        const int32_t cx = (boxEdge(this, 0) + boxEdge(this, 2)) / 2, cy = (boxEdge(this, 1) + boxEdge(this, 3)) / 2;
        const CActor_Statics& s = actorStatics();
        const int32_t n = s.updateCount;
        for (int32_t i = 0; i < n; ++i) {
          CActor* a = listAt(s.updateList, i);
          if (!isBaitAtRest(a) || rayCast(cx, cy, a->x, a->y, 100) != 0) continue;
          // Work slot 1 holds the bait's id for the going and eating states; it is reset to -1
          // after eating.
          setIntAt(work, 1, a->actorId);
          targetX = a->x;
          targetY = a->y;
          setState(kGoing);
        }
        clearFlag(kFlagAlwaysActive);
      }
      break;
    case kAlerted:
      if (!sees) {
        setState(kIdle);
      } else if (touching) {
        setState(kBite);
      } else {
        faceTowards(h);
        // The watcher barks for 14 frames before it runs. If the hero is not level with it, the
        // count drops back one, so the test repeats every frame: 14, back to 13, then 14 again.
        if (stateTimer > 13) {
          if (isLevelWith(h)) {
            setState(kRunning);
          } else {
            --stateTimer;
          }
        }
      }
      break;
    case kRunning: {
      if (sees && touching) {
        setState(kBite);
        break;
      }
      // While running, it returns to alerted when the hero is off its level and the vertical gap
      // is at least the horizontal one, e.g. 100 px up and 60 px across.
      if (sees && !isLevelWith(h) && std::abs(h->y - y) >= std::abs(h->x - x)) {
        setState(kAlerted);
        break;
      }
      // Probes 8 px past the leading box edge, at mid-height and 20 px above the bottom; a
      // blocking tile at either point ends the run.
      const int32_t ahead = facingLeft ? boxEdge(this, 0) - 8 : boxEdge(this, 2) + 8;
      if (isBlocking(CGame::tileAt(ahead, (boxEdge(this, 1) + boxEdge(this, 3)) / 2)) ||
          isBlocking(CGame::tileAt(ahead, boxEdge(this, 3) - 20))) {
        setState(kIdle);
      }
      break;
    }
    case kGoing:
      if (sees && isLevelWith(h)) {
        setState(kAlerted);
      } else if (CActor* target = actorAt(intAt(work, 1)); target && boxesOverlap(target)) {
        // Arriving at the stored actor: variant 1 is a bait and gets eaten; anything else sends
        // the watcher back to idle.
        setState(target->variant == 1 ? kEating : kIdle);
      }
      break;
    case kEating:
      if (animEnded) {
        // When the eating animation ends, the bait is set to state 1.
        if (CActor* bait = actorAt(intAt(work, 1))) bait->setState(1);
        setIntAt(work, 1, -1);
        setState(kIdle);
      }
      break;
    default:
      break;
  }
  // Movement runs after the state logic in every state.
  moveWithCollision();
}

// ---- Type 84, the sweeping beam -----------------------------------------------------

void CActor::updateSweep() {
  // In state 1 the beam does nothing, not even drawing.
  if (state == 1) return;
  effectCounter = 0;
  targetX = targetY = -1;
  sweepAngle += sweepSpeed;
  // sweepAngle is in 1/16 degree; the swing reverses once its size passes param(0) degrees. With
  // param(0) 40, the limit is 640. The 64-bit casts keep abs and the shift from overflowing.
  if (std::abs(static_cast<int64_t>(sweepAngle)) > std::abs(static_cast<int64_t>(param(0)) << 4)) sweepSpeed = -sweepSpeed;

  const int32_t degrees = sweepAngle >> 4;
  const int32_t a = std::abs(degrees);
  // By whole degrees of swing: 0 to 14 gives 0, 15 to 24 gives 1, 25 to 34 gives 2, 35 and over
  // gives 3. So 30 degrees gives frame 2 and animation 2.
  const int32_t frame = a >= 35 ? 3 : a >= 25 ? 2 : a >= 15 ? 1 : 0;
  setAnim(4 - frame);
  facingLeft = sweepAngle < 0;

  const int32_t endX = x + ((kBeamLength * CGame::sinDeg(degrees, true)) >> 8);
  const int32_t endY = y + ((kBeamLength * CGame::sinDeg(degrees, false)) >> 8);
  IntArray* origins = actorStatics().sweepTable;
  // sweepTable holds an x,y origin offset per frame; the x offset is mirrored by facing.
  const int32_t ox = x + mirrorX(intAt(origins, 2 * frame));
  const int32_t oy = y + intAt(origins, 2 * frame + 1);

  // The trace works in 1/256 px; its hit point and the id of the actor it hit come back in the
  // actor statics.
  traceShot(this, ox << 8, oy << 8, endX << 8, endY << 8);
  const CActor_Statics& s = actorStatics();
  targetX = static_cast<int16_t>(s.hitX >> 8);
  targetY = static_cast<int16_t>(s.hitY >> 8);
  CHero* h = hero();
  // The hero is met only when the trace hit him and his plane is not 1.
  bool met = h && s.hitActorId == h->actorId && h->plane() != 1;
  // A nonnegative findEnemy(10, ox, oy) also counts as met.
  if (findEnemy(10, ox, oy) >= 0) met = true;
  if (gameStatics().screens.renderMode == kScanLines) met = false;

  // Drawn from the origin to the trace's hit point, so an obstacle cuts the beam short.
  CGame::addElement(2, kBeamColour, ox, oy, targetX, targetY, 0, 1, 0);
  if (met) CGame::raiseAlarm();
}
