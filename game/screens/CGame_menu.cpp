// Menus: the menu and item records, the lock rules, building the current
// menu, the two ways of moving a selection, the menu stack with going to a
// menu and going back, the option toggles, and the menu states' handler.
#include <algorithm>

#include "core/constants.h"
#include "core/string.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/framework/DLevel.h"
#include "game/screens/Pravo.h"
#include "game/screens/menu_support.h"

using namespace menus;

namespace {

// Item offsets of a special list's page, and of menu 18's.
constexpr int32_t kSpecialPage = 8;
constexpr int32_t kLevelChoicePage = 4;
constexpr int32_t kPulseMark = 94;
constexpr int32_t kToggleFrames = 673;

// The standard layout's intro and selected plates are restarted by a move.
void resetPlateAnims() {
  // Animations 15 and 18 are the selected plates of the standard list and of menu 18, so both
  // restart from their first frame on each move.
  if (ASpriteEx* s = sprite(kMenuSpriteSlot)) {
    s->resetAnim(15);
    s->resetAnim(18);
  }
}

// The pulse counters start over at the selection (not in the pause menu).
void markSelection(bool clearOthers) {
  // With clearOthers every pulse entry is zeroed before the selection's entry gets kPulseMark.
  // Setting menuScroll to 1 also restarts the offset that paintScrollingText derives from it.
  if (gameState() == 8) return;
  IntArray* pulse = game().tables.pulse;
  if (clearOthers && pulse) {
    for (int32_t i = 0; i < pulse->length; ++i) pulse->elements()[i] = 0;
  }
  setIntEntry(pulse, selection(), kPulseMark);
  screens().menuScroll = 1;
}

// Save byte 45 becomes 1, which opens rule-0 items in getItemLockState and makes leaving menu 6
// stop committing at once. Byte 46 holds the difficulty that menu 18 and the level list's ranks
// read. Callers write the save data themselves.
void writeNewGame(int32_t difficulty) {
  game().loading.currentLevel = 0;
  setSaveByte(45, 1);
  setSaveByte(46, difficulty);
}

// Each option answers to two item numbers. Both numbers of a pair act the same, except music
// turned on: item 20 starts the menu music, while 50 only plays a click.
void toggleOption() {
  CGame_ScreenStatics& s = screens();
  const int32_t item = selectedItem();
  switch (item) {
    case 19:
    case 49:
      s.soundOn = !s.soundOn;
      if (s.soundOn) CGame::playSoundOnce(kClickSound);
      break;
    case 20:
    case 50:
      s.musicOn = !s.musicOn;
      if (!s.musicOn) {
        CGame::stopMusic();
      } else if (item == 20) {
        CGame::playMusic(kMenuMusic, -1, true);
      } else {
        // soundOn is raised for this one click and then put back, so the effects setting the
        // player chose is left as it was.
        const bool effects = s.soundOn;
        s.soundOn = true;
        CGame::playSoundOnce(kClickSound);
        s.soundOn = effects;
      }
      break;
    case 21:
    case 51:
      // Bytes 51 and 52 flip between 0 and 1. menuLabel shows them as on while they are 0, so the
      // list is rebuilt after the write to show the new state.
      setSaveByte(51, saveByte(51) == 0 ? 1 : 0);
      if (saveByte(51) == 1) s.hintPopupTimer = 0;
      CGame::writeSaveData();
      CGame::buildMenuList();
      break;
    case 22:
    case 52:
      setSaveByte(52, saveByte(52) == 0 ? 1 : 0);
      CGame::writeSaveData();
      CGame::buildMenuList();
      break;
    default:
      break;
  }
}

// What leaving the current menu does; the target it leads to.
int32_t leaveMenu(int32_t current, int32_t target, bool& pushAtOnce) {
  // Runs what leaving the current menu does and returns the menu to enter, which is normally the
  // given target. Menu 0 instead always returns 1 and sets pushAtOnce, so gotoMenu pushes and
  // enters menu 1 even when the target was a toggle or back.
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  CGame* self = game().frame.instance;
  switch (current) {
    case 0:
      s.soundOn = m.soundAnswerYes;
      s.musicOn = m.soundAnswerYes;
      if (m.soundAnswerYes) CGame::playMusic(kMenuMusic, -1, true);
      pushAtOnce = true;
      return 1;
    case 6: {
      // Without a started game (save byte 45 is 0), the chosen difficulty is committed at once and
      // save bytes 200 to 209 are cleared. Otherwise it is only kept in pendingDifficulty for menu
      // 7 to apply.
      const int32_t chosen = self ? intEntry(self->listSelection, 6) : 0;
      m.pendingDifficulty = chosen;
      if (saveByte(45) == 0) {
        difficulty() = chosen;
        writeNewGame(chosen);
        for (int32_t i = 200; i <= 209; ++i) setSaveByte(i, 0);
        CGame::writeSaveData();
      }
      break;
    }
    case 7:
      unlimitedItems() = m.pendingDifficulty == 4;
      difficulty() = m.pendingDifficulty;
      writeNewGame(difficulty());
      CGame::writeSaveData();
      break;
    case 17:
      game().loading.currentLevel = 0;
      CGame::resetProgress();
      break;
    case 18:
      // The chosen row of menu 18 becomes the level. A saved difficulty of 4 plays as difficulty 2
      // with unlimited items.
      game().loading.currentLevel = self ? intEntry(self->listSelection, 18) : 0;
      if (saveByte(46) == 4) {
        difficulty() = 2;
        unlimitedItems() = true;
      } else {
        unlimitedItems() = false;
        difficulty() = saveByte(46);
      }
      break;
    default:
      break;
  }
  return target;
}

}  // namespace

// ---- Records and lock rules ------------------------------------------------------

int32_t CGame::menuRecordByte(int32_t m, int32_t k) {
  // Each menu has four bytes: header, layout, first item and item count, in the order
  // buildMenuList reads them. With 80 bytes the last valid menu is (80-4)/4 = 19, at bytes 76 to
  // 79. A missing table or a bad index reads 0.
  ByteArray* records = game().loading.menuRecords;
  if (!records || m < 0 || k < 0 || k > 3 || m > (records->length - 4) / 4) return 0;
  return records->elements()[4 * m + k];
}

int32_t CGame::menuItemByte(int32_t item, int32_t k) {
  ByteArray* items = game().loading.menuItemRecords;
  // Each item has eight bytes. With 160 bytes the last valid item is (160-8)/8 = 19, and a bad
  // index reads 0.
  if (!items || item < 0 || k < 0 || k > 7 || item > (items->length - 8) / 8) return 0;
  return items->elements()[8 * item + k];
}

int32_t CGame::getMenuItemTextId(int32_t item) {
  // Bytes 0 and 1 form a little-endian text id, masked so that signed bytes do not go negative.
  // Bytes 0x2C and 0x01 give 44 + 256 = 300.
  return (menuItemByte(item, 0) & 0xFF) + 256 * (menuItemByte(item, 1) & 0xFF);
}

int32_t CGame::getItemLockState(int32_t item, int32_t which) {
  // Layout 7 opens every item. position is the item's offset within its menu. Rule 2 opens offset
  // 2 only once save byte 45 is at least 3. Rules 3 and 4 lock an item rather than hide it.
  if (menu().menuLayout == 7) return kLockOpen;
  const int32_t position = item - menu().menuFirstItem;
  switch (menuItemByte(item, which)) {
    case 0:
      return saveByte(45) >= 1 ? kLockOpen : kLockHidden;
    case 2:
      return saveByte(45) > position ? kLockOpen : kLockHidden;
    case 3:
      return saveByte(47) >= position ? kLockOpen : kLockLocked;
    case 4:
      return saveByte(50) >= 13 ? kLockOpen : kLockLocked;
    case 5:
      return Pravo::isAvailable() ? kLockOpen : kLockHidden;
    case 6:
      return hasSavedProgress() ? kLockOpen : kLockHidden;
    case 7:
      return Pravo::findDirectLink() ? kLockOpen : kLockHidden;
    default:
      return kLockOpen;
  }
}

// ---- Building and moving -------------------------------------------------------------

void CGame::buildMenuList() {
  // Loads the menu's four record bytes; only layouts 0 and 7 go on to count rows. Hidden items are
  // dropped from rows, and each one before the selection moves its shown row up by one. With more
  // than eight rows and a selection of 11, menuTop becomes 8 and the shown row 3.
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  const int32_t current = s.currentMenu;
  m.menuHeader = menuRecordByte(current, 0);
  m.menuLayout = menuRecordByte(current, 1);
  m.menuFirstItem = menuRecordByte(current, 2);
  m.menuItemCount = menuRecordByte(current, 3);
  if (m.menuLayout != 0 && m.menuLayout != 7) return;
  int32_t shown = selection();
  int32_t rows = m.menuItemCount;
  for (int32_t i = 0; i < m.menuItemCount; ++i) {
    if (getItemLockState(m.menuFirstItem + i, 4) != kLockHidden) continue;
    --rows;
    if (i < selection()) --shown;
    // A hidden first item moves a zero selection to item 1.
    if (i == 0 && selection() == 0) selection() = 1;
  }
  shown = std::max(shown, 0);
  if (rows <= kSpecialPage) {
    s.menuTop = 0;
  } else if (selection() >= kSpecialPage) {
    s.menuTop = selection() / kSpecialPage * kSpecialPage;
    shown = selection() - s.menuTop;
  }
  s.menuSelectedRow = shown;
  m.menuRowCount = rows;
  // Layout 7 is always a two-row question with the second row selected, whatever the records say.
  if (m.menuLayout == 7) {
    s.menuTop = 0;
    selection() = 1;
    s.menuSelectedRow = 1;
    m.menuRowCount = 2;
    m.menuItemCount = 2;
  }
  markSelection(true);
}

void CGame::moveListSelection(int32_t step) {
  // The plate animations restart even when there is no list to move in.
  resetPlateAnims();
  CGame* self = game().frame.instance;
  const int32_t current = screens().currentMenu;
  if (!self || self->listSize <= 0) return;
  const int32_t size = self->listSize;
  int32_t selection = intEntry(self->listSelection, current);
  int32_t scroll = intEntry(self->listScroll, current);
  // Adding size first keeps the sum non-negative for a step of -1. For example, size 5, selection
  // 0 and step -1 give 4, and selection 4 with step 1 gives 0.
  selection = (selection + size + step) % size;
  if (selection < 0) selection += size;
  const int32_t shown = std::min(size, self->listVisibleRows);
  if (step > 0) {
    // Keeps the selection inside the visible window. For example, with 4 visible rows, scroll 0
    // and selection 4, scroll becomes 1. Wrapping round to 0 leaves scroll above the selection, so
    // it resets to 0.
    if (scroll + shown <= selection) {
      scroll = selection - shown + 1;
    } else if (scroll > selection) {
      scroll = 0;
    }
  } else if (step < 0) {
    if (scroll >= selection) {
      scroll = selection;
    } else if (scroll + shown <= selection) {
      scroll = selection - shown + 1;
    }
  }
  setIntEntry(self->listSelection, current, selection);
  setIntEntry(self->listScroll, current, std::max(scroll, 0));
}

void CGame::moveMenuSelection(int32_t step) {
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  const int32_t count = m.menuItemCount;
  // d is the change of visible row. At the top row going up it becomes rows-1, and at the bottom
  // going down it becomes 1-rows, so the row wraps.
  if (count < 2) return;
  const int32_t page = s.currentMenu == 18 ? kLevelChoicePage : kSpecialPage;
  const int32_t rows = m.menuRowCount;
  int32_t shown = s.menuSelectedRow;
  int32_t d = step;
  if (step == -1 && shown == 0) {
    d = rows - 1;
  } else if (step == 1 && shown == rows - 1) {
    d = 1 - rows;
  }
  // Hidden items are skipped; a list of nothing but hidden items stops
  // after one round.
  int32_t next = selection();
  for (int32_t tries = 0; tries < count; ++tries) {
    next += step;
    if (next >= count) next = 0;
    if (next < 0) next = count - 1;
    if (getItemLockState(m.menuFirstItem + next, 4) != kLockHidden) break;
  }
  selection() = next;
  if (rows > page) {
    // The selected row is at the bottom edge of the page. A step down scrolls by one and wraps to
    // 0 past rows-page. A wrap from the bottom, for example with 12 rows, page 8 and menuTop 4,
    // brings menuTop to the new selection, 0.
    if (shown + 1 >= s.menuTop + page) {
      if (d == 1) {
        if (++s.menuTop > rows - page) s.menuTop = 0;
      } else if (d < 0 && next < s.menuTop) {
        s.menuTop = next;
      }
    } else if (shown - 1 < s.menuTop) {
      if (d == -1) {
        if (--s.menuTop < 0) s.menuTop = rows - page;
      } else if (d > 0 && next >= s.menuTop + page) {
        s.menuTop = next - page + 1;
      }
    }
  }
  // For example, rows 5, shown row 0 and d 4 give row 4. The outer modulo keeps the result
  // non-negative.
  if (rows > 0) s.menuSelectedRow = ((shown + rows + d) % rows + rows) % rows;
  markSelection(false);
  m.menuScrolled = true;
  resetPlateAnims();
}

// ---- The stack -------------------------------------------------------------------------

void CGame::gotoMenu(int32_t target) {
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  // A fresh menu counts its frames from 0, which replays the entry of its rows. A toggle stays on
  // the same menu with a count of 673, so the painters' row gates (menuFrames greater than the
  // row) are passed at once.
  m.menuFrames = target == kMenuToggle ? kToggleFrames : 0;
  const int32_t current = s.currentMenu;
  bool pushAtOnce = false;
  // Leaving runs before the toggle and back checks, so its side effects happen for those targets
  // too.
  target = leaveMenu(current, target, pushAtOnce);
  if (!pushAtOnce) {
    if (target == kMenuToggle) {
      toggleOption();
      return;
    }
    if (target == kMenuBack) {
      // Leaving menu 15 with no pages available switches to state 3 before the stack is popped.
      if (current == 15 && Pravo::countAvailablePages() <= 0) setState(3);
      menuBack();
      return;
    }
  }
  // A stack of ten pairs is full: the menu is entered without a pair, so
  // going back from it returns past it.
  IntArray* stack = game().tables.menuStack;
  if (m.menuStackDepth >= 0 && m.menuStackDepth < kStackPairs) {
    setIntEntry(stack, 2 * m.menuStackDepth, current);
    setIntEntry(stack, 2 * m.menuStackDepth + 1, selection());
    ++m.menuStackDepth;
  }
  s.currentMenu = target;
  selection() = 0;
  // Entering menu 4 with a stored return row k selects k, or k+1 when item k is not open. The
  // stored row is used only once.
  if (target == 4) {
    const int32_t k = m.menuReturnRow;
    if (k > 0) {
      s.menuSelectedRow = k;
      const int32_t item = menuRecordByte(4, 2) + k;
      selection() = getItemLockState(item, 4) != kLockOpen ? k + 1 : k;
    }
    m.menuReturnRow = 0;
  }
  buildMenuList();
  // These run after buildMenuList, so they see the new menu's records. The records screen always
  // opens at difficulty 0.
  if (target == 13) {
    difficulty() = 0;
    initRecordsList();
  } else if (target == 12) {
    initTextPage();
  }
}

void CGame::menuBack() {
  CGame_Statics::Menus& m = menu();
  CGame_ScreenStatics& s = screens();
  m.menuFrames = 0;
  // Pops one pair. The depth is clamped, so at depth 0 the bottom pair is read again. For example,
  // pairs (1,2),(4,0) at depth 2 return to menu 4 with item 0 selected.
  if (m.menuStackDepth > 0) --m.menuStackDepth;
  IntArray* stack = game().tables.menuStack;
  const int32_t depth = std::clamp(m.menuStackDepth, 0, kStackPairs - 1);
  s.currentMenu = intEntry(stack, 2 * depth);
  selection() = intEntry(stack, 2 * depth + 1);
  buildMenuList();
  // In menu 11, when hidden items make the row count differ from the item count, the restored
  // selection is not reused and the list starts at 0.
  if (s.currentMenu == 11 && m.menuItemCount != m.menuRowCount) {
    selection() = 0;
    s.menuSelectedRow = 0;
  }
}

// ---- The menu states ----------------------------------------------------------------

void CGame::menuState(CGame* self) {
  CGame_ScreenStatics& s = screens();
  // Menu 8 and every layout but 0 take the special path. The standard list is painted with a
  // per-menu origin, horizontal step and row pitch.
  if (s.currentMenu != 8 && menu().menuLayout == 0) {
    updateMenu(self);
    if (gameState() == 7) {
      if (javax_microedition_lcdui_Graphics* g = game().frame.frameGraphics) {
        g->setClip(0, 0, kViewWidth, kViewHeight);
        g->setColor(0);
        g->fillRect(0, 0, kViewWidth, kViewHeight);
      }
    }
    if (s.currentMenu == 18) {
      paintMenu(self, 400, 278, 0, 77);
    } else if (s.currentMenu == 6) {
      paintMenu(self, 400, 243, -10, 85);
    } else {
      paintMenu(self, 400, 278, -10, 85);
    }
  } else {
    updateSpecialMenu(self);
    paintSpecialMenu(self);
  }
}

void CGame::menuStateForwarder(CGame* self) { menuState(self); }

// ---- Shared helpers -----------------------------------------------------------------

namespace menus {

int32_t saveByte(int32_t i) {
  ByteArray* save = game().tables.saveData;
  // Out of range or without save data this reads 0. setSaveByte keeps only the low eight bits
  // through its int8_t cast.
  return save && i >= 0 && i < save->length ? save->elements()[i] : 0;
}

void setSaveByte(int32_t i, int32_t value) {
  ByteArray* save = game().tables.saveData;
  if (save && i >= 0 && i < save->length) save->elements()[i] = static_cast<int8_t>(value);
}

int32_t intEntry(IntArray* a, int32_t i) { return a && i >= 0 && i < a->length ? a->elements()[i] : 0; }

void setIntEntry(IntArray* a, int32_t i, int32_t value) {
  if (a && i >= 0 && i < a->length) a->elements()[i] = value;
}

ASpriteEx* sprite(int32_t slot) {
  ObjectArray* sprites = screens().sprites;
  if (!sprites || slot < 0 || slot >= sprites->length) return nullptr;
  return static_cast<ASpriteEx*>(sprites->elements()[slot]);
}

// An empty or null side returns the other string unchanged, so no new string is built. Two nulls
// give null.
String* joined(String* a, String* b) {
  if (!a || a->length() == 0) return b;
  if (!b || b->length() == 0) return a;
  return a->concat(b);
}

String* menuLabel(int32_t textId, int32_t itemOffset, bool special) {
  String* text = CGame::lookupString(textId);
  // Ids 211 to 214 are the four toggles (sound, music, save bytes 51 and 52), followed by text 193
  // when on and 194 when off. Special lists put constant 137 between them and prefix ids 237 to
  // 249 with the name text 224+itemOffset.
  if (textId >= 211 && textId <= 214) {
    bool on = false;
    switch (textId) {
      case 211:
        on = screens().soundOn;
        break;
      case 212:
        on = screens().musicOn;
        break;
      case 213:
        on = saveByte(51) == 0;
        break;
      default:
        on = saveByte(52) == 0;
        break;
    }
    if (special) text = joined(text, getStringConstant(137));
    text = joined(text, CGame::lookupString(on ? 193 : 194));
  } else if (special && textId >= 237 && textId <= 249) {
    text = joined(CGame::lookupString(224 + itemOffset), text);
  }
  return joined(getStringConstant(1), text);
}

bool heroIsDead() { return false; }

bool minigameRunning() { return false; }

void resumeFromPause(bool special) {
  const int32_t level = game().loading.currentLevel;
  DLevel_Statics& d = getStaticClass()->DLevel;
  // A level outside the tables has no music (-1 asks for none).
  auto music = [level](IntArray* table) { return table && level >= 0 && level < table->length ? intEntry(table, level) : -1; };
  // minigameRunning is always false here, so the choice is between alarm music and level music. An
  // alarm in a special resume stops the music instead.
  if (minigameRunning()) {
    CGame::playMusic(7, -1, true);
  } else if (screens().alarmOn) {
    if (special) {
      CGame::stopMusic();
    } else {
      CGame::playMusic(music(d.alarmMusic), -1, true);
    }
  } else {
    CGame::playMusic(music(d.levelMusic), -1, true);
  }
  CGame::setState(7);
  // The stack is emptied, so the next menu entered starts a fresh back path.
  menu().menuStackDepth = 0;
}

}  // namespace menus
