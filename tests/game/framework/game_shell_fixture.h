#pragma once
// The shell on the headless backend with the game's static initialisers and
// a constant pool of the texts the frame loop uses. GameFrameTest makes one
// game object by hand (no game thread) so a test drives paintFrame on the
// fake clock; GameMidletTest starts the real MIDlet and its game thread.


#include <atomic>
#include <string>
#include <vector>

#include "core/classlib/java_lang_Thread.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Display.h"
#include "game/framework/CGame.h"
#include "game/framework/VantoNFD.h"
#include "game/framework/game_framework_setup.h"
#include "platform/tick.h"
#include "platform/window.h"
#include "tests/support/shell_fixture.h"

namespace gametest {

// String constants the frame loop and the MIDlet read.
inline constexpr const char16_t* kBadStateText = u"bad state ";  // 142
inline constexpr const char16_t* kBadStateLine = u"frame: ";     // 143
inline constexpr const char16_t* kBadStateOf = u" in state ";    // 144
inline constexpr const char16_t* kMappingsKey = u"Mappings";     // 105
inline constexpr const char16_t* kMappingsOff = u"off";          // 21

inline std::vector<std::u16string> gameConstants() {
  std::vector<std::u16string> pool(240);
  for (size_t i = 0; i < pool.size(); ++i) {
    std::string n = "c" + std::to_string(i);
    pool[i] = std::u16string(n.begin(), n.end());
  }
  pool[142] = kBadStateText;
  pool[143] = kBadStateLine;
  pool[144] = kBadStateOf;
  pool[105] = kMappingsKey;
  pool[21] = kMappingsOff;
  return pool;
}

class GameShellTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    installGameFramework();
    folders.installArchive(testdata::ArchiveWriter()
                               .add(u"app.jad", appJad())
                               .add(u"constants.bin", testdata::constantsBin(gameConstants()))
                               .build());
  }
  void TearDown() override {
    platform::clearFakeTick();
    ShellTest::TearDown();
  }
  StaticClass* statics() const { return getStaticClass(); }
  CGame_FrameStatics& frame() const { return getStaticClass()->CGame.frame; }
  CGame_ScreenStatics& screens() const { return getStaticClass()->CGame.screens; }
};

class GameFrameTest : public GameShellTest {
 protected:
  void SetUp() override {
    GameShellTest::SetUp();
    startShell();
    platform::setFakeTick(50000);
    javax_microedition_midlet_MIDlet* m = app()->m_midlet;
    m_game = newInstance<CGame>(m, javax_microedition_lcdui_Display::getDisplay(m));
    ASSERT_NE(m_game, nullptr);
    statics()->VantoNFD.game = m_game;
    frame().instance = m_game;
    frame().inPaint = false;  // what the game thread's start does
  }
  // One paint at the given tick.
  void paintAt(uint32_t tick) {
    platform::setFakeTick(tick);
    m_game->paintFrame(app()->m_screenGraphics);
  }
  CGame* m_game = nullptr;
};

// The real MIDlet: start-up makes the game and starts its thread. The game
// thread's fields are read through the frame slot (frameBusy), as the first
// thread's focus changes reach them: never while a frame runs.
class GameMidletTest : public GameShellTest {
 protected:
  void SetUp() override {
    GameShellTest::SetUp();
    installVantoNFD();
  }
  VantoNFD* vanto() const { return static_cast<VantoNFD*>(app()->m_midlet); }
  CGame* game() const { return statics()->VantoNFD.game; }

  // fn runs while no frame runs; its result is returned. The wait is a
  // managed sleep, so a collection the game thread starts never waits for it.
  template <class Fn>
  auto betweenFrames(Fn fn) {
    while (frame().frameBusy.exchange(true)) java_lang_Thread::sleep(1);
    struct Release {
      std::atomic<bool>& busy;
      ~Release() { busy = false; }
    } release{frame().frameBusy};
    return fn();
  }
  int32_t frameCount() {
    return betweenFrames([&] { return frame().frameCount; });
  }
  // Waits (at most 20 s) until the game has run n frames.
  bool waitForFrames(int32_t n) {
    for (int i = 0; i < 2000; ++i) {
      if (frameCount() >= n) return true;
      java_lang_Thread::sleep(10);
    }
    return false;
  }
  // The first thread's focus changes, through the window: a loss (pauseApp,
  // then the Canvas's hideNotify) and a gain (startApp, then showNotify).
  static void loseFocus() { platform::showWindow(platform::kShowMinimized); }
  static void gainFocus() { platform::bringToFront(); }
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
  // Ends the game thread as the exit action does and runs the teardown
  // (a running game first gets past the boot loading's stop).
  void endGame() {
    if (!frame().paused.load()) {
      EXPECT_TRUE(waitForFrames(3));
    }
    takeTheLoadingsQuit();
    frame().threadState = -1;
    EXPECT_EQ(shellMainLoop(), 0);
  }
};

}  // namespace gametest

