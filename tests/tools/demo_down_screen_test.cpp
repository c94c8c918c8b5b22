// What the screen says when a night goes wrong, for every way the demo's
// nights bring the hero down, each brought about in its night through the
// real frame: the hero-down screen (one for every way down: its title and
// text must name none of them) or the mission-failed screen, whose text the
// game chooses by the cause (and must say that cause).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "core/string.h"
#include "tests/tools/demo_night_run.h"

namespace {

class DemoDownScreen;

struct WayDown {
  const char* name;
  int32_t level;
  // Brings the hero down (or the night to its end) from the start of play.
  std::function<void(DemoDownScreen&)> bring;
  int32_t subState;                 // 3 the hero down, 5 the mission failed
  std::vector<std::string> says;    // words the screen must show
};

// Words that name one way down: the hero-down screen, shown for all of
// them, must not use any; a failed screen none but its own cause's.
const std::vector<std::string> kCauseWords = {"guard", "caught", "shot", "dog", "bit", "spike", "drown",
                                              "water", "fell", "fall", "time", "code", "alarm"};

void PrintTo(const WayDown& way, std::ostream* os) { *os << way.name; }

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

class DemoDownScreen : public DemoNightRun, public ::testing::WithParamInterface<WayDown> {
 public:
  using DemoNightRun::frame;
  using DemoNightRun::hero;
  using DemoNightRun::holdUntil;
  using DemoNightRun::g;
  using DemoNightRun::subState;

  void keyDown(int32_t key) { game->keyPressed(key); }
  void keyUp(int32_t key) { game->keyReleased(key); }
  // The hero put down at (x, feet), as if he had walked there.
  void placeHero(int32_t x, int32_t feet) { hero()->setPosition(x, feet); }
  // Frames until the night leaves play (at most n).
  void untilPlayEnds(int n) {
    for (int i = 0; i < n && subState() == 1; ++i) {
      frame();
      closeHint();
    }
  }

};

TEST_P(DemoDownScreen, TheScreenSaysWhatHappened) {
  const WayDown& way = GetParam();
  ASSERT_TRUE(startAtLevel(way.level));
  ASSERT_TRUE(enterPlay());
  way.bring(*this);
  ASSERT_FALSE(HasFatalFailure());
  untilPlayEnds(900);
  ASSERT_EQ(subState(), way.subState) << "hero at " << hero()->x << "," << hero()->y << ", hit points "
                                      << hero()->hitPoints;

  std::string words;
  if (way.subState == 3) {
    // Every letter typed out: the title, the text under the picture.
    for (int i = 0; i < 60 && g().menus.menuSelection < 50; ++i) frame();
    EXPECT_GT(heroDownBandPixels(), 0) << "no title band";
    words = gameText(94) + " " + gameText(96);
  } else {
    runFrames(2);
    words = gameText(g().ingame.failTextId);
  }
  SCOPED_TRACE("the screen says \"" + words + "\"");
  ASSERT_FALSE(words.empty());
  const std::string said = lower(words);
  for (const std::string& w : way.says) EXPECT_NE(said.find(w), std::string::npos) << "does not say " << w;
  for (const std::string& w : kCauseWords) {
    if (std::find(way.says.begin(), way.says.end(), w) != way.says.end()) continue;
    EXPECT_EQ(said.find(w), std::string::npos) << "names a way down (\"" << w << "\") that is not what happened";
  }
}

constexpr int32_t kRooftop = 0;
constexpr int32_t kCourtyard = 2;
constexpr int32_t kVault = 3;
constexpr int32_t kDocks = 7;

const WayDown kWaysDown[] = {
    // The rooftop's guard turns at the end of his beat, sees the hero
    // standing in the open and shoots him down.
    {"ShotByTheGuard", kRooftop,
     [](DemoDownScreen& t) {
       int walked = 0;
       t.holdUntil('6', [&] { return ++walked > 33; });
     },
     3, {}},
    // Off the courtyard's far rim into the dry well, onto its spikes.
    {"OnTheSpikes", kCourtyard,
     [](DemoDownScreen& t) { t.placeHero(demo::column(28), 7 * demo::kTile - 1); }, 3, {}},
    // Down in the cistern and kept under until the air is gone.
    {"Drowned", kCourtyard,
     [](DemoDownScreen& t) {
       t.placeHero(demo::column(17), 11 * demo::kTile - 1);
       t.keyDown('8');
       for (int i = 0; i < 900 && t.subState() == 1; ++i) t.frame();
       t.keyUp('8');
     },
     3, {}},
    // Into the vault's dog pen, where the dog runs at him and bites.
    {"BittenByTheDog", kVault,
     [](DemoDownScreen& t) { t.placeHero(demo::column(25), 10 * demo::kTile - 1); }, 3, {}},
    // The docks' mission clock set on the quay and run out (the fixture's
    // frames do not run the frame loop's play clock: the test moves it on).
    {"OutOfTime", kDocks,
     [](DemoDownScreen& t) {
       ASSERT_TRUE(t.holdUntil('6', [&] { return t.g().ingame.timeLimit > 0; }, 60));
       t.g().frame.playTime = (t.g().ingame.timeLimit + 1) * 1000;
     },
     5, {"time"}},
};

INSTANTIATE_TEST_SUITE_P(EveryWayDown, DemoDownScreen, ::testing::ValuesIn(kWaysDown),
                         [](const ::testing::TestParamInfo<WayDown>& info) { return std::string(info.param.name); });

}  // namespace
