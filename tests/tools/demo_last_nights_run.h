#pragma once
// The runs of the demo's last nights (the meeting, the server room, the
// docks and the tower): the nights' run fixture with a takedown that
// answers every prompt of the attack sequence with the key it asks for, as
// a player reads it off the screen (on the first difficulty every prompt
// is fire), and the check of the hints a run met.
#include <algorithm>
#include <vector>

#include "tests/tools/demo_night_run.h"

class DemoLastNightsRun : public DemoNightRun {
 protected:
  // Takes the guard at hand down from behind: fire starts the sequence,
  // each prompt is answered with its key. The keys asked, in order.
  std::vector<int32_t> takeDown(CEnemy* guard) {
    // The keypad key of each prompt: fire, up, left, right, down.
    static constexpr int32_t kPromptKeys[5] = {'5', '2', '4', '6', '8'};
    std::vector<int32_t> asked;
    const int held = heldFrames;
    CHero* h = hero();
    for (int i = 0; i < 60 && guard->state != CEnemy::kStateNeutralised; ++i) {
      int32_t key = '5';
      if (h->sequenceRunning && h->sequenceKeys) {
        const int32_t k = h->sequenceKeys->elements()[std::min(h->sequenceStep, 4)];
        if (k >= 0 && k < 5) {
          key = kPromptKeys[k];
          if (asked.size() < static_cast<size_t>(h->sequenceStep + 1)) asked.push_back(k);
        }
      }
      pressInSequence(guard, key);
      sequenceFrames(guard, 3);
    }
    EXPECT_GT(heldFrames, held) << "no sequence ever held the guard";
    return asked;
  }
  // The game started and booted to its main menu as a player reaches it:
  // the logo, the splash, no sound, the title passed.
  bool bootToMainMenu() {
    if (!startGame()) return false;
    runFrames(13);
    platform::advanceFakeTick(CGame::kLogoHoldMillis);
    runFrames(2);
    runFrames(104);
    if (g().screens.currentMenu != 0) return false;
    press('5');  // no sound
    runFrames(26);
    press('5');  // the title
    runFrames(8);
    return g().screens.currentMenu == 4;
  }
  // From the main menu, the night of the level started on the difficulty
  // as Continue starts it, up to its briefing's end.
  bool startFromMainMenu(int32_t level, int32_t difficulty) {
    if (!bootToMainMenu()) return false;
    playOn(difficulty);
    g().loading.currentLevel = level;
    CGame::setState(4);
    return briefingDone(level);
  }
  // The level's loading run to its briefing's end.
  bool briefingDone(int32_t level) {
    for (int i = 0; i < 30 && state() != 6; ++i) frame();
    runFrames(2);  // the loading starts
    for (int i = 0; i < 400 && !(state() == 6 && g().screens.loadDone); ++i) frame();
    return state() == 6 && g().screens.loadDone && g().loading.currentLevel == level;
  }
  // The night of the level played on the difficulty: its briefing, then
  // play.
  void startNightOn(int32_t level, int32_t difficulty) {
    ASSERT_TRUE(startGame());
    playOn(difficulty);
    runToLevel(level);
    ASSERT_TRUE(g().screens.loadDone);
    ASSERT_EQ(g().loading.currentLevel, level);
    ASSERT_TRUE(enterPlay());
  }
  // Sets the game's difficulty as a new game chosen on it does.
  void playOn(int32_t difficulty) {
    g().menus.difficulty = difficulty;
    g().menus.unlimitedItems = false;
  }
};
