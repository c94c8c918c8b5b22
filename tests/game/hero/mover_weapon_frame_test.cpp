// The hazard mover (type 76) and the hero's weapon-2 stance in whole play
// frames, on levels written with the shared writers and read by the level
// loader: the mover the hero walks into (held on its key prompt or not),
// sends along its path and that knocks the blocks and guards it passes;
// the stance raised, turned, aimed and fired, and the projectile it
// launches flying to what it strikes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_frame_fixture.h"

namespace {

constexpr uint32_t kWeaponKey = 1u << 6;  // '0'
constexpr uint32_t kKey3 = 1u << 9;       // '3'
constexpr uint32_t kKey9 = 1u << 15;      // '9'

constexpr int16_t kVisible = 0x08;
constexpr int16_t kDisabled = 0x02;
constexpr int32_t kObjSlot = 31;
constexpr int32_t kBlockSlot = 32;
constexpr int32_t kShotSlot = 33;
constexpr uint16_t kMagenta = 0xF81F;  // the projectiles' square

class MoverWeaponFrameTest : public HeroFrameTest {
 protected:
  void SetUp() override {
    HeroFrameTest::SetUp();
    statics()->CGame.menus.difficulty = 2;  // damage as dealt
  }
  CEnemy* guard(int32_t id) const { return static_cast<CEnemy*>(actor(id)); }
  int32_t promptOwner() const { return statics()->CGame.levelObjects.keyPromptOwner; }
};

// ---- The hazard mover ---------------------------------------------------------------------------

// The mover's path: it rests at (400, 399) and, sent, runs to (760, 399)
// in 36 frames (10 px a frame).
void moverPath() { framefix::loadPaths({{{400, 399, 0, 0}, {400, 399, 0, 36}, {760, 399, 0, 0}}}); }

// The hero walks into a mover without a key prompt (parameter 1 is 0): it
// is touched (state 1, done) and the hero keeps his own will. Fire beside
// it pushes it (hero 125 then 54, his facing that of the mover); it runs to
// its next node playing animation 2 and stops there (state 3), through a
// block resting on the floor in its way: the block shows the impact effect
// over its centre but stays put, its footprint kept. A guard it passes is
// felled.
TEST_F(MoverWeaponFrameTest, TheHeroPushesTheMoverThroughARestingBlockAndAGuardToItsNode) {
  install(kObjSlot, framefix::boxSprite(4, {-20, -80, 20, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  install(kBlockSlot, framefix::boxSprite(4, {-40, -80, 40, 0}, {0, 0, 0, 0}, 0xFFFF0000));
  moverPath();
  ASSERT_EQ(getPendingException(), nullptr);
  startLevel(300, herofix::kFloorY,
             {framefix::record(76, 400, 399, kObjSlot, 0, {0, 0}, kVisible),
              framefix::record(68, 599, 399, kBlockSlot, 1, {1, -1, 0}, kVisible),
              framefix::record(CActor::kEnemyType, 700, 399, framefix::kGuardSlot, 0, {0, -1, 0, -1}, kVisible)});
  CActor* mover = actor(1);
  CActor* block = actor(2);
  ASSERT_EQ(mover->state, 0);
  ASSERT_TRUE(runUntil([&] { return mover->state == 1; }, 30, kRight)) << "never touched";
  EXPECT_TRUE(mover->done);
  EXPECT_EQ(promptOwner(), -1) << "no key prompt without parameter 1";
  frames(2);
  const int32_t standX = hero->x;
  frame(kFire);
  EXPECT_EQ(hero->anim, 125);
  EXPECT_EQ(hero->queuedAnim, 54);
  ASSERT_EQ(mover->state, 2);
  EXPECT_EQ(mover->anim, 2);
  EXPECT_EQ(mover->targetX, 760);

  bool effectOnBlock = false;
  int n = 0;
  for (; n < 60 && mover->state == 2; ++n) {
    clearElements();
    frame();
    for (const std::vector<int32_t>& e : elementsOfType(19)) {
      block->updateBoxes();
      const int32_t cx = (block->box->elements()[0] + block->box->elements()[2]) / 2 - camera().cameraX;
      effectOnBlock = effectOnBlock || (e[1] == framefix::kImpactSlot && e[2] == 1 && e[3] == cx);
    }
  }
  EXPECT_EQ(mover->state, 3) << "stopped at its node";
  // Stopped once within 10 px of it (the reach test's radius is doubled), not put on it.
  EXPECT_EQ(mover->x, 750);
  EXPECT_EQ(mover->vx, 0);
  EXPECT_NEAR(n, 36, 2) << "frames on the way";
  EXPECT_TRUE(effectOnBlock) << "the impact over the block it passed";
  EXPECT_EQ(block->x, 599) << "a resting block is not moved";
  EXPECT_EQ(block->y, 399);
  EXPECT_EQ(block->state, 0);
  EXPECT_NE(CGame::tileAt(599, 380) & 0x40, 0) << "its footprint stays";
  EXPECT_LE(guard(3)->hitPoints, 0) << "the guard it met";
  EXPECT_EQ(hero->x, standX) << "the hero stays where he pushed";
}

// A block hanging with nothing under it, met by the moving mover, drops at
// once (falling, state 5) and lands on the floor below, its footprint set
// there and the view shaken; a block of the second size class also shows
// its broken anchor at its home point, one of the first does not. The
// mover goes on to its node.
TEST_F(MoverWeaponFrameTest, AHangingBlockTheMoverMeetsDropsAndLands) {
  install(kObjSlot, framefix::boxSprite(4, {-20, -160, 20, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  install(kBlockSlot, framefix::boxSprite(12, {-40, -80, 40, 0}, {0, 0, 0, 0}, 0xFFFF0000));
  struct Case {
    const char* what;
    int16_t anim;  // 0: size class 1, 1: class 2
    bool anchor;
  } cases[] = {{"class 1", 0, false}, {"class 2", 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGame::clearKeys();
    moverPath();
    ASSERT_EQ(getPendingException(), nullptr);
    startLevel(300, herofix::kFloorY,
               {framefix::record(76, 400, 399, kObjSlot, 0, {0, 0}, kVisible),
                framefix::record(68, 599, 279, kBlockSlot, c.anim, {1, -1, 0}, kVisible)});
    CActor* mover = actor(1);
    CActor* block = actor(2);
    ASSERT_TRUE(runUntil([&] { return mover->state == 1; }, 30, kRight));
    frames(2);
    ASSERT_EQ(block->state, 0) << "it hangs until met";
    ASSERT_EQ(block->y, 279);
    frame(kFire);
    ASSERT_EQ(mover->state, 2);
    ASSERT_TRUE(runUntil([&] { return block->state == 5; }, 30)) << "never brought down, state " << block->state;
    // Met when the mover's box (20 px either side) reaches the block's (40 px either side).
    EXPECT_GE(mover->x, 599 - 70);
    EXPECT_LE(mover->x, 599 - 40);
    EXPECT_EQ((block->effectCounter & 0x100) != 0, c.anchor) << "the anchor";
    int32_t shaken = 0;
    for (int i = 0; i < 30 && block->state != 0; ++i) {
      frame();
      shaken = std::min(shaken, shake());
    }
    EXPECT_EQ(block->state, 0) << "landed and settled";
    EXPECT_EQ(block->y, herofix::kFloorY);
    EXPECT_EQ(block->x, 599);
    EXPECT_LT(shaken, 0) << "the landing shakes the view";
    EXPECT_NE(CGame::tileAt(599, 380) & 0x40, 0) << "its footprint on the floor";
    EXPECT_EQ(CGame::tileAt(599, 260) & 0x40, 0) << "none left where it hung";
    ASSERT_TRUE(runUntil([&] { return mover->state == 3; }, 30)) << "the mover goes on";
    EXPECT_LE(760 - mover->x, 10);
  }
}

// With parameter 1 the mover holds the hero on its key prompt: touched, he
// stands (54) with its facing and his keys count for nothing, so fire does
// not push it. A press prompt (fire, shown once the mover holds him) lets
// him go; then fire pushes it.
TEST_F(MoverWeaponFrameTest, AMoverWithAKeyPromptHoldsTheHeroUntilThePromptLetsHimGo) {
  install(kObjSlot, framefix::boxSprite(20, {-20, -80, 20, 0}, {0, 0, 0, 0}, 0xFF00FF00));
  moverPath();
  ASSERT_EQ(getPendingException(), nullptr);
  startLevel(300, herofix::kFloorY,
             {framefix::record(76, 400, 399, kObjSlot, 0, {0, 1}, kVisible | CActor::kFlagZoneFacesLeft),
              framefix::record(48, 380, 300, kObjSlot, 7, {1, -1, -1}, kVisible | kDisabled)});
  CActor* mover = actor(1);
  CActor* prompt = actor(2);
  ASSERT_EQ(promptOwner(), -1);
  ASSERT_TRUE(runUntil([&] { return mover->state == 1; }, 30, kRight)) << "never touched";
  EXPECT_EQ(hero->anim, 54);
  EXPECT_EQ(hero->facingLeft, 1) << "the mover's facing";
  EXPECT_EQ(promptOwner(), mover->actorId);
  const int32_t heldX = hero->x;
  for (uint32_t keys : {kFire, kRight, kLeft, kFire}) frame(keys, kRight);
  EXPECT_EQ(mover->state, 1) << "held, fire does nothing";
  EXPECT_EQ(hero->x, heldX) << "held, he does not walk";
  EXPECT_EQ(hero->anim, 54);

  // The prompt is shown (as its trigger enables it): it takes the hero over.
  prompt->onCommand(0, mover);
  frame();
  EXPECT_EQ(promptOwner(), prompt->actorId);
  frame(kFire | kRight);
  EXPECT_EQ(promptOwner(), prompt->actorId) << "fire with another key is swallowed";
  frame(kFire);
  EXPECT_EQ(promptOwner(), -1) << "answered";
  EXPECT_EQ(prompt->anim, 14);
  frames(2);
  frame(kFire);
  EXPECT_EQ(mover->state, 2) << "pushed once let go";
  EXPECT_EQ(hero->anim, 125);
}

// ---- The weapon-2 stance -----------------------------------------------------------------------

// The hero's sprite with frames enough for the stance: 222 shows frames
// 0..4, 223 runs 30 steps (a shot from frame f starts at f x 6).
testdata::SpriteFile stanceSprite() {
  testdata::SpriteFile f = framefix::heroSprite();
  for (int a : {222, 223}) {
    f.anims[a].aframes.clear();
    for (int k = 0; k < (a == 222 ? 5 : 30); ++k) f.anims[a].aframes.push_back({0, 1, 0, 0, 0});
  }
  return f;
}

class WeaponTwoFrameTest : public MoverWeaponFrameTest {
 protected:
  void SetUp() override {
    MoverWeaponFrameTest::SetUp();
    sprites()->elements()[herofix::kHeroSlot] = load(stanceSprite());
    install(kShotSlot, framefix::boxSprite(16, {-4, -4, 4, 4}, {0, 0, 0, 0}, 0xFFFF00FF));
  }
  // The level: the hero at 300 with weapon 2 and rounds, its two projectiles
  // (ids 1 and 2, owned by him) and the others given.
  void startArmed(std::vector<testdata::ActorRecord> others, bool second) {
    std::vector<testdata::ActorRecord> all = {framefix::record(103, 100, 200, kShotSlot, 0, {0, -1}, kVisible),
                                              framefix::record(103, 120, 200, kShotSlot, 0, {0, -1}, kVisible)};
    all.insert(all.end(), others.begin(), others.end());
    startLevel(300, herofix::kFloorY, all);
    hero->weapon = 2;
    hero->setItemValue(2, 0, 10);
    hero->shotProjectile = actor(1);
    hero->shotProjectile2 = second ? actor(2) : nullptr;
  }
  // Raises the stance: 219, then '0' raises (221) to aiming (222).
  void raise() {
    ASSERT_TRUE(runUntil([&] { return hero->anim == 219; }, 10)) << "no stance, anim " << hero->anim;
    frame(kWeaponKey);
    EXPECT_EQ(hero->anim, 221);
    EXPECT_EQ(hero->aimAngle, 45);
    ASSERT_TRUE(runUntil([&] { return hero->anim == 222; }, 10)) << "never aiming";
  }
};

// With weapon 2 and its projectile the standing hero takes the stance
// (219); a direction walks him (220) or turns him first (224, then 219
// facing the other way); '0' raises it (221 then 222, aim 45) when the
// weapon has rounds; raised, it turns without lowering, and lowers by the
// key toward his facing or '0'.
TEST_F(WeaponTwoFrameTest, TheStanceWalksTurnsRaisesAndLowers) {
  startArmed({}, false);
  ASSERT_TRUE(runUntil([&] { return hero->anim == 219; }, 5)) << "no stance, anim " << hero->anim;
  const int32_t x0 = hero->x;
  frames(4, kRight);
  EXPECT_EQ(hero->anim, 220);
  EXPECT_GT(hero->x, x0) << "walks facing right";
  frame();
  EXPECT_EQ(hero->anim, 219) << "falls back when the key is let go";
  frame(kLeft);
  EXPECT_EQ(hero->anim, 224) << "turns first";
  ASSERT_TRUE(runUntil([&] { return hero->anim != 224; }, 10));
  EXPECT_EQ(hero->anim, 219);
  EXPECT_EQ(hero->facingLeft, 1);
  raise();
  EXPECT_EQ(hero->spriteFrame, (97 - 45) / 15);
  // Raised, the key away from his facing turns him and keeps the stance
  // raised; the key toward it lowers it, as does '0'.
  frame(kRight);
  EXPECT_EQ(hero->anim, 224);
  EXPECT_EQ(hero->queuedAnim, 222);
  ASSERT_TRUE(runUntil([&] { return hero->anim != 224; }, 10));
  EXPECT_EQ(hero->anim, 222);
  EXPECT_EQ(hero->facingLeft, 0);
  frame(kRight);
  EXPECT_EQ(hero->anim, 219) << "lowered toward his facing";
  raise();
  frame(kWeaponKey);
  EXPECT_EQ(hero->anim, 219) << "lowered by '0'";
  // Without rounds '0' does not raise it.
  hero->setItemValue(2, 0, 0);
  frames(2);
  frame(kWeaponKey);
  frames(3);
  EXPECT_EQ(hero->anim, 219);
}

// In the raised stance the aim keeps within 30..90 and picks the frame:
// '3' aims at 30 (frame 4), '9' at 60 (frame 2), down held levels it at 90
// (frame 0), up held raises it to 30.
TEST_F(WeaponTwoFrameTest, TheAimStaysWithinItsRangeAndPicksTheFrame) {
  struct Case {
    const char* what;
    uint32_t pressed;
    uint32_t held;
    int frames;
    int32_t aim;
    int32_t spriteFrame;
  } cases[] = {
      {"'3'", kKey3, 0, 1, 30, 4},
      {"'9'", kKey9, 0, 1, 60, 2},
      {"down held", kDown, kDown, 20, 90, 0},
      {"up held", kUp, kUp, 20, 30, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGame::clearKeys();
    startArmed({}, false);
    raise();
    frame(c.pressed, c.held);
    frames(c.frames - 1, c.held);
    EXPECT_EQ(hero->anim, 222);
    EXPECT_EQ(hero->aimAngle, c.aim);
    EXPECT_EQ(hero->spriteFrame, c.spriteFrame);
  }
}

// Fire in the raised stance launches the projectile from the hand point
// toward a point 250 px away along the aim, shows the shot (223 from frame
// f x 6, then 219), and the projectile flies there leaving its trail,
// speeding up, until it strikes the living guard in its way (impact,
// animation 1), setting off its blast there, and is gone six frames on.
TEST_F(WeaponTwoFrameTest, TheAimedProjectileFliesFromTheHandAndStrikesTheGuard) {
  startArmed({framefix::guard(640, 399), framefix::record(78, 100, 100, kShotSlot, 0, {}, kVisible)}, false);
  CActor* shot = actor(1);
  shot->params->elements()[1] = 4;  // the blast it sets off
  auto drawn = [&] {
    return pixel(viewX(shot->x + 1, camera().cameraX), viewY(shot->y + 1, camera().cameraY)) == kMagenta;
  };
  raise();
  EXPECT_FALSE(drawn()) << "idle, it is not drawn";
  frames(20, kDown);
  ASSERT_EQ(hero->aimAngle, 90);
  frame(kFire);
  EXPECT_EQ(hero->anim, 223);
  EXPECT_EQ(hero->queuedAnim, 219);
  ASSERT_EQ(shot->state, 2) << "launched";
  // The hand: the middle of the frame's attack rectangle, (10, -50)-(20, -40) as read.
  const int32_t handX = hero->x + 15, handY = hero->y - 45;
  EXPECT_EQ(shot->targetX - handX, 250);
  EXPECT_EQ(shot->targetY - handY, 0);
  EXPECT_EQ(shot->anim, 9) << "the hero's frame + 9";
  // The shot from frame 0 ends at frame 6, the next key frame: six frames.
  for (int i = 0; i < 5; ++i) {
    frame();
    EXPECT_EQ(hero->anim, 223) << "frame " << i + 1;
  }
  frame();
  EXPECT_EQ(hero->anim, 219) << "the shot's end starts the queued stance";

  int32_t lastStep = 0;
  bool trail = false;
  int32_t lastX = shot->x;
  for (int i = 0; i < 40 && shot->state == 2; ++i) {
    clearElements();
    frame();
    if (shot->state != 2) break;
    EXPECT_TRUE(drawn()) << "drawn in flight at " << shot->x;
    EXPECT_GE(shot->x - lastX, lastStep) << "speeds up";
    lastStep = shot->x - lastX;
    lastX = shot->x;
    for (const std::vector<int32_t>& e : elementsOfType(18)) trail = trail || (e[2] == 1);
  }
  ASSERT_EQ(shot->state, 3) << "struck";
  EXPECT_EQ(shot->anim, 1);
  EXPECT_TRUE(trail) << "the trail puffs";
  EXPECT_NEAR(shot->x, 640, 40) << "at the guard";
  CActor* blast = actor(4);
  EXPECT_GE(blast->state, 1) << "the blast set off";
  EXPECT_EQ(blast->x, shot->x);
  EXPECT_EQ(blast->work->elements()[0], 0) << "sparing the hero";
  ASSERT_TRUE(runUntil([&] { return shot->state == 0; }, 10));
}

// Fired either way, the projectile strikes the first wall in its flight
// (impact, animation 1) short of it, and is gone six frames on, free for
// the next shot.
TEST_F(WeaponTwoFrameTest, TheAimedProjectileStrikesAWallEitherWay) {
  struct Case {
    const char* what;
    bool left;
    int column;  // the wall, floor to ceiling
  } cases[] = {{"right", false, 17}, {"left", true, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CGame::clearKeys();
    for (int row = 0; row < herofix::kFloorRow; ++row) tile(c.column, row) = herofix::kSolid;
    startArmed({}, false);
    CActor* shot = actor(1);
    ASSERT_TRUE(runUntil([&] { return hero->anim == 219; }, 10));
    if (c.left) {
      frame(kLeft);
      ASSERT_TRUE(runUntil([&] { return hero->anim == 219; }, 10));
      ASSERT_EQ(hero->facingLeft, 1);
    }
    raise();
    frames(20, kDown);
    ASSERT_EQ(hero->aimAngle, 90);
    frame(kFire);
    ASSERT_EQ(shot->state, 2);
    EXPECT_EQ(shot->targetX - hero->x, c.left ? -265 : 265) << "250 px ahead of the hand";
    const int32_t wallFace = c.left ? (c.column + 1) * 40 : c.column * 40;
    for (int i = 0; i < 60 && shot->state == 2; ++i) frame();
    ASSERT_EQ(shot->state, 3) << "never struck, at " << shot->x;
    EXPECT_EQ(shot->anim, 1);
    // Its 8 x 8 box stops against the wall's face.
    EXPECT_EQ(shot->x, c.left ? wallFace + 4 : wallFace - 5) << "at the wall";
    EXPECT_TRUE(runUntil([&] { return shot->state == 0; }, 10)) << "gone";
    for (int row = 0; row < herofix::kFloorRow; ++row) tile(c.column, row) = 0;
  }
}

// A guard who is down does not stop the projectile: it flies over him on
// to the wall behind.
TEST_F(WeaponTwoFrameTest, TheAimedProjectilePassesAGuardWhoIsDown) {
  for (int row = 0; row < herofix::kFloorRow; ++row) tile(20, row) = herofix::kSolid;
  startArmed({framefix::guard(640, 399)}, false);
  CActor* shot = actor(1);
  CEnemy* down = guard(3);
  down->hitPoints = 0;
  raise();
  frames(20, kDown);
  frame(kFire);
  ASSERT_EQ(shot->state, 2);
  for (int i = 0; i < 60 && shot->state == 2; ++i) frame();
  ASSERT_EQ(shot->state, 3);
  EXPECT_EQ(shot->x, 20 * 40 - 5) << "struck the wall, not the guard";
}

// Walking in the stance toward a drop, the hero is stopped at its edge
// (219) each time his box passes it, and does not fall; let go, he stands
// there.
TEST_F(WeaponTwoFrameTest, TheStanceStopsAtAnEdge) {
  for (int c = 12; c < herofix::kColumns; ++c) tile(c, herofix::kFloorRow) = 0;
  startArmed({}, false);
  ASSERT_TRUE(runUntil([&] { return hero->anim == 219; }, 10));
  int stops = 0;
  for (int i = 0; i < 40; ++i) {
    frame(0, kRight);
    stops += hero->anim == 219 ? 1 : 0;
    ASSERT_EQ(hero->y, herofix::kFloorY) << "fell at frame " << i;
    ASSERT_LT(hero->x, 12 * 40) << "his feet over the drop at frame " << i;
  }
  EXPECT_GT(stops, 0) << "never stopped";
  frame();
  EXPECT_EQ(hero->anim, 219);
  EXPECT_GT(hero->x, 12 * 40 - 60) << "at the edge";
}

// A second shot while the first projectile still flies uses the second
// projectile; without one nothing is launched but the shot still plays.
TEST_F(WeaponTwoFrameTest, ASecondShotWhileTheFirstFliesUsesTheSecondProjectile) {
  for (bool second : {true, false}) {
    SCOPED_TRACE(second ? "with a second projectile" : "without");
    CGame::clearKeys();
    startArmed({}, second);
    CActor* first = actor(1);
    CActor* other = actor(2);
    raise();
    frames(20, kUp);
    frame(kFire);
    ASSERT_EQ(first->state, 2);
    const int32_t firstTargetX = first->targetX, firstTargetY = first->targetY;
    raise();
    ASSERT_EQ(first->state, 2) << "the first still flies";
    frame(kFire);
    EXPECT_EQ(hero->anim, 223) << "the shot plays either way";
    EXPECT_EQ(first->targetX, firstTargetX) << "the flying one is left on its way";
    EXPECT_EQ(first->targetY, firstTargetY);
    EXPECT_EQ(other->state, second ? 2 : 0);
    if (second) {
      // Raised again the aim is 45 degrees: 176 px ahead, 177 up from the hand.
      EXPECT_EQ(other->targetX - (hero->x + 15), 176);
      EXPECT_EQ(other->targetY - (hero->y - 45), -177);
      EXPECT_EQ(other->anim, 12) << "the hero's frame (3) + 9";
    }
  }
}

}  // namespace
