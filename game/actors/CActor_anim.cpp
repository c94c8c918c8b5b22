// The animation player: one animation of the actor's sprite at a time,
// advanced by the frame durations of the sprite file, with an end flag, a
// queued follower or a held last frame, and the collision boxes taken from
// the frame shown.
#include "game/actors/CActor.h"

#include "game/actors/actor_access.h"
#include "game/framework/ASpriteEx.h"

using namespace actors;

namespace {

// Animation ids from this one on are shown with the stand-in animation.
constexpr int32_t kFirstStandInAnim = 300;
constexpr int32_t kStandInAnim = 56;

}  // namespace

void CActor::setAnim(int32_t a) {
  if (!sprite) {
    prevAnim = anim;
    anim = spriteAnim = a;
    return;
  }
  if (a == anim) {
    updateBoxes();
    queuedAnim = -1;
    return;
  }
  const int32_t before = prevAnim;
  prevAnim = anim;
  anim = a;
  if (a < 0) {
    animEnded = 1;
    queuedAnim = -1;
    return;
  }
  if (a >= kFirstStandInAnim) {
    anim = spriteAnim = kStandInAnim;
  } else {
    spriteAnim = a;
  }
  // Back to the animation played just before, after the other one ended:
  // it goes on from the frame index reached when that index lies inside it.
  if (before == anim && animEnded) {
    if (spriteFrame >= sprite->getAFrameCount(anim)) {
      spriteFrame = 0;
    } else if (spriteFrame != 0) {
      updateAnimation();
    }
  } else {
    spriteFrame = 0;
  }
  updateBoxes();
  onAnimationChanged(a);
  queuedAnim = -1;
  frameTimer = 0;
  animEnded = 0;
}

void CActor::updateAnimation() {
  if (anim < 0 || !sprite) return;
  ++frameTimer;
  if (frameTimer < sprite->getAFrameTime(anim, spriteFrame)) return;
  ++spriteFrame;
  if (spriteFrame >= sprite->getAFrameCount(anim)) {
    animEnded = 1;
    if (queuedAnim < -1) {
      --spriteFrame;
    } else {
      spriteFrame = 0;
    }
  }
  if (!(actorType == kHeroType && animEnded)) updateBoxes();
  frameTimer = 0;
}

void CActor::updateBoxes() { boxesFromFrame(spriteAnim, spriteFrame); }

void CActor::updateBoxesFor(int32_t a, int32_t f) { boxesFromFrame(a < 0 ? prevAnim : a, f); }

void CActor::boxesFromFrame(int32_t a, int32_t f) {
  if (!sprite) return;
  boxValid = sprite->getAFrameRect(boxRel, a, f) ? 1 : 0;
  const int32_t l = intAt(boxRel, 0), t = intAt(boxRel, 1), r = intAt(boxRel, 2), b = intAt(boxRel, 3);
  if (facingLeft) {
    setRect(box, x - r, y + t, x - l, y + b);
  } else {
    setRect(box, x + l, y + t, x + r, y + b);
  }
}

void CActor::updateFrameRect() {
  if (!sprite) return;
  attackBoxValid = sprite->getAFrameSecondRect(attackBox, spriteAnim, spriteFrame) ? 1 : 0;
}
