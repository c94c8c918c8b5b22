// The two-condition trigger (type 71) with its conditions, the sound cue
// (119), the conversation trigger (120) and the objective and hint
// indicator (121).
#include <gtest/gtest.h>

#include <functional>

#include "tests/game/actors/zone_fixture.h"

namespace {

using zonefix::zoned;

// ZoneTriggers adds nothing to ZoneTest; it only gives the tests of this file one fixture name.
class ZoneTriggers : public ZoneTest {};

// Trigger 0: condition A = actor 1 listed (kind 4), condition B = actor 2
// listed, with delays and targets; actor 3 is the target of both (A disables
// it, B enables it); the hero last.
class TwoConditions : public ZoneTriggers {
 protected:
  void triggerLevel(int16_t delayA, int16_t targetA, int16_t delayB, int16_t targetB) {
    // The trigger's params are actor 1 with kind 4 for condition A, actor 2 with kind 4 for
    // condition B, then delay and target for A and for B. Records land at indices 0 to 4 in order:
    // trigger, three type-40 actors, and the hero last, as hero() expects.
    startLevel({zoned(71, 100, 100, 0, {-50, -50, 50, 50}, {1, 4, 2, 4, delayA, targetA, delayB, targetB, 1, 0}),
                actorfix::record(40, 0, 0), actorfix::record(40, 0, 0), actorfix::record(40, 0, 0),
                actorfix::record(7, 600, 390, 0x08, zonefix::kSlot)});
  }
  CActor* trigger() { return actor(0); }
  CActor* target() { return actor(3); }
  // Writes listed directly because that is the field kind 4 checks (see the listed cases in
  // EachConditionKindHoldsInItsOwnCase).
  void conditions(bool a, bool b) {
    actor(1)->listed = a;
    actor(2)->listed = b;
  }
};

// A holds only on even frames and B only on odd ones. Both countdowns stay at -1, so one condition
// held alone never arms anything: both must hold in the same update.
TEST_F(TwoConditions, ConditionsHoldingInDifferentFramesNeverFire) {
  triggerLevel(0, 3, 0, 3);
  for (int32_t frame = 0; frame < 6; ++frame) {
    conditions(frame % 2 == 0, frame % 2 == 1);
    trigger()->updateByType();
    EXPECT_EQ(trigger()->countdownA, -1);
    EXPECT_EQ(trigger()->countdownB, -1);
  }
  EXPECT_EQ(target()->activity, CActor::kActive);
  EXPECT_EQ(trigger()->activity, CActor::kActive);
}

// The countdowns read -1 before arming and -2 once their command is sent. With both delays 0, a
// single update sends A (disable target 3) and then B (enable it). So the target ends enabled with
// kEnabledAgain, and the trigger is finished.
TEST_F(TwoConditions, DelayZeroCommandsAThenBInTheSameFrameAndFinishes) {
  triggerLevel(0, 3, 0, 3);
  conditions(true, true);
  trigger()->updateByType();
  // A disabled the target, then B enabled it again.
  EXPECT_FALSE(target()->hasFlag(CActor::kFlagDisabled));
  EXPECT_EQ(target()->activity, CActor::kEnabledAgain);
  EXPECT_EQ(trigger()->countdownA, -2);
  EXPECT_EQ(trigger()->countdownB, -2);
  EXPECT_EQ(trigger()->activity, CActor::kFinished);
}

// Trace with delay A = 2: frame 0 arms and counts 2 to 1, frame 1 counts 1 to 0, frame 2 sends. B
// has target -1, so it is marked sent on frame 0 without touching any actor.
TEST_F(TwoConditions, DelaysCountFromTheFrameBothConditionsHeld) {
  triggerLevel(2, 3, 0, -1);
  conditions(true, true);
  trigger()->updateByType();  // frame 0: B (no target) is sent, A counts 2 -> 1
  EXPECT_EQ(trigger()->countdownA, 1);
  EXPECT_EQ(trigger()->countdownB, -2);
  conditions(false, false);  // the conditions are no longer asked
  trigger()->updateByType();
  EXPECT_EQ(trigger()->countdownA, 0);
  EXPECT_EQ(target()->activity, CActor::kActive);
  trigger()->updateByType();  // frame 2: A is sent
  EXPECT_TRUE(target()->hasFlag(CActor::kFlagDisabled));
  EXPECT_EQ(trigger()->activity, CActor::kFinished);
}

// Targets -1 and 99 reach no actor, yet the trigger still finishes. onCommand(0, nullptr) resets
// both countdowns to -1. Because the conditions still hold, the next update fires again and
// countdownA reaches -2.
TEST_F(TwoConditions, ATargetThatNamesNoActorStillFinishesAndEnableRearms) {
  triggerLevel(0, -1, 0, 99);
  conditions(true, true);
  trigger()->updateByType();
  EXPECT_EQ(trigger()->activity, CActor::kFinished);
  EXPECT_EQ(target()->activity, CActor::kActive);
  trigger()->onCommand(0, nullptr);
  EXPECT_EQ(trigger()->activity, CActor::kEnabledAgain);
  EXPECT_EQ(trigger()->countdownA, -1);
  EXPECT_EQ(trigger()->countdownB, -1);
  trigger()->updateByType();
  EXPECT_EQ(trigger()->countdownA, -2);
}

// checkCondition(kind, id, value) returns value (7 here) when the condition holds and -1
// otherwise. Each row sets up one world and names it, so the failure message shows which row
// failed.
TEST_F(ZoneTriggers, EachConditionKindHoldsInItsOwnCase) {
  // Actor 0: the trigger (zone 50..150); actor 1: tested (20 x 40 box); actor 2: interactive type 9 guard.
  startLevel({zoned(71, 100, 100, 0, {-50, -50, 50, 50}), actorfix::record(40, 400, 300, 0x08, zonefix::kSlot),
              actorfix::record(9, 400, 300, 0x08, zonefix::kSlot), actorfix::record(7, 600, 390, 0x08, zonefix::kSlot)});
  // Marks type 9 as interactive, so actor 2 goes through the stricter kind-3 rule that the "done
  // but not neutralised" row relies on.
  setTypeFlags(9, 1);
  CActor* t = actor(0);
  CActor* tested = actor(1);
  CActor* guard = actor(2);
  struct Case {
    const char* name;
    int32_t kind;
    int32_t id;
    std::function<void()> setUp;
    bool holds;
  };
  // Restores every field any row touches, so each row starts from the same world. Without it, the
  // overlap position of one row would leak into the "no overlap" row after it.
  auto reset = [&] {
    tested->setPosition(400, 300);
    tested->done = 0;
    tested->activity = CActor::kActive;
    tested->listed = 0;
    guard->state = 0;
    ingame().alertMeter = 0;
    ingame().heroHidden = false;
    hero()->weapon = 0;
    screens().renderMode = 0;
    statics()->CGame.keys.keysPressed = 0;
  };
  const Case cases[] = {
      {"always", 0, 1, [] {}, true},
      {"overlap", 1, 1, [&] { tested->setPosition(100, 130); }, true},
      {"no overlap", 1, 1, [] {}, false},
      {"overlap, unknown actor", 1, 55, [] {}, false},
      {"alerted", 2, 1, [&] { ingame().alertMeter = 1; }, true},
      {"calm", 2, 1, [] {}, false},
      {"done", 3, 1, [&] { tested->done = 1; }, true},
      {"finished", 3, 1, [&] { tested->activity = CActor::kFinished; }, true},
      {"running", 3, 1, [] {}, false},
      {"interactive, done but not neutralised", 3, 2, [&] { guard->done = 1; }, false},
      {"listed", 4, 1, [&] { tested->listed = 1; }, true},
      {"not listed", 4, 1, [] {}, false},
      {"overlap and fire", 5, 1,
       [&] {
         // At (100, 130) the 20 x 40 box spans x 90..110 and y 90..130, inside the zone 50..150
         // around (100, 100). At the reset point (400, 300) the box spans 390..410, which is
         // outside.
         tested->setPosition(100, 130);
         statics()->CGame.keys.keysPressed = 1u << 5;
       },
       true},
      {"overlap without fire", 5, 1, [&] { tested->setPosition(100, 130); }, false},
      {"unseen", 6, 1, [&] { ingame().heroHidden = true; }, true},
      {"seen", 6, 1, [] {}, false},
      {"not unseen", 7, 1, [] {}, true},
      {"weapon", 8, 1, [&] { hero()->weapon = 2; }, true},
      {"no weapon", 8, 1, [] {}, false},
      {"no weapon (9)", 9, 1, [] {}, true},
      {"scan lines", 10, 1, [&] { screens().renderMode = 1; }, true},
      {"normal view", 10, 1, [] {}, false},
      {"not scan lines", 11, 1, [&] { screens().renderMode = 4; }, true},
      {"unknown kind", 12, 1, [] {}, false},
      {"negative kind", -1, 1, [] {}, false},
  };
  for (const Case& c : cases) {
    reset();
    c.setUp();
    EXPECT_EQ(t->checkCondition(c.kind, c.id, 7), c.holds ? 7 : -1) << c.name;
  }
}

// A guard that lies down (a body).
struct LyingGuard : CEnemy {
  // Returning true stands for a body lying down, the second half of what kind 3 asks of an
  // interactive actor.
  bool isDead() override { return true; }
};

// For an interactive type, kind 3 holds only with both state 70 and a lying body. A standing guard
// in state 70 with done set fails, and a lying body in state 0 fails too.
TEST_F(ZoneTriggers, AnInteractiveActorIsFinishedWhenNeutralisedAndLyingDown) {
  startLevel({zoned(71, 100, 100, 0, {-50, -50, 50, 50}), actorfix::record(9, 400, 300, 0x08, zonefix::kSlot)});
  setTypeFlags(9, 1);
  CActor* standing = actor(1);
  standing->state = 70;
  standing->done = 1;
  EXPECT_EQ(actor(0)->checkCondition(3, 1, 4), -1);  // done does not count for an interactive type
  LyingGuard* body = newInstance<LyingGuard>();
  body->actorId = 1;
  body->actorType = CActor::kEnemyType;
  // Overwriting slot 1 of the actors array swaps the actor in place, so checkCondition's id 1 now
  // finds the body.
  statics()->CActor.actors->elements()[1] = body;
  body->state = 70;
  EXPECT_EQ(actor(0)->checkCondition(3, 1, 4), 4);
  body->state = 0;
  EXPECT_EQ(actor(0)->checkCondition(3, 1, 4), -1);
}

TEST_F(ZoneTriggers, ASoundCuePlaysOnceInPlay) {
  struct Case {
    int16_t id, loops;
    int32_t pending;  // the music asked for; -1 none
  };
  // Cue 31 must ask for music 5, the value written here into levelMusic[0]. Cues 3 and 11 ask for
  // their own number, while cues -1 and 40 ask for nothing.
  statics()->DLevel.levelMusic->elements()[0] = 5;
  const Case cases[] = {{31, 0, 5}, {3, 2, 3}, {11, 0, 11}, {-1, 0, -1}, {40, 3, -1}};
  for (const Case& c : cases) {
    startLevel({zoned(119, 100, 100, 0, {-50, -50, 50, 50}, {c.id, c.loops})});
    CGame_ScreenStatics& s = screens();
    s.musicOn = true;
    s.currentMusic = -1;
    s.pendingMusic = -1;
    // In game state 6 the cue neither plays nor marks itself done; only the update in state 7
    // plays it.
    statics()->CGame.frame.gameState = 6;
    actor(0)->updateByType();
    EXPECT_FALSE(actor(0)->done) << "cue " << c.id;
    statics()->CGame.frame.gameState = 7;
    actor(0)->updateByType();
    EXPECT_TRUE(actor(0)->done) << "cue " << c.id;
    EXPECT_EQ(s.pendingMusic, c.pending) << "cue " << c.id;
    if (c.id == 11) {
      EXPECT_EQ(s.musicRepeats, -1);  // 0 loops: forever
    }
    // Clearing the request and updating again checks that a done cue never asks a second time.
    s.pendingMusic = -1;
    actor(0)->updateByType();
    EXPECT_EQ(s.pendingMusic, -1) << "cue " << c.id;
  }
}

class ConversationTrigger : public ZoneTriggers {
 protected:
  void conversationLevel(int16_t flags) {
    startLevel({zoned(120, 200, 200, 0, {-100, -100, 100, 100}, {}, flags),
                actorfix::record(7, 600, 390, 0x08, zonefix::kSlot)});
    // Places the zone once from the record after startLevel. Tracks and frames of -1 mean no
    // cinematic is running.
    actor(0)->updateZone();
    screens().cinematicTrack = -1;
    screens().cinematicFrame = -1;
    screens().conversationActive = false;
  }
  // Holds only when a conversation runs and actor 0 is the actor that owns it.
  bool started() { return screens().conversationActive && statics()->CGame.conversation.conversationActor == 0; }
};

TEST_F(ConversationTrigger, AConversationStartsWhenTheHeroEntersAndNoneRuns) {
  conversationLevel(0x08);
  // At (600, 390) the hero is outside the zone 100..300 around (200, 200). At (200, 250) its box
  // spans 190..210 by 210..250, which is inside.
  placeHero(600, 390);
  actor(0)->updateByType();
  EXPECT_FALSE(screens().conversationActive);
  placeHero(200, 250);
  screens().conversationActive = true;
  statics()->CGame.conversation.conversationActor = 9;
  actor(0)->updateByType();
  EXPECT_EQ(statics()->CGame.conversation.conversationActor, 9);
  // As soon as the other conversation ends, with the hero still inside.
  screens().conversationActive = false;
  actor(0)->updateByType();
  EXPECT_TRUE(started());
  EXPECT_TRUE(actor(0)->done);
  EXPECT_EQ(actor(0)->activity, CActor::kFinished);
  EXPECT_EQ(statics()->CGame.tables.pulse->elements()[0], 94);
  // It finishes, and that is all: neither disabled nor hidden.
  EXPECT_FALSE(actor(0)->hasFlag(CActor::kFlagAlwaysActive));
  EXPECT_FALSE(actor(0)->hasFlag(CActor::kFlagDisabled));
  EXPECT_TRUE(actor(0)->hasFlag(CActor::kFlagVisible));
  // A trigger the level gives hidden stays hidden.
  conversationLevel(0x04);
  placeHero(200, 250);
  actor(0)->updateByType();
  EXPECT_TRUE(started());
  EXPECT_FALSE(actor(0)->hasFlag(CActor::kFlagVisible));
  EXPECT_FALSE(actor(0)->hasFlag(CActor::kFlagAlwaysActive));
  EXPECT_FALSE(actor(0)->hasFlag(CActor::kFlagDisabled));
}

TEST_F(ConversationTrigger, FacingDecidesWhetherItFiresDuringAnAlert) {
  // Flags 0x09 add bit 0 to 0x08, and only that record fires while alertMeter is 40. The 0x08
  // record waits until the alert falls to 0.
  for (int16_t flags : {int16_t{0x08}, int16_t{0x09}}) {
    conversationLevel(flags);
    placeHero(200, 250);
    ingame().alertMeter = 40;
    actor(0)->updateByType();
    EXPECT_EQ(started(), flags == 0x09) << flags;
    if (flags == 0x08) {
      ingame().alertMeter = 0;
      actor(0)->updateByType();
      EXPECT_TRUE(started());
    }
  }
  // A dead hero starts nothing.
  conversationLevel(0x08);
  placeHero(200, 250);
  ingame().alertMeter = 0;
  // Zero hit points counts as dead, and a dead hero stops the start even inside the zone with no
  // alert.
  hero()->hitPoints = 0;
  actor(0)->updateByType();
  EXPECT_FALSE(started());
}

TEST_F(ConversationTrigger, DuringACinematicItFiresOnScreenUnlessASkipIsAsked) {
  conversationLevel(0x08);
  placeHero(600, 390);  // outside: the cinematic does not ask for the hero
  screens().cinematicTrack = 0;
  screens().cinematicFrame = 3;
  // With the camera at x 500, an 800-pixel view covers 500..1300, leaving the trigger at 200 off
  // screen. At camera x 0 it is on screen.
  camera().cameraX = 500;
  camera().cameraY = 0;
  actor(0)->updateByType();
  EXPECT_FALSE(started());  // off screen
  camera().cameraX = 0;
  // A skip value of 2 blocks the start and 1 lets it through, while the hero stays outside the
  // zone throughout.
  ingame().cinematicSkip = 2;
  actor(0)->updateByType();
  EXPECT_FALSE(started());
  ingame().cinematicSkip = 1;
  actor(0)->updateByType();
  EXPECT_TRUE(started());
}

class Indicator : public ZoneTriggers {
 protected:
  // Indicator 0 with params {kind, text, frames, 0, 0, 0, target}; actor 1 a
  // moving cover (it can no longer act in state 2); the hero last.
  void indicatorLevel(int16_t kind, int16_t text, int16_t frames, int16_t target) {
    // Params are {kind, text, frames, 0, 0, 0, target}. Actor 1 is the type-10 cover that the
    // arrow test aims at.
    startLevel({zoned(121, 100, 100, 0, {-10, -10, 10, 10}, {kind, text, frames, 0, 0, 0, target}),
                actorfix::record(10, 300, 279, 0x08, zonefix::kSlot, 0, {-1, 1}),
                actorfix::record(7, 600, 390, 0x08, zonefix::kSlot)});
    screens().hintPopupTimer = 0;
  }
  CActor* indicator() { return actor(0); }
  // Gone means both finished and hidden; either state alone does not count.
  bool gone() { return indicator()->activity == CActor::kFinished && !indicator()->hasFlag(CActor::kFlagVisible); }
};

TEST_F(Indicator, ATimedIndicatorShowsForItsFramesThenHides) {
  // With 3 display frames, the first four updates keep it shown and the fifth hides it.
  indicatorLevel(1, 5, 3, -1);
  for (int32_t frame = 0; frame < 4; ++frame) {
    indicator()->updateByType();
    EXPECT_FALSE(gone()) << frame;
  }
  indicator()->updateByType();
  EXPECT_TRUE(gone());
  // Enable shows it again from the start.
  indicator()->onCommand(0, nullptr);
  EXPECT_TRUE(indicator()->hasFlag(CActor::kFlagVisible));
  EXPECT_EQ(indicator()->stateTimer, 0);
  // Without display frames it stays until commanded.
  for (int16_t frames : {int16_t{0}, int16_t{-1}}) {
    indicatorLevel(1, 5, frames, -1);
    for (int32_t frame = 0; frame < 50; ++frame) indicator()->updateByType();
    EXPECT_FALSE(gone()) << frames;
  }
}

TEST_F(Indicator, AnArrowFollowsItsTargetAndGoesWhenTheTargetCannotAct) {
  indicatorLevel(0, 5, 500, 1);
  indicator()->updateByType();
  // The arrow copies the target's x and sits 65 pixels above it: 279 - 65 = 214. It also switches
  // itself to always active.
  EXPECT_EQ(indicator()->x, 300);
  EXPECT_EQ(indicator()->y, 279 - 65);
  EXPECT_TRUE(indicator()->hasFlag(CActor::kFlagAlwaysActive));
  EXPECT_FALSE(gone());
  actor(1)->state = 2;  // a moving cover driving away can no longer act
  indicator()->updateByType();
  EXPECT_TRUE(gone());  // whatever its display time
}

TEST_F(Indicator, HintIndicatorsOpenThePopupAndCloseWithIt) {
  indicatorLevel(2, 5, 0, -1);
  // Kind 2 sets the popup timer to 3 and keeps the indicator alive until that timer drops back to
  // 0.
  indicator()->updateByType();
  EXPECT_EQ(screens().hintPopupTimer, 3);
  indicator()->updateByType();
  EXPECT_FALSE(gone());
  screens().hintPopupTimer = 0;  // the popup was closed
  indicator()->updateByType();
  EXPECT_TRUE(gone());
  // Kind 6 opens a tutorial hint only while hints are on.
  indicatorLevel(6, 5, 0, -1);
  // Kind 6 opens the popup with timer 1 and clears hintTimer. With saveData[51] set to 1 it opens
  // nothing and finishes at once.
  screens().hintTimer = 7;
  indicator()->updateByType();
  EXPECT_EQ(screens().hintPopupTimer, 1);
  EXPECT_EQ(screens().hintTimer, 0);
  indicatorLevel(6, 5, 0, -1);
  tables().saveData->elements()[51] = 1;
  indicator()->updateByType();
  EXPECT_EQ(screens().hintPopupTimer, 0);
  EXPECT_TRUE(gone());
  // The item hint of the unlimited-items game hides at once.
  tables().saveData->elements()[51] = 0;
  indicatorLevel(6, 58, 0, -1);
  statics()->CGame.menus.unlimitedItems = true;
  indicator()->updateByType();
  EXPECT_TRUE(gone());
  EXPECT_EQ(screens().hintPopupTimer, 0);
}

}  // namespace
