// States, events and commands: enabling and disabling, triggers, hits, the
// event broadcast over the update list and the attack rectangle's hits.
#include <gtest/gtest.h>

#include "tests/game/actors/actor_fixture.h"

namespace {

using actorfix::record;

// An empty map of 30 x 12 tiles: sight lines between actors are clear.
class ActorCommands : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    installMap(plainMap(30, 12));
  }
};

TEST_F(ActorCommands, EnableAndDisable) {
  startLevel({record(40, 100, 100), record(40, 5000, 100), record(71, 100, 100), record(121, 100, 100, 0x00)});
  CActor* a = actor(0);
  EXPECT_FALSE(a->onCommand(1, nullptr));
  EXPECT_EQ(a->activity, 4);
  EXPECT_TRUE(a->hasFlag(0x02));
  a->activity = 4;
  a->flags = 0x0A;
  EXPECT_FALSE(a->onCommand(1, nullptr));  // already disabled: nothing changes
  EXPECT_EQ(a->flags, 0x0A);
  EXPECT_TRUE(a->onCommand(0, nullptr));
  EXPECT_EQ(a->activity, 3);
  EXPECT_FALSE(a->hasFlag(0x02));
  // Enabled, but listed only where the camera is.
  actor(1)->onCommand(1, nullptr);
  EXPECT_TRUE(actor(1)->onCommand(0, nullptr));
  CActor::buildActiveLists(0, 0);
  EXPECT_EQ(listIds(statics()->CActor.updateList, statics()->CActor.updateCount), (std::vector<int32_t>{0, 2, 3}));
  CActor* trigger = actor(2);
  trigger->countdownA = 5;
  trigger->countdownB = 7;
  trigger->onCommand(0, nullptr);
  EXPECT_EQ(trigger->countdownA, -1);
  EXPECT_EQ(trigger->countdownB, -1);
  CActor* indicator = actor(3);
  indicator->state = 3;
  indicator->stateTimer = 40;
  indicator->onCommand(0, nullptr);
  EXPECT_TRUE(indicator->hasFlag(0x08));
  EXPECT_EQ(indicator->state, 0);
  EXPECT_EQ(indicator->stateTimer, 0);
  actor(0)->onCommand(7, nullptr);  // other codes change nothing
  EXPECT_EQ(actor(0)->activity, 3);
  EXPECT_EQ(actor(0)->flags, 0x08);
}

TEST_F(ActorCommands, AKeyPromptTakesTheKeys) {
  startLevel({record(48, 100, 100, 0x08, -1, 0, {1}), record(49, 100, 100, 0x08, -1, 0, {0})});
  statics()->CGame.keys.keysHeld = 0x30;
  actor(1)->onCommand(0, nullptr);
  EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, -1);
  actor(0)->onCommand(0, nullptr);
  EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, 0);
  EXPECT_EQ(statics()->CGame.keys.keysHeld.load(), 0u);
}

TEST_F(ActorCommands, ABlockCommandedFinishes) {
  startLevel({record(68, 100, 100, 0x0C, -1, 0, {0, -1})});
  EXPECT_FALSE(actor(0)->onCommand(0, nullptr));
  EXPECT_EQ(actor(0)->done, 1);
  EXPECT_TRUE(actor(0)->hasFlag(0x02));
}

TEST_F(ActorCommands, ASwingingRopeSwingsAndReturns) {
  startLevel({record(92, 300, 200)});
  CActor* rope = actor(0);
  rope->onCommand(2, nullptr);
  EXPECT_EQ(rope->state, 1);
  EXPECT_EQ(rope->hitPoints, 200);
  rope->setPosition(350, 180);
  rope->vx = 300;
  rope->ay = 20;
  rope->trigger(2, nullptr);
  EXPECT_EQ(rope->state, 0);
  EXPECT_EQ(rope->x, 300);
  EXPECT_EQ(rope->yFixed, 200 << 8);
  EXPECT_EQ(rope->vx, 0);
  EXPECT_EQ(rope->ay, 0);
}

TEST_F(ActorCommands, HitsByType) {
  installSprite(40, actorfix::spriteOf({{{{-20, -40, 40, 40}}}, {{{-20, -40, 40, 40}}}},
                                      {{{0, 1}}, {{1, 1}}, {}, {}, {}, {{0, 3}, {1, 4}}}));
  startLevel({record(72, 100, 100, 0x0C, 40), record(78, 300, 100), record(102, 100, 100),
              record(84, 100, 100, 0x08, 40, 0, {0, 0}), record(54, 100, 100, 0x08, 40)});
  CActor* target = actor(0);
  CActor* bomb = actor(1);
  target->updateBoxes();
  target->onHit(bomb, 29, 10);  // an attack rectangle's hit from outside the box
  EXPECT_EQ(target->done, 0);
  EXPECT_EQ(bomb->y, 99);
  bomb->setPosition(110, 90);
  target->onHit(bomb, 29, 10);
  EXPECT_EQ(target->done, 1);
  EXPECT_EQ(target->state, 1);
  EXPECT_EQ(target->anim, 1);
  EXPECT_FALSE(target->hasFlag(0x04));
  bomb->onHit(nullptr, 4, 1);
  EXPECT_EQ(bomb->state, 1);
  CActor* launcher = actor(2);
  launcher->onHit(nullptr, 5, 50);
  launcher->onHit(nullptr, 4, 50);
  EXPECT_EQ(launcher->hitPoints, 110 - 1 - 50);
  CActor* beam = actor(3);
  beam->onHit(nullptr, 5, 1);
  EXPECT_EQ(beam->done, 1);
  EXPECT_EQ(beam->effectCounter, 7);  // the length of animation 5
  actor(4)->onHit(nullptr, 1, 1);
  EXPECT_EQ(actor(4)->state, 1);
  EXPECT_EQ(actor(4)->anim, 1);
}

TEST_F(ActorCommands, BroadcastReachesTheListenersOfItsScope) {
  testdata::ActorRecord light = record(5, 400, 100, 0x08, -1, 6);
  light.fixed = {0x08, -1, 6, 400, 100, -100, -100, 100, 100};
  startLevel({
      record(40, 100, 100),                       // 0 the sender
      record(9, 120, 100, 0x08, -1, 0, {0, -1}),  // 1 a guard
      record(9, 140, 100, 0x08, -1, 0, {0, -1}),  // 2 a held guard
      record(12, 160, 100),                       // 3 a watcher
      light,                                      // 4 a light zone
      record(10, 420, 120),                       // 5 a moving cover in its light
      record(47, 200, 100, 0x08, -1, 15),         // 6 a noise object at rest
  });
  CActor::buildActiveLists(0, 0);
  static_cast<CEnemy*>(actor(2))->alertMode = CEnemy::kHeld;
  actor(3)->work->elements()[0] = 0;
  CActor* sender = actor(0);
  // Noise: the free guard and the watcher hear it (the guard's own reaction
  // comes with the guards; the watcher turns to the noise).
  sender->broadcastEvent(sender, 49, 2);
  EXPECT_EQ(actor(3)->state, 4);
  EXPECT_EQ(actor(3)->targetX, 100);
  EXPECT_EQ(actor(3)->work->elements()[1], 0);
  // A watcher outside the active rectangle does not.
  actor(3)->state = 0;
  actor(3)->setPosition(3000, 100);
  actor(3)->updateZone();
  sender->broadcastEvent(sender, 49, 2);
  EXPECT_EQ(actor(3)->state, 0);
  // Gunfire shoots out the light and sets off the noise object.
  sender->broadcastEvent(sender, 1, 2);
  EXPECT_EQ(actor(4)->done, 1);
  EXPECT_EQ(actor(4)->activity, 4);
  EXPECT_EQ(actor(5)->state, 2);
  EXPECT_EQ(actor(6)->done, 1);
}

TEST_F(ActorCommands, AWatcherThatSeesTheHeroIgnoresNoises) {
  startLevel({record(12, 100, 100), record(7, 300, 110)});
  CActor* watcher = actor(0);
  watcher->work->elements()[0] = 1;
  watcher->notify(49, 200, 100, 5);
  EXPECT_EQ(watcher->state, 0);
  actor(1)->y = 130;  // no longer level with it
  watcher->notify(49, 200, 100, 5);
  EXPECT_EQ(watcher->state, 4);
  EXPECT_EQ(watcher->work->elements()[1], 5);
}

TEST_F(ActorCommands, TheAttackRectangleHitsWhatItOverlaps) {
  // Frame 0: one rectangle; frame 1: a body and a second (attack) rectangle
  // reaching 40 px ahead.
  installSprite(40, actorfix::spriteOf({{{{-10, -40, 20, 40}}}, {{{-10, -40, 20, 40}, {0, -20, 40, 10}}}},
                                      {{{0, 1}}, {{1, 1}}}));
  startLevel({record(40, 100, 100, 0x08, 40), record(54, 130, 100, 0x08, 40), record(54, 60, 100, 0x08, 40),
              record(55, 135, 100, 0x08, 40)});
  for (int32_t i = 0; i < 4; ++i) actor(i)->updateBoxes();
  CActor::buildActiveLists(0, 0);
  CActor* attacker = actor(0);
  attacker->hitWithAttackBox(10);  // frame 0 has no second rectangle
  EXPECT_EQ(actor(1)->state, 0);
  attacker->setAnim(1);
  attacker->work = newIntArray(1);
  attacker->work->elements()[0] = 3;  // spared
  attacker->hitWithAttackBox(10);
  EXPECT_EQ(actor(1)->state, 1);
  EXPECT_EQ(actor(2)->state, 0);  // behind it
  EXPECT_EQ(actor(3)->state, 0);
}

}  // namespace
