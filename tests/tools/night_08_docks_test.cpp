// Night eight, the docks, played through by its runs: the mission clock
// started on the quay, the ledger page, the dockhand taken down from
// behind, the key card, the cargo net to hide in, the checkpoint and the
// gate that opens for the card, then the results and the last night's
// briefing. The careless run stands in the dockhand's sight on two
// difficulties: the same shots cost three times as much on Hard as on Easy.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "tests/tools/demo_last_nights_run.h"

namespace {

// The docks' actors by id (its level records' order).
enum { kDocksClock = 1, kDocksPage, kDocksDockhand, kDocksKeyCard, kDocksNet, kDocksCheckpoint, kDocksGate, kDocksOpener, kDocksGangway };
constexpr int32_t kDocksLevel = 7;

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

  // Onto the quay: the mission clock starts and the HUD counts it down.
  EXPECT_EQ(g().ingame.timeLimit, 0);
  ASSERT_TRUE(holdUntil('6', [&] { return g().ingame.timeLimit > 0; }, 60));
  EXPECT_EQ(g().ingame.timeLimit, 150);
  EXPECT_EQ(actor(kDocksClock)->done, 1);
  runFrames(2);
  checkFrame("docks_01_the_clock_runs");

  // East behind the dockhand, the ledger page taken on the way (its
  // message closed with Act); he walks his beat without looking back.
  ASSERT_TRUE(holdUntil('6', [&] { return guard->x - h->x <= 36; }, 300)) << where();
  EXPECT_EQ(g().ingame.itemsCollected, 1);
  EXPECT_EQ(actor(kDocksPage)->done, 1);
  EXPECT_EQ(guard->alertMode, 0) << where();
  checkFrame("docks_02_behind_the_dockhand");

  // The takedown: on Easy every prompt is fire.
  const std::vector<int32_t> asked = takeDown(guard);
  ASSERT_EQ(guard->state, CEnemy::kStateNeutralised) << where();
  ASSERT_FALSE(asked.empty());
  for (int32_t k : asked) EXPECT_EQ(k, 0) << "a prompt other than fire on Easy";
  EXPECT_EQ(g().ingame.alertMeter, 0);
  runFrames(10);
  checkFrame("docks_03_dockhand_down");

  // On past the key card to the cargo net: up slips in (hidden, drawn
  // behind it), up again slips out.
  runFrames(20);
  ASSERT_TRUE(holdUntil('6', [&] { return h->x >= demo::column(25) - 10; }, 200)) << where();
  EXPECT_EQ(h->itemValue(9, 0), 1) << "the key card";
  runFrames(3);
  EXPECT_FALSE(g().ingame.heroHidden);
  press('2');
  runFrames(4);
  EXPECT_TRUE(g().ingame.heroHidden) << "in the net; " << where();
  EXPECT_EQ(h->paintLayerOverride, 1);
  checkFrame("docks_04_in_the_net");
  press('2');
  runFrames(4);
  EXPECT_FALSE(g().ingame.heroHidden) << "out of the net";

  // The checkpoint, then the gate: shut until the hero with the card comes
  // up to it; through it to the gangway. (A walk, not a run: a second
  // press of the key soon after the last one would make the hero run.)
  runFrames(20);
  ASSERT_TRUE(holdUntil('6', [&] { return !playing() || actor(kDocksCheckpoint)->done == 1; }, 100));
  ASSERT_TRUE(playing()) << "past the checkpoint to the night's end";
  EXPECT_EQ(actor(kDocksCheckpoint)->done, 1);
  bool sawOpen = false;
  int32_t furthestWhileShut = h->x;
  CActor* gate = actor(kDocksGate);
  ASSERT_TRUE(holdUntil('6', [&] {
    if (subState() != 1) return true;
    if (actor(kDocksGate)->anim != 7) furthestWhileShut = std::max(furthestWhileShut, h->x);
    if (!sawOpen && actor(kDocksGate)->anim == 7) {
      sawOpen = true;
      checkFrame("docks_05_gate_open");
    }
    return subState() == 6;
  }, 300)) << where();
  EXPECT_TRUE(sawOpen);
  EXPECT_LT(furthestWhileShut, gate->x);
  EXPECT_EQ(g().ingame.alertMeter, 0);

  ASSERT_TRUE(resultsToNextNight("docks_06_results"));
  EXPECT_EQ(g().loading.currentLevel, 8);
  // The records: the docks finished on Easy with its one page.
  EXPECT_EQ(g().tables.saveData->elements()[45], 9);
  EXPECT_EQ(g().tables.saveData->elements()[55 + kDocksLevel], 1);
}

// The careless run, on Easy and on Hard: the hero stops in the open on the
// quay and the dockhand, turning at the end of his beat, sees him and
// shoots him down. Hard scales every hit by 15/10 where Easy halves it, so
// the first shot costs three times as much and the hero goes down in a
// third of the shots. Hard also turns the hint popups off (the save's
// option bytes). The hero-down screen offers a retry: the night starts
// again as it began, the clock stopped.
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

    int walked = 0;
    ASSERT_FALSE(holdUntil('6', [&] { return ++walked > 40; }, 39));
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
    EXPECT_EQ(hero()->x, demo::column(2)) << "no checkpoint passed: the start";
    EXPECT_EQ(static_cast<CEnemy*>(actor(kDocksDockhand))->alertMode, 0);
    RuntimeTest::TearDown();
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
