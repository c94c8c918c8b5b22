// The hero's dealings with the objects he works, hides in or answers,
// played through whole frames on levels written with the shared writers:
// posture-mode targets and the three-position switch, the drop attack's
// selector, key prompts, hiding spots and the disguise, the moving cover of
// the timed action, the hit target, and the crouched and lying start poses.

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_frame_fixture.h"

namespace {


constexpr int16_t kZoneType = 5;
constexpr int16_t kBarsZone = 7;
constexpr int16_t kPoleZone = 8;
constexpr int16_t kTimedZone = 6;
constexpr uint16_t kGreen = 0x07E0;  // the prompts' and the switches' squares
constexpr int32_t kWideSlot = 31;   // a box of 80 x 80, wider than the hero
constexpr int32_t kSwitchSlot = 32;  // a box of 20 x 20 in 15 animations
constexpr int32_t kLeftOfSlot = 34;   // a box of 50 x 80 left of its position
constexpr int32_t kRightOfSlot = 35;  // a box of 50 x 80 right of its position

testdata::ActorRecord zoneRecord(int16_t anim, int16_t x, int16_t y, std::array<int16_t, 4> box) {
  return framefix::record(kZoneType, x, y, -1, anim, {0, 0}, 0, box);
}

bool in(int32_t v, std::initializer_list<int32_t> set) {
  for (int32_t s : set) {
    if (s == v) return true;
  }
  return false;
}

class InteractionFrameTest : public HeroFrameTest {
 protected:
  void SetUp() override {
    HeroFrameTest::SetUp();
    install(kWideSlot, framefix::boxSprite(10, {-40, -80, 40, 0}, {0, 0, 0, 0}, 0xFF00FF00));
    install(kSwitchSlot, framefix::boxSprite(15, {-10, -40, 10, 0}, {0, 0, 0, 0}, 0xFF00FF00));
    install(kLeftOfSlot, framefix::boxSprite(4, {-50, -80, 0, 0}, {0, 0, 0, 0}, 0xFF00FF00));
    install(kRightOfSlot, framefix::boxSprite(4, {0, -80, 50, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  }

  uint8_t covered() { return statics()->CGame.popups.heroCovered; }
  bool hidden() { return statics()->CGame.ingame.heroHidden; }
  static bool alarm() { return CGame::isAlarmOn(); }

  // One frame with the keys given; whether it posted a screen element of
  // the type with the value at index at of its row.
  bool framePosts(int32_t type, int at, int32_t value, uint32_t pressedKeys = 0) {
    ObjectArray* rows = tables().elements;
    for (int32_t i = 0; rows && i < rows->length; ++i) {
      if (auto* row = static_cast<IntArray*>(rows->elements()[i])) {
        for (int32_t k = 0; k < row->length; ++k) row->elements()[k] = 0;
      }
    }
    frame(pressedKeys);
    for (int32_t i = 0; rows && i < rows->length; ++i) {
      auto* row = static_cast<IntArray*>(rows->elements()[i]);
      if (row && row->elements()[0] == type && row->elements()[at] == value) return true;
    }
    return false;
  }
};

// ---- Posture mode 2: the objects the hero stands behind ----------------------------------

// In a pole zone (posture mode 2) a type 17, 18 or 24 object that the hero
// and it cover one another becomes his target and covers him; one that
// only partly meets him does not, unless it is one of several.
TEST_F(InteractionFrameTest, PostureTwoTargetsCoverTheHeroOnlyWhenOneStandsWhollyBeforeTheOther) {
  struct Case {
    const char* name;
    std::vector<testdata::ActorRecord> objects;
    int targetIndex;  // index among the objects of the target, -1 none
  };
  const int16_t hx = 300, fy = herofix::kFloorY;
  const Case cases[] = {
      {"17 wider than the hero", {framefix::record(17, hx, fy, kWideSlot)}, 0},
      {"18 wider than the hero", {framefix::record(18, hx, fy, kWideSlot)}, 0},
      {"24 narrower, wholly before him", {framefix::record(24, hx, fy, framefix::kObjectSlot)}, 0},
      {"18 meeting only his right side", {framefix::record(18, hx + 25, fy, framefix::kObjectSlot)}, -1},
      {"24 meeting only his left side", {framefix::record(24, hx - 25, fy, framefix::kObjectSlot)}, -1},
      // His box spans hx - 20 .. hx + 20.
      {"17 from beyond his left edge to his right edge", {framefix::record(17, hx + 20, fy, kLeftOfSlot)}, -1},
      {"17 from his left edge to beyond his right edge", {framefix::record(17, hx - 20, fy, kRightOfSlot)}, -1},
      {"24 exactly as wide as he", {framefix::record(24, hx, fy, herofix::kHeroSlot)}, 0},
      {"two partly: the last one counts",
       {framefix::record(17, hx - 25, fy, framefix::kObjectSlot), framefix::record(18, hx + 25, fy, framefix::kObjectSlot)},
       1},
      {"28 is no cover in this mode", {framefix::record(28, hx, fy, kWideSlot)}, -1},
      {"17 out of his reach", {framefix::record(17, hx + 200, fy, kWideSlot)}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<testdata::ActorRecord> level = {zoneRecord(kPoleZone, hx, fy, {-40, -80, 40, 0})};
    level.insert(level.end(), c.objects.begin(), c.objects.end());
    startLevel(hx, fy, level);
    frames(3);
    ASSERT_EQ(hero->postureMode, 2);
    CActor* expected = c.targetIndex < 0 ? nullptr : actor(2 + c.targetIndex);
    EXPECT_EQ(hero->interactTarget, expected);
    EXPECT_EQ(covered(), expected ? 1 : 0);
  }
}

// ---- Posture mode 1: the switch and the ceiling hold ---------------------------------------

// Under bars (posture mode 1) the hero hangs (156). With a three-position
// switch in reach and a guard about, the act key flips it at the end of his
// 291 (6 then 12, sound 12) and raises the alarm at once; the switch is
// flipped once in its life.
TEST_F(InteractionFrameTest, InPostureOneTheActKeyFlipsTheSwitchInReachAndRaisesTheAlarm) {
  struct Case {
    int16_t position;  // resting animation
    int32_t flipping;
    int32_t flipped;
  };
  const Case cases[] = {{0, 6, 12}, {1, 7, 13}, {5, 8, 14}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    startLevel(300, herofix::kFloorY,
               {zoneRecord(kBarsZone, 300, 399, {-60, -80, 60, 0}),
                framefix::record(27, 310, 399, kSwitchSlot, c.position),
                framefix::guard(700, herofix::kFloorY)});
    CActor* lever = actor(2);
    const int32_t sounded = soundRequests(12);
    frames(2);
    ASSERT_EQ(hero->postureMode, 1);
    ASSERT_EQ(hero->anim, 156);
    EXPECT_EQ(hero->plane(), 3);
    EXPECT_EQ(hero->switchObject, lever);
    EXPECT_FALSE(alarm());
    frame(kFire);
    EXPECT_EQ(hero->anim, 291);
    EXPECT_EQ(lever->anim, c.position) << "flipped before the hero's move has ended";
    ASSERT_TRUE(runUntil([&] { return hero->anim != 291; }, 10));
    EXPECT_EQ(hero->anim, 156);
    EXPECT_EQ(lever->anim, c.flipping);
    EXPECT_EQ(lever->queuedAnim, c.flipped);
    EXPECT_EQ(lever->done, 1);
    EXPECT_EQ(soundRequests(12), sounded + 1);
    EXPECT_TRUE(alarm());
    frames(3);
    EXPECT_EQ(lever->anim, c.flipped);
    EXPECT_EQ(hero->switchObject, nullptr) << "a flipped switch is no longer in reach";
    // The act key again: nothing more to flip.
    frame(kFire);
    frames(6);
    EXPECT_EQ(lever->anim, c.flipped);
    EXPECT_EQ(soundRequests(12), sounded + 1);
  }
}

// A switch resting in 0, 1 or 2 is drawn with a translucent highlight over
// its box; flipped it is not.
TEST_F(InteractionFrameTest, TheSwitchIsHighlightedUntilItIsFlipped) {
  startLevel(300, herofix::kFloorY,
             {zoneRecord(kBarsZone, 300, 399, {-60, -80, 60, 0}), framefix::record(27, 500, 399, kSwitchSlot, 1),
              framefix::guard(700, herofix::kFloorY)});
  CActor* lever = actor(2);
  frames(2);
  const int32_t cx = camera().cameraX, cy = camera().cameraY;
  const int32_t px = viewX(500, cx) + 6, py = viewY(380, cy);
  const uint16_t plain = pixel(px + 30, py);  // the level's background beside it
  EXPECT_NE(pixel(px, py), plain) << "no highlight over the switch's box";
  lever->flipSwitch();
  frames(3);
  ASSERT_EQ(lever->anim, 13);
  EXPECT_EQ(pixel(px, py), plain) << "a flipped switch keeps its highlight";
}

// Under bars, a guard beside the hero while he holds a type 27 or 28 object
// at rest in 12, 13 or 14: the act key grabs him (285) and three presses
// win the struggle (284, then 156, the guard hit). The same object in any
// other animation, or none, leaves the act key unanswered.
TEST_F(InteractionFrameTest, InPostureOneAGuardBesideTheHeldCeilingIsGrabbedAndStruggledDown) {
  struct Case {
    int16_t type;
    int16_t anim;
    bool grabs;
  };
  const Case cases[] = {{28, 12, true}, {28, 14, true}, {27, 13, true}, {28, 0, false}, {28, 3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " in " << c.anim);
    startLevel(300, herofix::kFloorY,
               {zoneRecord(kBarsZone, 300, 399, {-60, -80, 60, 0}),
                framefix::record(c.type, 305, 399, kSwitchSlot, c.anim), framefix::guard(330, herofix::kFloorY)});
    CActor* held = actor(2);
    auto* guard = static_cast<CEnemy*>(actor(3));
    guard->facingLeft = 0;  // looking away from the hero
    frames(2);
    ASSERT_EQ(hero->anim, 156);
    const bool target = in(c.anim, {0, 1, 2, 12, 13, 14});
    EXPECT_EQ(hero->interactTarget, target ? held : nullptr);
    EXPECT_EQ(covered(), target ? 0 : 1) << "under bars with nothing to hold the hero counts as covered";
    frame(kFire);
    if (!c.grabs) {
      EXPECT_NE(hero->anim, 285);
      EXPECT_EQ(hero->sequenceEnemy, nullptr);
      continue;
    }
    ASSERT_EQ(hero->anim, 285);
    EXPECT_EQ(hero->sequenceEnemy, guard);
    EXPECT_EQ(guard->x, 335);
    EXPECT_EQ(guard->y, hero->y);
    for (int i = 0; i < 3; ++i) {
      frame(kFire);
      frame();
    }
    EXPECT_EQ(hero->anim, 284) << "the struggle is not won";
    EXPECT_EQ(hero->queuedAnim, 156);
    EXPECT_EQ(hero->sequenceEnemy, nullptr);
    EXPECT_FALSE(guard->isAlive() && guard->hitPoints == 100) << "the guard was not hit";
    EXPECT_EQ(guard->paintLayerOverride, -30) << "the guard is not drawn behind the hero";
  }
}

// ---- The drop attack's selector -----------------------------------------------------------

// The hero lets go of the bars over a guard and lands on him: the drop
// attack (251). A type-42 object within 400 px to the side and less than
// 480 px below his feet makes it the long form of two key windows (and
// moves him 12 px on); without one near enough it is the short form.
TEST_F(InteractionFrameTest, AMarkerBelowTheDropTurnsTheLandingAttackIntoItsLongForm) {
  struct Case {
    const char* name;
    std::vector<testdata::ActorRecord> markers;
    bool longForm;
  };
  const Case cases[] = {
      {"no marker", {}, false},
      {"a marker on the floor beside the guard", {framefix::record(42, 500, 399)}, true},
      {"a marker 400 px to the side", {framefix::record(42, 700, 399)}, true},
      {"a marker 401 px to the side", {framefix::record(42, 701, 399)}, false},
      {"a marker 479 px below the hero's feet", {framefix::record(42, 300, 399 + 479)}, true},
      {"a marker 480 px below", {framefix::record(42, 300, 399 + 480)}, false},
      {"a marker above the hero", {framefix::record(42, 300, 100)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int col = 5; col <= 10; ++col) tile(col, 3) = herofix::kColumn;  // the bars, over the hero's head
    std::vector<testdata::ActorRecord> level = {framefix::guard(300, herofix::kFloorY)};
    level.insert(level.end(), c.markers.begin(), c.markers.end());
    startLevel(300, 199, level, 83);
    auto* guard = static_cast<CEnemy*>(actor(1));
    frame();
    ASSERT_EQ(hero->anim, 83) << "the hero does not hang from the bars";
    frame(kDown);
    ASSERT_TRUE(runUntil([&] { return hero->anim != 31; }, 30)) << "never landed";
    ASSERT_EQ(hero->anim, 251) << "no drop attack";
    EXPECT_EQ(hero->sequenceEnemy, guard);
    EXPECT_EQ(hero->sequenceSteps, c.longForm ? 2 : 1);
    // The long form goes on to 177 after the first window, the short one to 124.
    EXPECT_EQ(hero->sequenceTable->elements()[4], c.longForm ? 177 : 124);
    EXPECT_EQ(hero->x, c.longForm ? 300 + (hero->facingLeft ? -12 : 12) : 300);
  }
}

// ---- Key prompts ------------------------------------------------------------------------

// A prompt of mode 1 holds the hero while it is on screen until its key is
// pressed alone; then it is answered (14, state 1, done) and lets him go.
TEST_F(InteractionFrameTest, APressOncePromptHoldsTheHeroUntilItsKeyAloneIsPressed) {
  for (int16_t type : {48, 49}) {
    SCOPED_TRACE(type);
    CGame::clearKeys();
    startLevel(300, herofix::kFloorY, {framefix::record(type, 400, 300, kSwitchSlot, 7, {1, -1, -1})});
    CActor* prompt = actor(1);
    frame();
    EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, prompt->actorId);
    const int32_t held = hero->x;
    frames(5, kRight);
    EXPECT_EQ(hero->x, held) << "the hero walks on while the prompt holds him";
    frame(kFire | kRight);  // with another key: swallowed
    EXPECT_EQ(prompt->state, 0);
    EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, prompt->actorId);
    frame(kFire);
    EXPECT_EQ(prompt->anim, 14);
    EXPECT_EQ(prompt->state, 1);
    EXPECT_EQ(prompt->done, 1);
    EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, -1);
    frames(5, kRight);
    EXPECT_GT(hero->x, held) << "let go, the hero does not walk";
  }
}

// Mode 2: each lone press of the key fills the meter by 5, each other frame
// drains it by 1; above 20 the hero is let go. The meter is shown as a gauge.
TEST_F(InteractionFrameTest, AMashPromptNeedsMoreThanTwentyAndDrainsBetweenPresses) {
  startLevel(300, herofix::kFloorY, {framefix::record(48, 400, 300, kSwitchSlot, 4, {2, -1, -1})});
  CActor* prompt = actor(1);
  frame();
  ASSERT_EQ(statics()->CGame.levelObjects.keyPromptOwner, prompt->actorId);
  const int32_t expected[] = {5, 4, 9, 8, 13, 12, 17, 16};
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(framePosts(6, 4, expected[i], i % 2 == 0 ? kUp : 0)) << "no gauge of the meter, frame " << i;
    EXPECT_EQ(prompt->hitPoints, expected[i]) << "frame " << i;
  }
  EXPECT_EQ(prompt->state, 0);
  frame(kUp);  // 21
  EXPECT_EQ(prompt->anim, 14);
  EXPECT_EQ(prompt->done, 1);
  EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, -1);
}

// A hint (mode 0) never holds the hero and is answered by its key; a
// prompt that runs out of time hides and lets the hero go; one off the
// screen holds nobody.
TEST_F(InteractionFrameTest, HintPromptsTimedOutAndOffScreenPromptsLeaveTheHeroFree) {
  {
    SCOPED_TRACE("hint");
    startLevel(300, herofix::kFloorY, {framefix::record(49, 400, 300, kSwitchSlot, 8, {0, -1, -1})});
    CActor* prompt = actor(1);
    EXPECT_TRUE(runUntil([&] { return hero->x < 290; }, 15, kLeft)) << "the hint holds the hero";
    EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, -1);
    EXPECT_EQ(prompt->state, 0);
    frame(kRight);
    EXPECT_EQ(prompt->anim, 14);
    EXPECT_EQ(prompt->state, 1);
    EXPECT_EQ(prompt->done, 1);
  }
  {
    SCOPED_TRACE("timed out");
    CGame::clearKeys();
    startLevel(300, herofix::kFloorY, {framefix::record(48, 400, 300, kSwitchSlot, 7, {1, -1, 6})});
    CActor* prompt = actor(1);
    frame();
    ASSERT_EQ(statics()->CGame.levelObjects.keyPromptOwner, prompt->actorId);
    frames(8);
    EXPECT_EQ(prompt->flags & CActor::kFlagVisible, 0);
    EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, -1);
    const int32_t from = hero->x;
    frames(5, kRight);
    EXPECT_GT(hero->x, from);
  }
  {
    SCOPED_TRACE("off screen");
    CGame::clearKeys();
    startLevel(100, herofix::kFloorY, {framefix::record(48, 1150, 300, kSwitchSlot, 7, {1, -1, -1})});
    frames(3, kRight);
    EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, -1);
    EXPECT_GT(hero->x, 100);
  }
}

// ---- Hiding spots -------------------------------------------------------------------------

// Up at a spot takes the hero in (hidden, plane 1, the spot his target, in
// state 1), up again brings him out (not hidden, plane 2, no target), each
// spot type through its own poses, the spot playing its own animations.
TEST_F(InteractionFrameTest, EachHidingSpotTakesTheHeroInAndOutThroughItsOwnPoses) {
  struct Case {
    int16_t type;
    int16_t spotX;
    std::vector<int32_t> in;        // the hero's poses on the way in, in order
    int32_t idle;
    std::vector<int32_t> out;       // on the way out
    std::vector<int32_t> spotPlays;  // the spot's animations seen, in order
  };
  const Case cases[] = {
      {20, 300, {185}, 54, {186}, {0}},
      // Out of 21 he walks (52) to the spot's place, where he already is.
      {21, 330, {40, 36}, -3, {37}, {0, 2, 0, 2, 0}},
      {26, 330, {40, 93}, 94, {95}, {0, 2, 3, 0, 2, 3, 0}},
      {30, 330, {40, 93}, 94, {95}, {0, 2, 3, 0, 2, 3, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CGame::clearKeys();
    // Spot 20 in the level's animation 1 rests in state 0 until it is used.
    startLevel(300, herofix::kFloorY,
               {framefix::record(c.type, c.spotX, 399, framefix::kObjectSlot, 1, {}, 0x08, {-30, -80, 30, 0})});
    CActor* spot = actor(1);
    frame();
    ASSERT_EQ(spot->state, 0);
    std::vector<int32_t> heroPoses, spotAnims = {};
    auto note = [&] {
      if (heroPoses.empty() || heroPoses.back() != hero->anim) heroPoses.push_back(hero->anim);
      if (spot->state == 1 && (spotAnims.empty() || spotAnims.back() != spot->anim)) spotAnims.push_back(spot->anim);
    };
    frame(kUp);
    note();
    for (int i = 0; i < 40 && hero->anim != c.idle; ++i) {
      frame();
      note();
    }
    ASSERT_EQ(hero->anim, c.idle);
    frames(6);
    EXPECT_TRUE(hidden());
    EXPECT_EQ(hero->plane(), 1);
    EXPECT_EQ(hero->interactTarget, spot);
    EXPECT_EQ(spot->state, 1);
    std::vector<int32_t> inPoses(heroPoses.begin(), heroPoses.end() - 1);
    EXPECT_EQ(inPoses, c.in);
    heroPoses.clear();
    frame(kUp);
    note();
    for (int i = 0; i < 40 && hero->anim != 54; ++i) {
      frame();
      note();
    }
    frames(6);
    note();
    EXPECT_EQ(hero->anim, 54);
    EXPECT_FALSE(hidden());
    EXPECT_EQ(hero->plane(), 2);
    EXPECT_EQ(hero->interactTarget, nullptr);
    std::vector<int32_t> outPoses(heroPoses.begin(), heroPoses.end() - 1);
    EXPECT_EQ(outPoses, c.out);
    EXPECT_EQ(spotAnims, c.spotPlays);
  }
}

// Hidden standing at a type-20 spot the hero may walk about in it; once his
// box has left both its zone and its box he is out in the open again.
TEST_F(InteractionFrameTest, TheHeroHiddenAtAStandingSpotIsInTheOpenOnceHeWalksOutOfIt) {
  startLevel(300, herofix::kFloorY,
             {framefix::record(20, 300, 399, framefix::kObjectSlot, 1, {}, 0x08, {-40, -80, 40, 0})});
  CActor* spot = actor(1);
  frame(kUp);
  ASSERT_TRUE(runUntil([&] { return hero->anim == 54 && hidden(); }, 20));
  ASSERT_EQ(hero->interactTarget, spot);
  ASSERT_EQ(hero->plane(), 1);
  // Still over the zone: hidden.
  for (int i = 0; i < 40 && hero->x + 20 <= 340; ++i) {
    frame(0, kRight);
    EXPECT_TRUE(hidden()) << "out of hiding at x " << hero->x;
  }
  ASSERT_TRUE(runUntil([&] { return hero->x - 20 > 340; }, 40, kRight));
  frame(0, kRight);
  EXPECT_FALSE(hidden());
  EXPECT_EQ(hero->plane(), 2);
  EXPECT_EQ(hero->interactTarget, nullptr);
}

// At rest (state 0) a spot shows animation 1 while the hero's box meets its
// zone and 0 otherwise; taken into use (state 1) it takes the spots of its
// own type whose zones meet its zone with it, and no others.
TEST_F(InteractionFrameTest, ASpotTakenIntoUseTakesTheOverlappingSpotsOfItsTypeWithIt) {
  const std::array<int16_t, 4> zone = {-30, -80, 30, 0};
  startLevel(300, herofix::kFloorY,
             {framefix::record(26, 330, 399, framefix::kObjectSlot, 1, {}, 0x08, zone),
              framefix::record(26, 360, 399, framefix::kObjectSlot, 1, {}, 0x08, zone),
              framefix::record(30, 340, 399, framefix::kObjectSlot, 1, {}, 0x08, zone),
              framefix::record(26, 700, 399, framefix::kObjectSlot, 1, {}, 0x08, zone)});
  CActor* used = actor(1);
  CActor* sameType = actor(2);
  CActor* otherType = actor(3);
  CActor* farAway = actor(4);
  frames(2);
  for (CActor* spot : {used, sameType, otherType, farAway}) EXPECT_EQ(spot->state, 0);
  EXPECT_EQ(used->anim, 1) << "the hero meets its zone";
  EXPECT_EQ(otherType->anim, 1) << "the hero meets its zone";
  EXPECT_EQ(sameType->anim, 0);
  EXPECT_EQ(farAway->anim, 0);
  frame(kUp);
  EXPECT_EQ(hero->interactTarget, used);
  EXPECT_EQ(used->state, 1);
  EXPECT_EQ(sameType->state, 1);
  EXPECT_EQ(otherType->state, 0);
  EXPECT_EQ(farAway->state, 0);
}

// A type-29 spot counts the hero's entries: while he is in it (228, then
// 232) he is hidden and a sign shows 76, from his fourth entry on 68; any
// key brings him out, and leaving after the fourth entry starts the count
// again.
TEST_F(InteractionFrameTest, TheCountingSpotShowsItsSignAndStartsItsCountAgainAfterTheFourthUse) {
  startLevel(300, herofix::kFloorY, {framefix::record(29, 320, 399, framefix::kObjectSlot, 1, {}, 0x08)});
  CActor* spot = actor(1);
  frame();
  for (int use = 1; use <= 5; ++use) {
    SCOPED_TRACE(use);
    frame(kUp);
    ASSERT_TRUE(runUntil([&] { return hero->anim == 232; }, 40)) << hero->anim;
    EXPECT_EQ(hero->x, spot->x);
    EXPECT_EQ(hero->spotUseCount, use == 5 ? 1 : use);
    EXPECT_TRUE(hidden());
    EXPECT_TRUE(framePosts(4, 1, use == 4 ? 68 : 76)) << "no sign of the spot";
    frames(30);
    EXPECT_FALSE(framePosts(4, 1, use == 4 ? 68 : 76)) << "the sign outlasts its 25 frames";
    EXPECT_EQ(hero->anim, 232);
    EXPECT_TRUE(hidden());
    frame(kFire);
    EXPECT_EQ(hero->anim, 54);
    EXPECT_FALSE(hidden());
    EXPECT_EQ(hero->interactTarget, nullptr);
    EXPECT_EQ(hero->spotUseCount, use == 4 ? 0 : use == 5 ? 1 : use);
    frames(3);
  }
}

// Leaving a type-25 spot gives the hero a disguise and drops his gadget;
// disguised he works only terminals (85), not the container beside him
// (69) that he would open undisguised, is hidden while the alarm is off,
// and the first alarm fails the night (text 69).
TEST_F(InteractionFrameTest, TheDisguiseSpotDisguisesTheHeroWhoThenWorksOnlyTerminalsAndFailsAtTheAlarm) {
  for (bool disguise : {false, true}) {
    SCOPED_TRACE(disguise ? "disguised" : "undisguised");
    CGame::clearKeys();
    startLevel(300, herofix::kFloorY,
               {framefix::record(25, 320, 399, framefix::kObjectSlot, 0, {}, 0x08),
                framefix::record(69, 600, 399, framefix::kObjectSlot, 0, {0}, 0x08),
                framefix::record(85, 600, 399, kSwitchSlot, 0, {0, 0, 0, 0}, 0x08),
                framefix::record(20, 450, 399, framefix::kObjectSlot, 1, {}, 0x08)});
    CActor* container = actor(2);
    CActor* terminal = actor(3);
    CActor* spot = actor(4);
    frame();
    if (disguise) {
      // In and out three times: disguised, not, disguised again; the gadget
      // goes each time the disguise comes.
      for (int use = 1; use <= 3; ++use) {
        SCOPED_TRACE(use);
        hero->gadget = 3;
        frame(kUp);
        ASSERT_TRUE(runUntil([&] { return hero->anim == 94; }, 40));
        frames(4);
        frame(kUp);
        ASSERT_TRUE(runUntil([&] { return hero->anim == 54; }, 40));
        frames(2);
        EXPECT_EQ(hero->disguised, use % 2);
        EXPECT_EQ(hero->gadget, use % 2 ? 0 : 3);
      }
      EXPECT_TRUE(hidden()) << "a disguised hero counts as hidden while all is calm";
      // Disguised, he is refused the spot on his way.
      ASSERT_TRUE(runUntil([&] { return hero->x >= 450; }, 40, kRight));
      ASSERT_TRUE(runUntil([&] { return hero->anim == 54; }, 20));
      frame(kUp);
      frames(6);
      EXPECT_EQ(hero->interactTarget, nullptr);
      EXPECT_EQ(spot->state, 0);
      EXPECT_EQ(hero->plane(), 2);
    }
    ASSERT_TRUE(runUntil([&] { return hero->x >= 590; }, 80, kRight));
    ASSERT_TRUE(runUntil([&] { return hero->anim == 54; }, 20));
    frame(kFire);
    if (disguise) {
      EXPECT_EQ(hero->mashObject, nullptr) << "the disguised hero opens the container";
      EXPECT_EQ(terminal->state, 1) << "the terminal is not worked";
      EXPECT_EQ(terminal->anim, 1);
    } else {
      EXPECT_EQ(hero->mashObject, container);
      EXPECT_EQ(terminal->state, 0);
    }
    CGame::raiseAlarm();
    frame();
    frame();
    EXPECT_EQ(statics()->CGame.frame.gameSubState, disguise ? 5 : 1);
    if (disguise) {
      EXPECT_EQ(statics()->CGame.ingame.failTextId, 69);
    }
  }
}

// ---- Moving cover and the timed action ------------------------------------------------------

// A moving cover (10 or 11) over the hero conceals him only while he runs
// the timed action (116) that a timed-action zone gives him.
TEST_F(InteractionFrameTest, AMovingCoverConcealsTheHeroOnlyInTheTimedAction) {
  struct Case {
    const char* name;
    int16_t type;
    int16_t coverX;
    bool timedZone;
    bool concealed;
  };
  const Case cases[] = {
      {"11 over him in the timed action", 11, 300, true, true},
      {"10 over him in the timed action", 10, 300, true, true},
      {"11 over him, standing", 11, 300, false, false},
      {"11 away from him in the timed action", 11, 600, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<testdata::ActorRecord> level = {
        framefix::record(c.type, c.coverX, 399, kWideSlot, 0, {-1, 1}, 0x08)};
    if (c.timedZone) level.push_back(zoneRecord(kTimedZone, 300, 399, {-100, -80, 100, 0}));
    startLevel(300, herofix::kFloorY, level);
    bool concealed = false, timed = false;
    for (int i = 0; i < 40; ++i) {
      frame();
      if (hero->anim == 116) {
        timed = true;
        concealed = concealed || statics()->CGame.ingame.heroConcealed;
      } else if (!c.timedZone) {
        concealed = concealed || statics()->CGame.ingame.heroConcealed;
      }
    }
    EXPECT_EQ(timed, c.timedZone);
    EXPECT_EQ(concealed, c.concealed);
  }
}

// ---- The hit target ----------------------------------------------------------------------

// A hit target is struck by the hero's shot when it lies in the shot's way:
// done, animation 1, state 1, no longer always active; one out of the way
// is untouched.
TEST_F(InteractionFrameTest, TheHitTargetFallsToTheHerosShotInItsWayOnly) {
  struct Case {
    const char* name;
    int16_t x, y;
    bool struck;
  };
  // The shot leaves at about 45 px over his feet, level, 300 px far.
  const Case cases[] = {
      {"ahead at the muzzle's height", 450, 370, true},
      {"ahead, out of range", 800, 370, false},
      {"behind him", 150, 370, false},
      {"ahead, above the shot", 450, 300, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGame::clearKeys();
    startLevel(300, herofix::kFloorY,
               {framefix::record(72, c.x, c.y, framefix::kObjectSlot, 0, {}, 0x08 | CActor::kFlagAlwaysActive)});
    CActor* target = actor(1);
    hero->weapon = 1;
    hero->setItemValue(1, 0, 5);
    hero->setItemValue(1, 1, 300);
    frames(2);
    ASSERT_EQ(target->state, 0);
    frame(kFire);
    frames(10);
    EXPECT_EQ(hero->shotTarget, c.struck ? target->actorId : -1);
    EXPECT_EQ(target->done, c.struck ? 1 : 0);
    EXPECT_EQ(target->state, c.struck ? 1 : 0);
    EXPECT_EQ(target->anim, c.struck ? 1 : 0);
    EXPECT_EQ((target->flags & CActor::kFlagAlwaysActive) != 0, !c.struck);
  }
}

// Grabbed from under the bars, a guard wins the struggle when the act key
// is not pressed: the meter drains every second frame, the hero drops into
// 282 (283 queued), is hurt and lets the guard go.
TEST_F(InteractionFrameTest, InPostureOneAStruggleLeftAloneIsLost) {
  startLevel(300, herofix::kFloorY,
             {zoneRecord(kBarsZone, 300, 399, {-60, -80, 60, 0}), framefix::record(28, 305, 399, kSwitchSlot, 12),
              framefix::guard(330, herofix::kFloorY)});
  auto* guard = static_cast<CEnemy*>(actor(3));
  frames(2);
  frame(kFire);
  ASSERT_EQ(hero->anim, 285);
  EXPECT_GE(struggleLeftAlone(285), 18) << "lost too soon: the meter of 10 drains by 1 every second frame";
  EXPECT_EQ(hero->anim, 282);
  EXPECT_EQ(hero->queuedAnim, 283);
  EXPECT_LT(hero->hitPoints, 100);
  EXPECT_EQ(hero->sequenceEnemy, nullptr);
  EXPECT_EQ(hero->struggleMeter, -1);
  EXPECT_EQ(guard->hitPoints, 100) << "the guard is not hurt";
  // Hanging on after the fall (283), up takes him back under the bars.
  ASSERT_TRUE(runUntil([&] { return hero->anim == 283; }, 10));
  frame(kUp);
  EXPECT_EQ(hero->anim, 286);
  EXPECT_TRUE(runUntil([&] { return hero->anim == 156; }, 10)) << hero->anim;
}

// A deadly zone sets off the switches in it (6, then 12, sound 12) and not
// those outside.
TEST_F(InteractionFrameTest, ADeadlyZoneFlipsTheSwitchesInIt) {
  startLevel(100, herofix::kFloorY,
             {zoneRecord(5, 500, 399, {-40, -80, 40, 0}), framefix::record(27, 510, 399, kSwitchSlot, 0),
              framefix::record(27, 650, 399, kSwitchSlot, 2)});
  CActor* inside = actor(2);
  CActor* outside = actor(3);
  frames(3);
  EXPECT_EQ(inside->anim, 12);
  EXPECT_EQ(inside->prevAnim, 6);
  EXPECT_EQ(inside->done, 1);
  EXPECT_EQ(outside->anim, 2);
  EXPECT_EQ(outside->done, 0);
  EXPECT_EQ(soundRequests(12), 1) << "not flipped exactly once";
}

// With save byte 52 set, a type-49 prompt is not drawn at all and a type-48
// prompt not in animations 15-22, 48-57 and 72-75; otherwise both are.
TEST_F(InteractionFrameTest, PromptsAreLeftUndrawnByTheSaveOptionOnlyWhereTheyShouldBe) {
  install(kSwitchSlot, framefix::boxSprite(80, {-10, -40, 10, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  struct Case {
    int16_t type, anim;
    bool option;
    bool drawn;
  };
  const Case cases[] = {
      {49, 60, false, true}, {49, 60, true, false}, {48, 60, true, true},  {48, 15, true, false},
      {48, 22, true, false}, {48, 23, true, true},  {48, 48, true, false}, {48, 57, true, false},
      {48, 72, true, false}, {48, 75, true, false}, {48, 76, true, true},  {48, 15, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << c.type << " in " << c.anim << (c.option ? ", option set" : ""));
    startLevel(300, herofix::kFloorY, {framefix::record(c.type, 500, 300, kSwitchSlot, c.anim, {0, -1, -1})});
    statics()->CGame.tables.saveData->elements()[52] = c.option ? 1 : 0;
    frames(2);
    const int32_t px = viewX(501, camera().cameraX), py = viewY(301, camera().cameraY);
    EXPECT_EQ(pixel(px, py) == kGreen, c.drawn) << pixel(px, py);
    statics()->CGame.tables.saveData->elements()[52] = 0;
  }
}

// The blast of an explosive is a blow to a hit target only when the
// explosive lies within the target's box; one that merely reaches it with
// its blast leaves it standing.
TEST_F(InteractionFrameTest, TheHitTargetFallsToABlastFromWithinItsBoxOnly) {
  install(kWideSlot, framefix::boxSprite(10, {-40, -80, 40, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  const int32_t blastSlot = 33;
  install(blastSlot, framefix::boxSprite(4, {-10, -40, 10, 0}, {-60, -60, 140, 20}, 0xFFFF0000));
  struct Case {
    const char* name;
    int16_t targetX;
    bool struck;
  };
  // The explosive stands in the shot's way at (450, 380); the targets lie
  // just under the shot, in the floor.
  const Case cases[] = {{"the explosive within its box", 450, true}, {"beside it, in the blast", 560, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGame::clearKeys();
    startLevel(300, herofix::kFloorY,
               {framefix::record(72, c.targetX, 439, kWideSlot, 0, {}, 0x08 | CActor::kFlagAlwaysActive),
                framefix::record(78, 450, 380, blastSlot, 3, {}, 0x08)});
    CActor* target = actor(1);
    CActor* drum = actor(2);
    hero->weapon = 1;
    hero->setItemValue(1, 0, 5);
    hero->setItemValue(1, 1, 300);
    frames(2);
    frame(kFire);
    ASSERT_TRUE(runUntil([&] { return drum->state != 0; }, 12)) << "the shot missed the explosive";
    EXPECT_EQ(hero->shotTarget, drum->actorId);
    frames(4);
    EXPECT_EQ(target->state, c.struck ? 1 : 0);
    EXPECT_EQ(target->done, c.struck ? 1 : 0);
    EXPECT_EQ(target->anim, c.struck ? 1 : 0);
  }
}

// A timed-action zone ends when the alarm rises while the hero is in it: the
// covers in it drive away in their facing (about 14 px a frame) and, off the
// screen, are done and hidden; the hero's timed action stops.
TEST_F(InteractionFrameTest, TheCoversOfAnEndedTimedActionDriveAwayAndHideOffScreen) {
  startLevel(300, herofix::kFloorY,
             {framefix::record(11, 300, 399, kWideSlot, 0, {-1, 1}, 0x08),
              zoneRecord(kTimedZone, 300, 399, {-100, -80, 100, 0})});
  CActor* cover = actor(1);
  ASSERT_TRUE(runUntil([&] { return hero->anim == 116; }, 40));
  statics()->CGame.ingame.alertMeter = 60;
  frame();
  EXPECT_EQ(cover->state, 2);
  EXPECT_EQ(hero->timedAction, -1);
  const int32_t from = cover->x;
  frame();
  EXPECT_EQ(cover->x - from, 14);
  ASSERT_TRUE(runUntil([&] { return (cover->flags & CActor::kFlagVisible) == 0; }, 100));
  EXPECT_EQ(cover->done, 1);
  EXPECT_GT(cover->x, camera().cameraX + 800);
}

// Entered from the timed action (116), the counting spot takes the hero in
// through 233 to 234, hidden and counted like any entry; a key brings him
// back out into the timed action.
TEST_F(InteractionFrameTest, TheCountingSpotEnteredInTheTimedActionLeavesHimInIt) {
  startLevel(300, herofix::kFloorY,
             {zoneRecord(kTimedZone, 300, 399, {-200, -80, 200, 0}),
              framefix::record(29, 320, 399, framefix::kObjectSlot, 1, {}, 0x08)});
  CActor* spot = actor(2);
  ASSERT_TRUE(runUntil([&] { return hero->anim == 116; }, 40));
  frame(kUp);
  std::vector<int32_t> poses = {hero->anim};
  for (int i = 0; i < 40 && hero->anim != 234; ++i) {
    frame();
    if (poses.back() != hero->anim) poses.push_back(hero->anim);
  }
  ASSERT_EQ(hero->anim, 234) << "poses " << testing::PrintToString(poses);
  EXPECT_EQ(poses.front(), 117) << "he does not walk in his timed pose";
  EXPECT_EQ(hero->interactTarget, spot);
  EXPECT_EQ(hero->spotUseCount, 1);
  EXPECT_TRUE(hidden());
  frames(3);
  frame(kFire);
  EXPECT_EQ(hero->anim, 116);
  EXPECT_EQ(hero->interactTarget, nullptr);
  EXPECT_FALSE(hidden());
}

// A bars zone puts the moving covers that stand in it at level start on
// paint layer 70; others keep their own.
TEST_F(InteractionFrameTest, ABarsZoneDrawsTheCoversStandingInItInFront) {
  startLevel(100, herofix::kFloorY,
             {zoneRecord(kBarsZone, 500, 399, {-60, -80, 60, 0}),
              framefix::record(11, 500, 399, kWideSlot, 0, {-1, 1}, 0x08),
              framefix::record(10, 700, 399, kWideSlot, 0, {-1, 1}, 0x08)});
  frames(2);
  EXPECT_EQ(actor(2)->paintLayerOverride, 70);
  EXPECT_NE(actor(3)->paintLayerOverride, 70);
}

// A prompt that holds the hero (mode above 0) left disabled in the level
// takes him the moment a trigger enables it, before its own update.
TEST_F(InteractionFrameTest, APromptEnabledByATriggerTakesTheHeroAtOnce) {
  // Trigger: A = the hero (0) in its zone, B always; A's command 0 to the
  // prompt (2), at once.
  startLevel(200, herofix::kFloorY,
             {framefix::record(71, 400, 399, -1, 0, {0, 1, 0, 0, 0, 2, 0, -1, 0, 0}, 0x08, {-20, -80, 20, 0}),
              framefix::record(48, 600, 300, kSwitchSlot, 7, {1, -1, -1}, 0x08 | CActor::kFlagDisabled)});
  CActor* prompt = actor(2);
  frames(2);
  EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, -1);
  ASSERT_TRUE(runUntil([&] { return statics()->CGame.levelObjects.keyPromptOwner != -1; }, 40, kRight));
  EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, prompt->actorId);
  EXPECT_EQ(prompt->flags & CActor::kFlagDisabled, 0);
  const int32_t held = hero->x;
  EXPECT_LT(held, 400 + 20 + 20 + 14) << "the hero walked on after the trigger";
  frames(4, kRight);
  EXPECT_EQ(hero->x, held);
  frame(kFire);
  EXPECT_EQ(prompt->done, 1);
  EXPECT_EQ(statics()->CGame.levelObjects.keyPromptOwner, -1);
}

// A hit taken under the bars while a switch is in reach turns it back
// (10, then 13, sound 12): here a door that a plate under the hero's way
// shuts on him.
TEST_F(InteractionFrameTest, AHitTakenWithASwitchInReachTurnsItBack) {
  const int32_t doorSlot = 33;
  install(doorSlot, framefix::boxSprite(12, {-20, -120, 20, 0}, {-60, -100, 0, 0}, 0xFFFF0000));
  startLevel(180, herofix::kFloorY,
             {zoneRecord(kBarsZone, 300, 399, {-200, -80, 200, 0}), framefix::record(27, 300, 399, kSwitchSlot, 1),
              framefix::record(87, 300, 399, framefix::kObjectSlot, 0, {4}),
              framefix::record(89, 340, 399, doorSlot, 7)});
  CActor* lever = actor(2);
  CActor* door = actor(4);
  frames(2);
  ASSERT_EQ(hero->anim, 156);
  const int32_t sounded = soundRequests(12);
  ASSERT_TRUE(runUntil([&] { return door->anim != 7; }, 40, kRight)) << "the plate never shut the door";
  frames(4);
  EXPECT_LT(hero->hitPoints, 100) << "the door did not hit the hero";
  EXPECT_EQ(lever->prevAnim, 10);
  EXPECT_EQ(lever->anim, 13);
  EXPECT_EQ(lever->done, 1);
  EXPECT_EQ(soundRequests(12), sounded + 1);
}

// ---- Start poses --------------------------------------------------------------------------

// Down held in the crouched start pose (-22) queues the way up (-21), which
// sets the hero down standing (54).
TEST_F(InteractionFrameTest, DownHeldInTheCrouchedStartPoseLeadsTheHeroUpToStanding) {
  CGame::clearKeys();
  startLevel(600, herofix::kFloorY, {}, -22);
  ASSERT_EQ(hero->anim, -22);
  std::vector<int32_t> poses = {hero->anim};
  for (int i = 0; i < 10; ++i) {
    frame(0, kDown);
    if (poses.back() != hero->anim) poses.push_back(hero->anim);
  }
  // -21 sets him down in the frame it starts.
  EXPECT_EQ(poses, (std::vector<int32_t>{-22, 54}));
  EXPECT_EQ(hero->prevAnim, -21);
  EXPECT_EQ(hero->y, herofix::kFloorY);
  const int32_t from = hero->x;
  frames(10, kRight);
  EXPECT_GT(hero->x, from) << "the hero does not walk on";
}

// Out of the lying start pose (-16) left or right stands the hero up facing
// that way, down only on a tile of value 3 under him.
TEST_F(InteractionFrameTest, TheLyingStartPoseIsLeftSidewaysOrDownWhereTheFloorLetsHim) {
  struct Case {
    const char* name;
    uint32_t key;
    bool standUpTile;
    int32_t pose;
    bool facingLeft;
  };
  const Case cases[] = {
      {"left", kLeft, false, 54, true},
      {"right", kRight, false, 54, false},
      {"down where he may stand up", kDown, true, 54, false},
      {"down elsewhere", kDown, false, -16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CGame::clearKeys();
    tile(15, herofix::kFloorRow - 1) = c.standUpTile ? 0x0003 : herofix::kEmpty;
    startLevel(620, herofix::kFloorY, {}, -16);
    frame();
    ASSERT_EQ(hero->anim, -16);
    frame(c.key);
    frames(2);
    EXPECT_EQ(hero->anim, c.pose);
    EXPECT_EQ(hero->facingLeft != 0, c.facingLeft);
  }
}

}  // namespace
