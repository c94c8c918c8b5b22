// The animation player: frame timing, the end flag, looping, queued and held
// animations, returning to the previous animation, and the boxes taken from
// the frame shown.
#include <gtest/gtest.h>

#include "tests/game/actors/actor_fixture.h"

namespace {

using actorfix::record;

// Animation 0: frames 0, 1, 2 of 2 game frames each; animation 1: frames 3,
// 4 of one each; animation 2: one frame. Frame k carries the rectangle
// {-2k-2, -40, 4k+4, 40} (so its width tells the frame); frame 4 carries a
// second rectangle; frame 3 an empty one (no box).
class ActorAnimation : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    std::vector<actorfix::FrameSpec> frames;
    for (int k = 0; k < 5; ++k) {
      actorfix::FrameSpec f;
      f.rects.push_back(k == 3 ? testdata::SpriteRect{0, 0, 0, 0} : testdata::SpriteRect{-2 * k - 2, -40, 4 * k + 4, 40});
      if (k == 4) f.rects.push_back({0, -20, 30, 10});
      frames.push_back(f);
    }
    installSprite(40, actorfix::spriteOf(frames, {{{0, 2}, {1, 2}, {2, 2}}, {{3, 1}, {4, 1}}, {{2, 1}}}));
    startLevel({record(40, 100, 200, 0x08, 40, 0), record(7, 100, 200, 0x08, 40, 0), record(40, 0, 0, 0x08, -1, 0)});
    a = actor(0);
  }
  CActor* a = nullptr;
};

TEST_F(ActorAnimation, AnAnimationLoopsAndReportsItsEnd) {
  std::vector<int32_t> frames;
  for (int i = 0; i < 6; ++i) {
    a->updateAnimation();
    frames.push_back(a->spriteFrame);
    if (i < 5) {
      EXPECT_EQ(a->animEnded, 0) << i;
    }
  }
  EXPECT_EQ(frames, (std::vector<int32_t>{0, 1, 1, 2, 2, 0}));
  EXPECT_EQ(a->animEnded, 1);
  a->updateAnimation();
  EXPECT_EQ(a->animEnded, 1);  // stays set while it loops on
}

TEST_F(ActorAnimation, AHeldAnimationStopsOnItsLastFrame) {
  a->queuedAnim = -2;
  for (int i = 0; i < 6; ++i) a->updateAnimation();
  EXPECT_EQ(a->spriteFrame, 2);
  EXPECT_EQ(a->animEnded, 1);
  a->update();
  EXPECT_EQ(a->anim, -2);
  EXPECT_EQ(a->queuedAnim, -1);
  EXPECT_EQ(a->prevAnim, 0);
  EXPECT_EQ(a->spriteAnim, 0);
  EXPECT_EQ(a->spriteFrame, 2);
  // A negative animation neither advances nor moves.
  a->vx = 1024;
  for (int i = 0; i < 5; ++i) a->updateAnimation();
  EXPECT_EQ(a->spriteFrame, 2);
}

TEST_F(ActorAnimation, AQueuedAnimationStartsInTheFrameTheCurrentOneEnds) {
  a->queuedAnim = 1;
  for (int i = 0; i < 5; ++i) a->update();
  EXPECT_EQ(a->anim, 0);
  a->update();
  EXPECT_EQ(a->anim, 1);
  EXPECT_EQ(a->spriteFrame, 0);
  EXPECT_EQ(a->animEnded, 0);
  EXPECT_EQ(a->queuedAnim, -1);
}

TEST_F(ActorAnimation, AskingForTheRunningAnimationDropsTheQueueOnly) {
  a->updateAnimation();
  a->updateAnimation();
  a->queuedAnim = 1;
  a->setAnim(0);
  EXPECT_EQ(a->spriteFrame, 1);
  EXPECT_EQ(a->queuedAnim, -1);
  EXPECT_EQ(a->frameTimer, 0);
}

// Records the hook's argument.
class HookedActor : public CActor {
 public:
  void onAnimationChanged(int32_t animation) override { changes.push_back(animation); }
  std::vector<int32_t> changes;  // test-only: never collected while the test runs
};

TEST_F(ActorAnimation, HighAnimationIdsShowTheStandIn) {
  HookedActor* hooked = newInstance<HookedActor>();
  hooked->sprite = a->sprite;
  hooked->setAnim(310);
  hooked->setAnim(310);  // 310 is not the 56 running: a change again
  hooked->setAnim(56);   // the running animation: no hook
  hooked->setAnim(-3);   // a negative id: no hook
  hooked->setAnim(2);
  EXPECT_EQ(hooked->changes, (std::vector<int32_t>{310, 310, 2}));
  hooked->changes.~vector();
  a->setAnim(310);
  EXPECT_EQ(a->anim, 56);
  EXPECT_EQ(a->spriteAnim, 56);
  a->setAnim(-5);
  EXPECT_EQ(a->anim, -5);
  EXPECT_EQ(a->prevAnim, 56);
  EXPECT_EQ(a->spriteAnim, 56);
  EXPECT_EQ(a->animEnded, 1);
}

TEST_F(ActorAnimation, ReturningAfterTheOtherAnimationEndedGoesOnFromItsFrameIndex) {
  struct Case {
    int32_t reached;  // frame index of animation 1 when it ended
    int32_t want;     // frame of animation 0 after the return
  };
  // Inside animation 0 the return goes on (one step of the player runs:
  // frame 1 lasts 2 game frames, so it stays); 0 stays 0; past its length
  // it starts over.
  for (const Case c : {Case{1, 1}, Case{0, 0}, Case{5, 0}}) {
    a->setAnim(0);
    a->setAnim(1);
    a->animEnded = 1;
    a->spriteFrame = c.reached;
    a->setAnim(0);
    EXPECT_EQ(a->spriteFrame, c.want) << c.reached;
    EXPECT_EQ(a->animEnded, 0);
    EXPECT_EQ(a->frameTimer, 0);
  }
  // Without the end flag the return starts at 0.
  a->setAnim(1);
  a->spriteFrame = 1;
  a->animEnded = 0;
  a->setAnim(0);
  EXPECT_EQ(a->spriteFrame, 0);
}

TEST_F(ActorAnimation, BoxesComeFromTheFrameShownMirroredByTheFacing) {
  a->setAnim(2);  // frame 2: {-6, -40, 12 wide, 40 high}
  EXPECT_EQ(a->boxValid, 1);
  EXPECT_EQ(rect(a->boxRel), (std::vector<int32_t>{-6, -40, 6, 0}));
  EXPECT_EQ(rect(a->box), (std::vector<int32_t>{94, 160, 106, 200}));
  a->facingLeft = 1;
  a->setAnim(1);  // frame 3: an empty rectangle
  EXPECT_EQ(a->boxValid, 0);
  a->updateAnimation();  // frame 4
  EXPECT_EQ(rect(a->boxRel), (std::vector<int32_t>{-10, -40, 10, 0}));
  a->updateFrameRect();
  EXPECT_EQ(a->attackBoxValid, 1);
  EXPECT_EQ(rect(a->attackBox), (std::vector<int32_t>{0, -20, 30, -10}));
  a->updateBoxesFor(-1, 0);  // the previous animation (2), frame 0
  EXPECT_EQ(rect(a->boxRel), (std::vector<int32_t>{-6, -40, 6, 0}));
}

TEST_F(ActorAnimation, TheHeroKeepsItsBoxOnceItsAnimationEnded) {
  CActor* hero = actor(1);
  hero->setAnim(1);  // frames 3 (no rectangle), 4
  hero->x = 300;
  hero->updateAnimation();  // frame 4: its box is taken
  EXPECT_EQ(rect(hero->box), (std::vector<int32_t>{290, 160, 310, 200}));
  hero->x = 500;
  hero->updateAnimation();  // ended: back to frame 3, box unchanged
  EXPECT_EQ(hero->animEnded, 1);
  EXPECT_EQ(rect(hero->box), (std::vector<int32_t>{290, 160, 310, 200}));
}

TEST_F(ActorAnimation, WithoutASpriteOnlyTheIdChanges) {
  CActor* plain = actor(2);
  plain->setAnim(4);
  EXPECT_EQ(plain->anim, 4);
  EXPECT_EQ(plain->spriteAnim, 4);
  EXPECT_EQ(plain->prevAnim, 0);
  plain->updateAnimation();
  EXPECT_EQ(plain->frameTimer, 0);
  EXPECT_EQ(plain->animEnded, 0);
}

}  // namespace
