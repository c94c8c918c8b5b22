// The menu model: lock rules, building a menu, the two list moves, going to
// a menu and back, the option toggles, and menu files that do not describe
// themselves soundly.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/game/screens/menu_fixture.h"

namespace {

using testdata::MenuItemRecord;
using testdata::MenuRecord;

// A record of a menu of count items from first.
MenuRecord menuOf(int8_t layout, int8_t first, int8_t count) { return {0, layout, first, count}; }

class MenuModel : public MenuTest {};

TEST_F(MenuModel, LockRulesFollowTheSaveBytesAndLayoutSevenOpensEverything) {
  // Menu 0 (layout 0) and menu 1 (layout 7) cover the same ten items. The lock state reads 0 for
  // open, 1 for locked and 2 for hidden.
  loadMenus({menuOf(0, 0, 10), menuOf(7, 0, 10)}, std::vector<MenuItemRecord>(10));
  s().currentMenu = 0;
  CGame::buildMenuList();
  struct Case {
    int8_t kind;
    int32_t item;
    int32_t saveIndex;
    int32_t saveValue;
    int32_t expected;
  };
  // Kinds 0 and 6 open once byte 45 is nonzero. Kind 2 opens once byte 45 passes the item's index
  // 3. Kind 3 opens when byte 47 reaches 3, and kind 4 when byte 50 reaches 13.
  const Case cases[] = {
      {0, 3, 45, 0, 2}, {0, 3, 45, 1, 0},   // a game started
      {2, 3, 45, 3, 2}, {2, 3, 45, 4, 0},   // progress past the item's place
      {3, 3, 47, 2, 1}, {3, 3, 47, 3, 0},   // difficulty reached: locked, not hidden
      {4, 3, 50, 12, 1}, {4, 3, 50, 13, 0},  // collection
      {5, 3, 45, 0, 2},                     // the promotion module has no page here
      {6, 3, 45, 0, 2}, {6, 3, 45, 1, 0},   // saved progress
      {7, 3, 45, 0, 2},                     // no direct link
      {1, 3, 45, 0, 0}, {9, 3, 45, 0, 0},   // no rule
  };
  for (const Case& c : cases) {
    // Zeroes the first 210 save bytes so that only the byte of the current case is set.
    std::memset(g_().tables.saveData->elements(), 0, 210);
    setSave(c.saveIndex, c.saveValue);
    std::vector<MenuItemRecord> items(10);
    items[3].visibility = c.kind;
    items[3].targetKind = c.kind;
    loadMenus({menuOf(0, 0, 10), menuOf(7, 0, 10)}, items);
    // Both the visibility and the target kind of item 3 hold the case's kind. The calls with 4 and
    // with 7 must therefore give the same state.
    EXPECT_EQ(CGame::getItemLockState(c.item, 4), c.expected) << "kind " << int{c.kind} << " value " << c.saveValue;
    EXPECT_EQ(CGame::getItemLockState(c.item, 7), c.expected) << "target kind " << int{c.kind};
  }
  // In the layout-7 menu, item 3 reads open even on a fresh save.
  s().currentMenu = 1;
  CGame::buildMenuList();
  setSave(45, 0);
  EXPECT_EQ(CGame::getItemLockState(3, 4), 0);
}

TEST_F(MenuModel, BuildingAMenuSkipsAHiddenFirstItemAndOpensOnTheSelectionsPage) {
  // Menu 0: the first of three items hidden (kind 0, no game started).
  // Menu 1: a special list of nine items.
  loadMenus({menuOf(0, 0, 3), menuOf(0, 3, 9), menuOf(7, 0, 3)},
            {menuItem(1, 0, 0x16, 0), menuItem(2, 0), menuItem(3, 0), menuItem(4, 0), menuItem(5, 0), menuItem(6, 0), menuItem(7, 0), menuItem(8, 0),
             menuItem(9, 0), menuItem(10, 0), menuItem(11, 0), menuItem(12, 0)});
  // Item 0 is hidden on a fresh save, so building the menu moves the selection to item 1. It
  // counts two rows, and the selected item is row 0.
  s().currentMenu = 0;
  g_().menus.menuSelection = 0;
  CGame::buildMenuList();
  EXPECT_EQ(g_().menus.menuSelection, 1);
  EXPECT_EQ(m().menuRowCount, 2);
  EXPECT_EQ(s().menuSelectedRow, 0);
  EXPECT_EQ(g_().tables.pulse->elements()[1], 94);
  EXPECT_EQ(s().menuScroll, 1);

  s().currentMenu = 1;
  // With selection 8 of nine items, the list opens with its top at 8, so the selection is the
  // first row shown.
  g_().menus.menuSelection = 8;
  CGame::buildMenuList();
  EXPECT_EQ(s().menuTop, 8);
  EXPECT_EQ(s().menuSelectedRow, 0);
  EXPECT_EQ(m().menuRowCount, 9);

  s().currentMenu = 2;
  // In menu 2 (layout 7), selection 0 again moves to 1. That is row 1, because the top drops from
  // the leftover 5 to 0, leaving two rows and two items.
  g_().menus.menuSelection = 0;
  s().menuTop = 5;
  CGame::buildMenuList();
  EXPECT_EQ(g_().menus.menuSelection, 1);
  EXPECT_EQ(s().menuSelectedRow, 1);
  EXPECT_EQ(s().menuTop, 0);
  EXPECT_EQ(m().menuRowCount, 2);
  EXPECT_EQ(m().menuItemCount, 2);
}

TEST_F(MenuModel, TheStandardListWrapsAtBothEndsAndScrollsToShowTheSelection) {
  loadMenus({menuOf(0, 0, 5)}, {menuItem(1, 0), menuItem(2, 0), menuItem(3, 0), menuItem(4, 0), menuItem(5, 0)});
  s().currentMenu = 0;
  CGame::buildMenuList();
  // menuState lays out the rows: five items, with three visible at once.
  frame();  // builds the list rows
  ASSERT_EQ(game->listSize, 5);
  ASSERT_EQ(game->listVisibleRows, 3);
  struct Step {
    int32_t step;
    int32_t selection;
    int32_t scroll;
  };
  // From 0, a step of -1 wraps to 4 and shows rows 2 to 4. The window stays until 1 scrolls it to
  // 1. Going down, it holds until 4 needs scroll 2, and +1 from 4 wraps to 0 with scroll 0.
  const Step steps[] = {{-1, 4, 2}, {-1, 3, 2}, {-1, 2, 2}, {-1, 1, 1}, {1, 2, 1}, {1, 3, 1}, {1, 4, 2}, {1, 0, 0}};
  for (const Step& st : steps) {
    CGame::moveListSelection(st.step);
    EXPECT_EQ(game->listSelection->elements()[0], st.selection);
    EXPECT_EQ(game->listScroll->elements()[0], st.scroll);
  }
}

TEST_F(MenuModel, TheSpecialListSkipsHiddenItemsStopsOnLockedOnesAndNeverLoopsForever) {
  // Items: 0 open, 1 hidden (kind 0), 2 locked (kind 4), 3 open.
  loadMenus({menuOf(0, 0, 4), menuOf(0, 4, 3)},
            {menuItem(1, 0), menuItem(2, 0, 0x16, 0), menuItem(3, 0, 0x16, 4), menuItem(4, 0), menuItem(5, 0, 0x16, 0), menuItem(6, 0, 0x16, 0), menuItem(7, 0, 0x16, 0)});
  s().currentMenu = 0;
  CGame::buildMenuList();
  // From item 0, +1 skips hidden item 1 and stops on locked item 2. That is row 1, since the
  // hidden item has no row.
  CGame::moveMenuSelection(1);
  EXPECT_EQ(g_().menus.menuSelection, 2);
  EXPECT_EQ(s().menuSelectedRow, 1);
  EXPECT_TRUE(m().menuScrolled);
  CGame::moveMenuSelection(1);
  EXPECT_EQ(g_().menus.menuSelection, 3);
  CGame::moveMenuSelection(1);
  // A step of +1 from the last item, 3, wraps to 0; -1 from 0 wraps back to 3, which is row 2.
  EXPECT_EQ(g_().menus.menuSelection, 0);
  EXPECT_EQ(s().menuSelectedRow, 0);
  CGame::moveMenuSelection(-1);
  EXPECT_EQ(g_().menus.menuSelection, 3);
  EXPECT_EQ(s().menuSelectedRow, 2);

  // Every item hidden: one round, then it stops.
  s().currentMenu = 1;
  g_().menus.menuSelection = 0;
  CGame::buildMenuList();
  // With all three items hidden, each move makes one round and returns. The test passes simply by
  // getting back.
  CGame::moveMenuSelection(1);
  CGame::moveMenuSelection(-1);
  SUCCEED();
}

TEST_F(MenuModel, GoingToMenusPushesTheStackAndGoingBackRestoresMenuAndSelection) {
  loadMenus({menuOf(0, 0, 2), menuOf(0, 2, 2), menuOf(0, 4, 2)},
            {menuItem(1, 1), menuItem(2, 2), menuItem(3, 2), menuItem(4, 31), menuItem(5, 31), menuItem(6, 31)});
  s().currentMenu = 0;
  CGame::buildMenuList();
  // gotoMenu pushes the current menu together with selection 1, then opens menu 1 at selection 0,
  // taking its first item 2 from the record.
  g_().menus.menuSelection = 1;
  CGame::gotoMenu(1);
  EXPECT_EQ(s().currentMenu, 1);
  EXPECT_EQ(g_().menus.menuSelection, 0);
  EXPECT_EQ(m().menuStackDepth, 1);
  EXPECT_EQ(m().menuFirstItem, 2);
  g_().menus.menuSelection = 1;
  CGame::gotoMenu(2);
  EXPECT_EQ(m().menuStackDepth, 2);
  // kMenuBack and menuBack both pop a pair and restore its menu and its selection.
  CGame::gotoMenu(CGame::kMenuBack);
  EXPECT_EQ(s().currentMenu, 1);
  EXPECT_EQ(g_().menus.menuSelection, 1);
  EXPECT_EQ(m().menuStackDepth, 1);
  CGame::menuBack();
  EXPECT_EQ(s().currentMenu, 0);
  EXPECT_EQ(g_().menus.menuSelection, 1);
  EXPECT_EQ(m().menuStackDepth, 0);

  // More than ten menus deep: the stack keeps its ten pairs.
  for (int32_t i = 0; i < 14; ++i) CGame::gotoMenu(i % 2 + 1);
  EXPECT_EQ(m().menuStackDepth, 10);
  for (int32_t i = 0; i < 14; ++i) CGame::menuBack();
  EXPECT_EQ(m().menuStackDepth, 0);
  EXPECT_EQ(s().currentMenu, 0);
}

TEST_F(MenuModel, LeavingTheSoundQuestionAlwaysLeadsToTheTitleWithTheAnsweredSound) {
  // Menu 0 is layout 7, the sound question. Asking for menu 2 from it lands on menu 1 instead,
  // pushing one level.
  loadMenus({menuOf(7, 0, 2), menuOf(1, 2, 1), menuOf(0, 3, 1)}, {menuItem(1, 2), menuItem(2, 2), menuItem(3, 2), menuItem(4, 0)});
  for (bool yes : {false, true}) {
    s().currentMenu = 0;
    m().menuStackDepth = 0;
    s().currentMusic = -1;
    s().pendingMusic = -1;
    m().soundAnswerYes = yes;
    CGame::gotoMenu(2);
    EXPECT_EQ(s().currentMenu, 1) << yes;
    EXPECT_EQ(m().menuStackDepth, 1);
    EXPECT_EQ(s().soundOn, yes);
    EXPECT_EQ(s().musicOn, yes);
    // The answer sets both the sound and the music switch, and only a yes requests music 11.
    EXPECT_EQ(s().pendingMusic, yes ? 11 : -1);
  }
}

TEST_F(MenuModel, OptionTogglesFlipTheirSwitchesWithoutEnteringAMenu) {
  // Items 19..22 and 49..52 are the options.
  std::vector<MenuItemRecord> items(53);
  // Menus 1 and 2 (leaving menu 0 would lead to the title).
  loadMenus({menuOf(0, 0, 1), menuOf(0, 19, 4), menuOf(0, 49, 4)}, items);
  // The toggle acts on the item under the selection, counted from the menu's first item, 19.
  s().currentMenu = 1;
  CGame::buildMenuList();

  g_().menus.menuSelection = 1;  // item 20: music
  s().musicOn = false;
  s().pendingMusic = -1;
  // kMenuToggle flips the selected item's switch in place. The menu and the stack depth stay as
  // they were, and turning music on requests track 11.
  CGame::gotoMenu(CGame::kMenuToggle);
  EXPECT_TRUE(s().musicOn);
  EXPECT_EQ(s().pendingMusic, 11);
  EXPECT_EQ(s().currentMenu, 1);
  EXPECT_EQ(m().menuStackDepth, 0);
  EXPECT_EQ(m().menuFrames, 673);

  g_().menus.menuSelection = 2;  // item 21: hints
  s().hintPopupTimer = 40;
  // The hints item flips save byte 51 and closes any open hint popup.
  CGame::gotoMenu(CGame::kMenuToggle);
  EXPECT_EQ(save(51), 1);
  EXPECT_EQ(s().hintPopupTimer, 0);
  CGame::gotoMenu(CGame::kMenuToggle);
  EXPECT_EQ(save(51), 0);

  g_().menus.menuSelection = 3;  // item 22
  CGame::gotoMenu(CGame::kMenuToggle);
  EXPECT_EQ(save(52), 1);

  g_().menus.menuSelection = 0;  // item 19: sound
  s().soundOn = true;
  CGame::gotoMenu(CGame::kMenuToggle);
  EXPECT_FALSE(s().soundOn);

  // Item 50 turns the music on with a click only; the effects stay off.
  s().currentMenu = 2;
  CGame::buildMenuList();
  g_().menus.menuSelection = 1;
  s().musicOn = false;
  s().soundOn = false;
  s().pendingMusic = -1;
  // Item 50 in menu 2 turns music on without setting pendingMusic, and leaves the effects off.
  CGame::gotoMenu(CGame::kMenuToggle);
  EXPECT_TRUE(s().musicOn);
  EXPECT_FALSE(s().soundOn);
  EXPECT_EQ(s().pendingMusic, -1);
}

TEST_F(MenuModel, LeavingTheDifficultyAndLevelMenusSetsUpTheGame) {
  std::vector<MenuItemRecord> items(4, menuItem(1, 2));
  std::vector<MenuRecord> menus(19, menuOf(0, 0, 3));
  loadMenus(menus, items);
  // Menu 6 on a fresh save: a new game on the chosen difficulty.
  s().currentMenu = 6;
  // Row 2 of menu 6 is the chosen difficulty. On leaving, it becomes both the difficulty and the
  // pending one. Byte 45 marks a game started, byte 46 keeps the difficulty, byte 203 is cleared,
  // and play starts at level 0.
  game->listSelection->elements()[6] = 2;
  setSave(203, 9);
  CGame::gotoMenu(18);
  EXPECT_EQ(g_().menus.difficulty, 2);
  EXPECT_EQ(m().pendingDifficulty, 2);
  EXPECT_EQ(save(45), 1);
  EXPECT_EQ(save(46), 2);
  EXPECT_EQ(save(203), 0);
  EXPECT_EQ(g_().loading.currentLevel, 0);
  // Menu 18: the level of the list row; difficulty 4 plays as 2 with
  // unlimited items.
  game->listSelection->elements()[18] = 3;
  // A saved difficulty of 4 plays as 2 with unlimitedItems set, on the level given by list row 3.
  setSave(46, 4);
  CGame::gotoMenu(2);
  EXPECT_EQ(g_().loading.currentLevel, 3);
  EXPECT_EQ(g_().menus.difficulty, 2);
  EXPECT_TRUE(g_().menus.unlimitedItems);
  // Menu 7: the pending difficulty.
  s().currentMenu = 7;
  // Leaving menu 7 takes pendingDifficulty 4 as it is, stores it in save byte 46 and keeps
  // unlimitedItems set.
  m().pendingDifficulty = 4;
  CGame::gotoMenu(2);
  EXPECT_TRUE(g_().menus.unlimitedItems);
  EXPECT_EQ(g_().menus.difficulty, 4);
  EXPECT_EQ(save(46), 4);
}

TEST_F(MenuModel, BackFromTheAfterLevelMenuWithoutPromotionPagesReturnsToTheMainMenus) {
  std::vector<MenuRecord> menus(16, menuOf(0, 0, 1));
  loadMenus(menus, {menuItem(1, 31)});
  // The test goes from menu 4 into menu 15, then back while in state 13; the game returns to state
  // 3 on menu 4.
  s().currentMenu = 4;
  CGame::gotoMenu(15);
  g_().frame.gameState = 13;
  CGame::gotoMenu(CGame::kMenuBack);
  EXPECT_EQ(g_().frame.gameState, 3);
  EXPECT_EQ(s().currentMenu, 4);
}

TEST_F(MenuModel, MenuFourSelectsTheRememberedRowAgain) {
  std::vector<MenuRecord> menus(5, menuOf(0, 0, 1));
  menus[4] = menuOf(0, 1, 4);
  // Menu 4's item 1 (its offset 1) is hidden, item 2 open.
  loadMenus(menus, {menuItem(1, 4), menuItem(2, 0), menuItem(3, 0, 0x16, 0), menuItem(4, 0), menuItem(5, 0)});
  s().currentMenu = 1;
  // Return row 1 falls on the hidden offset 1, so the selection settles on offset 2, and the row
  // is cleared to 0 after use. Return row 2 also ends on offset 2.
  m().menuReturnRow = 1;
  CGame::gotoMenu(4);
  EXPECT_EQ(g_().menus.menuSelection, 2);
  EXPECT_EQ(m().menuReturnRow, 0);
  s().currentMenu = 1;
  m().menuReturnRow = 2;
  CGame::gotoMenu(4);
  EXPECT_EQ(g_().menus.menuSelection, 2);
}

TEST_F(MenuModel, MenuIdsAndItemsOutsideTheTablesReadAsEmptyRecords) {
  // Menu 0 claims 50 items from 100 and menu 1 starts at -3, while only two items exist, and their
  // targets 90 and 100 name no menu. Each target, followed by frames with keys 2, 5 and 19, must
  // run through.
  loadMenus({menuOf(0, 100, 50), menuOf(7, -3, 5)}, {menuItem(1, 90), menuItem(2, 100)});
  for (int32_t target : {0, 1, 2, 40, 90, 100, -5, 127}) {
    s().currentMenu = 0;
    CGame::gotoMenu(target);
    for (int32_t i = 0; i < 3; ++i) {
      frame({2});
      frame({5});
      frame({19});
    }
  }
  // Reads outside the record tables give 0: menu 99, the third of two items, and item -1.
  EXPECT_EQ(CGame::menuRecordByte(99, 1), 0);
  EXPECT_EQ(CGame::menuItemByte(2, 0), 0);
  EXPECT_EQ(CGame::menuItemByte(-1, 0), 0);
  // With both tables gone, going to a menu and running a frame must still return.
  g_().loading.menuRecords = nullptr;
  g_().loading.menuItemRecords = nullptr;
  CGame::gotoMenu(3);
  frame({5});
  SUCCEED();
}

}  // namespace
