// The demo's words where the game draws them, read back through the game's
// own text packs.
//
// Every text the game names by its id outside the nights' own texts (the
// screens' titles, prompts, labels and soft keys, the HUD's word, the
// notices of pick-ups and checkpoints, the failures, the results, the
// menus' rows and their lock hints) holds the words meant for the place
// that shows it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/constants.h"
#include "core/string.h"
#include "tests/tools/demo_night_run.h"

namespace {

// ---- The words at their places ---------------------------------------------------

// A text id the game draws, where it draws it and the words meant there.
struct Place {
  int32_t id;
  const char* where;
  const char* words;
};

const Place kPlaces[] = {
    // The splash, the title and the night's loading screen.
    {0, "the splash, under its picture", "A Nightfold demo. Everything you see is drawn by code."},
    {2, "the splash after its picture", "Move quietly.|Stay in the dark."},
    {291, "under the title picture while it loads, and on the promotion screen while it loads", "Loading..."},
    {97, "the briefing's first speaker (first variant)", "Dark tonight."},
    {98, "the briefing's second speaker (first variant)", "Then we go."},
    {99, "the briefing's first speaker (second variant)", "At midnight?"},
    {100, "the briefing's second speaker (second variant)", "Gone by then."},
    {260, "the prompt of a loaded night and of the results", "Tap to go on"},
    // Soft keys and the menus' own words.
    {182, "a soft key without a label", ""},
    {183, "the soft key that chooses", "Select"},
    {184, "the soft key and question row that says yes", "Yes"},
    {185, "the soft key and question row that says no", "No"},
    {186, "the title's prompt", "Tap to start"},
    {187, "the soft key that skips a scene or a conversation", "Skip"},
    {188, "the soft key that goes back", "Back"},
    {189, "the soft key that goes on", "Next"},
    {190, "the soft key that tries again", "Retry"},
    {191, "the soft key that pauses", "Pause"},
    {192, "the soft key that opens the menu", "Menu"},
    {193, "an option that is on", "On"},
    {194, "an option that is off", "Off"},
    {195, "the records of a difficulty with none", "No mission finished on this difficulty yet."},
    {201, "the records' and a new difficulty's name of difficulty 0", "Easy"},
    {202, "the records' and a new difficulty's name of difficulty 1", "Normal"},
    {203, "the records' and a new difficulty's name of difficulty 2", "Hard"},
    {204, "the records' and a new difficulty's name of difficulty 3", "Extreme"},
    {211, "the sound option, before its state", "Sound effects: "},
    {212, "the music option, before its state", "Music: "},
    {213, "the hints option, before its state", "Hints: "},
    {214, "the subtitles option, before its state", "Subtitles: "},
    {289, "the notice of a difficulty opened, before its name", "A new difficulty is open:"},
    // In play: the HUD, the second view, hints, signs and notices.
    {73, "over the alert meter while the guards are alerted", "ALERT"},
    {66, "the banner under the second view", "Second view: the stick looks around, Act closes it."},
    {55, "the hint popup's title, before the hint's own", "Hint"},
    {76, "over the hero in a hiding spot that counts its uses, its first uses", "Hidden."},
    {68, "over the hero in a hiding spot that counts its uses, after the fourth", "Hidden once more."},
    {77, "over a guard who gives up his search", "Must have been the wind."},
    {93, "over a guard who goes to a body", "Man down! Hold on, I'm coming."},
    {19, "the message of the first ledger page found",
     "A page of the ledger! The results count the pages you find.|Tap or press Act to go on."},
    {67, "the banner of a checkpoint", "Checkpoint reached."},
    {84, "the banner of a ledger page", "Ledger page found."},
    {85, "the banner of the key card", "Key card taken."},
    {80, "the banner of the lock pick", "Lock pick taken."},
    {78, "the banner of a thing to throw", "Something to throw: aim and fire."},
    {79, "the banner of a bait", "A bait: throw it where a dog will go."},
    {81, "the banner of the pistol", "Pistol taken."},
    {82, "the banner of the rifle", "Rifle taken."},
    {83, "the banner of the spread gun", "Spread gun taken."},
    {87, "the banner of the pistol's rounds", "Pistol rounds taken."},
    {88, "the banner of the rifle's rounds", "Rifle rounds taken."},
    {89, "the banner of the spread gun's shells", "Shells for the spread gun."},
    {86, "the banner of the first file", "File taken."},
    {90, "the banner of another file", "Another file taken."},
    {75, "the banner of the launcher and its rounds", "Launcher taken."},
    {172, "the banner of a puzzle piece", "A piece found."},
    {92, "blinking in the middle: fire at a lock without a lock pick", "You need a lock pick."},
    // When a night goes wrong.
    {94, "the hero-down screen's title", "Down"},
    {96, "the hero-down screen's text", "You went down before the night's work was done."},
    {95, "the hero-down screen's question", "Try again from the last checkpoint?"},
    {69, "the mission failed: found out", "You are found out. The mission has failed."},
    {70, "the mission failed: out of time", "Out of time. The mission has failed."},
    {72, "the mission failed: a wrong sign at the keypad", "Wrong sign. The lock has sealed itself."},
    {91, "the mission failed: too many alarms", "Too many alarms. The mission has failed."},
    // The minigames.
    {171, "the patch panel's help", "Patch panel: every row and every column must add up to 15.|Tap a socket, then a module."},
    {71, "the patch panel out of time", "Too slow: the panel tripped the alarm!|Press Act."},
    {176, "the patch panel without enough pieces", "Not enough pieces.|Press Act."},
    {173, "the patch panel's need, before the count", "This panel needs"},
    {174, "the patch panel's need, after the count", "pieces."},
    {175, "the pieces carried, before them", "You carry:"},
    {177, "the keypad's help", "Keypad: find the lit sign in its column and enter it."},
    {178, "the keypad's keys", "Stick: move the red frame. Act: enter the sign."},
    // The results.
    {261, "the results' title", "Level complete"},
    {262, "the results' heading", "Results"},
    {263, "the results' row 0: guards alive at the end", "Guards left standing"},
    {264, "the results' row 1: guards knocked out", "Guards knocked out"},
    {265, "the results' row 2: guards finished off", "Guards finished off"},
    {266, "the results' row 3: guards shot or caught in a blast", "Guards shot or blown up"},
    {267, "the results' row 4: alarms beyond the allowance", "Alarms over the allowance"},
    {268, "the results' row 5: sweeping lamps not put out", "Lamps left sweeping"},
    {269, "the results' row 6: fight prompts answered", "Fight prompts answered"},
    {270, "the results' row 7: fight prompts missed", "Fight prompts missed"},
    {271, "the results' row 8: retries", "Retries"},
    {272, "the results' row 9: the play time", "Time"},
    {273, "the results' row 10: the ledger pages", "Ledger pages"},
    {274, "the results' total", "Total"},
};

// A menu's rows as the menu shows them: each row's words (a long text by
// its start), and the lock hint of a row that can be locked.
struct MenuRow {
  const char* words;
  const char* lockHint = nullptr;
};
struct MenuPlace {
  int32_t menu;
  const char* what;
  std::vector<MenuRow> rows;
};

const std::vector<MenuPlace>& menuPlaces() {
  static const std::vector<MenuPlace> places = {
      {0, "the sound question", {{"Enable sound?"}}},
      {1, "the title", {{"Tap to start"}}},
      {4, "the main menu",
       {{"New game"}, {"Continue"}, {"Options"}, {"How to play"}, {"Records"}, {"About"}, {"More games"}, {"Exit"}}},
      {5, "how to play", {{"The mouse (or your finger on a touch screen) is the stylus."}}},
      {6, "the difficulty of a new game",
       {{"Easy"}, {"Normal"}, {"Hard"}, {"Extreme", "Finish night nine on Hard to open Extreme."}}},
      {7, "a new game over a game in progress", {{"Start a new game from night one?"}}},
      {8, "the extras", {{"Records"}, {"About"}}},
      {11, "the options", {{"Sound effects: "}, {"Music: "}, {"Hints: "}, {"Subtitles: "}, {"Reset progress"}}},
      {12, "about", {{"About Nightfold|"}}},
      {13, "the records", {{"Records"}}},
      {14, "the closing notice", {{"Night nine was the demo's last night."}}},
      {15, "the closing notice after the last night", {{"Night nine was the demo's last night."}}},
      {17, "the reset question", {{"Reset all progress?"}}},
      {19, "the pause menu", {{"Resume"}, {"Options"}, {"Restart level"}, {"Main menu"}}},
      {20, "the quit question", {{"Quit to the main menu?"}}},
      {21, "the restart question", {{"Restart the level?"}}},
      {22, "the exit question", {{"Exit the game?"}}},
      {23, "the pause menu's options", {{"Sound effects: "}, {"Music: "}, {"Hints: "}, {"Subtitles: "}}},
      {24, "the promotion offered", {{"More games from the makers of Nightfold come next."}}},
      {25, "the collection notice", {{"The whole collection is found: a new difficulty is open."}}},
  };
  return places;
}

class DemoTexts : public DemoNightRun {};

TEST_F(DemoTexts, EveryTextTheGameNamesSaysWhatItsPlaceShows) {
  ASSERT_TRUE(startAtLevel(0));
  for (const Place& p : kPlaces) EXPECT_EQ(gameText(p.id), p.words) << "text " << p.id << ": " << p.where;
  // Each night's name (the level list, the records, the loading screen's
  // title) and, at its level's text slot, its place (the level list, the
  // loading screen), summary and briefing (the loading screen): the
  // rooftop's in the general table, every other night's its own.
  static const char* const kNumbers[demo::kLevelCount] = {"one", "two",   "three", "four", "five",
                                                          "six", "seven", "eight", "nine"};
  static const char* const kPlacesOfNights[demo::kLevelCount] = {
      "The Rooftop", "The Office", "The Courtyard", "The Vault", "The Yard",
      "The Meeting", "The Server Room", "The Docks", "The Tower"};
  for (int32_t level = 0; level < demo::kLevelCount; ++level) {
    SCOPED_TRACE(demo::nightOfLevel(level).place);
    const demo::Night& night = demo::nightOfLevel(level);
    const int32_t slot = CGame::levelSlot(level);
    EXPECT_EQ(gameText(224 + level), std::string("{Night ") + kNumbers[level] + "}") << "the night's name";
    EXPECT_EQ(gameText(237 + slot), kPlacesOfNights[level]) << "its place";
    if (level == 0) {
      EXPECT_EQ(gameText(158 + slot).rfind("Cross the roof", 0), 0u) << "its summary";
      EXPECT_EQ(gameText(276 + slot).rfind("The city sleeps.", 0), 0u) << "its briefing";
    } else {
      EXPECT_EQ(gameText(158 + slot), night.summary) << "its summary";
      EXPECT_EQ(gameText(276 + slot), night.briefing) << "its briefing";
    }
  }
}

// The menus' rows by the menu file: each row shows the words of what it
// chooses, and a row that can be locked shows, while it is, its lock hint
// (the text 54 on from its own), which says how it opens.
TEST_F(DemoTexts, EveryMenuRowSaysWhatItChoosesAndHowALockedOneOpens) {
  ASSERT_TRUE(startAtLevel(0));
  constexpr int32_t kLockHintOffset = 54;
  constexpr int32_t kQuestionLayout = 7;
  for (const MenuPlace& m : menuPlaces()) {
    SCOPED_TRACE("menu " + std::to_string(m.menu) + ", " + m.what);
    const int32_t first = CGame::menuRecordByte(m.menu, 2);
    int32_t count = CGame::menuRecordByte(m.menu, 3);
    if (CGame::menuRecordByte(m.menu, 1) == kQuestionLayout) {
      // A question's second row only names its row: it shows nothing.
      ASSERT_EQ(count, 2) << "a question's rows";
      EXPECT_EQ(gameText(CGame::getMenuItemTextId(first + 1)), "") << "a question's second row";
      count = 1;
    }
    ASSERT_EQ(count, static_cast<int32_t>(m.rows.size())) << "rows";
    for (int32_t k = 0; k < count; ++k) {
      const MenuRow& row = m.rows[static_cast<size_t>(k)];
      const int32_t text = CGame::getMenuItemTextId(first + k);
      const std::string words = gameText(text);
      EXPECT_EQ(words.substr(0, std::string(row.words).size()), row.words) << "row " << k << " (text " << text << ")";
      const int32_t lock = CGame::menuItemByte(first + k, 4);
      const bool lockable = lock == 3 || lock == 4;
      EXPECT_EQ(lockable, row.lockHint != nullptr) << "row " << k << " can be locked: " << lockable;
      if (lockable && row.lockHint) {
        EXPECT_EQ(gameText(text + kLockHintOffset), row.lockHint) << "the lock hint of row " << k << " (text "
                                                                   << text + kLockHintOffset << ")";
      }
    }
  }
}

}  // namespace
