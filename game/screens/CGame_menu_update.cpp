// Menus: the per-frame input of the standard and the special layouts, the
// confirm transition, confirming an item, the actions of the action menus,
// and the two lists whose rows are not items (records, text page).
#include <algorithm>

#include "core/constants.h"
#include "core/string.h"
#include "game/framework/VtLibConfiguration.h"
#include "game/screens/Pravo.h"
#include "game/screens/menu_support.h"

using namespace menus;

namespace {

constexpr int32_t kKeyUp = 1;
constexpr int32_t kKeyDown = 2;
constexpr int32_t kKeyLeft = 3;
constexpr int32_t kKeyRight = 4;
constexpr int32_t kKeyFire = 5;
constexpr int32_t kKeyLeftSoft = 18;
constexpr int32_t kKeyRightSoft = 19;
constexpr int32_t kTextPageRows = 9;
constexpr int32_t kTitleIntroFrames = 15;
constexpr int32_t kTitleLeaveFrames = 6;
// Unload steps a promotion fallback runs at most (the machine has six).
constexpr int32_t kUnloadStepLimit = 16;

bool confirmPressed() { return CGame::isKeyPressed(kKeyLeftSoft) || CGame::isKeyPressed(kKeyFire); }

// Step 3 of both input steps: true while the confirm transition runs (the
// frame then does nothing else).
bool runTransition(CGame* self) {
  // The counter is 0 when idle; an input step sets it to 1. It rises once per frame, and on the
  // frame that finds kConfirmFrames it is cleared and menuConfirm runs. The confirm therefore
  // fires kConfirmFrames frames after the press, and it fires only once.
  CGame_ScreenStatics& s = screens();
  if (s.menuTransition <= 0) return false;
  if (s.menuTransition >= kConfirmFrames) {
    s.menuTransition = 0;
    CGame::menuConfirm(self);
  } else {
    ++s.menuTransition;
  }
  return true;
}

// The text page's scroll (also the records list's).
void scrollPage() {
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  // A list that fits on one page of nine rows ignores up and down entirely.
  if (m.menuRowCount <= kTextPageRows) return;
  if (CGame::isKeyRepeat(kKeyUp)) {
    // The top row is clamped at 0, but menuScrolled is still set when the list is already at the
    // top.
    s.menuTop = std::max(s.menuTop - 1, 0);
    m.menuScrolled = true;
  }
  if (CGame::isKeyRepeat(kKeyDown)) {
    // The top stops at menuItemCount - 9, so the last page shows the last nine rows; with 12 rows
    // menuTop reaches at most 3. Both init functions below set menuItemCount equal to
    // menuRowCount.
    if (s.menuTop < m.menuItemCount - kTextPageRows) ++s.menuTop;
    m.menuScrolled = true;
  }
}

// The end of the list, text and records steps: confirm or go back.
void confirmOrBack() {
  const int32_t item = selectedItem();
  // Confirm needs a left soft-key code on the selected item. A locked item swallows the press, so
  // the back key is not checked on that frame.
  if (leftCode(item) != CGame::kSoftKeyNone && confirmPressed()) {
    if (CGame::getItemLockState(item, 4) != CGame::kLockLocked) screens().menuTransition = 1;
    return;
  }
  if (rightCode(item) == CGame::kSoftKeyNone || !CGame::isKeyPressed(kKeyRightSoft)) return;
  // On the pause menu the right soft key resumes play instead of popping a menu.
  if (menu().menuFirstItem != kPauseMenuFirstItem) {
    CGame::menuBack();
  } else {
    resumeFromPause(true);
  }
}

// Enters the target of the menu's first item and runs it when it is an
// action menu.
void enterFirstTarget(CGame* self) {
  // Byte 5 of an item is its target menu. Layout 6 marks an action menu, whose action runs at
  // once.
  CGame::gotoMenu(CGame::menuItemByte(menu().menuFirstItem, 5));
  if (menu().menuLayout == 6) CGame::menuAction(self);
}

void updateTitle(CGame* self) {
  // The phases run 0 (reset) to 1 (intro, ended by any key or after 15 frames) to 2 (wait for
  // fire) to 3 (a six-frame exit). Phase 3 then enters the first item's target and returns to 0,
  // so the next visit replays the intro.
  switch (titlePhase()) {
    case 0:
      titlePhaseFrames() = 0;
      titlePhase() = 1;
      break;
    case 1:
      ++titlePhaseFrames();
      if (CGame::anyKeyPressed()) {
        titlePhaseFrames() = 0;
        titlePhase() = 2;
        // The click sounds only when a key cut the intro short, not when it timed out.
        CGame::playSoundOnce(kClickSound);
      } else if (titlePhaseFrames() >= kTitleIntroFrames) {
        titlePhase() = 2;
      }
      break;
    case 2:
      if (CGame::isKeyPressed(kKeyFire)) {
        titlePhaseFrames() = 0;
        titlePhase() = 3;
        if (!getStaticClass()->VtLibConfiguration.soundSingleChannel) CGame::playSoundOnce(kClickSound);
      }
      break;
    case 3:
      if (++titlePhaseFrames() >= kTitleLeaveFrames) {
        // The phase reads 4 while enterFirstTarget, and any action it runs, is in progress, and is
        // then forced back to 0.
        titlePhase() = 4;
        enterFirstTarget(self);
        titlePhase() = 0;
      }
      break;
    default:
      break;
  }
}

void updateScrollingText() {
  CGame_ScreenStatics& s = screens();
  // Holding down scrolls 9 per frame and holding up freezes the text; otherwise it advances 3 per
  // frame.
  if (CGame::isKeyHeld(kKeyDown)) {
    s.menuScroll += 9;
  } else if (!CGame::isKeyHeld(kKeyUp)) {
    s.menuScroll += 3;
  }
  const int32_t item = selectedItem();
  // Both soft keys start the confirm transition; the right one is tested first and ends the step.
  if (rightCode(item) != CGame::kSoftKeyNone && CGame::isKeyPressed(kKeyRightSoft)) {
    s.menuTransition = 1;
    return;
  }
  if (leftCode(item) == CGame::kSoftKeyNone) return;
  if (CGame::isKeyPressed(kKeyLeftSoft)) s.menuTransition = 1;
}

void updateQuestion(CGame* self) {
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  // Up and down only move the selection and end the frame, so confirm is not read on a frame that
  // moved.
  if (CGame::isKeyRepeat(kKeyUp)) {
    CGame::moveMenuSelection(-1);
    return;
  }
  if (CGame::isKeyRepeat(kKeyDown)) {
    CGame::moveMenuSelection(1);
    return;
  }
  const bool confirm = confirmPressed();
  // On menu 0 the yes answer is rewritten every frame, and it is true only on the frame that
  // confirms row 0.
  if (s.currentMenu == 0) m.soundAnswerYes = confirm && selection() == 0;
  if (confirm && selection() == 0) {
    enterFirstTarget(self);
    return;
  }
  // Back is allowed by the first item's right soft-key code, not by the selected item's.
  const bool back = rightCode(m.menuFirstItem) != CGame::kSoftKeyNone && CGame::isKeyPressed(kKeyRightSoft);
  if (back || (confirm && selection() == 1)) {
    // On menu 0 a no runs the confirm transition, and menuConfirm then sends menu 0 to kMenuBack.
    if (s.currentMenu == 0) {
      s.menuTransition = 1;
    } else {
      CGame::menuBack();
    }
    // Keys are cleared so the same press is not read again by the menu that follows.
    CGame::clearKeys();
  }
}

void openPromotion(CGame_ScreenStatics& s) {
  CGame_Statics& g = game();
  if (Pravo::isAvailable()) {
    // The unload starts at step 1, and one unload step runs right away before the sprites are
    // released.
    s.unloadStep = 1;
    CGame::unloadLevelStep();
    CGame::releaseLevelSprites(g.tables.levelKeepSprites);
    CGame::setState(10);
    Pravo::enter(CGame::lookupString(291), 0);
    // The row is remembered in menuReturnRow, and save byte 48 is written before leaving.
    menu().menuReturnRow = s.menuSelectedRow;
    CGame::stopMusic();
    setSaveByte(48, 1);
    CGame::writeSaveData();
    return;
  }
  // The entry is hidden when the module is unavailable; should it be
  // confirmed anyway, an unload under way is finished and the title
  // loaded again.
  for (int32_t i = 0; i < kUnloadStepLimit && s.unloadStep >= 1 && s.unloadStep <= 6; ++i) {
    if (CGame::unloadLevelStep()) break;
  }
  CGame::releaseLevelSprites(g.tables.levelKeepSprites);
  CGame::resetTitleLoading();
  CGame::setState(1);
}

}  // namespace

void CGame::updateMenu(CGame* self) {
  if (!self) return;
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  const int32_t current = s.currentMenu;
  // Leaving list 18 or list 6 resets the stored selection and scroll of both, so either reopens at
  // its top.
  if (current != self->listMenu && (self->listMenu == 18 || self->listMenu == 6)) {
    for (int32_t id : {18, 6}) {
      setIntEntry(self->listSelection, id, 0);
      setIntEntry(self->listScroll, id, 0);
    }
  }
  self->listMenu = current;
  self->listVisibleRows = current == 18 ? 4 : 3;
  ++m.menuFrames;
  if (runTransition(self)) return;

  int32_t size = 0;
  const int32_t capacity = self->listRowItems ? self->listRowItems->length : 0;
  // listRowItems maps visible rows to item offsets and skips hidden items, up to the array's
  // capacity. For example, with five items and item 2 hidden the rows are 0, 1, 3 and 4, and size
  // is 4.
  for (int32_t i = 0; i < m.menuItemCount && size < capacity; ++i) {
    if (getItemLockState(m.menuFirstItem + i, 4) != kLockHidden) setIntEntry(self->listRowItems, size++, i);
  }
  self->listSize = size;
  // A stored row past the end, left when items became hidden, resets the row and the scroll to 0.
  if (intEntry(self->listSelection, current) >= size) {
    setIntEntry(self->listSelection, current, 0);
    setIntEntry(self->listScroll, current, 0);
  }

  switch (highestPressedKey()) {
    case 1:
    case 8:
      moveListSelection(-1);
      break;
    case 2:
    case 14:
      moveListSelection(1);
      break;
    default:
      break;
  }

  const int32_t row = intEntry(self->listSelection, current);
  // The visible row is turned back into an item offset; an out-of-range row selects offset 0.
  selection() = row >= 0 && row < size ? intEntry(self->listRowItems, row) : 0;
  const int32_t item = selectedItem();
  if (leftCode(item) != kSoftKeyNone && confirmPressed()) {
    if (getItemLockState(item, 4) != kLockLocked) {
      // Confirming on menu 4 stops the music before the transition.
      if (current == 4) stopMusic();
      s.menuTransition = 1;
    }
    return;
  }
  if (rightCode(item) != kSoftKeyNone && isKeyPressed(kKeyRightSoft)) {
    if (m.menuFirstItem != kPauseMenuFirstItem) {
      menuBack();
    } else {
      resumeFromPause(false);
    }
  }
}

void CGame::updateSpecialMenu(CGame* self) {
  CGame_Statics::Menus& m = menu();
  if (runTransition(self)) return;
  switch (m.menuLayout) {
    case 5:
      if (isKeyPressed(kKeyLeft)) {
        // Adding 4 mod 5 steps back one level with wrap-around (0 becomes 4). The records list is
        // rebuilt for the new level.
        difficulty() = (difficulty() + 4) % 5;
        initRecordsList();
      } else if (isKeyPressed(kKeyRight)) {
        difficulty() = (difficulty() + 1) % 5;
        initRecordsList();
      } else {
        scrollPage();
      }
      confirmOrBack();
      break;
    case 4:
      scrollPage();
      confirmOrBack();
      break;
    case 0:
      // Up and down are ignored when the list has a single row.
      if (m.menuRowCount > 1) {
        if (isKeyRepeat(kKeyUp)) moveMenuSelection(-1);
        if (isKeyRepeat(kKeyDown)) moveMenuSelection(1);
      }
      confirmOrBack();
      break;
    case 1:
      updateTitle(self);
      break;
    case 3:
      updateScrollingText();
      break;
    case 7:
      updateQuestion(self);
      break;
    case 8:
      if (isKeyPressed(kKeyLeftSoft)) screens().menuTransition = 1;
      break;
    case 9:
      if (confirmPressed()) screens().menuTransition = 1;
      break;
    default:
      break;
  }
}

void CGame::menuConfirm(CGame* self) {
  const int32_t item = selectedItem();
  // If byte 7's lock state is hidden, the item goes to its alternative target in byte 6; otherwise
  // it goes to byte 5.
  int32_t target = getItemLockState(item, 7) == kLockHidden ? menuItemByte(item, 6) : menuItemByte(item, 5);
  // Menu 0 always goes back, whatever its item says.
  if (screens().currentMenu == 0) target = kMenuBack;
  gotoMenu(target);
  // Every target plays a click except item 50.
  if (selectedItem() != 50) playSoundOnce(kClickSound);
  if (menu().menuLayout == 6) menuAction(self);
}

void CGame::menuAction(CGame*) {
  CGame_Statics& g = game();
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  // An action menu is identified by its menu number; menu numbers without a case do nothing here.
  switch (s.currentMenu) {
    case 2:
      stopMusic();
      selection() = 0;
      m.menuReturnRow = 0;
      setState(4);
      break;
    case 3:
      g.frame.threadState = -1;
      break;
    case 9:
      openPromotion(s);
      break;
    case 10:
      if (Pravo::findDirectLink()) {
        stopMusic();
        Pravo::openDirectLinkPage();
        setState(10);
        m.menuReturnRow = s.menuSelectedRow;
      }
      break;
    case 26:
      resumeFromPause(false);
      break;
    case 27:
      // Stat 8 is recorded only when the hero is dead.
      if (heroIsDead()) recordStat(8);
      setState(9);
      break;
    case 28:
      if (heroIsDead()) recordStat(8);
      setState(7);
      g.frame.gameSubState = 2;
      break;
    case 29:
      // The title phase is set to 3 with its frames already at the limit, so the title's next
      // visit leaves at once.
      titlePhase() = 3;
      titlePhaseFrames() = kTitleLeaveFrames;
      setState(7);
      s.unloadStep = 1;
      g.frame.gameSubState = 4;
      break;
    default:
      break;
  }
  // The menu stack is emptied after every action, including menus with no case.
  m.menuStackDepth = 0;
}

void CGame::initRecordsList() {
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  s.menuTop = 0;
  selection() = 0;
  s.menuSelectedRow = 0;
  // Each difficulty level has a two-byte record slot from save byte 190; for example, level 3
  // reads byte 196.
  m.menuRowCount = saveByte(190 + 2 * difficulty());
  m.menuItemCount = m.menuRowCount;
}

void CGame::initTextPage() {
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  s.menuTop = 0;
  selection() = 0;
  s.menuSelectedRow = 0;
  ASpriteEx* font = game().spriteSlots.menuFont;
  String* text = lookupString(getMenuItemTextId(m.menuFirstItem));
  // The row count is the page's line count minus one at width 770; with no font or text it becomes
  // -1.
  const int32_t lines = font && text ? font->drawPage(game().frame.frameGraphics, text, 0, 0, 770, -1, -1, -1, 17, 3) : 0;
  m.menuRowCount = lines - 1;
  m.menuItemCount = m.menuRowCount;
}
