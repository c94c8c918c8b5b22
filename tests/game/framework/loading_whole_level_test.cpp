// The main road, frame by frame on the game clock: boot, the logo and the
// title, the timed splash, the menu, level 0's loading with its briefing,
// and the first play frame, from an archive built by the shared writers.
#include <gtest/gtest.h>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "platform/tick.h"
#include "tests/game/framework/loading_fixture.h"

namespace loadingtest {
namespace {

constexpr uint16_t kWhite565 = 0xFFFF;
constexpr uint16_t kBackground565 = (0x07 >> 3) << 11 | (0x12 >> 2) << 5 | (0x12 >> 3);

class WholeLevel : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    platform::setFakeTick(50000);
    CGame::initKeyMaps();
    game = rawNew<CGame>();
    ASSERT_NE(game, nullptr);
    m_statics->CGame.frame.instance = game;
  }

  // One frame: the keys latched, the state's handler, the clock a frame on.
  void frame() {
    CGame::latchKeys();
    game->runStateHandler(m_statics->CGame.frame.frameGraphics);
    platform::advanceFakeTick(CGame::kFramePeriod);
    ++frames;
  }
  int32_t state() const { return m_statics->CGame.frame.gameState; }
  uint16_t pixel(int32_t x, int32_t y) const {
    lcdui::PixelSurface s{};
    return back->surface(&s) ? s.pixels[x + y * s.pitch] : 0;
  }

  CGame* game = nullptr;
  int32_t frames = 0;
};

TEST_P(WholeLevel, BootTitleSplashMenuLevelZeroAndTheFirstPlayFrame) {
  installGame();
  CGame_Statics& g = m_statics->CGame;

  // Boot: seven steps, then the title.
  CGame::setState(0);
  for (int i = 0; i < 7; ++i) frame();
  EXPECT_EQ(state(), 0);
  frame();
  EXPECT_EQ(state(), 1);
  EXPECT_TRUE(screens().loadWithSplash);

  // Title with the logo on white; the logo has been up long enough when the
  // splash step comes.
  for (int i = 0; i < 5; ++i) frame();
  EXPECT_EQ(pixel(10, 10), kWhite565);
  platform::advanceFakeTick(CGame::kLogoHoldMillis);
  frame();
  EXPECT_EQ(screens().loadStepIndex, 6);
  frame();
  EXPECT_EQ(state(), 12);
  EXPECT_EQ(screens().currentMenu, 0);

  // The timed splash: 100 frames, then the main menu.
  for (int i = 0; i < 100; ++i) frame();
  EXPECT_EQ(state(), 12);
  frame();
  EXPECT_EQ(state(), 3);
  EXPECT_EQ(screens().splashImage.get(), nullptr);

  // The menu starts level 0.
  g.loading.currentLevel = 0;
  CGame::setState(4);
  frame();
  EXPECT_EQ(state(), 6);
  EXPECT_EQ(screens().titleImage.get(), nullptr);
  for (int i = 0; i < 200; ++i) frame();
  EXPECT_FALSE(screens().loadDone);
  frame();
  EXPECT_TRUE(screens().loadDone);
  EXPECT_EQ(state(), 6);
  EXPECT_EQ(pixel(5, 100), kBackground565);  // the mission screen
  EXPECT_EQ(g.map.mapLayerCount, 3);
  EXPECT_EQ(g.spriteSlots.levelSpriteListCount, 4);
  EXPECT_EQ(g.data.dataBytes.get(), nullptr);
  frame();  // waits for a key
  EXPECT_EQ(state(), 6);

  // A key: the first play frame.
  game->keyPressed('5');
  frame();
  EXPECT_EQ(state(), 7);
  EXPECT_EQ(g.frame.gameSubState, 1);
  EXPECT_EQ(g.frame.playTime, 0);
  game->keyReleased('5');
  frame();
  EXPECT_EQ(state(), 7);
  EXPECT_TRUE(g.frame.pauseMenuAllowed);
  EXPECT_EQ(frames, 7 + 1 + 6 + 1 + 101 + 1 + 201 + 1 + 2);
}

// Once the level is loaded the screen asks for a key: text 260 along the
// bottom edge, shown on the first five frames of every ten, and the loading
// animation (slot 2, animation 1) where the progress figure stood.
TEST_P(WholeLevel, TheLoadedLevelBlinksItsPromptUntilAKey) {
  files.generalTexts.assign(300, "x");
  files.generalTexts[260] = "PRESS A KEY";
  installGame();
  boot();
  captureOut();
  screens().splashStartTick = -100000;
  CGame::setState(1);  // the title's loading sets the fonts up
  for (int32_t i = 0; i < 6; ++i) CGame::loadStep();
  CGame_Statics& g = m_statics->CGame;
  g.loading.currentLevel = 0;
  CGame::setState(4);
  frame();
  while (!screens().loadDone && frames < 400) frame();
  ASSERT_TRUE(screens().loadDone);
  ASSERT_EQ(state(), 6);
  // Lit pixels of the prompt's row (the bottom edge, around the centre) and
  // of the animation's spot.
  auto lit = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int32_t n = 0;
    for (int32_t y = y0; y < y1; ++y) {
      for (int32_t x = x0; x < x1; ++x) n += pixel(x, y) != kBackground565;
    }
    return n;
  };
  for (int32_t count = 20; count < 30; ++count) {
    g.frame.frameCount = count;
    frame();
    ASSERT_EQ(state(), 6);
    const int32_t prompt = lit(300, 466, 500, 480);

    if (count % 10 < 5) {
      EXPECT_GT(prompt, 0) << "frame count " << count;
    } else {
      EXPECT_EQ(prompt, 0) << "frame count " << count;
    }
    EXPECT_EQ(lit(0, 466, 250, 480) + lit(550, 466, 800, 480), 0) << "centred: " << count;
    EXPECT_EQ(pixel(681, 401), 0xF800) << "the animation: " << count;
  }
  game->keyPressed('5');
  frame();
  EXPECT_EQ(state(), 7);
}

NF_MOVING_HEAP_SUITE(WholeLevel);

}  // namespace
}  // namespace loadingtest
