// The hero's close combat: attack sequences (tables by kind, keys by
// difficulty, windows, success and failure chains, prompts), struggles and
// their aftermath, and the contact attacks (tackle, landing, contact hits).
#include <gtest/gtest.h>

#include "core/array.h"
#include "core/statics.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_combat_fixture.h"

namespace {

// Raw key masks passed straight to keys() and read by the sequence and struggle handlers.
constexpr uint32_t kFire = 1u << 5;
constexpr uint32_t kUp = 1u << 1;
constexpr uint32_t kDown = 1u << 2;

}  // namespace

// The fixture for sequence tests. begin() starts a sequence and clears the spy's record, ended()
// and press() drive one step each, and key() and table() read the sequence's arrays.
class HeroSequenceTest : public HeroCombatTest {
 protected:
  // The hero at (200, floor) fighting a guard beside it with a sequence.
  SpyGuard* begin(int32_t kind, int32_t difficulty = 0) {
    start(200);
    setDifficulty(difficulty);
    SpyGuard* g = guard(230);
    hero->startAttackSequence(g, kind);
    // Drops the grab recorded by the start, so later Calls checks see only what follows. For
    // example, the kind-270 start grabs with 97, but the later check sees only 53.
    g->forget();
    return g;
  }
  // The current animation ends and the sequence takes its frame.
  void ended() {
    hero->animEnded = 1;
    hero->updateAttackSequence();
  }
  void press(uint32_t mask) {
    keys(mask);
    hero->handleAttackSequenceKeys();
    // The mask is cleared again so the press is seen by one handler call only.
    keys(0);
  }
  int32_t key(int32_t i) { return hero->sequenceKeys->elements()[i]; }
  int32_t table(int32_t i) { return hero->sequenceTable->elements()[i]; }
};

// ---- Starting a sequence --------------------------------------------------------------------

TEST_F(HeroSequenceTest, StartLoadsTheTableOfTheKind) {
  struct Case {
    int32_t kind, guardAnim, steps;
    bool endsHiding;
    int32_t failure;  // the first failure animation
    int32_t finish;   // entry 4
  } cases[] = {
      {144, 70, 1, true, 146, 147},  {157, 79, 2, false, 161, 159}, {270, 97, 1, false, 102, 101},
      {99, 52, 1, true, 102, 101},   {251, 96, 1, false, 123, 124}, {151, 75, 1, true, 154, 153},
  };
  // Before each start, the guard faces left, the hero is on plane 1 and hidden. The start moves
  // the guard to the hero's x (200), turns it right, turns off its tile collision and grabs it.
  // Kinds 144, 99 and 151 also move the hero to plane 2 and clear the hidden flag. The other kinds
  // leave both as they were.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    start(200);
    SpyGuard* g = guard(230);
    g->facingLeft = 1;
    hero->setPlane(1);
    game().ingame.heroHidden = true;
    hero->startAttackSequence(g, c.kind);
    EXPECT_EQ(hero->anim, c.kind);
    EXPECT_EQ(g->callsOf(GuardCall::kGrabbed), (Calls{{c.guardAnim, 0}}));
    EXPECT_EQ(g->calls[0].by, hero);
    EXPECT_EQ(g->tileCollision, 0);
    EXPECT_EQ(g->facingLeft, 0);
    EXPECT_EQ(g->x, 200);
    EXPECT_EQ(hero->sequenceEnemy, g);
    EXPECT_EQ(hero->sequenceRunning, 1);
    EXPECT_EQ(hero->sequenceSteps, c.steps);
    EXPECT_EQ(table(10), c.failure);
    EXPECT_EQ(table(4), c.finish);
    EXPECT_EQ(hero->plane(), c.endsHiding ? 2 : 1);
    EXPECT_EQ(game().ingame.heroHidden, !c.endsHiding);
    EXPECT_EQ(hero->sequenceResult, -1);
    EXPECT_EQ(hero->sequenceStep, 0);
    EXPECT_EQ(hero->sequenceVariant, 0);
  }
}

TEST_F(HeroSequenceTest, DropMarkerBelowGivesTheLongLanding) {
  struct Case {
    int32_t dx, dy;
    bool longForm;
  } cases[] = {{100, 200, true}, {-400, 479, true}, {401, 200, false}, {100, 480, false}, {0, -10, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
    start(200);
    add(42, 200 + c.dx, herofix::kFloorY + c.dy);
    SpyGuard* g = guard(230);
    hero->startAttackSequence(g, 251);
    // The long form adds a step with finish 177 at entry 4 and moves the short form's finish, 124,
    // to entry 16. It also shifts the hero 12 px, from 200 to 212.
    EXPECT_EQ(hero->sequenceSteps, c.longForm ? 2 : 1);
    EXPECT_EQ(table(4), c.longForm ? 177 : 124);
    EXPECT_EQ(table(16), c.longForm ? 124 : -1);
    EXPECT_EQ(hero->x, c.longForm ? 212 : 200);
  }
}

TEST_F(HeroSequenceTest, UnknownKindLeavesAnEmptyTable) {
  start(200);
  SpyGuard* g = guard(230);
  hero->startAttackSequence(g, 5);
  // An unknown kind fills all 20 entries with -1 but still marks the sequence running.
  for (int32_t i = 0; i < 20; ++i) EXPECT_EQ(table(i), -1) << i;
  EXPECT_EQ(hero->sequenceRunning, 1);
}

TEST_F(HeroSequenceTest, KeysGrowHarderWithDifficulty) {
  // The keys are random, so the bounds are checked over 8 rounds. Difficulty 0 uses key 0 (fire)
  // for all five. Difficulty 1 keeps the first key at 0, draws the next two from 1..4 and leaves
  // the last two unused (-1). Difficulties 2 and 3 draw every key from 0..4.
  for (int round = 0; round < 8; ++round) {
    begin(157, 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(key(i), 0);
    begin(157, 1);
    EXPECT_EQ(key(0), 0);
    for (int i = 1; i <= 2; ++i) {
      EXPECT_GE(key(i), 1);
      EXPECT_LE(key(i), 4);
    }
    EXPECT_EQ(key(3), -1);
    EXPECT_EQ(key(4), -1);
    for (int d : {2, 3}) {
      begin(270, d);
      for (int i = 0; i < 5; ++i) {
        EXPECT_GE(key(i), 0);
        EXPECT_LE(key(i), 4);
      }
    }
  }
}

// ---- One-step sequences -------------------------------------------------------------------------

TEST_F(HeroSequenceTest, OneStepSuccessHitsTheGuardAndEnds) {
  SpyGuard* g = begin(270);
  hero->sequenceVariant = 2;
  ended();  // the opening pair has played: the window opens
  // The window opens with result 0 and a 25-frame timer, and the guard is grabbed with 53.
  EXPECT_EQ(hero->sequenceResult, 0);
  EXPECT_EQ(hero->stateTimer, 25);
  EXPECT_EQ(hero->anim, 100);
  EXPECT_EQ(g->callsOf(GuardCall::kGrabbed), (Calls{{53, 0}}));
  // The fire sign and the 25-frame gauge over the hero.
  EXPECT_EQ(elementsOf(19), (std::vector<std::vector<int32_t>>{{19, 14, 65, 200, 379, 0, 0, 1, 2}}));
  // The prompt x is the hero's 200 minus the camera's 0.
  EXPECT_EQ(elementsOf(15), (std::vector<std::vector<int32_t>>{{15, 200, 379, 25, 25, 0, 0, 1, 1}}));

  const int32_t hits = pendingStat(6);
  press(kFire);
  // A hit adds one to pending stat 6. The guard is hit with 38 and 100, its tile collision is
  // restored, and the sequence stops.
  EXPECT_EQ(pendingStat(6), hits + 1);
  EXPECT_EQ(hero->sequenceStep, 1);
  EXPECT_EQ(hero->sequenceResult, 2);
  EXPECT_EQ(hero->anim, 101);
  EXPECT_EQ(g->callsOf(GuardCall::kHit), (Calls{{38, 100}}));
  EXPECT_EQ(hero->sequenceRunning, 0);
  EXPECT_EQ(hero->sequenceEnemy, nullptr);
  EXPECT_EQ(g->tileCollision, 1);

  // The success sign counts its five frames (the element list refuses
  // single frames of animations 34 to 43, so it is not drawn).
  hero->animEnded = 0;
  for (int i = 1; i <= 3; ++i) {
    hero->updateAttackSequence();
    // While the success animation plays, sequenceKeyTimers[0] counts the sign's frames 1, 2, 3.
    EXPECT_EQ(hero->sequenceKeyTimers->elements()[0], i);
  }
  ended();
  EXPECT_EQ(hero->anim, 54);
}

TEST_F(HeroSequenceTest, MissedWindowHurtsByDifficultyAndPlaysTheFailure) {
  struct Case {
    int32_t difficulty, damage;
  } cases[] = {{0, 3}, {1, 4}, {2, 7}, {3, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    SpyGuard* g = begin(270, c.difficulty);
    ended();
    g->forget();
    hero->animEnded = 0;
    const int32_t misses = pendingStat(7);
    // 24 updates leave the window open. The 25th expires it, which takes the damage, counts
    // pending stat 7, sets result 1, plays failure 102 and releases the guard with 55.
    for (int i = 0; i < 24; ++i) hero->updateAttackSequence();
    EXPECT_EQ(hero->anim, 100) << "the window lasts 25 frames";
    EXPECT_EQ(hero->hitPoints, 100);
    hero->updateAttackSequence();
    EXPECT_EQ(hero->hitPoints, 100 - c.damage);
    EXPECT_EQ(pendingStat(7), misses + 1);
    EXPECT_EQ(hero->sequenceResult, 1);
    EXPECT_EQ(hero->anim, 102);
    EXPECT_EQ(g->callsOf(GuardCall::kReleased), (Calls{{55, 0}}));
    ended();
    EXPECT_EQ(hero->anim, 54);
    EXPECT_EQ(hero->sequenceRunning, 0);
  }
}

TEST_F(HeroSequenceTest, WrongKeyClosesTheWindowOnlyOnHardDifficulties) {
  for (int32_t d : {0, 1, 2, 3}) {
    SCOPED_TRACE(d);
    begin(270, d);
    // The expected key is 0 (fire), so up is wrong.
    hero->sequenceKeys->elements()[0] = 0;
    ended();
    hero->animEnded = 0;
    press(kUp);
    hero->updateAttackSequence();
    // From difficulty 2, a wrong key fails at once. Below that it is ignored and the timer keeps
    // counting, 25 to 24.
    EXPECT_EQ(hero->anim, d >= 2 ? 102 : 100);
    if (d < 2) {
      EXPECT_EQ(hero->stateTimer, 24);
    }
  }
  // The right direction key counts as a hit.
  begin(270, 3);
  // Key 1 matches up, so up counts as a hit.
  hero->sequenceKeys->elements()[0] = 1;
  ended();
  press(kUp);
  EXPECT_EQ(hero->anim, 101);
}

// ---- Two-step sequences -------------------------------------------------------------------------

TEST_F(HeroSequenceTest, TwoStepSequenceNeedsBothKeys) {
  SpyGuard* g = begin(157);
  ended();
  EXPECT_EQ(hero->anim, 158);
  // The first blow moves the guard through 80 and 81 and keeps the sequence running.
  press(kFire);
  EXPECT_EQ(hero->anim, 159);  // the first blow; the guard plays along
  EXPECT_EQ(hero->sequenceRunning, 1);
  EXPECT_EQ(g->callsOf(GuardCall::kGrabbed), (Calls{{80, 0}, {81, 0}}));
  hero->animEnded = 0;
  for (int i = 0; i < 5; ++i) hero->updateAttackSequence();
  // Five more frames without the animation ending keep result 2.
  EXPECT_EQ(hero->sequenceResult, 2);
  ended();  // 159 ends: the second window
  EXPECT_EQ(hero->anim, 160);
  EXPECT_EQ(hero->stateTimer, 25);
  EXPECT_EQ(g->callsOf(GuardCall::kGrabbed).back(), std::make_pair(82, 0));
  press(kFire);
  EXPECT_EQ(hero->anim, 160) << "the key counts only once the sign has moved on";
  hero->animEnded = 1;
  // An update with the animation ended clears result 2 to 0 without leaving 160. Only after that
  // does fire give 165 and the hit with 33.
  hero->updateAttackSequence();
  EXPECT_EQ(hero->sequenceResult, 0);
  press(kFire);
  EXPECT_EQ(hero->anim, 165);
  EXPECT_EQ(g->callsOf(GuardCall::kHit), (Calls{{33, 100}}));
  EXPECT_EQ(hero->sequenceRunning, 0);
  ended();
  EXPECT_EQ(hero->anim, 54);
}

TEST_F(HeroSequenceTest, MissedSecondWindowGivesARetry) {
  for (bool hitRetry : {true, false}) {
    SCOPED_TRACE(hitRetry);
    SpyGuard* g = begin(157, 2);
    // All keys are fire so each press is right. Difficulty 2 makes each miss cost 7.
    for (int i = 0; i < 5; ++i) hero->sequenceKeys->elements()[i] = 0;
    ended();
    press(kFire);
    hero->animEnded = 0;
    for (int i = 0; i < 5; ++i) hero->updateAttackSequence();
    ended();  // the second window opens in 160
    hero->animEnded = 1;
    hero->updateAttackSequence();  // the success sign has moved on
    ASSERT_EQ(hero->sequenceResult, 0);
    g->forget();
    while (hero->anim == 160) hero->updateAttackSequence();
    // A missed second window plays 161 and raises the step count to 3. It costs 7 hit points (100
    // to 93) and grabs the guard with 83.
    EXPECT_EQ(hero->anim, 161);
    EXPECT_EQ(hero->sequenceSteps, 3);
    EXPECT_EQ(hero->sequenceStep, 2);
    EXPECT_EQ(hero->hitPoints, 93);
    EXPECT_EQ(g->callsOf(GuardCall::kGrabbed), (Calls{{83, 0}}));
    // The failure sign plays five frames (the first with the miss), then
    // the result moves on.
    clearElements();
    hero->animEnded = 0;
    for (int i = 0; i < 6; ++i) hero->updateAttackSequence();
    std::vector<int32_t> signFrames;
    for (const auto& e : elementsOf(18)) {
      if (e[2] == 44) signFrames.push_back(e[3]);
    }
    EXPECT_EQ(signFrames, (std::vector<int32_t>{2, 3, 4, 5}));
    EXPECT_EQ(hero->sequenceResult, 0);
    EXPECT_EQ(hero->stateTimer, 0);
    ended();  // 161 ends: the retry window
    EXPECT_EQ(hero->anim, 162);
    EXPECT_EQ(hero->stateTimer, 25);
    EXPECT_EQ(g->callsOf(GuardCall::kGrabbed).back(), std::make_pair(84, 0));
    if (hitRetry) {
      press(kFire);
      EXPECT_EQ(hero->anim, 164);
      EXPECT_EQ(g->callsOf(GuardCall::kHit), (Calls{{45, 100}}));
    } else {
      hero->animEnded = 0;
      while (hero->anim == 162) hero->updateAttackSequence();
      EXPECT_EQ(hero->anim, 163);
      EXPECT_EQ(g->callsOf(GuardCall::kReleased), (Calls{{0, 0}}));
      // Missing the retry too plays 163, releases the guard with 0 and costs another 7 (93 to 86).
      EXPECT_EQ(hero->hitPoints, 86);
    }
    ended();
    EXPECT_EQ(hero->anim, 54);
    EXPECT_EQ(hero->sequenceEnemy, nullptr);
  }
}

TEST_F(HeroSequenceTest, PromptSitsAboveTheHeroOrBelowNearTheTop) {
  struct Case {
    int32_t cameraY, py;
  } cases[] = {{0, 379}, {299, 80}, {300, 189}, {330, 159}};
  for (const Case& c : cases) {
    begin(270);
    game().camera.cameraY = c.cameraY;
    game().camera.cameraX = 50;
    ended();
    // x is 200 - 50. y is 379 - cameraY while that stays at 80 or more: 379 - 299 = 80. Below 80
    // it moves 110 px lower: 379 - 300 + 110 = 189, and 379 - 330 + 110 = 159.
    EXPECT_EQ(elementsOf(15), (std::vector<std::vector<int32_t>>{{15, 150, c.py, 25, 25, 0, 0, 1, 1}})) << c.cameraY;
    clearElements();
  }
}

// ---- Struggles ----------------------------------------------------------------------------------------

class HeroStruggleTest : public HeroCombatTest {
 protected:
  SpyGuard* grab(int32_t posture) {
    start(200);
    setDifficulty(2);
    SpyGuard* g = guard(200);
    hero->setAnim(83);
    // The posture animation follows 83. postureMode 1 uses the 285 set and 0 uses the 65 set.
    hero->setAnim(posture == 1 ? 285 : 65);
    hero->postureMode = posture;
    hero->struggleMeter = 10;
    hero->sequenceEnemy = g;
    // frameCount starts at 0 so the every-second-frame drain falls on frames 0, 2, 4 and so on.
    game().frame.frameCount = 0;
    return g;
  }
  // One frame of the struggle: the updater, then the input.
  void frame(bool fire) {
    hero->updateStruggle();
    keys(fire ? kFire : 0);
    hero->handleStruggleInput();
    keys(0);
    // The updater runs before the input each frame, then the frame count advances.
    ++game().frame.frameCount;
  }
};

TEST_F(HeroStruggleTest, ThreePressesWinTheStruggle) {
  for (int32_t posture : {0, 1}) {
    SpyGuard* g = grab(posture);
    for (int i = 0; i < 3; ++i) frame(true);
    EXPECT_EQ(hero->struggleMeter, 23);  // 10 - 1 + 5 + 5 - 1 + 5
    frame(false);
    // The win shows on the next updater frame: 284 or 64 with its queued follow-up, and a hit with
    // 12. Posture 1 also sets the guard's paint layer to -30. The meter goes to -1 and the hero
    // lets go.
    EXPECT_EQ(hero->anim, posture == 1 ? 284 : 64);
    EXPECT_EQ(hero->queuedAnim, posture == 1 ? 156 : 83);
    EXPECT_EQ(g->callsOf(GuardCall::kHit), (Calls{{12, 100}}));
    EXPECT_EQ(g->paintLayerOverride, posture == 1 ? -30 : 0);
    EXPECT_EQ(hero->sequenceEnemy, nullptr);
    EXPECT_EQ(hero->struggleMeter, -1);
  }
}

TEST_F(HeroStruggleTest, DrainingMeterLosesTheStruggle) {
  for (int32_t posture : {0, 1}) {
    SpyGuard* g = grab(posture);
    int n = 0;
    while (hero->struggleMeter > 0 && n < 100) {
      frame(false);
      ++n;
    }
    // Draining 10 at one per even frame takes frames 0, 2 and so on up to 18, which is 19 frames.
    EXPECT_EQ(n, 19);  // 1 every second frame
    EXPECT_EQ(hero->anim, posture == 1 ? 285 : 65);
    EXPECT_EQ(elementsOf(6).back(), (std::vector<int32_t>{6, 220, 359, 40, 2, 1, 0, 1, 1}));
    frame(false);
    // The loss plays 282 or 148 and queues 283 or 149. It costs 10 hit points and releases the
    // guard with 69.
    EXPECT_EQ(hero->anim, posture == 1 ? 282 : 148);
    EXPECT_EQ(hero->queuedAnim, posture == 1 ? 283 : 149);
    EXPECT_EQ(hero->hitPoints, 90);
    EXPECT_EQ(g->callsOf(GuardCall::kReleased), (Calls{{69, 0}}));
    EXPECT_EQ(hero->sequenceEnemy, nullptr);
    EXPECT_EQ(hero->struggleMeter, -1);
  }
}

TEST_F(HeroStruggleTest, AfterALostStruggleUpClimbsAndDownOrWaitingFalls) {
  struct Case {
    int32_t anim;
    uint32_t keys;
    int32_t timer;
    int32_t want;
    int32_t dy;
  } cases[] = {
      {149, kUp, 0, 150, 0}, {283, kUp, 0, 286, -80}, {149, kDown, 0, 31, 0},
      {283, 0, 20, 31, 0},   {149, 0, 19, 149, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    start(200, 199, 31);
    hero->setAnim(c.anim);
    hero->stateTimer = c.timer;
    keys(c.keys);
    hero->handleStruggleInput();
    EXPECT_EQ(hero->anim, c.want);
    EXPECT_EQ(hero->y, 199 + c.dy);
    if (c.want == 31) {
      EXPECT_EQ(hero->fallStartY, 199);
      EXPECT_EQ(hero->stateTimer, 0);
    }
    EXPECT_EQ(elementsOf(6).size(), 1u);
    clearElements();
  }
  for (bool ladder : {true, false}) {
    // When climb 150 ends, a ladder at tile (5, 9) gives 63 queued -8. Otherwise it gives 83
    // queued -1.
    tile(5, 9) = ladder ? herofix::kLadder : herofix::kEmpty;
    start(200, herofix::kFloorY, 31);
    hero->setAnim(150);
    hero->animEnded = 1;
    hero->handleStruggleInput();
    EXPECT_EQ(hero->anim, ladder ? 63 : 83);
    EXPECT_EQ(hero->queuedAnim, ladder ? -8 : -1);
  }
  start(200, herofix::kFloorY, 31);
  hero->setAnim(286);
  hero->animEnded = 1;
  hero->handleStruggleInput();
  // When 286 ends it goes to 156.
  EXPECT_EQ(hero->anim, 156);
}

// ---- Contact attacks -------------------------------------------------------------------------------------

TEST_F(HeroCombatTest, RunningIntoALevelGuardTacklesIt) {
  struct Case {
    int32_t guardX, guardAnim, dy;
    bool tackled;
  } cases[] = {{250, 0, 0, true}, {259, 0, 5, true}, {261, 0, 0, false}, {250, 50, 0, false},
               {250, 49, 0, false}, {250, 51, 0, false}, {250, 0, 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.guardX << " " << c.guardAnim << " " << c.dy);
    start(200, herofix::kFloorY, 40);
    SpyGuard* g = guard(c.guardX, herofix::kFloorY - c.dy);
    g->anim = c.guardAnim;
    g->facingLeft = 1;
    EXPECT_EQ(hero->tryContactAttack(), c.tackled);
    // A tackle plays 91 and queues 54. It turns the guard right, moves it to the hero's x and
    // grabs it with 49.
    EXPECT_EQ(hero->anim, c.tackled ? 91 : 40);
    if (c.tackled) {
      EXPECT_EQ(hero->queuedAnim, 54);
      EXPECT_EQ(g->facingLeft, 0);
      EXPECT_EQ(g->x, 200);
      EXPECT_EQ(g->callsOf(GuardCall::kGrabbed), (Calls{{49, 0}}));
      EXPECT_EQ(hero->sequenceEnemy, g);
    }
  }
  // A busy hero runs into nobody.
  start(200, herofix::kFloorY, 40);
  guard(250);
  // Any gadgetObject set blocks the tackle.
  hero->gadgetObject = hero;
  EXPECT_FALSE(hero->tryContactAttack());
}

TEST_F(HeroCombatTest, ContactHitsByTheHerosMove) {
  struct Case {
    int32_t anim, fallStart, kind;
    bool answer;
  } cases[] = {{1, 0, 41, true},   {112, 0, 41, true}, {133, 0, 1, true},  {89, 0, 16, true},
               {66, 0, 31, true},  {15, 399, 1, true}, {31, 399, -1, false}, {54, 0, -1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    start(200, herofix::kFloorY, 31);
    SpyGuard* g = guard(210);
    hero->setAnim(c.anim);
    hero->fallStartY = c.fallStart;
    EXPECT_EQ(hero->tryContactAttack(), c.answer);
    EXPECT_EQ(g->callsOf(GuardCall::kHit), c.kind < 0 ? Calls{} : (Calls{{c.kind, 100}}));
  }
  // A guard that is down is not hit again.
  start(200, herofix::kFloorY, 31);
  SpyGuard* g = guard(210);
  g->hitPoints = 0;
  hero->setAnim(1);
  EXPECT_FALSE(hero->tryContactAttack());
  // Sliding pushes the guard ahead until the slope ends.
  start(200, herofix::kFloorY, 31);
  g = guard(210);
  hero->setAnim(175);
  EXPECT_FALSE(hero->tryContactAttack());
  // The slide moves the guard 10 px, from 210 to 220, without a hit and without returning true.
  EXPECT_EQ(g->x, 220);
  EXPECT_EQ(g->callsOf(GuardCall::kHit), Calls{});
}

TEST_F(HeroCombatTest, LandingOnAGuardStartsTheLandingSequence) {
  struct Case {
    int wallColumn;  // -1 none
    bool facingLeft;
  } cases[] = {{-1, false}, {3, false}, {6, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wallColumn);
    if (c.wallColumn >= 0) tile(c.wallColumn, 8) = herofix::kSolid;
    start(200, 300, 31);
    // The facing set here is the opposite of the expected one with the wall at column 3. The wall
    // at column 3 ends with the hero facing right, and the wall at column 6 with it facing left.
    hero->facingLeft = c.wallColumn == 3;  // the wall decides, not the facing before
    hero->fallStartY = 100;
    SpyGuard* g = guard(200);
    // A 200 px fall (100 to 300) onto the guard starts landing sequence 251, grabs the guard with
    // 96 and shakes the camera by -10.
    EXPECT_TRUE(hero->tryContactAttack());
    EXPECT_EQ(hero->anim, 251);
    EXPECT_EQ(hero->facingLeft, c.facingLeft);
    EXPECT_EQ(hero->sequenceRunning, 1);
    EXPECT_EQ(g->callsOf(GuardCall::kGrabbed), (Calls{{96, 0}}));
    EXPECT_EQ(game().camera.shakeY, -10);
    if (c.wallColumn >= 0) tile(c.wallColumn, 8) = herofix::kEmpty;
  }
  // Falling from higher in the air: nothing yet.
  start(200, 300, 31);
  hero->fallStartY = 0;
  SpyGuard* g = guard(200);
  EXPECT_FALSE(hero->tryContactAttack());
  EXPECT_EQ(hero->anim, 31);
  EXPECT_EQ(g->callCount, 0);
  // No room under the guard: nothing.
  tile(5, 8) = herofix::kSolid;
  start(200, 300, 31);
  hero->fallStartY = 100;
  g = guard(200);
  EXPECT_FALSE(hero->tryContactAttack());
  EXPECT_EQ(g->callCount, 0);
  tile(5, 8) = herofix::kEmpty;
}

TEST_F(HeroCombatTest, LandingFromTooHighOnTheGroundKills) {
  // The hero stands on platform tops beside the guard, so the floor under
  // its box is no wall.
  for (int col : {4, 5}) tile(col, herofix::kFloorRow) = herofix::kLadder;
  start(200, herofix::kFloorY, 31);
  hero->fallStartY = 0;
  SpyGuard* g = guard(200);
  EXPECT_TRUE(hero->tryContactAttack());
  // The hero dies (hit points 0, anim 25 queued -2), yet the guard is still hit with 41.
  EXPECT_EQ(hero->hitPoints, 0);
  EXPECT_EQ(hero->anim, 25);
  EXPECT_EQ(hero->queuedAnim, -2);
  EXPECT_EQ(game().camera.shakeY, -10);
  EXPECT_EQ(g->callsOf(GuardCall::kHit), (Calls{{41, 100}}));
}
