// World objects and rules in whole play frames, on levels written with the
// shared writers and read by the level loader: breakables and the blast
// they set off, the heavy object the hero lifts and throws, the floor trap,
// the moving platform, the paint-layer objects, the timed-action zone and
// the cover it sends off, the indicators, the two-condition trigger's
// conditions, the largest block shot down from its chain, the supply
// objects and the timed terminal, and a restart with a shut door listed
// after the guard that looks through it.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_frame_fixture.h"

namespace {


constexpr int16_t kVisible = 0x08;
constexpr int16_t kGroundY = 400;  // a guard's feet end on y 399
constexpr int32_t kObjSlot = 31;   // the family's own object sprite
constexpr int32_t kBlastSlot = 32;

// A guard of kind 0 at (x, 400), facing right unless told, without a path.
testdata::ActorRecord guardAt(int16_t x, int16_t flags = kVisible) {
  return framefix::record(CActor::kEnemyType, x, kGroundY, framefix::kGuardSlot, 0, {0, -1, 0, -1}, flags);
}

class WorldObjectsFrameTest : public HeroFrameTest {
 protected:
  void SetUp() override {
    HeroFrameTest::SetUp();
    statics()->CGame.menus.difficulty = 2;  // damage as dealt
  }
  CEnemy* guard(int32_t id) const { return static_cast<CEnemy*>(actor(id)); }

  // The hero holds weapon 1 with ammunition and a reach of 300 px.
  void armHero() {
    hero->weapon = 1;
    hero->setItemValue(1, 0, 5);
    hero->setItemValue(1, 1, 300);
  }

  // The collision-layer value under the level pixel, as the movement reads it.
  static int32_t tileValue(int32_t x, int32_t y) { return CGame::tileAt(x, y); }
};

// ---- Breakables and the blast --------------------------------------------------------------

// A crate of the second breakable kind (55) on the hero's line of fire; a
// blast (56) further on with a guard standing in it. Shot, the crate breaks,
// and at the end of its breaking sets off the blast (sound 15), which fells
// the guard in it; the hero outside it is spared.
TEST_F(WorldObjectsFrameTest, AShotCrateBreaksAndSetsOffTheBlastThatFellsTheGuardInIt) {
  install(kObjSlot, framefix::boxSprite(4, {-20, -60, 20, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  install(kBlastSlot, framefix::boxSprite(4, {-60, -80, 60, 0}, {0, 0, 0, 0}, 0xFFFF0000));
  startLevel(300, herofix::kFloorY,
             {framefix::record(55, 420, 399, kObjSlot, 0), framefix::record(56, 650, 399, kBlastSlot, 0),
              guardAt(660)});
  CActor* crate = actor(1);
  CActor* blast = actor(2);
  CEnemy* g = guard(3);
  armHero();
  frames(2);
  ASSERT_EQ(crate->state, 0);
  ASSERT_EQ(blast->state, 0);
  frame(kFire);
  ASSERT_TRUE(runUntil([&] { return crate->state != 0; }, 20)) << "the shot never reached the crate";
  EXPECT_EQ(crate->anim, 1) << "breaking";
  EXPECT_EQ(blast->state, 0) << "set off only once the breaking has played";
  // A second shot while it breaks does not start it again.
  const int32_t breakingFrame = crate->spriteFrame;
  frame(kFire);
  EXPECT_GE(crate->spriteFrame, breakingFrame);
  ASSERT_TRUE(runUntil([&] { return crate->state == 2; }, 10));
  EXPECT_EQ(crate->anim, 2);
  EXPECT_EQ(crate->done, 1);
  EXPECT_EQ(blast->state, 1) << "the crate's end sets the blast off";
  EXPECT_EQ(blast->anim, 1);
  EXPECT_GE(soundRequests(15), 1);
  frames(2);
  EXPECT_EQ(g->state, CEnemy::kStateNeutralised) << "the guard in the blast is felled";
  EXPECT_GT(hero->hitPoints, 0) << "the hero outside the blast is spared";
  EXPECT_EQ(blast->state, 1) << "it stays set off until it has met the hero";
}

// A blast placed in its blasting animation sets itself off; the hero in it
// is killed once, and the blast is spent; a blast at rest hurts nobody.
TEST_F(WorldObjectsFrameTest, ABlastSetOffKillsTheHeroInItOnceAndOneAtRestNobody) {
  install(kBlastSlot, framefix::boxSprite(4, {-60, -80, 60, 0}, {0, 0, 0, 0}, 0xFFFF0000));
  struct Case {
    const char* what;
    int16_t anim;
    bool killed;
  } cases[] = {{"placed blasting", 1, true}, {"placed at rest", 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t sounded = soundRequests(15);
    startLevel(300, herofix::kFloorY, {framefix::record(56, 320, 399, kBlastSlot, c.anim)});
    CActor* blast = actor(1);
    frame();
    EXPECT_EQ(hero->hitPoints <= 0, c.killed) << hero->hitPoints;
    EXPECT_EQ(blast->state, c.killed ? 2 : 0);
    EXPECT_EQ(soundRequests(15) > sounded, c.killed);
    frames(3);
    EXPECT_EQ(blast->state, c.killed ? 2 : 0) << "spent once it has met the hero";
  }
}

// ---- The heavy throwable ---------------------------------------------------------------------

// The hero's action lifts the heavy object (229, then held in 230); fire
// throws it (231). It flies in the way it faces, turned with the hero's
// key while he holds it, about 150 px; thrown into a guard it hits him
// and drops where it is, then lies on the floor.
TEST_F(WorldObjectsFrameTest, TheHeavyObjectIsLiftedThrownIntoAGuardAndDropsThere) {
  install(kObjSlot, framefix::boxSprite(16, {-20, -40, 20, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  struct Case {
    const char* what;
    uint32_t turnKey;  // pressed while held
    bool hitsGuard;
  } cases[] = {{"thrown ahead into the guard", 0, true}, {"turned and thrown the other way", kLeft, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGame::clearKeys();
    startLevel(300, herofix::kFloorY, {framefix::record(95, 330, 399, kObjSlot, 0), guardAt(440)});
    CActor* heavy = actor(1);
    CEnemy* g = guard(2);
    frames(2);
    ASSERT_EQ(heavy->state, 0);
    frame(kFire);
    EXPECT_EQ(heavy->state, 1) << "lifted";
    EXPECT_EQ(heavy->done, 1);
    EXPECT_EQ(heavy->tileCollision, 0);
    EXPECT_EQ(hero->x, 330) << "the hero steps to it";
    ASSERT_TRUE(runUntil([&] { return heavy->state == 2 && hero->anim == 230; }, 20)) << "never held";
    EXPECT_NE(heavy->flags & CActor::kFlagAlwaysActive, 0);
    if (c.turnKey) {
      frame(c.turnKey);
      frame();
      EXPECT_EQ(heavy->facingLeft, 1) << "turned with the hero";
      EXPECT_EQ(hero->facingLeft, 1);
    }
    frame(kFire);
    ASSERT_TRUE(runUntil([&] { return heavy->state >= 4; }, 20)) << "never thrown";
    const int32_t from = heavy->x;
    ASSERT_TRUE(runUntil([&] { return heavy->state == 6; }, 60)) << "never came down, state " << heavy->state;
    EXPECT_EQ(g->state == CEnemy::kStateNeutralised, c.hitsGuard) << "guard state " << g->state;
    if (c.hitsGuard) {
      EXPECT_GT(heavy->x, from);
      EXPECT_LT(heavy->x, g->x + 60) << "dropped where it met him";
    } else {
      EXPECT_LT(heavy->x, from);
    }
    frames(5);
    EXPECT_EQ(heavy->state, 6);
    EXPECT_EQ(heavy->y, herofix::kFloorY) << "lying on the floor";
    EXPECT_EQ(heavy->flags & CActor::kFlagAlwaysActive, 0);
  }
}

// The hero killed while he holds the heavy object lets it fall: it drops
// where he stood and lies there.
TEST_F(WorldObjectsFrameTest, TheHeavyObjectFallsFromTheHandsOfAHeroWhoIsKilled) {
  install(kObjSlot, framefix::boxSprite(16, {-20, -40, 20, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  install(kBlastSlot, framefix::boxSprite(4, {-60, -80, 60, 0}, {0, 0, 0, 0}, 0xFFFF0000));
  // A blast in its blasting animation over the hero, held back (disabled)
  // until it is sent its command.
  startLevel(300, herofix::kFloorY,
             {framefix::record(95, 330, 399, kObjSlot, 0), framefix::record(56, 330, 399, kBlastSlot, 1, {}, 0x02)});
  CActor* heavy = actor(1);
  CActor* blast = actor(2);
  frames(2);
  ASSERT_EQ(blast->state, 0);
  frame(kFire);
  ASSERT_TRUE(runUntil([&] { return heavy->state == 2 && hero->anim == 230; }, 20)) << "never held";
  blast->onCommand(0, nullptr);
  ASSERT_TRUE(runUntil([&] { return hero->hitPoints <= 0; }, 5)) << "the blast never reached the hero";
  ASSERT_TRUE(runUntil([&] { return heavy->state == 6; }, 5)) << "still held, state " << heavy->state;
  frames(10);
  EXPECT_EQ(heavy->state, 6);
  EXPECT_EQ(heavy->x, 330);
  EXPECT_EQ(heavy->y, herofix::kFloorY) << "lying on the floor";
}

// ---- The floor trap ----------------------------------------------------------------------------

// The trap keeps a column tile at (x - 20, y). A hero who stays on it 13
// frames springs it: he is dropped through and put two tiles on, the tile
// gone; one who steps off sooner lets it go back.
TEST_F(WorldObjectsFrameTest, TheFloorTrapSpringsUnderAHeroWhoStaysAndLetsGoOfOneWhoLeaves) {
  install(kObjSlot, framefix::boxSprite(4, {-20, -20, 20, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  struct Case {
    const char* what;
    int stay;  // frames on the trap before he walks off (0: he stays)
    bool sprung;
  } cases[] = {{"stays", 0, true}, {"walks off after 6 frames", 6, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGame::clearKeys();
    startLevel(420, herofix::kFloorY, {framefix::record(101, 420, 399, kObjSlot, 0, {}, kVisible, {-20, -20, 20, 0})});
    CActor* trap = actor(1);
    frame();
    EXPECT_EQ(tileValue(400, 399), -125) << "the trap's column tile";
    EXPECT_EQ(trap->state, 1) << "pressed";
    EXPECT_EQ(trap->anim, 1);
    if (c.stay > 0) {
      frames(c.stay - 1);
      EXPECT_EQ(trap->state, 1);
      runUntil([&] { return hero->x >= 460; }, 20, kRight);
      frame();
      EXPECT_EQ(trap->state, 0) << "let go";
      EXPECT_EQ(trap->anim, 0);
      frames(20);
      EXPECT_EQ(trap->state, 0);
      EXPECT_EQ(tileValue(400, 399), -125);
      continue;
    }
    ASSERT_TRUE(runUntil([&] { return trap->state == 3; }, 20));
    EXPECT_EQ(trap->anim, 2);
    EXPECT_EQ(trap->queuedAnim, 3);
    EXPECT_TRUE(hero->anim == 148 || hero->anim == 149) << hero->anim;
    EXPECT_EQ(hero->x, 480) << "put two tiles on";
    frame();
    EXPECT_EQ(tileValue(400, 399), 0) << "a sprung trap leaves no column";
  }
}

// ---- The timed-action zone and the moving cover --------------------------------------------

// The hero standing in a timed-action zone starts his timed action (115,
// then held in 116). A shot he fires there ends it: the moving cover in the
// zone drives off at about 14 px a frame and hides once past the view, his
// timed action stops (119) and the zone is spent. A guard who sees him
// raises the alert, which ends it the same way. A hero who walks out of the
// zone stops his timed action and leaves the cover on its path.
TEST_F(WorldObjectsFrameTest, AShotOrTheAlertInTheTimedActionZoneSendsTheCoverOffAndEndsTheAction) {
  install(kObjSlot, framefix::boxSprite(4, {-40, -60, 40, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  enum How { kShot, kSeen, kWalkOut };
  struct Case {
    const char* what;
    How how;
  } cases[] = {{"a shot", kShot}, {"seen by a guard", kSeen}, {"walking out", kWalkOut}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGame::clearKeys();
    framefix::loadPaths({{{560, 399, 0, 0}}});
    ASSERT_EQ(getPendingException(), nullptr);
    std::vector<testdata::ActorRecord> objects = {framefix::record(5, 300, 399, -1, 6, {}, 0, {-120, -80, 300, 0}),
                                                  framefix::record(10, 560, 399, kObjSlot, 0, {0, 0})};
    // A guard beyond the zone, facing the hero.
    if (c.how == kSeen) objects.push_back(guardAt(760, kVisible | 0x01));
    startLevel(300, herofix::kFloorY, objects);
    CActor* zone = actor(1);
    CActor* cover = actor(2);
    armHero();
    if (c.how != kSeen) {
      ASSERT_TRUE(runUntil([&] { return hero->anim == 116; }, 10)) << "no timed action, hero in " << hero->anim;
      EXPECT_NE(hero->timedAction, -1);
      EXPECT_NE(zone->flags & CActor::kFlagAlwaysActive, 0);
      frames(5);
      EXPECT_EQ(hero->anim, 116) << "held in the timed action";
      EXPECT_EQ(cover->x, 560);
    }
    if (c.how == kWalkOut) {
      ASSERT_TRUE(runUntil([&] { return hero->x < 160; }, 80, kLeft)) << "never left the zone";
      frames(3);
      EXPECT_EQ(hero->timedAction, -1);
      EXPECT_EQ(zone->flags & CActor::kFlagAlwaysActive, 0);
      EXPECT_EQ(zone->done, 0) << "a zone left is not spent";
      EXPECT_NE(cover->state, 2);
      EXPECT_EQ(cover->x, 560);
      continue;
    }
    if (c.how == kShot) {
      frame(kFire);
      EXPECT_EQ(cover->state, 2) << "sent off in the frame of the shot";
    } else {
      ASSERT_TRUE(runUntil([&] { return cover->state == 2; }, 10)) << "the alert did not end it";
      EXPECT_TRUE(CGame::isAlerted());
    }
    EXPECT_EQ(zone->done, 1);
    EXPECT_NE(zone->flags & CActor::kFlagDisabled, 0);
    EXPECT_EQ(zone->activity, 4);
    const int32_t from = cover->x;
    frame();
    EXPECT_NEAR(cover->x - from, 14, 1) << "drives off";
    ASSERT_TRUE(runUntil([&] { return (cover->flags & CActor::kFlagVisible) == 0; }, 60)) << "never hid";
    EXPECT_GT(cover->x, camera().cameraX + 800);
    EXPECT_EQ(cover->done, 1);
    EXPECT_EQ(hero->timedAction, -1);
    frames(5);
    EXPECT_NE(hero->anim, 116) << "still in the timed action";
  }
}

// ---- The moving platform ------------------------------------------------------------------------

// A platform on a path of three stops (363, 163, 363) with the hero on it.
// At rest its top is a strip of 4 tiles marked for walking; the hero's
// action on it links him, plays 180 and sends it to its next stop, carrying
// him at its own pace over a 6-tile strip that moves with it; at the stop
// he is set down and unlinked. A second action takes them back down.
TEST_F(WorldObjectsFrameTest, TheHeroWorksTheMovingPlatformUpAndDownStandingOnIt) {
  install(kObjSlot, framefix::boxSprite(2, {-80, -60, 80, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  // Walls beside the platform's left end at both stops make the action
  // start it where he stands.
  tile(7, 7) = herofix::kSolid;
  tile(7, 2) = herofix::kSolid;
  framefix::loadPaths({{{400, 363, 0, 10}, {400, 163, 0, 10}, {400, 363, 0, 0}}});
  ASSERT_EQ(getPendingException(), nullptr);
  startLevel(345, 319, {framefix::record(99, 400, 363, kObjSlot, 0, {0}, kVisible)});
  CActor* platform = actor(1);
  hero->setPosition(345, 319);
  ASSERT_TRUE(runUntil([&] { return hero->anim == 54 || hero->anim == 58; }, 20));
  ASSERT_EQ(hero->y, 319) << "the hero stands on the platform";
  // The resting strip: tiles 8..11 of row 8.
  auto marked = [&](int32_t column, int32_t row) { return (tileValue(column * 40 + 20, row * 40 + 20) & 0x40) != 0; };
  for (int32_t column = 8; column <= 11; ++column) EXPECT_TRUE(marked(column, 8)) << column;
  EXPECT_FALSE(marked(12, 8));

  struct Trip {
    int32_t to;
    int32_t row;  // the strip's row at the stop
  } trips[] = {{163, 3}, {363, 8}};
  for (const Trip& t : trips) {
    SCOPED_TRACE(t.to);
    const int32_t from = platform->y;
    frame(kFire);
    ASSERT_EQ(hero->boundingObject, platform) << "not linked, hero in " << hero->anim;
    ASSERT_EQ(platform->state, 1);
    EXPECT_EQ(hero->anim, 180);
    int n = 0;
    for (; n < 40 && platform->state == 1; ++n) {
      frame();
      if (platform->state != 1) break;
      EXPECT_EQ(platform->y - hero->y, 44) << "carried";
      EXPECT_TRUE(marked(10, (platform->y - 43) / 40)) << "the moving strip at y " << platform->y;
    }
    EXPECT_EQ(platform->state, 0);
    EXPECT_EQ(platform->y, t.to);
    EXPECT_NEAR(n, 10, 1) << "the stop's wait in frames";
    EXPECT_EQ(hero->boundingObject, nullptr) << "set down";
    frames(3);
    EXPECT_EQ(hero->y, t.to - 44);
    for (int32_t column = 8; column <= 11; ++column) EXPECT_TRUE(marked(column, t.row)) << column;
    EXPECT_FALSE(marked(10, (from - 43) / 40)) << "the strip left behind";
  }
}

// A platform without a path (parameter 0 below 0) is not worked: the
// hero's action leaves it resting where it is.
TEST_F(WorldObjectsFrameTest, APlatformWithoutAPathStaysWhereItIs) {
  install(kObjSlot, framefix::boxSprite(2, {-80, -60, 80, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  tile(7, 7) = herofix::kSolid;
  framefix::loadPaths({{{400, 363, 0, 10}, {400, 163, 0, 0}}});
  ASSERT_EQ(getPendingException(), nullptr);
  startLevel(345, 319, {framefix::record(99, 400, 363, kObjSlot, 0, {-1}, kVisible)});
  CActor* platform = actor(1);
  hero->setPosition(345, 319);
  ASSERT_TRUE(runUntil([&] { return hero->anim == 54 || hero->anim == 58; }, 20));
  ASSERT_EQ(hero->y, 319);
  frame(kFire);
  frames(20);
  EXPECT_EQ(hero->boundingObject, nullptr);
  EXPECT_EQ(platform->state, 0);
  EXPECT_EQ(platform->y, 363);
  EXPECT_EQ(hero->y, 319);
}

// ---- Paint-layer objects and indicators ------------------------------------------------------

// Objects of types 113 and 114 are drawn on layer 70 for good, whatever
// their type's own layer (30 here): under an object of layer 50 that
// overlaps them, frame after frame. An object of layer 30 in their place
// is drawn over it.
TEST_F(WorldObjectsFrameTest, LayerSeventyObjectsAreDrawnUnderTheLayerFiftyOneOverThem) {
  constexpr int16_t kCoverType = 40;
  statics()->CActor.typeLayer->elements()[kCoverType] = 50;
  install(kObjSlot, framefix::boxSprite(1, {-2, -2, 2, 2}, {0, 0, 0, 0}, 0xFF00FF00));  // a green 4 x 4 square
  struct Case {
    int16_t type;
    bool under;
  } cases[] = {{113, true}, {114, true}, {41, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    // The blue 20 x 20 square over (490..509, 379..398); the green square at (500..503, 385..388).
    startLevel(200, herofix::kFloorY,
               {framefix::record(c.type, 500, 399, framefix::kObjectSlot, 0),
                framefix::record(kCoverType, 500, 385, kObjSlot, 0)});
    for (int i = 0; i < 3; ++i) {
      const int32_t cx = camera().cameraX, cy = camera().cameraY;
      frame();
      EXPECT_EQ(pixel(viewX(501, cx), viewY(386, cy)), c.under ? mapfix::kGreen : framefix::kBlue) << "frame " << i;
      EXPECT_EQ(pixel(viewX(495, cx), viewY(395, cy)), framefix::kBlue);
    }
  }
}

// The indicator kinds with no update of their own beyond their display
// time: 1 (a text box over its place), 5 (a message that draws nothing) and
// 7 (a sign in the message bar, pinned to the view's edge when asked, with
// sound 23 as it opens). Each waits disabled until its command to show
// (as a trigger sends it), is posted every frame while it shows and hides
// for good once its time is up.
TEST_F(WorldObjectsFrameTest, IndicatorsOfKindsOneFiveAndSevenShowForTheirTimeWhereTheyBelong) {
  constexpr int32_t kText = 7;
  constexpr int32_t kShown = 10;  // display frames
  struct Case {
    const char* what;
    int16_t kind;
    int16_t y;
    int16_t pinned;     // params[3] of a sign
    int32_t element;    // the element type posted, -1 none
    bool sound;
    int16_t flags;
  } cases[] = {
      {"1 in view", 1, 300, 0, 4, false, 0},
      // Always active, so updated and painted while out of the view.
      {"1 above the view", 1, 40, 0, -1, false, 0x04},
      {"5", 5, 300, 0, 13, false, 0},
      {"7 at its place", 7, 300, 0, 8, true, 0},
      {"7 pinned to the edge", 7, 300, 1, 8, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int32_t sounded = soundRequests(23);
    startLevel(200, herofix::kFloorY,
               {framefix::record(121, 500, c.y, -1, 0, {c.kind, kText, kShown, c.pinned, 0, 0, -1},
                                 static_cast<int16_t>(kVisible | 0x02 | c.flags))});
    CActor* indicator = actor(1);
    frame();
    if (c.flags == 0) {
      ASSERT_FALSE(indicator->listed) << "shown before its command";
    }
    indicator->onCommand(0, nullptr);
    clearElements();
    frame();
    const int32_t cx = camera().cameraX, cy = camera().cameraY;
    std::vector<std::vector<int32_t>> posted = elementsOfType(c.element);
    if (c.element < 0) {
      EXPECT_TRUE(elementsOfType(4).empty()) << "an arrow drawn above the view";
    } else {
      ASSERT_EQ(posted.size(), 1u);
      const std::vector<int32_t>& e = posted[0];
      EXPECT_EQ(e[1], kText);
      switch (c.kind) {
        case 1:
          EXPECT_EQ(e[2], 500 - cx);
          EXPECT_EQ(e[3], c.y - cy + 60);
          EXPECT_EQ(e[4], 97);
          EXPECT_EQ(e[5], 1);
          break;
        case 5:
          EXPECT_EQ(e[2], 230);
          EXPECT_EQ(e[3], 252);
          break;
        case 7:
          EXPECT_EQ(e[2], c.pinned ? (500 > cx + 400 ? 785 : 15) : 500 - cx);
          EXPECT_EQ(e[3], c.y - cy);
          EXPECT_EQ(e[6], 3) << "the sign's animation";
          break;
        default:
          break;
      }
    }
    EXPECT_EQ(soundRequests(23) - sounded, c.sound ? 1 : 0);
    // Frame by frame until it hides; a sign's bar opens over its first
    // steps and closes over its last four (its step runs 1..6, then -4..0).
    std::vector<int32_t> steps;
    if (c.kind == 7) steps.push_back(posted[0][4]);
    for (int i = 0; i < kShown + 5 && (indicator->flags & CActor::kFlagVisible) != 0; ++i) {
      clearElements();
      frame();
      if (c.kind == 7 && !elementsOfType(8).empty()) steps.push_back(elementsOfType(8)[0][4]);
    }
    ASSERT_EQ(indicator->flags & CActor::kFlagVisible, 0) << "never hid";
    if (c.kind == 7) {
      EXPECT_EQ(steps, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, -4, -3, -2, -1, 0}));
    }
    EXPECT_EQ(indicator->activity, 4);
    EXPECT_NE(indicator->flags & CActor::kFlagDisabled, 0);
    clearElements();
    frames(2);
    if (c.element >= 0) {
      EXPECT_TRUE(elementsOfType(c.element).empty()) << "posted after it hid";
    }
    EXPECT_EQ(soundRequests(23) - sounded, c.sound ? 1 : 0) << "the sign sounds once";
  }
}

// A sign that names a guard shows only while that guard waits on screen
// (state 259): with the guard doing anything else it hides at once.
TEST_F(WorldObjectsFrameTest, ASignForAGuardThatIsNotWaitingHidesAtOnce) {
  startLevel(200, herofix::kFloorY,
             {guardAt(600), framefix::record(121, 500, 300, -1, 0, {7, 7, 10, 0, 0, 0, 1}, kVisible | 0x04)});
  CActor* indicator = actor(2);
  ASSERT_NE(guard(1)->state, 259);
  clearElements();
  frame();
  EXPECT_EQ(indicator->flags & CActor::kFlagVisible, 0);
  EXPECT_EQ(indicator->activity, 4);
  EXPECT_TRUE(elementsOfType(8).empty());
}

// ---- The largest block, hanging --------------------------------------------------------------

// A block of size class 4 (animation 20, 160 x 120) hangs over the floor
// with nothing under it. Shot, it drops at once; with the hero standing on
// it, it counts down 30 frames (the countdown drawn over it) and drops.
// Shot down it shows its anchor at its home point and plays 21 then 19.
// Either way it lands on the floor: 22 then 19, the view shaken, its 4 x 3
// footprint set.
TEST_F(WorldObjectsFrameTest, AHangingLargeBlockShotOrStoodOnDropsAndLandsOnItsFootprint) {
  install(kObjSlot, framefix::boxSprite(23, {-80, -120, 80, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  constexpr int32_t kAnchorSlot = 63;
  struct Case {
    const char* what;
    bool standsOnIt;
  } cases[] = {{"shot", false}, {"stood on", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGame::clearKeys();
    // The block at (599, 359): its box 519..679 across, 239..359 down; its
    // footprint set at load, so that the hero can stand on it.
    startLevel(c.standsOnIt ? 599 : 300, c.standsOnIt ? 239 : herofix::kFloorY,
               {framefix::record(68, 600, 359, kObjSlot, 20, {1, -1, 0})});
    CActor* block = actor(1);
    ASSERT_EQ(block->x, 599);
    ASSERT_EQ(block->y, 359);
    ASSERT_EQ(block->hitPoints & 0xFF, 4);
    if (c.standsOnIt) {
      hero->setPosition(599, 239);
      ASSERT_TRUE(runUntil([&] { return block->state == 4; }, 10)) << "no countdown, state " << block->state;
      clearElements();
      frame();
      std::vector<std::vector<int32_t>> shown = elementsOfType(6);
      ASSERT_EQ(shown.size(), 1u) << "the countdown";
      EXPECT_EQ(shown[0][1], 599 - camera().cameraX);
      EXPECT_EQ(shown[0][3], 30);
      int n = 0;
      for (; n < 40 && block->state == 4; ++n) frame();
      EXPECT_NEAR(n, 28, 1) << "frames of the countdown left";
    } else {
      armHero();
      frames(2);
      ASSERT_EQ(block->state, 0);
      frame(kFire);
      ASSERT_TRUE(runUntil([&] { return block->state != 0; }, 20)) << "the shot never brought it down";
      EXPECT_EQ(block->anim, 21);
      EXPECT_EQ(block->queuedAnim, 19);
    }
    EXPECT_EQ(block->state, 5) << "falling";
    // Only a block brought down by a hit shows its broken anchor.
    EXPECT_EQ((block->effectCounter & 0x100) != 0, !c.standsOnIt) << "the anchor";
    clearElements();
    frame();
    bool anchor = false;
    for (const std::vector<int32_t>& e : elementsOfType(19)) {
      anchor = anchor || (e[1] == kAnchorSlot && e[2] == 9 && e[3] == 599 - camera().cameraX);
    }
    EXPECT_EQ(anchor, !c.standsOnIt) << "the anchor at the home point";
    int32_t shaken = 0;
    for (int i = 0; i < 20 && block->state == 5; ++i) {
      frame();
      shaken = std::min(shaken, shake());
    }
    EXPECT_EQ(block->state, 0) << "landed and settled";
    EXPECT_EQ(block->y, herofix::kFloorY);
    EXPECT_EQ(block->anim, 22);
    EXPECT_EQ(block->queuedAnim, 19);
    EXPECT_LT(shaken, 0) << "the landing shakes the view";
    for (int32_t px : {599 - 79, 599 + 79}) {
      for (int32_t py : {399 - 119, 399}) {
        EXPECT_NE(tileValue(px, py) & 0x40, 0) << "footprint at " << px << ", " << py;
      }
    }
    EXPECT_EQ(tileValue(599 + 81, 399) & 0x40, 0) << "the footprint is four tiles wide";
  }
}

// The same block resting on the floor does not answer a shot: only a
// hanging block is brought down.
TEST_F(WorldObjectsFrameTest, ALargeBlockOnTheFloorIsNotMovedByAShot) {
  install(kObjSlot, framefix::boxSprite(23, {-80, -120, 80, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  startLevel(300, herofix::kFloorY, {framefix::record(68, 600, 399, kObjSlot, 20, {1, -1, 0})});
  CActor* block = actor(1);
  ASSERT_EQ(block->y, herofix::kFloorY);
  armHero();
  frames(2);
  frame(kFire);
  ASSERT_EQ(hero->shotTarget, block->actorId) << "the shot meets the block";
  frames(10);
  EXPECT_EQ(block->state, 0);
  EXPECT_EQ(block->anim, 20);
  EXPECT_EQ(block->effectCounter & 0x100, 0);
  EXPECT_EQ(block->y, herofix::kFloorY);
}

// ---- Supply objects and the timed terminal ------------------------------------------------------

// Ammunition and weapon supplies walked into: each gives its weapon and
// its rounds with the notice of a first or a further supply (sound 17),
// never above 99 rounds, and is taken (animation 2, finished). Weapon 2's
// supply also hands the hero the projectile it names.
TEST_F(WorldObjectsFrameTest, SuppliesGiveTheirWeaponAndRoundsWithTheirNotice) {
  install(kObjSlot, framefix::boxSprite(12, {-10, -20, 10, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  struct Case {
    const char* what;
    int16_t anim;
    int32_t item;
    int32_t had;  // rounds before
    int32_t rounds;
    int32_t range;
    int32_t notice;
  } cases[] = {
      {"weapon 1, first", 0, 1, 0, 10, 800, 81},  {"weapon 1, more", 0, 1, 95, 99, 800, 87},
      {"weapon 6, first", 9, 6, 0, 30, 800, 82},  {"weapon 6, more", 9, 6, 5, 35, 800, 88},
      {"weapon 2", 5, 2, 0, 10, 800, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGame::clearKeys();
    const int32_t sounded = soundRequests(17);
    // Weapon 2's supply names the projectile (id 2) as the hero's shot.
    startLevel(300, herofix::kFloorY,
               {framefix::record(73, 400, 399, kObjSlot, c.anim, {static_cast<int16_t>(c.anim == 5 ? 2 : -1), -1}),
                framefix::record(103, 100, 300, kObjSlot, 0)});
    CActor* supply = actor(1);
    hero->setItemValue(c.item, 0, c.had);
    frames(2);
    ASSERT_EQ(supply->state, 0);
    clearElements();
    ASSERT_TRUE(runUntil([&] { return supply->state == 1; }, 40, kRight)) << "never taken";
    EXPECT_EQ(hero->itemValue(c.item, 0), c.rounds);
    EXPECT_EQ(hero->itemValue(c.item, 1), c.range);
    EXPECT_EQ(hero->weapon, c.had > 0 && c.anim != 5 ? 0 : c.item) << "the weapon in hand";
    EXPECT_EQ(supply->anim, 2);
    EXPECT_EQ(supply->activity, 4) << "finished";
    std::vector<std::vector<int32_t>> notices = elementsOfType(14);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0][1], c.notice);
    EXPECT_EQ(soundRequests(17) - sounded, 1);
    if (c.anim == 5) {
      EXPECT_EQ(hero->shotProjectile, actor(2));
    }
    frames(5, kLeft);
    EXPECT_EQ(hero->itemValue(c.item, 0), c.rounds) << "taken once";
  }
}

// The timed terminal counts 200 frames down, its gauge drawn over it.
// The hero who operates it in time starts the code lock, and once that
// closes the terminal is done (animation 4); left alone it fails the
// mission with text 70 and music 8.
TEST_F(WorldObjectsFrameTest, TheTimedTerminalFailsTheMissionUnlessOperatedInTime) {
  install(kObjSlot, framefix::boxSprite(5, {-20, -60, 20, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  for (bool operated : {true, false}) {
    SCOPED_TRACE(operated ? "operated" : "left alone");
    CGame::clearKeys();
    startLevel(operated ? 420 : 200, herofix::kFloorY, {framefix::record(73, 420, 399, kObjSlot, 3, {-1, -1})});
    CActor* terminal = actor(1);
    // The level start's two update passes have counted already.
    ASSERT_EQ(terminal->stateTimer, 198);
    // The gauge's blue outline, 31 x 6, at the terminal's level point taken
    // as a view point (without the play area's offset).
    auto gaugeShown = [&] {
      const int32_t gx = terminal->x - camera().cameraX - 15, gy = terminal->y - camera().cameraY;
      return pixel(gx, gy) == framefix::kBlue && pixel(gx + 30, gy + 5) == framefix::kBlue;
    };
    frame();
    EXPECT_TRUE(gaugeShown());
    if (operated) {
      frames(60);
      frame(kFire);
      ASSERT_TRUE(runUntil([&] { return terminal->state == 2; }, 20)) << "never operated, hero in " << hero->anim;
      EXPECT_EQ(statics()->CGame.ingame.minigame, 2) << "the code lock";
      EXPECT_EQ(terminal->done, 0);
      statics()->CGame.ingame.minigame = 0;  // the code lock closes
      frames(2);
      EXPECT_EQ(terminal->done, 1);
      EXPECT_EQ(terminal->anim, 4);
      EXPECT_FALSE(gaugeShown());
      frames(200);
      EXPECT_EQ(statics()->CGame.frame.gameSubState, 1) << "no failure once operated";
    } else {
      int n = 1;
      for (; n < 300 && statics()->CGame.frame.gameSubState == 1; ++n) frame();
      EXPECT_EQ(n, 198) << "frames of play until the failure";
      EXPECT_EQ(statics()->CGame.frame.gameSubState, 5);
      EXPECT_EQ(statics()->CGame.ingame.failTextId, 70);
    }
  }
}

// ---- The two-condition trigger -----------------------------------------------------------------

// Conditions 4 to 11 of the trigger, each once holding and once not, paired
// with condition 1 (the hero in its zone, which he walks into): when the
// condition holds the trigger sends its command (2) to a shut door, which
// opens, and finishes; when it does not, both countdowns stay at -1 and the
// door stays shut.
TEST_F(WorldObjectsFrameTest, TheTriggerSendsItsCommandExactlyWhenItsConditionHolds) {
  install(kObjSlot, framefix::boxSprite(12, {-20, -120, 20, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  install(kBlastSlot, framefix::boxSprite(4, {-100, -20, 100, 0}, {0, 0, 0, 0}, 0xFF0000FF));
  constexpr int16_t kNear = 4, kFar = 5;  // ids of a plain object in view and one beyond it
  struct Case {
    const char* what;
    int16_t kind;
    int16_t tested;  // actor id the condition looks at
    bool water;      // a pool round the trigger's zone
    int weapon;
    int viewMode;
    uint32_t keys;  // pressed in each frame in the zone
    bool fires;
  };
  const Case cases[] = {
      {"4: an object in view is listed", 4, kNear, false, 0, 0, 0, true},
      {"4: one beyond the view is not", 4, kFar, false, 0, 0, 0, false},
      {"5: the hero in the zone presses fire", 5, 0, false, 0, 0, kFire, true},
      {"5: the hero in the zone without fire", 5, 0, false, 0, 0, 0, false},
      {"6: the hero in water is unseen", 6, 0, true, 0, 0, 0, true},
      {"6: the hero on dry floor is seen", 6, 0, false, 0, 0, 0, false},
      {"7: the hero on dry floor", 7, 0, false, 0, 0, 0, true},
      {"7: the hero in water", 7, 0, true, 0, 0, 0, false},
      {"8: the hero holds a weapon", 8, 0, false, 1, 0, 0, true},
      {"8: the hero holds none", 8, 0, false, 0, 0, 0, false},
      {"9: the hero holds none", 9, 0, false, 0, 0, 0, true},
      {"9: the hero holds a weapon", 9, 0, false, 1, 0, 0, false},
      {"10: the scan-line view", 10, 0, false, 0, 1, 0, true},
      {"10: the normal view", 10, 0, false, 0, 0, 0, false},
      {"11: the normal view", 11, 0, false, 0, 0, 0, true},
      {"11: the scan-line view", 11, 0, false, 0, 1, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGame::clearKeys();
    // Water (type 47, animation 3) 200 px wide with its surface at 300 over
    // the zone, or a plain object where it would be.
    const testdata::ActorRecord pool = framefix::record(c.water ? 47 : 40, 520, 300, kBlastSlot, 3);
    startLevel(300, herofix::kFloorY,
               {framefix::record(71, 520, 399, -1, 0, {c.tested, c.kind, 0, 1, 0, 2, 0, -1, 2, 0}, 0,
                                 {-60, -80, 60, 0}),
                framefix::record(89, 760, 399, kObjSlot, 4), pool, framefix::record(40, 400, 399, kObjSlot, 0),
                framefix::record(40, 1150, 399, kObjSlot, 0)});
    CActor* trigger = actor(1);
    CActor* door = actor(2);
    hero->weapon = c.weapon;
    if (c.viewMode != 0) CGame::setRenderMode(c.viewMode);
    frames(2);
    ASSERT_EQ(door->anim, 4) << "fired before the hero came";
    ASSERT_TRUE(runUntil([&] { return hero->x >= 480; }, 80, kRight)) << "the hero never reached the zone";
    for (int i = 0; i < 3; ++i) frame(c.keys);
    EXPECT_EQ(door->anim != 4, c.fires) << "door animation " << door->anim;
    if (c.fires) {
      EXPECT_EQ(trigger->countdownA, -2);
      EXPECT_EQ(trigger->countdownB, -2);
      EXPECT_EQ(trigger->activity, 4) << "finished";
    } else {
      EXPECT_EQ(trigger->countdownA, -1);
      EXPECT_EQ(trigger->countdownB, -1);
    }
  }
}

// ---- The update order through a restart ----------------------------------------------------

// A guard (id 1) looks right at a shut door (id 2, listed after him); the
// hero waits behind it. The checkpoint is the level start. The guard turns
// away and the door opens; then the level restarts: the guard faces the
// door again and the door is restored shut. The restart's first update pass
// runs the guard before the door, so the door's wall must stand from its
// restore on, else the guard sees the hero through it.
TEST_F(WorldObjectsFrameTest, ADoorShutAgainByARestartHidesTheHeroFromTheGuardListedBeforeIt) {
  install(kObjSlot, framefix::boxSprite(12, {-20, -120, 20, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  constexpr int16_t kClosedAnim = 4;
  constexpr int16_t kOpenAnim = 7;
  startLevel(660, herofix::kFloorY, {guardAt(420), framefix::record(89, 540, 399, kObjSlot, kClosedAnim)});
  CEnemy* g = guard(1);
  CActor* door = actor(2);
  frames(3);
  ASSERT_EQ(door->x, 540);
  ASSERT_LT(tileValue(540, 399 - 45), 0) << "the shut door's wall";
  ASSERT_EQ(g->alertMode, CEnemy::kUnaware) << "the shut door hides the hero";

  // The guard looks the other way while the door opens.
  g->facingLeft = 1;
  door->onCommand(2, nullptr);
  ASSERT_TRUE(runUntil([&] { return door->anim == kOpenAnim; }, 30));
  frame();
  ASSERT_EQ(tileValue(540, 399 - 45), 0) << "the open door leaves the way free";
  ASSERT_EQ(g->facingLeft, 1);
  ASSERT_EQ(g->alertMode, CEnemy::kUnaware);

  CActor::restartFromCheckpoint();
  EXPECT_EQ(door->anim, kClosedAnim);
  EXPECT_EQ(g->facingLeft, 0);
  EXPECT_LT(tileValue(540, 399 - 45), 0);
  EXPECT_EQ(g->alertMode, CEnemy::kUnaware) << "the guard saw the hero through the restored door";
  EXPECT_NE(g->state, CEnemy::kStateStartled);
  frames(5);
  EXPECT_EQ(g->alertMode, CEnemy::kUnaware);
}

}  // namespace
