// The menus' per-frame input: moves, the confirm transition, going back,
// resuming from the pause menu, the special layouts' keys, the title
// screen's phases and the actions of the action menus.
#include <gtest/gtest.h>

#include "tests/game/screens/menu_fixture.h"

namespace {

using testdata::MenuItemRecord;
using testdata::MenuRecord;

class MenuUpdate : public MenuTest {
 protected:
  // Menus 0..29 of one item each (item i, its target i), then the menus the
  // test sets.
  void menusWith(const std::vector<std::pair<int32_t, MenuRecord>>& menus, std::vector<MenuItemRecord> items) {
    std::vector<MenuRecord> records(30);
    for (int8_t i = 0; i < 30; ++i) records[static_cast<size_t>(i)] = {0, 0, i, 1};
    for (const auto& [id, rec] : menus) records[static_cast<size_t>(id)] = rec;
    if (items.size() < 60) items.resize(60, menuItem(1, 0));
    loadMenus(records, items);
  }
  void enter(int32_t menuId) {
    s().currentMenu = menuId;
    g_().menus.menuSelection = 0;
    CGame::buildMenuList();
  }
};

TEST_F(MenuUpdate, OnlyTheHighestKeyCountsAndAConfirmRunsAfterItsTransition) {
  // Menu 5: three items leading to menus 6, 7 and 8.
  std::vector<MenuItemRecord> items(60, menuItem(1, 0));
  items[40] = menuItem(1, 6);
  items[41] = menuItem(2, 7);
  items[42] = menuItem(3, 8);
  menusWith({{5, {0, 0, 40, 3}}}, items);
  enter(5);
  frame({1, 2});  // up and down: down
  EXPECT_EQ(game->listSelection->elements()[5], 1);
  frame({1, 5});  // up and fire: only the confirm
  EXPECT_EQ(game->listSelection->elements()[5], 1);
  EXPECT_EQ(s().menuTransition, 1);
  for (int32_t f = 2; f <= 5; ++f) {
    frame({2});  // keys do nothing while the transition runs
    EXPECT_EQ(s().menuTransition, f);
    EXPECT_EQ(s().currentMenu, 5);
  }
  frame();
  EXPECT_EQ(s().menuTransition, 0);
  EXPECT_EQ(s().currentMenu, 7);
  EXPECT_EQ(m().menuStackDepth, 1);
  frame({19});
  EXPECT_EQ(s().currentMenu, 5);
  EXPECT_EQ(g_().menus.menuSelection, 1);
}

TEST_F(MenuUpdate, LockedItemsAndMissingSoftKeysDoNothing) {
  std::vector<MenuItemRecord> items(60, menuItem(1, 0));
  items[40] = menuItem(1, 6, 0x1B, 4);  // locked (collection not reached), no right soft key
  items[41] = menuItem(2, 7, 0xB6);     // no left soft key
  menusWith({{5, {0, 0, 40, 2}}}, items);
  s().currentMenu = 4;
  CGame::gotoMenu(5);
  frame({5});
  EXPECT_EQ(s().menuTransition, 0);
  frame({19});
  EXPECT_EQ(s().currentMenu, 5);
  frame({2});
  frame({18});
  EXPECT_EQ(s().menuTransition, 0);
  frame({19});
  EXPECT_EQ(s().currentMenu, 4);
}

TEST_F(MenuUpdate, TheRightSoftKeyOnThePauseMenuResumesTheLevel) {
  std::vector<MenuItemRecord> items(60, menuItem(1, 0));
  for (int32_t i = 39; i < 43; ++i) items[static_cast<size_t>(i)] = menuItem(1, 31);
  menusWith({{19, {0, 0, 39, 4}}}, items);
  g_().loading.currentLevel = 1;
  g_().frame.gameState = 8;
  s().currentMenu = 8;
  CGame::gotoMenu(19);
  ASSERT_EQ(m().menuStackDepth, 1);
  frame({19});
  EXPECT_EQ(g_().frame.gameState, 7);
  EXPECT_EQ(m().menuStackDepth, 0);
  EXPECT_EQ(s().pendingMusic, 5);  // level 1's music
}

TEST_F(MenuUpdate, TheRecordsListWrapsItsDifficultyAndStartsAtTheTop) {
  std::vector<MenuItemRecord> items(60, menuItem(1, 0));
  items[40] = menuItem(1, 31, 0xB6);
  menusWith({{13, {0, 5, 40, 1}}}, items);
  setSave(190, 12);
  setSave(198, 3);
  s().currentMenu = 4;
  CGame::gotoMenu(13);
  EXPECT_EQ(g_().menus.difficulty, 0);
  EXPECT_EQ(m().menuRowCount, 12);
  frame({}, {2});
  frame({2});
  EXPECT_EQ(s().menuTop, 1);
  frame({3});
  EXPECT_EQ(g_().menus.difficulty, 4);
  EXPECT_EQ(m().menuRowCount, 3);
  EXPECT_EQ(s().menuTop, 0);
  frame({4});
  EXPECT_EQ(g_().menus.difficulty, 0);
  frame({19});
  EXPECT_EQ(s().currentMenu, 4);
}

TEST_F(MenuUpdate, ScrollingTextFreezesOnUpAndRunsThreeTimesAsFastOnDown) {
  std::vector<MenuItemRecord> items(60, menuItem(1, 0));
  items[40] = menuItem(1, 31, 0xB6);
  menusWith({{12, {0, 3, 40, 1}}}, items);
  enter(12);
  s().menuScroll = 0;
  frame();
  EXPECT_EQ(s().menuScroll, 3);
  frame({}, {1});
  EXPECT_EQ(s().menuScroll, 3);
  frame({}, {2});
  EXPECT_EQ(s().menuScroll, 12);
  frame({19});
  EXPECT_EQ(s().menuTransition, 1);
}

TEST_F(MenuUpdate, TheTitleWaitsForFireAndAQuitPassesStraightOnToItsTarget) {
  std::vector<MenuItemRecord> items(60, menuItem(1, 0));
  items[40] = menuItem(186, 4);
  menusWith({{1, {0, 1, 40, 1}}}, items);
  enter(1);
  g_().menus.titlePhase = 0;
  frame();
  EXPECT_EQ(g_().menus.titlePhase, 1);
  frame({7});
  EXPECT_EQ(g_().menus.titlePhase, 2);
  frame({2});
  EXPECT_EQ(g_().menus.titlePhase, 2);
  frame({5});
  EXPECT_EQ(g_().menus.titlePhase, 3);
  for (int32_t i = 0; i < 5; ++i) frame();
  EXPECT_EQ(s().currentMenu, 1);
  frame();
  EXPECT_EQ(s().currentMenu, 4);
  EXPECT_EQ(g_().menus.titlePhase, 0);

  // The quit action: the title's next step enters its target at once.
  g_().frame.gameState = 8;
  g_().frame.gameSubState = 1;
  s().currentMenu = 29;
  CGame::menuAction(game);
  EXPECT_EQ(g_().frame.gameState, 7);
  EXPECT_EQ(g_().frame.gameSubState, 4);
  EXPECT_EQ(s().unloadStep, 1);
  s().unloadStep = 0;
  g_().frame.gameState = 3;
  enter(1);
  frame();
  EXPECT_EQ(s().currentMenu, 4);
}

TEST_F(MenuUpdate, AQuestionAnswersWithItsFirstRowAndGoesBackWithItsSecond) {
  std::vector<MenuItemRecord> items(60, menuItem(1, 0));
  items[40] = menuItem(35, 3, 0x26);
  items[41] = menuItem(1, 31);
  menusWith({{22, {0, 7, 40, 2}}, {3, {0, 6, 50, 1}}}, items);
  s().currentMenu = 4;
  CGame::gotoMenu(22);
  EXPECT_EQ(g_().menus.menuSelection, 1);
  frame({5});  // the second row: back
  EXPECT_EQ(s().currentMenu, 4);
  CGame::gotoMenu(22);
  frame({1});
  EXPECT_EQ(g_().menus.menuSelection, 0);
  g_().frame.threadState = 0;
  frame({18});  // the first row: menu 3, the exit action
  EXPECT_EQ(g_().frame.threadState, -1);
  EXPECT_EQ(m().menuStackDepth, 0);
}

TEST_F(MenuUpdate, ConfirmingAnItemWhoseTargetKindHidesItEntersTheAlternative) {
  std::vector<MenuItemRecord> items(60, menuItem(1, 0));
  items[40] = menuItem(1, 6);
  items[40].alternative = 7;
  items[40].targetKind = 6;  // saved progress: none, so hidden
  menusWith({{5, {0, 0, 40, 1}}}, items);
  enter(5);
  frame({5});
  for (int32_t i = 0; i < 5; ++i) frame();
  EXPECT_EQ(s().currentMenu, 7);
  setSave(45, 1);
  CGame::menuBack();
  frame({5});
  for (int32_t i = 0; i < 5; ++i) frame();
  EXPECT_EQ(s().currentMenu, 6);
}

TEST_F(MenuUpdate, TheActionMenusStartTheGameRestartAndResume) {
  menusWith({}, {});
  struct Case {
    int32_t menu;
    int32_t state;
    int32_t subState;
  };
  for (const Case& c : {Case{2, 4, 1}, Case{26, 7, 1}, Case{27, 9, 1}, Case{28, 7, 2}}) {
    g_().frame.gameState = 8;
    g_().frame.gameSubState = 1;
    m().menuStackDepth = 3;
    s().currentMenu = c.menu;
    CGame::menuAction(game);
    EXPECT_EQ(g_().frame.gameState, c.state) << c.menu;
    EXPECT_EQ(g_().frame.gameSubState, c.subState) << c.menu;
    EXPECT_EQ(m().menuStackDepth, 0) << c.menu;
  }
}

// Exit ends the game loop after its turn; the promotion entry confirmed
// while the module has nothing to show goes back to the title's loading; the
// direct link without a link does nothing.
TEST_F(MenuUpdate, TheExitPromotionAndDirectLinkActions) {
  menusWith({}, {});
  g_().frame.gameState = 3;
  g_().frame.threadState = 0;
  s().currentMenu = 3;
  CGame::menuAction(game);
  EXPECT_EQ(g_().frame.threadState, -1);

  s().soundLoadStep = 3;
  s().loadProgress = 40;
  s().currentMenu = 9;
  m().menuStackDepth = 2;
  CGame::menuAction(game);
  EXPECT_EQ(g_().frame.gameState, 1);
  EXPECT_EQ(s().soundLoadStep, 1);
  EXPECT_EQ(s().loadProgress, 0);
  EXPECT_EQ(m().menuStackDepth, 0);

  g_().frame.gameState = 3;
  s().currentMenu = 10;
  CGame::menuAction(game);
  EXPECT_EQ(g_().frame.gameState, 3);
}

}  // namespace
