// The hero's hiding spots and passages: entering and leaving every kind of
// spot, the refusals, the hidden flag and the plane through the spot
// animations, the type-29 spot's count and marker, the disguise, the
// concealment over moving cover, the passages and their chain, and the
// remote view at a passage.
//
// The spots and passages stand on the hero's own x, so a walk to them
// arrives at once and the arrival animation is what the test reads.
#include <gtest/gtest.h>

#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_keys.h"
#include "tests/game/hero/hero_world_fixture.h"

namespace {
using herokeys::kUp;
using herokeys::kFire;

using herofix::kFloorY;

// Tile value the tests write at tile (7, 9) to put a block's footprint along a locker or passage;
// each test that sets it writes herofix::kEmpty back so later cases see a clear floor.
constexpr uint16_t kFootprint = 0x0040;

}  // namespace

// Every test begins with the hero standing at x 300 on the floor; the helpers below place spots
// and passages relative to that.
class HeroHidingTest : public HeroWorldTest {
 protected:
  void SetUp() override {
    HeroWorldTest::SetUp();
    // Loops that run several cases call startHero again at the top of each case, so each case
    // starts from the same standing hero.
    startHero(300, kFloorY);
  }
  // The x defaults to the hero's own 300.
  CActor* spotAt(int32_t type, int32_t x = 300) { return addObject(type, x, kFloorY, kHeroBox); }
  // A passage under the hero: parameter 0 chooses up (nonzero) or fire,
  // 1 the next object, 3 and 4 its own animations, 6 and 7 the hero's
  // animations (plus one), 10 the remote view.
  CActor* passageAt(int32_t x, int32_t y, int32_t upKey, int32_t next = -1, int32_t remote = 0) {
    // The list fills the parameters in order: upKey, next, then 5 and 6 as the passage's own
    // animations and 97 and 98 as the hero's, so the tests expect the hero at 96 on entering and
    // 97 on arriving at the next passage.
    CActor* p = addObject(63, x, y, kHeroBox, false, {upKey, next, 0, 5, 6, 0, 97, 98, 0, 0, remote});
    // State 1 is the free passage; the tests read state 3 as in use, and a passage left at 3 is
    // skipped by the search.
    p->state = 1;
    return p;
  }
  // Empties element slots 0 to 39 so that liveElements afterwards holds only what the next call
  // adds.
  void clearElements() {
    for (int32_t i = 0; i < 40; ++i) CGame::removeElement(i);
  }
};

// ---- Entering and leaving -------------------------------------------------------------------

TEST_F(HeroHidingTest, EverySpotIsEnteredAndLeftWithItsAnimations) {
  // leaveFrom is the pose written before leaving, standing for where the entering animation ends;
  // for the crate-like types that is -3, the pose 36 ends in according to the hiding-flag cases.
  struct Case {
    int32_t type;
    int32_t enterAnim, leaveFrom, leaveAnim;
  } cases[] = {
      {14, 202, 204, 203}, {15, 134, 136, 135}, {16, 36, -3, 37},  {22, 36, -3, 37},
      {19, 185, 54, 186},  {20, 185, 54, 186},  {21, 36, -3, 37},  {23, 93, 94, 95},
      {25, 93, 94, 95},    {26, 93, 94, 95},    {30, 93, 94, 95},  {29, 228, 232, 54},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    startHero(300, kFloorY);
    CActor* spot = spotAt(c.type);
    EXPECT_TRUE(hero->useHidingSpot(true));
    EXPECT_EQ(hero->anim, c.enterAnim);
    EXPECT_EQ(hero->interactTarget, spot);
    EXPECT_EQ(spot->state, 1);
    // moveToActive stays false because the spot stands on the hero's x and no walk is needed.
    EXPECT_FALSE(hero->moveToActive);

    hero->anim = c.leaveFrom;
    spot->anim = 0;  // a spot that takes the hero only while at rest
    EXPECT_TRUE(hero->useHidingSpot(false));
    EXPECT_EQ(hero->anim, c.leaveAnim);
    // Only type 29 drops the link at once; the others keep it while the leaving animation runs,
    // and the hiding-flag cases show it dropped when that animation ends.
    EXPECT_EQ(hero->interactTarget, c.type == 29 ? nullptr : spot);
  }
}

// Each case applies one hero animation to a spot in a given pose; for example a locker (23) at
// anim 1 goes to 2 with 3 queued, while a locker at 4 is left as it was.
TEST_F(HeroHidingTest, TheSpotAnimationsActOnTheSpot) {
  struct Case {
    int32_t heroAnim, spotType, spotAnim;
    int32_t endAnim, endQueued;
  } cases[] = {
      {202, 14, 4, 0, -1}, {203, 14, 4, 0, -1}, {202, 15, 4, 4, -1}, {36, 16, 4, 0, -1}, {36, 22, 4, 0, -1},
      {36, 21, 4, 2, 0},   {37, 21, 4, 2, 0},   {93, 23, 1, 2, 3},   {93, 23, 4, 4, -1}, {95, 30, 0, 2, 3},
      {185, 19, 4, 0, -1}, {186, 20, 4, 0, -1}, {185, 16, 4, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.heroAnim << " on " << c.spotType);
    startHero(300, kFloorY);
    CActor* spot = spotAt(c.spotType);
    spot->anim = c.spotAnim;
    // Seeded with -1 so an expected endQueued of -1 proves the call left the queue alone.
    spot->queuedAnim = -1;
    hero->interactTarget = spot;
    hero->applyAnimationInteraction(c.heroAnim);
    EXPECT_EQ(spot->anim, c.endAnim);
    EXPECT_EQ(spot->queuedAnim, c.endQueued);
  }
  // Entering a locker puts the hero on its x facing right, whichever way it
  // walked there.
  startHero(300, kFloorY);
  // Five pixels off the hero, so the expected x of 295 shows the entry moves him onto the locker.
  spotAt(23, 295);
  ASSERT_TRUE(hero->useHidingSpot(true));
  EXPECT_EQ(hero->anim, 93);
  EXPECT_EQ(hero->x, 295);
  EXPECT_EQ(hero->facingLeft, 0);
}

TEST_F(HeroHidingTest, EnteringIsRefusedWhileBusyOrUnderAlarmLeavingNever) {
  CActor* spot = spotAt(16);
  // With the meter at 80 the entry is refused and the hero stays in 54, yet leaving the same crate
  // still gives 37.
  alertMeter() = 80;
  EXPECT_FALSE(hero->useHidingSpot(true));
  EXPECT_EQ(hero->anim, 54);
  EXPECT_TRUE(hero->useHidingSpot(false));
  EXPECT_EQ(hero->anim, 37);

  alertMeter() = 0;
  startHero(300, kFloorY);
  spot = spotAt(16);
  // Any link, a grabbed body or an interaction target, keeps the hero from entering.
  hero->grabbedBody = spot;
  EXPECT_FALSE(hero->useHidingSpot(true));
  hero->grabbedBody = nullptr;
  hero->interactTarget = spot;  // any link keeps the hero busy
  EXPECT_FALSE(hero->useHidingSpot(true));
  hero->interactTarget = nullptr;
  EXPECT_TRUE(hero->useHidingSpot(true));
}

TEST_F(HeroHidingTest, DisguisedTheCurtainEndsTheSearchAndTheCoverIsPassedOver) {
  struct Case {
    int32_t first;
    bool used;
    int32_t anim;
  } cases[] = {{14, false, 54}, {19, true, 36}, {20, true, 36}, {15, true, 134}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    startHero(300, kFloorY);
    hero->disguised = 1;
    spotAt(c.first);
    // A crate at the same x behind the first spot; its entry animation 36 shows when the first
    // spot was passed over.
    spotAt(16);
    EXPECT_EQ(hero->useHidingSpot(true), c.used);
    EXPECT_EQ(hero->anim, c.anim);
  }
}

TEST_F(HeroHidingTest, ALockerIsUsedOnlyAtRestAndWithoutAFootprintAlongIt) {
  CActor* locker = spotAt(23);
  // A locker away from its rest pose (anim 2) refuses the hero.
  locker->anim = 2;
  EXPECT_FALSE(hero->useHidingSpot(true));
  tile(7, 9) = kFootprint;  // a block's footprint under the locker
  startHero(300, kFloorY);
  locker = spotAt(23);
  // Even at rest, a footprint along the locker refuses him and leaves interactTarget null.
  locker->anim = 1;
  EXPECT_FALSE(hero->useHidingSpot(true));
  EXPECT_EQ(hero->interactTarget, nullptr);
  tile(7, 9) = herofix::kEmpty;
  startHero(300, kFloorY);
  locker = spotAt(23);
  locker->anim = 1;
  EXPECT_TRUE(hero->useHidingSpot(true));
  EXPECT_EQ(hero->anim, 93);
}

TEST_F(HeroHidingTest, LeavingTheWardrobeTwiceGivesAndTakesTheDisguise) {
  CActor* wardrobe = spotAt(25);
  hero->interactTarget = wardrobe;
  // Leaving from 94 with gadget 9 gives the disguise, drops the gadget to 0 and turns him left.
  hero->gadget = 9;
  hero->anim = 94;
  ASSERT_TRUE(hero->useHidingSpot(false));
  EXPECT_EQ(hero->anim, 95);
  EXPECT_EQ(hero->disguised, 1);
  EXPECT_EQ(hero->gadget, 0);  // the disguise drops the gadget
  EXPECT_EQ(hero->facingLeft, 1);

  // Back at rest for a second leave, which takes the disguise off and leaves gadget 3 in place.
  wardrobe->anim = 0;
  hero->gadget = 3;
  hero->anim = 94;
  ASSERT_TRUE(hero->useHidingSpot(false));
  EXPECT_EQ(hero->disguised, 0);
  EXPECT_EQ(hero->gadget, 3);
}

// ---- The hidden flag and the plane ------------------------------------------------------------

TEST_F(HeroHidingTest, TheSpotAnimationsSetTheHiddenFlagAndThePlane) {
  // frame and ended set the hero's sprite frame and end flag before the call; targetAnim is the
  // spot's pose; targetKept says whether interactTarget survives.
  struct Case {
    const char* name;
    int32_t anim, frame;
    bool ended;
    int32_t targetAnim;
    int32_t nextAnim, plane;
    bool hidden, targetKept;
  } cases[] = {
      {"186 ends", 186, 0, true, 0, 54, 2, false, false},
      {"95 reaches the spot's 3", 95, 0, false, 3, 95, 2, false, true},
      {"95 ends", 95, 0, true, 0, 54, 2, false, false},
      {"36 ends", 36, 0, true, 0, -3, 1, true, true},
      {"37 ends", 37, 0, true, 0, 54, 2, false, false},
      {"93 reaches the spot's 3", 93, 0, false, 3, 93, 1, true, true},
      {"93 ends", 93, 0, true, 0, 94, 1, true, true},
      {"134 ends", 134, 0, true, 2, 136, 1, true, true},
      {"135 ends", 135, 0, true, 0, 54, 2, false, false},
      {"185 ends", 185, 0, true, 0, 54, 1, true, true},
      {"202 at its fourth frame", 202, 3, false, 0, 202, 1, true, true},
      {"203 at its third frame", 203, 2, false, 0, 203, 2, false, true},
      {"203 ends", 203, 0, true, 0, 54, 2, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startHero(300, kFloorY);
    CActor* spot = spotAt(23, 310);
    spot->anim = c.targetAnim;
    hero->interactTarget = spot;
    hero->anim = c.anim;
    hero->spriteFrame = c.frame;
    hero->animEnded = c.ended;
    // Plane 3 is neither expected value, so the 1 or 2 each case reads must come from
    // updateHidingState.
    hero->setPlane(3);
    // Seeded with the opposite of the expectation so every case proves the call wrote the flag.
    heroHidden() = !c.hidden;
    hero->updateHidingState();
    EXPECT_EQ(hero->anim, c.nextAnim);
    EXPECT_EQ(hero->plane(), c.plane);
    EXPECT_EQ(heroHidden(), c.hidden);
    EXPECT_EQ(hero->interactTarget, c.targetKept ? spot : nullptr);
    // The locker sits at 310, ten pixels from the hero, so the x of 310 shows the end of 93 puts
    // him on it.
    if (c.anim == 93 && c.ended) {
      EXPECT_EQ(hero->x, 310);
    }
    // The end of 134 takes the spot from its pose 2 back to 0.
    if (c.anim == 134) {
      EXPECT_EQ(spot->anim, 0);
    }
  }
}

TEST_F(HeroHidingTest, UnderTheAlarmASpotStillHidesTheHeroWhenNoGuardSeesIt) {
  // The alarm is on but no guard of the active area sees the hero: hidden.
  alertMeter() = 80;
  heroHidden() = false;
  // An ended 36 under an alarm of 80, with no guard added, is expected to hide him as in calm.
  hero->anim = 36;
  hero->animEnded = 1;
  hero->updateHidingState();
  EXPECT_TRUE(heroHidden());
}

// ---- The type-29 spot ----------------------------------------------------------------------------

TEST_F(HeroHidingTest, TheDumpsterCountsEntriesAndChangesItsMarkerFromTheFourth) {
  statics()->CGame.camera.cameraX = 100;
  // A fixed camera, so the position fields of the expected marker record are the same on every
  // entry.
  statics()->CGame.camera.cameraY = 50;
  spotAt(29);
  // The fourth entry shows marker 68; the count then starts again, so the fifth entry reads
  // spotUseCount 1 and shows 76 again.
  const int32_t markers[] = {76, 76, 76, 68, 76};
  for (int32_t entry = 1; entry <= 5; ++entry) {
    SCOPED_TRACE(entry);
    clearElements();
    hero->setAnim(54);
    ASSERT_TRUE(hero->useHidingSpot(true));
    EXPECT_EQ(hero->anim, 228);
    EXPECT_EQ(hero->spotUseCount, entry == 5 ? 1 : entry);
    // Ending 228 moves him to 232 and sets the hidden flag, which was cleared just before.
    hero->animEnded = 1;
    heroHidden() = false;
    hero->updateHidingState();
    EXPECT_EQ(hero->anim, 232);
    EXPECT_TRUE(heroHidden());
    auto live = liveElements();
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0], (std::vector<int32_t>{4, markers[entry - 1], 200, kFloorY - 55, 65, 0, 0, 1, 1}));
    ASSERT_TRUE(hero->useHidingSpot(false));
    EXPECT_EQ(hero->anim, 54);
    EXPECT_EQ(hero->interactTarget, nullptr);
    EXPECT_FALSE(heroHidden());
  }
}

TEST_F(HeroHidingTest, TheDumpsterMarkerShowsForTheFirst25Frames) {
  spotAt(29);
  ASSERT_TRUE(hero->useHidingSpot(true));
  hero->anim = 232;
  hero->animEnded = 0;
  // Clearing before each frame makes the count show whether this frame added the marker: one for
  // frames 1 to 25, none on frame 26.
  for (int32_t frame = 1; frame <= 26; ++frame) {
    clearElements();
    hero->updateHidingState();
    EXPECT_EQ(liveElements().size(), frame <= 25 ? 1u : 0u) << frame;
  }
}

TEST_F(HeroHidingTest, TheDumpsterIsLeftByAnyKeyOrTheAlarm) {
  struct Case {
    int32_t anim;
    uint32_t pressed;
    int32_t alert;
    int32_t after;
  } cases[] = {{232, 0, 0, 232}, {232, 1u << kUp, 0, 54}, {234, 1u << 9, 0, 116}, {232, 0, 80, 54}, {54, 1u << kUp, 0, 54}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.anim << " " << c.pressed << " " << c.alert);
    startHero(300, kFloorY);
    CActor* dumpster = spotAt(29);
    hero->interactTarget = dumpster;
    hero->anim = c.anim;
    alertMeter() = c.alert;
    keys(c.pressed);
    hero->checkLeaveHidingSpot();
    EXPECT_EQ(hero->anim, c.after);
  }
  // The last case left the meter at 80, so it is put back to 0 here.
  alertMeter() = 0;
}

// ---- Concealment ------------------------------------------------------------------------------------

TEST_F(HeroHidingTest, MovingCoverConcealsTheCalmIdleHero) {
  struct Case {
    int32_t type, x, alert;
    bool busy;
    bool concealed;
  } cases[] = {{10, 300, 0, false, true}, {11, 310, 0, false, true}, {10, 300, 1, false, false},
               {10, 300, 0, true, false}, {10, 400, 0, false, false}, {12, 300, 0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.x);
    startHero(300, kFloorY);
    CActor* cover = addObject(c.type, c.x, kFloorY, kHeroBox);
    if (c.busy) hero->gadgetObject = cover;
    alertMeter() = c.alert;
    // Cleared before each case so a true result proves checkConcealment set it.
    statics()->CGame.ingame.heroConcealed = false;
    hero->checkConcealment();
    EXPECT_EQ(statics()->CGame.ingame.heroConcealed, c.concealed);
  }
  alertMeter() = 0;
}

// ---- Passages ------------------------------------------------------------------------------------------

TEST_F(HeroHidingTest, APassageIsEnteredWithItsKey) {
  struct Case {
    const char* name;
    int32_t upKey;
    uint32_t pressed;
    int32_t fromAnim;
    bool used;
    int32_t walk;
  } cases[] = {
      {"up at an up passage", 1, 1u << kUp, 54, true, 40},
      {"fire at a fire passage", 0, 1u << kFire, 54, true, 40},
      {"fire at an up passage", 1, 1u << kFire, 54, false, 0},
      {"up at a fire passage", 0, 1u << kUp, 54, false, 0},
      {"no key", 1, 0, 54, false, 0},
      {"creeping along a wall", 1, 1u << kUp, 156, true, 155},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startHero(300, kFloorY);
    hero->setAnim(c.fromAnim);
    CActor* p = passageAt(300, kFloorY, c.upKey);
    keys(c.pressed);
    EXPECT_EQ(hero->tryUsePassage(), c.used);
    if (!c.used) {
      EXPECT_EQ(hero->passageObject, nullptr);
      continue;
    }
    EXPECT_EQ(hero->passageObject, p);
    EXPECT_EQ(hero->moveToWalkAnim, c.walk);
    EXPECT_EQ(hero->anim, 96);  // parameter 6 - 1
    EXPECT_EQ(p->state, 3);     // in use from the passage animation on
    EXPECT_EQ(p->anim, 5);
    EXPECT_EQ(p->queuedAnim, 6);
  }
}

TEST_F(HeroHidingTest, APassageOutOfReachOrBlockedEndsTheSearch) {
  struct Case {
    const char* name;
    int32_t firstY, firstState;
    bool footprint;
    bool used;  // the second passage, level with the hero
  } cases[] = {
      {"21 px above", kFloorY - 21, 1, false, false},
      {"21 px below", kFloorY + 21, 1, false, false},
      {"20 px above", kFloorY - 20, 1, false, false},  // the first one is used
      {"the first in use", kFloorY, 3, false, true},
      {"a footprint along the first", kFloorY, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The tile is restored before any check so that the continue below cannot leave the footprint
    // for the next case.
    tile(7, 9) = c.footprint ? kFootprint : herofix::kEmpty;
    startHero(300, kFloorY);
    CActor* first = passageAt(300, c.firstY, 1);
    first->state = c.firstState;
    CActor* second = passageAt(300, kFloorY, 1);
    keys(1u << kUp);
    const bool result = hero->tryUsePassage();
    tile(7, 9) = herofix::kEmpty;
    // Here the first passage is within reach and wins, so the level one behind it is not checked.
    if (c.firstY == kFloorY - 20) {
      EXPECT_TRUE(result);
      EXPECT_EQ(hero->passageObject, first);
      continue;
    }
    EXPECT_EQ(result, c.used);
    EXPECT_EQ(hero->passageObject, c.used ? second : nullptr);
  }
}

TEST_F(HeroHidingTest, NoPassageWhileHandlingAnObject) {
  CActor* p = passageAt(300, kFloorY, 1);
  hero->grabbedBody = p;
  keys(1u << kUp);
  EXPECT_FALSE(hero->tryUsePassage());
  // A spot the hero is in does not count as handling.
  hero->grabbedBody = nullptr;
  hero->interactTarget = p;
  // interactTarget, unlike grabbedBody, does not stop the passage.
  EXPECT_TRUE(hero->tryUsePassage());
}

TEST_F(HeroHidingTest, PassagesChainTheHeroThroughWithoutStanding) {
  CActor* second = passageAt(600, 200, 1);
  // The first passage names the second by its actorId as its next object; the second has none.
  CActor* first = passageAt(300, kFloorY, 1, second->actorId);
  hero->passageObject = first;
  hero->anim = 96;
  hero->animEnded = 0;
  first->anim = 6;  // the passage's parameter 4: the hero is inside
  hero->updatePassage();
  EXPECT_EQ(hero->plane(), 1);

  // When the entering animation ends he is moved to the second passage's (600, 200), plays its 97
  // and puts it in use.
  hero->animEnded = 1;
  hero->updatePassage();
  EXPECT_EQ(hero->x, 600);
  EXPECT_EQ(hero->y, 200);
  EXPECT_EQ(hero->anim, 97);  // the next passage's parameter 7 - 1
  EXPECT_EQ(hero->passageObject, second);
  EXPECT_EQ(hero->plane(), 1);
  EXPECT_EQ(second->state, 3);

  hero->animEnded = 0;
  second->anim = 6;
  hero->updatePassage();
  EXPECT_EQ(hero->plane(), 2);
  // Set so the final step shows the way out clears the flag.
  heroHidden() = true;
  hero->animEnded = 1;
  hero->updatePassage();
  EXPECT_EQ(hero->anim, 54);
  EXPECT_EQ(hero->y, kFloorY);  // settled on the floor under the second passage
  EXPECT_EQ(hero->passageObject, nullptr);
  EXPECT_FALSE(heroHidden());
}

TEST_F(HeroHidingTest, APassageIntoAZoneACinematicOrNothingBringsTheHeroOut) {
  struct Case {
    int32_t nextType;  // -1: an id the level does not have
  } cases[] = {{4}, {5}, {-1}, {17}};
  // Next objects of types 4, 5 and 17, or an id no object has, all end the passage with 56 on
  // plane 2 and the hero still at 300.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nextType);
    startHero(300, kFloorY);
    // 99 stays as the next id when no object is added.
    int32_t next = 99;
    if (c.nextType >= 0) next = addObject(c.nextType, 500, 300, kHeroBox)->actorId;
    CActor* p = passageAt(300, kFloorY, 1, next);
    hero->passageObject = p;
    hero->anim = 190;
    hero->animEnded = 1;
    hero->setPlane(1);
    hero->updatePassage();
    EXPECT_EQ(hero->anim, 56);
    EXPECT_EQ(hero->plane(), 2);
    EXPECT_EQ(hero->passageObject, nullptr);
    EXPECT_EQ(hero->x, 300);
  }
}

// ---- The remote view -------------------------------------------------------------------------------------

TEST_F(HeroHidingTest, GadgetNineAtAPassageOpensTheRemoteView) {
  // The map is 1200 x 640; the viewed object stands at (600, 300).
  CActor* viewed = addObject(17, 600, 300, kHeroBox);
  passageAt(300, kFloorY, 0, viewed->actorId, 1);
  // Item 9 with a count of 1; "no item left" below sets the count to 0.
  hero->setItemValue(9, 0, 1);
  hero->gadget = 9;
  // Fire pressed with key bit 3 held; the checks below show both are cleared once the view opens.
  keys(1u << kFire, 1u << 3);
  // Opening the view still returns false, and passageObject stays null.
  EXPECT_FALSE(hero->tryUsePassage());
  EXPECT_EQ(hero->anim, 280);
  EXPECT_EQ(hero->queuedAnim, 281);
  const CGame_Statics::LevelView& v = statics()->CGame.levelView;
  EXPECT_EQ(v.secondFocusX, 800);
  EXPECT_EQ(v.secondFocusY, 380);
  EXPECT_EQ(v.secondMinX, 400);
  EXPECT_EQ(v.secondMaxX, 400);
  EXPECT_EQ(v.secondMinY, 0);
  EXPECT_EQ(v.secondMaxY, 190);
  EXPECT_EQ(v.secondViewY, -55);
  EXPECT_FALSE(CGame::isKeyPressed(kFire));  // the press is swallowed
  EXPECT_FALSE(CGame::isKeyHeld(3));
  EXPECT_EQ(hero->passageObject, nullptr);
}

TEST_F(HeroHidingTest, TheRemoteViewNeedsTheItemTheGadgetAndCalm) {
  struct Case {
    const char* name;
    int32_t count, gadget, alert, suspicion, previousMode;
    bool opens;
  } cases[] = {
      {"all there", 1, 9, 0, 0, 0, true},
      {"no item left", 0, 9, 0, 0, 0, false},
      {"another gadget", 1, 3, 0, 0, 0, false},
      {"alerted", 1, 9, 1, 0, 0, false},
      {"a guard suspects", 1, 9, 0, 1, 0, false},
      {"alerted, from the scan-line view", 1, 9, 1, 1, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startHero(300, kFloorY);
    CActor* viewed = addObject(17, 600, 300, kHeroBox);
    passageAt(300, kFloorY, 0, viewed->actorId, 1);
    hero->setItemValue(9, 0, c.count);
    hero->gadget = c.gadget;
    alertMeter() = c.alert;
    statics()->CGame.ingame.suspicion = c.suspicion;
    statics()->CGame.screens.previousRenderMode = c.previousMode;
    keys(1u << kFire);
    EXPECT_FALSE(hero->tryUsePassage());
    EXPECT_EQ(hero->anim, c.opens ? 280 : 54);
    EXPECT_EQ(hero->passageObject, nullptr);  // never walks into it
  }
  // Shared game values set by the cases, put back to 0 for the tests that follow.
  alertMeter() = 0;
  statics()->CGame.ingame.suspicion = 0;
  statics()->CGame.screens.previousRenderMode = 0;
}

TEST_F(HeroHidingTest, ARemoteViewOfAMissingObjectOpensNothing) {
  // Next id 42 names no object, so the view does not open and the hero stays in 54.
  passageAt(300, kFloorY, 0, 42, 1);
  hero->setItemValue(9, 0, 1);
  hero->gadget = 9;
  keys(1u << kFire);
  EXPECT_FALSE(hero->tryUsePassage());
  EXPECT_EQ(hero->anim, 54);
}

// ---- Whole frames -------------------------------------------------------------------------------------

TEST_F(HeroHidingTest, UpHidesBehindACrateAndUpAgainComesOut) {
  spotAt(16);
  keys(1u << kUp);
  hero->update();
  EXPECT_EQ(hero->anim, 36);
  // At most six frames wait for 36 to end, so a stuck animation fails the test instead of looping
  // forever.
  for (int i = 0; i < 6 && hero->anim == 36; ++i) frames(1);
  EXPECT_EQ(hero->anim, -3);
  EXPECT_EQ(hero->plane(), 1);
  EXPECT_TRUE(heroHidden());
  frames(3);
  EXPECT_EQ(hero->anim, -3);  // stays hidden without a key

  // A second press of up while hidden starts 37, which clears the flag and puts him back on plane
  // 2 at once.
  keys(1u << kUp);
  hero->update();
  EXPECT_EQ(hero->anim, 37);
  EXPECT_FALSE(heroHidden());
  EXPECT_EQ(hero->plane(), 2);
  for (int i = 0; i < 6 && hero->anim == 37; ++i) frames(1);
  EXPECT_EQ(hero->anim, 54);
  EXPECT_EQ(hero->interactTarget, nullptr);
}

TEST_F(HeroHidingTest, UpAtAPassageTakesTheHeroToTheNextOne) {
  CActor* second = passageAt(700, kFloorY, 1);
  passageAt(300, kFloorY, 1, second->actorId);
  keys(1u << kUp);
  hero->update();
  EXPECT_EQ(hero->anim, 96);
  // After 96 ends he stands at the second passage's x of 700 playing 97, and after 97 he is
  // standing in 54 with no passage linked.
  for (int i = 0; i < 6 && hero->anim == 96; ++i) frames(1);
  EXPECT_EQ(hero->anim, 97);
  EXPECT_EQ(hero->x, 700);
  for (int i = 0; i < 6 && hero->anim == 97; ++i) frames(1);
  EXPECT_EQ(hero->anim, 54);
  EXPECT_EQ(hero->x, 700);
  EXPECT_EQ(hero->y, kFloorY);
  EXPECT_EQ(hero->plane(), 2);
  EXPECT_EQ(hero->passageObject, nullptr);
}
