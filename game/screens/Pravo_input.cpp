// Pravo: the state machine, key and stylus actions, the hit test, pausing,
// opening a chosen link and the record of a visit.
#include "core/classlib/java_lang_Thread.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "device/midlet/javax_microedition_midlet_MIDlet.h"
#include "device/rms/javax_microedition_rms_RecordStore.h"
#include "game/screens/Pravo.h"
#include "game/screens/Pravo_internal.h"

using namespace pravo;

namespace {

constexpr uint32_t kExceptionHandlers[] = {cid::java_lang_Exception, 1, 2, 0};
// The pause after the link is handed to the platform; exceptions from the request and from the
// sleep are caught separately.
constexpr int32_t kLinkPauseMs = 200;

bool isListPage(int32_t page) { return page == st().list0Page || page == st().list1Page; }

// Steps the current page by delta until an available page is reached.
void stepPage(int32_t delta) {
  // Wraps at both ends and stops at the first available page, after at most totalPages steps. If
  // only the current page is available, it comes back to it. Example: 7 pages, page 0, delta -1,
  // pages 6 and 5 unavailable: the search goes 6, 5, then stops at 4.
  Pravo_Statics& s = st();
  if (s.totalPages <= 0 || Pravo::countAvailablePages() <= 0) return;
  int32_t page = s.currentPage;
  for (int32_t n = 0; n < s.totalPages; ++n) {
    page += delta;
    if (page < 0) page = s.totalPages - 1;
    if (page >= s.totalPages) page = 0;
    if (flagAt(s.pageAvailable, page)) break;
  }
  s.currentPage = page;
  if (delta < 0) {
    s.leftArrowFlash = 1;
  } else {
    s.rightArrowFlash = 1;
  }
  s.firstRow = 0;
  s.selectedRow = 0;
  Pravo::enterPage();
}

void browse() {
  Pravo_Statics& s = st();
  // Up and down act only on list pages and scroll firstRow by one to keep the selection within
  // visibleRows. Choose sets a state that chooseLink handles on the next update.
  switch (s.action) {
    case Pravo::kActionUp:
      if (s.isListPage && s.selectedRow > 0) {
        --s.selectedRow;
        if (s.selectedRow < s.firstRow) --s.firstRow;
      }
      break;
    case Pravo::kActionDown:
      if (s.isListPage && s.selectedRow < s.rowCount - 1) {
        ++s.selectedRow;
        if (s.selectedRow - s.firstRow >= s.visibleRows) ++s.firstRow;
      }
      break;
    case Pravo::kActionPreviousPage:
      if (s.availablePageCount > 1) stepPage(-1);
      break;
    case Pravo::kActionNextPage:
      if (s.availablePageCount > 1) stepPage(1);
      break;
    case Pravo::kActionChoose:
    case Pravo::kActionTapChoose:
      s.state = Pravo::kStateLinkChosen;
      break;
    case Pravo::kActionBack:
      s.state = Pravo::kStateExit;
      break;
    default:
      break;
  }
}

void chooseLink() {
  Pravo_Statics& s = st();
  // List rows are packed, so selectedRow indexes listLinks directly.
  String* link = s.isListPage ? objectAt<String>(s.listLinks[s.currentList & 1], s.selectedRow)
                              : objectAt<String>(s.pageLinks, s.currentPage);
  if (hasText(link)) {
    // The state stays at link chosen; openLink takes pendingLink and moves the state on.
    s.pendingLink = Pravo::addLanguageParameter(link);
  } else {
    // Nothing to open: back to browsing rather than waiting for a link
    // that never comes.
    s.state = Pravo::kStateBrowsing;
  }
}

}  // namespace

// Returns true when the screen is done. Direct-link mode ignores the action. A kept action from a
// stylus release or a pause replaces a for this one update.
bool Pravo::update(int32_t a) {
  Pravo_Statics& s = st();
  if (s.directLinkMode) return !s.directLinkFound || s.state == kStateExit;
  if (!s.enabled) return true;
  if (s.keepAction) {
    s.keepAction = 0;
  } else {
    s.action = a;
  }
  switch (s.state) {
    case kStateLoading:
      // One load step runs per update until loadStep reaches loadStepCount. Because setPaused sets
      // loadStep to -1 on resume, loadStep(-1) runs before counting restarts at 0.
      if (s.loadStep >= s.loadStepCount) {
        rewrapTexts();
        s.state = kStateBrowsing;
        enterPage();
      } else {
        loadStep(s.loadStep);
      }
      ++s.loadStep;
      break;
    case kStateBrowsing:
      browse();
      break;
    case kStateExit:
      releaseResources(true);
      if (s.commandMode) {
        s.selectCommand = nullptr;
        s.backCommand = nullptr;
      }
      s.active = 0;
      return true;
    case kStateLinkChosen:
      chooseLink();
      break;
    default:
      break;
  }
  return false;
}

void Pravo::enterPage() {
  Pravo_Statics& s = st();
  const int32_t page = s.currentPage;
  // The title text index is the page number itself.
  s.titleTextIndex = page;
  s.selectedRow = 0;
  s.rowCount = 0;
  s.firstRow = 0;
  s.isListPage = 0;
  String* link = objectAt<String>(s.pageLinks, page);
  s.buttonShown = hasText(link) && !sameText(link, constant(19)) ? 1 : 0;
  if (isListPage(page)) {
    s.currentList = page == s.list0Page ? 0 : 1;
    s.isListPage = 1;
    s.buttonShown = 0;
  }
  // The kind-8 and kind-9 pages always show the button, even without a page link.
  if (page == s.kind8Page || page == s.kind9Page) s.buttonShown = 1;
  // Button text is textBase+10 on link pages and textBase+9 otherwise.
  s.buttonTextIndex = s.textBase + (pageKind(page) == kKindLink ? 10 : 9);
  if (s.isListPage) s.rowCount = intAt(s.listRowCounts, s.currentList);
}

void Pravo::openLink() {
  Pravo_Statics& s = st();
  String* link = s.pendingLink;
  if (!link) return;
  // Cleared before the request, so a repeated call does nothing.
  s.pendingLink = nullptr;
  // Only a web link goes to the browser; anything else (an empty link too) is
  // dropped as if the user had declined it, so the screen still moves on.
  javax_microedition_midlet_MIDlet* midlet = s.midlet;
  if (midlet && isOpenableLink(link)) {
    midlet->platformRequest(link);
    catchPending(1, kExceptionHandlers);
    java_lang_Thread::sleep(kLinkPauseMs);
    catchPending(1, kExceptionHandlers);
  }
  s.state = s.directLinkMode ? kStateExit : kStateBrowsing;
}

bool Pravo::isOpenableLink(String* link) {
  if (!hasText(link)) return false;
  String* lower = link->toLowerCase();
  if (!lower) return false;
  int32_t schemeEnd = 0;
  if (lower->startsWith(newStringFromCString("http://"))) {
    schemeEnd = 7;
  } else if (lower->startsWith(newStringFromCString("https://"))) {
    schemeEnd = 8;
  } else {
    return false;
  }
  if (link->length() <= schemeEnd) return false;
  for (int32_t i = 0; i < link->length(); ++i) {
    char16_t c = charAt(link, i);
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

// Opens the store named by constant 60 without creating it and saves its index. Only on
// RecordStoreNotFoundException is the store created, and it is then closed without writing
// anything.
void Pravo::recordVisit() {
  using Store = javax_microedition_rms_RecordStore;
  String* name = constant(60);
  if (!hasText(name)) return;
  Store* store = Store::openRecordStore(name, false);
  java_lang_Throwable* caught = nullptr;
  if (catchPending(1, kExceptionHandlers, &caught) == kNotThrown && store) {
    store->saveIndex();
    catchPending(1, kExceptionHandlers);
    store->closeRecordStore();
    catchPending(1, kExceptionHandlers);
    return;
  }
  // Only a store that does not exist yet is created.
  if (!caught || caught->classId != cid::javax_microedition_rms_RecordStoreNotFoundException) return;
  store = Store::openRecordStore(name, true);
  if (catchPending(1, kExceptionHandlers) == kNotThrown && store) {
    store->closeRecordStore();
    catchPending(1, kExceptionHandlers);
  }
}

void Pravo::setPaused(bool pause) {
  Pravo_Statics& s = st();
  if (pause) {
    // Only loading moves to the paused state. In any state, pausing clears the actions and sets
    // keepAction, so the next update uses action 0.
    if (s.state == kStateLoading) {
      s.stateBeforePause = s.state;
      s.state = kStatePaused;
    }
    s.action = 0;
    s.pressedAction = 0;
    s.keepAction = 1;
  } else if (s.state == kStatePaused) {
    s.loadStep = -1;
    s.state = s.stateBeforePause;
  }
}

void Pravo::commandAction(Object* command, Object*) {
  Pravo_Statics& s = st();
  if (!s.commandMode) return;
  // The value update returns is not used here.
  if (command && command == s.selectCommand.get()) {
    update(kActionChoose);
  } else if (command && command == s.backCommand.get()) {
    update(kActionBack);
  }
}

// ---- Stylus ------------------------------------------------------------------------

void Pravo::pointerPressed(int32_t x, int32_t y) {
  int32_t a = hitTest(x, y);
  // A press that hits nothing leaves the earlier pressed action in place.
  if (a != 0) st().pressedAction = a;
}

void Pravo::pointerDragged(int32_t x, int32_t y) {
  Pravo_Statics& s = st();
  // Each drag clears both actions and re-tests, so sliding off a target cancels it.
  s.action = 0;
  s.pressedAction = 0;
  int32_t a = hitTest(x, y);
  if (a != 0) s.pressedAction = a;
}

void Pravo::pointerReleased(int32_t x, int32_t y) {
  Pravo_Statics& s = st();
  int32_t a = hitTest(x, y);
  if (a != 0) {
    // The hit becomes the kept action, so the next update uses it instead of its own argument.
    s.action = a;
    s.keepAction = 1;
  }
  s.pressedAction = 0;
}

// Returns an action or 0; all bounds are strict, so edges miss. Tapping an unselected row selects
// it and returns 0, and a second tap chooses it. Example: with a width of 240, the row band is
// inset by 3 * (240 / 100) = 6 pixels on each side.
int32_t Pravo::hitTest(int32_t x, int32_t y) {
  Pravo_Statics& s = st();
  if (x < 1 || y < 1 || s.state == kStateLoading || !s.active) return 0;
  const int32_t sw = s.screenWidth;
  const int32_t sh = s.screenHeight;
  if (s.isListPage) {
    const int32_t z = widthOf(firstListIcon()) + w(5) + sw / 100 + sh * 5 / 100 + 1;
    bool inX = s.listX + 3 * (sw / 100) < x && x < s.listX - 3 * (sw / 100) + s.listWidth;
    for (int32_t k = 0, r = s.firstRow; r < s.firstRow + s.visibleRows; ++k, ++r) {
      if (inX && s.listTop + k * s.rowHeight < y && y < s.listTop + (k + 1) * s.rowHeight) {
        if (r == s.selectedRow) return kActionChoose;
        // Only rows the list has can be selected.
        if (r < s.rowCount) s.selectedRow = r;
        return 0;
      }
    }
    if (inX) inX = (3 * w(12)) / 2 + 2 < x && x < sw - (3 * w(12)) / 2 + 2;
    // The scroll arrows respond only when the list has more rows than are visible and the
    // selection can move that way.
    if (s.visibleRows < s.rowCount && inX) {
      if (s.selectedRow > 0 && s.upArrowY - (z - 2) / 2 < y && y < s.upArrowY + z - 2) return kActionUp;
      if (s.selectedRow < s.rowCount - 1 && s.downArrowY - (z - 2) / 2 < y && y < s.downArrowY + z - 2) {
        return kActionDown;
      }
    }
  } else {
    auto inside = [&](int32_t rx, int32_t ry, int32_t rw, int32_t rh) {
      return rx < x && x < rx + rw && ry < y && y < ry + rh;
    };
    if (inside(s.buttonX, s.buttonY, s.buttonWidth, s.buttonHeight) ||
        inside(s.itemX, s.itemY, s.itemWidth, s.itemHeight)) {
      return kActionTapChoose;
    }
  }
  // The page arrow bands lie around centreY on the left and right edges.
  const int32_t ay = s.centreY - h(7);
  if (ay < y && y < ay + 2 * h(7)) {
    if (0 < x && x < 2 * w(7)) return kActionPreviousPage;
    if (sw - 2 * w(7) < x && x < sw + w(7)) return kActionNextPage;
  }
  // In command mode, the soft keys are handled as commands, so the bottom band is not tested.
  if (s.commandMode) return 0;
  if (sh - 2 * h(13) <= y && y <= sh) {
    // The left soft key area returns 0 and the right one returns back.
    if (s.softKeyMarginLeft < x && x < s.softKeyMarginLeft + 2 * w(13)) return 0;
    if (sw - 2 * w(13) - s.softKeyMarginRight < x && x < sw - s.softKeyMarginRight) return kActionBack;
  }
  return 0;
}
