
/*
 * Tests of CGame's frame loop, driven through GameFrameTest: paintAt moves the fake clock and then
 * calls paintFrame once, and each test reads the frame() and screen() statics afterwards. The
 * tests cover when a paint draws, how frame time is measured and clamped, how play time is
 * counted, how the view is rotated onto the screen, how bad states are reported, how the game
 * thread sleeps and stops, how focus is lost and regained, and what state changes reset. Most
 * tests paint once at kStart first, so that the game is in state 0 and its timers have a base
 * before the case under test runs.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/string.h"
#include "device/io/java_io_ByteArrayOutputStream.h"
#include "device/io/java_io_PrintStream.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "tests/game/framework/game_shell_fixture.h"
#include "tests/support/log_capture.h"

namespace {

using gametest::GameFrameTest;

// This equals the tick the fixture sets in SetUp, so the first paint happens at the clock's
// starting value.
constexpr uint32_t kStart = 50000;

// ---- Paint ---------------------------------------------------------------------

TEST_F(GameFrameTest, FirstPaintEntersStateZeroThenBootLoadingRunsItsSteps) {
  // The first paint enters state 0, whose boot loading is set to seven steps that lead to state 1.
  paintAt(kStart);
  EXPECT_EQ(frame().frameCount, 1);
  EXPECT_EQ(frame().gameState, 0);
  EXPECT_EQ(screens().loadStepCount, 7);
  EXPECT_EQ(screens().loadNextState, 1);
  EXPECT_EQ(screens().loadStepIndex, 0);
  // The archive holds no boot tables: the first step fails and is run again
  // in the next frame; nothing is left pending.
  for (int i = 1; i <= 3; ++i) {
    // Paints are 66 ms apart, and the frame time each paint measures is exactly that gap.
    paintAt(kStart + 66 * i);
    EXPECT_EQ(frame().gameState, 0);
    EXPECT_EQ(screens().loadStepIndex, 0);
    EXPECT_EQ(frame().frameTime, 66);
    EXPECT_EQ(getPendingException(), nullptr);
  }
  EXPECT_EQ(frame().frameCount, 4);
}

TEST_F(GameFrameTest, PausedInPaintOrBusyFrameDrawsNothing) {
  paintAt(kStart);
  struct {
    const char* what;
    std::atomic<bool>* flag;
  } cases[] = {{"paused", &frame().paused}, {"in paint", &frame().inPaint}, {"busy", &frame().frameBusy}};
  for (auto& c : cases) {
    *c.flag = true;
    int32_t before = frame().frameCount;
    paintAt(kStart + 66);
    EXPECT_EQ(frame().frameCount, before) << c.what;
    *c.flag = false;
  }
  // With every flag clear, this paint draws, and the count goes from 1 to 2; that shows the three
  // gated paints added nothing.
  paintAt(kStart + 132);
  EXPECT_EQ(frame().frameCount, 2);
}

TEST_F(GameFrameTest, AStallRebasesTheTimersAndStillDrawsOneFrame) {
  paintAt(kStart);
  paintAt(kStart + 66);
  // The key is held across the stall to show that the re-base drops it.
  m_game->keyPressed('5');
  // A 1500 ms gap between paints is treated as a stall: the frame is still drawn, but its frame
  // time is 0 rather than the clamped 1000.
  paintAt(kStart + 66 + 1500);
  EXPECT_EQ(frame().frameCount, 3);
  EXPECT_EQ(frame().frameTime, 0);
  EXPECT_FALSE(frame().paused.load());
  // The re-base clears the keys, as a resume does.
  EXPECT_FALSE(CGame::isKeyPressed(5));
  // After the re-base, the next 70 ms gap is measured as usual.
  paintAt(kStart + 66 + 1500 + 70);
  EXPECT_EQ(frame().frameTime, 70);
}

TEST_F(GameFrameTest, FrameTimeIsClampedToZeroToOneThousand) {
  paintAt(kStart);
  struct {
    int64_t lastFrameOffset;  // lastFrameTick relative to the paint
    int32_t frameTime;
  } cases[] = {{-1500, 1000}, {-1000, 1000}, {-999, 999}, {-66, 66}, {0, 0}, {200, 0}};
  uint32_t now = kStart;
  for (auto c : cases) {
    now += 100;
    // lastFrameTick is set after the previous paint, so each case's offset alone decides the frame
    // time.
    frame().lastFrameTick = now + c.lastFrameOffset;
    paintAt(now);
    EXPECT_EQ(frame().frameTime, c.frameTime) << "offset " << c.lastFrameOffset;
    // The frame start is the paint's own tick, whatever the clamp did.
    EXPECT_EQ(frame().frameStartTick.load(), now);
  }
}

TEST_F(GameFrameTest, PlayTimeRunsOnlyInFreePlayAndStopsAtTheCap) {
  paintAt(kStart);
  struct Case {
    const char* what;
    void (*arrange)(CGame_ScreenStatics&, CGame_FrameStatics&);
    bool runs;
  } cases[] = {
      {"free play", [](CGame_ScreenStatics&, CGame_FrameStatics&) {}, true},
      {"hint popup", [](CGame_ScreenStatics& s, CGame_FrameStatics&) { s.hintPopupTimer = 3; }, false},
      {"conversation", [](CGame_ScreenStatics& s, CGame_FrameStatics&) { s.conversationActive = true; }, false},
      {"scripted walk", [](CGame_ScreenStatics& s, CGame_FrameStatics&) { s.heroWalkActive = true; }, false},
      {"cinematic holding the hero",
       [](CGame_ScreenStatics& s, CGame_FrameStatics&) {
         s.cinematicTrack = 0;
         s.cinematicFrame = 4;
         s.cinematicHoldsHero = true;
       },
       false},
      {"cinematic leaving the hero free",
       [](CGame_ScreenStatics& s, CGame_FrameStatics&) {
         s.cinematicTrack = 0;
         s.cinematicFrame = 4;
       },
       true},
      {"results screen", [](CGame_ScreenStatics&, CGame_FrameStatics& f) { f.gameSubState = 6; }, false},
      {"menu", [](CGame_ScreenStatics&, CGame_FrameStatics& f) { f.gameState = 3; }, false},
  };
  uint32_t now = kStart;
  // Each case starts from free play (state 7, sub-state 1, no popup, conversation, walk or
  // cinematic); its arrange function then changes one thing.
  for (const Case& c : cases) {
    CGame_ScreenStatics& s = screens();
    s.hintPopupTimer = 0;
    s.conversationActive = s.heroWalkActive = s.cinematicHoldsHero = false;
    s.cinematicTrack = s.cinematicFrame = -1;
    frame().gameState = 7;
    frame().gameSubState = 1;
    c.arrange(s, frame());
    // Play time is reset each round, so a counted frame gives 1000 + 66 = 1066.
    frame().playTime = 1000;
    now += 66;
    paintAt(now);
    EXPECT_EQ(frame().playTime, c.runs ? 1066 : 1000) << c.what;
  }
  frame().gameState = 7;
  frame().gameSubState = 1;
  screens().conversationActive = false;
  screens().cinematicTrack = -1;
  // Ten below the cap with a 66 ms frame: the result stops at the cap, not 56 above it, and the
  // next paint leaves it there.
  frame().playTime = CGame::kPlayTimeCap - 10;
  paintAt(now + 66);
  EXPECT_EQ(frame().playTime, CGame::kPlayTimeCap);
  paintAt(now + 132);
  EXPECT_EQ(frame().playTime, CGame::kPlayTimeCap);
}

TEST_F(GameFrameTest, TheFrameDrawsIntoTheViewAndTurnsItOntoTheScreen) {
  paintAt(kStart);
  // The view is read back after the first paint, which creates it.
  javax_microedition_lcdui_Image* view = frame().backBuffer;
  javax_microedition_lcdui_Image* screen = app()->m_screenImage;
  ASSERT_TRUE(view && screen);
  EXPECT_TRUE(frame().portrait);
  // The stride is in bytes and the pixels are 16-bit, so a row holds m_stride / 2 pixels.
  auto px = [](javax_microedition_lcdui_Image* image, int x, int y) -> uint16_t& {
    return reinterpret_cast<uint16_t*>(image->getShortPixels()->elements())[y * (image->m_stride / 2) + x];
  };
  px(view, 0, 0) = 0x1234;
  px(view, 799, 479) = 0x4321;
  // The pixels were written after the first paint, so this paint copies them. View (x, y) lands at
  // screen (479 - y, x): view (0, 0) goes to (479, 0), and view (799, 479) goes to (0, 799).
  paintAt(kStart + 66);
  EXPECT_EQ(px(screen, 479, 0), 0x1234);
  EXPECT_EQ(px(screen, 0, 799), 0x4321);
}

TEST_F(GameFrameTest, DebugMaskZeroDrawsNoFpsBox) {
  paintAt(kStart);
  javax_microedition_lcdui_Image* view = frame().backBuffer;
  javax_microedition_lcdui_Image* screen = app()->m_screenImage;
  auto px = [](javax_microedition_lcdui_Image* image, int x, int y) -> uint16_t& {
    return reinterpret_cast<uint16_t*>(image->getShortPixels()->elements())[y * (image->m_stride / 2) + x];
  };
  // By the rotation rule, view (2, 16) maps to screen (463, 2).
  px(view, 2, 16) = 0x1234;  // inside the box, away from its text
  paintAt(kStart + 66);
  EXPECT_EQ(px(screen, 479 - 16, 2), 0x1234);
  frame().debugMask = 16;
  paintAt(kStart + 132);
  // With debug mask 16, the box is drawn over that pixel and leaves it 0.
  EXPECT_EQ(px(screen, 479 - 16, 2), 0);
}

// A bad state is reported on System.out and the frame goes on.
TEST_F(GameFrameTest, BadStatesAreReportedAndTheFrameGoesOn) {
  // System.out is pointed at a byte buffer so that the report lines can be read back.
  java_io_ByteArrayOutputStream* bytes = newInstance<java_io_ByteArrayOutputStream>();
  java_io_PrintStream* out = newInstance<java_io_PrintStream>(bytes);
  statics()->java_lang_System.out = out;
  paintAt(kStart);
  uint32_t now = kStart;
  // These states have no handler; each paint still counts, keeps the state and leaves no exception
  // pending.
  for (int32_t state : {5, 11, 14, -1}) {
    frame().gameState = state;
    int32_t before = frame().frameCount;
    now += 66;
    paintAt(now);
    EXPECT_EQ(frame().frameCount, before + 1) << state;
    EXPECT_EQ(frame().gameState, state);
    EXPECT_EQ(getPendingException(), nullptr);
  }
  ByteArray* written = bytes->toByteArray();
  std::string text(reinterpret_cast<const char*>(written->elements()), written->length);
  // The line is built from pool constants 143, 142 and 144 around the state value, which is
  // written twice.
  EXPECT_NE(text.find("frame: bad state 5 in state 5"), std::string::npos) << text;
  EXPECT_NE(text.find("frame: bad state 11 in state 11"), std::string::npos);
  EXPECT_NE(text.find("frame: bad state 14 in state 14"), std::string::npos);
  EXPECT_NE(text.find("frame: bad state -1 in state -1"), std::string::npos);
}

// ---- Game thread -------------------------------------------------------------

TEST_F(GameFrameTest, SleepAfterAFrame) {
  // Worked case: last 1000 and now 1010 means 10 ms of work, so the sleep is 66 - 10 = 56. A frame
  // of 66 ms or more sleeps 1, and a last tick above now is reset to now and the full 66 is slept.
  struct {
    int64_t last;
    int64_t now;
    int64_t sleep;
    int64_t lastAfter;
  } cases[] = {
      {1000, 1010, 56, 1000},  // 10 ms of work
      {1000, 1100, 1, 1000},   // a slow frame still sleeps 1 ms
      {1000, 1066, 1, 1000},
      {1000, 1000, 66, 1000},
      {5000, 1000, 66, 1000},         // a tick ahead is pulled back
      {0xFFFFFFF0, 0x10, 66, 0x10},  // the 32-bit tick wrapped
  };
  for (auto c : cases) {
    m_game->lastFrameTick = c.last;
    EXPECT_EQ(m_game->frameSleepMillis(c.now), c.sleep) << c.last << " -> " << c.now;
    // In every row except the last one, where the last tick is above now, lastFrameTick is left as
    // it was.
    EXPECT_EQ(m_game->lastFrameTick.load(), c.lastAfter);
  }
}

// A Canvas whose paint leaves an exception pending: stands in for a frame
// that ends with an exception.
template <class E>
class ThrowingCanvas : public javax_microedition_lcdui_Canvas {
 public:
  // The exception is left pending with throwNew, not thrown as a C++ exception, so run has to find
  // it after the paint.
  void paint(javax_microedition_lcdui_Graphics*) override { throwNew<E>(); }
};

template <class E>
void showThrowingCanvas(javax_microedition_midlet_MIDlet* midlet) {
  auto* canvas = newInstance<ThrowingCanvas<E>>();
  // The throwing canvas becomes the midlet's current display, so the game's repaint runs its
  // paint.
  javax_microedition_lcdui_Display::getDisplay(midlet)->setCurrent(canvas);
}

TEST_F(GameFrameTest, AnExceptionLeftByAFrameEndsTheGameOnce) {
  LogCapture log;
  showThrowingCanvas<java_lang_Exception>(app()->m_midlet);
  frame().display = nullptr;  // the game does not make itself current
  // Thread state 0 lets run loop; its end state of -1 is checked below.
  frame().threadState = 0;
  ASSERT_EQ(getApplicationImpl()->m_running.load(), 1);
  // run returns after the frame that leaves the Exception pending.
  m_game->run();
  EXPECT_EQ(frame().threadState.load(), -1);
  EXPECT_EQ(getPendingException(), nullptr);
  EXPECT_EQ(getApplicationImpl()->m_running.load(), 0);  // notifyDestroyed
  // Ending the game also drops the loaded string table.
  EXPECT_EQ(statics()->CGame.text.stringTable.get(), nullptr);
  EXPECT_TRUE(log.contains("CGame::run: the game stops"));
}

TEST_F(GameFrameTest, AnErrorEndsTheThreadWithoutDestroyingTheApplication) {
  showThrowingCanvas<java_lang_Error>(app()->m_midlet);
  frame().display = nullptr;
  frame().threadState = 0;
  m_game->run();
  java_lang_Throwable* pending = getPendingException();
  // An Error, unlike an Exception, is left pending, and the application is not destroyed.
  ASSERT_NE(pending, nullptr);
  EXPECT_EQ(pending->classId, cid::java_lang_Error);
  EXPECT_EQ(getApplicationImpl()->m_running.load(), 1);
  static constexpr uint32_t kAny[] = {cid::java_lang_Throwable, 0, 100, 0};
  // The Error is caught through a Throwable entry so that it does not outlive the test.
  catchPending(1, kAny);
}

TEST_F(GameFrameTest, ExitRequestEndsTheLoopAfterTheTurn) {
  // A thread state of -1 set before run makes the loop end after one turn, leaving inPaint clear
  // and the application stopped.
  frame().threadState = -1;
  m_game->run();
  EXPECT_FALSE(frame().inPaint.load());
  EXPECT_EQ(getApplicationImpl()->m_running.load(), 0);
}

// ---- Focus ---------------------------------------------------------------------

TEST_F(GameFrameTest, HideNotifyTwiceTouchesKeysAndMusicOnce) {
  paintAt(kStart);
  frame().gameState = 3;
  screens().currentMusic = 11;
  m_game->keyPressed('5');
  // The first loss pauses the game, remembers music 11 and stops it, clears key events and records
  // a nonzero hide tick.
  m_game->hideNotify();
  EXPECT_TRUE(frame().paused.load());
  EXPECT_EQ(screens().musicBeforeHide, 11);
  EXPECT_EQ(screens().currentMusic, -1);
  EXPECT_EQ(statics()->CGame.keys.keyEventsPressed.load(), 0u);
  EXPECT_NE(m_game->hideTick, 0);
  // The second call (the Canvas's own after the MIDlet's) finds the game
  // paused.
  m_game->keyPressed('5');
  screens().currentMusic = 4;
  // The game is already paused, so the key and the new music are left alone, and 11 stays
  // remembered.
  m_game->hideNotify();
  EXPECT_NE(statics()->CGame.keys.keyEventsPressed.load(), 0u);
  EXPECT_EQ(screens().musicBeforeHide, 11);
  EXPECT_EQ(screens().currentMusic, 4);
}

TEST_F(GameFrameTest, ShowNotifyOpensThePauseMenuInFreePlay) {
  paintAt(kStart);
  frame().gameState = 7;
  frame().gameSubState = 1;
  frame().pauseMenuAllowed = true;
  screens().musicBeforeHide = 5;
  frame().paused = true;
  frame().inPaint = true;  // no repaint from this thread
  // In free play with the pause menu allowed, a gain opens menu 19 in state 8, keeps the
  // remembered music from starting and marks the state as changed.
  m_game->showNotify();
  EXPECT_FALSE(frame().paused.load());
  EXPECT_EQ(frame().gameState, 8);
  EXPECT_EQ(screens().currentMenu, 19);
  EXPECT_EQ(screens().currentMusic, -1);
  EXPECT_EQ(screens().pendingMusic, -1);
  EXPECT_TRUE(frame().stateChanged.load());
}

TEST_F(GameFrameTest, ShowNotifyRestartsTheRememberedMusicElsewhere) {
  paintAt(kStart);
  struct {
    const char* what;
    int32_t state;
    int32_t subState;
    bool pauseMenuAllowed;
    int8_t singleChannel;
    int32_t remembered;
    int32_t musicAfter;
  } cases[] = {
      {"title menu", 3, 0, false, 0, 11, 11},
      {"in game, conversation", 7, 1, false, 0, 5, 5},
      {"pause menu", 8, 0, false, 0, 5, -1},
      {"sub-state 3", 3, 3, false, 0, 5, -1},
      {"single channel", 3, 0, false, 1, 11, -1},
      {"nothing remembered above 11", 3, 0, false, 0, 12, -1},
  };
  // The rows show that remembered music is queued only outside state 8 and sub-state 3, on a
  // device that is not single-channel, and for a value up to 11; otherwise pending stays -1.
  for (auto c : cases) {
    frame().gameState = c.state;
    frame().gameSubState = c.subState;
    frame().pauseMenuAllowed = c.pauseMenuAllowed;
    statics()->VtLibConfiguration.soundSingleChannel = c.singleChannel;
    screens().musicBeforeHide = c.remembered;
    screens().currentMusic = -1;
    screens().pendingMusic = -1;
    frame().paused = true;
    frame().inPaint = true;
    m_game->showNotify();
    EXPECT_EQ(screens().pendingMusic, c.musicAfter) << c.what;
    EXPECT_EQ(frame().gameState, c.state) << c.what;
  }
}

TEST_F(GameFrameTest, ShowNotifyRebuildsTheOpenMenu) {
  paintAt(kStart);
  frame().gameState = 3;
  // Menu 5 a two-row question (layout 7), which rebuilds with its second
  // row selected.
  ByteArray* records = newByteArray(24);
  records->elements()[21] = 7;
  records->elements()[23] = 2;
  // The menu and item tables are built by hand: only the two set bytes of the menu records are
  // nonzero.
  statics()->CGame.loading.menuRecords = records;
  statics()->CGame.loading.menuItemRecords = newByteArray(16);
  screens().currentMenu = 5;
  screens().menuSelectedRow = 4;
  screens().menuTop = 4;
  screens().menuTransition = 9;
  frame().paused = true;
  frame().inPaint = true;
  // Because the game is paused, the open menu is rebuilt: row 1 selected, top 0, selection 1 and
  // transition 0.
  m_game->showNotify();
  EXPECT_EQ(screens().menuSelectedRow, 1);
  EXPECT_EQ(screens().menuTop, 0);
  EXPECT_EQ(statics()->CGame.menus.menuSelection, 1);
  EXPECT_EQ(screens().menuTransition, 0);
  // Not paused: nothing but the state flag.
  screens().menuSelectedRow = 4;
  // The game is no longer paused, so the rebuild does not run and row 4 stays.
  m_game->showNotify();
  EXPECT_EQ(screens().menuSelectedRow, 4);
}

TEST_F(GameFrameTest, ShowNotifyRepaintsFromTheFirstThread) {
  paintAt(kStart);
  frame().paused = true;
  int32_t before = frame().frameCount;
  // inPaint is left clear here, so showNotify repaints by itself, at this tick, and the frame
  // count rises by one.
  platform::setFakeTick(kStart + 300);
  m_game->showNotify();
  EXPECT_EQ(frame().frameCount, before + 1);
}

// A focus change that lands while a frame runs (on the game thread) acts
// after that frame: the music is not stopped, nor the pause menu opened,
// under it; the next frame opens with both, in order.
TEST_F(GameFrameTest, FocusChangesDuringAFrameActAfterIt) {
  paintAt(kStart);
  CGame::setState(7);
  frame().gameSubState = 1;
  paintAt(kStart + 66);  // a play frame: the pause menu is allowed
  ASSERT_TRUE(frame().pauseMenuAllowed);
  screens().currentMusic = 5;
  // While this flag is set, focus changes are held and the repaint draws nothing.
  frame().frameBusy = true;  // a frame runs on the game thread
  m_game->hideNotify();
  m_game->showNotify();  // its repaint meets the running frame: nothing drawn
  EXPECT_EQ(screens().currentMusic, 5);
  EXPECT_EQ(frame().gameState, 7);
  EXPECT_FALSE(frame().paused.load());
  frame().frameBusy = false;
  // The next paint applies the loss and then the gain: music 5 is remembered and stopped, menu 19
  // opens in state 8, and this is the third counted frame.
  paintAt(kStart + 132);
  EXPECT_EQ(screens().musicBeforeHide, 5);
  EXPECT_EQ(screens().currentMusic, -1);
  EXPECT_EQ(frame().gameState, 8);
  EXPECT_EQ(screens().currentMenu, 19);
  EXPECT_EQ(frame().frameCount, 3);

  // A loss that lands before the running frame's music step: the step
  // stops the music for the pause, and the loss still keeps it for the
  // return.
  CGame::setState(3);
  screens().currentMusic = 11;
  frame().frameBusy = true;
  m_game->hideNotify();
  // The music step of the frame that is still running stops the music, and the held loss still
  // remembers 11.
  m_game->runState(app()->m_screenGraphics);  // the rest of that frame
  frame().frameBusy = false;
  EXPECT_EQ(screens().currentMusic, -1);
  EXPECT_EQ(screens().musicBeforeHide, 11);
  frame().inPaint = true;  // no repaint from this thread
  m_game->showNotify();
  EXPECT_EQ(screens().pendingMusic, 11);
}

// A stall re-bases the timers but leaves a pause that a focus loss set
// meanwhile: the paint draws nothing and the game stays paused.
TEST_F(GameFrameTest, AStallKeepsThePauseOfAFocusLoss) {
  paintAt(kStart);
  m_game->hideNotify();
  // The 3000 ms gap re-bases the frame start, but the pause from the focus loss keeps the frame
  // count at 1.
  paintAt(kStart + 3000);
  EXPECT_TRUE(frame().paused.load());
  EXPECT_EQ(frame().frameCount, 1);
  EXPECT_EQ(frame().frameStartTick.load(), kStart + 3000);
}

// ---- State changes --------------------------------------------------------------

TEST_F(GameFrameTest, EnteringPlayFromTheSecondViewRestoresTheRenderMode) {
  screens().renderMode = 4;
  screens().previousRenderMode = 1;
  screens().secondViewReady = true;
  m_game->listSelection->elements()[19] = 7;
  m_game->listScroll->elements()[19] = 7;
  // Entering play from render mode 4 with the second view ready restores mode 1, clears the flag
  // and resets list slot 19.
  CGame::setState(7);
  EXPECT_EQ(screens().renderMode, 1);
  EXPECT_FALSE(screens().secondViewReady);
  EXPECT_EQ(m_game->listSelection->elements()[19], 0);
  EXPECT_EQ(m_game->listScroll->elements()[19], 0);
  // Entering state 6 sets 200 load steps and no next state.
  CGame::setState(6);
  EXPECT_EQ(screens().loadStepCount, 200);
  EXPECT_EQ(screens().loadNextState, -1);
}

TEST_F(GameFrameTest, NewGameStateGoesToLevelLoading) {
  paintAt(kStart);
  frame().gameState = 4;
  m_game->keyPressed('5');
  // A key in state 4 moves to level loading (state 6), sets unload step 1 and clears held keys.
  paintAt(kStart + 66);
  EXPECT_EQ(frame().gameState, 6);
  EXPECT_EQ(screens().unloadStep, 1);
  EXPECT_EQ(statics()->CGame.keys.keyEventsHeld.load(), 0u);
}

TEST_F(GameFrameTest, LevelLoadedAndAKeyStartsPlay) {
  paintAt(kStart);
  CGame::setState(6);
  // With no load steps left, a key starts play in sub-state 1.
  screens().loadStepCount = 0;
  m_game->keyPressed('5');
  paintAt(kStart + 66);
  EXPECT_EQ(frame().gameState, 7);
  EXPECT_EQ(frame().gameSubState, 1);
}

}  // namespace

