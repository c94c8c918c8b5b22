// The hero's model: construction, the level start with its start inventory,
// the checkpoint snapshot and restart, events and the shared predicates.
#include <gtest/gtest.h>

#include "core/array.h"
#include "core/statics.h"
#include "game/hero/CHero.h"
#include "game/hero/hero_game.h"
#include "tests/game/hero/hero_fixture.h"

namespace {

// Reads one value of the inventory, an object array of IntArrays with one row per item; column 0
// holds the count.
int32_t item(CHero* h, int32_t row, int32_t column) {
  return static_cast<IntArray*>(h->inventory->elements()[row])->elements()[column];
}

}  // namespace

TEST_F(HeroTest, ConstructionGivesTheStartValues) {
  // Built without startHero, so these are the constructor's values alone, before any level start.
  CHero* h = newInstance<CHero>();
  EXPECT_EQ(h->aimAngle, 90);
  EXPECT_EQ(h->aimSpeed, 2);
  EXPECT_EQ(h->timedAction, -1);
  EXPECT_EQ(h->struggleMeter, -1);
  EXPECT_EQ(h->hitFromLeft, 1);
  EXPECT_EQ(h->promptFrame, -1);
  EXPECT_EQ(h->shotTarget, 0);
  ASSERT_NE(h->inventory, nullptr);
  ASSERT_NE(h->inventorySaved, nullptr);
  EXPECT_EQ(h->inventory->length, 10);
  EXPECT_EQ(static_cast<IntArray*>(h->inventory->elements()[9])->length, 4);
  EXPECT_EQ(h->muzzleRect->length, 4);
  EXPECT_EQ(h->sequenceKeys->length, 5);
  EXPECT_EQ(h->sequenceKeyTimers->length, 5);
  EXPECT_EQ(h->sequenceTable->length, 20);
  EXPECT_EQ(h->mapping, -1);      // CActor's construction ran too
  EXPECT_EQ(h->tileCollision, 1);
}

TEST_F(HeroTest, TheHeroesObjectsSurviveACollection) {
  startHero(200, herofix::kFloorY);
  // The hero refers to itself, and with actor slot 0 emptied only the statics reach it; its arrays
  // must still be intact after the collection.
  hero->interactTarget = hero;
  statics()->CActor.actors->elements()[0] = nullptr;  // only the statics hold it now
  collect();
  ASSERT_EQ(statics()->CActor.hero.get(), hero);
  EXPECT_EQ(hero->inventory->length, 10);
  // Column 3 of every saved row is set to -1 at the level start; finding it after the collection
  // shows the saved copy was kept too.
  EXPECT_EQ(static_cast<IntArray*>(hero->inventorySaved->elements()[3])->elements()[3], -1);
  EXPECT_EQ(hero->muzzleRect->length, 4);
}

TEST_F(HeroTest, StartInventoryFollowsTheLevelSlot) {
  struct Case {
    int32_t level;
    int32_t weapon;
    int32_t rounds;  // item 1
    int32_t item8;
  } cases[] = {{0, 0, 0, 0}, {1, 1, 10, 0}, {2, 1, 10, 0}, {3, 1, 10, 0}, {4, 1, 10, 1},
               {7, 1, 10, 1}, {8, 1, 10, 0}};
  for (const Case& c : cases) {
    // The level is set before startHero because the start inventory is built at the level start;
    // among these cases item 8 is 1 only at levels 4 and 7.
    statics()->CGame.loading.currentLevel = c.level;
    startHero(200, herofix::kFloorY);
    SCOPED_TRACE(c.level);
    EXPECT_EQ(hero->weapon, c.weapon);
    EXPECT_EQ(item(hero, 1, 0), c.rounds);
    EXPECT_EQ(item(hero, 8, 0), c.item8);
    EXPECT_EQ(item(hero, 8, 1), 0);  // item 8 is never chosen nor given a range
    // The chosen weapon's row holds 800 in column 1; at level 0 that is row 0.
    EXPECT_EQ(item(hero, c.weapon, 1), 800);
    for (int32_t row = 0; row < 10; ++row) {
      EXPECT_EQ(item(hero, row, 3), -1);
      EXPECT_EQ(static_cast<IntArray*>(hero->inventorySaved->elements()[row])->elements()[3], -1);
    }
    EXPECT_EQ(hero->hitPoints, 100);
    EXPECT_EQ(hero->air, 100);
    EXPECT_EQ(hero->plane(), 2);
  }
}

TEST_F(HeroTest, UnlimitedItemsRefillTheWeaponsAndFindTheHeroesProjectiles) {
  herogame::unlimitedItems() = true;
  // The hero is built by hand here, so only the map is installed.
  installMap(map);
  // Actors 0..4: projectiles of the hero (ids 1, 3, 4) and one of actor 2.
  CActor_Statics& s = statics()->CActor;
  s.actors = newObjectArray(nullptr, 5);
  for (int32_t id = 1; id < 5; ++id) {
    CActor* p = newInstance<CActor>();
    p->actorId = id;
    p->actorType = 103;
    p->params = newIntArray(1);
    // params[0] holds the owner id: actor 2 belongs to actor 2, the others to the hero (0), so
    // only ids 1, 3 and 4 are listed, in actor order.
    p->params->elements()[0] = id == 2 ? 2 : 0;
    s.actors->elements()[id] = p;
  }
  hero = newInstance<CHero>();
  s.actors->elements()[0] = hero;
  s.hero = hero;
  hero->actorType = 7;
  hero->params = newIntArray(0);
  hero->spriteSlot = herofix::kHeroSlot;
  hero->anim = hero->spriteAnim = 54;
  // The refill picks weapon 7, fills rows 1, 5, 6 and 7 to 99, and sets column 1 to 600 for row 5
  // and 800 for row 7.
  hero->refillInventory();
  EXPECT_EQ(hero->weapon, 7);
  for (int32_t row : {1, 5, 6, 7}) EXPECT_EQ(item(hero, row, 0), 99) << row;
  EXPECT_EQ(item(hero, 5, 1), 600);
  EXPECT_EQ(item(hero, 7, 1), 800);
  IntArray* ids = statics()->CHero.projectileIds;
  ASSERT_NE(ids, nullptr);
  EXPECT_EQ(ids->elements()[0], 1);
  EXPECT_EQ(ids->elements()[1], 3);
  EXPECT_EQ(ids->elements()[2], 4);
}

TEST_F(HeroTest, CheckpointRestoresPositionInventoryAndClock) {
  startHero(200, herofix::kFloorY);
  hero->weapon = 1;
  static_cast<IntArray*>(hero->inventory->elements()[1])->elements()[0] = 7;
  herogame::timeLimit() = 60;
  herogame::playTime() = 55400;
  herogame::hintKind() = 3;
  hero->facingLeft = 1;
  // saveState returns 15 and fills the snapshot with whole values: playTime 55400 is kept as 55 s,
  // the facing at 13 and the hint kind at 14.
  EXPECT_EQ(hero->saveState(), 15);
  IntArray* snap = hero->snapshot;
  EXPECT_EQ(snap->elements()[1], 1);
  EXPECT_EQ(snap->elements()[2], 200);
  EXPECT_EQ(snap->elements()[3], herofix::kFloorY);
  EXPECT_EQ(snap->elements()[4], 2);
  EXPECT_EQ(snap->elements()[10], 55);
  EXPECT_EQ(snap->elements()[13], 1);
  EXPECT_EQ(snap->elements()[14], 3);

  // Play on: items used, moved, hurt, a gadget chosen, a mode entered.
  static_cast<IntArray*>(hero->inventory->elements()[1])->elements()[0] = 2;
  hero->setX(600);
  hero->hitPoints = 10;
  hero->air = 4;
  hero->gadget = 9;
  hero->postureMode = 2;
  hero->timedAction = 5;
  hero->grabState = 2;
  hero->interactTarget = hero;
  herogame::viewMode() = 1;

  EXPECT_EQ(hero->restoreState(), 15);
  EXPECT_EQ(hero->x, 200);
  EXPECT_EQ(hero->xFixed, 200 << 8);
  EXPECT_EQ(hero->facingLeft, 1);
  // With a 60 s limit, the saved 55 s is lowered to 60 - 10 = 50, so 50000 comes back.
  EXPECT_EQ(herogame::playTime(), 50000);  // 10 s of the limit left at least
  EXPECT_EQ(item(hero, 1, 0), 7);
  EXPECT_EQ(hero->hitPoints, 100);
  EXPECT_EQ(hero->air, 100);
  EXPECT_EQ(hero->gadget, 0);
  EXPECT_EQ(hero->postureMode, 0);
  EXPECT_EQ(hero->timedAction, -1);
  EXPECT_EQ(hero->grabState, 0);
  EXPECT_EQ(hero->interactTarget, nullptr);
  EXPECT_EQ(hero->anim, 54);
  EXPECT_EQ(herogame::viewMode(), 0);
  EXPECT_EQ(herogame::hintKind(), 3);
}

TEST_F(HeroTest, PlayTimeComesBackWholeWithoutALimit) {
  startHero(200, herofix::kFloorY);
  // With no limit set, 12999 is saved as 12 whole seconds, so the 40000 set in between is replaced
  // by 12000.
  herogame::playTime() = 12999;
  hero->saveState();
  herogame::playTime() = 40000;
  hero->restoreState();
  EXPECT_EQ(herogame::playTime(), 12000);
}

TEST_F(HeroTest, NotifyMovesTheHeroOnlyWhileAlive) {
  startHero(200, herofix::kFloorY);
  // Event 52 moves the hero to x 320, with xFixed holding 8 fractional bits (320 << 8), and plays
  // 107 while keeping 54 as prevAnim; event 8 returns it to 54.
  hero->notify(52, 320, 0, 3);
  EXPECT_EQ(hero->x, 320);
  EXPECT_EQ(hero->xFixed, 320 << 8);
  EXPECT_EQ(hero->anim, 107);
  EXPECT_EQ(hero->prevAnim, 54);
  hero->notify(8, 0, 0, 3);
  EXPECT_EQ(hero->anim, 54);
  hero->hitPoints = 0;
  // With no hit points the same event leaves both the position and the pose unchanged.
  hero->notify(52, 500, 0, 3);
  EXPECT_EQ(hero->x, 320);
  EXPECT_EQ(hero->anim, 54);
}

TEST_F(HeroTest, PredicatesAndSmallOperations) {
  startHero(200, herofix::kFloorY);
  hero->facingLeft = 1;
  EXPECT_EQ(hero->mirrorX(7), -7);
  hero->anim = 62;
  // Facing left negates x offsets except in pose 62.
  EXPECT_EQ(hero->mirrorX(7), 7);
  for (int32_t a : {25, -2, 81, 104}) {
    hero->anim = a;
    EXPECT_TRUE(hero->isDead()) << a;
  }
  hero->anim = 54;
  EXPECT_FALSE(hero->isDead());
  EXPECT_TRUE(hero->isGroundPose());
  hero->anim = 31;
  EXPECT_TRUE(hero->isAirbornePose());
  // Any slope actor keeps the fall pose 31 from counting as airborne.
  hero->slopeActor = hero;
  EXPECT_FALSE(hero->isAirbornePose());
  hero->slopeActor = nullptr;
  const int32_t cycle[][2] = {{1, 5}, {5, 6}, {6, 1}, {2, 2}, {7, 7}};
  // Weapons 1, 5 and 6 cycle in that order; 2 and 7 map to themselves.
  for (const auto& c : cycle) EXPECT_EQ(CHero::nextWeaponInCycle(c[0]), c[1]);
  hero->timedAction = 7;
  // Unarmed, the start puts 20 into timedAction; after armTimedAction it starts at 0 and counts as
  // running.
  hero->startTimedAction();
  EXPECT_EQ(hero->timedAction, 20);
  hero->armTimedAction();
  hero->startTimedAction();
  EXPECT_EQ(hero->timedAction, 0);
  EXPECT_TRUE(hero->isTimedActionRunning());
  hero->setPlane(1);
  hero->postureMode = 2;
  // Posture mode 2 on plane 1 enters 170 queued into 50 and leaves the plane at 1.
  EXPECT_TRUE(hero->enterPostureMode());
  EXPECT_EQ(hero->anim, 170);
  EXPECT_EQ(hero->queuedAnim, 50);
  EXPECT_EQ(hero->plane(), 1);  // plane 1 stays
  EXPECT_EQ(hero->takePaintLayer(), 1);
  EXPECT_EQ(hero->paintLayerOverride, 1);  // the plane is never used up
}
