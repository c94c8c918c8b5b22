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
#include "tools/demo_nights.h"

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
    return !HasFatalFailure() && a.actors && a.actorCount == 15;
  }
  // Walks the hero east while the condition holds (at most `frames`
  // frames). A message that waits for the action key (the first ledger page
  // found) is closed with it, as a player does, and the walk goes on.
  // The stylus rests on the playfield meanwhile: lifted when a message
  // opens or the night's results show, it leaves them open.
  template <typename Condition>
  void walkEastWhile(Condition going, int frames = 200) {
    CGame_Statics& g = getStaticClass()->CGame;
    bool resting = false;
    auto rest = [&] {
      // Only in play: a stylus put down while a message shows is its own press.
      resting = state() == 7 && g.frame.gameSubState == 1 && g.screens.hintPopupTimer == 0;
      if (resting) stylusDown(kRestX, kRestY);
    };
    rest();
    game->keyPressed('6');
    for (int i = 0; i < frames && going(); ++i) {
      frame();
      if (g.screens.hintPopupTimer != 0) {
        game->keyReleased('6');
        const int32_t hint = openHintText();
        if (hint >= 0 && hintsSeen.empty() && !firstHintFrame.empty()) {
          runFrames(10);  // the band opened, the level standing still under it
          checkFrame(firstHintFrame);
        }
        if (hint >= 0) {
          hintsSeen.push_back({hint, actor(0)->x});
          expectHintBeforeTheDanger(hint);
          expectHintWordsReadable();
        }
        if (resting) expectLiftLeavesHintOrResults(kRestX, kRestY);
        ++messagesClosed;
        press('5');
        game->keyPressed('6');
        rest();
      }
    }
    game->keyReleased('6');
    if (resting && g.frame.gameSubState == 6) {
      expectLiftLeavesHintOrResults(kRestX, kRestY);
    } else if (resting) {
      stylusUp(kRestX, kRestY);
    }
  }
  int messagesClosed = 0;
  // The tutorial hints met on the walk: text id and the hero's x; and the
  // reference frame of the first one, when named.
  std::vector<std::pair<int32_t, int32_t>> hintsSeen;
  std::string firstHintFrame;

  // ---- The stylus, as a mouse-only player uses it --------------------------------
  // A point of the 800x480 view as the screen's point (the canvas is the
  // handheld's portrait screen, onto which the view is turned).
  std::pair<int32_t, int32_t> screenPoint(int32_t vx, int32_t vy) const {
    if (game->getHeight() > game->getWidth()) return {demo::kViewHeight - 1 - vy, vx};
    return {vx, vy};
  }
  // A tap: the stylus down in one frame and up in the next, then a frame
  // for what the tap sent.
  void tap(int32_t vx, int32_t vy) {
    const auto [x, y] = screenPoint(vx, vy);
    game->pointerPressed(x, y);
    frame();
    game->pointerReleased(x, y);
    frame();
    frame();
  }
  // The menu zone of a row: its centre, where the row is drawn.
  std::pair<int32_t, int32_t> zoneCentre(int32_t row) const {
    CTouch* t = getStaticClass()->CGame.frame.touch;
    if (!t || row >= t->zoneCount) return {-1, -1};
    const int32_t* z = t->zones->elements() + 5 * row;
    return {z[0] + z[2] / 2, z[1] + z[3] / 2};
  }
  void tapRow(int32_t row) {
    const auto [x, y] = zoneCentre(row);
    ASSERT_GE(x, 0) << "no touch zone for row " << row << " in menu " << getStaticClass()->CGame.screens.currentMenu;
    tap(x, y);
  }
  // A key zone's centre (rows 0..9 the digits, 12 and 13 the soft keys).
  void tapKeyZone(int32_t row) {
    auto* zone = static_cast<IntArray*>(getStaticClass()->CTouch.keyZones->elements()[row]);
    const int32_t* z = zone->elements();
    ASSERT_GT(z[5], 0) << "key zone " << row << " is off";
    tap(z[0] + z[2] / 2, z[1] + z[3] / 2);
  }
  // Runs frames until the condition holds; false when it never does.
  template <typename Condition>
  bool runUntil(Condition reached, int frames = 400) {
    for (int i = 0; i < frames && !reached(); ++i) frame();
    return reached();
  }
  bool inMenu(int32_t menu) const {
    const CGame_Statics& g = getStaticClass()->CGame;
    return (state() == 3 || state() == 8) && g.screens.currentMenu == menu;
  }
  // A menu just entered: its touch zones wait a few frames.
  void settle() { runFrames(6); }
  // The rows of the current list: the shown items' text ids.
  std::vector<int32_t> listTexts() const {
    std::vector<int32_t> out;
    const CGame_Statics& g = getStaticClass()->CGame;
    for (int32_t r = 0; r < game->listSize; ++r) {
      out.push_back(CGame::menuItemByte(g.menus.menuFirstItem + game->listRowItems->elements()[r], 0) & 0xFF);
    }
    return out;
  }
  // Ends the night being played: the hero is put on the night's end zone
  // (the night's own play is the play-through's test) and ends it once the
  // camera has followed him there; the results count up and a tap goes on
  // to the next night's briefing; a tap there starts it.
  void finishNight() {
    CGame_Statics& g = getStaticClass()->CGame;
    const int32_t level = g.loading.currentLevel;
    CActor_Statics& a = getStaticClass()->CActor;
    CActor* end = nullptr;
    for (int32_t i = 0; i < a.actorCount && !end; ++i) {
      auto* o = static_cast<CActor*>(a.actors->elements()[i]);
      if (o && o->actorType == 5 && o->anim == 4) end = o;
    }
    ASSERT_NE(end, nullptr) << "night " << level << " has no end";
    a.hero->setPosition(end->x, end->y);
    ASSERT_TRUE(runUntil([&] { return g.frame.gameSubState == 6; }, 150)) << "night " << level << " did not end";
    ASSERT_TRUE(runUntil([&] { return g.menus.menuSelection >= 216; }, 300));
    tap(400, 240);
    ASSERT_TRUE(runUntil([&] { return state() == 6 && g.loading.currentLevel == level + 1; }, 20));
    runFrames(4);
    ASSERT_TRUE(runUntil([&] { return g.screens.loadDone; }));
    runFrames(4);
    tap(400, 240);
    ASSERT_TRUE(runUntil([&] { return state() == 7 && g.frame.gameSubState == 1; }, 10));
  }
  // From play to the main menu: the pause corner, the pause menu's last
  // row, yes to the question, then the title passes on to the main menu.
  void quitToMainMenu() {
    runFrames(4);
    tapKeyZone(12);
    ASSERT_TRUE(inMenu(19));
    settle();
    for (int i = 0; i < 3; ++i) tapKeyZone(8);  // down to "Main menu"
    tapRow(2);
    ASSERT_TRUE(runUntil([&] { return inMenu(20); }, 10));
    settle();
    tapRow(0);  // yes
    ASSERT_TRUE(runUntil([&] { return inMenu(4); }, 300));
    settle();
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

  const int32_t beatWestEnd = guard->x;  // the guard starts at the west end of his beat
  firstHintFrame = "08b_the_guards_hint";
  // East along the roof: a ledger page and the card are taken on the way
  // (the HUD shows the card; the first page found shows a message that the
  // action key closes), the guard walks his beat ahead without looking back.
  walkEastWhile([&] { return guard->x - hero->x > 36; });
  ASSERT_LE(guard->x - hero->x, 36) << "the hero never came up behind the guard";
  // With hints on (Easy), two hints open on the way, each where its zone
  // lies: the guard's a step from the start (column 8), then the key
  // card's (column 10); the ledger page's message is the third to close.
  EXPECT_EQ(g.tables.saveData->elements()[51], 0) << "hints on";
  ASSERT_EQ(hintsSeen.size(), 2u);
  EXPECT_EQ(hintsSeen[0].first, 1024 + 4) << "the guards' hint first";
  EXPECT_NEAR(hintsSeen[0].second, demo::column(8), 40);
  EXPECT_EQ(hintsSeen[1].first, 1024 + 5) << "then the key card's";
  EXPECT_NEAR(hintsSeen[1].second, demo::column(10), 40);
  // Both open out of the guard's sight wherever he stands on his beat:
  // further from its west end than a guard of his kind sees (620 px).
  for (const auto& [text, x] : hintsSeen) EXPECT_GT(beatWestEnd - x, 620) << "hint " << text;
  EXPECT_EQ(messagesClosed, 3);
  EXPECT_EQ(actor(6)->done, 1);
  EXPECT_EQ(actor(7)->done, 0) << "the page behind the start is not on the way";
  EXPECT_EQ(g.ingame.itemsCollected, 1);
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
  walkEastWhile([&] {
    if (door->anim != kDoorOpen) furthestWhileShut = std::max(furthestWhileShut, hero->x);
    if (!sawOpen && door->anim == kDoorOpen) {
      sawOpen = true;
      checkFrame("11_door_open");
    }
    return g.frame.gameSubState != 6;
  });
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
  // The guard struck down at a blow, the page on the way taken.
  expectResultsRows({.finishedOff = 1, .pagesFound = 1});
  {
    // Each row's label lies inside its stripe, its letters' feet too: no
    // label pixel (white) between two stripes nor on the next one.
    const std::vector<uint32_t> px = backPixels();
    for (int32_t row = 0; row < 11; ++row) {
      const int32_t top = 56 + 30 * row;
      int32_t inside = 0;
      int32_t outside = 0;
      for (int32_t y = top; y < top + 30; ++y) {
        for (int32_t x = 20; x < 300; ++x) {
          if (px[static_cast<size_t>(y * demo::kViewWidth + x)] != 0xFFFFFF) continue;
          (y < top + 26 ? inside : outside) += 1;
        }
      }
      EXPECT_GT(inside, 0) << "row " << row;
      EXPECT_EQ(outside, 0) << "row " << row << ": the label's letters run out of its stripe";
    }
  }
  // The pages row: one found of the level's two; the records keep it.
  auto* pages = static_cast<IntArray*>(g.tables.stats->elements()[10]);
  EXPECT_EQ(g.ingame.itemsCollected, 1);
  EXPECT_EQ(pages->elements()[0], 2);
  EXPECT_EQ(g.tables.saveData->elements()[55], 1);

  // Any key: the next night loads (the same roof) and waits in its briefing.
  press('5');
  for (int i = 0; i < 400 && !(state() == 6 && g.screens.loadDone); ++i) frame();
  EXPECT_EQ(g.loading.currentLevel, 1);
  EXPECT_EQ(state(), 6);
  EXPECT_TRUE(g.screens.loadDone);
}

// After nights one and two, Continue offers the three nights reached, each
// under its name, and starts the one tapped; the records page lists the two
// nights finished. All with the stylus alone, as a mouse-only player plays.
TEST_F(DemoRun, ContinueOffersEveryNightReachedAndStartsTheOneChosen) {
  ASSERT_TRUE(playLevelZero());
  CGame_Statics& g = getStaticClass()->CGame;
  finishNight();
  ASSERT_FALSE(HasFatalFailure());
  finishNight();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(g.loading.currentLevel, 2);
  EXPECT_EQ(g.tables.saveData->elements()[45], 3);
  quitToMainMenu();
  ASSERT_FALSE(HasFatalFailure());

  // Records: the main menu's fifth row, four taps on the down arrow away.
  for (int i = 0; i < 4; ++i) tapKeyZone(8);
  tapRow(2);
  ASSERT_TRUE(runUntil([&] { return inMenu(13); }, 10));
  EXPECT_EQ(g.menus.menuItemCount, 2);
  runFrames(10);
  checkFrame("04f_records");
  tapKeyZone(13);  // Back
  ASSERT_TRUE(inMenu(4));
  settle();

  // Continue, the second row: back up to it.
  for (int i = 0; i < 3; ++i) tapKeyZone(2);
  tapRow(0);
  ASSERT_TRUE(runUntil([&] { return inMenu(18); }, 10));
  settle();
  runFrames(10);
  EXPECT_EQ(listTexts(), (std::vector<int32_t>{237, 238, 239}));
  checkFrame("04g_continue");
  tapRow(2);
  ASSERT_TRUE(runUntil([&] { return state() == 6; }, 20));
  EXPECT_EQ(g.loading.currentLevel, 2);
}

// With a game in progress, New game opens the difficulty list (rows that a
// tap chooses, and a Back soft key); a difficulty asks before the saved
// nights are given up; No and Back return; Yes starts night one on it.
TEST_F(DemoRun, NewGameOverSavedProgressAsksAndCanGoBackWithTheStylus) {
  ASSERT_TRUE(playLevelZero());
  CGame_Statics& g = getStaticClass()->CGame;
  finishNight();
  ASSERT_FALSE(HasFatalFailure());
  quitToMainMenu();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_EQ(g.tables.saveData->elements()[45], 2);

  tapRow(0);  // New game
  ASSERT_TRUE(runUntil([&] { return inMenu(6); }, 10));
  settle();
  CTouch* touch = g.frame.touch;
  EXPECT_TRUE(touch->rightSoftKey) << "the difficulty list has no Back";
  EXPECT_EQ(touch->zoneCount, 3);
  tapRow(1);  // Normal
  ASSERT_TRUE(runUntil([&] { return inMenu(7); }, 10));
  settle();
  EXPECT_EQ(g.menus.menuLayout, 7);
  runFrames(10);
  checkFrame("04h_new_game_question");
  tapRow(1);  // No
  ASSERT_TRUE(runUntil([&] { return inMenu(6); }, 10));
  EXPECT_EQ(g.tables.saveData->elements()[45], 2) << "No gave up the saved nights";
  settle();
  tapKeyZone(13);  // Back
  ASSERT_TRUE(inMenu(4));
  settle();

  tapRow(0);
  ASSERT_TRUE(runUntil([&] { return inMenu(6); }, 10));
  settle();
  tapRow(1);
  ASSERT_TRUE(runUntil([&] { return inMenu(7); }, 10));
  settle();
  tapRow(0);  // Yes
  ASSERT_TRUE(runUntil([&] { return state() == 6; }, 20));
  EXPECT_EQ(g.loading.currentLevel, 0);
  EXPECT_EQ(g.menus.difficulty, 1);
  EXPECT_EQ(g.tables.saveData->elements()[45], 1);
  EXPECT_EQ(g.tables.saveData->elements()[46], 1);
}

// The main menu shows its selected row highlighted (the gold-edged plate)
// on every way into it once its rows have come in: from the title, back
// from a page, and after quitting a night from the pause menu.
TEST_F(DemoRun, TheMainMenuHighlightsItsSelectedRowOnEveryWayIn) {
  // Frames from entering the main menu until the selected row's plate shows
  // its gold edge; -1 when it never does.
  auto framesToHighlight = [&]() {
    CGame_Statics& g = getStaticClass()->CGame;
    for (int n = 0; n < 40; ++n) {
      const int32_t size = game->listSize;
      const int32_t rows = std::min(game->listVisibleRows, size);
      const int32_t r = game->listSelection->elements()[4] - game->listScroll->elements()[4];
      if (g.screens.currentMenu == 4 && r >= 0 && r < rows) {
        const int32_t x = 400 - 10 * r - 250;  // the plate's left edge
        const int32_t y = 278 - (rows * 85) / 2 + 85 * r;
        if (backPixels()[static_cast<size_t>(x + y * demo::kViewWidth)] == 0xF6C241) return n;
      }
      frame();
    }
    return -1;
  };
  checking = false;
  bootToFirstPlayFrame();
  ASSERT_FALSE(HasFatalFailure());
  quitToMainMenu();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_GE(framesToHighlight(), 0) << "after quitting a night";
  // A page and back, with the stylus: How to play, then its Back soft key.
  for (int i = 0; i < 3; ++i) tapKeyZone(8);
  tapRow(2);
  ASSERT_TRUE(runUntil([&] { return inMenu(5); }, 10));
  runFrames(4);
  {
    // The page's words scroll over the title picture between its two
    // bands (y 112 to 368): no lit window of the city shows there.
    const std::vector<uint32_t> px = backPixels();
    int32_t lit = 0;
    for (int32_t y = 112; y < 368; ++y) {
      for (int32_t x = 0; x < demo::kViewWidth; ++x) {
        const uint32_t p = px[static_cast<size_t>(y * demo::kViewWidth + x)];
        const uint32_t r = p >> 16 & 0xFF, gr = p >> 8 & 0xFF, b = p & 0xFF;
        lit += r > 220 && gr > 190 && b > 100 && b < 160;
      }
    }
    EXPECT_EQ(lit, 0) << "lit windows behind the words";
  }
  tapKeyZone(13);
  ASSERT_TRUE(runUntil([&] { return inMenu(4); }, 10));
  const int back = framesToHighlight();
  EXPECT_GE(back, 0) << "back from a page";
  EXPECT_LE(back, 12) << "back from a page";
}

// The pages drawn over the title picture put their header bar across the
// top of it: the name in the picture's corner is hidden whole or left
// whole, never cut in two by a bar (the About page's bar once covered the
// lower half of it). Rows compared: the name's rows in the title picture
// and the rows of the page's bar.
TEST_F(DemoRun, NoPagesHeaderBarCutsTheNameInTheTitlePicture) {
  checking = false;
  bootToFirstPlayFrame();
  ASSERT_FALSE(HasFatalFailure());
  quitToMainMenu();
  ASSERT_FALSE(HasFatalFailure());
  javax_microedition_lcdui_Image* picture = getStaticClass()->CGame.screens.titleImage;
  ASSERT_NE(picture, nullptr);
  lcdui::PixelSurface title{};
  ASSERT_TRUE(picture->surface(&title));
  auto pack = [](uint32_t rgb) {
    return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
  };
  // The name: its letters and their black shadow, in the top-left corner.
  std::set<int32_t> nameRows;
  for (int32_t y = 0; y < 160; ++y) {
    for (int32_t x = 0; x < 400; ++x) {
      const uint16_t p = title.pixels[x + y * title.pitch];
      if (p == pack(0xE8E8F0) || p == 0) nameRows.insert(y);
    }
  }
  ASSERT_FALSE(nameRows.empty());
  // A row of the bar is one colour from edge to edge: the bar's or its line's
  // (the rows its title crosses aside).
  auto barRows = [&] {
    const std::vector<uint32_t> px = backPixels();
    auto expand = [](uint16_t p) {
      return ((p >> 11 & 0x1Fu) * 255 / 31) << 16 | ((p >> 5 & 0x3Fu) * 255 / 63) << 8 | (p & 0x1Fu) * 255 / 31;
    };
    std::set<int32_t> rows;
    for (int32_t y = 0; y < 160; ++y) {
      const uint32_t first = px[static_cast<size_t>(y * demo::kViewWidth)];
      if (first != expand(pack(0x071212)) && first != expand(pack(0x0D1E1E))) continue;
      bool whole = true;
      for (int32_t x = 0; x < demo::kViewWidth && whole; ++x) {
        const uint32_t p = px[static_cast<size_t>(y * demo::kViewWidth + x)];
        whole = p == expand(pack(0x071212)) || p == expand(pack(0x0D1E1E));
      }
      if (whole) rows.insert(y);
    }
    return rows;
  };
  const struct Page {
    const char* name;
    int32_t row;  // of the main menu, New game and Continue first
    int32_t menu;
  } pages[] = {{"records", 4, 13}, {"about", 5, 12}};
  for (const Page& page : pages) {
    SCOPED_TRACE(page.name);
    for (int i = 0; i < page.row; ++i) tapKeyZone(8);
    tapRow(2);
    ASSERT_TRUE(runUntil([&] { return inMenu(page.menu); }, 10));
    runFrames(4);
    const std::set<int32_t> bar = barRows();
    ASSERT_FALSE(bar.empty()) << "no header bar";
    // The bar is one rectangle; its title's letters break the rows they cross.
    int32_t covered = 0;
    for (int32_t y : nameRows) covered += y >= *bar.begin() && y <= *bar.rbegin();
    EXPECT_TRUE(covered == 0 || covered == static_cast<int32_t>(nameRows.size()))
        << covered << " of the name's " << nameRows.size() << " rows (" << *nameRows.begin() << " to "
        << *nameRows.rbegin() << ") under the bar (" << *bar.begin() << " to " << *bar.rbegin() << ")";
    tapKeyZone(13);  // Back
    ASSERT_TRUE(runUntil([&] { return inMenu(4); }, 10));
    settle();
    for (int i = 0; i < 20 && game->listSelection->elements()[4] != 0; ++i) tapKeyZone(2);
  }
}

// The briefing's story scrolls up under the header: it fades in the band
// over the header's line and is cut below the title's row, so the title
// and the place name are never written over. Night two's story is long
// enough to pass the whole band. Checked on every frame of the loading and
// of the wait after it: the rows of the title's line stay as the first
// frame drew them, and the title's letters end above the story's cut.
TEST_F(DemoRun, TheBriefingsStoryNeverRunsIntoTheTitleRow) {
  ASSERT_TRUE(startGame());
  runFrames(13);
  platform::advanceFakeTick(CGame::kLogoHoldMillis);
  runFrames(2);
  runFrames(101);
  CGame_Statics& g = getStaticClass()->CGame;
  g.loading.currentLevel = 1;
  CGame::setState(4);
  runFrames(3);
  ASSERT_EQ(state(), 6);
  constexpr int32_t kStoryTop = 25;  // the story's cut
  auto rowsAbove = [&](int32_t bottom) {
    const std::vector<uint32_t> px = backPixels();
    return std::vector<uint32_t>(px.begin(), px.begin() + bottom * demo::kViewWidth);
  };
  // The title's and the place's letters: the bright pixels of the header,
  // while the story is still low.
  int32_t lettersBottom = -1;
  {
    const std::vector<uint32_t> px = backPixels();
    for (int32_t y = 0; y < 50; ++y) {
      for (int32_t x = 0; x < demo::kViewWidth; ++x) {
        if ((px[static_cast<size_t>(y * demo::kViewWidth + x)] & 0xFF) > 0x80) lettersBottom = y;
      }
    }
  }
  ASSERT_GE(lettersBottom, 0) << "no title drawn";
  EXPECT_LT(lettersBottom, kStoryTop) << "the title's letters reach into the story's rows";
  const std::vector<uint32_t> header = rowsAbove(kStoryTop);
  int32_t storyInBand = 0;
  for (int i = 0; i < 600 && !(g.screens.loadDone && i > 400); ++i) {
    frame();
    ASSERT_EQ(state(), 6);
    ASSERT_TRUE(rowsAbove(kStoryTop) == header) << "the header's rows were drawn over, frame " << i;
    // The story passing the header's line, dimmed by the band over it.
    const std::vector<uint32_t> px = backPixels();
    for (int32_t x = 0; x < demo::kViewWidth; ++x) storyInBand += (px[static_cast<size_t>(40 * demo::kViewWidth + x)] & 0xFF) > 0x30;
  }
  EXPECT_GT(storyInBand, 0) << "the story never scrolled up to the header";
}

// The action key reaches a guard at hand only: pressed at the night's
// start, the guard some 360 px ahead, it fires nothing and harms no one
// (the hero carries no gun on night one); pressed again with the hero
// walked up to 100 px behind the guard, still nothing.
TEST_F(DemoRun, TheActionKeyReachesOnlyAGuardAtHand) {
  ASSERT_TRUE(playLevelZero());
  CGame_Statics& g = getStaticClass()->CGame;
  auto* hero = static_cast<CHero*>(actor(0));
  auto* guard = static_cast<CEnemy*>(actor(1));
  const int32_t health = guard->hitPoints;
  ASSERT_GT(guard->x - hero->x, 300);
  tapKeyZone(5);
  runFrames(20);
  EXPECT_EQ(guard->hitPoints, health);
  EXPECT_EQ(guard->alertMode, 0);
  EXPECT_EQ(g.ingame.alertMeter, 0);
  EXPECT_EQ(hero->x, demo::column(7));
  walkEastWhile([&] { return guard->x - hero->x > 100; });
  runFrames(2);
  press('5');
  runFrames(20);
  EXPECT_EQ(guard->hitPoints, health);
  EXPECT_FALSE(guard->isDead());
}

// A push against the way the hero faces turns him and he goes that way
// within five frames of it, whether he stood or ran: from the start of
// night one (standing, facing east) the keypad's west, held; then, running
// west, east. The turn shows pictures of its own, at most two frames of
// them: neither the stand's picture nor the walk's (a turn drawn as the
// walk cycle reads as walking on the spot).
TEST_F(DemoRun, PushedAgainstHisFacingTheHeroTurnsAndGoesThatWayWithinFiveFrames) {
  ASSERT_TRUE(playLevelZero());
  auto* hero = static_cast<CHero*>(actor(0));
  ASpriteEx* sprite = hero->sprite;
  ASSERT_NE(sprite, nullptr);
  std::set<int32_t> standOrWalk;
  for (int32_t a : {54, 40}) {
    for (int32_t k = 0; k < sprite->getAFrameCount(a); ++k) standOrWalk.insert(sprite->getAFrameFrame(a, k));
  }
  struct Push {
    const char* from;
    int32_t anim;  // the hero's state when the push comes
    int32_t key;
    bool west;
  };
  const Push pushes[] = {{"standing facing east", 54, '4', true}, {"running west", 40, '6', false}};
  int32_t held = 0;
  for (const Push& p : pushes) {
    SCOPED_TRACE(p.from);
    ASSERT_EQ(hero->anim, p.anim);
    ASSERT_EQ(static_cast<bool>(hero->facingLeft), !p.west);
    if (held) game->keyReleased(held);
    held = p.key;
    game->keyPressed(held);
    const int32_t from = hero->x;
    int framesTurning = 0;
    int framesToMove = 0;
    int turnShowingStandOrWalk = 0;
    while (framesToMove < 12 && (p.west ? hero->x >= from : hero->x <= from)) {
      frame();
      ++framesToMove;
      if (hero->anim != 59) continue;
      ++framesTurning;
      turnShowingStandOrWalk += standOrWalk.count(sprite->getAFrameFrame(hero->spriteAnim, hero->spriteFrame));
    }
    EXPECT_LE(framesToMove, 5) << "frames from the push to the first step that way";
    EXPECT_GE(framesTurning, 1) << "no turn was shown";
    EXPECT_LE(framesTurning, 2);
    EXPECT_EQ(turnShowingStandOrWalk, 0) << "frames of the turn that show the stand's or the walk's picture";
    EXPECT_EQ(static_cast<bool>(hero->facingLeft), p.west);
    // On that way for a few steps: running.
    runFrames(6);
    EXPECT_EQ(hero->anim, 40);
  }
  game->keyReleased(held);
  frame();
}

// Level 0 as it goes for a careless player: the hero walks up to the guard
// and stands there; the guard turns at the end of his beat, sees him,
// raises the alarm and shoots until the hero is down; the hero-down screen
// offers a retry, which starts the level again from its beginning, where
// the hero waiting without a key is out of the guard's sight.
TEST_F(DemoRun, SeenByTheGuardTheHeroIsShotDownAndTriesAgain) {
  ASSERT_TRUE(playLevelZero());
  CGame_Statics& g = getStaticClass()->CGame;
  auto* hero = static_cast<CHero*>(actor(0));
  auto* guard = static_cast<CEnemy*>(actor(1));

  int walked = 0;
  walkEastWhile([&] { return walked++ < 33; });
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
  EXPECT_EQ(hero->x, demo::column(7));
  EXPECT_EQ(guard->alertMode, 0);
  EXPECT_EQ(actor(2)->done, 0);
  // The alarm is over and the HUD shows play again from the first frame
  // painted: nothing of the hero-down screen's title stays in the bar
  // above the playfield.
  EXPECT_EQ(g.ingame.alertMeter, 0);
  EXPECT_GT(heroDownBandPixels(), 0) << "the restart itself paints nothing: the hero-down screen is still shown";
  for (int i = 0; i < 30; ++i) {
    frame();
    ASSERT_EQ(heroDownBandPixels(), 0) << "the hero-down title stays in the HUD " << i + 1 << " frames on";
  }
  // A player who now does nothing is safe at the start: for a minute the
  // guard walks his beat and never sees him (his beat's west end lies
  // further than a guard sees from the start).
  const int32_t health = hero->hitPoints;
  for (int i = 0; i < 60000 / CGame::kFramePeriod; ++i) {
    frame();
    ASSERT_EQ(g.ingame.alertMeter, 0) << "seen at the start " << i << " frames after the retry";
    ASSERT_EQ(hero->hitPoints, health) << "hurt at the start " << i << " frames after the retry";
  }
  EXPECT_EQ(g.frame.gameSubState, 1);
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

// The collection completed at a night's results before the last night:
// the notice (menu 25) comes up in the after-level state, and the player
// who goes on from it with the stylus is taken to the next night, however
// he last left the pause menu (not at all, by resuming, by restarting the
// night). Going on used to run the action the player had run last: after
// a resume the game went back into the results, which then skipped a
// night. The parameter: how the player last left the pause menu.
enum class Pause { None, Resume, RestartNight };
class CollectionNotice : public DemoRun, public ::testing::WithParamInterface<Pause> {};

TEST_P(CollectionNotice, BeforeTheLastNightGoesOnToTheNextNight) {
  const Pause pause = GetParam();
  ASSERT_TRUE(playLevelZero());
  CGame_Statics& g = getStaticClass()->CGame;
  // On Normal, the rest of the collection found on earlier runs of the
  // other nights: night zero's results complete it.
  g.menus.difficulty = 1;
  int8_t* save = g.tables.saveData->elements();
  for (int32_t night = 1; night < 8; ++night) save[55 + 9 + night] = 2;
  save[50] = 0;
  if (pause != Pause::None) {
    runFrames(4);
    tapKeyZone(12);
    ASSERT_TRUE(inMenu(19));
    settle();
    if (pause == Pause::Resume) {
      tapRow(0);
    } else {
      for (int i = 0; i < 2; ++i) tapKeyZone(8);  // down to "Restart level"
      tapRow(2);
      ASSERT_TRUE(runUntil([&] { return inMenu(21); }, 10));
      settle();
      tapRow(0);  // yes
      // The night loads again and waits on its briefing for a tap.
      runFrames(4);
      ASSERT_TRUE(runUntil([&] { return state() == 6 && g.screens.loadDone; }));
      runFrames(4);
      tap(400, 240);
    }
    ASSERT_TRUE(runUntil([&] { return state() == 7 && g.frame.gameSubState == 1; }, 400))
        << "state " << state() << " sub-state " << g.frame.gameSubState;
  }
  CActor_Statics& a = getStaticClass()->CActor;
  CActor* end = nullptr;
  for (int32_t i = 0; i < a.actorCount && !end; ++i) {
    auto* o = static_cast<CActor*>(a.actors->elements()[i]);
    if (o && o->actorType == 5 && o->anim == 4) end = o;
  }
  ASSERT_NE(end, nullptr);
  a.hero->setPosition(end->x, end->y);
  ASSERT_TRUE(runUntil([&] { return g.frame.gameSubState == 6; }, 150));
  ASSERT_TRUE(runUntil([&] { return g.menus.menuSelection >= 216; }, 300));
  tap(400, 240);
  ASSERT_TRUE(runUntil([&] { return state() == 13 && g.screens.currentMenu == 25; }, 20)) << "no collection notice";
  EXPECT_EQ(save[50], 13);
  settle();
  // Its one row goes on by the soft key drawn bottom left.
  tapKeyZone(12);
  ASSERT_TRUE(runUntil([&] { return state() == 6; }, 20))
      << "went on to state " << state() << ", sub-state " << g.frame.gameSubState << ", menu "
      << g.screens.currentMenu;
  EXPECT_EQ(g.loading.currentLevel, 1) << "the night after the one finished";
  runFrames(4);  // the loading starts
  ASSERT_TRUE(runUntil([&] { return g.screens.loadDone; }));
  runFrames(4);
  tap(400, 240);
  ASSERT_TRUE(runUntil([&] { return state() == 7 && g.frame.gameSubState == 1; }, 10))
      << "state " << state() << " sub-state " << g.frame.gameSubState << " loaded " << g.screens.loadDone;
  EXPECT_EQ(g.loading.currentLevel, 1);
}

INSTANTIATE_TEST_SUITE_P(DemoRun, CollectionNotice, ::testing::Values(Pause::None, Pause::Resume, Pause::RestartNight),
                         [](const ::testing::TestParamInfo<Pause>& info) {
                           return info.param == Pause::None     ? std::string("NeverPaused")
                                  : info.param == Pause::Resume ? std::string("Resumed")
                                                                : std::string("NightRestarted");
                         });

}  // namespace
