// The code-lock minigame: three columns of eleven values; one value of one
// column is shown as the target, and the player moves a cursor to it and
// confirms. Each correct entry reveals its column and shows a target in the
// next column; after all three the lock opens. A wrong entry or the end of
// the 800 frames fails the mission.
#include "core/array.h"
#include "core/statics.h"
#include "core/string.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/screens/CGame_hud.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;

// game() reaches the CGame statics and mini() reaches their popups block. That block holds the
// minigame state, timer, frame counter and both input guards, which update, input and paint all
// share between calls.
CGame_Statics& game() { return getStaticClass()->CGame; }
CGame_Statics::Popups& mini() { return game().popups; }

// The state lives in mini().minigameState. Deal runs for one update and switches to play. Opened
// and failed are set during play and acted on by the next update.
enum LockState : int32_t { kDeal = 0, kPlay = 1, kOpened = 2, kFailed = 3 };

// The timer is also drawn as a bar 106 pixels wide scaled by this value: 400 frames left gives 400
// * 106 / 800 = 53 pixels.
constexpr int32_t kTimerFrames = 800;
constexpr int32_t kValues = 11;
constexpr int32_t kColumns = 3;
// Bits 0, 1 and 2 of the solved mask (1 | 2 | 4 = 7): the lock opens once every column's bit is
// set.
constexpr int32_t kAllColumns = 7;
// Both gaps are counted in updates of minigameFrame, which counts updates and not key events.
constexpr int32_t kMoveGap = 3;
constexpr int32_t kFireGap = 6;
constexpr int32_t kTimeOutText = 70;
constexpr int32_t kWrongText = 72;
constexpr int32_t kFailMusic = 8;
constexpr int32_t kMissionFailed = 5;
constexpr int32_t kLockSlot = 78;
constexpr int32_t kBoxColour = 0x003A02;

// The object whose lock fields hold the target, cursor column and value, solved mask and symbols.
// When it is null, both update and paint do nothing.
CGame* board() { return popups::gameObject(); }

// A guard frame blocks while it is set and fewer than gap updates have
// passed since it.
bool guarded(int32_t since, int32_t gap) { return since != -1 && mini().minigameFrame - since < gap; }

// One move of the cursor, unless the last one is too recent.
void move(int32_t& value, int32_t step, int32_t modulus) {
  CGame_Statics::Popups& m = mini();
  if (guarded(m.lastMoveFrame, kMoveGap)) return;
  // A step of modulus - 1 is one step back. With value 0, step 10 and modulus 11, the result is 10
  // % 11 = 10, so the cursor wraps to the last value. A value that starts in range stays in
  // 0..modulus-1.
  value = (value + step) % modulus;
  // A move at frame 10 blocks frames 11 and 12; the next move can come at frame 13.
  m.lastMoveFrame = m.minigameFrame;
}

// Leaves no guard armed (-1 never blocks) and restarts the frame count. Both ends of play call it:
// the wrong-entry path and the opened path.
void resetGuards() {
  CGame_Statics::Popups& m = mini();
  m.lastFireFrame = -1;
  m.lastMoveFrame = -1;
  m.minigameFrame = 0;
}

void confirm(CGame* lock) {
  CGame_Statics::Popups& m = mini();
  if (guarded(m.lastFireFrame, kFireGap)) return;
  // The target packs column * 100 + value. For example, 207 is column 2, value 7.
  const int32_t target = lock->lockTarget();
  // Any mismatch fails at once; there is no second try.
  if (lock->lockColumn() != target / 100 || lock->lockValue() != target % 100) {
    popups::failTextId() = kWrongText;
    resetGuards();
    m.minigameState = kFailed;
    return;
  }
  // The cursor column equals the target column here, so this sets the solved bit of the column
  // just entered.
  lock->lockSolved() |= 1 << lock->lockColumn();
  if (lock->lockSolved() == kAllColumns) {
    m.minigameState = kOpened;
    resetGuards();
    return;
  }
  // The next target sits in the following column, wrapping 2 to 0. Target 207 leads to column 0
  // and a random value. The first target's column is random, and each success moves one column on,
  // so three successes set three different bits.
  lock->lockTarget() = ((target / 100 + 1) % kColumns) * 100 + CGame::random(0, kValues - 1);
  // Only a correct entry arms the fire guard; the fail and open paths reset the guards instead.
  m.lastFireFrame = m.minigameFrame;
}

void play(CGame* lock) {
  CGame_Statics::Popups& m = mini();
  // The count falls before input is read. Starting at 800, the 800th play update reaches 0 and
  // fails without reading keys, so 799 updates accept input.
  m.minigameTimer -= 1;
  if (m.minigameTimer < 1) {
    popups::failTextId() = kTimeOutText;
    m.minigameState = kFailed;
    return;
  }
  // The else-if chain takes at most one action per update. Keys 1 and 2 step the value back and
  // forward, keys 3 and 4 do the same for the column, and key 5 confirms. Held keys repeat,
  // limited by the move guard.
  if (CGame::isKeyRepeat(1)) {
    move(lock->lockValue(), kValues - 1, kValues);
  } else if (CGame::isKeyRepeat(2)) {
    move(lock->lockValue(), 1, kValues);
  } else if (CGame::isKeyRepeat(3)) {
    move(lock->lockColumn(), kColumns - 1, kColumns);
  } else if (CGame::isKeyRepeat(4)) {
    move(lock->lockColumn(), 1, kColumns);
  } else if (CGame::isKeyPressed(5)) {
    confirm(lock);
  }
}

// Column i's symbol 0..8.
int32_t symbol(CGame* lock, int32_t column) { return (lock->lockSymbols() >> (8 * column)) & 0xFF; }

// Paints animation a of the sprite in slot kLockSlot at (x, y).
void anim(Graphics* g, int32_t a, int32_t x, int32_t y) {
  ASpriteEx::paintAnimUnlessPaused(popups::sprite(kLockSlot), g, a, true, x, y, 0, 0, 0);
}

}  // namespace

void CGame::updateCodeMinigame() {
  CGame* lock = board();
  if (!lock) return;
  CGame_Statics::Popups& m = mini();
  // The frame count advances in every state, so the guards measure whole updates.
  m.minigameFrame += 1;
  switch (m.minigameState) {
    // Clears the solved mask, refills the timer, picks the first target and three symbols, and
    // puts the cursor on column 0, value 0.
    case kDeal: {
      lock->lockSolved() = 0;
      m.minigameTimer = kTimerFrames;
      const int32_t column = random(0, kColumns - 1);
      lock->lockTarget() = column * 100 + random(0, kValues - 1);
      const int32_t r1 = random(0, 8);
      const int32_t r2 = random(0, 8);
      const int32_t r3 = random(0, 8);
      // Packs r3 in bits 0-7 (column 0), r2 in bits 8-15 (column 1) and r1 in bits 16-23 (column
      // 2), which is the layout symbol() reads back.
      lock->lockSymbols() = (r1 << 16) | (r2 << 8) | r3;
      lock->lockColumn() = 0;
      lock->lockValue() = 0;
      m.minigameState = kPlay;
      break;
    }
    case kPlay:
      play(lock);
      break;
    case kOpened:
      // These branches run on every update that finds the state. Opened sets minigame to 0; failed
      // plays the music, sets the mission-failed sub-state and sets minigame to -1.
      popups::minigame() = 0;
      break;
    case kFailed:
      playMusic(kFailMusic, 1, true);
      game().frame.gameSubState = kMissionFailed;
      popups::minigame() = -1;
      break;
    default:
      break;
  }
}

void CGame::paintCodeMinigameScreen(Graphics* g) {
  if (!g) return;
  // Only play and opened draw anything; deal and failed leave the screen as it is.
  g->setClip(0, 0, kViewWidth, kViewHeight);
  const int32_t state = mini().minigameState;
  if (state == kPlay || state == kOpened) paintCodeMinigame(g, false);
}

void CGame::paintCodeMinigame(Graphics* g, bool) {
  CGame* lock = board();
  if (!g || !lock) return;
  CGame_Statics::Popups& m = mini();
  // A top band 60 pixels high with lines at y = 60 and y = 480 frames the lock area.
  fillTranslucentRect(g, 0, 0, 800, 60, static_cast<int32_t>(0xFF0B1B1Bu));
  g->setColor(0x154A4A);
  g->drawLine(0, 60, 800, 60);
  g->drawLine(0, 480, 800, 480);
  ASpriteEx* font = game().spriteSlots.textFont;
  const int32_t centred = Graphics::HCENTER | Graphics::VCENTER;
  if (font) {
    font->setPalette(0);
    if (String* text = lookupString(177)) font->drawPage(g, text, 400, 14, 800, -1, -1, -1, centred, 0);
  }
  g->setColor(kBoxColour);
  g->fillRect(287, 102, 234, 228);
  // Animation 1 when the lock is opened, otherwise 0.
  anim(g, m.minigameState == kOpened ? 1 : 0, 227, 60);
  ASpriteEx* sprite = popups::sprite(kLockSlot);
  for (int32_t i = 0; i < kColumns; ++i) {
    // Columns sit 45 pixels apart at x = 349, 394 and 439. They use frames 2, 3 and 4, with the
    // sub-frame cycling through frameCount % 3.
    if (sprite) sprite->paintAFrame(g, i + 2, game().frame.frameCount % 3, 349 + 45 * i, 120, 0, 0, 0);
  }
  g->setColor(0xD18528);
  // The bar's width falls with the timer: 800 gives 106 pixels, 400 gives 53 and 0 gives 0.
  g->fillRect(347, 107, m.minigameTimer * 106 / kTimerFrames, 5);
  g->setColor(0x00FF00);
  g->drawRect(347, 107, 106, 5);
  for (int32_t i = 0; i < kColumns; ++i) {
    // A solved column is covered with the box colour and shows its symbol in all 11 rows at y =
    // 120 + 19 * v, so the last row is at 310.
    if (!(lock->lockSolved() & (1 << i))) continue;
    g->setColor(kBoxColour);
    g->fillRect(349 + 45 * i, 120, 29, 209);
    for (int32_t v = 0; v < kValues; ++v) anim(g, symbol(lock, i) + 5, 349 + 45 * i, 120 + 19 * v);
  }
  // The target cell is decoded from column * 100 + value. Target 207 gives x = 349 + 90 = 439 and
  // y = 120 + 133 = 253.
  const int32_t c = lock->lockTarget() / 100;
  const int32_t v = lock->lockTarget() % 100;
  g->setColor(kBoxColour);
  g->fillRect(349 + 45 * c, 120 + 19 * v, 29, 15);
  anim(g, symbol(lock, c) + 5, 349 + 45 * c, 120 + 19 * v);
  g->setColor(0xFF0000);
  // The red cursor outline is drawn after the target, so it stays on top when the two share a
  // cell.
  g->drawRect(349 + 45 * lock->lockColumn(), 120 + 19 * lock->lockValue(), 29, 15);
  if (font) {
    if (String* text = lookupString(178)) font->drawPage(g, text, 400, 455, 800, -1, -1, -1, centred, 0);
  }
}
