
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/array.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/runtime.h"
#include "core/threads.h"
#include "game/screens/CTouch.h"
#include "tests/game/framework/game_shell_fixture.h"
#include "tests/support/menu_writers.h"
#include "tests/support/thread_wakes.h"

namespace {

using platform::Message;
using platform::Msg;

class GameMidlet : public gametest::GameMidletTest {};

TEST_F(GameMidlet, StartUpMakesOneGameAndItsThreadRunsFramesUntilExit) {
  startShell();
  ASSERT_NE(vanto(), nullptr);
  EXPECT_EQ(vanto()->classId, cid::VantoNFD);
  EXPECT_EQ(statics()->VantoNFD.instance.get(), vanto());
  CGame* game = statics()->VantoNFD.game;
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(frame().instance.get(), game);
  EXPECT_EQ(frame().self.get(), game);
  EXPECT_EQ(app()->m_displayable.load(), game);
  EXPECT_EQ(frame().threadState.load(), 0);
  EXPECT_TRUE(frame().soundOptionsUnsaved);
  EXPECT_TRUE(frame().defaultMappings);
  ASSERT_NE(frame().touch.get(), nullptr);
  int32_t threads = java_lang_Thread::activeCount();
  // A focus gain calls startApp again: no second game, no second thread.
  vanto()->startApp();
  EXPECT_EQ(statics()->VantoNFD.game.get(), game);
  EXPECT_EQ(java_lang_Thread::activeCount(), threads);
  EXPECT_EQ(app()->m_displayable.load(), game);
  ASSERT_TRUE(waitForFrames(3));
  EXPECT_GE(betweenFrames([&] { return frame().gameState; }), 0);
  // The exit action: the loop ends after its turn and destroys the
  // application; the main loop then tears everything down.
  endGame();
  EXPECT_EQ(getApplication(), nullptr);
}

TEST_F(GameMidlet, PauseAppPausesTheGame) {
  startShell();
  ASSERT_TRUE(waitForFrames(1));
  vanto()->pauseApp();
  EXPECT_TRUE(frame().paused.load());
  endGame();
}

// The paused game thread has nothing to do until the resume: it waits for
// it rather than waking every millisecond, and the resume starts it again.
TEST_F(GameMidlet, APausedGameThreadWaitsForTheResume) {
  startShell();
  ASSERT_TRUE(waitForFrames(1));
  // The game thread is the one managed thread besides this one (the test
  // archive starts no sound).
  uint32_t gameThread = 0;
  for (const ThreadEntry& entry : getRuntime()->m_threads) {
    if (!entry.thread || entry.id == currentPlatformThreadId()) continue;
    ASSERT_EQ(gameThread, 0u);
    gameThread = entry.id;
  }
  ASSERT_NE(gameThread, 0u);
  vanto()->pauseApp();
  ASSERT_TRUE(frame().paused.load());
  const int32_t pausedAt = frameCount();
  const int64_t before = voluntarySwitches(gameThread);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int64_t after = voluntarySwitches(gameThread);
  ASSERT_GE(before, 0);
  EXPECT_LT(after - before, 10);
  EXPECT_EQ(frameCount(), pausedAt);
  game()->showNotify();
  EXPECT_FALSE(frame().paused.load());
  EXPECT_TRUE(waitForFrames(pausedAt + 3));
  endGame();
}

// Start-up makes the game current while its thread already paints; keys
// and the stylus reach the current Displayable on the first thread while
// the game thread paints it and re-bases its timers (which make it current
// again), and every focus gain makes it current once more.
TEST_F(GameMidlet, StartFocusKeysAndTheStylusWhileTheGameThreadPaints) {
  startShell();
  auto inputBurst = [] {
    for (int i = 0; i < 50; ++i) {
      windowProc(Message{Msg::KeyDown, 'A', 0});
      windowProc(Message{Msg::StylusDown, 0, platform::packPoint(100, 200)});
      windowProc(Message{Msg::StylusMove, 0, platform::packPoint(110, 200)});
      windowProc(Message{Msg::StylusUp, 0, platform::packPoint(110, 200)});
      windowProc(Message{Msg::KeyUp, 'A', 0});
    }
  };
  inputBurst();
  ASSERT_TRUE(waitForFrames(2));
  for (int round = 0; round < 3; ++round) {
    loseFocus();
    EXPECT_TRUE(frame().paused.load());
    inputBurst();
    gainFocus();
    EXPECT_FALSE(frame().paused.load());
    inputBurst();
    EXPECT_EQ(app()->m_displayable.load(), game());
    const int32_t n = frameCount();
    ASSERT_TRUE(waitForFrames(n + 2)) << "round " << round;
  }
  endGame();
}

// ---- Focus changes while the game thread runs frames --------------------------

// What the game has of a scene, read between two frames.
struct Scene {
  int32_t state;
  int32_t subState;
  int32_t menu;
  bool paused;
};

class GameMidletFocus : public GameMidlet {
 protected:
  Scene scene() {
    return betweenFrames([&] {
      return Scene{frame().gameState, frame().gameSubState, screens().currentMenu, frame().paused.load()};
    });
  }
  // A focus loss and gain while the game thread runs; then the game runs
  // frames again.
  void toggleFocus() {
    ASSERT_TRUE(waitForFrames(frameCount() + 2));
    loseFocus();
    ASSERT_TRUE(frame().paused.load());
    gainFocus();
    ASSERT_FALSE(frame().paused.load());
    ASSERT_TRUE(waitForFrames(frameCount() + 2));
  }
};

// In free play a focus loss and gain open the pause menu. The gain's
// changes (the music stop, the state, the menu) are made between frames,
// never under a play frame the woken game thread runs.
TEST_F(GameMidletFocus, FocusChangesInPlayOpenThePauseMenuBetweenFrames) {
  startShell();
  for (int round = 0; round < 3; ++round) {
    betweenFrames([] {
      CGame::setState(7);
      getStaticClass()->CGame.frame.gameSubState = 1;
      getStaticClass()->CGame.screens.currentMenu = -1;
    });
    toggleFocus();
    const Scene s = scene();
    EXPECT_EQ(s.state, 8) << "round " << round;
    EXPECT_EQ(s.menu, 19) << "round " << round;
    EXPECT_FALSE(s.paused);
  }
  // In the pause menu a further loss and gain leave it open.
  toggleFocus();
  const Scene s = scene();
  EXPECT_EQ(s.state, 8);
  EXPECT_EQ(s.menu, 19);
  endGame();
}

// A focus gain on the title menu rebuilds the open menu; the rebuild runs
// between frames, never while a menu frame reads the list.
TEST_F(GameMidletFocus, FocusChangesInAMenuRebuildItBetweenFrames) {
  startShell();
  betweenFrames([] {
    testdata::MenuItemRecord item;
    item.softKeys = 0x16;
    const testdata::Bytes records = testdata::menuRecords({{0, 0, 0, 3}});
    const testdata::Bytes items = testdata::menuItemRecords({item, item, item});
    StaticClass* b = getStaticClass();
    b->CGame.loading.menuRecords = newByteArray(static_cast<int32_t>(records.size()));
    std::copy(records.begin(), records.end(), b->CGame.loading.menuRecords->elements());
    b->CGame.loading.menuItemRecords = newByteArray(static_cast<int32_t>(items.size()));
    std::copy(items.begin(), items.end(), b->CGame.loading.menuItemRecords->elements());
    CGame::setState(3);
    b->CGame.screens.currentMenu = 0;
    CGame::buildMenuList();
  });
  for (int round = 0; round < 3; ++round) {
    toggleFocus();
    const Scene s = scene();
    EXPECT_EQ(s.state, 3) << "round " << round;
    EXPECT_EQ(s.menu, 0) << "round " << round;
    EXPECT_EQ(betweenFrames([] { return getStaticClass()->CGame.menus.menuRowCount; }), 3);
  }
  endGame();
}

// The game thread stopped right after it read the focus record at a frame's
// edge (not the loss-only look inside a frame), until the test lets it go.
struct HeldFocusRead {
  static inline std::atomic<uint32_t> firstThread{0};
  static inline std::atomic<bool> armed{false};
  static inline std::atomic<bool> holding{false};
  static inline std::atomic<bool> released{false};
  static void hook() {
    if (currentPlatformThreadId() == firstThread.load() || getStaticClass()->CGame.frame.inPaint.load()) return;
    if (!armed.exchange(false)) return;
    holding = true;
    while (!released.load()) java_lang_Thread::sleep(1);  // parked: a collection goes on meanwhile
    holding = false;
  }
};

// A loss and a gain that the first thread records while the game thread is
// held between reading the focus record and acting on it (longer than the
// loss's 200 ms sleep) reach the game in their order: the music of play is
// remembered before the loss stops it, then the gain opens the pause menu.
// Taken the other way round, the pause menu's stop came first and the loss
// remembered no music.
TEST_F(GameMidletFocus, ALossAndAGainRecordedWhileTheGameThreadReadsTheRecordActInTheirOrder) {
  startShell();
  HeldFocusRead::firstThread = currentPlatformThreadId();
  CGame::setFocusRecordReadHook(&HeldFocusRead::hook);
  struct Unhook {
    ~Unhook() {
      HeldFocusRead::released = true;
      CGame::setFocusRecordReadHook(nullptr);
    }
  } unhook;
  for (int round = 0; round < 3; ++round) {
    betweenFrames([] {
      CGame::setState(7);
      getStaticClass()->CGame.frame.gameSubState = 1;
      getStaticClass()->CGame.screens.currentMenu = -1;
      getStaticClass()->CGame.screens.currentMusic = 5;
      getStaticClass()->CGame.screens.musicBeforeHide = -1;
    });
    ASSERT_TRUE(waitForFrames(frameCount() + 2));  // a play frame: the pause menu is allowed
    HeldFocusRead::released = false;
    HeldFocusRead::armed = true;
    for (int i = 0; i < 2000 && !HeldFocusRead::holding.load(); ++i) java_lang_Thread::sleep(1);
    ASSERT_TRUE(HeldFocusRead::holding.load()) << "round " << round << ": the game thread never read the record";
    loseFocus();
    gainFocus();
    HeldFocusRead::released = true;
    ASSERT_TRUE(waitForFrames(frameCount() + 2));
    const Scene s = scene();
    EXPECT_EQ(s.state, 8) << "round " << round;
    EXPECT_EQ(s.menu, 19) << "round " << round;
    EXPECT_FALSE(s.paused);
    EXPECT_EQ(betweenFrames([&] { return screens().musicBeforeHide; }), 5) << "round " << round;
    EXPECT_EQ(betweenFrames([&] { return screens().currentMusic; }), -1) << "round " << round;
  }
  endGame();
}

class GameMidletMappingsOff : public GameMidlet {
  testdata::Bytes appJad() const override { return testdata::appJad({{"Mappings", "off"}}); }
};

TEST_F(GameMidletMappingsOff, ThePropertySwitchesTheDefaultMappingsOff) {
  startShell();
  EXPECT_FALSE(frame().defaultMappings);
  endGame();
}

}  // namespace
