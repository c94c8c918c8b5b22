// Night three, the courtyard, played through by its runs: the drop from the
// porter's roof that hurts, the ladder, the pipe, the cistern and the air
// it costs, the climb out over its rim (the checkpoint), the well rope over
// the spiked dry well and the coal ramp down to the archive's door; then
// the results and the next night's briefing. With hints on, each of these
// is explained by a hint that opens where the hero first meets it. The careless run falls into
// the well and starts again on the cistern's rim.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/tools/demo_night_run.h"

namespace {

class DemoNightCourtyard : public DemoNightRun {
 protected:
  // The courtyard's actors, by id, and the heights its feet stand at.
  enum Actor { kWater = 1, kRope, kRamp, kCheckpoint, kWell, kExit };
  // The hints, by their level text (the title; the body is five on).
  enum Hint { kDropHint = 0, kLadderHint, kPipeHint, kSwimHint, kRopeHint, kRampHint = 10 };
  static constexpr int32_t kRoof = 3 * demo::kTile - 1;
  static constexpr int32_t kGallery = 5 * demo::kTile - 1;
  static constexpr int32_t kRim = 7 * demo::kTile - 1;
  static constexpr int32_t kYard = 11 * demo::kTile - 1;

  void look(bool frames, const std::string& name) {
    if (frames) checkFrame(name);
  }
  // Frames run until the condition holds (at most limit); whether it came
  // to hold. A hint that opens meanwhile is closed with a tap.
  template <class Until>
  bool waitUntil(Until until, int limit) {
    for (int i = 0; i < limit && !until(); ++i) {
      frame();
      closeHint();
    }
    return until();
  }

  // From the porter's roof to the cistern's far rim: the drop into the
  // yard, the ladder to the gallery, along the pipe over the cistern, down
  // into it, across under the water and out over its rim.
  void roofToRim(bool frames) {
    CHero* h = hero();
    ASSERT_EQ(h->y, kRoof);
    ASSERT_EQ(h->hitPoints, 100);

    // East with the stick, off the roof's edge: a fall of seven tiles costs
    // 80 hit points and ends in a hard landing.
    bool hardLanding = false;
    ASSERT_TRUE(stickUntil(70, 0, [&] { return h->anim == 31; }, 60)) << "off the roof";
    expectHint(kDropHint, 2);
    ASSERT_TRUE(waitUntil([&] { return (hardLanding = h->anim == 72); }, 40)) << "no hard landing";
    EXPECT_EQ(h->y, kYard);
    EXPECT_EQ(h->hitPoints, 20) << "the fall's damage";
    runFrames(2);
    look(frames, "courtyard_01_hard_landing");
    ASSERT_TRUE(waitUntil([&] { return h->anim == 54; }, 30));
    EXPECT_EQ(h->hitPoints, 20);

    // To the ladder; up it to the gallery.
    ASSERT_TRUE(stickUntil(70, 0, [&] { return h->x >= demo::column(9) - 8; }, 60)) << "to the ladder";
    expectHint(kLadderHint, 8);
    runFrames(3);
    bool climbing = false;
    bool shown = false;
    ASSERT_TRUE(holdUntil('2', [&] {
      climbing = climbing || h->anim == 4;
      if (!shown && h->anim == 4 && h->y <= 8 * demo::kTile) {
        shown = true;
        EXPECT_EQ(h->x, demo::column(9)) << "on the ladder's middle";
        look(frames, "courtyard_02_up_the_ladder");
      }
      return h->anim == 54 && h->y == kGallery;
    }, 120)) << "up the ladder";
    EXPECT_TRUE(climbing);
    EXPECT_TRUE(shown);

    // East along the gallery to its end under the pipe; up reaches for the
    // pipe, and the hero takes hold and goes on hands and knees along it.
    ASSERT_TRUE(holdUntil('6', [&] { return h->x >= 13 * demo::kTile; }, 60));
    runFrames(4);
    EXPECT_EQ(h->y, kGallery) << "stopped at the gallery's end";
    expectHint(kPipeHint, 12);
    bool reached = false;
    ASSERT_TRUE(holdUntil('2', [&] {
      reached = reached || h->anim == 62;
      return h->anim == 12;
    }, 20)) << "onto the pipe";
    EXPECT_TRUE(reached);
    // On the pipe the hero's body hangs under it: its box's top is the
    // pipe's middle.
    h->updateBoxes();
    EXPECT_EQ(h->box->elements()[1], demo::kTile + demo::kTile / 2);
    bool along = false;
    ASSERT_TRUE(holdUntil('6', [&] {
      if (!along && h->anim == 13 && h->x >= 17 * demo::kTile) {
        along = true;
        look(frames, "courtyard_03_along_the_pipe");
      }
      return h->anim == 12 && h->x >= 19 * demo::kTile;
    }, 100)) << "to the pipe's end";
    EXPECT_TRUE(along);
    EXPECT_LT(h->x, 20 * demo::kTile) << "the pipe ends at column 19";
    expectHint(kSwimHint, 18);

    // Down: the hero drops into the cistern and dives; under the water his
    // air runs out slowly (the HUD's gauge shows it).
    press('8');
    ASSERT_TRUE(waitUntil([&] { return h->anim >= 215 && h->anim <= 218; }, 40)) << "never swam";
    EXPECT_EQ(h->hitPoints, 20) << "water breaks the fall";
    ASSERT_TRUE(holdUntil('6', [&] { return h->x >= 21 * demo::kTile; }, 80)) << "across the cistern";
    runFrames(60);
    EXPECT_TRUE(g().ingame.heroInWater);
    EXPECT_GE(h->y + h->boxRel->elements()[1], actor(kWater)->y) << "under the surface";
    const int32_t air = h->air;
    EXPECT_LT(air, 85) << "the air left under water";
    EXPECT_GT(air, 0);
    look(frames, "courtyard_04_under_water");

    // Up at the far rim: the hero pulls himself out over it; out of the
    // water the air comes back; on the rim the night saves his progress.
    EXPECT_EQ(actor(kCheckpoint)->done, 0);
    bool ledge = false;
    ASSERT_TRUE(holdUntil('2', [&] {
      ledge = ledge || h->anim == 48;
      return h->anim == 54 && h->y == kRim;
    }, 40)) << "out of the cistern";
    EXPECT_TRUE(ledge) << "over the rim by its edge";
    EXPECT_FALSE(g().ingame.heroInWater);
    EXPECT_EQ(h->air, 100);
    runFrames(4);
    EXPECT_EQ(actor(kCheckpoint)->done, 1) << "the checkpoint on the rim";
    look(frames, "courtyard_05_out_on_the_rim");
  }

  // From the rim over the dry well: a jump to the well rope, which swings
  // with the hero on it; a leap from its swing to the far wall; down the
  // coal ramp to the archive's door.
  void rimToArchive(bool frames) {
    CHero* h = hero();
    CActor* rope = actor(kRope);
    const int32_t health = h->hitPoints;
    ASSERT_EQ(rope->state, 0) << "the rope hangs still";
    const int32_t home = rope->x;
    ASSERT_TRUE(holdUntil('2', [&] { return h->anim == 200; }, 30)) << "the rope never caught";
    expectHint(kRopeHint, 23);
    EXPECT_EQ(h->airGrabActor, rope);
    EXPECT_EQ(rope->state, 1) << "swinging";
    int32_t west = h->x;
    int32_t east = h->x;
    // One whole swing west and back: the hero goes with the rope.
    bool shown = false;
    bool leap = false;
    int32_t before = h->x;
    ASSERT_TRUE(waitUntil([&] {
      if (leap) return true;
      west = std::min(west, h->x);
      east = std::max(east, h->x);
      EXPECT_EQ(h->x, rope->x);
      EXPECT_EQ(h->y, rope->y);
      if (!shown && h->x <= home - 60) {
        shown = true;
        look(frames, "courtyard_06_on_the_rope");
      }
      leap = west < home - 60 && h->x >= home - 70 && h->x <= home - 50 && h->x > before;
      before = h->x;
      return leap;
    }, 120)) << "the rope never swung back east";
    EXPECT_TRUE(shown);
    EXPECT_LT(west, home - 70) << "the swing's reach";

    // Up leaps off eastward over the well, onto the far wall.
    press('2');
    ASSERT_TRUE(waitUntil([&] { return h->anim == 54 || h->anim == 199; }, 60)) << "never landed";
    EXPECT_EQ(h->y, kRim) << "on the far wall";
    EXPECT_GE(h->x, 30 * demo::kTile);
    EXPECT_EQ(h->hitPoints, health);
    EXPECT_EQ(h->airGrabActor, nullptr);
    EXPECT_EQ(rope->state, 1) << "the rope swings on without him";
    EXPECT_LT(rope->hitPoints, 200) << "and slows down";

    // East down the coal ramp: the hero walks its slope to the yard.
    bool onRamp = false;
    ASSERT_TRUE(holdUntil('6', [&] {
      if (!onRamp && h->slopeActor == actor(kRamp) && h->y >= kRim + 60) {
        onRamp = true;
        EXPECT_NEAR(h->y - kRim, h->x - actor(kRamp)->x, 1) << "on the ramp's surface";
        look(frames, "courtyard_07_down_the_ramp");
      }
      return subState() == 6;
    }, 200)) << "never reached the archive";
    EXPECT_TRUE(onRamp);
    expectHint(kRampHint, 31);
    EXPECT_EQ(h->y, kYard);
  }
};

TEST_F(DemoNightCourtyard, CourtyardPlayedThroughToItsResultsAndTheNextNight) {
  ASSERT_TRUE(startAtLevel(2));
  EXPECT_EQ(&demo::nightOfLevel(2), &demo::courtyardNight());
  ASSERT_TRUE(enterPlay());
  roofToRim(true);
  ASSERT_FALSE(HasFatalFailure());
  rimToArchive(true);
  ASSERT_FALSE(HasFatalFailure());
  // No guard, lamp or fight on the way; neither page taken.
  ASSERT_TRUE(resultsToNextNight({}, "courtyard_08_results"));
  EXPECT_EQ(g().loading.currentLevel, 3);
}

// The careless way over the dry well. At the rim's edge the hero lowers
// himself over it and hangs by his hands above the spikes, then pulls
// himself back up; but instead of jumping for the rope he walks off the
// edge and falls onto the spikes. The hero-down screen shows, and the retry
// starts again on the rim where the night saved: full health and air (the
// drop from the roof forgotten), the rope still. From there the night is
// finished the careful way.
TEST_F(DemoNightCourtyard, CourtyardFallenIntoTheWellStartsAgainAtTheCheckpoint) {
  ASSERT_TRUE(startAtLevel(2));
  ASSERT_TRUE(enterPlay());
  roofToRim(false);
  ASSERT_FALSE(HasFatalFailure());
  CHero* h = hero();
  const int32_t savedX = h->x;

  // To the edge; down crouches, down again hangs from the edge.
  ASSERT_TRUE(holdUntil('6', [&] { return h->x >= 23 * demo::kTile - 5; }, 30));
  ASSERT_TRUE(waitUntil([&] { return h->anim == 54; }, 10));
  press('8');
  runFrames(3);
  press('8');
  ASSERT_TRUE(waitUntil([&] { return h->anim == -29; }, 10)) << "never hung from the edge";
  EXPECT_TRUE(h->facingLeft) << "facing the rim";
  EXPECT_GE(h->x, 24 * demo::kTile) << "over the well";
  EXPECT_EQ(h->y, kRim + 112);
  checkFrame("courtyard_09_hanging_over_the_well");
  bool pulling = false;
  press('2');
  ASSERT_TRUE(waitUntil([&] {
    pulling = pulling || h->anim == 47;
    return h->anim == 54;
  }, 20)) << "never back on the rim";
  EXPECT_TRUE(pulling);
  EXPECT_EQ(h->y, kRim);
  EXPECT_LT(h->x, 24 * demo::kTile);

  // East off the edge, with the stick.
  ASSERT_TRUE(stickUntil(70, 0, [&] { return h->anim == 31; }, 60)) << "off the rim";
  ASSERT_TRUE(waitUntil([&] { return h->hitPoints <= 0; }, 60)) << "the spikes never hurt";
  EXPECT_GE(h->x, 24 * demo::kTile);
  EXPECT_LT(h->x, 30 * demo::kTile) << "in the well";
  EXPECT_EQ(actor(kWell)->done, 1);
  ASSERT_TRUE(waitUntil([&] { return subState() == 3; }, 100)) << "no hero-down screen";
  for (int i = 0; i < 60 && g().menus.menuSelection < 50; ++i) frame();
  checkFrame("courtyard_10_down_in_the_well");

  press('5');
  ASSERT_TRUE(waitUntil([&] { return playing(); }, 20));
  h = hero();
  EXPECT_EQ(h->hitPoints, 100);
  EXPECT_EQ(h->air, 100);
  EXPECT_EQ(h->y, kRim) << "back on the rim";
  EXPECT_EQ(h->x, savedX) << "at the checkpoint";
  EXPECT_EQ(actor(kCheckpoint)->done, 1);
  EXPECT_EQ(actor(kWell)->done, 0) << "the spikes wait again";
  EXPECT_EQ(actor(kRope)->state, 0);
  runFrames(4);
  checkFrame("courtyard_11_again_on_the_rim");

  rimToArchive(false);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(subState(), 6);
  EXPECT_EQ(hero()->hitPoints, 100);
}

}  // namespace
