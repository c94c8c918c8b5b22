// A hint paused and resumed: night two's vent hint, opening or open, when
// the window loses the focus, the pause key is pressed or the pause button
// in the top corner is tapped (it stays drawn over the hint), then Resume
// chosen on the pause menu with the stylus. Back in play the hint shows
// whole and one tap closes it, on its picture as anywhere on its band, as
// it does without the pause; the pause button pauses again.
// The frames run through the game's own paint entry (focus changes, the
// paused flag, the touch layer's step) on the fake clock.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/tools/demo_night_run.h"

namespace {

enum class Pause { kNone, kFocus, kKey, kButton };

const char* pauseName(Pause p) {
  switch (p) {
    case Pause::kNone: return "no pause";
    case Pause::kFocus: return "focus lost";
    case Pause::kKey: return "pause key";
    case Pause::kButton: return "pause button";
  }
  return "?";
}

struct HintCase {
  Pause pause;
  bool whileOpening;  // paused while the band still opens, else once whole
  int32_t tapX, tapY;
};

std::string caseName(const HintCase& c) {
  return std::string(pauseName(c.pause)) + (c.whileOpening ? ", hint opening" : ", hint open") + ", tap at " +
         std::to_string(c.tapX) + "," + std::to_string(c.tapY);
}

void PrintTo(const HintCase& c, std::ostream* os) { *os << caseName(c); }

// Where the player taps: the hint's picture (the illustration's window in
// the middle of the band), the band's title, just beside the pause button
// (on the band's dark edge above it), the pause button in the top corner.
constexpr int32_t kPictureX = 400, kPictureY = 255;
constexpr int32_t kTitleX = 150, kTitleY = 130;
constexpr int32_t kBesideX = 730, kBesideY = 31;
constexpr int32_t kButtonX = 769, kButtonY = 31;

class DemoHintPause : public DemoNightRun, public ::testing::WithParamInterface<HintCase> {
 protected:
  static constexpr int32_t kHintOpen = 120;
  // The pause menu's first row, Resume.
  static constexpr int32_t kResumeX = 410, kResumeY = 150;

  // One frame as the game thread runs it: the paint entry on the frame's
  // graphics, then the clock a frame on.
  void paintedFrame() {
    game->paintFrame(g().frame.frameGraphics);
    platform::advanceFakeTick(CGame::kFramePeriod);
    ++frames;
  }
  void paintedFrames(int n) {
    for (int i = 0; i < n; ++i) paintedFrame();
  }
  void paintedTap(int32_t x, int32_t y) {
    stylusDown(x, y);
    paintedFrames(2);
    stylusUp(x, y);
    paintedFrame();
  }

  int32_t hintKind() const { return g().screens.hintPopupTimer; }
  int32_t hintCounter() const { return g().screens.hintTimer; }

  // The hint popups the element list holds for the next paint.
  int32_t popupElements() const {
    const CGame_TableStatics& t = g().tables;
    int32_t n = 0;
    for (int32_t i = 0; t.elements && i < t.elementSlots && i < t.elements->length; ++i) {
      auto* e = static_cast<IntArray*>(t.elements->elements()[i]);
      n += e && e->elements()[0] == 16 && e->elements()[t.elementActiveIndex] != 0;
    }
    return n;
  }

  // Night two from its briefing, east until the vent hint opens (the
  // cupboard's hint on the way closed with the act key). Returns in the
  // hint's first frame, the band opening; from then on the frames run
  // through the paint entry.
  bool toVentHint() {
    if (!startAtLevel(1)) return false;
    // The night was started straight from the title; a player's new game
    // leaves the new-game action menu current (the pause menu is entered
    // from there, not from the sound question, which leads to the title).
    g().screens.currentMenu = 2;
    if (!enterPlay()) return false;
    const int32_t vent = demo::levelTextId(1, kVentHintText);
    game->keyPressed('6');
    for (int i = 0; i < 600; ++i) {
      frame();
      if (hintKind() == 0) continue;
      game->keyReleased('6');
      if (openHintText() == vent) {
        g().frame.inPaint = false;  // what the game thread's start does
        paintedFrame();             // the first paint settles the paint clock
        return true;
      }
      press('5');
      game->keyPressed('6');
    }
    game->keyReleased('6');
    return false;
  }

  // The pause menu up over the open hint: the pause closed nothing.
  void expectPauseMenu() {
    ASSERT_EQ(state(), 8);
    ASSERT_EQ(g().screens.currentMenu, 19);
    EXPECT_NE(hintKind(), 0) << "the pause closed the hint";
  }
  // Resume chosen with the stylus, as a player does: the tap confirms the
  // first row, its transition runs, the game is back in play.
  void resume() {
    paintedFrames(4);
    paintedTap(kResumeX, kResumeY);
    for (int i = 0; i < 12 && state() != 7; ++i) paintedFrame();
    ASSERT_TRUE(playing()) << "Resume did not return to play";
  }

  // The game paused the way given, the pause menu up.
  void pause(Pause how) {
    switch (how) {
      case Pause::kNone:
        return;
      case Pause::kFocus:
        // The shell's focus loss: the MIDlet's pauseApp (which hides the
        // canvas) and the canvas's hideNotify; frames meanwhile draw
        // nothing; then the gain.
        game->hideNotify();
        game->hideNotify();
        paintedFrames(3);
        EXPECT_EQ(state(), 7) << "the paused game ran frames";
        game->showNotify();
        break;
      case Pause::kKey:
        game->keyPressed(-6);
        paintedFrame();
        game->keyReleased(-6);
        paintedFrame();
        break;
      case Pause::kButton:
        paintedTap(kButtonX, kButtonY);
        break;
    }
    paintedFrames(2);
    expectPauseMenu();
    if (HasFatalFailure()) return;
    resume();
  }
};

// The vent hint reached, paused (or not) while it opens or once it is
// whole, resumed; it shows whole with its picture; the pause button still
// pauses, and after Resume again one tap anywhere else closes it and play
// goes on without it.
TEST_P(DemoHintPause, OneTapClosesTheHint) {
  const HintCase c = GetParam();
  SCOPED_TRACE(caseName(c));
  ASSERT_TRUE(toVentHint()) << "the vent hint never opened";
  if (!c.whileOpening) {
    for (int i = 0; i < 12 && hintCounter() < kHintOpen; ++i) paintedFrame();
    paintedFrames(3);
  }
  ASSERT_EQ(hintCounter() >= kHintOpen, !c.whileOpening);
  pause(c.pause);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_NE(hintKind(), 0) << "the hint closed without a tap";
  for (int i = 0; i < 12 && hintCounter() < kHintOpen; ++i) paintedFrame();
  paintedFrames(2);
  EXPECT_GE(hintCounter(), kHintOpen) << "the hint is not whole";
  EXPECT_EQ(popupElements(), 0) << "a popup left over from the frame before";
  if (c.pause != Pause::kNone) {
    // Back from the pause, the button drawn in the corner pauses again.
    paintedTap(kButtonX, kButtonY);
    paintedFrames(2);
    expectPauseMenu();
    resume();
    ASSERT_FALSE(HasFatalFailure());
    paintedFrames(2);
  }
  paintedTap(c.tapX, c.tapY);
  paintedFrames(2);
  EXPECT_EQ(hintKind(), 0) << "one tap did not close the hint";
  // The next play frames: the hint's object stops adding its popup.
  paintedFrames(2);
  EXPECT_EQ(g().tables.elements ? popupElements() : 0, 0) << "the popup stays after the hint closed";
  EXPECT_TRUE(playing());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DemoHintPause,
    ::testing::Values(HintCase{Pause::kNone, false, kPictureX, kPictureY},
                      HintCase{Pause::kNone, false, kBesideX, kBesideY},
                      HintCase{Pause::kButton, true, kPictureX, kPictureY},
                      HintCase{Pause::kButton, false, kBesideX, kBesideY},
                      HintCase{Pause::kFocus, true, kPictureX, kPictureY},
                      HintCase{Pause::kFocus, false, kTitleX, kTitleY},
                      HintCase{Pause::kKey, true, kTitleX, kTitleY},
                      HintCase{Pause::kKey, false, kPictureX, kPictureY}));

// A player on his way east from the cupboard to the vent's lower grille
// meets the vent's hint before he stands at the grille, so one who goes
// straight up into the vent has read it; closed, up at the grille takes
// him through.
class DemoVentHint : public DemoNightRun {};

TEST_F(DemoVentHint, OpensBeforeTheGrille) {
  ASSERT_TRUE(startAtLevel(1));
  ASSERT_TRUE(enterPlay());
  CHero* h = hero();
  const int32_t vent = demo::levelTextId(1, kVentHintText);
  const int32_t grille = demo::column(15);
  int32_t openedAt = -1;
  game->keyPressed('6');
  for (int i = 0; i < 600 && h->x < grille - 4; ++i) {
    frame();
    if (g().screens.hintPopupTimer == 0) continue;
    game->keyReleased('6');
    if (openHintText() == vent && openedAt < 0) openedAt = h->x;
    press('5');
    game->keyPressed('6');
  }
  game->keyReleased('6');
  ASSERT_GE(h->x, grille - 4) << "the hero never reached the grille";
  ASSERT_GE(openedAt, 0) << "the hero stood at the grille without the vent's hint";
  EXPECT_LT(openedAt, grille - 20) << "the hint opened with the hero already at the grille";
  runFrames(3);
  press('2');
  for (int i = 0; i < 30 && h->x != actor(kVentOut)->x; ++i) frame();
  EXPECT_EQ(h->x, actor(kVentOut)->x) << "up at the grille did not take him through the vent";
}

}  // namespace
