// Cinematic control: finding a cinematic by its owner, beginning it,
// stepping it to its end, skipping and aborting it, and the play frame
// running it instead of the level.
#include <gtest/gtest.h>

#include <vector>

#include "tests/game/screens/ingame_fixture.h"

namespace {

// A level object that records the track it joins a cinematic as.
class TrackActor : public CActor {
 public:
  void startCinematic(int32_t track) override { joinedAs = track; }
  int32_t joinedAs;
};

class Cinematic : public InGameTest {
 protected:
  void SetUp() override {
    InGameTest::SetUp();
    // Actors 0 (the hero), 1 and 2; cinematic 0 of length 4 owned by actor
    // 1 with actor 2 as its second track, cinematic 1 of length 1 owned by
    // actor 2 with the hero as its second track.
    ObjectArray* actors = newObjectArray(nullptr, 3);
    statics()->CActor.actors = actors;
    actors->elements()[0] = hero;
    for (int32_t id = 1; id <= 2; ++id) {
      TrackActor* a = newInstance<TrackActor>();
      a->actorId = id;
      a->joinedAs = -1;
      actors->elements()[id] = a;
    }
    table({{4, {1, 2}}, {1, {2, 0}}});
  }
  void table(const std::vector<std::pair<int32_t, std::vector<int32_t>>>& cinematics) {
    CGame_Statics::Loading& l = statics()->CGame.loading;
    const int32_t n = static_cast<int32_t>(cinematics.size());
    l.cinematicIds = newIntArray(n);
    l.cinematicTrackValues = newObjectArray(nullptr, n);
    for (int32_t c = 0; c < n; ++c) {
      l.cinematicIds->elements()[c] = cinematics[c].first;
      const auto& ids = cinematics[c].second;
      IntArray* tracks = newIntArray(static_cast<int32_t>(ids.size()));
      for (size_t k = 0; k < ids.size(); ++k) tracks->elements()[k] = ids[k];
      l.cinematicTrackValues->elements()[c] = tracks;
    }
  }
  TrackActor* actor(int32_t id) { return static_cast<TrackActor*>(statics()->CActor.actors->elements()[id]); }
  // The owner starts its cinematic.
  void start(int32_t owner) {
    screens().cinematicTrack = CGame::findCinematic(owner);
    screens().cinematicFrame = 0;
    st().cinematicStarter = owner;
    CGame::beginCinematic();
  }
  int32_t current() { return screens().cinematicTrack; }
  int32_t frameNo() { return screens().cinematicFrame; }
};

TEST_F(Cinematic, FoundByItsOwnerOnly) {
  EXPECT_EQ(CGame::findCinematic(1), 0);
  EXPECT_EQ(CGame::findCinematic(2), 1);
  EXPECT_EQ(CGame::findCinematic(0), -1);  // a track, not an owner
  EXPECT_EQ(CGame::findCinematic(7), -1);
}

TEST_F(Cinematic, BeginningBindsEveryTrackAndNotesTheHero) {
  st().cinematicSkip = 1;
  st().cinematicZoneEnded = true;
  start(1);
  EXPECT_EQ(actor(1)->joinedAs, 0);
  EXPECT_EQ(actor(2)->joinedAs, 1);
  EXPECT_FALSE(screens().cinematicHoldsHero);
  EXPECT_EQ(st().cinematicSkip, 0);
  EXPECT_FALSE(st().cinematicZoneEnded);
  start(2);
  EXPECT_EQ(actor(2)->joinedAs, 0);
  EXPECT_TRUE(screens().cinematicHoldsHero);
}

TEST_F(Cinematic, StepsFramesZeroToLengthMinusOneThenStops) {
  start(1);
  for (int32_t f = 0; f < 3; ++f) {
    CGame::stepCinematic(0, 0);
    EXPECT_EQ(frameNo(), f + 1);
  }
  CGame::stepCinematic(0, 0);
  EXPECT_EQ(current(), -1);
  EXPECT_EQ(frameNo(), -1);
  EXPECT_EQ(st().cinematicStarter, -1);
  // A length-1 cinematic stops in its first step.
  start(2);
  CGame::stepCinematic(0, 0);
  EXPECT_EQ(current(), -1);
}

TEST_F(Cinematic, AStepOnFrameMinusOneBeginsIt) {
  screens().cinematicTrack = 0;
  screens().cinematicFrame = -1;
  CGame::stepCinematic(0, 0);
  EXPECT_EQ(actor(1)->joinedAs, 0);
  EXPECT_EQ(frameNo(), 0);
}

TEST_F(Cinematic, AnIndexOutsideTheTableEndsIt) {
  screens().cinematicTrack = 5;
  screens().cinematicFrame = 2;
  CGame::stepCinematic(0, 0);
  EXPECT_EQ(current(), -1);
  EXPECT_EQ(frameNo(), -1);
  CGame::skipCinematic();
}

TEST_F(Cinematic, AbortMarksTheEarlyEnd) {
  start(1);
  CGame::abortCinematic();
  EXPECT_TRUE(st().cinematicZoneEnded);
  EXPECT_EQ(current(), -1);
}

TEST_F(Cinematic, ASkipRequestPlaysTheRestAtOnceAndPaintsNothing) {
  start(1);
  camera().cameraMinX = 0;
  camera().cameraMaxX = 800;
  camera().cameraMaxY = 380;
  tables().focusX = 400 + 500;
  st().cinematicSkip = 2;
  runFrame();
  EXPECT_EQ(current(), -1);
  EXPECT_EQ(camera().cameraX, 500);  // the camera jumped
  EXPECT_EQ(paintedBox()[0], -1);
  // The next frame is ordinary play again.
  runFrame();
  EXPECT_NE(paintedBox()[0], -1);
}

TEST_F(Cinematic, ARunningCinematicStepsOncePerPlayFrameWithTheSkipKeyShown) {
  start(1);
  st().cinematicSkip = 1;
  runFrame();
  EXPECT_EQ(frameNo(), 1);
  EXPECT_NE(paintedBox()[0], -1);
  runFrame();
  EXPECT_EQ(frameNo(), 2);
}

}  // namespace
