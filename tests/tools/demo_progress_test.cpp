// The progress across the demo's nine nights, kept by the game's own save
// operations in the real record store of a temporary install folder: each
// night in turn is started as a player starts it (New game for the first,
// Continue for the others, which offers every night reached), finished to
// its results, which write the records, and then the program ends; the
// next start reads what it wrote. A better score replaces a night's best,
// a lesser one does not; the records page lists every night finished.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/tools/demo_last_nights_run.h"

namespace {

constexpr int32_t kLevels = demo::kLevelCount;

class DemoNightProgress : public DemoLastNightsRun {
 protected:
  int8_t saveByte(int32_t i) const { return g().tables.saveData->elements()[i]; }
  // The best score of the level on Easy, as the records keep it.
  int32_t bestScore(int32_t level) const {
    const int32_t k = 100 + 10 * level;
    return (saveByte(k) & 0xFF) << 8 | (saveByte(k + 1) & 0xFF);
  }
  // The rows of the current list: the shown items' text ids.
  std::vector<int32_t> listTexts() const {
    std::vector<int32_t> out;
    for (int32_t r = 0; r < game->listSize; ++r) {
      out.push_back(CGame::menuItemByte(g().menus.menuFirstItem + game->listRowItems->elements()[r], 0) & 0xFF);
    }
    return out;
  }
  // The main menu's row chosen with the keys (down from the first row).
  void chooseMainMenuRow(int32_t row) {
    for (int32_t i = 0; i < row; ++i) press('8');
    press('5');
    runFrames(6);
  }
  // The night of the level started from the main menu: New game on Easy
  // for the first night, else Continue and its row; the rows Continue
  // offered, by text id.
  std::vector<int32_t> startNight(int32_t level) {
    std::vector<int32_t> offered;
    if (level == 0 && !CGame::hasSavedProgress()) {
      chooseMainMenuRow(0);
      EXPECT_EQ(g().screens.currentMenu, 6);
      press('5');  // Easy
    } else {
      chooseMainMenuRow(1);
      EXPECT_EQ(g().screens.currentMenu, 18) << "Continue";
      runFrames(10);
      offered = listTexts();
      for (int32_t i = 0; i < level; ++i) press('8');
      press('5');
    }
    EXPECT_TRUE(briefingDone(level)) << "night " << level << " did not start";
    EXPECT_TRUE(enterPlay());
    return offered;
  }
  // The night ended at its end zone (the nights' own runs play them), with
  // the ledger page nearest the start taken first when asked; the results
  // count up and write the records.
  void endNight(bool takeFirstPage) {
    const int32_t level = g().loading.currentLevel;
    if (takeFirstPage) {
      ASSERT_TRUE(holdUntil('6', [&] { return g().ingame.itemsCollected == 1; }, 200));
    }
    CActor_Statics& a = getStaticClass()->CActor;
    CActor* end = nullptr;
    for (int32_t i = 0; i < a.actorCount && !end; ++i) {
      CActor* o = actor(i);
      if (o && o->actorType == demo::type::kZone && o->anim == 4) end = o;
    }
    ASSERT_NE(end, nullptr) << "night " << level << " has no end";
    // The play clock put where the night's time row must show a known
    // time (the runs' frames do not move it): under ten and over, minutes
    // and seconds, the milliseconds cut off.
    const KnownTime& known = kKnownTimes[static_cast<size_t>(level)];
    g().frame.playTime = known.ms;
    a.hero->setPosition(end->x, end->y);
    for (int i = 0; i < 150 && subState() != 6; ++i) frame();
    ASSERT_EQ(subState(), 6) << "night " << level << " did not end";
    for (int i = 0; i < 300 && g().menus.menuSelection < 216; ++i) frame();
    ASSERT_GE(g().menus.menuSelection, 216);
    expectPagesAgree();
    // Put at the end, the hero passed everything by: every guard of the
    // night still standing, every sweeping lamp whole, no fight, alarm or
    // retry; the first page only when it was taken.
    int32_t guards = 0;
    int32_t lamps = 0;
    for (int32_t i = 0; i < a.actorCount; ++i) {
      const CActor* o = actor(i);
      guards += o && o->actorType == demo::type::kGuard;
      lamps += o && o->actorType == kSweepingLamp;
    }
    expectResultsRows(
        {.standing = guards, .lampsSweeping = lamps, .time = known.shown, .pagesFound = takeFirstPage ? 1 : 0});
  }
  struct KnownTime {
    int64_t ms;
    ShownTime shown;
  };
  static constexpr std::array<KnownTime, 9> kKnownTimes{{
      {9'999, {9, "00:09", "7,910"}},
      {65'400, {65, "01:05", "7,350"}},
      {600'000, {600, "10:00", "2,000"}},
      {59'999, {59, "00:59", "7,410"}},
      {61'000, {61, "01:01", "7,390"}},
      {1'000, {1, "00:01", "7,990"}},
      {119'999, {119, "01:59", "6,810"}},
      {129'500, {129, "02:09", "6,710"}},
      {754'321, {754, "12:34", "460"}},
  }};
  static constexpr int16_t kSweepingLamp = 84;
};

TEST_F(DemoNightProgress, EachNightStartsFromTheProgressTheNightBeforeSaved) {
  std::vector<int32_t> best(kLevels, 0);
  for (int32_t level = 0; level < kLevels; ++level) {
    SCOPED_TRACE("night " + std::to_string(level + 1));
    ASSERT_TRUE(bootToMainMenu());
    EXPECT_EQ(CGame::hasSavedProgress(), level > 0);
    if (level > 0) {
      // What the night before wrote is there after the restart.
      EXPECT_EQ(saveByte(45), level + 1);
      EXPECT_EQ(saveByte(190), level);
      EXPECT_EQ(bestScore(level - 1), best[static_cast<size_t>(level - 1)]);
    }
    const std::vector<int32_t> offered = startNight(level);
    ASSERT_FALSE(HasFatalFailure());
    if (level > 0) {
      std::vector<int32_t> reached;
      for (int32_t n = 0; n <= level; ++n) reached.push_back(237 + demo::levelTextSlot(n));
      EXPECT_EQ(offered, reached) << "Continue offers the nights reached, each once";
    }
    EXPECT_EQ(g().menus.difficulty, 0);
    endNight(false);
    ASSERT_FALSE(HasFatalFailure());
    best[static_cast<size_t>(level)] = bestScore(level);
    EXPECT_GT(best[static_cast<size_t>(level)], 0);
    EXPECT_EQ(saveByte(5 * level), CGame::computeRank(CGame::levelSlot(level), 0, best[static_cast<size_t>(level)]))
        << "the rank of the score on Easy";
    EXPECT_EQ(saveByte(45), level + 2);
    EXPECT_EQ(saveByte(190), level + 1);
    endProgram();
  }

  // Night one again, its first ledger page taken: 100 points more, a new
  // best; then once more without it: the best and its page stay.
  for (bool page : {true, false}) {
    SCOPED_TRACE(page ? "night one with a page" : "night one without");
    ASSERT_TRUE(bootToMainMenu());
    startNight(0);
    ASSERT_FALSE(HasFatalFailure());
    endNight(page);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(bestScore(0), best[0] + 100);
    EXPECT_EQ(saveByte(55), 1) << "the most pages found";
    EXPECT_EQ(saveByte(45), kLevels + 1) << "the progress never falls back";
    EXPECT_EQ(saveByte(190), kLevels);
    endProgram();
  }
  best[0] += 100;

  // The records page: a row for each night finished on Easy, with its
  // best score, pages and rank as the save holds them.
  ASSERT_TRUE(bootToMainMenu());
  chooseMainMenuRow(4);
  ASSERT_EQ(g().screens.currentMenu, 13);
  EXPECT_EQ(g().menus.difficulty, 0);
  EXPECT_EQ(g().menus.menuItemCount, kLevels);
  for (int32_t level = 0; level < kLevels; ++level) {
    EXPECT_EQ(bestScore(level), best[static_cast<size_t>(level)]) << "night " << level + 1;
    EXPECT_GT(saveByte(5 * level), 0) << "night " << level + 1 << " has rank stars";
  }
  EXPECT_EQ(saveByte(55), 1);
  // Right: the next difficulty's page, where no night was finished.
  press('6');
  runFrames(2);
  EXPECT_EQ(g().menus.difficulty, 1);
  EXPECT_EQ(g().menus.menuItemCount, 0);
}

}  // namespace
