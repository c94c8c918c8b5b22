// The demo's texts and tables: the string constants, the application
// properties, the game's texts, the string table and the menus.
#include <array>
#include <map>

#include "tools/demo_content.h"
#include "tools/demo_nights.h"

namespace demo {

namespace {

std::u16string widen(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// The string constants by index. Names are short ASCII; no archive name
// ends in ".bar".
const std::map<int32_t, std::string>& constantTable() {
  static const std::map<int32_t, std::string> table = {
      // Sound: the pack, the content types and file kinds, the control.
      {0, "sounds.bin"},
      {1, ""},
      {2, "audio/x-wav"},
      {3, "wav"},
      {4, "audio/midi"},
      {5, "mid"},
      {6, "audio/ogg"},
      {7, "ogg"},
      {8, "VolumeControl"},
      {9, "promo.bin"},
      {22, "="},
      {32, "-"},
      {56, "UTF-8"},
      {57, "DE"},
      {58, "FR"},
      // Between the hint popup's title and the hint's own title.
      {75, ": "},
      {81, "}"},
      {83, "#"},
      // Sprite loader messages.
      {89, "sprite: unknown version"},
      {90, "sprite: "},
      {91, "sprite: "},
      // A module image too large for the decoder's buffer: "w x h = n
      // pixels, the buffer holds m"; 93 also counts the HUD's puzzle pieces.
      {92, "sprite: module of "},
      {93, " x "},
      {94, " = "},
      {95, " pixels, the buffer holds "},
      {96, ""},
      {97, "\t"},
      // Record stores.
      {99, "Record store full"},
      {100, "\\"},
      {101, "rms_"},
      {102, ".db"},
      {103, "Record store not written"},
      {104, "."},
      // The game's data files.
      {106, "boot.bin"},
      {107, "trig.bin"},
      {108, "sprites.idx"},
      {109, "menus.bin"},
      {110, "charmap.bin"},
      {111, "title.png"},
      {112, "splash.png"},
      {113, "logo wait "},
      {114, "maps.idx"},
      {115, "map"},
      {116, "lsprites.idx"},
      {117, "levels.idx"},
      {118, "level"},
      {119, "texts.bin"},
      {120, "lsp"},
      {121, "sp"},
      {122, "strings.bin"},
      {123, "sound "},
      // Debug lines of the state machine and the overlay.
      // The results' minutes:seconds separator; the menus' found/total
      // separator and the option separator.
      {134, ":"},
      {135, "/"},
      {137, " "},
      {142, "state "},
      {143, "unknown state: "},
      {144, " in state "},
      {145, "fps "},
      {146, ": "},
      {147, "%"},
      {148, "progress"},
      // The patch panel's count of carried pieces when there are none:
      // after "You carry:".
      {149, " nothing"},
      {150, ""},
      {151, ","},
      // The text names (language codes).
      {152, "EN"},
      {153, "EN"},
      {154, "EN"},
      {155, "EN"},
      {156, "EN"},
      {157, "EN"},
      {158, "EN"},
      {159, "EN"},
      {160, "EN"},
      {161, "EN"},
      {162, "EN"},
      {163, "EN"},
      {164, "EN"},
      {165, "EN"},
      {169, "_"},
      // Runtime messages.
      {172, "Illegal capacity"},
      {173, "Illegal DST savings"},
      {174, "Illegal month "},
      {175, "GMT"},
      {176, "Illegal start month "},
      {177, "Illegal start time "},
      {178, "Illegal start day of week "},
      {179, "Illegal start week count "},
      {180, "Illegal start day "},
      {181, "Illegal end month "},
      {182, "Illegal end time "},
      {183, "Illegal end day of week "},
      {184, "Illegal end week count "},
      {185, "Illegal end day "},
      {186, "UTC"},
      {187, "Negative delay."},
      {188, "Non-positive period."},
      {189, "Negative time."},
      {190, "Timer already cancelled."},
      {191, "Task already scheduled or cancelled"},
      {192, "n must be positive"},
      {193, "{"},
      {194, ", "},
      {195, "Hashtable Enumerator"},
      {196, "no date"},
      {197, "Jan"},
      {198, "Feb"},
      {199, "Mar"},
      {200, "Apr"},
      {201, "May"},
      {202, "Jun"},
      {203, "Jul"},
      {204, "Aug"},
      {205, "Sep"},
      {206, "Oct"},
      {207, "Nov"},
      {208, "Dec"},
      {209, "Sun"},
      {210, "Mon"},
      {211, "Tue"},
      {212, "Wed"},
      {213, "Thu"},
      {214, "Fri"},
      {215, "Sat"},
      {216, "no numeric date"},
      {217, "index "},
      {218, "Thread["},
      {219, "]"},
      {220, "microedition.platform"},
      {221, "Nightfold"},
      {222, "float"},
      {228, "true"},
      {229, "false"},
      {230, "sound: "},
      {231, "sound missing "},
      {232, "bad type "},
      {233, "bad loop "},
      {234, "bad volume "},
  };
  return table;
}

// A text id and its text.
using TextTable = std::map<int32_t, std::string>;

// The general texts (slot 0). Markup: '|' breaks a line, '{' and '}'
// switch to the highlight colour and back.
const TextTable& generalTextTable() {
  static const TextTable table = {
      // The splash: the first half over the picture, the second half alone.
      {0, "A Nightfold demo. Everything you see is drawn by code."},
      {1, "Nightfold"},
      {2, "Move quietly.|Stay in the dark."},
      // The main menu and its neighbours.
      {3, "Enable sound?"},
      {4, "Yes"},
      {5, "No"},
      {6, "New game"},
      {7, "Continue"},
      {8, "Options"},
      {9, "How to play"},
      {10, "About"},
      {11, "Exit"},
      {12, "Easy"},
      {13, "Normal"},
      {14, "Hard"},
      {15, "Extreme"},
      {16, "Music"},
      {17, "Hints"},
      {18, "Vibration"},
      // The first collectable found: the message band that waits for Act.
      {19, "A page of the ledger! The results count the pages you find.|Tap or press Act to go on."},
      {20, "Music"},
      {21, "Hints"},
      {22, "Controls"},
      {23, "Reset progress"},
      {24, "Resume"},
      {25, "Restart level"},
      {26, "Main menu"},
      {27, "Records"},
      {28, "Choose a level"},
      {29, "Play"},
      {30, "Yes"},
      {31, "No"},
      {32, "Next level"},
      {33, "Retry"},
      {34, "More games"},
      {35, "Exit the game?"},
      {36, "Reset all progress?"},
      {37, "Quit to the main menu?"},
      {38, "Restart the level?"},
      {39, "Resume"},
      {40, "Options"},
      {41, "Restart level"},
      {42, "Main menu"},
      {43, "Exit"},
      {44, "Level complete"},
      {45, "Mission failed"},
      // After night nine: the demo's closing notice.
      {46, "Night nine was the demo's last night. Thank you for playing!|Continue plays again any night you reached."},
      // How to play: what a player has on the handheld's screen and on a
      // desktop (the mouse is the stylus; F1 and F2 are the soft keys).
      {47, "The mouse (or your finger on a touch screen) is the stylus.|"
           "{Stick}: hold the round stick at the bottom left and lean it: right and left walk, "
           "up jumps or climbs, down crouches.|"
           "{Act}: tap the round button at the bottom right. With its fist you take a guard down from "
           "behind and answer the prompts of a fight; while your gun is raised it shows a crosshair and fires. "
           "The button with the pistol above it raises and lowers the gun.|"
           "{Top bar}: what you carry shows there: tap a thing to choose it (the key card, the scanner's red "
           "square, a can), then Act to use it. Tap the gun at the top right to change weapons.|"
           "{Pause}: the button in the top right corner.|"
           "{F1 and F2} are the soft keys: F1 chooses and answers yes, F2 goes back and answers no.|"
           "In the menus tap a row to choose it, and the arrows to scroll.|"
           "Stay in the dark and let the guards pass."},
      {48, "About Nightfold|Everything in this demo is made by its own tool: the pictures are drawn by code, "
           "the fonts come from the built-in bitmap font, the sounds are synthesised and the texts are written "
           "here. Move quietly, stay in the dark and reach the stairway door."},
      {49, "Sound"},
      {50, "Music"},
      {51, "Hints"},
      {52, "Controls"},
      {53, "Time"},
      {54, "Alarms"},
      {55, "Hint"},
      {56, "Rank"},
      {57, "Score"},
      {58, "Best"},
      {59, "Total"},
      {60, "Loading"},
      {61, "Paused"},
      {62, "Game saved"},
      {63, "Checkpoint"},
      {64, "Alarm!"},
      {65, "All clear"},
      // The banner along the bottom while the second view is open (the key
      // card at a slot): what the window shows and how it is worked.
      {66, "Second view: the stick looks around, Act closes it."},
      // Over the hero in a hiding spot that counts its uses: its first uses,
      // then after the fourth.
      {76, "Hidden."},
      {68, "Hidden once more."},
      // Over the alert meter while the guards are alerted.
      {73, "ALERT"},
      // Pick-ups: a thing to throw (a bait), the lock pick, a weapon first
      // found or more of its ammunition, the ledger page, the key card, the
      // file (the first and another), the launcher with its rounds.
      {78, "Something to throw: aim and fire."},
      {79, "A bait: throw it where a dog will go."},
      {80, "Lock pick taken."},
      {81, "Pistol taken."},
      {82, "Rifle taken."},
      {83, "Spread gun taken."},
      {84, "Ledger page found."},
      {85, "Key card taken."},
      {86, "File taken."},
      {87, "Pistol rounds taken."},
      {88, "Rifle rounds taken."},
      {89, "Shells for the spread gun."},
      {90, "Another file taken."},
      {75, "Launcher taken."},
      // Fire at a lock without a lock pick: blinking in the middle.
      {92, "You need a lock pick."},
      // What the guards say: giving up the search, going to a body.
      {77, "Must have been the wind."},
      {93, "Man down! Hold on, I'm coming."},
      // The hero down: the title, the question under the picture, the text.
      // One screen for every way down (shot, bitten, spikes, drowned, a
      // fall, a blast): its words name none of them.
      {94, "Down"},
      {95, "Try again from the last checkpoint?"},
      // Typed out a letter a frame: whole before the question appears.
      {96, "You went down before the night's work was done."},
      {67, "Checkpoint reached."},
      // The mission failed: a guard who waited for the hero has him, or the
      // alarm went up while he was in disguise (one text for both); too
      // many alarms.
      {69, "You are found out. The mission has failed."},
      {91, "Too many alarms. The mission has failed."},
      // The minigames: the mission failed by the code lock (out of time,
      // a wrong sign), the grid puzzle's outcomes and both screens' help.
      {70, "Out of time. The mission has failed."},
      {71, "Too slow: the panel tripped the alarm!|Press Act."},
      {72, "Wrong sign. The lock has sealed itself."},
      {171, "Patch panel: every row and every column must add up to 15.|Tap a socket, then a module."},
      {172, "A piece found."},
      {173, "This panel needs"},
      {174, "pieces."},
      {175, "You carry:"},
      {176, "Not enough pieces.|Press Act."},
      {177, "Keypad: find the lit sign in its column and enter it."},
      {178, "Stick: move the red frame. Act: enter the sign."},
      {140, "Start a new game from night one? Continue will then offer the first night only."},
      // The briefing's two speakers, two variants: one line each, so that
      // the speech bubble stays below the story text.
      {97, "Dark tonight."},
      {98, "Then we go."},
      {99, "At midnight?"},
      {100, "Gone by then."},
      // Level 0: summary, title, place, briefing.
      {158, "Cross the roof, slip past|the guard and reach the|stairway door."},
      {182, ""},
      {183, "Select"},
      {184, "Yes"},
      {185, "No"},
      // The title's prompt: a tap anywhere starts (the whole view is one
      // touch zone).
      {186, "Tap to start"},
      {187, "Skip"},
      {188, "Back"},
      {189, "Next"},
      {190, "Retry"},
      {191, "Pause"},
      {192, "Menu"},
      {193, "On"},
      {194, "Off"},
      {195, "No mission finished on this difficulty yet."},
      {201, "Easy"},
      {202, "Normal"},
      {203, "Hard"},
      {204, "Extreme"},
      {205, "Unlimited items"},
      // The lock hint of Extreme's row (its text, 204, + 54): how it opens.
      {258, "Finish night nine on Hard to open Extreme."},
      {208, "More games"},
      {211, "Sound effects: "},
      {212, "Music: "},
      {213, "Hints: "},
      {214, "Subtitles: "},
      {224, "{Night one}"},
      {237, "The Rooftop"},
      {276, "The city sleeps.|Somewhere below, a ledger waits in a locked office.|"
            "Keep to the shadows, avoid the lamps,|and do not let the guard see you.|"
            "The stairway door is at the far end of the roof."},
      // The results of a level: the prompt (also the loaded level's: a tap
      // anywhere goes on from either), the header, the rows, the total.
      // Each row's label says what the game counts in it (points each):
      // guards alive at the end (+200); guards down that were neither
      // finished with a fight's last blow nor shot or blown up (+150); those
      // finished off (-200); those shot or caught in a blast (-200); alarms
      // beyond the night's allowance (-100); sweeping lamps not put out
      // (+100); fight prompts answered in time (+20) and missed (-20);
      // retries (-200); the play time; the ledger pages found of the
      // night's pages.
      {260, "Tap to go on"},
      {261, "Level complete"},
      {262, "Results"},
      {263, "Guards left standing"},
      {264, "Guards knocked out"},
      {265, "Guards finished off"},
      {266, "Guards shot or blown up"},
      {267, "Alarms over the allowance"},
      {268, "Lamps left sweeping"},
      {269, "Fight prompts answered"},
      {270, "Fight prompts missed"},
      {271, "Retries"},
      {272, "Time"},
      {273, "Ledger pages"},
      {274, "Total"},
      {289, "A new difficulty is open:"},
      // Under the title picture while the title loads: nothing is asked of
      // the player yet.
      {291, "Loading..."},
      // After night nine, when the promotion screen has pages: it is
      // offered before the main menu.
      {297, "More games from the makers of Nightfold come next.|Back on their screen leads to the main menu."},
      // The collection notice (menu 25).
      {298, "The whole collection is found: a new difficulty is open."},
  };
  return table;
}

// Menus: {header, layout, first item, item count}; items: {text id, soft
// keys (left << 4 | right; 11 none), visibility kind, target, alternative,
// target kind}. Targets 30 toggle the item's option, 31 go back.
struct MenuSpec {
  int8_t layout;
  int32_t first;  // the first item's id; -1: after the items placed so far
  std::vector<std::array<int32_t, 6>> items;
};

constexpr int32_t kNone = 11;
constexpr int32_t kToggle = 30;
constexpr int32_t kBack = 31;
constexpr int32_t kAlways = 1;  // a visibility kind with no rule

constexpr int32_t kOk = 1;     // soft-key code: text 183
constexpr int32_t kYes = 2;    // 184
constexpr int32_t kNo = 3;     // 185
constexpr int32_t kBackKey = 6;  // 188
// Visibility and target kinds.
constexpr int32_t kGameStarted = 0;
constexpr int32_t kLevelReached = 2;
constexpr int32_t kDifficultyReached = 3;
constexpr int32_t kPromotion = 5;
constexpr int32_t kSavedProgress = 6;

std::array<int32_t, 6> item(int32_t text, int32_t target, int32_t left = kOk, int32_t right = kNone,
                            int32_t visibility = kAlways) {
  return {text, left << 4 | right, visibility, target, target, kAlways};
}
// A list entry with Select and Back.
std::array<int32_t, 6> entry(int32_t text, int32_t target, int32_t visibility = kAlways) {
  return item(text, target, kOk, kBackKey, visibility);
}
// The two rows of a question: the first carries the question's text.
std::vector<std::array<int32_t, 6>> question(int32_t text, int32_t yesTarget) {
  return {item(text, yesTarget, kYes, kNo), item(182, kBack, kNone, kNone)};
}
// A difficulty of a new game: it starts the game at once when none was
// started yet, else it first asks (menu 7) whether to start over.
std::array<int32_t, 6> difficulty(int32_t text, int32_t visibility = kAlways) {
  return {text, kOk << 4 | kBackKey, visibility, 7, 2, kGameStarted};
}
// The level choice: one row per night, shown once the night before it is
// finished (the row's place in the list below the progress reached).
std::vector<std::array<int32_t, 6>> nights() {
  std::vector<std::array<int32_t, 6>> rows;
  for (int32_t level = 0; level < kLevelCount; ++level) rows.push_back(entry(237 + levelTextSlot(level), 2, kLevelReached));
  return rows;
}

// The 30 menus; every menu id the screens name has an entry. Items the game
// names by id sit at their ids: 19..22 the options (menu 11, with the reset
// entry after them), 39 the pause menu's first item, 49..52 the options of
// the pause menu (menu 23); the rest follow one another. A row that can be
// locked shows the text 54 on from its own as its lock hint, so Extreme's
// row names the difficulty by 204 (its hint 258): 15 + 54 is the mission's
// failure text.
const std::vector<MenuSpec>& menuSpecs() {
  static const std::vector<MenuSpec> specs = {
      {7, -1, question(3, 1)},                                                        // 0 sound question
      {1, -1, {item(186, 4, kNone, kNone)}},                                          // 1 title
      {6, -1, {item(29, 4)}},                                                         // 2 action: new game
      {6, -1, {item(29, 4)}},                                                         // 3 action: exit
      {0, -1, {item(6, 6), item(7, 18, kOk, kNone, kSavedProgress), item(8, 11),
               item(9, 5), item(27, 13), item(10, 12), item(208, 9, kOk, kNone, kPromotion), item(11, 22)}},  // 4 main menu
      {3, -1, {item(47, kBack, kNone, kBackKey)}},                                    // 5 how to play
      {0, -1, {difficulty(12), difficulty(13), difficulty(14), difficulty(204, kDifficultyReached)}},  // 6 difficulty
      {7, -1, question(140, 2)},                                                      // 7 new game over a game in progress
      {0, -1, {entry(27, 13), entry(10, 12)}},                                        // 8 extras (plain list)
      {6, -1, {item(29, 4)}},                                                         // 9 action: promotion
      {6, -1, {item(29, 4)}},                                                         // 10 action: direct link
      {0, 19, {entry(211, kToggle), entry(212, kToggle), entry(213, kToggle), entry(214, kToggle),
               entry(23, 17, kSavedProgress)}},                                       // 11 options
      {4, -1, {item(48, kBack, kNone, kBackKey)}},                                    // 12 about
      {5, -1, {item(27, kBack, kNone, kBackKey)}},                                    // 13 records
      {9, -1, {item(46, kBack, kOk, kNone)}},                                         // 14 notice
      // After the last night: the closing notice, then (with the promotion
      // screen's pages) the offer of the promotion screen, then the main
      // menu; on top of them, when the night opened a difficulty, its notice.
      {9, -1, {item(46, kBack, kOk, kNone)}},                                         // 15 after the last level
      {8, -1, {item(12, kBack)}},                                                     // 16 a difficulty opened
      {7, -1, question(36, kBack)},                                                   // 17 reset progress
      {0, -1, nights()},                                                              // 18 level choice
      {0, 39, {entry(39, 26), entry(40, 23), entry(41, 21), entry(42, 20)}},          // 19 pause
      {7, -1, question(37, 29)},                                                      // 20 quit question
      {7, -1, question(38, 28)},                                                      // 21 restart question
      {7, -1, question(35, 3)},                                                       // 22 exit question
      {0, 49, {entry(211, kToggle), entry(212, kToggle), entry(213, kToggle), entry(214, kToggle)}},  // 23 pause options
      {9, -1, {item(297, 9, kOk, kNone)}},                                            // 24 the promotion offered
      {9, -1, {item(298, kBack)}},                                                    // 25 collection notice
      {6, -1, {item(29, 4)}},                                                         // 26 action: resume
      {6, -1, {item(29, 4)}},                                                         // 27 action: checkpoint
      {6, -1, {item(29, 4)}},                                                         // 28 action: restart
      {6, -1, {item(29, 4)}},                                                         // 29 action: quit to the title
  };
  return specs;
}

std::vector<std::string> textsOf(const TextTable& table, size_t count) {
  std::vector<std::string> texts(count);
  for (const auto& [id, text] : table) texts[static_cast<size_t>(id)] = text;
  return texts;
}

}  // namespace

std::vector<std::u16string> constants() {
  std::vector<std::u16string> pool(kConstantCount);
  // The promotion screen's constants first: where both name one index the
  // game's own wins. Only 75 is shared: the promotion screen inserts it as
  // a break into long texts of a language the demo does not have, while the
  // hint popup joins its title with it.
  for (const auto& [index, text] : promoConstants()) pool[static_cast<size_t>(index)] = widen(text);
  for (const auto& [index, text] : constantTable()) pool[static_cast<size_t>(index)] = widen(text);
  return pool;
}

std::u16string constantName(int32_t index) { return widen(constantTable().at(index)); }

std::vector<std::pair<std::string, std::string>> appProperties() {
  std::vector<std::pair<std::string, std::string>> properties = {
      {"MIDlet-Name", "Nightfold"},
      {"MIDlet-Vendor", "Vantorel"},
      {"MIDlet-Version", "1.0.0"},
      {"MIDlet-1", "Nightfold, /icon.png, VantoNFD"},
      {"MIDlet-Description", "Nightfold demo data"},
      {"MicroEdition-Profile", "MIDP-2.0"},
      {"MicroEdition-Configuration", "CLDC-1.1"},
  };
  for (auto& property : promoProperties()) properties.push_back(std::move(property));
  return properties;
}

std::vector<std::string> generalTexts() {
  std::vector<std::string> texts = textsOf(generalTextTable(), 300);
  // Each night's place, summary and briefing at its level's slot (the
  // rooftop's where a night has none of its own), and a title of its own.
  static const char* const kNights[kLevelCount] = {"one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
  for (int32_t level = 1; level < kLevelCount; ++level) {
    const auto slot = static_cast<size_t>(levelTextSlot(level));
    const Night& night = nightOfLevel(level);
    texts[224 + static_cast<size_t>(level)] = std::string("{Night ") + kNights[level] + "}";
    texts[237 + slot] = night.placeName ? night.placeName : texts[237];
    texts[158 + slot] = night.summary ? night.summary : texts[158];
    texts[276 + slot] = night.briefing ? night.briefing : texts[276];
  }
  return texts;
}

std::vector<std::string> levelTexts(int32_t level) {
  const Night& night = nightOfLevel(level);
  if (night.texts) return night.texts();
  return rooftopNight().texts();
}

std::vector<std::string> stringTable() { return {"Nightfold", "demo", "Vantorel"}; }

MenuTables menuTables() {
  // Items by id; the placed menus first, then each other menu in the first
  // free run of ids long enough. Ids no menu uses hold an empty item without
  // soft keys.
  const std::array<int32_t, 6> filler = item(182, kBack, kNone, kNone);
  const std::vector<MenuSpec>& specs = menuSpecs();
  std::vector<std::array<int32_t, 6>> items;
  std::vector<bool> used;
  std::vector<size_t> firsts(specs.size());
  auto place = [&](size_t menu, size_t first) {
    const MenuSpec& m = specs[menu];
    if (items.size() < first + m.items.size()) {
      items.resize(first + m.items.size(), filler);
      used.resize(items.size(), false);
    }
    for (size_t k = 0; k < m.items.size(); ++k) {
      items[first + k] = m.items[k];
      used[first + k] = true;
    }
    firsts[menu] = first;
  };
  for (size_t i = 0; i < specs.size(); ++i) {
    if (specs[i].first >= 0) place(i, static_cast<size_t>(specs[i].first));
  }
  for (size_t i = 0; i < specs.size(); ++i) {
    if (specs[i].first >= 0) continue;
    size_t first = 0;
    for (;; ++first) {
      bool fits = true;
      for (size_t k = 0; k < specs[i].items.size() && fits; ++k) fits = first + k >= used.size() || !used[first + k];
      if (fits) break;
    }
    place(i, first);
  }
  MenuTables t;
  for (size_t i = 0; i < specs.size(); ++i) {
    t.menus.insert(t.menus.end(), {0, static_cast<uint8_t>(specs[i].layout), static_cast<uint8_t>(firsts[i]),
                                   static_cast<uint8_t>(specs[i].items.size())});
  }
  for (const auto& it : items) {
    t.items.insert(t.items.end(),
                   {static_cast<uint8_t>(it[0] & 0xFF), static_cast<uint8_t>(it[0] >> 8), 0,
                    static_cast<uint8_t>(it[1]), static_cast<uint8_t>(it[2]), static_cast<uint8_t>(it[3]),
                    static_cast<uint8_t>(it[4]), static_cast<uint8_t>(it[5])});
  }
  return t;
}

}  // namespace demo
