// The alert meter, the alarm it raises, the budget of alarm attempts and
// the hero's hidden flags.
#include <gtest/gtest.h>

#include "tests/game/screens/ingame_fixture.h"

namespace {

// Fixture for the alert meter tests. meter() and alarmOn() read the state that CGame's static
// alarm calls write, so each test drives those calls directly and plays no frames.
class Alarm : public InGameTest {
 protected:
  void SetUp() override {
    InGameTest::SetUp();
    statics()->CGame.loading.currentLevel = 1;  // alarm music 1, level music differs
  }
  int32_t meter() { return st().alertMeter; }
  bool alarmOn() { return screens().alarmOn; }
};

TEST_F(Alarm, FourStepsRaiseTheAlarmOnceWithItsSoundAndMusic) {
  // Each increaseAlert adds alertIncrement (24). Any nonzero meter counts as alerted, but below 80
  // the alarm stays off.
  for (int32_t expected : {24, 48, 72}) {
    CGame::increaseAlert();
    EXPECT_EQ(meter(), expected);
    EXPECT_FALSE(alarmOn());
    EXPECT_TRUE(CGame::isAlerted());
    EXPECT_FALSE(CGame::isAlarmOn());
  }
  EXPECT_EQ(soundRequests(14), 0);
  // 72 + 24 = 96 is capped at 80. That turns the alarm on, plays sound 14 once and sets the alarm
  // music.
  CGame::increaseAlert();
  EXPECT_EQ(meter(), 80);
  EXPECT_TRUE(alarmOn());
  EXPECT_TRUE(CGame::isAlarmOn());
  EXPECT_EQ(soundRequests(14), 1);
  EXPECT_EQ(statPending(4), 1);
  EXPECT_EQ(screens().pendingMusic, 1);  // the level's alarm music
  // Steps during the alarm add up to 80 again and play nothing more.
  CGame::updateAlarm();
  CGame::increaseAlert();
  CGame::increaseAlert();
  EXPECT_EQ(meter(), 80);
  EXPECT_EQ(st().alertIncrement, 24);
  EXPECT_EQ(soundRequests(14), 1);
  EXPECT_EQ(statPending(4), 1);
}

TEST_F(Alarm, DirectAlarmSetsEightyOneAndRunsDownOneAFrame) {
  // raiseAlarm plays no sound 14 but still counts stat 4. While the alarm is on, updateAlarm
  // lowers the meter by one per call, so 81 lasts 81 updates.
  CGame::raiseAlarm();
  EXPECT_EQ(meter(), 81);
  EXPECT_TRUE(alarmOn());
  EXPECT_EQ(soundRequests(14), 0);
  EXPECT_EQ(statPending(4), 1);
  for (int32_t i = 0; i < 10; ++i) CGame::updateAlarm();
  CGame::raiseAlarm();  // already on: only the meter
  EXPECT_EQ(meter(), 81);
  EXPECT_EQ(statPending(4), 1);
  // The suspicion set here is cleared in the same update that brings the meter to 0 and ends the
  // alarm.
  st().suspicion = 30;
  for (int32_t i = 0; i < 80; ++i) {
    CGame::updateAlarm();
    ASSERT_TRUE(alarmOn()) << i;
  }
  EXPECT_EQ(meter(), 1);
  CGame::updateAlarm();
  EXPECT_EQ(meter(), 0);
  EXPECT_FALSE(alarmOn());
  EXPECT_EQ(st().suspicion, 0);
  EXPECT_FALSE(CGame::isAlerted());
}

TEST_F(Alarm, WithoutTheAlarmTheMeterFallsTenAFrame) {
  // 24 falls to 14, then 4, then stops at 0 rather than going negative.
  CGame::increaseAlert();
  CGame::updateAlarm();
  EXPECT_EQ(meter(), 14);
  CGame::updateAlarm();
  EXPECT_EQ(meter(), 4);
  CGame::updateAlarm();
  EXPECT_EQ(meter(), 0);
}

// Phase 0 is armed, 1 counted and 2 idle. An armed phase with a meter above 0 spends one of the
// five attempts, and a meter at 0 sends any phase to idle.
TEST_F(Alarm, AttemptPhases) {
  struct Case {
    const char* name;
    int32_t phase;
    int32_t meter;
    int32_t phaseAfter;
    int32_t attemptsAfter;
  } cases[] = {
      {"armed, meter up: counted", 0, 30, 1, 4},
      {"armed, meter 0: idle", 0, 0, 2, 5},
      {"counted, meter up: stays", 1, 30, 1, 5},
      {"counted, meter falls to 0: idle", 1, 5, 2, 5},
      {"idle stays", 2, 30, 2, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // resetAlarm restores five attempts and phase 2 before each case sets its own phase and meter.
    CGame::resetAlarm();
    st().alarmPhase = c.phase;
    st().alertMeter = c.meter;
    CGame::updateAlarm();
    EXPECT_EQ(st().alarmPhase, c.phaseAfter);
    EXPECT_EQ(st().alarmAttempts, c.attemptsAfter);
    EXPECT_EQ(subState(), 1);
  }
}

// Each shot arms the phase and lets the meter spend an attempt, then drops the meter to 0 so the
// phase goes idle.
TEST_F(Alarm, TheFifthCountedAttemptFailsTheMissionAndALevelStartRestoresThem) {
  for (int32_t shot = 1; shot <= 5; ++shot) {
    st().alarmPhase = 0;  // a loud shot
    st().alertMeter = 40;
    CGame::updateAlarm();
    EXPECT_EQ(st().alarmAttempts, 5 - shot);
    EXPECT_EQ(subState(), shot < 5 ? 1 : 5) << shot;
    st().alertMeter = 0;
    CGame::updateAlarm();
  }
  EXPECT_EQ(st().failTextId, 91);
  EXPECT_EQ(screens().pendingMusic, 8);
  CGame::resetAlarm();
  EXPECT_EQ(st().alarmAttempts, 5);
  EXPECT_EQ(st().alarmPhase, 2);
}

// isHeroUnseen holds while the hero is hidden, concealed or in water.
TEST_F(Alarm, HidingAndUnseenFlags) {
  CGame::setHeroHidden(true);
  EXPECT_TRUE(st().heroHidden);
  EXPECT_TRUE(CGame::isHeroUnseen());
  CGame::setHeroHidden(false);
  EXPECT_FALSE(CGame::isHeroUnseen());
  // During the alarm the hero hides only when no guard sees him (none does
  // in a level without guards).
  CGame::raiseAlarm();
  CGame::setHeroHidden(true);
  EXPECT_TRUE(st().heroHidden);
  CGame::setHeroHidden(false);
  st().heroConcealed = true;
  EXPECT_TRUE(CGame::isHeroUnseen());
  st().heroConcealed = false;
  st().heroInWater = true;
  EXPECT_TRUE(CGame::isHeroUnseen());
  CGame::resetAlarm();
  EXPECT_FALSE(st().heroConcealed);
  EXPECT_FALSE(screens().alarmOn);
}

}  // namespace
