
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "core/classlib/java_lang_Thread.h"
#include "core/runtime.h"
#include "game/screens/CTouch.h"
#include "platform/window.h"
#include "tests/game/framework/game_shell_fixture.h"
#include "tests/support/thread_wakes.h"

namespace {

// The real MIDlet: start-up makes the game and its thread.
class GameMidlet : public gametest::GameShellTest {
 protected:
  void SetUp() override {
    GameShellTest::SetUp();
    installVantoNFD();
  }
  // Waits (at most 20 s) until the game thread has run n frames.
  bool waitForFrames(int32_t n) {
    for (int i = 0; i < 2000; ++i) {
      if (frame().frameCount >= n) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  VantoNFD* vanto() const { return static_cast<VantoNFD*>(app()->m_midlet); }
  // The test archive holds none of the game's data: the boot loading's
  // first step (the second frame) stops the loading and asks the program
  // to end with exit code 1. These tests are about the game thread and its
  // own exit, so once that step has run the request is taken away.
  static void takeTheLoadingsQuit() {
    platform::Message m{};
    std::vector<platform::Message> others;
    while (platform::peekMessage(&m)) {
      if (m.kind != platform::Msg::Quit) others.push_back(m);
    }
    for (const platform::Message& o : others) platform::postMessage(o);
  }
};

TEST_F(GameMidlet, StartUpMakesOneGameAndItsThreadRunsFramesUntilExit) {
  startShell();
  ASSERT_NE(vanto(), nullptr);
  EXPECT_EQ(vanto()->classId, cid::VantoNFD);
  EXPECT_EQ(statics()->VantoNFD.instance.get(), vanto());
  CGame* game = statics()->VantoNFD.game;
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(frame().instance.get(), game);
  EXPECT_EQ(frame().self.get(), game);
  EXPECT_EQ(app()->m_displayable, game);
  EXPECT_EQ(frame().threadState.load(), 0);
  EXPECT_TRUE(frame().soundOptionsUnsaved);
  EXPECT_TRUE(frame().defaultMappings);
  ASSERT_NE(frame().touch.get(), nullptr);
  int32_t threads = java_lang_Thread::activeCount();
  // A focus gain calls startApp again: no second game, no second thread.
  vanto()->startApp();
  EXPECT_EQ(statics()->VantoNFD.game.get(), game);
  EXPECT_EQ(java_lang_Thread::activeCount(), threads);
  EXPECT_EQ(app()->m_displayable, game);
  ASSERT_TRUE(waitForFrames(3));
  EXPECT_GE(frame().gameState, 0);
  takeTheLoadingsQuit();
  // The exit action: the loop ends after its turn and destroys the
  // application; the main loop then tears everything down.
  frame().threadState = -1;
  EXPECT_EQ(shellMainLoop(), 0);
  EXPECT_EQ(getApplication(), nullptr);
}

TEST_F(GameMidlet, PauseAppPausesTheGame) {
  startShell();
  ASSERT_TRUE(waitForFrames(1));
  vanto()->pauseApp();
  EXPECT_TRUE(frame().paused.load());
  takeTheLoadingsQuit();  // pauseApp waits out the frame in progress
  frame().threadState = -1;
  EXPECT_EQ(shellMainLoop(), 0);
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
  const int32_t pausedAt = frame().frameCount;
  const int64_t before = voluntarySwitches(gameThread);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const int64_t after = voluntarySwitches(gameThread);
  ASSERT_GE(before, 0);
  EXPECT_LT(after - before, 10);
  EXPECT_EQ(frame().frameCount, pausedAt);
  statics()->VantoNFD.game->showNotify();
  EXPECT_FALSE(frame().paused.load());
  EXPECT_TRUE(waitForFrames(pausedAt + 3));
  ASSERT_TRUE(waitForFrames(3));
  takeTheLoadingsQuit();
  frame().threadState = -1;
  EXPECT_EQ(shellMainLoop(), 0);
}

class GameMidletMappingsOff : public GameMidlet {
  testdata::Bytes appJad() const override { return testdata::appJad({{"Mappings", "off"}}); }
};

TEST_F(GameMidletMappingsOff, ThePropertySwitchesTheDefaultMappingsOff) {
  startShell();
  EXPECT_FALSE(frame().defaultMappings);
  ASSERT_TRUE(waitForFrames(3));
  takeTheLoadingsQuit();
  frame().threadState = -1;
  EXPECT_EQ(shellMainLoop(), 0);
}

}  // namespace

