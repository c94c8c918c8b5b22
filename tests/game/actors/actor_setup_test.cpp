// The actor model and the level-start set-up: flags, paint layers, zone and
// facing, the record pass and the per-type part of init, and the release.
#include <gtest/gtest.h>

#include <set>

#include "tests/game/actors/actor_fixture.h"

namespace {

using actorfix::record;

// Each expectation pins a mask: clearing 0x04 from 0x10C leaves 0x08 and not 0x108, so the plain
// flag operations keep only the low byte of the word.
TEST_F(ActorTest, FlagWordOperationsKeepTheirBitRanges) {
  startLevel({record(40, 0, 0, 0x10C)});
  CActor* a = actor(0);
  a->flags = 0x10C;
  a->clearFlag(0x04);
  EXPECT_EQ(a->flags, 0x08);  // bits above the low byte go too
  a->setFlag(0x1F0);
  // Only the low byte of 0x1F0 is set: 0x08 | 0xF0 = 0xF8.
  EXPECT_EQ(a->flags, 0xF8);
  a->setExtFlag(0x1000100);
  // Of 0x1000100 only the bit 0x100 lands, giving 0xF8 | 0x100 = 0x1F8; the bit 0x1000000 is not
  // kept.
  EXPECT_EQ(a->flags, 0x1F8);
  EXPECT_TRUE(a->hasExtFlag(0x100));
  // hasFlag looks at the low byte only, so the same 0x100 bit that hasExtFlag sees reads false
  // here.
  EXPECT_FALSE(a->hasFlag(0x100));
  a->clearExtFlag(0x100);
  EXPECT_EQ(a->flags, 0xF8);
}

// A positive override is read by getPaintLayer without being used up, and takePaintLayer returns
// it once before falling back to the type's layer; a negative override is kept and yields its
// absolute value on every take.
TEST_F(ActorTest, PaintLayerOverridesLastOnceOrForGood) {
  setTypeLayer(40, 10);
  startLevel({record(40, 0, 0)});
  CActor* a = actor(0);
  EXPECT_EQ(a->takePaintLayer(), 10);
  a->paintLayerOverride = 70;
  EXPECT_EQ(a->getPaintLayer(), 70);
  EXPECT_EQ(a->paintLayerOverride, 70);
  EXPECT_EQ(a->takePaintLayer(), 70);
  EXPECT_EQ(a->takePaintLayer(), 10);
  a->paintLayerOverride = -90;
  // -90 gives 90 on this take and the next, unlike the 70 above.
  EXPECT_EQ(a->takePaintLayer(), 90);
  EXPECT_EQ(a->takePaintLayer(), 90);
  EXPECT_EQ(a->getPaintLayer(), 90);
  // A type outside the tables has layer 0 and no flags.
  a->paintLayerOverride = 0;
  a->actorType = 500;
  EXPECT_EQ(a->getPaintLayer(), 0);
  EXPECT_FALSE(a->isInteractive());
}

// The record's zone offsets apply as given while the actor faces left; facing right mirrors them
// on x.
TEST_F(ActorTest, ZoneFollowsTheFacingTheRecordWasMadeFor) {
  testdata::ActorRecord r = record(40, 100, 200, 0x09);
  r.fixed[5] = -30;  // zone left, top, right, bottom
  r.fixed[6] = -50;
  r.fixed[7] = 10;
  r.fixed[8] = 5;
  startLevel({r});
  CActor* a = actor(0);
  EXPECT_EQ(a->facingLeft, 1);
  a->updateZone();
  // Facing left at (100, 200) with offsets -30, -50, 10, 5: left 100 - 30 = 70, right 100 + 10 =
  // 110, top 150, bottom 205.
  EXPECT_EQ(rect(a->zone), (std::vector<int32_t>{70, 150, 110, 205}));
  a->turnAround();
  a->updateZone();
  // Mirrored, -30..10 becomes -10..30, so the zone spans 90..130.
  EXPECT_EQ(rect(a->zone), (std::vector<int32_t>{90, 150, 130, 205}));
  // The left and bottom edges count as inside; one pixel to the left does not.
  EXPECT_TRUE(a->zoneContains(90, 205));
  EXPECT_FALSE(a->zoneContains(89, 205));
}

// Flags 0x09 start the actor facing left; each turn flips the facing and negates both vx and ax.
TEST_F(ActorTest, TurningAroundPointsSpeedAndAccelerationTheNewWay) {
  startLevel({record(40, 0, 0, 0x09)});
  CActor* a = actor(0);
  a->vx = -512;
  a->ax = -16;
  a->turnAround();
  EXPECT_EQ(a->facingLeft, 0);
  EXPECT_EQ(a->vx, 512);
  EXPECT_EQ(a->ax, 16);
  a->turnAround();
  EXPECT_EQ(a->vx, -512);
  // After two turns it faces left again, and mirrorX negates 7.
  EXPECT_EQ(a->mirrorX(7), -7);
}

// The collector traces an object by its type's reference map: every
// reference field of the actor, CActor's and the subclass's own, is in it.
TEST_F(ActorTest, EveryReferenceFieldIsTraced) {
  // One plain actor, one of type 9 and one hero; the casts below treat type 9 as CEnemy and type 7
  // as CHero.
  startLevel({record(40, 0, 0), record(9, 0, 0, 0x08, -1, 0, {0, -1}), record(7, 0, 0)});
  auto offsetsOf = [](CActor* a) {
    std::set<int32_t> out;
    // An actor with no reference map yields an empty set, so each field check below then fails
    // instead of crashing.
    const ReferenceMap* map = referenceMapOf(a);
    for (int32_t i = 0; map && i < map->count; ++i) out.insert(map->offsets[i]);
    return out;
  };
  auto at = [](CActor* a, const void* field) {
    // A field's byte offset from the start of the object, the unit the reference map stores.
    return static_cast<int32_t>(static_cast<const char*>(field) - reinterpret_cast<const char*>(a));
  };
  for (int32_t i = 0; i < 3; ++i) {
    CActor* a = actor(i);
    const std::set<int32_t> offsets = offsetsOf(a);
    for (const void* f : {static_cast<const void*>(&a->zone), static_cast<const void*>(&a->zoneRel),
                          static_cast<const void*>(&a->params), static_cast<const void*>(&a->attackBox),
                          static_cast<const void*>(&a->snapshot), static_cast<const void*>(&a->work),
                          static_cast<const void*>(&a->sprite), static_cast<const void*>(&a->boxRel),
                          static_cast<const void*>(&a->box)}) {
      EXPECT_EQ(offsets.count(at(a, f)), 1u) << "actor " << i << " field at " << at(a, f);
    }
  }
  auto* guard = static_cast<CEnemy*>(actor(1));
  EXPECT_EQ(offsetsOf(guard).count(at(guard, &guard->target)), 1u);
  EXPECT_EQ(offsetsOf(guard).count(at(guard, &guard->restingOn)), 1u);
  // Nine CActor reference fields plus target and restingOn give 11.
  EXPECT_EQ(offsetsOf(guard).size(), 11u);
  // A plain type-40 actor has exactly the nine CActor fields and nothing more.
  EXPECT_EQ(offsetsOf(actor(0)).size(), 9u);
  // The hero has twenty of its own (the last of them, the attack sequence's
  // arrays, were once dropped from its map and collected while in use).
  auto* hero = static_cast<CHero*>(actor(2));
  const std::set<int32_t> heroOffsets = offsetsOf(hero);
  for (const void* f : {static_cast<const void*>(&hero->slopeActor), static_cast<const void*>(&hero->interactTarget),
                        static_cast<const void*>(&hero->passageObject), static_cast<const void*>(&hero->grabbedBody),
                        static_cast<const void*>(&hero->sequenceEnemy), static_cast<const void*>(&hero->gadgetObject),
                        static_cast<const void*>(&hero->airGrabActor), static_cast<const void*>(&hero->boundingObject),
                        static_cast<const void*>(&hero->carriedActor), static_cast<const void*>(&hero->shotProjectile),
                        static_cast<const void*>(&hero->shotProjectile2), static_cast<const void*>(&hero->mashObject),
                        static_cast<const void*>(&hero->actionEnabler), static_cast<const void*>(&hero->switchObject),
                        static_cast<const void*>(&hero->inventory), static_cast<const void*>(&hero->inventorySaved),
                        static_cast<const void*>(&hero->muzzleRect), static_cast<const void*>(&hero->sequenceKeys),
                        static_cast<const void*>(&hero->sequenceKeyTimers),
                        static_cast<const void*>(&hero->sequenceTable)}) {
    EXPECT_EQ(heroOffsets.count(at(hero, f)), 1u) << "hero field at " << at(hero, f);
  }
  // Nine CActor fields plus the twenty listed hero fields give 29.
  EXPECT_EQ(heroOffsets.size(), 29u);
}

// Flags 0x0D hold bit 0x01, which is why facingLeft comes out as 1; the position is stored as
// whole pixels and as 8-bit fixed point.
TEST_F(ActorTest, InitAppliesTheRecordAndTheCommonReset) {
  installSprite(40, actorfix::spriteOf({{}}, {{{0, 1}}}));
  startLevel({record(40, 120, 240, 0x0D, 40, 0, {3})});
  CActor* a = actor(0);
  EXPECT_EQ(a->flags, 0x0D);
  EXPECT_EQ(a->x, 120);
  EXPECT_EQ(a->xFixed, 120 << 8);
  EXPECT_EQ(a->yFixed, 240 << 8);
  // Sprite slot 40 of the record selects element 40 of the screens' sprite table.
  EXPECT_EQ(a->sprite, statics()->CGame.screens.sprites->elements()[40]);
  EXPECT_EQ(a->activity, 1);
  EXPECT_EQ(a->facingLeft, 1);
  EXPECT_EQ(a->cineTrack, -1);
  EXPECT_EQ(a->queuedAnim, -1);
  EXPECT_EQ(rect(a->zoneRel), (std::vector<int32_t>{-10, -20, 10, 0}));
  // A sprite slot outside the table gives no sprite.
  startLevel({record(40, 0, 0, 0x08, 500)});
  EXPECT_EQ(actor(0)->sprite, nullptr);
}

// initAll rebuilds every actor from its record, so changed flags, position and activity all go
// back to the record's values.
TEST_F(ActorTest, ASecondLevelStartRestoresEveryRecordValue) {
  startLevel({record(40, 50, 60, 0x08)});
  CActor* a = actor(0);
  a->clearFlag(0x08);
  a->setFlag(0x02);
  a->x = 400;
  a->activity = 4;
  CActor::initAll();
  EXPECT_EQ(a->flags, 0x08);
  EXPECT_EQ(a->x, 50);
  EXPECT_EQ(a->activity, 1);
}

// A type and record position, with the position expected after init.
struct PlacedCase {
  int16_t type;
  int16_t x, y;
  int32_t wantX, wantY;
};

// Type 6 snaps to a 560 x 480 grid with a (280, 240) offset: 1000 / 560 = 1 gives 560 + 280 = 840,
// and 500 / 480 = 1 gives 480 + 240 = 720.
TEST_F(ActorTest, CameraRegionsAndMovingCoverSnapToTheirGrids) {
  const PlacedCase cases[] = {
      {6, 1000, 500, 840, 720}, {6, 10, 10, 280, 240},  {10, 300, 60, 300, 79},
      {10, 300, 99, 300, 79},   {11, 300, 100, 300, 119}, {89, 95, 61, 100, 79},
  };
  for (const PlacedCase& c : cases) {
    startLevel({record(c.type, c.x, c.y, 0x08, -1, 0, {2, 3})});
    EXPECT_EQ(actor(0)->x, c.wantX) << c.type << " at " << c.x << "," << c.y;
    EXPECT_EQ(actor(0)->y, c.wantY) << c.type << " at " << c.x << "," << c.y;
  }
  startLevel({record(6, 0, 0, 0x08, -1, 0, {2, 3})});
  // With parameters {2, 3}, the type-6 zone spans three 560-wide columns and two 480-tall rows
  // from its snapped centre.
  EXPECT_EQ(rect(actor(0)->zoneRel), (std::vector<int32_t>{-280, -240, 3 * 560 - 280, 2 * 480 - 240}));
}

// Level number, the default-mappings switch and save byte 49 are set first, because the per-type
// set-up reads them.
TEST_F(ActorTest, PerTypeSetUp) {
  statics()->CGame.loading.currentLevel = 5;
  statics()->CGame.frame.defaultMappings = true;
  statics()->CGame.tables.saveData->elements()[49] = 1;
  startLevel({
      record(8, 0, 0),                                  // 0
      record(12, 0, 0),                                 // 1
      record(13, 0, 0),                                 // 2
      record(61, 0, 0, 0x08, -1, 4),                    // 3: a passage
      record(65, 0, 0, 0x08, -1, 1),                    // 4
      record(57, 0, 0, 0x08, -1, 8),                    // 5
      record(78, 0, 0),                                 // 6
      record(84, 0, 0, 0x08, -1, 0, {3, 7}),            // 7
      record(98, 0, 0, 0x08, -1, 0, {3}),               // 8
      record(98, 0, 0, 0x08, -1, 0, {2}),               // 9
      record(102, 0, 0),                                // 10
      record(122, 0, 0, 0x08, -1, 0, {12, 30}),         // 11
      record(10, 0, 0, 0x08, -1, 0, {0, 4}),            // 12
      record(71, 0, 0),                                 // 13
      record(47, 0, 0, 0x08, -1, 22),                   // 14
      record(46, 0, 0),                                 // 15
  });
  EXPECT_EQ(actor(0)->mapping, 0);
  EXPECT_EQ(actor(0)->paintLayerOverride, -70);
  EXPECT_EQ(actor(1)->mapping, -1);
  EXPECT_EQ(std::vector<int32_t>(actor(1)->work->elements(), actor(1)->work->elements() + 2),
            (std::vector<int32_t>{0, -1}));
  EXPECT_EQ(actor(2)->getPaintLayer(), 90);
  // Records of type 61 and type 65 both become type 63, and they differ in the state they get.
  EXPECT_EQ(actor(3)->actorType, 63);
  EXPECT_EQ(actor(3)->state, 2);
  EXPECT_EQ(actor(4)->actorType, 63);
  EXPECT_EQ(actor(4)->state, 1);
  EXPECT_EQ(actor(5)->variant, 1);
  EXPECT_EQ(actor(5)->stateTimer, 1);
  EXPECT_EQ(actor(6)->hitPoints, 110);
  EXPECT_EQ(actor(6)->work->elements()[0], -1);
  EXPECT_EQ(actor(7)->sweepAngle, 48);
  // sweepSpeed takes parameter 1 as it stands.
  EXPECT_EQ(actor(7)->sweepSpeed, 7);
  EXPECT_EQ(actor(8)->mapping, 0);
  EXPECT_EQ(actor(9)->mapping, 1);
  EXPECT_EQ(actor(10)->getPaintLayer(), 100);
  EXPECT_EQ(actor(10)->tileCollision, 0);
  EXPECT_EQ(actor(11)->textWidth, 20);
  EXPECT_EQ(actor(11)->textHeight, 20);
  // textFrames takes parameter 1 (30), while the width and height both come out as 20.
  EXPECT_EQ(actor(11)->textFrames, 30);
  EXPECT_EQ(actor(12)->mapping, 3);
  // The home height is the actor's y after set-up.
  EXPECT_EQ(actor(12)->homeY, actor(12)->y);
  EXPECT_EQ(actor(13)->countdownA, -1);
  EXPECT_EQ(actor(13)->countdownB, -1);
  ASSERT_NE(actor(14)->work, nullptr);
  EXPECT_EQ(actor(14)->work->elements()[3], -1);
  EXPECT_EQ(actor(15)->stateTimer, 1);
  // Without the switch a watcher takes mapping 0; save byte 49 clear gives
  // the terminal none.
  statics()->CGame.frame.defaultMappings = false;
  statics()->CGame.tables.saveData->elements()[49] = 0;
  // initAll reruns the per-type set-up, so the changed switch and save byte take effect.
  CActor::initAll();
  EXPECT_EQ(actor(1)->mapping, 0);
  EXPECT_EQ(actor(8)->mapping, -1);
}

// The zone actor's offsets of -50..50 around (200, 200) cover 150..250 on both axes.
TEST_F(ActorTest, ALightZoneMarksTheMovingCoverInsideIt) {
  testdata::ActorRecord zone = record(5, 200, 200, 0x08, -1, 7);
  zone.fixed = {0x08, -1, 7, 200, 200, -50, -50, 50, 50};
  startLevel({zone, record(10, 220, 210), record(11, 400, 210), record(40, 210, 210)});
  EXPECT_EQ(actor(1)->variant, 1);
  // Type 11 at x 400 lies outside the zone, and type 40 inside it is not moving cover; both keep
  // variant 0.
  EXPECT_EQ(actor(2)->variant, 0);
  EXPECT_EQ(actor(3)->variant, 0);
}

TEST_F(ActorTest, ReleaseDropsTheLevel) {
  startLevel({record(7, 0, 0), record(9, 0, 0, 0x08, -1, 0, {0, -1}), record(40, 0, 0)});
  statics()->CHero.cameraRegionsOn = 0;
  // These pointers are kept so the arrays can still be inspected after the statics drop them.
  ObjectArray* actors = statics()->CActor.actors;
  CHero* hero = statics()->CActor.hero;
  ASSERT_NE(hero->inventory, nullptr);
  ASSERT_NE(hero->inventorySaved, nullptr);
  ASSERT_GT(hero->inventorySaved->length, 0);
  CActor::releaseAll();
  // The hero's inventory and the copy kept at the last checkpoint are dropped alike.
  for (ObjectArray* rows : {hero->inventory, hero->inventorySaved}) {
    for (int32_t i = 0; i < rows->length; ++i) EXPECT_EQ(rows->elements()[i], nullptr) << i;
  }
  const CActor_Statics& s = statics()->CActor;
  EXPECT_EQ(s.actors.get(), nullptr);
  EXPECT_EQ(s.actorRecords.get(), nullptr);
  EXPECT_EQ(s.updateList.get(), nullptr);
  EXPECT_EQ(s.layerList10.get(), nullptr);
  EXPECT_EQ(s.hero.get(), nullptr);
  EXPECT_EQ(s.actorCount, 0);
  EXPECT_EQ(s.recordCount, 0);
  // The old actors array is emptied as well as detached.
  EXPECT_EQ(actors->elements()[0], nullptr);
  EXPECT_EQ(statics()->CHero.cameraRegionsOn, 1);
  // Nothing to release twice.
  CActor::releaseAll();
  // With zero records and zero actors, initAll and one frame of lists and updates must still run
  // without failing.
  CActor::initAll();
  CActor::buildActiveLists(0, 0);
  CActor::updateActive();
}

}  // namespace
