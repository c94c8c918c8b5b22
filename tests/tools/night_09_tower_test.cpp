// Night nine, the tower, the demo's last night, played through by its
// runs: the ledger page, the terminal worked with the act button and the
// glass door it unlocks, the second page, the lift to the gallery, the
// checkpoint, the watchman taken down from behind and the stair; then the
// results, and the closing menus that say it was the demo's last night and
// offer the promotion screen.
// The careless run walks into the watchman's sight on the gallery and
// starts again at the checkpoint.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/screens/Pravo.h"
#include "tests/tools/demo_last_nights_run.h"

namespace {

// The tower's actors by id (its level records' order).
enum { kTowerFirstPage = 1, kTowerTerminal, kTowerGlassDoor, kTowerOpener, kTowerSecondPage, kTowerLift, kTowerCheckpoint, kTowerShutter, kTowerShutterOpener, kTowerWatchman, kTowerStair };
constexpr int32_t kTowerLevel = 8;
// The columns the hero comes in at, of the terminal and of the hint before
// it (its level text: the title; the body is five on).
constexpr int kStartColumn = 7;
constexpr int kTerminalColumn = 10;
constexpr int kTerminalHintColumn = 9;
constexpr int16_t kTerminalHint = 4;
constexpr int32_t kGround = 9 * demo::kTile - 1;
constexpr int32_t kUpper = 4 * demo::kTile - 1;

class DemoNightTower : public DemoLastNightsRun {
 protected:
  // The tower's runs read the demo's descriptor, as the program does: its
  // promotion pages are on, and the closing menus offer them.
  void SetUp() override {
    readDescriptor = true;
    DemoLastNightsRun::SetUp();
  }
  // The left soft key's zone at the bottom left, tapped.
  void tapLeftSoftKey() { tap(76, 452); }
  // From the closing notice (menu 15) on, with the stylus alone: the
  // promotion screen offered, opened, left with its back key; the main menu
  // then runs as it does after the title, with its rows to tap.
  void closingMenusToMainMenu(const std::string& offerFrame) {
    ASSERT_EQ(g().screens.currentMenu, 15);
    ASSERT_TRUE(Pravo::isAvailable()) << "the descriptor's pages";
    tapLeftSoftKey();
    for (int i = 0; i < 20 && g().screens.currentMenu == 15; ++i) frame();
    ASSERT_EQ(g().screens.currentMenu, 24);
    EXPECT_EQ(g().menus.menuLayout, 9) << "the promotion offered, no difficulty notice";
    EXPECT_EQ(state(), 13);
    runFrames(20);
    if (!offerFrame.empty()) checkFrame(offerFrame);
    tapLeftSoftKey();
    for (int i = 0; i < 20 && state() != 10; ++i) frame();
    ASSERT_EQ(state(), 10) << "the promotion screen";
    for (int i = 0; i < 40 && getStaticClass()->Pravo.state != Pravo::kStateBrowsing; ++i) frame();
    ASSERT_EQ(getStaticClass()->Pravo.state, Pravo::kStateBrowsing);
    tap(760, 470);  // its back key
    for (int i = 0; i < 200 && !(state() == 3 && g().screens.currentMenu == 4); ++i) frame();
    ASSERT_EQ(state(), 3) << "the main menu as after the title";
    ASSERT_EQ(g().screens.currentMenu, 4);
    runFrames(6);
    EXPECT_GT(getStaticClass()->CGame.frame.touch->zoneCount, 0) << "rows to tap";
  }
  CEnemy* watchman() const { return static_cast<CEnemy*>(actor(kTowerWatchman)); }
  std::string where() const {
    CHero* h = hero();
    return "frame " + std::to_string(frames) + ": hero x " + std::to_string(h->x) + " y " + std::to_string(h->y) +
           " anim " + std::to_string(h->anim) + " hp " + std::to_string(h->hitPoints) + "; watchman x " +
           std::to_string(watchman()->x) + " state " + std::to_string(watchman()->state) + "; sub-state " +
           std::to_string(subState());
  }
  // The hall: the first page, the terminal and the glass door it opens,
  // the second page, the lift up, the checkpoint a step west of it.
  void hallToGallery(bool frames) {
    auto look = [&](const std::string& name) {
      if (frames) checkFrame(name);
    };
    CHero* h = hero();
    EXPECT_EQ(h->x, demo::column(kStartColumn));
    ASSERT_TRUE(holdUntil('6', [&] { return h->x >= demo::column(kTerminalColumn) - 10; }, 200)) << where();
    expectHint(kTerminalHint, kTerminalHintColumn);
    EXPECT_EQ(actor(kTowerFirstPage)->done, 1);
    EXPECT_EQ(g().ingame.itemsCollected, 1);
    runFrames(3);
    EXPECT_EQ(actor(kTowerGlassDoor)->anim, 4);
    tapActButton();
    EXPECT_EQ(actor(kTowerTerminal)->state, 1) << "the terminal is worked (the act button); " << where();
    runFrames(8);
    look("tower_01_working_the_terminal");
    bool sawOpen = false;
    for (int i = 0; i < 100 && !sawOpen; ++i) {
      frame();
      sawOpen = actor(kTowerGlassDoor)->anim == 7;
    }
    EXPECT_EQ(actor(kTowerTerminal)->done, 1);
    ASSERT_TRUE(sawOpen) << "the glass door never opened";
    look("tower_02_glass_door_open");

    CActor* lift = actor(kTowerLift);
    ASSERT_TRUE(stickUntil(70, 0, [&] { return h->x >= demo::column(36) - 8; })) << where();
    EXPECT_EQ(actor(kTowerSecondPage)->done, 1);
    EXPECT_EQ(g().ingame.itemsCollected, 2);
    for (int i = 0; i < 40 && lift->y > (kGround + kUpper) / 2; ++i) frame();
    EXPECT_EQ(h->anim, 107) << "riding the lift";
    look("tower_03_in_the_lift");
    for (int i = 0; i < 60 && h->anim == 107; ++i) frame();
    EXPECT_EQ(lift->y, kUpper);
    EXPECT_EQ(h->y, kUpper) << "out of the lift on the gallery";
    ASSERT_TRUE(holdUntil('4', [&] { return actor(kTowerCheckpoint)->done == 1; }, 20)) << "the checkpoint";
    EXPECT_EQ(actor(kTowerShutter)->anim, 0) << "the gallery's shutter is down";
  }
  // The prompts of the last takedown, by key (0 fire, 1 to 4 directions).
  std::vector<int32_t> asked;
  // The gallery: wait until the watchman walks west, away from the hero;
  // follow him, take him down from behind and go on to the stair.
  void galleryToStair(bool frames) {
    CHero* h = hero();
    CEnemy* guard = watchman();
    int32_t before = guard->x;
    for (int i = 0; i < 400; ++i) {
      frame();
      const bool leaving = guard->x < before && guard->x > demo::column(26);
      before = guard->x;
      if (leaving) break;
    }
    ASSERT_TRUE(guard->facingLeft) << "the watchman never walked west";
    EXPECT_EQ(guard->alertMode, 0) << "seen before following him; " << where();
    ASSERT_TRUE(holdUntil('4', [&] { return h->x - guard->x <= 36; }, 200)) << where();
    EXPECT_EQ(guard->alertMode, 0) << where();
    asked = takeDown(guard);
    ASSERT_EQ(guard->state, CEnemy::kStateNeutralised) << where();
    EXPECT_EQ(g().ingame.alertMeter, 0);
    runFrames(10);
    if (frames) checkFrame("tower_04_watchman_down");
    ASSERT_TRUE(holdUntil('4', [&] { return subState() == 6; }, 200)) << "the stair; " << where();
    EXPECT_EQ(h->y, kUpper);
  }
};

// Played on Normal: the tower to its results, then the closing menus. As
// the last night finished on Normal it first opens Hard (the difficulty
// notice), then says it was the demo's last night, then offers the
// promotion screen, whose back key leads to the main menu.
TEST_F(DemoNightTower, TowerPlayedThroughToItsResultsAndTheClosingMenus) {
  ASSERT_TRUE(startFromMainMenu(kTowerLevel, 1));
  ASSERT_TRUE(enterPlay());
  hallToGallery(true);
  ASSERT_FALSE(HasFatalFailure());
  galleryToStair(true);
  ASSERT_FALSE(HasFatalFailure());
  // On Normal the first prompt of the takedown is fire, the next ones a
  // direction each (on Easy every prompt is fire: the docks' run).
  ASSERT_GE(asked.size(), 2u);
  EXPECT_EQ(asked[0], 0);
  for (size_t i = 1; i < asked.size(); ++i) {
    EXPECT_GE(asked[i], 1) << "prompt " << i;
    EXPECT_LE(asked[i], 4) << "prompt " << i;
  }

  for (int i = 0; i < 300 && g().menus.menuSelection < 216; ++i) frame();
  ASSERT_GE(g().menus.menuSelection, 216);
  expectPagesAgree();
  frame();
  while (g().frame.frameCount % 10 >= 5) frame();
  checkFrame("tower_05_results");
  // The watchman taken down in a fight, every prompt answered; both pages
  // taken.
  expectResultsRows({.finishedOff = 1, .promptsAnswered = static_cast<int32_t>(asked.size()), .pagesFound = 2});
  int8_t* save = g().tables.saveData->elements();
  EXPECT_EQ(save[55 + 9 * 1 + kTowerLevel], 2) << "both pages kept";
  EXPECT_EQ(save[190 + 2 * 1], kTowerLevel + 1);

  // Any key: the game is finished; the menus the results push come up.
  press('5');
  for (int i = 0; i < 20 && state() != 13; ++i) frame();
  ASSERT_EQ(state(), 13);
  EXPECT_EQ(g().screens.currentMenu, 16) << "the difficulty opened";
  EXPECT_EQ(save[47], 2);
  runFrames(20);
  checkFrame("tower_06_a_difficulty_opened");
  press(-6);
  for (int i = 0; i < 20 && g().screens.currentMenu != 15; ++i) frame();
  ASSERT_EQ(g().screens.currentMenu, 15);
  runFrames(20);
  checkFrame("tower_07_the_demos_last_night");
  press('5');
  closingMenusToMainMenu("tower_10_more_games_offered");
}

// The careless run: off the lift and west along the gallery at once,
// while the watchman walks towards the hero; he is seen and shot down. The
// retry starts at the checkpoint, the terminal done, the door open and the
// lift up, the pages kept; from there the night is finished carefully, and
// the closing menus lead to the main menu.
TEST_F(DemoNightTower, SeenOnTheGalleryTheHeroStartsAgainAtTheCheckpoint) {
  startNightOn(kTowerLevel, 0);
  ASSERT_FALSE(HasFatalFailure());
  hallToGallery(false);
  ASSERT_FALSE(HasFatalFailure());
  CEnemy* guard = watchman();
  int32_t before = guard->x;
  for (int i = 0; i < 400; ++i) {
    frame();
    const bool coming = guard->x > before && guard->x < demo::column(24);
    before = guard->x;
    if (coming) break;
  }
  ASSERT_FALSE(guard->facingLeft) << "the watchman never walked east";
  ASSERT_TRUE(holdUntil('4', [&] { return hero()->x <= demo::column(30); }, 100));
  for (int i = 0; i < 600 && subState() != 3; ++i) frame();
  ASSERT_EQ(subState(), 3) << "the hero was never shot down; " << where();
  EXPECT_EQ(guard->alertMode, 2);
  for (int i = 0; i < 60 && g().menus.menuSelection < 50; ++i) frame();
  checkFrame("tower_08_caught_on_the_gallery");
  press(-6);  // the left soft key: try again
  for (int i = 0; i < 20 && !playing(); ++i) frame();
  ASSERT_TRUE(playing());
  runFrames(3);
  CHero* h = hero();
  EXPECT_GT(h->hitPoints, 0);
  EXPECT_EQ(h->y, kUpper) << "back on the gallery";
  EXPECT_NEAR(h->x, demo::column(35), 40) << "at the checkpoint";
  EXPECT_EQ(actor(kTowerTerminal)->done, 1);
  EXPECT_EQ(actor(kTowerGlassDoor)->anim, 7) << "the glass door stays open";
  EXPECT_EQ(actor(kTowerLift)->y, kUpper);
  EXPECT_EQ(g().ingame.itemsCollected, 2);
  EXPECT_EQ(actor(kTowerShutter)->anim, 0) << "the shutter down again";
  EXPECT_EQ(watchman()->alertMode, 0) << where();
  EXPECT_EQ(g().ingame.alertMeter, 0);
  checkFrame("tower_09_again_at_the_checkpoint");
  galleryToStair(false);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(subState(), 6);

  // On Easy no difficulty opens: the results lead to the closing notice,
  // and from there the stylus alone reaches the main menu.
  for (int i = 0; i < 300 && g().menus.menuSelection < 216; ++i) frame();
  tap(400, 240);
  for (int i = 0; i < 20 && state() != 13; ++i) frame();
  ASSERT_EQ(state(), 13);
  EXPECT_EQ(g().tables.saveData->elements()[47], 0) << "no difficulty opened";
  closingMenusToMainMenu("");
}

}  // namespace
