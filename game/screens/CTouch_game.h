#pragma once
// What the touch layer reads and changes of the rest of the game: the menus,
// the loading, the in-game flow, conversations, cinematics, minigames, the
// hero and the promotion screen. Every such access of the touch layer goes
// through here.

#include <cstdint>

#include "core/array.h"

class CHero;
class String;

namespace touchgame {

// ---- Checked element access (no report for an index outside the array) -----
inline int32_t intAt(IntArray* a, int32_t i) {
  return a && a->storage && i >= 0 && i < a->length ? a->elements()[i] : 0;
}
inline void setIntAt(IntArray* a, int32_t i, int32_t v) {
  if (a && a->storage && i >= 0 && i < a->length) a->elements()[i] = v;
}
template <class T>
T* rowAt(ObjectArray* a, int32_t i) {
  return a && a->storage && i >= 0 && i < a->length ? static_cast<T*>(a->elements()[i]) : nullptr;
}

// ---- Game state and frame ----------------------------------------------------
int32_t gameState();
int32_t gameSubState();
bool loadingDone();
// Asks the in-game screens to repaint the level under them.
void requestFullRedraw();

// ---- Menus -----------------------------------------------------------------------
int32_t currentMenu();
int32_t menuLayout();
int32_t menuRowCount();
int32_t listSize();
// The text of the current menu's first item; null when there is none.
String* firstMenuItemText();
// Selects menu row `row`: in the standard layout the current menu's list
// selection = its list scroll + row; in the others the selected row and the
// selection = row.
void selectMenuRow(int32_t row);

// ---- In game -----------------------------------------------------------------------
bool conversationActive();
int32_t conversationBox();
int32_t conversationOptionCount();  // 0..3
// Text id of option i; -1 when there is none.
int32_t conversationOptionTextId(int32_t i);
void setConversationOption(int32_t i);
bool cinematicRunning();
int32_t cinematicSkip();
int32_t hintKind();
int32_t renderMode();

// ---- Minigames -----------------------------------------------------------------------
int32_t minigame();
int32_t minigameState();
int32_t minigamePieces();  // the grid's pieces to place
// Square (column c, row r) of the grid; 0 when it cannot be read.
int32_t gridSquare(int32_t c, int32_t r);
// Piece p (0..8) is on the board.
bool gridPieceUsed(int32_t p);
void setGridCursor(int32_t column, int32_t row);
void setGridPicking(int32_t picking);
void setGridTrayCursor(int32_t piece);

// ---- The hero ----------------------------------------------------------------------------
CHero* hero();
int32_t heroPlane(CHero* h);
int32_t heroAnim(CHero* h);
int32_t heroPrevAnim(CHero* h);
bool heroDisguised(CHero* h);
int32_t heroGrabState(CHero* h);
int32_t heroGadget(CHero* h);
void setHeroGadget(CHero* h, int32_t gadget);
// Count of inventory row item; 0 when it cannot be read.
int32_t heroItemCount(CHero* h, int32_t item);
void heroSelectGadget(CHero* h, int32_t gadget);
void heroSelectWeapon(CHero* h, int32_t weapon);

// ---- Text ----------------------------------------------------------------------------------
String* levelString(int32_t id);
String* stringConstant(int32_t n);
// The game font (slot 6): its line spacing, and the height and widest line
// of a text wrapped in width px; 0 without the font or the text.
void setFontLineSpacing(int32_t spacing);
int32_t textHeight(String* text, int32_t width);
int32_t textWidth(String* text, int32_t width);

// ---- Promotion screen ----------------------------------------------------------------------
// One event for the promotion screen, on the thread running the frame: its
// stylus step (down, up or move by the pointer state) for a point in the
// view, or its pause or resume while it is the game's state.
void promotionEvent(int32_t kind, int32_t x, int32_t y);

}  // namespace touchgame
