// The alert meter shared by every guard, the alarm it leads to, the budget
// of alarm attempts, and whether the hero is out of sight.
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/screens/ingame_statics.h"

namespace {

using ingame::state;

constexpr int32_t kMeterFallInAlarm = 1;
constexpr int32_t kMeterFall = 10;
constexpr int32_t kAlarmSound = 14;
constexpr int32_t kFailureMusic = 8;
constexpr int32_t kTooManyAlarmsText = 91;
constexpr int32_t kStatAlarmRaised = 4;
constexpr int32_t kPhaseArmed = 0;
constexpr int32_t kPhaseCounted = 1;
constexpr int32_t kPhaseIdle = 2;

// The first raise of an alarm: on, counted, and the level's alarm music.
void startAlarm() {
  CGame_Statics& g = ingame::game();
  g.screens.alarmOn = true;
  CGame::recordStat(kStatAlarmRaised);
  CGame::playMusic(ingame::intAt(getStaticClass()->DLevel.alarmMusic, g.loading.currentLevel), -1, true);
}

// Guards of the active area that see the hero now. The guards' perception
// is not in the build yet: none does.
int32_t guardsSeeingHero() { return 0; }

}  // namespace

void CGame::increaseAlert() {
  CGame_Statics::InGame& a = state();
  a.alertIncrement = kAlertStep;
  if (a.alertMeter < kAlarmLevel) a.alertMeter = a.alertMeter + kAlertStep > kAlarmLevel ? kAlarmLevel : a.alertMeter + kAlertStep;
  if (!ingame::screens().alarmOn && a.alertMeter >= kAlarmLevel) {
    startAlarm();
    playSound(0, kAlarmSound, 1, false);
  }
}

void CGame::raiseAlarm() {
  if (!ingame::screens().alarmOn) startAlarm();
  state().alertMeter = kDirectAlarm;
}

void CGame::updateAlarm() {
  CGame_Statics::InGame& a = state();
  if (a.alertMeter > 0) a.alertMeter -= ingame::screens().alarmOn ? kMeterFallInAlarm : kMeterFall;
  if (a.alertMeter <= 0) {
    a.alertMeter = 0;
    ingame::screens().alarmOn = false;
    a.suspicion = 0;
  }
  switch (a.alarmPhase) {
    case kPhaseArmed:
      if (a.alertMeter > 0) {
        a.alarmAttempts -= 1;
        if (a.alarmAttempts < 1) {
          a.failTextId = kTooManyAlarmsText;
          playMusic(kFailureMusic, 1, true);
          ingame::gameSubState() = kSubMissionFailed;
        }
        a.alarmPhase = kPhaseCounted;
      } else {
        a.alarmPhase = kPhaseIdle;
      }
      break;
    case kPhaseCounted:
      if (a.alertMeter < 1) a.alarmPhase = kPhaseIdle;
      break;
    default:
      break;
  }
}

// The level-start values: calm, no alarm, every attempt left, idle, the
// hero in sight.
void CGame::resetAlarm() {
  CGame_Statics::InGame& a = state();
  ingame::screens().alarmOn = false;
  a.alertMeter = 0;
  a.alarmAttempts = kAlarmAttempts;
  a.alarmPhase = kPhaseIdle;
  a.heroHidden = false;
  a.heroConcealed = false;
}

bool CGame::isAlerted() { return state().alertMeter > 0; }
bool CGame::isAlarmOn() { return state().alertMeter >= kAlarmLevel; }

void CGame::setHeroHidden(bool hide) {
  CGame_Statics::InGame& a = state();
  if (!hide) {
    a.heroHidden = false;
    return;
  }
  if (a.alertMeter < kAlarmLevel || guardsSeeingHero() == 0) a.heroHidden = true;
}

bool CGame::isHeroUnseen() {
  const CGame_Statics::InGame& a = state();
  return a.heroHidden || a.heroConcealed || a.heroInWater;
}
