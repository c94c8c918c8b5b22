// Whole play frames on a level written with the shared writers: a
// checkpoint the hero reaches riding a moving platform, the turn out of the
// crouched start pose, a conversation line of a kind that leads nowhere,
// and two pick-ups taken in one step with their notices.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "core/string.h"
#include "game/actors/CActor.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_frame_fixture.h"
#include "tests/support/sprite_writers.h"

namespace {

constexpr uint32_t kLeftSoft = 1u << 18;

constexpr int16_t kZoneType = 5;
constexpr int16_t kCheckpointZone = 1;
constexpr int16_t kPlatformType = 99;
constexpr int16_t kLiftType = 52;
constexpr int16_t kConversationType = 120;
constexpr int16_t kSupplyType = 73;
constexpr int32_t kPlatformSlot = 31;

class PlayFrameTest : public HeroFrameTest {
 protected:
  // The level's path section as the level loading reads it: each path's
  // nodes {x, y, action, wait}, ending without a loop; no cinematics.
  void loadPaths(const std::vector<std::vector<std::array<int16_t, 4>>>& paths) {
    framefix::loadPaths(paths);
    ASSERT_EQ(getPendingException(), nullptr);
  }

  // Frames while the hero rides (at most limit): the checkpoint is not
  // taken meanwhile. Whether his box crossed its zone on the way.
  template <typename Riding>
  bool rideThrough(CActor* checkpoint, Riding riding, int limit) {
    bool crossed = false;
    for (int i = 0; i < limit && riding(); ++i) {
      frame();
      crossed = crossed || CActor::rectsOverlap(hero->box, checkpoint->zone);
      if (riding()) {
        EXPECT_EQ(checkpoint->done, 0) << "taken riding, the hero at y " << hero->y;
      }
    }
    EXPECT_FALSE(riding()) << "the ride never ended";
    return crossed;
  }

  // After the ride: the checkpoint is taken once the hero has left his ride
  // (off(): at most 60 frames), out of its zone, at y top; the hero goes
  // elsewhere, and a restart puts him back there.
  template <typename Off>
  void checkpointTakenOffTheRide(CActor* checkpoint, int32_t top, Off off) {
    for (int i = 0; i < 60 && !off(); ++i) {
      frame(0, kRight);
      if (!off()) {
        EXPECT_EQ(checkpoint->done, 0) << "taken on the ride, the hero at " << hero->x << ", " << hero->y;
      }
    }
    ASSERT_TRUE(off()) << "the hero never left his ride";
    frames(2);
    EXPECT_EQ(hero->y, top);
    EXPECT_FALSE(CActor::rectsOverlap(hero->box, checkpoint->zone));
    EXPECT_EQ(checkpoint->done, 1) << "never taken";
    const int32_t savedX = hero->x;
    hero->setPosition(100, herofix::kFloorY);
    frames(4);
    CActor::restartFromCheckpoint();
    frames(10);
    EXPECT_EQ(hero->y, top) << "the restart did not put the hero where the checkpoint found him";
    EXPECT_NEAR(hero->x, savedX, 40);
  }
};

// A platform that carries the hero 200 px up; a checkpoint zone lies across
// the way it rises, so that the hero meets it only while he rides. Taken
// then, the restart would bring him back in mid-air with the platform gone
// on; it waits while he is on the platform and is taken once he has
// stepped off it at the top, and a restart puts him there.
TEST_F(PlayFrameTest, ACheckpointCrossedRidingAPlatformIsTakenOnceTheHeroStepsOffIt) {
  install(kPlatformSlot, framefix::boxSprite(2, {-80, -60, 80, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  // The platform rests with its floor on tile row 8 (the hero's feet at
  // 319); a wall tile beside its left end makes the hero's action start it
  // at once.
  tile(7, 7) = herofix::kSolid;
  for (int c = 12; c <= 14; ++c) tile(c, 3) = herofix::kSolid;  // the ledge at the upper stop
  loadPaths({{{400, 363, 0, 10}, {400, 163, 0, 0}}});
  startLevel(345, 319,
             {framefix::record(kPlatformType, 400, 363, kPlatformSlot, 0, {0}, 0x08),
              framefix::record(kZoneType, 400, 200, -1, kCheckpointZone, {}, 0, {-50, -30, 50, 0})});
  CActor* platform = actor(1);
  CActor* checkpoint = actor(2);
  // The hero's set-up settles him on the floor below, the platform's floor
  // not yet laid: he is put on it.
  hero->setPosition(345, 319);
  for (int i = 0; i < 20 && hero->anim != 54 && hero->anim != 58; ++i) frame();
  ASSERT_EQ(hero->y, 319) << "the hero stands on the platform";
  ASSERT_TRUE(hero->anim == 54 || hero->anim == 58) << hero->anim;  // standing, or against the wall
  frame(kFire);
  ASSERT_EQ(hero->boundingObject, platform);
  ASSERT_EQ(platform->state, 1);

  EXPECT_TRUE(rideThrough(checkpoint, [&] { return hero->boundingObject != nullptr; }, 40))
      << "the ride never went through the checkpoint";
  EXPECT_EQ(platform->y, 163);
  EXPECT_EQ(hero->y, 119) << "set down at the top";
  // East off the platform (its right end at 480), his box wholly over the
  // ledge beside its upper stop.
  checkpointTakenOffTheRide(checkpoint, 119, [&] { return hero->x - 20 > 480; });
  EXPECT_EQ(platform->y, 163);
  EXPECT_EQ(platform->state, 0);
}

// The same with a lift: the checkpoint zone lies across the shaft between
// its stops.
TEST_F(PlayFrameTest, ACheckpointCrossedInALiftIsTakenAtItsStop) {
  install(kPlatformSlot, framefix::boxSprite(4, {-40, -80, 40, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  for (int c = 13; c <= 17; ++c) tile(c, 5) = herofix::kSolid;  // the floor of the upper stop
  loadPaths({{{600, 399, 0, 0}, {600, 199, 0, 0}}});
  startLevel(610, herofix::kFloorY,
             {framefix::record(kLiftType, 600, 399, kPlatformSlot, 1, {0}, 0x08, {-40, -200, 40, 0}),
              framefix::record(kZoneType, 600, 280, -1, kCheckpointZone, {}, 0, {-60, -30, 60, 0})});
  CActor* lift = actor(1);
  CActor* checkpoint = actor(2);
  frame();
  ASSERT_EQ(hero->onLift, 1) << "the hero never boarded";
  EXPECT_TRUE(rideThrough(checkpoint, [&] { return hero->onLift != 0; }, 80))
      << "the ride never went through the checkpoint";
  EXPECT_EQ(lift->y, 199);
  // Set down at the stop, the hero is let out of the lift.
  for (int i = 0; i < 30 && hero->anim == 107; ++i) frame();
  checkpointTakenOffTheRide(checkpoint, 199, [] { return true; });
}

// Out of the crouched start pose (-22) the hero turns to the side held
// (-19), and from there stands and walks on.
TEST_F(PlayFrameTest, TheHeroLeavesTheStartPoseToTheSideHeldAndWalksOn) {
  struct Case {
    uint32_t key;
    bool facingLeft;
  } cases[] = {{kLeft, true}, {kRight, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facingLeft ? "left" : "right");
    CGame::clearKeys();  // nothing held from the case before
    startLevel(600, herofix::kFloorY, {}, -22);
    ASSERT_EQ(hero->anim, -22);
    bool turned = false;
    for (int i = 0; i < 10 && (hero->anim == -22 || hero->anim == -19); ++i) {
      frame(0, c.key);
      turned = turned || hero->anim == -19;
    }
    EXPECT_TRUE(turned);
    EXPECT_NE(hero->anim, -19) << "no way out of the turn";
    EXPECT_EQ(hero->facingLeft != 0, c.facingLeft);
    const int32_t from = hero->x;
    frames(20, c.key);
    EXPECT_EQ(hero->x < from, c.facingLeft) << "x " << from << " -> " << hero->x;
    EXPECT_NE(hero->x, from);
  }
}

// A conversation record whose line is of a kind that leads nowhere (not
// answers, not an end, not the alarm): the line is read like a closing
// one and play goes on, the pause menu open again.
TEST_F(PlayFrameTest, ALineOfAnUnknownKindEndsTheConversationAsAPlainLineDoes) {
  CGame_Statics::Text& t = statics()->CGame.text;
  t.textCounts = newIntArray(14);
  t.textCache = newObjectArray(nullptr, 14);
  ObjectArray* texts = newObjectArray(nullptr, 2);
  t.textCache->elements()[1] = texts;
  texts->elements()[0] = newStringFromCString("Who goes there");
  // Params: speakers 0 and 1, text 0, line kind 7, no answers, not skippable.
  startLevel(300, herofix::kFloorY,
             {framefix::record(kConversationType, 400, 400, -1, 0, {0, 1, 0, 7, -1, -1, -1, -1, -1, -1, 0}, 0x08,
                               {-60, -80, 60, 0})});
  CActor* record = actor(1);
  for (int i = 0; i < 30 && !statics()->CGame.screens.conversationActive; ++i) frame(0, kRight);
  ASSERT_TRUE(statics()->CGame.screens.conversationActive) << "the hero never reached the record";
  EXPECT_EQ(statics()->CGame.conversation.conversationActor, record->actorId);
  frame();
  EXPECT_EQ(statics()->CGame.conversation.conversationBox, 1) << "the line is shown";
  const int32_t standing = hero->x;
  for (int i = 0; i < 4 && statics()->CGame.screens.conversationActive; ++i) {
    frame(kFire);
    frame();
  }
  EXPECT_FALSE(statics()->CGame.screens.conversationActive) << "the line never ended";
  frames(3, kRight);
  EXPECT_GT(hero->x, standing) << "play did not go on";
  frame(kLeftSoft);
  EXPECT_EQ(statics()->CGame.frame.gameState, 8) << "the pause menu stayed shut";
}

// Two supplies lying where the hero stands are both taken in his first
// step, and each posts its notice banner in that frame. The player reads
// both: the banners stand one above the other at the bottom edge, each
// with its own words, never drawn over each other; when the lower one
// slides out the upper one settles on the edge.
TEST_F(PlayFrameTest, TwoNoticesPostedInOneFrameStandOneAboveTheOther) {
  constexpr uint32_t kInk = 0xFF00FFFFu;  // the notices' letters: cyan, nothing else in the level is
  testdata::FontLayout layout;
  layout.glyphs = {{u'a', 10, 0, 12}, {u'b', 12, 0, 12}};
  layout.colour = kInk;
  ASpriteEx* font = load(testdata::buildFont(layout));
  const std::vector<int32_t> charMap = testdata::fontCharMap(layout, 3);
  IntArray* map = newIntArray(static_cast<int32_t>(charMap.size()));
  std::copy(charMap.begin(), charMap.end(), map->elements());
  ASpriteEx::initCharMap(map);
  sprites()->elements()[6] = font;
  statics()->CGame.spriteSlots.textFont = font;
  CGame_Statics::Text& t = statics()->CGame.text;
  t.textCounts = newIntArray(14);
  t.textCache = newObjectArray(nullptr, 14);
  ObjectArray* texts = newObjectArray(nullptr, 100);
  t.textCache->elements()[0] = texts;
  texts->elements()[86] = newStringFromCString("aaaa");  // item 8
  texts->elements()[82] = newStringFromCString("bb");    // weapon 6 ammunition, none held before
  // Supplies of animations 8 (item 8) and 9 (weapon 6 ammunition) at the hero's feet.
  startLevel(300, herofix::kFloorY,
             {framefix::record(kSupplyType, 300, herofix::kFloorY, framefix::kObjectSlot, 8, {-1, -1}),
              framefix::record(kSupplyType, 302, herofix::kFloorY, framefix::kObjectSlot, 9, {-1, -1})});
  auto liveBanners = [&] {
    CGame_TableStatics& tb = statics()->CGame.tables;
    int32_t n = 0;
    for (int32_t i = 0; i < tb.elementSlots; ++i) {
      auto* e = static_cast<IntArray*>(tb.elements->elements()[i]);
      n += e->elements()[0] == 14 && e->elements()[tb.elementActiveIndex] != 0;
    }
    return n;
  };
  int32_t taken = -1;
  for (int i = 0; i < 5 && liveBanners() == 0; ++i) {
    frame();
    taken = i;
  }
  ASSERT_EQ(liveBanners(), 2) << "both supplies are taken in the same frame, frame " << taken;

  // The letters' rows, grouped into runs of touching rows: one run per
  // banner drawn apart, each run as wide as its own text.
  struct Run {
    int32_t top, bottom, width;
  };
  const uint16_t ink = mapfix::rgb565(kInk & 0xFFFFFF);
  auto letterRuns = [&] {
    std::vector<Run> runs;
    for (int32_t y = 0; y < 480; ++y) {
      int32_t left = 800, right = -1;
      for (int32_t x = 0; x < 800; ++x) {
        if (pixel(x, y) != ink) continue;
        left = std::min(left, x);
        right = std::max(right, x);
      }
      if (right < 0) continue;
      if (!runs.empty() && runs.back().bottom == y - 1) {
        runs.back().bottom = y;
        runs.back().width = std::max(runs.back().width, right - left + 1);
      } else {
        runs.push_back({y, y, right - left + 1});
      }
    }
    return runs;
  };
  // Every frame of their life: the letters of the two texts never run into
  // one another, and while the banners stand whole both are read.
  int32_t framesBothRead = 0;
  for (int i = 0; i < 40 && liveBanners() > 0; ++i) {
    frame();
    const std::vector<Run> runs = letterRuns();
    ASSERT_LE(runs.size(), 2u);
    if (runs.size() == 1) {
      // One banner's letters only (the other's still under its band's
      // edge): its own width, not two texts' letters drawn into each other.
      EXPECT_TRUE(runs[0].width == 40 || runs[0].width == 24) << "width " << runs[0].width;
    } else if (runs.size() == 2) {
      ++framesBothRead;
      EXPECT_EQ(runs[1].width, 40) << "the older notice (item 8) stands at the bottom edge";
      EXPECT_EQ(runs[0].width, 24) << "the newer notice stands above it";
      EXPECT_GT(runs[0].top, 480 - 2 * (12 + 6)) << "the banners stand on the bottom edge";
    }
  }
  EXPECT_EQ(liveBanners(), 0);
  EXPECT_GE(framesBothRead, 7) << "the two notices were not both readable while whole";
}

}  // namespace
