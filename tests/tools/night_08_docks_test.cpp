// Night eight, the docks, played through by its runs: the mission clock
// started on the quay and its hint, the ledger page, the checkpoint, the
// dockhand's hint, the cargo net to hide in until he turns away, the
// dockhand taken down from behind, the key card and the gate that opens
// for it, then the results and the last night's briefing. The careless
// run stands in the dockhand's sight on two difficulties: the same shots
// cost three times as much on Hard as on Easy.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/tools/demo_last_nights_run.h"

namespace {

// The docks' actors by id (its level records' order).
enum { kDocksClock = 1, kDocksPage, kDocksDockhand, kDocksKeyCard, kDocksNet, kDocksCheckpoint, kDocksGate, kDocksOpener, kDocksGangway };
constexpr int32_t kDocksLevel = 7;
// The columns the hero comes in at, and of the checkpoint and the net.
constexpr int kStartColumn = 7;
constexpr int kCheckpointColumn = 12;
constexpr int kNetColumn = 17;
// The docks' hints, by their level text (the title; the body is five on).
enum : int16_t { kClockHint = 4, kDockhandHint };

class DemoNightDocks : public DemoLastNightsRun {
 protected:
  CEnemy* dockhand() const { return static_cast<CEnemy*>(actor(kDocksDockhand)); }
  std::string where() const {
    char s[300];
    std::snprintf(s, sizeof s, "frame %d: key %d: hero x %d anim %d hp %d; dockhand x %d state %d alert %d; meter %d; sub-state %d",
                  frames, actor(kDocksKeyCard)->done, hero()->x, hero()->anim, hero()->hitPoints, dockhand()->x, dockhand()->state,
                  dockhand()->alertMode, g().ingame.alertMeter, subState());
    return s;
  }
};

TEST_F(DemoNightDocks, DocksPlayedThroughToItsResultsAndTheLastNight) {
  startNightOn(kDocksLevel, 0);
  ASSERT_FALSE(HasFatalFailure());
  CHero* h = hero();
  CEnemy* guard = dockhand();
  EXPECT_EQ(h->x, demo::column(kStartColumn));

  // Onto the quay: the mission clock starts and the HUD counts it down.
  EXPECT_EQ(g().ingame.timeLimit, 0);
  ASSERT_TRUE(holdUntil('6', [&] { return g().ingame.timeLimit > 0; }, 60));
  EXPECT_EQ(g().ingame.timeLimit, 150);
  EXPECT_EQ(actor(kDocksClock)->done, 1);
  runFrames(2);
  checkFrame("docks_01_the_clock_runs");

  // East past the warehouse: the clock's hint, the ledger page (its
  // message closed with Act), the checkpoint and the dockhand's hint.
  ASSERT_TRUE(holdUntil('6', [&] { return actor(kDocksCheckpoint)->done == 1; }, 200)) << where();
  expectHint(kClockHint, 9);
  EXPECT_EQ(g().ingame.itemsCollected, 1);
  EXPECT_EQ(actor(kDocksPage)->done, 1);
  ASSERT_TRUE(holdUntil('6', [&] { return h->x >= demo::column(14); }, 100)) << where();
  expectHint(kDockhandHint, 13);

  // Into the cargo net under the crane: up slips in (hidden, drawn behind
  // it) and waits there until the dockhand walks east, away from it; up
  // again slips out.
  ASSERT_TRUE(holdUntil('6', [&] { return h->x >= demo::column(kNetColumn) - 10; }, 200)) << where();
  runFrames(3);
  EXPECT_FALSE(g().ingame.heroHidden);
  press('2');
  runFrames(4);
  EXPECT_TRUE(g().ingame.heroHidden) << "in the net; " << where();
  EXPECT_EQ(h->paintLayerOverride, 1);
  checkFrame("docks_02_in_the_net");
  int32_t before = guard->x;
  for (int i = 0; i < 400; ++i) {
    frame();
    const bool leaving = guard->x > before && guard->x > demo::column(28);
    before = guard->x;
    if (leaving) break;
  }
  ASSERT_FALSE(guard->facingLeft) << "the dockhand never walked east; " << where();
  press('2');
  runFrames(4);
  EXPECT_FALSE(g().ingame.heroHidden) << "out of the net";

  // After him, unseen, and the takedown: on Easy every prompt is fire.
  ASSERT_TRUE(holdUntil('6', [&] { return guard->x - h->x <= 36; }, 300)) << where();
  frame();  // the walk stopped: fire now takes him down (during a walk it shoves)
  EXPECT_EQ(guard->alertMode, 0) << where();
  checkFrame("docks_03_behind_the_dockhand");
  const std::vector<int32_t> asked = takeDown(guard);
  ASSERT_EQ(guard->state, CEnemy::kStateNeutralised) << where();
  ASSERT_FALSE(asked.empty());
  for (int32_t k : asked) EXPECT_EQ(k, 0) << "a prompt other than fire on Easy";
  EXPECT_EQ(g().ingame.alertMeter, 0);
  runFrames(10);
  checkFrame("docks_04_dockhand_down");

  // The key card, then the gate: shut until the hero with the card comes
  // up to it; through it to the gangway. (A walk, not a run: a second
  // press of the key soon after the last one would make the hero run.)
  runFrames(20);
  bool sawOpen = false;
  int32_t furthestWhileShut = h->x;
  CActor* gate = actor(kDocksGate);
  ASSERT_TRUE(holdUntil('6', [&] {
    if (subState() != 1) return true;
    if (actor(kDocksGate)->anim != 7) furthestWhileShut = std::max(furthestWhileShut, h->x);
    if (!sawOpen && actor(kDocksGate)->anim == 7) {
      sawOpen = true;
      EXPECT_EQ(h->itemValue(9, 0), 1) << "the key card";
      checkFrame("docks_05_gate_open");
    }
    return subState() == 6;
  }, 300)) << where();
  EXPECT_TRUE(sawOpen);
  EXPECT_LT(furthestWhileShut, gate->x);
  EXPECT_EQ(g().ingame.alertMeter, 0);

  // The dockhand taken down in a fight, every prompt answered; the page
  // taken.
  ASSERT_TRUE(resultsToNextNight(
      {.finishedOff = 1, .promptsAnswered = static_cast<int32_t>(asked.size()), .pagesFound = 1}, "docks_06_results"));
  EXPECT_EQ(g().loading.currentLevel, 8);
  // The records: the docks finished on Easy with its one page.
  EXPECT_EQ(g().tables.saveData->elements()[45], 9);
  EXPECT_EQ(g().tables.saveData->elements()[55 + kDocksLevel], 1);
}

// The careless run, on Easy and on Hard: past the checkpoint the hero
// stops in the open on the quay, and the dockhand, turning at the end of
// his beat, sees him and shoots him down. Hard scales every hit by 15/10
// where Easy halves it, so the first shot costs three times as much and
// the hero goes down in a third of the shots. Hard also turns the hint
// popups off (the save's option bytes). The hero-down screen offers a
// retry: the hero starts again at the checkpoint, unseen, the clock set.
TEST_F(DemoNightDocks, SeenOnTheQuayTheHeroIsShotDownSoonerOnHard) {
  struct Run {
    int32_t difficulty;
    int32_t firstHit = 0;
    int32_t hits = 0;
  } runs[] = {{0}, {3}};
  for (Run& run : runs) {
    SCOPED_TRACE(run.difficulty == 0 ? "Easy" : "Hard");
    startNightOn(kDocksLevel, run.difficulty);
    ASSERT_FALSE(HasFatalFailure());
    CHero* h = hero();
    CEnemy* guard = dockhand();
    EXPECT_EQ(g().tables.saveData->elements()[51], run.difficulty > 1 ? 1 : 0) << "hints off";

    ASSERT_TRUE(holdUntil('6', [&] { return h->x >= demo::column(kNetColumn + 3); }, 300)) << where();
    EXPECT_EQ(actor(kDocksCheckpoint)->done, 1);
    EXPECT_EQ(g().ingame.timeLimit, 150);
    int32_t health = h->hitPoints;
    ASSERT_EQ(health, 100);
    for (int i = 0; i < 600 && subState() != 3; ++i) {
      frame();
      if (h->hitPoints < health) {
        if (run.hits++ == 0) run.firstHit = health - h->hitPoints;
        health = h->hitPoints;
      }
    }
    ASSERT_EQ(subState(), 3) << "the hero was never shot down; " << where();
    EXPECT_EQ(guard->alertMode, 2);
    EXPECT_GT(g().ingame.alertMeter, 0);
    for (int i = 0; i < 60 && g().menus.menuSelection < 50; ++i) frame();
    if (run.difficulty == 3) checkFrame("docks_07_caught_on_hard");
    press('5');
    for (int i = 0; i < 20 && !playing(); ++i) frame();
    ASSERT_TRUE(playing());
    EXPECT_GT(hero()->hitPoints, 0);
    EXPECT_NEAR(hero()->x, demo::column(kCheckpointColumn), 40) << "at the checkpoint";
    EXPECT_EQ(static_cast<CEnemy*>(actor(kDocksDockhand))->alertMode, 0);
    EXPECT_EQ(g().ingame.alertMeter, 0);
    EXPECT_EQ(g().ingame.timeLimit, 150) << "the clock set as the checkpoint saved it";
    endProgram();
  }
  EXPECT_EQ(runs[1].firstHit, 3 * runs[0].firstHit);
  EXPECT_GT(runs[0].hits, 2 * runs[1].hits);
}

}  // namespace

namespace {

// The mission clock runs out: the boat leaves, the mission fails with its
// text, and fire starts the night again. (The fixture's frames do not run
// the frame loop's play clock: the test moves it on as a minute and a half
// of play would.)
TEST_F(DemoNightDocks, WhenTheClockRunsOutTheBoatLeavesWithoutTheHero) {
  startNightOn(kDocksLevel, 0);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(holdUntil('6', [&] { return g().ingame.timeLimit > 0; }, 60));
  g().frame.playTime = 150 * 1000;
  runFrames(2);
  EXPECT_EQ(subState(), 1) << "the last second still shows 00:00";
  g().frame.playTime = 151 * 1000;
  frame();
  ASSERT_EQ(subState(), 5);
  EXPECT_EQ(g().ingame.failTextId, 70);
  runFrames(4);
  checkFrame("docks_08_out_of_time");
  press('5');
  for (int i = 0; i < 20 && !playing(); ++i) frame();
  EXPECT_TRUE(playing()) << "fire starts again";
}

}  // namespace
