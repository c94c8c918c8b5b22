// Night two, the office, played through by its run: the pick-ups, the
// cupboard, the vent, the terminal and the door it opens, the lift, then
// the results and the next night's briefing. The run's frames show each
// feature at work.
#include <gtest/gtest.h>

#include "tests/tools/demo_night_run.h"

namespace {

TEST_F(DemoNightRun, OfficePlayedThroughToItsResultsAndTheNextNight) {
  ASSERT_TRUE(startAtLevel(1));
  ASSERT_TRUE(enterPlay());
  finishOffice(true);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(subState(), 6);
  ASSERT_TRUE(resultsToNextNight());
  EXPECT_EQ(g().loading.currentLevel, 2);
}

}  // namespace

namespace {

// The office as it goes for a careless player: out of the lift and west
// into the security door's doorway while the watchman walks towards it; he
// sees the hero, raises the alarm and shoots him down. The retry starts
// again at the checkpoint where the lift let him out, with everything done
// before it kept (the items, the terminal, the lift at the upper floor),
// the alarm over and the watchman back on his beat; from there the night
// is finished the careful way.
TEST_F(DemoNightRun, OfficeSeenByTheWatchmanStartsAgainAtTheCheckpoint) {
  ASSERT_TRUE(startAtLevel(1));
  ASSERT_TRUE(enterPlay());
  officeToUpperFloor(false);
  ASSERT_FALSE(HasFatalFailure());
  const int32_t upper = 4 * demo::kTile - 1;
  auto* watchman = static_cast<CEnemy*>(actor(kWatchman));
  int32_t before = watchman->x;
  for (int i = 0; i < 400; ++i) {
    frame();
    const bool coming = watchman->x > before && watchman->x < demo::column(24);
    before = watchman->x;
    if (coming) break;
  }
  ASSERT_FALSE(watchman->facingLeft) << "the watchman never walked east";
  ASSERT_TRUE(holdUntil('4', [&] { return hero()->x <= demo::column(30); }, 100));
  for (int i = 0; i < 400 && subState() != 3; ++i) frame();
  ASSERT_EQ(subState(), 3) << "the hero was never shot down";
  EXPECT_LE(hero()->hitPoints, 0);
  EXPECT_EQ(watchman->alertMode, 2);
  EXPECT_GT(g().ingame.alertMeter, 0);

  // The hero-down screen takes keys from its 46th frame on: retry.
  for (int i = 0; i < 60 && g().menus.menuSelection < 50; ++i) frame();
  press('5');
  for (int i = 0; i < 20 && !playing(); ++i) frame();
  ASSERT_TRUE(playing());
  CHero* h = hero();
  EXPECT_GT(h->hitPoints, 0);
  EXPECT_EQ(h->y, upper) << "back on the upper floor";
  EXPECT_NEAR(h->x, demo::column(35), 40) << "at the checkpoint";
  EXPECT_EQ(h->itemValue(8, 0), 1);
  EXPECT_EQ(h->itemValue(4, 0), 1);
  EXPECT_EQ(h->itemValue(9, 0), 1);
  EXPECT_EQ(actor(kTerminal)->done, 1);
  EXPECT_EQ(actor(kLift)->y, upper);
  EXPECT_EQ(actor(kSecurityDoor)->anim, 8) << "the security door shut again";
  watchman = static_cast<CEnemy*>(actor(kWatchman));
  EXPECT_EQ(watchman->alertMode, 0);
  EXPECT_EQ(g().ingame.alertMeter, 0);
  checkFrame("office_09_again_at_the_checkpoint");

  officeUpperFloor(false);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(subState(), 6);
}

}  // namespace
