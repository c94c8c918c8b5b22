// The grid minigame: a 3x3 board whose squares take the pieces 1 to 9 so
// that every row and column adds up to 15. The game deals a random
// solution, fixes some of its pieces and hands the others to the player,
// who places them within 800 frames and must carry at least as many puzzle
// pieces as there are to place. Also the start shared with the code lock.
//
// The board is the game object's grid (int[3][3] by [column][row]: 0 empty,
// k a piece the player placed, -k a fixed piece) and gridMarks (entry k set
// while piece k + 1 is on the board; scratch flags during the deal).
#include <algorithm>
#include <cstdlib>

#include "core/array.h"
#include "core/constants.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/screens/CGame_hud.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// These accessors give the shared statics and the minigame fields inside the popups block.
CGame_Statics& game() { return getStaticClass()->CGame; }
CGame_Statics::Popups& mini() { return game().popups; }

enum GridState : int32_t { kDeal = 0, kPlay = 1, kSolved = 2, kOutOfTime = 3, kTooFewPieces = 4 };

constexpr int32_t kPieces = 9;
constexpr int32_t kTimerFrames = 800;
constexpr int32_t kMinigameMusic = 7;
constexpr int32_t kPuzzleSlot = 77;
constexpr int32_t kPieceIconSlot = 15;
constexpr int32_t kPieceIconFrame = 19;
constexpr int32_t kFire = 5;

// The board is the game object returned by popups::gameObject.
CGame* board() { return popups::gameObject(); }

// Square [column][row] of the board; null when the board is missing or short.
int32_t* square(CGame* game, int32_t column, int32_t row) {
  ObjectArray* grid = game ? game->grid : nullptr;
  // A negative or out-of-range index, a missing column array or a short column gives null.
  if (!grid || column < 0 || column >= grid->length || row < 0) return nullptr;
  auto* c = static_cast<IntArray*>(grid->elements()[column]);
  return c && row < c->length ? &c->elements()[row] : nullptr;
}

int32_t squareValue(CGame* game, int32_t column, int32_t row) {
  const int32_t* v = square(game, column, row);
  return v ? *v : 0;
}

void setSquare(CGame* game, int32_t column, int32_t row, int32_t value) {
  if (int32_t* v = square(game, column, row)) *v = value;
}

// Flag k of gridMarks (piece k + 1 on the board); a missing entry reads as set
// so that nothing is ever placed through it.
bool mark(CGame* game, int32_t k) {
  BoolArray* marks = game ? game->gridMarks : nullptr;
  if (!marks || k < 0 || k >= marks->length) return true;
  return marks->elements()[k] != 0;
}

void setMark(CGame* game, int32_t k, bool on) {
  BoolArray* marks = game ? game->gridMarks : nullptr;
  if (marks && k >= 0 && k < marks->length) marks->elements()[k] = on ? 1 : 0;
}

void clearMarks(CGame* game) {
  for (int32_t k = 0; k < kPieces; ++k) setMark(game, k, false);
}

// A piece is free when it lies in 0..8 and its flag is clear, which means it is not on the board.
bool isFreePiece(CGame* game, int32_t p) { return p >= 0 && p < kPieces && !mark(game, p); }

int32_t firstFreePiece(CGame* game) {
  for (int32_t p = 0; p < kPieces; ++p) {
    if (isFreePiece(game, p)) return p;
  }
  return -1;
}

// A random square or piece number 0..8 whose flag is still clear, then
// flagged.
int32_t drawUnflagged(CGame* game) {
  // This retries random numbers until one is unflagged, so the caller must leave at least one flag
  // clear. deal draws at most nine times after clearMarks.
  int32_t k;
  do {
    k = CGame::random(0, kPieces - 1);
  } while (mark(game, k));
  setMark(game, k, true);
  return k;
}

bool lineFlagged(CGame* game) {
  // Square k is column k % 3, row k / 3. The first three triples are the rows and the last three
  // are the columns.
  static constexpr int32_t kLines[6][3] = {{0, 1, 2}, {3, 4, 5}, {6, 7, 8}, {0, 3, 6}, {1, 4, 7}, {2, 5, 8}};
  for (const auto& line : kLines) {
    if (mark(game, line[0]) && mark(game, line[1]) && mark(game, line[2])) return true;
  }
  return false;
}

void deal(CGame* game) {
  CGame_Statics::Popups& m = mini();
  // The minigame fails at once, before anything is dealt, when fewer puzzle pieces are carried
  // than there are pieces to place.
  if (m.puzzlePieces < m.minigameParam) {
    m.minigameState = kTooFewPieces;
    return;
  }
  // A random solution.
  do {
    // A random arrangement of 1..9 is redrawn until every row and column sums to 15. Flags here
    // mark pieces already used.
    clearMarks(game);
    for (int32_t a = 0; a < 3; ++a) {
      for (int32_t b = 0; b < 3; ++b) setSquare(game, a, b, drawUnflagged(game) + 1);
    }
  } while (!CGame::isGridSolved());
  // The fixed squares: with 4 or more pieces to place no whole row or column
  // is fixed. A parameter outside 1..9 fixes all or none of the squares.
  const int32_t fixed = std::clamp(kPieces - m.minigameParam, 0, kPieces);
  do {
    clearMarks(game);
    for (int32_t n = 0; n < fixed; ++n) drawUnflagged(game);
  } while (m.minigameParam >= 4 && lineFlagged(game));
  for (int32_t k = 0; k < kPieces; ++k) {
    if (mark(game, k)) {
      // Flagged squares become fixed (negative), and their flags are cleared so gridMarks can be
      // reused for pieces.
      setSquare(game, k % 3, k / 3, -squareValue(game, k % 3, k / 3));
      setMark(game, k, false);
    }
  }
  for (int32_t a = 0; a < 3; ++a) {
    for (int32_t b = 0; b < 3; ++b) {
      const int32_t v = squareValue(game, a, b);
      if (v < 0) {
        // A fixed piece -7 flags entry 6, so piece 7 is never offered in the tray. Every other
        // square is emptied.
        setMark(game, -v - 1, true);
      } else {
        setSquare(game, a, b, 0);
      }
    }
  }
  game->gridColumn() = 1;
  game->gridRow() = 1;
  game->gridPicking() = 0;
  // The cursor starts on the centre square and nextPiece on the lowest free piece.
  game->gridNextPiece() = firstFreePiece(game);
  m.minigameTimer = kTimerFrames;
  m.minigameState = kPlay;
}

void play(CGame* game) {
  CGame_Statics::Popups& m = mini();
  // The timer drops before the test, so play ends on the frame it reaches 0.
  m.minigameTimer -= 1;
  if (m.minigameTimer < 1) {
    m.minigameState = kOutOfTime;
    return;
  }
  if (!game->gridPicking()) {
    int32_t& row = game->gridRow();
    int32_t& column = game->gridColumn();
    // Adding 2 mod 3 moves one step back with wrap-around, so the cursor goes from the top row to
    // the bottom row.
    if (CGame::isKeyPressed(1)) row = (row + 2) % 3;
    if (CGame::isKeyPressed(2)) row = (row + 1) % 3;
    if (CGame::isKeyPressed(3)) column = (column + 2) % 3;
    if (CGame::isKeyPressed(4)) column = (column + 1) % 3;
    if (CGame::isKeyPressed(kFire)) {
      const int32_t v = squareValue(game, column, row);
      // Fire on a placed piece takes it back to the tray; fire on a fixed piece does nothing.
      if (v > 0) {
        setMark(game, v - 1, false);
        setSquare(game, column, row, 0);
        game->gridNextPiece() = firstFreePiece(game);
      } else if (v == 0) {
        game->gridTrayCursor() = game->gridNextPiece();
        // With one piece or none left in the tray, it is placed directly; otherwise the tray opens
        // for picking.
        if (CGame::hasAtMostOneFreePiece()) {
          CGame::placePiece();
        } else {
          game->gridPicking() = 1;
        }
      }
    }
    return;
  }
  int32_t& cursor = game->gridTrayCursor();
  if (CGame::isKeyPressed(3)) cursor = CGame::prevFreePiece(cursor, cursor);
  if (CGame::isKeyPressed(4)) cursor = CGame::nextFreePiece(cursor, cursor);
  if (CGame::isKeyPressed(kFire)) {
    // Fire always leaves picking mode, even when placePiece placed nothing.
    CGame::placePiece();
    game->gridPicking() = 0;
  }
}

void anim(Graphics* g, int32_t a, int32_t x, int32_t y) {
  ASpriteEx::paintAnimUnlessPaused(popups::sprite(kPuzzleSlot), g, a, true, x, y, 0, 0, 0);
}

// Whether the three squares of a line are all occupied, and their sum.
bool lineFull(CGame* game, bool isColumn, int32_t i, int32_t* sum) {
  *sum = 0;
  for (int32_t j = 0; j < 3; ++j) {
    const int32_t v = isColumn ? squareValue(game, i, j) : squareValue(game, j, i);
    // The scan stops at the first empty square, leaving a partial sum. Fixed pieces count by
    // absolute value.
    if (v == 0) return false;
    *sum += std::abs(v);
  }
  return true;
}

}  // namespace

void CGame::startMinigame(int32_t kind, int32_t param) {
  CGame_Statics::Popups& m = mini();
  popups::minigame() = kind;
  // The state kDeal makes the next update deal a new board.
  m.minigameState = kDeal;
  m.minigameParam = param;
  // The lock's guards start unset.
  m.lastFireFrame = -1;
  m.lastMoveFrame = -1;
  popups::markTouchDirty();
  game().frame.stateChanged = true;
  playMusic(kMinigameMusic, -1, true);
}

void CGame::updateGridMinigame() {
  CGame* game = board();
  if (!game) return;
  CGame_Statics::Popups& m = mini();
  // kSolved ends the minigame with 0. Both failure states wait for fire and end it with -1;
  // running out of time also raises the alarm.
  switch (m.minigameState) {
    case kDeal:
      deal(game);
      break;
    case kPlay:
      play(game);
      break;
    case kSolved:
      popups::minigame() = 0;
      break;
    case kOutOfTime:
      if (isKeyPressed(kFire)) {
        raiseAlarm();
        popups::minigame() = -1;
      }
      break;
    case kTooFewPieces:
      if (isKeyPressed(kFire)) {
        playLevelMusic();
        popups::minigame() = -1;
      }
      break;
    default:
      break;
  }
}

bool CGame::isGridSolved() {
  CGame* game = board();
  for (int32_t i = 0; i < 3; ++i) {
    int32_t column = 0;
    int32_t row = 0;
    for (int32_t j = 0; j < 3; ++j) {
      // Absolute values let fixed pieces count, and an empty square adds 0. Only rows and columns
      // are checked. For example, 2 7 6 / 9 5 1 / 4 3 8 passes.
      column += std::abs(squareValue(game, i, j));
      row += std::abs(squareValue(game, j, i));
    }
    if (column != 15 || row != 15) return false;
  }
  return true;
}

void CGame::placePiece() {
  CGame* game = board();
  if (!game) return;
  const int32_t p = game->gridTrayCursor();
  const int32_t column = game->gridColumn();
  const int32_t row = game->gridRow();
  const int32_t v = squareValue(game, column, row);
  // A placement needs a free tray piece, an existing square and a square that is not fixed. A
  // piece already on the square returns to the tray.
  if (isFreePiece(game, p) && v >= 0 && square(game, column, row)) {
    if (v > 0) setMark(game, v - 1, false);
    setSquare(game, column, row, p + 1);
    setMark(game, p, true);
    game->gridPicking() = 0;
    // When the piece just placed was the next piece, nextPiece moves on to the following free one.
    if (p == game->gridNextPiece()) game->gridNextPiece() = nextFreePiece(p, p);
  }
  // Solved is tested on every call, even when nothing was placed.
  if (isGridSolved()) mini().minigameState = kSolved;
}

// The search runs at most once round the tray, so a start outside 0..8
// (the cursor on no piece) ends too.
int32_t CGame::nextFreePiece(int32_t from, int32_t start) {
  CGame* game = board();
  int32_t p = from;
  for (int32_t n = 0; n < kPieces; ++n) {
    // The value wraps from 8 to 0, and any value outside the range restarts at 0.
    p = p + 1 > kPieces - 1 || p + 1 < 0 ? 0 : p + 1;
    // Getting back to start means no other free piece exists, so the result is -1.
    if (p == start) return -1;
    if (isFreePiece(game, p)) return p;
  }
  return -1;
}

int32_t CGame::prevFreePiece(int32_t from, int32_t start) {
  CGame* game = board();
  int32_t p = from;
  for (int32_t n = 0; n < kPieces; ++n) {
    // The value wraps from 0 to 8, and any value outside the range restarts at 8.
    p = p - 1 < 0 || p - 1 > kPieces - 1 ? kPieces - 1 : p - 1;
    if (p == start) return -1;
    if (isFreePiece(game, p)) return p;
  }
  return -1;
}

bool CGame::hasAtMostOneFreePiece() {
  CGame* game = board();
  int32_t free = 0;
  for (int32_t p = 0; p < kPieces; ++p) free += isFreePiece(game, p) ? 1 : 0;
  return free <= 1;
}

void CGame::paintGridMinigame(Graphics* g) {
  CGame* game = board();
  if (!g || !game) return;
  const int32_t state = mini().minigameState;
  g->setClip(0, 0, kViewWidth, kViewHeight);
  // Failure states draw the game screen under the panel and show message 71 for time and 176 for
  // too few pieces. The deal state draws nothing.
  if (state == kOutOfTime || state == kTooFewPieces) {
    paintGameScreen(g);
    paintGridMinigamePanel(g, state == kOutOfTime);
    paintMessageBox(g, state == kOutOfTime ? 71 : 176, -1, 0);
    return;
  }
  if (state != kPlay && state != kSolved) return;
  paintGridMinigamePanel(g, true);
  for (int32_t c = 0; c < 3; ++c) {
    for (int32_t r = 0; r < 3; ++r) {
      const int32_t v = squareValue(game, c, r);
      // Fixed pieces use animations 14..22 and placed pieces 3..11. Squares sit 96 by 75 apart
      // from (288, 165), so column 2, row 1 is at (480, 240).
      if (v < 0) anim(g, -v + 13, 288 + 96 * c, 165 + 75 * r);
      if (v > 0) anim(g, v + 2, 288 + 96 * c, 165 + 75 * r);
    }
  }
  for (int32_t i = 0; i < 3; ++i) {
    int32_t sum = 0;
    // Full lines get marker 1 if they sum to 15 and marker 2 otherwise. Column markers sit above
    // the board and row markers at x 530.
    if (lineFull(game, true, i, &sum)) anim(g, sum == 15 ? 1 : 2, 288 + 96 * i, 111);
    if (lineFull(game, false, i, &sum)) anim(g, sum == 15 ? 1 : 2, 530, 160 + 75 * i);
  }
  if (!game->gridPicking()) anim(g, 12, 288 + 96 * game->gridColumn(), 165 + 75 * game->gridRow());
  g->setColor(0xD18528);
  // The bar shrinks with the timer; 400 frames left gives 70 of its 140 pixels.
  g->fillRect(330, 78, mini().minigameTimer * 140 / kTimerFrames, 5);
  g->setColor(0x00FF00);
  g->drawRect(330, 78, 140, 5);
}

void CGame::paintGridMinigamePanel(Graphics* g, bool normal) {
  CGame* game = board();
  CGame_Statics::Popups& m = mini();
  if (!g || !game) return;
  fillTranslucentRect(g, 0, 0, 800, 60, static_cast<int32_t>(0xFF0B1B1Bu));
  fillTranslucentRect(g, 0, 268, 800, 212, static_cast<int32_t>(0xFF0B1B1Bu));
  g->setColor(0x154A4A);
  g->drawLine(0, 60, 800, 60);
  g->drawLine(0, 268, 800, 268);
  ASpriteEx* font = getStaticClass()->CGame.spriteSlots.textFont;
  if (font) font->setPalette(0);
  const int32_t centred = Graphics::HCENTER | Graphics::VCENTER;
  if (normal) {
    if (String* text = lookupString(171); font && text) font->drawPage(g, text, 400, 23, 780, -1, -1, -1, centred, 0);
    // The tray is centred on x 400. For a parameter of 5 the first x is 280 and the pieces sit 60
    // apart, up to 520.
    const int32_t first = (860 - 60 * m.minigameParam) / 2;
    int32_t x = first;
    int32_t cursorX = first;
    const int32_t cursor = game->gridTrayCursor();
    for (int32_t p = 0; p < kPieces; ++p) {
      if (!isFreePiece(game, p)) continue;
      anim(g, p + 3, x, 440);
      // If the cursor is not on a free piece, the pick marker falls back to the first slot.
      if (p == cursor) cursorX = x;
      x += 60;
    }
    if (game->gridPicking()) anim(g, 13, cursorX, 440);
  } else {
    String* separator = getStringConstant(137);
    String* text = lookupString(173);
    // The failure text joins string 173, the required piece count and string 174 with separators.
    for (String* part : {separator, String::valueOfInt(m.minigameParam), separator, lookupString(174)}) {
      text = popups::joined(text, part);
    }
    if (font && text) font->drawPage(g, text, 400, 412, 780, -1, -1, -1, centred, 0);
    const int32_t pieces = m.puzzlePieces;
    String* carried = lookupString(175);
    if (pieces == 0) carried = popups::joined(carried, getStringConstant(149));
    // The carried text and the piece icons form one block, with the icons 25 pixels apart right
    // after the text.
    const int32_t x = 400 - 25 * pieces / 2;
    int32_t w = 0;
    if (font && carried) {
      font->drawPage(g, carried, x, 446, 800, -1, -1, -1, Graphics::HCENTER | Graphics::TOP, 0);
      w = font->getPageWidth(carried, 800);
    }
    if (ASpriteEx* icons = popups::sprite(kPieceIconSlot)) {
      for (int32_t i = 0; i < pieces; ++i) icons->paintFrame(g, kPieceIconFrame, x + (w + 10) / 2 + 25 * i, 446, 0, 0, 0);
    }
  }
  // Animation 0 is drawn at (220, 57) in both modes.
  anim(g, 0, 220, 57);
}
