// The demo's words where the game draws them, read back through the game's
// own text packs and measured with the archive's fonts.
//
// Every text the game names by its id outside the nights' own texts (the
// screens' titles, prompts, labels and soft keys, the HUD's word, the
// notices of pick-ups and checkpoints, the failures, the results, the
// menus' rows and their lock hints) holds the words meant for the place
// that shows it. And every line of the nights' conversations, every notice
// and every hint body fits the box its painter draws it in, wrapped as the
// painter wraps it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/constants.h"
#include "core/string.h"
#include "core/string_buffer.h"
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
  // The string constants drawn among those texts: the hint popup's title
  // joins text 55 and the hint's own title with 75; the patch panel says
  // 149 after "You carry:" when no piece is carried.
  const std::pair<int32_t, const char*> kDrawnConstants[] = {{75, ": "}, {149, " nothing"}};
  for (const auto& [index, words] : kDrawnConstants) {
    EXPECT_EQ(asText(getStringConstant(index)), words) << "string constant " << index;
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

// ---- The words in their boxes --------------------------------------------------------

// The text font is the menus' too, and its line spacing is what the last
// screen left: 5 from the title's loading, 7 after a conversation, 3 after
// the menus' text page. A text fits at the widest; the conversation sets
// its own.
constexpr int32_t kLineSpacings[] = {3, 5, 7};
constexpr int32_t kConversationSpacing = 7;

// The painters' boxes, as wide as they wrap and as high as they show.
// The conversation pages three rows at a time: the line box above the
// level and the single answer's box below it each show one page, and a
// line is drawn whole, so a fourth row runs over the box's edges.
constexpr int32_t kPageRows = 3;
constexpr int32_t kLineWidth = 360;
constexpr int32_t kAnswerWidth = 280;
// A choice: the answers' box grows with them up from the view's bottom, and
// must stay under the line box (0 to 95); each answer's label stands
// right-aligned at x 30, before its answer, so it must not pass x 0.
constexpr int32_t kChoiceWidth = 585;
constexpr int32_t kChoiceBoxMost = 480 - 96;
constexpr int32_t kLabelWidth = 30;
// A hint's body (the text five on from its title), centred 30 px below the
// illustration's window (which ends at 290), in the band under it.
constexpr int32_t kHintBodyOffset = 5;
constexpr int32_t kHintBodyWidth = 770;
constexpr int32_t kHintBodyMost = 2 * 30;
// Its title: the popup's word (text 55), the separator (string constant
// 75) and the hint's own title, centred at y 130 between the band's top
// once open (240 - 133) and the illustration's window (150).
constexpr int32_t kHintTitleWidth = 770;
constexpr int32_t kHintTitleMost = 2 * 20;
// A sign at the top (a message bar): centred in the 60 px band over the
// level, wrapped in 240 px.
constexpr int32_t kBarWidth = 240;
constexpr int32_t kBarMost = 60;
// A message box: a band across the middle of the view that grows with its
// text (7 px above and below), within the playfield (60 to 480).
constexpr int32_t kMessageWidthAlone = 220;
constexpr int32_t kMessageWidthWithPicture = 500;
constexpr int32_t kMessageMost = 2 * (180 - 7);
// A banner: it slides up from the view's bottom edge, 6 px taller than its
// text, and stays below the bar over the level.
constexpr int32_t kBannerWidth = 800;
constexpr int32_t kBannerMost = 420 - 6;
// The mission-failed band: 120 px across the middle.
constexpr int32_t kFailedWidth = 800;
constexpr int32_t kFailedMost = 120;

class DemoTextBoxes : public DemoNightRun {
 protected:
  ASpriteEx* font() const { return g().spriteSlots.textFont; }
  // The text's height wrapped in the width at the line spacing.
  int32_t heightAt(String* s, int32_t width, int32_t spacing) const {
    ASpriteEx* f = font();
    const int32_t kept = f->lineSpacing;
    f->setLineSpacing(spacing);
    const int32_t h = f->getPageHeight(s, width);
    f->setLineSpacing(kept);
    return h;
  }
  // The tallest the text stands wrapped in the width, whatever spacing the
  // screens left.
  int32_t tallest(String* s, int32_t width) const {
    int32_t h = 0;
    for (int32_t spacing : kLineSpacings) h = std::max(h, heightAt(s, width, spacing));
    return h;
  }
  // A page of the conversation: its rows at its spacing.
  int32_t pageHeight() const {
    std::u16string rows = u"x";
    for (int32_t r = 1; r < kPageRows; ++r) rows += u"|x";
    return heightAt(newStringFromWideString(rows.c_str()), kLineWidth, kConversationSpacing);
  }

  // The text fits the box: what it is, where it shows, its id.
  void expectFits(String* s, int32_t height, int32_t most, const std::string& what) {
    ASSERT_NE(s, nullptr) << what << ": no text";
    EXPECT_LE(height, most) << what << " stands " << height << " px in a box of " << most << " px: \"" << asText(s)
                            << "\"";
  }

  // An object's parameters, copied: measuring allocates, and the heap may
  // move the array meanwhile.
  static std::vector<int32_t> paramsOf(CActor* o) {
    return std::vector<int32_t>(o->params->elements(), o->params->elements() + o->params->length);
  }

  // The night's conversation records: the line in the box above, then its
  // single answer in the box below, or its choice.
  void expectConversationFits(CActor* record) {
    const std::vector<int32_t> p = paramsOf(record);
    ASSERT_GE(p.size(), 9u);
    const std::string at = "conversation record " + std::to_string(record->actorId);
    const int32_t page = pageHeight();
    String* line = CGame::getLevelString(p[2]);
    if (line) expectFits(line, heightAt(line, kLineWidth, kConversationSpacing), page, at + ": its line");
    // No answer box after the last line, nor when the answer has no text
    // (it is taken at once).
    if (p[3] != 0 || p[4] < 0 || p[4] == 0xFFFF) return;
    std::vector<int32_t> answers;
    for (int32_t k = 4; k <= 8; k += 2) {
      if (p[k] >= 0 && p[k] != 0xFFFF) answers.push_back(p[k]);
    }
    if (answers.size() == 1) {
      String* answer = CGame::getLevelString(answers[0]);
      expectFits(answer, heightAt(answer, kAnswerWidth, kConversationSpacing), page, at + ": its answer");
      return;
    }
    String* separator = getStringConstant(81);
    int32_t box = 7;
    for (int32_t id : answers) {
      String* text = CGame::getLevelString(id);
      ASSERT_NE(text, nullptr) << at << ": answer " << id;
      const int32_t cut = separator ? text->indexOfString(separator) : -1;
      String* label = cut >= 0 ? text->substring(0, cut + separator->length()) : nullptr;
      String* answer = cut >= 0 ? text->substringFrom(cut + separator->length())->trim() : text;
      box += heightAt(answer, kChoiceWidth, kConversationSpacing) + 7;
      if (label) {
        const int32_t width = font()->getPageWidth(label, 600);
        EXPECT_LE(width, kLabelWidth) << at << ": the label of answer " << id << " is " << width << " px wide: \""
                                      << asText(label) << "\"";
      }
    }
    EXPECT_LE(box, kChoiceBoxMost) << at << ": its choice's box is " << box << " px high";
  }

  // The night's hints, signs and notices (type-121 indicators by kind).
  void expectIndicatorFits(CActor* indicator) {
    const std::vector<int32_t> p = paramsOf(indicator);
    ASSERT_GE(p.size(), 5u);
    const int32_t kind = p[0];
    const int32_t id = p[1];
    const std::string at = "indicator " + std::to_string(indicator->actorId) + " (text " + std::to_string(id) + ")";
    if (id < 0) return;
    String* s = CGame::lookupString(id);
    switch (kind) {
      case 6: {
        StringBuffer* joined = newStringBuffer(64);
        ASSERT_NE(joined, nullptr);
        String* title =
            joined->appendString(CGame::lookupString(55))->appendString(getStringConstant(75))->appendString(s)->toString();
        expectFits(title, tallest(title, kHintTitleWidth), kHintTitleMost, at + ": the hint's title");
        String* body = CGame::lookupString(id + kHintBodyOffset);
        expectFits(body, tallest(body, kHintBodyWidth), kHintBodyMost, at + ": the hint's body");
        break;
      }
      case 2: {
        const int32_t width = p[4] == -1 ? kMessageWidthAlone : kMessageWidthWithPicture;
        expectFits(s, tallest(s, width), kMessageMost, at + ": the notice");
        break;
      }
      case 3:
      case 7:
        expectFits(s, tallest(s, kBarWidth), kBarMost, at + ": the sign at the top");
        break;
      default:
        break;
    }
  }
};

// Every night loaded in turn, and every conversation record, hint, sign and
// notice its level holds measured, whether or not a run shows it; then the
// notices any night shows: the banners of pick-ups, checkpoints and pieces,
// the message boxes and the mission-failed band.
TEST_F(DemoTextBoxes, EveryLineNoticeAndHintOfTheNightsFitsItsBox) {
  for (int32_t level = 0; level < demo::kLevelCount; ++level) {
    SCOPED_TRACE(demo::nightOfLevel(level).place);
    if (level > 0) endProgram();
    ASSERT_TRUE(startAtLevel(level));
    const CActor_Statics& a = getStaticClass()->CActor;
    int32_t measured = 0;
    for (int32_t i = 0; i < a.actorCount; ++i) {
      CActor* o = actor(i);
      if (!o || !o->params) continue;
      if (o->actorType == 120) {
        expectConversationFits(o);
        ++measured;
      } else if (o->actorType == 121) {
        expectIndicatorFits(o);
        ++measured;
      }
    }
    EXPECT_GT(measured, 0) << "the night shows no hint, sign, notice or conversation";
  }
  for (int32_t id : {67, 75, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 172}) {
    String* s = CGame::lookupString(id);
    expectFits(s, tallest(s, kBannerWidth), kBannerMost, "the banner " + std::to_string(id));
  }
  String* page = CGame::lookupString(19);
  expectFits(page, tallest(page, kMessageWidthWithPicture), kMessageMost, "the first ledger page's message");
  for (int32_t id : {71, 176}) {
    String* s = CGame::lookupString(id);
    expectFits(s, tallest(s, kMessageWidthAlone), kMessageMost, "the patch panel's message " + std::to_string(id));
  }
  for (int32_t id : {69, 70, 72, 91}) {
    String* s = CGame::lookupString(id);
    expectFits(s, tallest(s, kFailedWidth), kFailedMost, "the mission failed, text " + std::to_string(id));
  }
}

}  // namespace
