// World objects and rules in whole play frames, on levels written with the
// shared writers and read by the level loader: breakables and the blast
// they set off, the heavy object the hero lifts and throws, the floor trap,
// the moving platform, the paint-layer objects, the timed-action zone and
// the cover it sends off, the indicators, the two-condition trigger's
// conditions, the largest block shot down from its chain, the supply
// objects and the timed terminal, and a restart with a shut door listed
// after the guard that looks through it.
#include <gtest/gtest.h>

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

constexpr uint32_t kLeft = 1u << 3;
constexpr uint32_t kRight = 1u << 4;
constexpr uint32_t kFire = 1u << 5;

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

  // Runs frames until done() holds, at most n; whether it came.
  template <typename Done>
  bool runUntil(Done done, int n, uint32_t held = 0) {
    for (int i = 0; i < n; ++i) {
      if (done()) return true;
      frame(0, held);
    }
    return done();
  }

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
