#pragma once
// The shell on the headless backend with the game's static initialisers and
// a constant pool of the texts the frame loop uses. GameFrameTest makes one
// game object by hand (no game thread) so a test drives paintFrame on the
// fake clock; GameMidletTest starts the real MIDlet and its game thread.


#include <string>
#include <vector>

#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Display.h"
#include "game/framework/CGame.h"
#include "game/framework/VantoNFD.h"
#include "game/framework/game_framework_setup.h"
#include "platform/tick.h"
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

}  // namespace gametest

