// The three-position switch (27), the door (89) with its collision column,
// the noise object and the water body (47).
#include <gtest/gtest.h>

#include <tuple>

#include "game/hero/hero_links.h"
#include "tests/game/actors/zone_fixture.h"

namespace {

using zonefix::zoned;

// A hero that records the hits it takes.
struct HitProbeHero : CHero {
  struct Hit {
    CActor* attacker;
    int32_t kind, amount;
  };
  static std::vector<Hit>& hits() {
    static std::vector<Hit> list;
    return list;
  }
  void onHit(CActor* attacker, int32_t kind, int32_t amount) override { hits().push_back({attacker, kind, amount}); }
};

class Switches : public ZoneTest {
 protected:
  // A probe hero at (x, y) with a 20 x 40 box standing on y, as the level's hero.
  HitProbeHero* probeHero(int32_t x, int32_t y) {
    HitProbeHero::hits().clear();
    HitProbeHero* h = newInstance<HitProbeHero>();
    h->actorType = CActor::kHeroType;
    h->setPosition(x, y);
    int32_t* r = h->boxRel->elements();
    r[0] = -10;
    r[1] = -40;
    r[2] = 10;
    r[3] = 0;
    statics()->CActor.hero = h;
    return h;
  }
};

TEST_F(Switches, ASwitchFlipsOnceFromEachPositionAndTheHeroFlipsItsLinkedSwitch) {
  const std::vector<std::tuple<int16_t, int32_t, int32_t, int32_t>> cases = {
      // position, flipping, flipping back, flipped
      {0, 6, 9, 12}, {1, 7, 10, 13}, {2, 8, 11, 14}, {3, 6, 9, 12}, {4, 7, 10, 13}, {5, 8, 11, 14}};
  for (const auto& [position, flipping, back, flipped] : cases) {
    startLevel({zoned(27, 100, 100, position, {-10, -10, 10, 10}), zoned(27, 200, 100, position, {-10, -10, 10, 10})});
    herolinks::flipSwitch(actor(0));
    EXPECT_EQ(actor(0)->anim, flipping) << position;
    EXPECT_EQ(actor(0)->queuedAnim, flipped) << position;
    EXPECT_TRUE(actor(0)->done);
    actor(1)->flipSwitchBack();
    EXPECT_EQ(actor(1)->anim, back) << position;
    EXPECT_EQ(actor(1)->queuedAnim, flipped) << position;
    // Once done, neither flip does anything.
    actor(0)->setAnim(position);
    actor(0)->flipSwitch();
    actor(0)->flipSwitchBack();
    EXPECT_EQ(actor(0)->anim, position);
  }
  herolinks::flipSwitch(nullptr);  // no linked switch: nothing
}

TEST_F(Switches, OnlyARestingSwitchIsHighlighted) {
  // The box 90..110 x 60..100 lies above the frame's square (y 80..100): the
  // highlight alone colours (95, 70).
  for (int16_t anim : {int16_t{0}, int16_t{2}, int16_t{3}, int16_t{12}}) {
    startLevel({zoned(27, 100, 100, anim, {-10, -10, 10, 10})});
    actor(0)->updateBoxes();
    clear();
    actor(0)->paint(g, 0, 0);
    EXPECT_EQ(pixel(95, 70) != 0, anim <= 2) << anim;
    EXPECT_NE(pixel(95, 90), 0) << anim;
  }
}

class Doors : public Switches {
 protected:
  // A door at (100, 119) in an animation: its collision column is tile
  // column 2, rows 0..2.
  CActor* door(int16_t anim) {
    startLevel({zoned(89, 95, 110, anim, {-20, -120, 20, 0})});
    return actor(0);
  }
  std::vector<int16_t> column() { return {collisionCell(2, 0), collisionCell(2, 1), collisionCell(2, 2), collisionCell(2, 3)}; }
};

TEST_F(Doors, ADoorSnapsToItsTileAndWallsItsColumnByPhase) {
  CActor* d = door(4);
  EXPECT_EQ(d->x, 100);
  EXPECT_EQ(d->y, 119);
  EXPECT_EQ(column(), (std::vector<int16_t>{1, 1, 1, -1}));
  struct Case {
    int16_t anim;
    std::vector<int16_t> cells;
  };
  // Open (7, 11, 3) clears the wall; opening (5) leaves it; closing (10) walls it.
  const Case cases[] = {{7, {-1, -1, -1, -1}}, {5, {1, 1, 1, -1}}, {10, {1, 1, 1, -1}}, {3, {-1, -1, -1, -1}}};
  for (const Case& c : cases) {
    door(8);
    EXPECT_EQ(column(), (std::vector<int16_t>{1, 1, 1, -1}));
    actor(0)->setAnim(c.anim);
    actor(0)->updateByType();
    EXPECT_EQ(column(), c.cells) << c.anim;
  }
}

TEST_F(Doors, ToggleReversesTheDoorFromTheMirroredFrame) {
  struct Case {
    int16_t anim;
    int32_t frame;
    int32_t next, nextFrame, queued;
  };
  const Case cases[] = {
      {4, 0, 5, 0, 7},  {7, 1, 6, 0, 4},    {8, 0, 9, 0, 11}, {11, 0, 10, 0, 8}, {0, 0, 1, 0, 3},
      {5, 1, 6, 1, 4},  {5, 0, 6, 1, 4},    // the mirrored frame is kept inside the animation
      {6, 1, 5, 1, 7},  {2, 1, 1, 1, 3},
  };
  for (const Case& c : cases) {
    CActor* d = door(c.anim);
    d->spriteFrame = c.frame;
    d->onCommand(2, nullptr);
    EXPECT_EQ(d->anim, c.next) << c.anim << "/" << c.frame;
    EXPECT_EQ(d->spriteFrame, c.nextFrame) << c.anim << "/" << c.frame;
    EXPECT_EQ(d->queuedAnim, c.queued) << c.anim << "/" << c.frame;
  }
  // An animation outside the phase table does nothing.
  CActor* d = door(12);
  d->onCommand(2, nullptr);
  EXPECT_EQ(d->anim, 12);
}

TEST_F(Doors, AClosingDoorHurtsTheHeroOnEveryFrameItsRectangleTouchesHim) {
  CActor* d = door(6);  // animation 6: the attack rectangle 30..10 px left of the door
  HitProbeHero* h = probeHero(80, 119);
  d->updateByType();
  d->updateByType();
  ASSERT_EQ(HitProbeHero::hits().size(), 2u);
  EXPECT_EQ(HitProbeHero::hits()[0].attacker, d);
  EXPECT_EQ(HitProbeHero::hits()[0].kind, 29);
  EXPECT_EQ(HitProbeHero::hits()[0].amount, 110);
  // Out of reach, or a closing frame without an attack rectangle: no hit.
  h->setPosition(200, 119);
  d->updateByType();
  h->setPosition(80, 119);
  d->setAnim(10);
  d->updateByType();
  d->setAnim(7);  // open
  d->updateByType();
  EXPECT_EQ(HitProbeHero::hits().size(), 2u);
}

class Water : public Switches {
 protected:
  // A water body at (200, 121) in animation 3 (its frame is 20 px wide), over
  // a map with a floor in row 6 under column 5 and in row 8 under column 4.
  CActor* pool(int16_t flags = 0x08) {
    installCollision({{4, 8, 1}, {5, 6, 1}});
    startLevel({zoned(47, 200, 121, 3, {-100, -10, 100, 300}, {}, flags),
                actorfix::record(7, 600, 390, 0x08, zonefix::kSlot)});
    return actor(0);
  }
};

TEST_F(Water, TheBodyMeasuresItsDepthAndWetsTheHeroInside) {
  CActor* w = pool();
  w->measureWater();
  EXPECT_EQ(w->work->elements()[0], 20);
  // Columns x 190 (tile 4) and 230... only tile 4 lies under the 20 px: floor at row 8.
  EXPECT_EQ(w->work->elements()[1], 8 * 40 + 1);
  struct Case {
    int32_t x, y;
    bool inside;
  };
  // The hero's box is 40 high above his y; inside when its top + 2 lies
  // below the surface (121) and its bottom above bottom + 40.
  const Case cases[] = {{200, 200, true},  {200, 160, true},  {200, 159, false}, {149, 250, false},
                        {151, 250, true},  {249, 250, true},  {250, 250, false}, {200, 361, false}};
  for (const Case& c : cases) {
    placeHero(c.x, c.y);
    ingame().heroInWater = false;
    hero()->inWater = 0;
    statics()->CGame.levelObjects.waterLine = 0;
    w->updateByType();
    EXPECT_EQ(hero()->inWater != 0, c.inside) << c.x << "," << c.y;
    EXPECT_EQ(ingame().heroInWater, c.inside) << c.x << "," << c.y;
    EXPECT_EQ(CActor::findWaterSurface(hero(), 2), -1) << "not listed";
  }
  // Listed, it answers the guards' and thrown objects' search; the water
  // line follows the hero over its box.
  CActor::buildActiveLists(0, 0);
  placeHero(200, 200);
  EXPECT_EQ(CActor::findWaterSurface(hero(), 2), 121);
  EXPECT_EQ(statics()->CGame.levelObjects.waterLine, 121);
}

TEST_F(Water, WaterIsDrawnEvenWhenInvisibleAndRemeasuredWhenItMoves) {
  CActor* w = pool(0x00);
  clear();
  w->paint(g, 0, 0);
  // A translucent rectangle from (190, 121), 20 wide, down to the bottom (321); no sprite frame.
  EXPECT_NE(pixel(195, 300), 0);
  EXPECT_EQ(pixel(195, 330), 0);
  EXPECT_EQ(pixel(185, 300), 0);
  EXPECT_EQ(pixel(200, 110), 0);
  w->setPosition(160, 121);  // over column 3, which has no floor: the scan ends at the map's bottom
  w->measureWater();
  EXPECT_EQ(w->work->elements()[1], 20 * 40 + 1);
  w->setPosition(220, 121);  // over column 5: floor in row 6
  w->measureWater();
  EXPECT_EQ(w->work->elements()[1], 6 * 40 + 1);
}

TEST_F(Water, ANoiseObjectIsStruckByTheHeroOrAShotAndAlertsTheGuards) {
  for (int16_t resting : {int16_t{0}, int16_t{15}, int16_t{12}}) {
    startLevel({zoned(47, 200, 200, resting, {-50, -50, 50, 50}), actorfix::record(9, 300, 200, 0x08, zonefix::kSlot),
                actorfix::record(7, 600, 390, 0x08, zonefix::kSlot)});
    CActor::buildActiveLists(0, 0);
    CActor* noise = actor(0);
    placeHero(600, 390);
    noise->updateByType();
    EXPECT_EQ(noise->anim, resting);
    noise->done = 1;  // set by a shot
    noise->updateByType();
    EXPECT_EQ(noise->anim, resting == 0 ? 1 : resting + 1);
    // The struck animation hides it once it has ended.
    noise->animEnded = 0;
    noise->updateByType();
    EXPECT_TRUE(noise->hasFlag(CActor::kFlagVisible));
    noise->animEnded = 1;
    noise->updateByType();
    EXPECT_FALSE(noise->hasFlag(CActor::kFlagVisible));
    EXPECT_TRUE(noise->hasFlag(CActor::kFlagDisabled));
  }
  startLevel({zoned(47, 200, 200, 0, {-50, -50, 50, 50}), actorfix::record(7, 600, 390, 0x08, zonefix::kSlot)});
  placeHero(200, 220);
  actor(0)->updateZone();
  actor(0)->updateByType();
  EXPECT_EQ(actor(0)->anim, 1);
}

}  // namespace
