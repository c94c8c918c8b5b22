// Zones and condition triggers: the invisible logic objects of a level. The
// cinematic zone (type 4) starts its cinematic and steers the camera in it;
// the zone of type 5 acts by its animation (checkpoint, level end, deadly
// zone, timed-action zone, posture zones, mission clock, shake, red pulse);
// the two-condition trigger (71) commands two targets; the sound cue (119),
// the conversation trigger (120) and the objective indicator (121) act once.
//
// Actor ids and kinds come from the level data: an id that names no actor
// makes its condition false and its command go nowhere.
#include <algorithm>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/actors/actor_access.h"
#include "game/actors/objects_common.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"

using namespace actors;

namespace {

constexpr int32_t kPlayState = 7;
constexpr int32_t kResultsSubState = 6;
constexpr int32_t kNeutralised = 70;
constexpr int32_t kFireKey = 5;
constexpr int32_t kScanlineMode = 1;
constexpr int32_t kCountdownIdle = -1;
constexpr int32_t kCountdownSent = -2;
constexpr int32_t kLevelMusicCue = 31;
constexpr int32_t kLastMusic = 11;
constexpr int32_t kCheckpointText = 67;
constexpr int32_t kCameraTimerMax = 31;
constexpr int32_t kShake = 6;
constexpr int32_t kPulseMark = 94;
constexpr int32_t kTimeBarPulse = 4;  // pulse entries 4 and 5: the time bar's opacity and step
constexpr int32_t kDeadlyHit = 49;
constexpr int32_t kStatLevelEnd = 11;
constexpr int32_t kLevelEndMusic = 9;
constexpr int32_t kSwitchType = 27;
constexpr int32_t kLeverType = 90;
constexpr int32_t kHighlightSound = 12;
constexpr int32_t kIndicatorSlot = 20;
constexpr int32_t kMovingPlatformType = 99;
// A checkpoint reached while the hero rides waits in this state and is
// taken once the ride is over, wherever it set him down.
constexpr int32_t kCheckpointWaiting = 1;

CGame_Statics::InGame& ingameStatics() { return gameStatics().ingame; }
int32_t frameCount() { return gameStatics().frame.frameCount; }
int32_t& hintKind() { return gameStatics().screens.hintPopupTimer; }
bool cinematicRunning() {
  const CGame_ScreenStatics& s = gameStatics().screens;
  return s.cinematicFrame >= 0 && s.cinematicTrack >= 0;
}
bool alerted() { return CGame::isAlerted(); }

// The hero with his collision box refreshed for a test.
CHero* heroForTest() {
  CHero* hero = actorStatics().hero;
  if (hero) hero->updateBoxes();
  return hero;
}

bool heroOverlaps(CActor* zoneActor) {
  CHero* hero = heroForTest();
  return hero && CActor::rectsOverlap(hero->box, zoneActor->zone);
}

// The hero rides something a restart would not put back under him: a lift
// carrying him, a moving platform he stands on (the restored hero is set on
// the floor before the platform lays its own), or a block that
// runs along its path (a restored path block starts its path again from
// home). A checkpoint taken then would bring him back in mid-air over the
// shaft or the gap, or on the floor below, with his ride gone.
bool heroRides(CHero* hero) {
  if (hero->onLift) return true;
  const CActor_Statics& s = actorStatics();
  for (int32_t i = 0; i < s.updateCount; ++i) {
    CActor* a = CActor::listAt(s.updateList, i);
    if (!a) continue;
    if (a->actorType == 68 && a->param(1) != -1 && CActor::isHeroAgainstBlock(a, 1)) return true;
    if (a->actorType == kMovingPlatformType && a->param(0) >= 0) {
      a->updateBoxes();
      if (CActor::rectsOverlap(hero->box, a->box)) return true;
    }
  }
  return false;
}

// The centre of the hero's box lies in the zone.
bool heroCentreInside(CActor* zoneActor, CHero* hero) {
  return hero && zoneActor->zoneContains((intAt(hero->box, 0) + intAt(hero->box, 2)) / 2,
                                         (intAt(hero->box, 1) + intAt(hero->box, 3)) / 2);
}

void setPulse(int32_t entry, int32_t value, int32_t step) {
  setIntAt(gameStatics().tables.pulse, entry, value);
  setIntAt(gameStatics().tables.pulse, entry + 1, step);
}

}  // namespace

// ---- Dispatch -----------------------------------------------------------------

void CActor::updateZoneType() {
  switch (actorType) {
    case 4:
      updateCinematicZone();
      break;
    case 5:
      updateZoneByAnim();
      break;
    case 71:
      updateTrigger();
      break;
    case 119:
      updateSoundCue();
      break;
    case 120:
      updateConversationTrigger();
      break;
    case 121:
      updateObjective();
      break;
    default:
      break;
  }
}

// ---- Type 4: cinematic zone ------------------------------------------------------

void CActor::updateCinematicZone() {
  updateZone();
  CHero* hero = heroForTest();
  if (!hero || !rectsOverlap(hero->box, zone) || !hero->isAlive() || !hero->isAttackable()) return;
  startOwnCinematic();
}

void CActor::updateCinematicCamera() {
  StaticClass* block = getStaticClass();
  CGame_Statics& g = block->CGame;
  if (g.screens.cinematicTrack < 0 || CGame::findCinematic(actorId) != g.screens.cinematicTrack) return;
  int32_t shakeX = 0, shakeY = 0;
  const int32_t shake = (frameCount() & 1) == 0 ? -kShake : kShake;
  switch (anim) {
    case 0:
    case 7:
      block->CHero.cameraRegionsOn = 1;
      cameraTimer = 0;
      break;
    case 1: {
      block->CHero.cameraRegionsOn = 0;
      cameraTimer = 0;
      CGame::setWholeLevelCameraBounds();
      break;
    }
    case 2:
      cameraTimer = std::max(0, cameraTimer - 1);
      break;
    case 3:
      cameraTimer = std::min(kCameraTimerMax, cameraTimer + 1);
      break;
    case 4:
      cameraTimer = kCameraTimerMax;
      break;
    case 5:
      cameraTimer = kCameraTimerMax;
      shakeX = shake;
      break;
    case 6:
      cameraTimer = kCameraTimerMax;
      shakeY = shake;
      break;
    default:
      break;
  }
  g.tables.focusX = x + shakeX;
  g.tables.focusY = y + shakeY;
  if (param(1) == 1 && g.ingame.cinematicSkip == 0) g.ingame.cinematicSkip = 1;
}

// ---- Type 5: zone by animation ------------------------------------------------------

void CActor::updateZoneByAnim() {
  updateZone();
  CHero* hero = heroForTest();
  const bool overlaps = hero && rectsOverlap(hero->box, zone);
  switch (anim) {
    case 1:
      if (overlaps || state == kCheckpointWaiting) applyZone();
      break;
    case 4:
    case 10:
      if (overlaps) applyZone();
      break;
    case 2: {
      const int32_t f = frameCount();
      if ((f & 1) == 0 && f % 39 <= 4) gameStatics().camera.shakeY = -5;
      break;
    }
    case 5: {
      const CActor_Statics& s = actorStatics();
      const int32_t n = s.updateCount;
      for (int32_t i = 0; i < n; ++i) {
        CActor* a = listAt(s.updateList, i);
        if (!a) continue;
        if (a->actorType == kLeverType && a->anim == 3) {
          a->updateBoxes();
          if (!rectsOverlap(a->box, zone)) continue;
          a->setAnim(9);
          a->queuedAnim = 12;
          CGame::playSoundOnce(kHighlightSound);
        } else if (a->actorType == kSwitchType) {
          a->updateBoxes();
          if (rectsOverlap(a->box, zone)) a->flipSwitch();
        }
      }
      if (overlaps) applyZone();
      break;
    }
    case 6:
      if (overlaps) {
        applyZone();
      } else {
        clearFlag(kFlagAlwaysActive);
        if (hero) hero->stopTimedAction();
      }
      break;
    case 7:
    case 8:
      if (anim == 7 ? overlaps : heroCentreInside(this, hero)) {
        applyZone();
      } else {
        clearFlag(kFlagAlwaysActive);
        if (hero) hero->clearPostureMode();
      }
      break;
    case 11: {
      int32_t v = frameCount() % 20;
      if (v > 10) v = 20 - v;
      const int32_t colour = static_cast<int32_t>((static_cast<uint32_t>(12 * v + 2) << 24) | 0xFF0000u);
      CGame::addElement(20, 0, CGame::kPlayfieldTop, CGame::kPlayfieldWidth, CGame::kPlayfieldHeight, colour, 0, 1, 2);
      break;
    }
    default:
      break;
  }
}

void CActor::applyZone() {
  CHero* hero = actorStatics().hero;
  switch (anim) {
    case 1:
      if (hero && hero->isAttackable() && !heroRides(hero)) {
        state = 0;
        done = 1;
        finish();
        actorStatics().lastCheckpointId = actorId;
        saveAllStates();
        objects::notice(kCheckpointText);
      } else {
        if (hero && heroRides(hero)) state = kCheckpointWaiting;
        clearFlag(kFlagDisabled);
      }
      break;
    case 2:
    case 11:
      clearFlag(kFlagDisabled);
      break;
    case 4: {
      CGame::playMusic(kLevelEndMusic, 1, true);
      // The counts since the last checkpoint join the night's first: the
      // level-end count takes the guards finished off or shot out of those
      // put down, and the night's allowance out of its alarms, over the
      // whole night, not only over what a checkpoint had committed.
      CGame::commitStats();
      CGame::recordStat(kStatLevelEnd);
      CGame::commitStats();
      CGame_Statics& g = gameStatics();
      g.frame.gameSubState = kResultsSubState;
      g.menus.menuSelection = 0;
      g.screens.unloadStep = 1;
      done = 1;
      finish();
      break;
    }
    case 5:
      if (hero) hero->onHit(this, kDeadlyHit, -1);
      done = 1;
      finish();
      break;
    case 6:
      if (!hero) break;
      if (!hero->isTimedActionRunning() && ingameStatics().alertMeter == 0) {
        hero->startTimedAction();
      } else if (alerted() || findEnemy(11, 0, 0) >= 0 || hero->sequenceEnemy) {
        switchOffLights();
      }
      break;
    case 7:
      if (hero && !hero->hasPostureMode()) hero->setPostureMode(1);
      break;
    case 8:
      if (hero && !hero->hasPostureMode()) {
        hero->setPostureMode(2);
        if (facingLeft) hero->setPlane(1);
      }
      break;
    case 10:
      gameStatics().frame.playTime = 0;
      ingameStatics().timeLimit = param(0);
      setPulse(kTimeBarPulse, kPulseMark, 1);
      done = 1;
      finish();
      break;
    default:
      break;
  }
}

void CActor::stopMissionClock() { ingameStatics().timeLimit = 0; }

// ---- Type 71: two-condition trigger --------------------------------------------------

void CActor::updateTrigger() {
  if (countdownA == kCountdownIdle) countdownA = checkCondition(param(1), param(0), param(4));
  if (countdownB == kCountdownIdle) countdownB = checkCondition(param(3), param(2), param(6));
  if (countdownA == kCountdownIdle && countdownB == kCountdownIdle) return;
  if (countdownA == kCountdownIdle || countdownB == kCountdownIdle) {
    countdownA = countdownB = kCountdownIdle;
    return;
  }
  // A is handled before B; a countdown of 0 sends its command this frame.
  struct Leg {
    int32_t& countdown;
    int32_t target;
    int32_t command;
  } legs[] = {{countdownA, param(5), param(8)}, {countdownB, param(7), param(9)}};
  for (Leg& leg : legs) {
    if (leg.countdown == 0) {
      if (leg.target >= 0) {
        if (CActor* target = actorAt(leg.target)) target->onCommand(leg.command, this);
      }
      leg.countdown = kCountdownSent;
    } else if (leg.countdown != kCountdownSent) {
      --leg.countdown;
    }
  }
  if (countdownA == kCountdownSent && countdownB == kCountdownSent) finish();
}

int32_t CActor::checkCondition(int32_t kind, int32_t id, int32_t value) {
  CHero* hero = actorStatics().hero;
  bool holds = false;
  switch (kind) {
    case 0:
      holds = true;
      break;
    case 1:
    case 5:
      if (CActor* tested = actorAt(id)) {
        tested->updateBoxes();
        updateZone();
        holds = rectsOverlap(tested->box, zone) && (kind == 1 || CGame::isKeyPressed(kFireKey));
      }
      break;
    case 2:
      holds = alerted();
      break;
    case 3:
      if (CActor* tested = actorAt(id)) {
        if (typeHasFlag(tested->actorType, 0x01)) {
          holds = tested->state == kNeutralised && liesDown(tested);
        } else {
          holds = tested->done || tested->activity == kFinished;
        }
      }
      break;
    case 4:
      if (CActor* tested = actorAt(id)) holds = tested->listed != 0;
      break;
    case 6:
      holds = CGame::isHeroUnseen();
      break;
    case 7:
      holds = !CGame::isHeroUnseen();
      break;
    case 8:
      holds = hero && hero->weapon != 0;
      break;
    case 9:
      holds = hero && hero->weapon == 0;
      break;
    case 10:
      holds = gameStatics().screens.renderMode == kScanlineMode;
      break;
    case 11:
      holds = gameStatics().screens.renderMode != kScanlineMode;
      break;
    default:
      break;
  }
  return holds ? value : -1;
}

// ---- Type 119: sound cue --------------------------------------------------------------

void CActor::updateSoundCue() {
  if (done || gameStatics().frame.gameState != kPlayState) return;
  done = 1;
  const int32_t id = param(0);
  const int32_t loops = param(1) > 0 ? param(1) : -1;
  if (id < 0) {
    CGame::stopMusic();
  } else if (id == kLevelMusicCue) {
    CGame::playLevelMusic();
  } else if (id <= kLastMusic) {
    CGame::playMusic(id, loops, true);
  } else {
    CGame::playSound(0, id, loops, false);
  }
}

// ---- Type 120: conversation trigger ------------------------------------------------------

void CActor::updateConversationTrigger() {
  bool fires;
  if (cinematicRunning()) {
    if (gameStatics().ingame.cinematicSkip == 2) return;
    fires = isOnScreen(gameStatics().camera.cameraX, gameStatics().camera.cameraY);
  } else {
    updateZone();
    fires = heroOverlaps(this) && (facingLeft || !alerted());
  }
  CHero* hero = actorStatics().hero;
  if (!fires || gameStatics().screens.conversationActive || !hero || !hero->isAlive()) return;
  // The trigger only finishes: it stays enabled and keeps its visibility
  // (the conversation's start hides the record it opens, so the two flags
  // are put back).
  const int32_t keptFlags = flags & (kFlagDisabled | kFlagVisible);
  CGame::startConversation(actorId);
  flags = (flags & ~(kFlagDisabled | kFlagVisible)) | keptFlags;
  finish();
  done = 1;
}

// ---- Type 121: objective and hint indicator ---------------------------------------------------

void CActor::updateObjective() {
  const int32_t kind = param(0);
  if (kind == 6 && param(1) == 58 && gameStatics().menus.unlimitedItems) {
    deactivate();
    return;
  }
  const bool hintsOff = saveByte(51) == 1;
  if (state == 0) {
    setState(1);
    if (kind == 2) {
      hintKind() = 3;
    } else if (kind == 6 && saveByte(51) == 0) {
      hintKind() = 1;
      gameStatics().screens.hintTimer = 0;
    }
  }
  if (kind == 2 || kind == 6) {
    if (kind == 6 && hintsOff) hintKind() = 0;
    if (state == 1 && hintKind() == 0) deactivate();
    return;
  }
  const int32_t frames = param(2);
  if (frames == 0 || frames == -1) return;
  if (kind == 0 && param(6) != -1) {
    if (CActor* target = actorAt(param(6))) {
      if (!target->canAct()) stateTimer = frames + 1;
      setFlag(kFlagAlwaysActive);
      setPosition(target->x, target->y - 65);
    }
  }
  if (stateTimer++ > frames) {
    deactivate();
    if (ASpriteEx* s = static_cast<ASpriteEx*>(objectAt(gameStatics().screens.sprites, kIndicatorSlot))) s->resetAnims();
  }
}

// ---- The alert meter as the level objects ask it --------------------------------------

bool CActor::isAlertRaised() { return CGame::isAlerted(); }
