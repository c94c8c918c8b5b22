// Zones of type 5 (checkpoint, level end, deadly zone, timed-action zone,
// posture zones, mission clock, shake, red pulse) and the cinematic zone of
// type 4 with its camera step.
#include <gtest/gtest.h>

#include "tests/game/actors/zone_fixture.h"

namespace {

using zonefix::zoned;

class ZoneEffects : public ZoneTest {
 protected:
  // Zone 0: type 5 in an animation over (100..300, 100..300); hero last.
  void zoneLevel(int16_t anim, std::vector<int16_t> params = {}, int16_t flags = 0x08,
                 std::vector<testdata::ActorRecord> more = {}) {
    std::vector<testdata::ActorRecord> records = {zoned(5, 200, 200, anim, {-100, -100, 100, 100}, params, flags)};
    for (auto& r : more) records.push_back(r);
    records.push_back(actorfix::record(7, 600, 390, 0x08, zonefix::kSlot));
    startLevel(records);
    zone()->updateZone();
  }
  CActor* zone() { return actor(0); }
  void heroInside() { placeHero(200, 250); }
  void heroOutside() { placeHero(600, 390); }
};

TEST_F(ZoneEffects, ACheckpointSavesEveryActorOnceAndPostsItsNotice) {
  zoneLevel(1, {}, 0x08, {actorfix::record(40, 50, 50)});
  CActor* other = actor(1);
  heroInside();
  other->setPosition(77, 88);
  zone()->updateByType();
  EXPECT_TRUE(zone()->done);
  EXPECT_EQ(zone()->activity, CActor::kFinished);
  EXPECT_EQ(statics()->CActor.lastCheckpointId, 0);
  EXPECT_EQ(other->snapshot->elements()[4], 77);
  // The zone's own snapshot holds it finished: a restart does not repeat it.
  EXPECT_EQ(zone()->snapshot->elements()[6], CActor::kFinished);
  EXPECT_EQ(liveElements(), (std::vector<std::vector<int32_t>>{{14, 67, 0, 0, 0, 0, 0, 34, 1}}));
}

TEST_F(ZoneEffects, ACheckpointReachedByADyingHeroOnlyClearsItsDisabledFlag) {
  zoneLevel(1, {}, 0x0A);
  heroInside();
  hero()->hitPoints = 0;
  zone()->updateByType();
  EXPECT_FALSE(zone()->done);
  EXPECT_EQ(zone()->activity, CActor::kActive);
  EXPECT_FALSE(zone()->hasFlag(CActor::kFlagDisabled));
  EXPECT_TRUE(liveElements().empty());
}

TEST_F(ZoneEffects, TheShakeZoneShakesOnEvenFramesAtTheStartOfEach39FrameCycle) {
  zoneLevel(2);
  heroOutside();  // the shake does not depend on the hero
  const std::vector<std::pair<int32_t, bool>> cases = {{0, true},   {2, true},  {4, true},  {1, false},
                                                       {3, false},  {6, false}, {39, false}, {40, true},
                                                       {42, true},  {44, false}, {78, true}, {83, false}};
  for (const auto& [frame, shakes] : cases) {
    statics()->CGame.frame.frameCount = frame;
    statics()->CGame.camera.shakeY = 0;
    zone()->updateByType();
    EXPECT_EQ(statics()->CGame.camera.shakeY, shakes ? -5 : 0) << "frame " << frame;
  }
}

TEST_F(ZoneEffects, TheLevelEndOpensTheResultsAndStartsTheUnload) {
  zoneLevel(4);
  heroOutside();
  statics()->CGame.frame.gameSubState = 1;
  zone()->updateByType();
  EXPECT_EQ(statics()->CGame.frame.gameSubState, 1);
  statics()->CGame.menus.menuSelection = 5;
  heroInside();
  zone()->updateByType();
  EXPECT_EQ(statics()->CGame.frame.gameSubState, 6);
  EXPECT_EQ(statics()->CGame.menus.menuSelection, 0);
  EXPECT_EQ(statics()->CGame.screens.unloadStep, 1);
  EXPECT_TRUE(zone()->done);
  EXPECT_EQ(zone()->activity, CActor::kFinished);
}

// The level end counts the whole night: the guards finished off (kind 2)
// and shot (kind 3) come out of those put down (kind 1), and the night's
// allowance out of its alarms (kind 4), whether they happened before the
// last checkpoint (committed there) or after it (still pending).
TEST_F(ZoneEffects, TheLevelEndCountsWhatHappenedSinceTheLastCheckpointWithTheRest) {
  struct Case {
    const char* name;
    std::vector<int32_t> committed;  // recorded, then a checkpoint
    std::vector<int32_t> pending;    // recorded since
    int32_t knockedOut, finishedOff, shot, extraAlarms;
  };
  const Case cases[] = {
      {"no checkpoint", {}, {1, 1, 1, 2, 3, 4, 4}, 1, 1, 1, 1},
      {"a checkpoint between", {1, 1, 2, 4}, {1, 3}, 1, 1, 1, 0},
      {"all before the checkpoint", {1, 1, 2, 4, 4}, {}, 1, 1, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zoneLevel(4);
    statics()->CGame.loading.currentLevel = 0;
    IntArray* allowance = statics()->CGame.tables.alarmAllowance;
    ASSERT_TRUE(allowance && allowance->length > 0 && allowance->elements()[0] == 1) << "one alarm allowed";
    CGame::resetStats();
    for (int32_t k : c.committed) CGame::recordStat(k);
    CGame::commitStats();
    for (int32_t k : c.pending) CGame::recordStat(k);
    heroInside();
    zone()->updateByType();
    ASSERT_EQ(statics()->CGame.frame.gameSubState, 6);
    auto row = [&](int32_t i) { return static_cast<IntArray*>(statics()->CGame.tables.stats->elements()[i])->elements()[0]; };
    EXPECT_EQ(row(1), c.knockedOut) << "guards put down, neither finished off nor shot";
    EXPECT_EQ(row(2), c.finishedOff);
    EXPECT_EQ(row(3), c.shot);
    EXPECT_EQ(row(4), c.extraAlarms) << "alarms beyond the allowance";
  }
}

TEST_F(ZoneEffects, ADeadlyZoneFlipsTheSwitchesAndSetsOffTheLeversInItOnce) {
  // Actors 1..4: a switch and a lever inside, a switch outside, a lever in
  // another animation inside.
  zoneLevel(5, {}, 0x08,
            {zoned(27, 180, 250, 1, {-10, -10, 10, 10}), zoned(90, 220, 250, 3, {-10, -10, 10, 10}),
             zoned(27, 500, 250, 0, {-10, -10, 10, 10}), zoned(90, 240, 250, 2, {-10, -10, 10, 10})});
  heroOutside();
  CActor::buildActiveLists(0, 0);
  zone()->updateByType();
  EXPECT_EQ(actor(1)->anim, 7);
  EXPECT_EQ(actor(1)->queuedAnim, 13);
  EXPECT_EQ(actor(2)->anim, 9);
  EXPECT_EQ(actor(2)->queuedAnim, 12);
  EXPECT_EQ(actor(3)->anim, 0);
  EXPECT_EQ(actor(4)->anim, 2);
  // A second frame flips nothing again: a switch flips once.
  actor(1)->setAnim(1);
  zone()->updateByType();
  EXPECT_EQ(actor(1)->anim, 1);
  EXPECT_EQ(zone()->activity, CActor::kActive);
  heroInside();
  zone()->updateByType();
  EXPECT_TRUE(zone()->done);
  EXPECT_EQ(zone()->activity, CActor::kFinished);
}

TEST_F(ZoneEffects, TheTimedActionZoneStartsTheActionAndEndsOnAlarmOrABody) {
  zoneLevel(6, {}, 0x0C, {actorfix::record(10, 150, 279, 0x08, zonefix::kSlot, 0, {-1, 1}),
                          actorfix::record(11, 500, 279, 0x08, zonefix::kSlot, 0, {-1, 1})});
  heroInside();
  // Not running, calm: the action starts (-2 armed becomes 0, else 20).
  hero()->timedAction = -1;
  zone()->updateByType();
  EXPECT_EQ(hero()->timedAction, 20);
  hero()->timedAction = -2;
  zone()->updateByType();
  EXPECT_EQ(hero()->timedAction, 0);
  // Running and calm: nothing changes.
  zone()->updateByType();
  EXPECT_EQ(hero()->timedAction, 0);
  EXPECT_EQ(zone()->activity, CActor::kActive);
  // The hero leaves: the zone drops its always-active flag and the action stops.
  heroOutside();
  zone()->updateByType();
  EXPECT_FALSE(zone()->hasFlag(CActor::kFlagAlwaysActive));
  EXPECT_EQ(hero()->timedAction, -1);
  // The alert meter above 0 while inside ends the zone: the movers in it drive off.
  heroInside();
  ingame().alertMeter = 10;
  zone()->updateByType();
  EXPECT_EQ(actor(1)->state, 2);
  EXPECT_EQ(actor(2)->state, 0);
  EXPECT_TRUE(zone()->done);
  EXPECT_EQ(zone()->activity, CActor::kFinished);
  EXPECT_TRUE(zone()->hasFlag(CActor::kFlagDisabled));
}

TEST_F(ZoneEffects, PostureZonesGiveTheHeroAModeWhileHeStaysInside) {
  struct Case {
    int16_t anim;
    int16_t flags;
    int32_t heroX, heroY;
    int32_t mode;   // the hero's posture mode afterwards
    int32_t plane;  // his plane afterwards
  };
  const Case cases[] = {
      {7, 0x08, 200, 250, 1, 2},
      {7, 0x08, 305, 250, 1, 2},  // the box reaches into the zone
      {8, 0x08, 200, 250, 2, 2},
      {8, 0x09, 200, 250, 2, 1},  // a zone facing left puts him on plane 1
      {8, 0x08, 305, 250, 0, 2},  // the box's centre is outside
      {7, 0x08, 600, 390, 0, 2},
  };
  for (const Case& c : cases) {
    zoneLevel(c.anim, {}, c.flags);
    hero()->setPlane(2);
    hero()->postureMode = 0;
    placeHero(c.heroX, c.heroY);
    zone()->setFlag(CActor::kFlagAlwaysActive);
    zone()->updateByType();
    EXPECT_EQ(hero()->postureMode, c.mode) << "anim " << c.anim << " at " << c.heroX;
    EXPECT_EQ(hero()->plane(), c.plane) << "anim " << c.anim << " at " << c.heroX;
    EXPECT_EQ(zone()->hasFlag(CActor::kFlagAlwaysActive), c.mode != 0) << "anim " << c.anim;
  }
  // A mode already held is kept.
  zoneLevel(8);
  heroInside();
  hero()->postureMode = 1;
  zone()->updateByType();
  EXPECT_EQ(hero()->postureMode, 1);
}

TEST_F(ZoneEffects, TheMissionClockStartsOnEntryAndStopsOnDisable) {
  zoneLevel(10, {90});
  statics()->CGame.frame.playTime = 12345;
  heroInside();
  zone()->updateByType();
  EXPECT_EQ(ingame().timeLimit, 90);
  EXPECT_EQ(statics()->CGame.frame.playTime, 0);
  EXPECT_EQ(statics()->CGame.tables.pulse->elements()[4], 94);
  EXPECT_EQ(statics()->CGame.tables.pulse->elements()[5], 1);
  EXPECT_EQ(zone()->activity, CActor::kFinished);
  // Disable switches the clock off instead of disabling the zone.
  zone()->onCommand(1, nullptr);
  EXPECT_EQ(ingame().timeLimit, 0);
  EXPECT_FALSE(zone()->hasFlag(CActor::kFlagDisabled));
  // Any other command applies the effect at once, wherever the hero is.
  heroOutside();
  zone()->onCommand(2, nullptr);
  EXPECT_EQ(ingame().timeLimit, 90);
}

TEST_F(ZoneEffects, TheRedPulseSwingsItsAlphaOverTwentyFrames) {
  zoneLevel(11, {}, 0x0A);
  const std::vector<std::pair<int32_t, uint32_t>> cases = {{0, 2}, {5, 62}, {10, 122}, {11, 110}, {15, 62}, {25, 62}};
  for (const auto& [frame, alpha] : cases) {
    statics()->CGame.frame.frameCount = frame;
    for (int32_t i = 0; i < 40; ++i) static_cast<IntArray*>(tables().elements->elements()[i])->elements()[7] = 0;
    zone()->updateByType();
    const int32_t colour = static_cast<int32_t>(alpha << 24 | 0xFF0000u);
    EXPECT_EQ(liveElements(), (std::vector<std::vector<int32_t>>{{20, 0, 60, 800, 420, colour, 0, 1, 2}}))
        << "frame " << frame;
  }
  // Its effect only enables it.
  zone()->applyZone();
  EXPECT_FALSE(zone()->hasFlag(CActor::kFlagDisabled));
}

class CinematicZone : public ZoneEffects {
 protected:
  // Cinematic 0 is owned by actor 0 (the zone), cinematic 1 by actor 1.
  void ownCinematics() {
    ObjectArray* tracks = newObjectArray(nullptr, 2);
    statics()->CGame.loading.cinematicTrackValues = tracks;
    for (int32_t c = 0; c < 2; ++c) {
      IntArray* ids = newIntArray(1);
      ids->elements()[0] = c;
      statics()->CGame.loading.cinematicTrackValues->elements()[c] = ids;
    }
  }
};

TEST_F(CinematicZone, TheZoneFinishesWhenALivingHeroEntersIt) {
  startLevel({zoned(4, 200, 200, 0, {-100, -100, 100, 100}), actorfix::record(7, 600, 390, 0x08, zonefix::kSlot)});
  CActor* z = actor(0);
  placeHero(600, 390);
  z->updateByType();
  EXPECT_EQ(z->activity, CActor::kActive);
  placeHero(200, 250);
  hero()->hitPoints = 0;
  z->updateByType();
  EXPECT_EQ(z->activity, CActor::kActive);
  hero()->hitPoints = 100;
  z->updateByType();
  EXPECT_EQ(z->activity, CActor::kFinished);
}

TEST_F(CinematicZone, TheCameraStepFollowsTheZoneByItsAnimation) {
  struct Case {
    int16_t anim;
    int32_t timerBefore, timerAfter;
    int32_t regions;  // -1: unchanged
    int32_t frame;
    int32_t focusX, focusY;
  };
  const Case cases[] = {
      {0, 9, 0, 1, 0, 200, 200},   {7, 9, 0, 1, 0, 200, 200},    {1, 9, 0, 0, 0, 200, 200},
      {2, 9, 8, -1, 0, 200, 200},  {2, 0, 0, -1, 0, 200, 200},   {3, 9, 10, -1, 0, 200, 200},
      {3, 31, 31, -1, 0, 200, 200}, {4, 3, 31, -1, 0, 200, 200}, {5, 3, 31, -1, 0, 194, 200},
      {5, 3, 31, -1, 1, 206, 200}, {6, 3, 31, -1, 2, 200, 194},  {8, 3, 3, -1, 0, 200, 200},
  };
  for (const Case& c : cases) {
    startLevel({zoned(4, 200, 200, c.anim, {-100, -100, 100, 100}, {0, 1}), actorfix::record(40, 0, 0)});
    ownCinematics();
    statics()->CGame.screens.cinematicTrack = 0;
    statics()->CGame.frame.frameCount = c.frame;
    statics()->CGame.ingame.cinematicSkip = 0;
    statics()->CHero.cameraRegionsOn = 5;
    CActor* z = actor(0);
    z->cameraTimer = c.timerBefore;
    z->updateCinematicCamera();
    EXPECT_EQ(z->cameraTimer, c.timerAfter) << "anim " << c.anim;
    EXPECT_EQ(statics()->CHero.cameraRegionsOn, c.regions == -1 ? 5 : c.regions) << "anim " << c.anim;
    EXPECT_EQ(tables().focusX, c.focusX) << "anim " << c.anim;
    EXPECT_EQ(tables().focusY, c.focusY) << "anim " << c.anim;
    EXPECT_EQ(statics()->CGame.ingame.cinematicSkip, 1) << "anim " << c.anim;
  }
  // Animation 1 opens the camera to the whole level.
  EXPECT_EQ(camera().cameraMaxX, 30 * 40 - 800);
  EXPECT_EQ(camera().cameraMaxY, 20 * 40 - 420);
  // Another cinematic running: nothing; a requested skip is kept.
  startLevel({zoned(4, 300, 300, 4, {-100, -100, 100, 100}, {0, 1}), actorfix::record(40, 0, 0)});
  ownCinematics();
  statics()->CGame.screens.cinematicTrack = 1;
  actor(0)->updateCinematicCamera();
  EXPECT_EQ(actor(0)->cameraTimer, 0);
  EXPECT_EQ(tables().focusX, 200);
  statics()->CGame.screens.cinematicTrack = 0;
  statics()->CGame.ingame.cinematicSkip = 2;
  actor(0)->updateCinematicCamera();
  EXPECT_EQ(statics()->CGame.ingame.cinematicSkip, 2);
  EXPECT_EQ(tables().focusX, 300);
}

}  // namespace
