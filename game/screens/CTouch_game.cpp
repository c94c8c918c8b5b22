// What the touch layer reads and changes of the rest of the game. The
// values live where their areas keep them: the frame loop's and the
// screens' statics, the game object's menu tables and minigame fields, the
// hero, and (for what has no static of its own yet) CGame's touchShared
// group.
#include "game/screens/CTouch_game.h"

#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/screens/Pravo.h"

namespace touchgame {

namespace {

CGame_Statics& game() { return getStaticClass()->CGame; }
CGame_Statics::TouchShared& shared() { return game().touchShared; }
CGame* canvas() { return getStaticClass()->CTouch.canvas; }

// The game object's minigame values: the grid's cursor column and row, the
// picking flag and the tray cursor, in this order.
constexpr int32_t kGridColumn = 0;
constexpr int32_t kGridRow = 1;
constexpr int32_t kGridPicking = 2;
constexpr int32_t kGridTrayCursor = 3;

void setMinigameValue(int32_t k, int32_t v) {
  if (CGame* c = canvas()) c->minigameValues[k] = v;
}

ASpriteEx* font() { return game().spriteSlots.textFont; }

}  // namespace

// ---- Game state and frame ----------------------------------------------------

int32_t gameState() { return game().frame.gameState; }
int32_t gameSubState() { return game().frame.gameSubState; }
bool loadingDone() { return game().screens.loadDone; }
void requestFullRedraw() { game().frame.stateChanged = true; }

// ---- Menus -----------------------------------------------------------------------

int32_t currentMenu() { return game().screens.currentMenu; }
int32_t menuLayout() { return shared().menuLayout; }
int32_t menuRowCount() { return shared().menuRowCount; }

int32_t listSize() {
  CGame* c = canvas();
  return c ? c->menuValueA : 0;
}

String* firstMenuItemText() {
  ByteArray* items = game().loading.menuItemRecords;
  int32_t offset = shared().menuFirstItem * 8;
  if (!items || !items->storage || shared().menuFirstItem < 0 || offset + 1 >= items->length) return nullptr;
  int32_t id = static_cast<uint8_t>(items->elements()[offset]) + 256 * static_cast<uint8_t>(items->elements()[offset + 1]);
  return CGame::lookupString(id);
}

void selectMenuRow(int32_t row) {
  if (shared().menuLayout == 0) {
    CGame* c = canvas();
    int32_t menu = currentMenu();
    if (c) setIntAt(c->menuTableA, menu, intAt(c->menuTableB, menu) + row);
    return;
  }
  game().screens.menuSelectedRow = row;
  shared().menuSelection = row;
}

// ---- In game -----------------------------------------------------------------------

bool conversationActive() { return game().screens.conversationActive; }
int32_t conversationBox() { return shared().conversationBox; }

int32_t conversationOptionCount() {
  int32_t n = intAt(shared().conversationData, 4);
  return n < 0 ? 0 : n > 3 ? 3 : n;
}

int32_t conversationOptionTextId(int32_t i) {
  if (i < 0 || i >= conversationOptionCount()) return -1;
  return static_cast<int32_t>(static_cast<uint32_t>(intAt(shared().conversationData, 1 + i)) >> 16);
}

void setConversationOption(int32_t i) { shared().conversationOption = i; }

bool cinematicRunning() { return game().screens.cinematicTrack >= 0 && game().screens.cinematicFrame >= 0; }
int32_t cinematicSkip() { return shared().cinematicSkip; }
int32_t hintKind() { return game().screens.hintPopupTimer; }
int32_t renderMode() { return game().screens.renderMode; }

// ---- Minigames -----------------------------------------------------------------------

int32_t minigame() { return shared().minigame; }
int32_t minigameState() { return shared().minigameState; }
int32_t minigamePieces() { return shared().minigameParam; }

int32_t gridSquare(int32_t c, int32_t r) {
  CGame* g = canvas();
  return g ? intAt(rowAt<IntArray>(g->grid, c), r) : 0;
}

bool gridPieceUsed(int32_t p) {
  CGame* g = canvas();
  BoolArray* used = g ? g->gridMarks : nullptr;
  return used && used->storage && p >= 0 && p < used->length && used->elements()[p] != 0;
}

void setGridCursor(int32_t column, int32_t row) {
  setMinigameValue(kGridColumn, column);
  setMinigameValue(kGridRow, row);
}

void setGridPicking(int32_t picking) { setMinigameValue(kGridPicking, picking); }
void setGridTrayCursor(int32_t piece) { setMinigameValue(kGridTrayCursor, piece); }

// ---- The hero ----------------------------------------------------------------------------

CHero* hero() { return getStaticClass()->CActor.hero; }
int32_t heroPlane(CHero*) { return shared().heroPlane; }
int32_t heroAnim(CHero* h) { return h ? h->anim : 0; }
int32_t heroPrevAnim(CHero*) { return shared().heroPrevAnim; }
bool heroDisguised(CHero*) { return shared().heroDisguised != 0; }
int32_t heroGrabState(CHero*) { return shared().heroGrabState; }
int32_t heroGadget(CHero*) { return shared().heroGadget; }
void setHeroGadget(CHero*, int32_t gadget) { shared().heroGadget = gadget; }

int32_t heroItemCount(CHero* h, int32_t item) { return h ? intAt(rowAt<IntArray>(h->inventory, item), 0) : 0; }

void heroSelectGadget(CHero*, int32_t gadget) { shared().heroGadgetRequest = gadget; }
void heroSelectWeapon(CHero*, int32_t weapon) { shared().heroWeaponRequest = weapon; }

// ---- Text ----------------------------------------------------------------------------------

String* levelString(int32_t id) { return CGame::getLevelString(id); }
String* stringConstant(int32_t n) { return getStringConstant(n); }

void setFontLineSpacing(int32_t spacing) {
  if (ASpriteEx* f = font()) f->setLineSpacing(spacing);
}

int32_t textHeight(String* text, int32_t width) {
  ASpriteEx* f = font();
  return f && text ? f->getPageHeight(text, width) : 0;
}

int32_t textWidth(String* text, int32_t width) {
  ASpriteEx* f = font();
  return f && text ? f->getPageWidth(text, width) : 0;
}

// ---- Promotion screen ----------------------------------------------------------------------

int32_t promotionStylus(int32_t, int32_t x, int32_t y) { return Pravo::hitTest(x, y); }

}  // namespace touchgame
