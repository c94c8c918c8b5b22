// A hint paused and resumed: night two's vent hint, opening or open, when
// the window loses the focus or the pause key is pressed, then Resume
// chosen on the pause menu with the stylus. Back in play the hint shows
// whole and one tap closes it, on its picture as anywhere on its band, as
// it does without the pause. (The pause icon in the top corner lies under
// the hint, which takes the whole view: a tap there is a tap on the hint.)
// The same when the hint opens as the hero crawls through the vent, drawn
// behind the wall: the hint, not play on his back plane, takes the taps.
// The frames run through the game's own paint entry (focus changes, the
// paused flag, the touch layer's step) on the fake clock.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/tools/demo_night_run.h"

namespace {

enum class Pause { kNone, kFocus, kKey };

const char* pauseName(Pause p) {
  switch (p) {
    case Pause::kNone: return "no pause";
    case Pause::kFocus: return "focus lost";
    case Pause::kKey: return "pause key";
  }
  return "?";
}

struct HintCase {
  Pause pause;
  bool whileOpening;  // paused while the band still opens, else once whole
  int32_t tapX, tapY;
  // Up into the vent at its lower grille before the wall's hint: the hint
  // opens as the hero crawls through, drawn behind the wall (his plane 1).
  bool inTheVent = false;
};

std::string caseName(const HintCase& c) {
  return std::string(pauseName(c.pause)) + (c.whileOpening ? ", hint opening" : ", hint open") + ", tap at " +
         std::to_string(c.tapX) + "," + std::to_string(c.tapY) + (c.inTheVent ? ", opened in the vent" : "");
}

void PrintTo(const HintCase& c, std::ostream* os) { *os << caseName(c); }

// Where the player taps: the hint's picture (the illustration's window in
// the middle of the band), the band's title, the pause icon in the top
// corner (the hint covers the whole view, so a tap there is a tap on it).
constexpr int32_t kPictureX = 400, kPictureY = 255;
constexpr int32_t kTitleX = 150, kTitleY = 130;
constexpr int32_t kCornerX = 769, kCornerY = 31;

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
  bool toVentHint(bool inTheVent) {
    if (!startAtLevel(1)) return false;
    // The night was started straight from the title; a player's new game
    // leaves the new-game action menu current (the pause menu is entered
    // from there, not from the sound question, which leads to the title).
    g().screens.currentMenu = 2;
    if (!enterPlay()) return false;
    const int32_t vent = demo::levelTextId(1, kVentHintText);
    if (inTheVent) {
      // Past the cupboard (its hint closed with the act key), stopped short
      // of the wall's hint, then up at the grille.
      CHero* h = hero();
      hintChecks = false;
      if (!holdUntil('6', [&] { return h->x >= demo::column(15) - 30; })) return false;
      runFrames(8);
      if (hintKind() != 0) return false;
      game->keyPressed('2');
      for (int i = 0; i < 30 && hintKind() == 0; ++i) frame();
      game->keyReleased('2');
      if (openHintText() != vent) return false;
      EXPECT_EQ(h->paintLayerOverride, 1) << "the hint opened with the hero out of the vent";
      g().frame.inPaint = false;
      paintedFrame();
      return true;
    }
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
    }
    paintedFrames(2);
    ASSERT_EQ(state(), 8);
    ASSERT_EQ(g().screens.currentMenu, 19);
    EXPECT_NE(hintKind(), 0) << "the pause closed the hint";
    // Resume chosen with the stylus, as a player does: the tap confirms
    // the first row, its transition runs, the game is back in play.
    paintedFrames(4);
    paintedTap(kResumeX, kResumeY);
    for (int i = 0; i < 12 && state() != 7; ++i) paintedFrame();
    ASSERT_TRUE(playing()) << "Resume did not return to play";
  }
};

// The vent hint reached, paused (or not) while it opens or once it is
// whole, resumed; it shows whole with its picture; then one tap closes it
// and play goes on without it.
TEST_P(DemoHintPause, OneTapClosesTheHint) {
  const HintCase c = GetParam();
  SCOPED_TRACE(caseName(c));
  ASSERT_TRUE(toVentHint(c.inTheVent)) << "the vent hint never opened";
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
                      HintCase{Pause::kNone, false, kCornerX, kCornerY},
                      HintCase{Pause::kFocus, true, kPictureX, kPictureY},
                      HintCase{Pause::kFocus, false, kTitleX, kTitleY},
                      HintCase{Pause::kKey, true, kTitleX, kTitleY},
                      HintCase{Pause::kKey, false, kPictureX, kPictureY},
                      HintCase{Pause::kNone, false, kPictureX, kPictureY, true},
                      HintCase{Pause::kFocus, true, kPictureX, kPictureY, true},
                      HintCase{Pause::kKey, false, kTitleX, kTitleY, true}));

}  // namespace

