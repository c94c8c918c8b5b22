// The game's main road on the demo archive, headless on the fake clock:
// boot, the logo, the title, the splash, the menu, then level 0's loading
// and briefing to its first play frame; and level 0 played through, from
// the patrolling guard to the results and the next night. Frames at fixed
// points are compared with the reference pictures in tests/tools/frames/; a
// differing frame is written beside the test program and its path printed.
// `make frames` rewrites the references (NIGHTFOLD_REWRITE_FRAMES=1) when a
// change of the pictures is intended.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "core/threads.h"
#include "game/actors/CEnemy.h"
#include "game/hero/CHero.h"
#include "tests/tools/demo_frames.h"

namespace {

class DemoRun : public DemoFrameTest {
 protected:
  int32_t state() const { return getStaticClass()->CGame.frame.gameState; }
  // Compares the frame when the run checks its frames.
  void check(const std::string& name) {
    if (checking) checkFrame(name);
  }
  // The road from boot to level 0's first play frame, as a player takes it.
  void bootToFirstPlayFrame() {
    ASSERT_TRUE(startGame());
    CGame_Statics& g = getStaticClass()->CGame;

    runFrames(8);
    ASSERT_EQ(state(), 1);
    runFrames(5);
    check("01_logo");
    platform::advanceFakeTick(CGame::kLogoHoldMillis);
    runFrames(2);
    ASSERT_EQ(state(), 12);

    runFrames(10);
    check("02_splash_picture");
    runFrames(50);
    check("03_splash_text");
    runFrames(41);
    ASSERT_EQ(state(), 3);
    runFrames(3);
    // The menus, as a player meets them: the sound question, the title, the
    // main menu, the options and back, then a new game on the first
    // difficulty, which starts level 0's loading.
    EXPECT_EQ(g.screens.currentMenu, 0);
    check("04_menu_title");
    press('5');  // the second row, preselected: no sound
    runFrames(6);
    ASSERT_EQ(g.screens.currentMenu, 1);
    EXPECT_FALSE(g.screens.soundOn);
    runFrames(20);
    while (g.frame.frameCount % 10 >= 5) frame();  // the prompt blinks: a frame that shows it
    check("04b_title_screen");
    press('5');
    runFrames(8);
    ASSERT_EQ(g.screens.currentMenu, 4);
    runFrames(10);
    check("04c_main_menu");
    press('8');  // Continue is hidden without saved progress: Options is next
    press('5');
    runFrames(6);
    ASSERT_EQ(g.screens.currentMenu, 11);
    runFrames(10);
    check("04d_options");
    press(-7);
    ASSERT_EQ(g.screens.currentMenu, 4);
    press('2');
    press('5');
    runFrames(6);
    ASSERT_EQ(g.screens.currentMenu, 6);
    runFrames(10);
    check("04e_difficulty");
    press('5');
    runFrames(6);
    EXPECT_EQ(g.loading.currentLevel, 0);
    runFrames(60);
    ASSERT_EQ(state(), 6);
    check("05_briefing");
    for (int i = 0; i < 400 && !g.screens.loadDone; ++i) frame();
    ASSERT_TRUE(g.screens.loadDone);
    frame();
    check("06_briefing_done");

    game->keyPressed('5');
    frame();
    ASSERT_EQ(state(), 7);
    EXPECT_EQ(g.frame.gameSubState, 1);
    game->keyReleased('5');
    frame();
    ASSERT_EQ(state(), 7);
    check("07_first_play_frame");
  }
  // Boots to level 0's first play frame without comparing frames (the
  // play-throughs start there); false when the road failed.
  bool playLevelZero() {
    checking = false;
    bootToFirstPlayFrame();
    CActor_Statics& a = getStaticClass()->CActor;
    return !HasFatalFailure() && a.actors && a.actorCount == 6;
  }
  // The level's actor of the id (the records' order of the demo level).
  CActor* actor(int32_t id) const { return static_cast<CActor*>(getStaticClass()->CActor.actors->elements()[id]); }
  // Whether bootToFirstPlayFrame compares its frames (the play-through
  // takes the same road without).
  bool checking = true;
  // A key pressed in one frame and released in the next.
  void press(int32_t keyCode) {
    game->keyPressed(keyCode);
    frame();
    game->keyReleased(keyCode);
    frame();
  }
};

TEST_F(DemoRun, BootLogoTitleSplashMenuAndLevelZeroToItsFirstPlayFrame) {
  bootToFirstPlayFrame();
  if (HasFatalFailure()) return;
  CGame_Statics& g = getStaticClass()->CGame;
  // The next play frame: the in-game handler paints the demo's map through
  // the camera, the screen elements and the HUD over it.
  frame();
  ASSERT_EQ(state(), 7);
  EXPECT_EQ(g.frame.gameSubState, 1);
  checkFrame("08_level_view");
}

// Level 0 played through as a player would: sneak up behind the patrolling
// guard, picking up the key card on the way, take him down from behind
// (every prompt of the first difficulty is fire), walk to the door, which
// opens for the card, through it to the level's end, then the results and
// on to the next night.
TEST_F(DemoRun, LevelZeroPlayedThroughToItsResultsAndTheNextNight) {
  ASSERT_TRUE(playLevelZero());
  CGame_Statics& g = getStaticClass()->CGame;
  auto* hero = static_cast<CHero*>(actor(0));
  auto* guard = static_cast<CEnemy*>(actor(1));
  CActor* key = actor(2);
  CActor* door = actor(3);
  constexpr int32_t kDoorShut = 4, kDoorOpen = 7;
  EXPECT_EQ(door->anim, kDoorShut);

  // East along the roof: the card is taken on the way (the HUD shows it),
  // the guard walks his beat ahead without looking back.
  game->keyPressed('6');
  for (int i = 0; i < 200 && guard->x - hero->x > 36; ++i) frame();
  game->keyReleased('6');
  ASSERT_LE(guard->x - hero->x, 36) << "the hero never came up behind the guard";
  EXPECT_EQ(key->done, 1);
  EXPECT_EQ(hero->itemValue(9, 0), 1);
  EXPECT_EQ(guard->alertMode, 0);
  EXPECT_EQ(g.ingame.alertMeter, 0);
  checkFrame("09_behind_the_guard");

  // The takedown from behind: fire starts it, fire answers each prompt.
  for (int i = 0; i < 40 && guard->state != CEnemy::kStateNeutralised; ++i) {
    press('5');
    runFrames(3);
  }
  ASSERT_EQ(guard->state, CEnemy::kStateNeutralised);
  EXPECT_TRUE(guard->isDead());
  EXPECT_EQ(g.ingame.alertMeter, 0);
  runFrames(10);
  EXPECT_EQ(hero->sequenceRunning, 0);
  checkFrame("10_guard_down");

  // On to the door: it opens as the hero comes up to it with the card; it
  // holds him until it is open, and he walks through to the level's end.
  bool sawOpen = false;
  int32_t furthestWhileShut = hero->x;
  game->keyPressed('6');
  for (int i = 0; i < 200 && g.frame.gameSubState != 6; ++i) {
    frame();
    if (door->anim != kDoorOpen) furthestWhileShut = std::max(furthestWhileShut, hero->x);
    if (!sawOpen && door->anim == kDoorOpen) {
      sawOpen = true;
      checkFrame("11_door_open");
    }
  }
  game->keyReleased('6');
  EXPECT_TRUE(sawOpen);
  EXPECT_LT(furthestWhileShut, door->x) << "the hero passed the door before it was open";
  EXPECT_GT(hero->x, door->x);
  ASSERT_EQ(g.frame.gameSubState, 6);

  // The results count up row by row, then wait for a key.
  for (int i = 0; i < 300 && g.menus.menuSelection < 216; ++i) frame();
  ASSERT_GE(g.menus.menuSelection, 216);
  frame();  // the first frame of the complete table
  while (g.frame.frameCount % 10 >= 5) frame();  // the prompt blinks: a frame that shows it
  checkFrame("12_results");

  // Any key: the next night loads (the same roof) and waits in its briefing.
  press('5');
  for (int i = 0; i < 400 && !(state() == 6 && g.screens.loadDone); ++i) frame();
  EXPECT_EQ(g.loading.currentLevel, 1);
  EXPECT_EQ(state(), 6);
  EXPECT_TRUE(g.screens.loadDone);
}

// Level 0 as it goes for a careless player: the hero walks up to the guard
// and stands there; the guard turns at the end of his beat, sees him,
// raises the alarm and shoots until the hero is down; the hero-down screen
// offers a retry, which starts the level again from its beginning.
TEST_F(DemoRun, SeenByTheGuardTheHeroIsShotDownAndTriesAgain) {
  ASSERT_TRUE(playLevelZero());
  CGame_Statics& g = getStaticClass()->CGame;
  auto* hero = static_cast<CHero*>(actor(0));
  auto* guard = static_cast<CEnemy*>(actor(1));

  game->keyPressed('6');
  runFrames(90);
  game->keyReleased('6');
  const int32_t standingAt = hero->x;
  ASSERT_GT(guard->x, hero->x);
  for (int i = 0; i < 300 && g.frame.gameSubState != 3; ++i) frame();
  ASSERT_EQ(g.frame.gameSubState, 3) << "the hero was never shot down";
  EXPECT_EQ(hero->x, standingAt);
  EXPECT_LE(hero->hitPoints, 0);
  EXPECT_EQ(guard->alertMode, 2);
  EXPECT_GT(g.ingame.alertMeter, 0);

  // The hero-down screen takes keys from its 46th frame on.
  for (int i = 0; i < 60 && g.menus.menuSelection < 50; ++i) frame();
  checkFrame("13_caught");
  press('5');
  for (int i = 0; i < 20 && !(state() == 7 && g.frame.gameSubState == 1); ++i) frame();
  ASSERT_EQ(state(), 7);
  ASSERT_EQ(g.frame.gameSubState, 1);
  // No checkpoint was passed: the level is as it began, the card back in
  // its place, the guard on his beat.
  hero = static_cast<CHero*>(actor(0));
  guard = static_cast<CEnemy*>(actor(1));
  EXPECT_GT(hero->hitPoints, 0);
  EXPECT_EQ(hero->x, demo::kTile * 2 + demo::kTile / 2);
  EXPECT_EQ(guard->alertMode, 0);
  EXPECT_EQ(actor(2)->done, 0);
}

// Keys pressed and released at random (a fixed sequence) for 3,000 frames
// from level 0's start: whatever the game reaches on the way (the takedown,
// the alarm, the hero down, the pause menu, the results, the next night),
// no frame leaves an exception pending, and the run reaches several game
// states and sub-states. Under the sanitizer build this walks the whole
// game for memory faults.
TEST_F(DemoRun, RandomKeysForThreeThousandFramesKeepTheGameRunning) {
  ASSERT_TRUE(playLevelZero());
  const int32_t keys[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', '*', '#', -6, -7};
  uint32_t seed = 1;
  int32_t held = 0;
  std::set<int32_t> statesSeen;
  for (int i = 0; i < 3000; ++i) {
    seed = seed * 1103515245u + 12345u;
    const uint32_t r = seed >> 16;
    if (r % 4 == 0) {
      if (held) game->keyReleased(held);
      held = keys[(r / 4) % std::size(keys)];
      game->keyPressed(held);
    } else if (r % 7 == 0 && held) {
      game->keyReleased(held);
      held = 0;
    }
    frame();
    ASSERT_EQ(currentThreadState()->pendingException, nullptr) << "frame " << i;
    statesSeen.insert(state() * 100 + getStaticClass()->CGame.frame.gameSubState);
  }
  EXPECT_GE(statesSeen.size(), 3u);
}

}  // namespace
