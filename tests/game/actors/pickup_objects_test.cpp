// Pick-ups and terminals: the collectable item and its first-time hint, the
// item-9 and item-4 objects, supplies, the timed terminal and the minigame
// terminal.
#include <gtest/gtest.h>

#include "tests/game/actors/objects_fixture.h"

namespace {

using objfix::kFloorY;

// Level objects are updated one at a time by hand, and each test checks the hero's items, the game
// state and the banners posted.
class Pickups : public ObjectsTest {
 protected:
  // The banners posted, by text id.
  std::vector<int32_t> notices() const {
    std::vector<int32_t> texts;
    // A banner is an element of type 14. Every banner must carry 34 in field 7 and 1 in field 8.
    // Field 1 holds the text id.
    for (const auto& e : elementsOfType(14)) {
      EXPECT_EQ(e[7], 34);
      EXPECT_EQ(e[8], 1);
      texts.push_back(e[1]);
    }
    return texts;
  }
  bool finished(CActor* a) const { return a->activity == CActor::kFinished && !a->hasFlag(CActor::kFlagAlwaysActive); }
  // Hidden means finished, with flag 0x02 set and the visible flag 0x08 cleared.
  bool hidden(CActor* a) const { return finished(a) && a->hasFlag(0x02) && !a->hasFlag(0x08); }
  void moveHero(int32_t x) {
    hero()->setPosition(x, kFloorY);
    // The boxes are refreshed here so that the next update's overlap test sees the hero at his new
    // position.
    hero()->updateBoxes();
  }
};

// Type 46 is the collectable item. The first one overlaps the hero and posts hint 84. It then
// stays in state 2 until the hint popup timer reaches 0. Only after that does it hide and report
// done.
TEST_F(Pickups, OnlyTheFirstCollectableItemOpensTheHint) {
  startLevel({object(7, 300, kFloorY), object(46, 305, kFloorY, 0), object(46, 800, kFloorY, 0)});
  settle();
  CActor* first = actor(1);
  CActor* second = actor(2);
  first->update();
  EXPECT_EQ(notices(), std::vector<int32_t>{84});
  EXPECT_EQ(screens().hintPopupTimer, 3);
  EXPECT_EQ(ingame().collectionState, 1);
  EXPECT_EQ(ingame().itemsCollected, 1);
  EXPECT_EQ(first->state, 2);
  EXPECT_EQ(first->anim, 1);
  first->update();  // the hint is still open
  EXPECT_EQ(first->state, 2);
  screens().hintPopupTimer = 0;
  first->update();
  EXPECT_EQ(first->state, 1);
  EXPECT_TRUE(hidden(first));
  EXPECT_EQ(first->done, 1);

  // The second item gets no hint: the popup timer stays 0, and only the collected count rises to
  // 2.
  moveHero(800);
  second->update();
  EXPECT_EQ(second->state, 1);
  EXPECT_TRUE(hidden(second));
  EXPECT_EQ(second->done, 1);
  EXPECT_EQ(screens().hintPopupTimer, 0);
  EXPECT_EQ(ingame().itemsCollected, 2);
}

TEST_F(Pickups, ItemPickUpsGiveTheirItemOnceAndVanishWhileOneIsHeld) {
  struct Case {
    int16_t type, anim;
    int32_t itemNo, notice, animAfter;
  };
  // Type 58 with anim 2 gives item 9 and banner 85. Type 77 with anim 0 or 1 gives item 4 and
  // banner 80.
  for (const Case& c : {Case{58, 2, 9, 85, 3}, Case{77, 0, 4, 80, 2}, Case{77, 1, 4, 80, 2}}) {
    // The trace tag is type times 100 plus anim, for example 7701.
    SCOPED_TRACE(c.type * 100 + c.anim);
    // Elements posted by the previous case are removed here, so that the banner check sees only
    // this case's banners.
    clearElements();
    startLevel({object(7, 300, kFloorY), object(c.type, 305, kFloorY, c.anim, {0, 0, -1}),
                object(c.type, 900, kFloorY, c.anim, {0, 0, -1}),
                object(c.type, 310, kFloorY, c.anim, {0, 0, -1}, 0x00)});
    settle();
    item(c.itemNo, 0) = 0;
    item(c.itemNo, 3) = -1;
    actor(1)->update();
    EXPECT_EQ(item(c.itemNo, 0), 1);
    EXPECT_EQ(item(c.itemNo, 3), 1);
    EXPECT_EQ(actor(1)->anim, c.animAfter);
    EXPECT_EQ(actor(1)->state, 1);
    EXPECT_EQ(actor(1)->done, 1);
    EXPECT_EQ(notices(), std::vector<int32_t>{c.notice});
    // Another one, far from the hero, while he holds the first: gone, nothing given.
    actor(2)->update();
    EXPECT_EQ(actor(2)->state, 1);
    EXPECT_EQ(actor(2)->anim, c.animAfter);
    EXPECT_EQ(item(c.itemNo, 3), 1);
    EXPECT_EQ(item(c.itemNo, 0), 1);
    // A hidden one gives its item without a notice.
    item(c.itemNo, 0) = 0;
    actor(3)->update();
    EXPECT_EQ(item(c.itemNo, 3), 3);
    EXPECT_EQ(notices().size(), 1u);
  }
}

TEST_F(Pickups, APlaceOfUseOffersItemFourWhileTheHeroOverlapsIt) {
  // Type 77 with anim 3 or 4, or with anim 0 and target 2, is a place where item 4 is used.
  for (const auto& [anim, target] : {std::pair<int16_t, int16_t>{3, -1}, {4, -1}, {0, 2}}) {
    SCOPED_TRACE(anim);
    startLevel({object(7, 300, kFloorY), object(77, 600, kFloorY, anim, {0, 0, target})});
    settle();
    CActor* place = actor(1);
    hero()->gadgetContext = 4;
    // While the hero is away, the gadget context is cleared from 4 to 0 and flag 0x04 stays off.
    place->update();
    EXPECT_EQ(hero()->gadgetContext, 0);
    EXPECT_FALSE(place->hasFlag(0x04));
    EXPECT_EQ(place->state, 0);
    moveHero(605);
    place->update();
    EXPECT_EQ(hero()->gadgetContext, 4);
    EXPECT_TRUE(place->hasFlag(0x04));
  }
}

// For a type 73 supply, the anim selects the item: 0 for item 1, 9 for item 6, 10 for item 5 and 8
// for item 8. Column 0 holds the count and column 1 the range. Only a first pickup switches the
// hero's weapon.
TEST_F(Pickups, SuppliesGiveAmmunitionWeaponsAndPieces) {
  struct Case {
    const char* name;
    int16_t anim;
    int32_t itemNo, countBefore;
    bool unlimited, visible;
    int32_t countAfter, range, weaponAfter, notice;
  };
  // Example: 95 pistol rounds plus a pickup is held at 99. A first rifle gives 30 rounds, range
  // 800, and switches the weapon to 6.
  const Case cases[] = {
      {"first pistol", 0, 1, 0, false, true, 10, 800, 1, 81},
      {"pistol ammunition", 0, 1, 95, false, true, 99, 800, 6, 87},
      {"first rifle", 9, 6, 0, false, true, 30, 800, 6, 82},
      {"rifle ammunition", 9, 6, 4, false, true, 34, 800, 6, 88},
      {"first darts", 10, 5, 0, false, true, 8, 600, 5, 83},
      {"darts", 10, 5, 3, false, true, 11, 600, 6, 89},
      {"darts, unlimited", 10, 5, 3, true, true, 11, 600, 6, -1},
      {"hidden darts", 10, 5, 3, false, false, 11, 600, 6, -1},
      {"item 8", 8, 8, 4, false, true, 5, 0, 6, 86},
      {"item 8 at most 99", 8, 8, 99, true, true, 99, 0, 6, 86},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearElements();
    startLevel({object(7, 300, kFloorY), object(73, 305, kFloorY, c.anim, {-1}, c.visible ? 0x08 : 0x00)});
    settle();
    // The unlimited setting only removes the darts banner. The item 8 banner 86 is still posted.
    statics()->CGame.menus.unlimitedItems = c.unlimited;
    hero()->weapon = 6;
    item(c.itemNo, 0) = c.countBefore;
    item(c.itemNo, 1) = 0;
    CActor* supply = actor(1);
    supply->update();
    EXPECT_EQ(item(c.itemNo, 0), c.countAfter);
    EXPECT_EQ(item(c.itemNo, 1), c.range);
    EXPECT_EQ(hero()->weapon, c.weaponAfter);
    EXPECT_EQ(notices(), c.notice < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.notice});
    EXPECT_EQ(supply->anim, 2);
    EXPECT_EQ(supply->state, 1);
    EXPECT_TRUE(finished(supply));
    // A second update must not add the supply again.
    supply->update();
    EXPECT_EQ(item(c.itemNo, 0), c.countAfter);
  }
}

// With anim 1, a type 73 supply is a puzzle piece. It adds one up to a limit of 6 and posts banner
// 172 every time, even when already at 6.
TEST_F(Pickups, PuzzlePiecesCountUpToSix) {
  for (const auto& [before, after] : {std::pair<int32_t, int32_t>{0, 1}, {5, 6}, {6, 6}}) {
    clearElements();
    startLevel({object(7, 300, kFloorY), object(73, 305, kFloorY, 1, {-1})});
    settle();
    statics()->CGame.popups.puzzlePieces = before;
    actor(1)->update();
    EXPECT_EQ(statics()->CGame.popups.puzzlePieces, after);
    EXPECT_EQ(notices(), std::vector<int32_t>{172});
  }
}

// Param 2 names actor 2 as the carrier. On its first update, a supply moves onto the carrier: the
// piece to (700, 360) and the ammunition to y 380. Both then wait in state 3 until the hero
// touches them.
TEST_F(Pickups, ASupplyMovesOntoItsCarrierAndIsThenTakenOnlyByTouch) {
  startLevel({object(7, 300, kFloorY), object(73, 100, 100, 1, {2}), object(40, 700, 380, 0),
              object(73, 100, 100, 0, {2})});
  settle();
  CActor* piece = actor(1);
  CActor* ammo = actor(3);
  piece->stateTimer = 0;  // would be taken at once in state 0
  piece->update();
  EXPECT_EQ(piece->x, 700);
  EXPECT_EQ(piece->y, 360);
  EXPECT_EQ(piece->state, 3);
  ammo->update();
  EXPECT_EQ(ammo->y, 380);
  EXPECT_EQ(ammo->state, 3);
  moveHero(705);
  piece->update();
  EXPECT_EQ(piece->state, 1);
}

// With anim 5, the supply is the second weapon. Its params name actors 2 and 3, which become the
// hero's two projectiles. Item 2 goes from 5 to 15 with range 800.
TEST_F(Pickups, TheSecondWeaponIsTakenByTouchWithItsProjectiles) {
  startLevel({object(7, 300, kFloorY), object(73, 600, kFloorY, 5, {2, 3}), object(103, 0, 0, 0, {0, -1}),
              object(103, 0, 0, 0, {0, -1})});
  settle();
  CActor* weapon = actor(1);
  weapon->stateTimer = 0;  // the timer does not count for it
  weapon->update();
  EXPECT_EQ(weapon->state, 0);
  item(2, 0) = 5;
  moveHero(600);
  weapon->update();
  EXPECT_EQ(hero()->weapon, 2);
  EXPECT_EQ(item(2, 0), 15);
  EXPECT_EQ(item(2, 1), 800);
  EXPECT_EQ(hero()->shotProjectile, actor(2));
  EXPECT_EQ(hero()->shotProjectile2, actor(3));
  EXPECT_EQ(weapon->anim, 2);
  EXPECT_EQ(weapon->state, 1);
  EXPECT_TRUE(finished(weapon));
  EXPECT_EQ(notices(), std::vector<int32_t>{75});
}

// A type 73 object with anim 3 is the timed terminal, and its timer starts at 200. After 199
// updates the timer reads 1. The 200th update sets sub-state 5 and fail text 70.
TEST_F(Pickups, TheTimedTerminalFailsTheMissionAfterTwoHundredFrames) {
  startLevel({object(7, 100, kFloorY), object(73, 600, kFloorY, 3, {-1})});
  settle();
  CActor* terminal = actor(1);
  ASSERT_EQ(terminal->stateTimer, 200);
  statics()->CGame.frame.gameSubState = 1;
  for (int i = 0; i < 199; ++i) terminal->update();
  EXPECT_EQ(statics()->CGame.frame.gameSubState, 1);
  EXPECT_EQ(terminal->stateTimer, 1);
  terminal->update();
  EXPECT_EQ(statics()->CGame.frame.gameSubState, 5);
  EXPECT_EQ(ingame().failTextId, 70);
  EXPECT_EQ(terminal->stateTimer, 0);
}

TEST_F(Pickups, OperatingTheTimedTerminalStartsTheCodeLock) {
  for (int16_t choice : {1, 0}) {
    SCOPED_TRACE(choice);
    // Param 2 names actor 2, a type 98 object. Its param is written into save byte 49 when the
    // lock starts.
    startLevel({object(7, 600, kFloorY), object(73, 605, kFloorY, 3, {2}), object(98, 0, 0, 0, {choice})});
    settle();
    CActor* terminal = actor(1);
    ByteArray* save = tables().saveData;
    save->elements()[49] = 7;
    ingame().minigame = 0;
    terminal->update();  // the hero is not operating yet
    EXPECT_EQ(terminal->state, 0);
    EXPECT_EQ(ingame().minigame, 0);
    // Hero anim 98 means he is operating the terminal. The lock then starts as minigame 2, and the
    // hero queues anim 54.
    hero()->anim = 98;
    terminal->update();
    EXPECT_EQ(hero()->queuedAnim, 54);
    EXPECT_EQ(ingame().minigame, 2);
    EXPECT_EQ(terminal->state, 2);
    EXPECT_EQ(save->elements()[49], choice);
    const int32_t timer = terminal->stateTimer;
    terminal->update();  // the lock runs: the terminal waits and its clock stops
    EXPECT_EQ(terminal->stateTimer, timer);
    EXPECT_EQ(terminal->done, 0);
    ingame().minigame = 0;
    terminal->update();
    EXPECT_EQ(terminal->done, 1);
    EXPECT_EQ(terminal->anim, 4);
  }
}

// Type 85 with params {1, 4} starts minigame 1 with parameter 4, and only while the hero shows
// anim 184.
TEST_F(Pickups, TheMinigameTerminalStartsItsMinigameOnceTheHeroOperatesIt) {
  startLevel({object(7, 600, kFloorY), object(85, 605, kFloorY, 0, {1, 4})});
  settle();
  CActor* terminal = actor(1);
  ingame().minigame = 0;
  terminal->setState(1);
  EXPECT_EQ(terminal->stateTimer, 30);
  hero()->anim = 86;  // still walking to it
  terminal->update();
  EXPECT_EQ(terminal->state, 1);
  EXPECT_EQ(ingame().minigame, 0);
  hero()->anim = 184;
  terminal->update();
  EXPECT_EQ(ingame().minigame, 1);
  EXPECT_EQ(statics()->CGame.popups.minigameParam, 4);
  EXPECT_EQ(terminal->state, 2);
  EXPECT_EQ(hero()->queuedAnim, 130);
  // While the minigame runs, each update puts the terminal back to anim 0 and leaves it not done.
  terminal->setAnim(3);
  terminal->update();
  EXPECT_EQ(terminal->anim, 0);
  EXPECT_EQ(terminal->done, 0);
  ingame().minigame = -1;  // lost: it is over all the same
  terminal->update();
  EXPECT_EQ(terminal->done, 1);
  // Command 0 resets the terminal to state 0 and clears done.
  terminal->onCommand(0, nullptr);
  EXPECT_EQ(terminal->state, 0);
  EXPECT_EQ(terminal->done, 0);
}

// With param 0 there is no minigame. The first update posts a type 6 element at the terminal's
// position minus the camera offset: 605 - 100 = 505 and 399 - 50 = 349.
TEST_F(Pickups, AMinigameTerminalWithoutAMinigameCountsDown) {
  startLevel({object(7, 600, kFloorY), object(85, 605, kFloorY, 0, {0})});
  settle();
  CActor* terminal = actor(1);
  camera().cameraX = 100;
  camera().cameraY = 50;
  terminal->setState(1);
  terminal->update();
  EXPECT_EQ(elementsOfType(6), (std::vector<std::vector<int32_t>>{{6, 505, kFloorY - 50, 30, 30, 0, 0, 1, 1}}));
  for (int i = 0; i < 28; ++i) terminal->update();
  EXPECT_EQ(terminal->state, 1);
  // After 29 updates the terminal is still in state 1. Once the hero shows anim 98 it moves to
  // state 2 and the hero queues anim 54.
  hero()->anim = 98;
  terminal->update();
  EXPECT_EQ(terminal->state, 2);
  EXPECT_EQ(hero()->queuedAnim, 54);
}

}  // namespace
