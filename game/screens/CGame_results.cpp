// The level results (in-game sub-state 6): the statistics revealed row by
// row with their points and the total, the records the results keep in the
// save array, and the way on to the next level or the menus after the game.
#include <algorithm>
#include <cstdint>

#include "core/array.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/string_buffer.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/framework/save_notice.h"
#include "game/screens/Pravo.h"
#include "game/screens/ingame_statics.h"

namespace {

using Graphics = javax_microedition_lcdui_Graphics;
using namespace ingame;

// Rows appear one at a time, kFramesPerRow steps of the menuSelection counter each. The newest row
// shows its label at first, adds its value from phase 6 and its score from phase 12.
constexpr int32_t kRows = 11;
constexpr int32_t kFramesPerRow = 18;
constexpr int32_t kTimeRow = 9;
constexpr int32_t kItemsRow = 10;
// Added to the time row's product, which can then never fall below 0.
constexpr int32_t kTimeBonus = 8000;
constexpr int32_t kPointsPerItem = 100;
constexpr int32_t kLevels = 9;
constexpr int32_t kDifficultyColumns = 5;
// Best scores fill two save bytes, so a total above 65535 is stored as 65535.
constexpr int32_t kBestScoreMax = 0xFFFF;
constexpr int32_t kAllItemsOfDifficultyOne = 13;
constexpr int32_t kKeyFire = 5;
constexpr int32_t kAfterLevelState = 13;
constexpr int32_t kCollectionMenu = 25;
constexpr int32_t kNewGameAction = 2;
constexpr int32_t kRankIconSprite = 7;
constexpr int32_t kDark = 0x0E2222;
constexpr int32_t kLight = 0x1C4747;
constexpr uint32_t kCatchThrowable[] = {cid::java_lang_Throwable, 1, 2, 0};

// Save bytes of the records (L level, d difficulty column).
constexpr int32_t kProgressByte = 45;
// Record layout. itemsByte(3, 2) = 55 + 18 + 3 = 76. bestScoreByte(3, 2) = 100 + 30 + 4 = 134,
// using bytes 134 and 135. levelsFinishedByte(2) = 194.
constexpr int32_t kHighestDifficultyByte = 47;
constexpr int32_t kCollectionByte = 50;
int32_t itemsByte(int32_t l, int32_t d) { return 55 + 9 * d + l; }
int32_t bestScoreByte(int32_t l, int32_t d) { return 100 + 10 * l + 2 * d; }
int32_t levelsFinishedByte(int32_t d) { return 190 + 2 * d; }

// Committed value of statistic row i.
int32_t statValue(int32_t row) {
  // Reads element 0 of the row's int array. A missing table or a row out of range gives 0.
  ObjectArray* stats = game().tables.stats;
  if (!stats || row < 0 || row >= stats->length) return 0;
  return intAt(static_cast<IntArray*>(stats->elements()[row]), 0);
}

// Limits a 64-bit sum or product to the int32 range before it is drawn or stored.
int32_t clampToInt(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

String* text(int32_t id) { return CGame::lookupString(id); }

// String constant 1 (empty) followed by the pieces.
String* joined(std::initializer_list<String*> strings) {
  // Returns null if the buffer cannot be made; drawText then skips the text.
  StringBuffer* b = newStringBuffer(16);
  if (!b) return nullptr;
  b->appendString(getStringConstant(1));
  for (String* s : strings) b->appendString(s);
  return b->toString();
}
String* decimal(int32_t v) {
  StringBuffer* b = newStringBuffer(16);
  return b ? b->appendInt(v)->toString() : nullptr;
}
// Two digits: string constant 21 before a value below 10.
String* twoDigits(int32_t v) {
  StringBuffer* b = newStringBuffer(4);
  if (!b) return nullptr;
  return b->appendString(getStringConstant(v < 10 ? 21 : 1))->appendInt(v)->toString();
}

void drawText(ASpriteEx* font, Graphics* g, String* s, int32_t x, int32_t y, int32_t anchor) {
  if (font && s) font->drawString(g, s, x, y, -1, anchor);
}

void paintRow(Graphics* g, ASpriteEx* font, int32_t i, bool withValue, bool withScore) {
  // Row i's band starts at y = 56 + 30 * i, so row 10 starts at 356, and its text sits 8 pixels
  // lower.
  const int32_t y = 56 + 30 * i;
  const int32_t line = 64 + 30 * i;
  // Bands alternate dark and light, each with a one-pixel top edge in the other colour.
  g->setColor(i % 2 ? kDark : kLight);
  g->fillRect(5, y, 790, 26);
  g->setColor(i % 2 ? kLight : kDark);
  g->fillRect(5, y, 790, 1);
  drawText(font, g, text(263 + i), 20, line, Graphics::LEFT | Graphics::TOP);
  if (!withValue) return;
  const int32_t value = statValue(i);
  String* shown;
  if (i == kTimeRow) {
    // A negative time shows as 0. For example, 125 seconds shows minutes 2 and seconds 5, each
    // made two digits wide.
    const int32_t seconds = std::max(value, 0);
    shown = joined({twoDigits(seconds / 60), getStringConstant(134), twoDigits(seconds % 60)});
  } else if (i == kItemsRow) {
    // The items row shows the collected count, string constant 135, then the row's statistic.
    shown = joined({decimal(state().itemsCollected), getStringConstant(135), decimal(value)});
  } else {
    shown = joined({decimal(value)});
  }
  drawText(font, g, shown, 400, line, Graphics::RIGHT | Graphics::TOP);
  if (!withScore) return;
  // The items row prints its score with decimal(); every other row uses formatNumber.
  const int32_t score = CGame::resultRowScore(i);
  String* scoreText = i == kItemsRow ? joined({decimal(score)}) : CGame::formatNumber(score, false);
  drawText(font, g, scoreText, 785, line, Graphics::RIGHT | Graphics::TOP);
}

bool validRecordSlot(int32_t l, int32_t d) { return l >= 0 && l < kLevels && d >= 0 && d < kDifficultyColumns; }

// The title image (string constant 111) when it is not loaded yet; a
// failure leaves it missing and the way to the menus open.
void loadTitleImage() {
  CGame_ScreenStatics& s = screens();
  if (s.titleImage) return;
  javax_microedition_lcdui_Image* image = javax_microedition_lcdui_Image::createImageFromResource(getStringConstant(111));
  if (catchPending(1, kCatchThrowable) >= 0) image = nullptr;
  s.titleImage = image;
}

}  // namespace

// The time row scores value * weight + 8000, never below 0. For example, value 100 with weight -50
// gives 3000. The items row scores collected * 100 and ignores its statistic; other rows score
// value * weight. The sums are 64-bit before the clamp.
int32_t CGame::resultRowScore(int32_t row) {
  IntArray* points = game().tables.resultWeights;
  const int64_t value = statValue(row);
  if (row == kTimeRow) return clampToInt(std::max<int64_t>(0, value * intAt(points, row) + kTimeBonus));
  if (row == kItemsRow) return clampToInt(int64_t{state().itemsCollected} * kPointsPerItem);
  return clampToInt(value * intAt(points, row));
}

void CGame::resultsFrame(Graphics* g) {
  CGame_Statics& s = game();
  CGame_Statics::InGame& st = state();
  // n is the reveal counter of this screen. It is 0 only on the first frame, when the records are
  // written.
  const int32_t n = menuSelection();
  ASpriteEx* titleFont = s.spriteSlots.textFont;
  ASpriteEx* font = s.spriteSlots.titleFont;

  g->setClip(0, 0, kViewWidth, kViewHeight);
  g->setColor(0x071212);
  g->fillRect(0, 0, kViewWidth, kViewHeight);
  // The header band's height follows the page height of string 261 across the view; without a font
  // the band is 12 pixels high.
  const int32_t h = titleFont ? titleFont->getPageHeight(text(261), kViewWidth) : 0;
  fillStripedRect(g, 0, 4, kViewWidth, h + 12, kDark, 1, h + 12, kLight, false);
  if (titleFont) {
    titleFont->setPalette(0);
    drawText(titleFont, g, text(261), 400, 10, Graphics::HCENTER | Graphics::TOP);
    drawText(titleFont, g, text(262), 400, 33, Graphics::HCENTER | Graphics::TOP);
  }
  if (font) font->setPalette(0);

  int64_t total = 0;
  // The first frame sums every row for the records and paints no rows.
  if (n == 0) {
    for (int32_t i = 0; i < kRows; ++i) total += resultRowScore(i);
  } else {
    // For example, n = 40 gives revealed 2 and phase 4. Row 0 is complete, and row 1 is the
    // newest, showing only its label because 4 < 6.
    const int32_t revealed = n / kFramesPerRow;
    const int32_t phase = n % kFramesPerRow;
    for (int32_t i = 0; i < kRows && i < revealed; ++i) {
      const bool newest = i >= revealed - 1;
      const bool withValue = !newest || phase >= 6;
      const bool withScore = !newest || phase >= 12;
      paintRow(g, font, i, withValue, withScore);
      // Only rows whose score is shown count toward the total, so the total climbs as rows appear.
      if (withScore) total += resultRowScore(i);
    }
    drawText(font, g, text(274), 20, 456, Graphics::LEFT | Graphics::TOP);
    drawText(font, g, formatNumber(clampToInt(std::max<int64_t>(total, 0)), false), 785, 456,
             Graphics::RIGHT | Graphics::TOP);
  }
  // This is the figure the rank and records use; a negative sum counts as 0.
  const int32_t shownTotal = clampToInt(std::max<int64_t>(total, 0));

  if (n == 0) {
    // With unlimited items, the rank and records are kept under difficulty column 4.
    if (unlimitedItems()) difficulty() = 4;
    menuSelection() = 0;
    st.rankImproved = updateBestRank(level(), difficulty(), shownTotal);
    writeSaveData();
  }
  if (n < kResultsRevealed) {
    // A night whose progress did not reach the store says so on its results.
    if (n == 0 && !writeLevelRecords(shownTotal)) savenotice::showOnResults();
    // Fire jumps straight to kResultsRevealed, so every row is complete from the next frame on.
    menuSelection() = isKeyPressed(kKeyFire) ? kResultsRevealed : n + 1;
    return;
  }
  // The rank icon shows only when updateBestRank reported an improvement on the first frame.
  if (st.rankImproved) paintIconFrame(g, getLevelStat(level(), difficulty()), 400, 456, false);
  // The prompt blinks: it is shown for 5 frames out of every 10.
  if (s.frame.frameCount % 10 < 5 && titleFont) {
    titleFont->drawPage(g, text(260), 400, 398, kViewWidth, -1, -1, -1, Graphics::HCENTER | Graphics::VCENTER, 0);
  }
  // Any key after the full reveal goes on to the next level or the menus.
  if (anyKeyPressed()) leaveResults();
}

bool CGame::writeLevelRecords(int32_t total) {
  CGame_Statics::InGame& st = state();
  const int32_t l = level();
  const int32_t d = difficulty();
  if (validRecordSlot(l, d)) {
    const int32_t at = bestScoreByte(l, d);
    // The stored best is big-endian: the high byte comes first.
    const int32_t stored = (saveByte(at) & 0xFF) << 8 | (saveByte(at + 1) & 0xFF);
    // For example, a total of 70000 is stored as 65535.
    const int32_t score = std::min(total, kBestScoreMax);
    if (score > stored) {
      setSaveByte(at, score >> 8);
      setSaveByte(at + 1, score & 0xFF);
    }
    // Both of these bytes only rise. Finishing level index 3 makes them at least 4 and 5.
    if (saveByte(levelsFinishedByte(d)) < l + 1) setSaveByte(levelsFinishedByte(d), l + 1);
    if (saveByte(kProgressByte) < l + 2) setSaveByte(kProgressByte, l + 2);
    // A new items record is capped at the level's entry in collectionCaps.
    if (st.itemsCollected > saveByte(itemsByte(l, d))) {
      const int32_t most = std::min(st.itemsCollected, intAt(game().tables.collectionCaps, l));
      setSaveByte(itemsByte(l, d), most);
    }
    // Difficulty column 1 sums its items over all nine levels. A sum of 13 or more marks the
    // collection as complete, but announces it only if the save byte does not already hold 13.
    if (d == 1) {
      int32_t items = 0;
      for (int32_t k = 0; k < kLevels; ++k) items += saveByte(itemsByte(k, 1));
      if (items >= kAllItemsOfDifficultyOne) {
        st.collectionState = kAllItemsOfDifficultyOne;
        st.collectionUnlocked = saveByte(kCollectionByte) != kAllItemsOfDifficultyOne;
      }
    }
  }
  // The stored state only grows: a later results screen of another
  // difficulty keeps a collection unlocked.
  if (st.collectionState > saveByte(kCollectionByte)) setSaveByte(kCollectionByte, st.collectionState);
  // Returns writeSaveData's result; the first results frame shows the save notice when it is
  // false.
  return writeSaveData();
}

void CGame::leaveResults() {
  CGame_Statics::InGame& st = state();
  int32_t& l = level();
  // Advances the level; an increment that overflows to a negative value gives 0.
  l = l + 1 < 0 ? 0 : l + 1;
  finishLevelUnload();
  // With levels left to play, either the next level starts through state 6 or the collection menu
  // comes first.
  if (l < kLevels) {
    stopMusic();
    if (!st.collectionUnlocked) {
      startLevelTransition();
      setState(6);
      return;
    }
    loadTitleImage();
    setState(kAfterLevelState);
    // The notice stands before the next night: going on from it lands on
    // the new-game action, which starts the night the level now names.
    // Left to the action menu the player ran last, it would resume play in
    // the results (after a pause) or restart the night just left.
    CGame_Statics::Menus& m = game().menus;
    screens().currentMenu = kNewGameAction;
    m.menuSelection = 0;
    m.menuStackDepth = 0;
    gotoMenu(kCollectionMenu);
    st.collectionUnlocked = false;
    return;
  }
  // After the last level, menus 4, then 24 (when Pravo is enabled and has pages), then 15 are
  // opened in this order.
  setState(kAfterLevelState);
  gotoMenu(4);
  if (getStaticClass()->Pravo.enabled && Pravo::countAvailablePages() > 0) gotoMenu(24);
  gotoMenu(15);
  const int32_t d = difficulty();
  // Finishing difficulty 1 or 2 raises the highest-difficulty byte to d + 1 at most once, saves
  // it, and adds menu 16.
  if ((d == 1 || d == 2) && saveByte(kHighestDifficultyByte) < d + 1) {
    setSaveByte(kHighestDifficultyByte, d + 1);
    writeSaveData();
    gotoMenu(16);
  }
  if (st.collectionUnlocked) {
    gotoMenu(kCollectionMenu);
    st.collectionUnlocked = false;
  }
  loadTitleImage();
}

void CGame::paintIconFrame(Graphics* g, int32_t rank, int32_t x, int32_t y, bool alternative) {
  // Rank 0 draws nothing. Otherwise the animation is rank + 25, plus 3 for the alternative: rank 2
  // gives 27 or 30.
  if (rank == 0) return;
  ASpriteEx::paintAnimUnlessPaused(sprite(kRankIconSprite), g, rank + 25 + (alternative ? 3 : 0), true, x, y, 0, 0, 0);
}
