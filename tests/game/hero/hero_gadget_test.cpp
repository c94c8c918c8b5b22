// The hero's gadgets and items: pick-ups, the weapon and gadget choice, the
// '*' cycle of each pose, the placing pose, item 4 and the special shot.
#include <gtest/gtest.h>

#include <vector>

#include "core/statics.h"
#include "game/framework/ASpriteEx.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_keys.h"
#include "game/hero/hero_game.h"
#include "tests/game/hero/hero_fixture.h"

namespace {
using herokeys::kUp;
using herokeys::kDown;
using herokeys::kFire;
using herokeys::kGadget;
using herokeys::kNextWeapon;
}  // namespace

// Each test builds its hero through start(), which leaves him with no items and no weapon and
// empties element slots 0..39, so liveElements() shows only what the step under test posts.
class HeroGadgetTest : public HeroTest {
 protected:
  // The hero stands at x 220 on the floor (y 399) in animation a. startHero installs the fixture's
  // map, so a tile change such as wallAtHand() only takes effect if made before this call.
  CHero* start(int32_t a = 54) {
    startHero(220, herofix::kFloorY, a);
    // Value 0 of every item is its count; zeroing it makes each test's first pick-up count as new.
    for (int32_t item = 0; item < CHero::kItemCount; ++item) hero->setItemValue(item, 0, 0);
    hero->weapon = 0;
    clearElements();
    return hero;
  }
  // Sets value 0 of each listed item. Items not listed keep what they had, so an empty list
  // changes nothing.
  void stock(std::initializer_list<std::pair<int32_t, int32_t>> counts) {
    for (auto [item, count] : counts) hero->setItemValue(item, 0, count);
  }
  // A wall where the hero's hand is (x + 20, y - 40): the object of item 3
  // finds no room there.
  void wallAtHand() { tile(6, 8) = herofix::kSolid; }
  // The weapon-change popup timer: 6 once a change animation has started, as the cases below
  // expect.
  int32_t weaponChangeTimer() { return statics()->CGame.popups.weaponChangeTimer; }
  // Removes element slots 0..39. liveElements() skips rows whose life (value 7) is 0.
  void clearElements() {
    for (int32_t slot = 0; slot < 40; ++slot) CGame::removeElement(slot);
  }
};

// Per case: the pick-up kind, the item it fills, the banners for a first and a repeated pick-up,
// the weapon it selects (0 for none), the range stored in value 1, and the amount added.
TEST_F(HeroGadgetTest, PickUpsAddTheirItemShowTheirBannerAndSelectANewWeapon) {
  struct Case {
    int32_t kind, item, bannerNew, bannerMore, weapon, range, amount;
  };
  for (const Case& c : std::vector<Case>{{1, 5, 83, 89, 5, 600, 8},
                                         {2, 6, 82, 88, 6, 800, 30},
                                         {3, 1, 81, 87, 1, 800, 10},
                                         {4, 8, 86, 90, 0, 800, 1}}) {
    start();
    // Weapon 7 makes a selection visible. For kind 4, whose weapon is 0, it must stay 7.
    hero->weapon = 7;
    hero->pickUpItem(c.kind);
    EXPECT_EQ(hero->itemValue(c.item, 0), c.amount) << c.kind;
    EXPECT_EQ(hero->itemValue(c.item, 1), c.range) << c.kind;
    EXPECT_EQ(hero->weapon, c.weapon == 0 ? 7 : c.weapon) << c.kind;
    ASSERT_EQ(liveElements().size(), 1u);
    // The row is {type, p1..p6, life, pass}: a type-14 element carrying the banner id, with life
    // 34 and pass 1.
    EXPECT_EQ(liveElements()[0], (std::vector<int32_t>{14, c.bannerNew, 0, 0, 0, 0, 0, 34, 1})) << c.kind;

    // A second one shows the other banner and keeps the weapon.
    hero->weapon = 7;
    // The item is no longer empty, so this pick-up takes the "more" banner and leaves the weapon
    // alone.
    hero->pickUpItem(c.kind);
    EXPECT_EQ(hero->itemValue(c.item, 0), 2 * c.amount) << c.kind;
    EXPECT_EQ(hero->weapon, 7) << c.kind;
    // The first banner is still alive, so the new one is read from the back of the list.
    EXPECT_EQ(liveElements().back()[1], c.bannerMore) << c.kind;
    clearElements();
  }
}

TEST_F(HeroGadgetTest, PickUpsStopAtNinetyNineAndDoNothingWithUnlimitedItems) {
  start();
  stock({{6, 95}});
  // 95 plus kind 2's amount of 30 would be 125; the count stops at 99.
  hero->pickUpItem(2);
  EXPECT_EQ(hero->itemValue(6, 0), 99);

  start();
  // Kinds 0, 5 and -1 add nothing and post no banner.
  for (int32_t kind : {0, 5, -1}) hero->pickUpItem(kind);
  EXPECT_TRUE(liveElements().empty());

  start();
  herogame::unlimitedItems() = true;
  hero->pickUpItem(1);
  EXPECT_EQ(hero->itemValue(5, 0), 0);
  EXPECT_TRUE(liveElements().empty());
}

// Per case: the stocked counts, the weapon in hand, disguise, the unlimited flag, the weapon
// expected after one press, and the timer expected (0 when no change animation starts).
TEST_F(HeroGadgetTest, NextWeaponCyclesThroughTheStockedWeapons) {
  struct Case {
    std::vector<std::pair<int32_t, int32_t>> counts;
    int32_t weapon;
    bool disguised;
    bool unlimited;
    int32_t expected;
    int32_t timer;
  };
  const std::vector<Case> cases = {
      {{{1, 5}}, 1, false, false, 1, 0},  // nothing else stocked: no change animation
      {{{1, 5}, {5, 5}, {6, 5}}, 1, false, false, 5, 6},
      {{{1, 5}, {5, 5}, {6, 5}}, 5, false, false, 6, 6},
      {{{1, 5}, {5, 5}, {6, 5}}, 6, false, false, 1, 6},
      {{{1, 5}, {6, 5}}, 1, false, false, 6, 6},  // 5 is empty
      {{{1, 5}, {7, 5}}, 1, false, false, 1, 6},  // 7 is not in the limited cycle
      {{{1, 5}, {5, 5}}, 1, true, false, 1, 6},   // disguised: the animation, not the weapon
      {{{5, 5}}, 0, false, false, 0, 6},          // no weapon in hand
      {{{1, 99}, {5, 99}, {6, 99}, {7, 99}}, 1, false, true, 5, 6},
      {{{1, 99}, {5, 99}, {6, 99}, {7, 99}}, 6, false, true, 7, 6},
      {{{1, 99}, {5, 99}, {6, 99}, {7, 99}}, 7, false, true, 1, 6},
      {{{1, 99}, {2, 1}}, 2, false, true, 2, 6},
  };
  // For example, with items 1, 5 and 6 stocked the limited cycle runs 1 → 5 → 6 → 1 and skips
  // empty items. With unlimited items it also takes in 7: 1 → 5 → 6 → 7 → 1.
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    start();
    stock({});
    for (auto [item, count] : c.counts) hero->setItemValue(item, 0, count);
    hero->weapon = c.weapon;
    hero->disguised = c.disguised;
    herogame::unlimitedItems() = c.unlimited;
    // Zeroed so that a 6 can only come from this press.
    statics()->CGame.popups.weaponChangeTimer = 0;
    // Pressed in this frame, not held.
    keys(key(kNextWeapon));
    hero->handleInput();
    EXPECT_EQ(hero->weapon, c.expected) << "case " << i;
    EXPECT_EQ(weaponChangeTimer(), c.timer) << "case " << i;
    // previousWeapon is checked only when a change animation ran.
    if (c.timer) {
      EXPECT_EQ(hero->previousWeapon, c.weapon) << "case " << i;
    }
  }
}

TEST_F(HeroGadgetTest, ChoosingAWeaponByNumberNeedsItsAmmunitionUnlessUnlimited) {
  start();
  stock({{1, 5}, {6, 3}});
  hero->weapon = 1;
  // Item 5 has a count of 0, so weapon 1 stays.
  hero->selectWeapon(5);
  EXPECT_EQ(hero->weapon, 1);
  hero->selectWeapon(6);
  EXPECT_EQ(hero->weapon, 6);
  EXPECT_EQ(hero->previousWeapon, 1);
  herogame::unlimitedItems() = true;
  // With unlimited items the empty item 5 can be chosen.
  hero->selectWeapon(5);
  EXPECT_EQ(hero->weapon, 5);
}

// The HUD sprite in slot 15 gets a module image cache of two palette tables of 30 non-null images
// each. After a weapon change, exactly modules 15..22 of both tables must be null.
TEST_F(HeroGadgetTest, AWeaponChangeDropsOnlyTheHudIconModules) {
  ASpriteEx* hud = load(herofix::effectSprite());
  sprites()->elements()[15] = hud;
  ObjectArray* tablesByPalette = newObjectArray(nullptr, 2);
  hud->moduleImageCache = tablesByPalette;
  for (int32_t t = 0; t < 2; ++t) {
    ObjectArray* images = newObjectArray(nullptr, 30);
    tablesByPalette->elements()[t] = images;
    // Non-null placeholders, so that a null afterwards can only mean the change dropped it.
    for (int32_t m = 0; m < 30; ++m) images->elements()[m] = newIntArray(1);
  }
  start();
  stock({{1, 5}, {5, 5}});
  hero->weapon = 1;
  hero->selectWeapon(-1);
  for (int32_t t = 0; t < 2; ++t) {
    auto* images = static_cast<ObjectArray*>(tablesByPalette->elements()[t]);
    for (int32_t m = 0; m < 30; ++m) {
      EXPECT_EQ(images->elements()[m] == nullptr, m >= 15 && m <= 22) << t << " " << m;
    }
  }
}

// '*' in each pose, the hand in a wall: gadget 3 is chosen but the object
// finds no room, so the hero stays in the pose it had.
TEST_F(HeroGadgetTest, TheGadgetCycleOfEachPose) {
  // Per case: the pose, the gadget in hand, the counts of items 3, 8 and 9, the link of item 3,
  // and the gadget, aim and standing result expected after one '*' press.
  enum Pose { kStanding, kCrouching, kHidden };
  struct Case {
    Pose pose;
    int32_t gadget;
    int32_t item3, link3, item8, item9;
    int32_t expectedGadget;
    int32_t expectedAim;  // 90 unchanged
    bool stands;          // animation 54 started
  };
  // In the first case item 3 is linked (4), so '*' chooses 3 and aims -30 from standing. Crouched
  // or hidden it aims 55. The wall keeps the pose from changing.
  const std::vector<Case> cases = {
      {kStanding, 0, 1, 4, 1, 1, 3, -30, false},
      {kStanding, 0, 1, -1, 1, 1, 9, 90, true},  // unlinked: as without item 3
      {kStanding, 0, 1, -1, 1, 0, 8, 90, false},
      {kStanding, 0, 0, -1, 0, 0, 0, 90, false},
      {kStanding, 9, 0, -1, 1, 1, 8, 90, false},
      {kStanding, 9, 0, -1, 0, 1, 0, 90, true},
      {kStanding, 3, 1, 4, 1, 1, 0, 90, true},
      {kStanding, 8, 0, -1, 1, 1, 0, 90, true},
      {kCrouching, 0, 1, 4, 1, 1, 3, 55, false},
      {kCrouching, 0, 1, -1, 1, 1, 0, 90, false},  // unlinked: nothing
      {kCrouching, 0, 0, -1, 1, 1, 9, 90, false},
      {kCrouching, 0, 0, -1, 1, 0, 8, 90, false},
      {kCrouching, 9, 0, -1, 1, 1, 8, 90, false},
      {kCrouching, 9, 0, -1, 0, 1, 0, 90, false},
      {kCrouching, 3, 1, 4, 1, 1, 0, 90, false},
      {kHidden, 0, 1, 4, 0, 0, 3, 55, false},
      {kHidden, 0, 1, -1, 1, 1, 0, 90, false},
      {kHidden, 0, 0, -1, 1, 1, 9, 90, false},
      {kHidden, 8, 0, -1, 1, 1, 0, 90, false},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    // Called before start() so the installed map has the wall. The map is never reset between
    // cases, so the wall stays.
    wallAtHand();
    // Standing at a wall (58) shows whether the cycle starts 54.
    start(c.pose == kStanding ? 58 : 49);
    // The hidden pose here is animation 49 with an interact target of type 22 and plane 1.
    if (c.pose == kHidden) {
      CActor* spot = newInstance<CActor>();
      spot->actorType = 22;
      hero->interactTarget = spot;
      hero->setPlane(1);
    }
    stock({{3, c.item3}, {8, c.item8}, {9, c.item9}});
    // Value 3 of item 3 is its link; -1 leaves it unlinked, and several cases then act as if item
    // 3 were absent.
    hero->setItemValue(3, 3, c.link3);
    hero->gadget = c.gadget;
    // 90 lies outside both aims the cycle sets, so an expectedAim of 90 shows the aim was left
    // alone.
    hero->aimAngle = 90;
    keys(key(kGadget));
    hero->handleInput();
    EXPECT_EQ(hero->gadget, c.expectedGadget) << "case " << i;
    EXPECT_EQ(hero->aimAngle, c.expectedAim) << "case " << i;
    const int32_t pose = c.pose == kStanding ? 58 : 49;
    // stands means the cycle switched to 54; otherwise the starting pose (58 or 49) must remain.
    EXPECT_EQ(hero->anim, c.stands ? 54 : pose) << "case " << i;
  }
}

TEST_F(HeroGadgetTest, TheStandingCycleIsBlockedInDisguiseWhilePushingAndInTheScanLineView) {
  // Blocker 0 is disguise, 1 is grab state 6 and 2 is view mode 1. In each, '*' with item 9
  // stocked leaves gadget 0.
  for (int blocker = 0; blocker < 3; ++blocker) {
    start(58);
    stock({{9, 1}});
    if (blocker == 0) hero->disguised = 1;
    if (blocker == 1) hero->grabState = 6;
    if (blocker == 2) herogame::viewMode() = 1;
    keys(key(kGadget));
    hero->handleInput();
    EXPECT_EQ(hero->gadget, 0) << blocker;
    // start() does not reset the view mode, so it is cleared here before the next pass.
    herogame::viewMode() = 0;
  }
}

// Per case: the gadget in hand, the item counts and link, the gadget passed to selectGadget and
// the gadget expected. Choosing the gadget already in hand or an unknown one turns the gadget off.
TEST_F(HeroGadgetTest, TheGadgetButtonsToggle) {
  struct Case {
    int32_t gadget, item3, link3, item8, item9, choose, expected;
  };
  for (const Case& c : std::vector<Case>{{0, 0, -1, 1, 1, 8, 8},
                                         {9, 0, -1, 1, 1, 8, 8},
                                         {3, 0, -1, 1, 1, 8, 3},  // 8 only from no gadget or 9
                                         {0, 0, -1, 0, 1, 8, 0},
                                         {0, 0, -1, 0, 1, 9, 9},
                                         {8, 0, -1, 1, 0, 9, 8},
                                         {9, 0, -1, 1, 1, 9, 0},  // the same gadget: off
                                         {9, 0, -1, 1, 1, 0, 0},
                                         {9, 0, -1, 1, 1, 5, 0},  // no such gadget: off
                                         {0, 1, 2, 0, 0, 3, 3},
                                         {0, 1, -1, 0, 0, 3, 0}}) {
    wallAtHand();
    start();
    stock({{3, c.item3}, {8, c.item8}, {9, c.item9}});
    hero->setItemValue(3, 3, c.link3);
    hero->gadget = c.gadget;
    hero->selectGadget(c.choose);
    EXPECT_EQ(hero->gadget, c.expected) << c.gadget << " " << c.choose;
    // Only a newly chosen gadget 3 is checked for the aim and the pose.
    if (c.expected == 3 && c.gadget != 3) {
      EXPECT_EQ(hero->aimAngle, 55);
      EXPECT_EQ(hero->anim, 54);  // no room at the hand: no placing pose
    }
  }
}

// In both placing poses, held Up moves the aim from -70 to -72. Five more frames would pass -75,
// and the aim stops there. Held Down from 74 stops at 75, and the pose is kept.
TEST_F(HeroGadgetTest, ThePlacingPoseAimsWithinItsLimits) {
  for (int32_t pose : {120, 121}) {
    start(pose);
    hero->gadget = 3;
    hero->aimAngle = -70;
    // Held, not pressed, as a frame of holding Up.
    keys(0, key(kUp));
    hero->handleInput();
    EXPECT_EQ(hero->aimAngle, -72) << pose;
    for (int i = 0; i < 5; ++i) {
      keys(0, key(kUp));
      hero->handleInput();
    }
    EXPECT_EQ(hero->aimAngle, -75) << pose;
    hero->aimAngle = 74;
    keys(0, key(kDown));
    hero->handleInput();
    EXPECT_EQ(hero->aimAngle, 75) << pose;
    EXPECT_EQ(hero->anim, pose);
  }
}

TEST_F(HeroGadgetTest, ThePlacingPoseThrowsOnFireAndCyclesOnStar) {
  struct Case {
    int32_t pose;
    int32_t keyPressed;
    int32_t item8, item9;
    int32_t anim, queued, gadget;
  };
  // On fire, pose 120 throws with 105 and queues 54, and pose 121 throws with 106 and queues 49;
  // one of the two item-3 objects is spent. '*' goes back to 54 or 49 with nothing queued, and the
  // gadget becomes 9, then 8, then none, by what is stocked.
  for (const Case& c : std::vector<Case>{{120, kFire, 0, 0, 105, 54, 0},
                                         {121, kFire, 0, 0, 106, 49, 0},
                                         {120, kGadget, 1, 1, 54, -1, 9},
                                         {121, kGadget, 1, 0, 49, -1, 8},
                                         {120, kGadget, 0, 0, 54, -1, 0}}) {
    start(c.pose);
    stock({{3, 2}, {8, c.item8}, {9, c.item9}});
    hero->gadget = 3;
    // In every case the aim ends at 75.
    hero->aimAngle = 100;  // kept within -75..75 afterwards
    keys(key(c.keyPressed));
    hero->handleInput();
    EXPECT_EQ(hero->anim, c.anim) << c.pose << " " << c.keyPressed;
    EXPECT_EQ(hero->queuedAnim, c.queued);
    EXPECT_EQ(hero->gadget, c.gadget);
    EXPECT_EQ(hero->itemValue(3, 0), c.keyPressed == kFire ? 1 : 2);
    EXPECT_EQ(hero->aimAngle, 75);
  }
}

TEST_F(HeroGadgetTest, ItemFourAtATypeSeventySevenObject) {
  struct Case {
    int32_t count, link, context;
    bool result;
    bool notice;
    int32_t gadget;
  };
  // Per case: the count and link of item 4, the gadget context, and the expected result, notice
  // and gadget. Only an empty item 4 with link 6 in context 4 answers true, posting notice 92 and
  // keeping gadget 9.
  for (const Case& c : std::vector<Case>{{1, 6, 4, false, false, 0},  // the object's operation answers
                                         {1, -1, 4, false, false, 9},
                                         {0, 6, 4, true, true, 9},
                                         {0, -1, 0, false, false, 9},
                                         {2, 6, 0, false, false, 9}}) {
    start();
    stock({{4, c.count}});
    hero->setItemValue(4, 3, c.link);
    hero->gadgetContext = c.context;
    hero->gadget = 9;
    EXPECT_EQ(hero->useGadgetOnObject(), c.result) << c.count << " " << c.link << " " << c.context;
    EXPECT_EQ(hero->gadget, c.gadget);
    if (c.notice) {
      ASSERT_EQ(liveElements().size(), 1u);
      EXPECT_EQ(liveElements()[0], (std::vector<int32_t>{9, 92, 0, 0, 0, 0, 0, 40, 1}));
    } else {
      EXPECT_TRUE(liveElements().empty());
    }
  }
}

// In pose 126, frame 11 with no fire is set back to 10 with a timer of 1 and posts a type-19
// element 50 px ahead in view coordinates. With the camera at 0 and facing right that is x 270, y
// 399. With fire, frame 11 stands and the timer is 0.
TEST_F(HeroGadgetTest, TheItemFourPoseWaitsAtItsFrameForFire) {
  for (bool left : {false, true}) {
    start(126);
    hero->facingLeft = left;
    hero->spriteFrame = 11;
    keys(0);
    hero->handleInput();
    EXPECT_EQ(hero->spriteFrame, 10);
    EXPECT_EQ(hero->frameTimer, 1);
    const auto& cam = statics()->CGame.camera;
    ASSERT_EQ(liveElements().size(), 1u);
    EXPECT_EQ(liveElements()[0], (std::vector<int32_t>{19, 14, 7, 220 + (left ? -50 : 50) - cam.cameraX,
                                                       herofix::kFloorY - cam.cameraY, 0, 0, 1, 2}));
    hero->spriteFrame = 11;
    keys(key(kFire));
    hero->handleInput();
    EXPECT_EQ(hero->spriteFrame, 11);
    EXPECT_EQ(hero->frameTimer, 0);
    clearElements();
  }
}

TEST_F(HeroGadgetTest, TheSpecialShotCalmsTheGuardsAndStartsTheScanLines) {
  CGame_Statics::InGame& alarm = statics()->CGame.ingame;
  struct Case {
    int32_t frame, meter, suspicion, item8;
    int32_t meterAfter, suspicionAfter, mode, gadget;
  };
  // In pose 287 at frame 6 these cases bring a non-zero alert meter or suspicion to 5 and start
  // view mode 1. The gadget drops to 0 only when item 8 has a count of 0. At frame 5 nothing
  // changes.
  for (const Case& c : std::vector<Case>{{6, 40, 0, 0, 5, 0, 1, 0},
                                         {6, 0, 30, 2, 0, 5, 1, 8},
                                         {5, 40, 30, 0, 40, 30, 0, 8}}) {
    start(287);
    // Cleared each case, since start() leaves the view mode as the previous case set it.
    herogame::viewMode() = 0;
    alarm.alertMeter = c.meter;
    alarm.suspicion = c.suspicion;
    stock({{8, c.item8}});
    hero->gadget = 8;
    hero->spriteFrame = c.frame;
    keys(0);
    hero->handleInput();
    EXPECT_EQ(alarm.alertMeter, c.meterAfter) << c.frame;
    EXPECT_EQ(alarm.suspicion, c.suspicionAfter);
    EXPECT_EQ(herogame::viewMode(), c.mode);
    EXPECT_EQ(hero->gadget, c.gadget);
  }
}

// With room at the hand the object of item 3 goes there, ready to throw,
// and the placing pose starts.
TEST_F(HeroGadgetTest, PlacingTheObjectOfItemThreeStartsThePose) {
  struct Case {
    int32_t anim;
    int32_t pose, aim;
  };
  for (const Case& c : {Case{58, 120, -30}, Case{49, 121, 55}}) {
    start(c.anim);
    CActor_Statics& s = statics()->CActor;
    // A two-actor list: the hero at id 0 and a type-57 object at id 1, which the item's link of 1
    // names.
    ObjectArray* actors = newObjectArray(nullptr, 2);
    actors->elements()[0] = hero;
    CActor* object = newInstance<CActor>();
    object->actorType = 57;
    object->actorId = 1;
    actors->elements()[1] = object;
    s.actors = actors;
    s.actorCount = 2;
    stock({{3, 1}});
    hero->setItemValue(3, 3, 1);
    keys(key(kGadget));
    hero->handleInput();
    EXPECT_EQ(hero->gadget, 3) << c.anim;
    EXPECT_EQ(hero->aimAngle, c.aim);
    EXPECT_EQ(hero->anim, c.pose);
    EXPECT_EQ(object->state, 4);
    // 220 + 20: the hero's x plus the right edge of his box.
    EXPECT_EQ(object->homeX, 240);  // the box's front
    EXPECT_EQ(object->homeY, herofix::kFloorY - 40);  // half the box's height up
  }
}
