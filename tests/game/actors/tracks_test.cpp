// Cinematic tracks: actors joining a cinematic, following their keys frame
// by frame, leaving it with their clean-up, and the level's frame while a
// cinematic runs. Cinematics are loaded through the level loading's reader
// and played through the cinematic control.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/game/actors/actor_fixture.h"
#include "tests/support/data_writers.h"

namespace {

using actorfix::record;
using Key = std::array<uint8_t, 8>;

Key key(int time, int x, int y, int flags = 0, int anim = 0, int param = 255) {
  return {static_cast<uint8_t>(time),
          static_cast<uint8_t>(anim),
          static_cast<uint8_t>(param),
          static_cast<uint8_t>((x >> 8) & 0xFF),
          static_cast<uint8_t>(x & 0xFF),
          static_cast<uint8_t>((y >> 8) & 0xFF),
          static_cast<uint8_t>(y & 0xFF),
          static_cast<uint8_t>(flags)};
}

struct Track {
  int16_t actor;
  std::vector<Key> keys;
};
struct Scene {
  int16_t length;
  std::vector<Track> tracks;
};

class CinematicTracks : public ActorTest {
 protected:
  // The level's path (none) and cinematic sections, read by the loader.
  void loadScenes(const std::vector<Scene>& scenes) {
    testdata::Bytes bytes;
    bytes.push_back(0);
    bytes.push_back(static_cast<uint8_t>(scenes.size()));
    for (const Scene& s : scenes) {
      testdata::putU16(bytes, static_cast<uint16_t>(s.length));
      bytes.push_back(static_cast<uint8_t>(s.tracks.size()));
      for (const Track& t : s.tracks) {
        testdata::putU16(bytes, static_cast<uint16_t>(t.actor));
        bytes.push_back(static_cast<uint8_t>(t.keys.size()));
        for (const Key& k : t.keys) bytes.insert(bytes.end(), k.begin(), k.end());
      }
    }
    putData(bytes);
    CGame::readPathsAndCinematics();
    ASSERT_EQ(getPendingException(), nullptr);
    screens().cinematicTrack = -1;
    screens().cinematicFrame = -1;
  }
  CGame_Statics::InGame& ingame() { return statics()->CGame.ingame; }
  bool running() { return screens().cinematicTrack >= 0 && screens().cinematicFrame >= 0; }
  void step() { CGame::stepCinematic(statics()->CGame.camera.cameraX, statics()->CGame.camera.cameraY); }
  void pressRightSoftKey() {
    statics()->CGame.keys.keysPressed = 1u << 19;
    statics()->CGame.keys.keysHeld = 1u << 19;
  }
};

// Linear motion between keys: x after each played frame.
TEST_F(CinematicTracks, ActorsMoveLinearlyBetweenKeysAndStandOnThem) {
  struct Case {
    std::vector<Key> keys;
    int16_t length;
    std::vector<int32_t> xs;  // x after frames 0, 1, ...
  };
  const std::vector<Case> cases = {
      // 10 px a frame from 100 to 200, then it stands.
      {{key(0, 100, 50), key(10, 200, 50)}, 13, {100, 110, 120, 130, 140, 150, 160, 170, 180, 190, 200, 200, 200}},
      // 2560 / 3 = 853 in 1/256 px: 3, 6, then exactly 10 on the key.
      {{key(0, 0, 50), key(3, 10, 50)}, 5, {0, 3, 6, 10, 10}},
      // Leftwards: the speed truncates toward zero.
      {{key(0, 10, 50), key(3, 0, 50)}, 4, {10, 6, 3, 0}},
      // A single key sets the actor once.
      {{key(0, 70, 50)}, 3, {70, 70, 70}},
  };
  for (size_t c = 0; c < cases.size(); ++c) {
    SCOPED_TRACE(c);
    startLevel({record(40, 300, 300)});
    loadScenes({{cases[c].length, {{0, cases[c].keys}}}});
    actor(0)->startOwnCinematic();
    for (size_t f = 0; f < cases[c].xs.size(); ++f) {
      step();
      EXPECT_EQ(actor(0)->x, cases[c].xs[f]) << "frame " << f;
    }
    EXPECT_FALSE(running());
    EXPECT_EQ(actor(0)->cineTrack, -1);
  }
}

TEST_F(CinematicTracks, BeforeItsFirstKeyAnActorKeepsItsSpeeds) {
  startLevel({record(40, 300, 300), record(40, 100, 200)});
  loadScenes({{6, {{0, {key(0, 300, 300)}}, {1, {key(3, 50, 200), key(5, 60, 200)}}}}});
  actor(1)->vx = 512;
  actor(0)->startOwnCinematic();
  std::vector<int32_t> xs;
  for (int f = 0; f < 6; ++f) {
    step();
    xs.push_back(actor(1)->x);
  }
  EXPECT_EQ(xs, (std::vector<int32_t>{102, 104, 106, 50, 55, 60}));
}

TEST_F(CinematicTracks, KeyFlagsSetVisibilityFacingAnimationAndKeepPosition) {
  startLevel({record(40, 300, 300, 0x00), record(121, 10, 10, 0x08, -1, 0, {5, 6})});
  loadScenes({{6,
               {{0,
                 {key(0, 100, 40, 0x01, 3), key(2, 200, 40, 0x02 | 0x10, 4), key(4, 300, 40, 0, 5)}},
                {1, {key(1, 10, 10, 0x02, 0, 77), key(2, 10, 10, 0, 0, 255)}}}}});
  CActor* a = actor(0);
  CActor* indicator = actor(1);
  a->startOwnCinematic();
  step();  // frame 0: at 100, facing left, visible, animation 3
  EXPECT_EQ(a->x, 100);
  EXPECT_TRUE(a->facingLeft);
  EXPECT_TRUE(a->hasFlag(CActor::kFlagVisible));
  EXPECT_EQ(a->anim, 3);
  EXPECT_EQ(a->vx, 0);  // the next key keeps its position: no move toward it
  step();
  EXPECT_EQ(indicator->params->elements()[1], 77);
  EXPECT_FALSE(indicator->hasFlag(CActor::kFlagVisible));
  step();  // frame 2: the key keeps the position, hides and faces right
  EXPECT_EQ(a->x, 100);
  EXPECT_FALSE(a->hasFlag(CActor::kFlagVisible));
  EXPECT_FALSE(a->facingLeft);
  EXPECT_EQ(a->anim, 4);
  EXPECT_EQ(indicator->params->elements()[1], 77);  // 255 leaves the parameter
  step();  // the leg to 300 starts from where the actor stood
  EXPECT_EQ(a->x, 200);
  step();
  EXPECT_EQ(a->x, 300);
  EXPECT_TRUE(a->hasFlag(CActor::kFlagVisible));
}

TEST_F(CinematicTracks, AnEnableKeyCommandsTheActor) {
  startLevel({record(40, 300, 300), record(40, 10, 10, 0x0A)});
  loadScenes({{3, {{0, {key(0, 300, 300)}}, {1, {key(1, 10, 10, 0x20)}}}}});
  actor(1)->activity = CActor::kFinished;
  actor(0)->startOwnCinematic();
  step();
  EXPECT_TRUE(actor(1)->hasFlag(CActor::kFlagDisabled));
  step();
  EXPECT_FALSE(actor(1)->hasFlag(CActor::kFlagDisabled));
  EXPECT_EQ(actor(1)->activity, CActor::kEnabledAgain);
}

// Leaving at a key: 0x04 finishes the actor without the clean-up, 0x08 runs
// the clean-up (a cinematic zone becomes done); both together leave at once.
TEST_F(CinematicTracks, LeavingKeysTakeTheActorOut) {
  struct Case {
    int flags;
    bool doneAfter;
    int32_t activityAfter;
  };
  for (const Case& c : std::vector<Case>{{0x04, false, CActor::kFinished},
                                         {0x08, true, CActor::kActive},
                                         {0x0C, false, CActor::kFinished}}) {
    SCOPED_TRACE(c.flags);
    startLevel({record(40, 300, 300), record(4, 10, 10)});
    loadScenes({{5, {{0, {key(0, 300, 300)}}, {1, {key(1, 20, 10, c.flags), key(3, 60, 10)}}}}});
    CActor* zone = actor(1);
    zone->activity = CActor::kActive;
    actor(0)->startOwnCinematic();
    step();
    step();
    EXPECT_EQ(zone->cineTrack, -1);
    EXPECT_EQ(zone->done, c.doneAfter ? 1 : 0);
    EXPECT_EQ(zone->activity, c.activityAfter);
    step();  // out of the cinematic: its track moves it no further
    EXPECT_EQ(zone->x, 20);
  }
}

TEST_F(CinematicTracks, TheOwnerFinishesButPlaysItsTrackToTheEnd) {
  startLevel({record(40, 0, 300, 0x0C)});
  loadScenes({{3, {{0, {key(0, 0, 300), key(2, 20, 300)}}}}});
  setActiveRect(500, 500, 600, 600);  // nowhere near the actor
  actor(0)->startOwnCinematic();
  EXPECT_EQ(actor(0)->activity, CActor::kFinished);
  EXPECT_FALSE(actor(0)->hasFlag(CActor::kFlagAlwaysActive));
  EXPECT_EQ(ingame().cinematicStarter, 0);
  step();
  step();
  EXPECT_EQ(actor(0)->listed, 1);
  EXPECT_EQ(actor(0)->x, 10);
}

TEST_F(CinematicTracks, TheFrameListsTrackActorsAndTheOthersByTheUsualTest) {
  startLevel({record(40, 300, 300),
              record(40, 100, 100),               // 1 ordinary, in the active area
              record(4, 100, 100),                // 2 a zone outside the cinematic
              record(40, 5000, 5000),             // 3 a track actor far away
              record(120, 100, 100, 0x0C)});      // 4 a conversation trigger track
  loadScenes({{10, {{0, {key(0, 300, 300)}}, {3, {key(5, 5000, 5000)}}, {4, {key(5, 100, 100)}}}}});
  actor(2)->activity = CActor::kActive;
  actor(0)->startOwnCinematic();
  step();
  CActor_Statics& s = statics()->CActor;
  EXPECT_EQ(listIds(s.updateList, s.updateCount), (std::vector<int32_t>{0, 1, 3, 4}));
  EXPECT_EQ(actor(2)->listed, 0);
  // A skip request finishes the conversation trigger instead of listing it.
  ingame().cinematicSkip = 2;
  step();
  EXPECT_EQ(listIds(s.updateList, s.updateCount), (std::vector<int32_t>{0, 1, 3}));
  EXPECT_EQ(actor(4)->done, 1);
  EXPECT_EQ(actor(4)->activity, CActor::kFinished);
  EXPECT_FALSE(actor(4)->hasFlag(CActor::kFlagAlwaysActive));
}

TEST_F(CinematicTracks, TheRightSoftKeyAsksForASkipOnlyWhenOffered) {
  for (int32_t offered : {0, 1, 2}) {
    SCOPED_TRACE(offered);
    startLevel({record(40, 300, 300)});
    loadScenes({{10, {{0, {key(0, 300, 300)}}}}});
    actor(0)->startOwnCinematic();
    ingame().cinematicSkip = offered;
    pressRightSoftKey();
    step();
    EXPECT_EQ(ingame().cinematicSkip, offered == 0 ? 0 : 2);
  }
}

TEST_F(CinematicTracks, JoiningPlacesTheOwnerZoneAndFreesFootprints) {
  testdata::MapData map = plainMap(30, 12);
  for (int col = 0; col < 6; ++col) map.layers[2].at(col, 1) = 0x41;
  installMap(map);
  startLevel({record(4, 10, 10), record(99, 117, 83), record(4, 10, 10)});
  camera().cameraX = 40;
  camera().cameraY = 20;
  loadScenes({{5, {{0, {key(2, 300, 200, 0), key(4, 0, 0)}}, {1, {}}}},
              {5, {{2, {key(2, 300, 200, 0x10)}}}}});
  CActor* zone = actor(0);
  zone->startOwnCinematic();
  EXPECT_EQ(zone->x, 300);  // placed on key 0 at once, before its time
  EXPECT_EQ(zone->y, 200);
  // Column 1 to 4 of row 1 (1 x 4 tiles at (40, 40)) lose the mark.
  EXPECT_EQ(collisionCell(0, 1), 0x41);
  for (int col = 1; col < 5; ++col) EXPECT_EQ(collisionCell(col, 1), 1) << col;
  EXPECT_EQ(collisionCell(5, 1), 0x41);
  // An owner zone whose first key keeps its position goes to the view centre.
  CGame::stopCinematic(true);
  actor(2)->startOwnCinematic();
  EXPECT_EQ(actor(2)->x, 440);
  EXPECT_EQ(actor(2)->y, 230);
}

TEST_F(CinematicTracks, ABlockLeavesItsFootprintForTheCinematicAndTakesItAgainAtTheEnd) {
  testdata::MapData map = plainMap(30, 12);
  for (int col = 0; col < 30; ++col) map.layers[2].at(col, 10) = 1;
  installMap(map);
  // A block (2 x 2 tiles, columns 2-3 and rows 8-9 at (119, 399)) holding
  // its place; the cinematic moves it 80 px right.
  startLevel({record(40, 300, 300), record(68, 119, 399, 0x08, -1, 0, {1, -1})});
  loadScenes({{3, {{0, {key(0, 300, 300)}}, {1, {key(0, 119, 399), key(2, 199, 399)}}}}});
  auto marked = [this](int col, int row) {
    const int16_t cell = collisionCell(col, row);
    return cell != -1 && (cell & 0x40) != 0;
  };
  ASSERT_TRUE(marked(2, 8));
  ASSERT_TRUE(marked(3, 9));
  actor(0)->startOwnCinematic();
  EXPECT_FALSE(marked(2, 8));
  EXPECT_FALSE(marked(3, 9));
  for (int f = 0; f < 3; ++f) step();
  EXPECT_FALSE(running());
  EXPECT_EQ(actor(1)->x, 199);
  EXPECT_FALSE(marked(2, 8));
  EXPECT_TRUE(marked(4, 8));
  EXPECT_TRUE(marked(5, 9));
}

TEST_F(CinematicTracks, TheOwnerZonePlacesItselfByItsAnimation) {
  struct Case {
    int32_t anim;
    int32_t cameraTimer;  // -1 unchanged
    int32_t x, y;
  };
  const std::vector<Case> cases = {
      {0, 0, 120, 80}, {1, 0, 120, 80}, {3, 0, 120, 80}, {2, 31, 120, 80}, {4, 31, 120, 80},
      {5, 31, 120, 80}, {6, 31, 120, 80}, {7, -1, 650, 330}, {8, -1, 5, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.anim);
    startLevel({record(4, 10, 10)});
    CActor* zone = actor(0);
    zone->anim = c.anim;
    zone->cameraTimer = 9;
    zone->setPosition(5, 6);
    zone->xFixed = 120 << 8;
    zone->yFixed = 80 << 8;
    statics()->CGame.tables.focusX = 650;
    statics()->CGame.tables.focusY = 330;
    zone->placeCinematicZone();
    EXPECT_EQ(zone->cameraTimer, c.cameraTimer == -1 ? 9 : c.cameraTimer);
    EXPECT_EQ(zone->x, c.x);
    EXPECT_EQ(zone->y, c.y);
  }
}

TEST_F(CinematicTracks, TheEndCleanUpByType) {
  startLevel({record(40, 300, 300),
              record(4, 10, 10),       // 1 zone: done
              record(9, 50, 105),      // 2 guard in animation 8: neutralised on its tile row
              record(9, 90, 61),       // 3 guard standing: only the row
              record(12, 10, 10),      // 4 watcher: state 0
              record(40, 10, 10)});    // 5 skipped: left as it is
  for (int32_t i = 1; i <= 5; ++i) actor(i)->cineTrack = i;
  actor(2)->anim = 8;
  actor(2)->hitPoints = 100;
  actor(3)->anim = 1;
  actor(3)->setPosition(90, 61);
  actor(2)->setPosition(50, 105);
  actor(4)->state = 3;
  for (int32_t i = 1; i <= 4; ++i) actor(i)->endCinematic(false, false);
  actor(5)->endCinematic(false, true);
  EXPECT_EQ(actor(1)->done, 1);
  EXPECT_EQ(actor(2)->y, 119);
  EXPECT_EQ(actor(2)->yFixed, 119 << 8);
  EXPECT_EQ(actor(2)->state, 70);
  EXPECT_EQ(actor(2)->hitPoints, 0);
  EXPECT_EQ(actor(3)->y, 79);
  EXPECT_NE(actor(3)->state, 70);
  EXPECT_EQ(actor(4)->state, 0);
  for (int32_t i = 1; i <= 5; ++i) {
    EXPECT_EQ(actor(i)->cineTrack, -1);
    EXPECT_EQ(actor(i)->cineKey, 0);
  }
  // Leaving twice does nothing the second time.
  actor(1)->done = 0;
  actor(1)->endCinematic(false, false);
  EXPECT_EQ(actor(1)->done, 0);
}

TEST_F(CinematicTracks, TheHeroFollowsItsTrackAndIsReleasedAtTheEnd) {
  testdata::MapData map = plainMap(30, 12);
  for (int col = 0; col < 30; ++col) map.layers[2].at(col, 5) = 0x40 | 0x01;
  installMap(map);
  startLevel({record(40, 300, 300), record(7, 100, 100)});
  loadScenes({{3, {{0, {key(0, 300, 300)}}, {1, {key(0, 200, 120), key(2, 220, 120)}}}}});
  CHero* hero = statics()->CActor.hero;
  hero->grabState = 4;
  actor(0)->startOwnCinematic();
  EXPECT_TRUE(screens().cinematicHoldsHero);
  // Each cinematic frame of the hero ends with his camera focus.
  CGame_TableStatics& t = statics()->CGame.tables;
  t.focusX = t.focusY = -9999;
  step();
  EXPECT_EQ(hero->x, 200);
  EXPECT_EQ(t.focusY, 120 - 70);
  const int32_t focusAt200 = t.focusX;
  EXPECT_NE(focusAt200, -9999);
  t.focusY = -9999;
  step();
  EXPECT_EQ(hero->x, 210);
  EXPECT_EQ(t.focusY, 120 - 70);
  EXPECT_NE(t.focusX, focusAt200);  // it follows the hero's x
  step();  // the last frame: the cinematic stops and lets the hero go
  EXPECT_FALSE(running());
  EXPECT_EQ(hero->cineTrack, -1);
  EXPECT_FALSE(screens().cinematicHoldsHero);
  EXPECT_EQ(hero->grabState, 0);
}

TEST_F(CinematicTracks, AZoneEndingItsOwnCinematicKeepsTheHeroHeld) {
  startLevel({record(4, 10, 10), record(4, 20, 20), record(7, 100, 100)});
  loadScenes({{10, {{0, {key(0, 10, 10)}}, {2, {key(0, 100, 100)}}}}});
  actor(0)->startOwnCinematic();
  step();
  actor(1)->trigger(2, nullptr);  // not this zone's cinematic
  EXPECT_TRUE(running());
  actor(0)->trigger(2, nullptr);
  EXPECT_FALSE(running());
  EXPECT_TRUE(ingame().cinematicZoneEnded);
  EXPECT_EQ(statics()->CActor.hero->cineTrack, -1);
  EXPECT_TRUE(screens().cinematicHoldsHero);
}

TEST_F(CinematicTracks, ARestartStopsTheCinematicAndRestoresItsPositions) {
  installMap(plainMap(30, 12));
  startLevel({record(40, 300, 300), record(40, 0, 100)});
  loadScenes({{20, {{0, {key(0, 300, 300)}}, {1, {key(0, 0, 100), key(10, 100, 100)}}}}});
  actor(0)->startOwnCinematic();
  for (int f = 0; f < 4; ++f) step();
  CActor::saveAllStates();  // a checkpoint during the cinematic: x 30
  for (int f = 0; f < 3; ++f) step();
  EXPECT_EQ(actor(1)->x, 60);
  CActor::restartFromCheckpoint();
  EXPECT_FALSE(running());
  EXPECT_EQ(screens().cinematicTrack, -1);
  EXPECT_EQ(ingame().cinematicStarter, -1);
  EXPECT_EQ(actor(1)->cineTrack, -1);
  // Restored where the checkpoint found it; the two settling frames do not
  // move it along its track any more.
  EXPECT_EQ(actor(1)->cineKey, 0);
  EXPECT_EQ(actor(1)->x, 30);
}

TEST_F(CinematicTracks, TrackActorsOutsideTheLevelOrWithoutKeysAreHarmless) {
  startLevel({record(40, 300, 300), record(40, 10, 10)});
  loadScenes({{3, {{0, {key(0, 300, 300)}}, {77, {key(0, 1, 1)}}, {-3, {}}, {1, {}}}}});
  actor(0)->startOwnCinematic();
  actor(1)->vx = 256;
  for (int f = 0; f < 3; ++f) step();
  EXPECT_FALSE(running());
  EXPECT_EQ(actor(1)->x, 10);  // a track without keys is never moved
}

}  // namespace
