// What the touch layer reads and changes of the rest of the game, where
// those areas keep it: the frame loop's, screens', menus', conversation's,
// in-game and popups' statics, the game object's menu lists and minigame
// fields, the hero, and the promotion screen.
#include "game/screens/CTouch_game.h"

#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "game/screens/CTouch.h"
#include "game/screens/Pravo.h"

namespace touchgame {

namespace {

// Compared with gameState() below: the promotion screen's pause and resume take effect only while
// the game is in this state.
constexpr int32_t kPromotionState = 10;

CGame_Statics& game() { return getStaticClass()->CGame; }
// May be null; every helper that uses it returns 0, false or nothing when there is no canvas.
CGame* canvas() { return getStaticClass()->CTouch.canvas; }

// The text font used by the line spacing and text measuring helpers; they do nothing or return 0
// when it is missing.
ASpriteEx* font() { return game().spriteSlots.textFont; }

}  // namespace

// ---- Game state and frame ----------------------------------------------------

int32_t gameState() { return game().frame.gameState; }
int32_t gameSubState() { return game().frame.gameSubState; }
bool loadingDone() { return game().screens.loadDone; }
// Only raises the frame's state-changed flag, so the next frame repaints everything.
void requestFullRedraw() { game().frame.stateChanged = true; }

// ---- Menus -----------------------------------------------------------------------

int32_t currentMenu() { return game().screens.currentMenu; }
int32_t menuLayout() { return game().menus.menuLayout; }
int32_t menuRowCount() { return game().menus.menuRowCount; }

// 0 before a canvas exists, so code that builds zones from the list size builds none.
int32_t listSize() {
  CGame* c = canvas();
  return c ? c->listSize : 0;
}

// Item records are 8 bytes each, and the first two bytes hold the string id low byte first. For
// example, bytes 52, 18 give 52 + 256 * 18 = 4660. Returns null when there are no records, the
// first item is negative, or its two bytes lie past the array's end.
String* firstMenuItemText() {
  ByteArray* items = game().loading.menuItemRecords;
  int32_t first = game().menus.menuFirstItem;
  int32_t offset = first * 8;
  if (!items || !items->storage || first < 0 || offset + 1 >= items->length) return nullptr;
  int32_t id = static_cast<uint8_t>(items->elements()[offset]) + 256 * static_cast<uint8_t>(items->elements()[offset + 1]);
  return CGame::lookupString(id);
}

// Layout 0 keeps a per-menu selection that counts from the scroll. With a scroll of 3 and a
// touched row of 2, the selection becomes 5. Other layouts store the row itself in both the
// screen's and the menu's fields.
void selectMenuRow(int32_t row) {
  if (menuLayout() == 0) {
    CGame* c = canvas();
    int32_t menu = currentMenu();
    if (c) setIntAt(c->listSelection, menu, intAt(c->listScroll, menu) + row);
    return;
  }
  game().screens.menuSelectedRow = row;
  game().menus.menuSelection = row;
}

// ---- In game -----------------------------------------------------------------------

bool conversationActive() { return game().screens.conversationActive; }
int32_t conversationBox() { return game().conversation.conversationBox; }

// Clamped to 0..3, so 5 options read as 3 and -1 reads as 0; option indexes therefore stay within
// the three option words.
int32_t conversationOptionCount() {
  int32_t n = game().conversation.conversationData[4];
  return n < 0 ? 0 : n > 3 ? 3 : n;
}

int32_t conversationOptionTextId(int32_t i) {
  if (i < 0 || i >= conversationOptionCount()) return -1;
  // The text id is the upper 16 bits of the option's word, and the unsigned shift keeps it
  // non-negative. A word of 0x00070002 gives 7; an index outside the options gives -1.
  return static_cast<int32_t>(static_cast<uint32_t>(game().conversation.conversationData[1 + i]) >> 16);
}

void setConversationOption(int32_t i) { game().conversation.conversationOption = i; }

// Running only while both the track and its frame are non-negative.
bool cinematicRunning() { return game().screens.cinematicTrack >= 0 && game().screens.cinematicFrame >= 0; }
int32_t cinematicSkip() { return game().ingame.cinematicSkip; }
int32_t hintKind() { return game().screens.hintPopupTimer; }
int32_t renderMode() { return game().screens.renderMode; }

// ---- Minigames -----------------------------------------------------------------------

int32_t minigame() { return game().ingame.minigame; }
int32_t minigameState() { return game().popups.minigameState; }
int32_t minigamePieces() { return game().popups.minigameParam; }

// The grid holds one row array per column c, indexed by r.
int32_t gridSquare(int32_t c, int32_t r) {
  CGame* g = canvas();
  return g ? intAt(rowAt<IntArray>(g->grid, c), r) : 0;
}

// False for a missing array or a piece outside it, so callers may pass any index.
bool gridPieceUsed(int32_t p) {
  CGame* g = canvas();
  BoolArray* used = g ? g->gridMarks : nullptr;
  return used && used->storage && p >= 0 && p < used->length && used->elements()[p] != 0;
}

void setGridCursor(int32_t column, int32_t row) {
  if (CGame* g = canvas()) {
    g->gridColumn() = column;
    g->gridRow() = row;
  }
}

void setGridPicking(int32_t picking) {
  if (CGame* g = canvas()) g->gridPicking() = picking;
}

void setGridTrayCursor(int32_t piece) {
  if (CGame* g = canvas()) g->gridTrayCursor() = piece;
}

// ---- The hero ----------------------------------------------------------------------------

CHero* hero() { return getStaticClass()->CActor.hero; }
// Each hero reader returns 0 or false when there is no hero, and each hero writer does nothing.
int32_t heroPlane(CHero* h) { return h ? h->paintLayerOverride : 0; }
int32_t heroAnim(CHero* h) { return h ? h->anim : 0; }
int32_t heroPrevAnim(CHero* h) { return h ? h->prevAnim : 0; }
bool heroDisguised(CHero* h) { return h && h->disguised != 0; }
int32_t heroGrabState(CHero* h) { return h ? h->grabState : 0; }
int32_t heroGadget(CHero* h) { return h ? h->gadget : 0; }

void setHeroGadget(CHero* h, int32_t gadget) {
  if (h) h->gadget = gadget;
}

// An item's count is the first entry of its inventory row.
int32_t heroItemCount(CHero* h, int32_t item) { return h ? intAt(rowAt<IntArray>(h->inventory, item), 0) : 0; }

void heroSelectGadget(CHero* h, int32_t gadget) {
  if (h) h->selectGadget(gadget);
}

void heroSelectWeapon(CHero* h, int32_t weapon) {
  if (h) h->selectWeapon(weapon);
}

// ---- Text ----------------------------------------------------------------------------------

String* levelString(int32_t id) { return CGame::getLevelString(id); }
String* stringConstant(int32_t n) { return getStringConstant(n); }

void setFontLineSpacing(int32_t spacing) {
  if (ASpriteEx* f = font()) f->setLineSpacing(spacing);
}

// Both measures return 0 when the font or the text is missing.
int32_t textHeight(String* text, int32_t width) {
  ASpriteEx* f = font();
  return f && text ? f->getPageHeight(text, width) : 0;
}

int32_t textWidth(String* text, int32_t width) {
  ASpriteEx* f = font();
  return f && text ? f->getPageWidth(text, width) : 0;
}

// ---- Promotion screen ----------------------------------------------------------------------

void promotionEvent(int32_t kind, int32_t x, int32_t y) {
  // Runs on the game thread, through deliverPromotionEvents. The three pointer states go to the
  // screen's matching stylus handler, and unknown kinds are ignored.
  switch (kind) {
    case CTouch::kPressed:
      Pravo::pointerPressed(x, y);
      break;
    case CTouch::kReleased:
      Pravo::pointerReleased(x, y);
      break;
    case CTouch::kDragged:
      Pravo::pointerDragged(x, y);
      break;
    case CTouch::kPromotionPause:
    case CTouch::kPromotionResume:
      // The screen pauses only while it is the game's state.
      if (gameState() == kPromotionState) Pravo::setPaused(kind == CTouch::kPromotionPause);
      break;
    default:
      break;
  }
}

}  // namespace touchgame
