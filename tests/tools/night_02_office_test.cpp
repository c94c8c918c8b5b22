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
