// The loading, title and splash screens, read back from the back buffer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "tests/game/framework/loading_fixture.h"

namespace loadingtest {
namespace {

constexpr uint16_t kWhite565 = 0xFFFF;
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBackground565 = (0x07 >> 3) << 11 | (0x12 >> 2) << 5 | (0x12 >> 3);

class LoadingScreens : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    files.generalTexts.assign(300, "x");
    files.generalTexts[0] = "Splash";
    files.generalTexts[2] = "Later";
    files.generalTexts[276] = "Brief";
  }
  uint16_t pixel(int32_t x, int32_t y) const {
    lcdui::PixelSurface s{};
    if (!back->surface(&s)) return 0;
    return s.pixels[x + y * s.pitch];
  }
  // How many pixels of the view have the colour.
  int32_t count(uint16_t colour) const {
    lcdui::PixelSurface s{};
    if (!back->surface(&s)) return 0;
    int32_t n = 0;
    for (int32_t y = 0; y < 480; ++y) {
      for (int32_t x = 0; x < 800; ++x) n += s.pixels[x + y * s.pitch] == colour;
    }
    return n;
  }
  // Boot and the title's loading (the logo dropped by its last step).
  void bootAndTitle() {
    installGame();
    boot();
    captureOut();
    screens().splashStartTick = -100000;
    CGame::setState(1);
    for (int32_t i = 0; i < 6; ++i) CGame::loadStep();
  }
};

TEST_P(LoadingScreens, TheLogoStandsOnWhite) {
  installGame();
  CGame::paintLogoSplash();
  EXPECT_EQ(count(kWhite565), 800 * 480);
  boot();  // loads the logo: a 7x4 red block for animation 1
  CGame::paintLogoSplash();
  EXPECT_EQ(pixel(400, 240), kRed565);
  EXPECT_EQ(pixel(406, 243), kRed565);
  EXPECT_EQ(pixel(400, 244), kWhite565);
  EXPECT_EQ(pixel(407, 240), kWhite565);
  EXPECT_EQ(count(kRed565), 28);
}

// Without its picture the title is black; with it the veil fades to 81.
TEST_P(LoadingScreens, TheTitleWithoutItsPictureIsBlack) {
  installGame();
  screens().titleFade = 0;
  CGame::paintTitle();
  EXPECT_EQ(count(0), 800 * 480);
  EXPECT_EQ(screens().titleFade, 255 - 16);
  CGame::paintTitle();
  EXPECT_EQ(screens().titleFade, 255 - 16);

  screens().titleImage = javax_microedition_lcdui_Image::createMutableImage(800, 480);
  auto* g = javax_microedition_lcdui_Graphics::forImage(screens().titleImage);
  g->setColor(0xFFFFFF);
  g->fillRect(0, 0, 800, 480);
  screens().titleFade = 0;
  CGame::paintTitle();
  EXPECT_EQ(pixel(10, 10), kWhite565);
  EXPECT_EQ(screens().titleFade, 0);
  std::vector<int32_t> fades;
  screens().titleFade = 130;
  for (int i = 0; i < 5; ++i) {
    CGame::paintTitle();
    fades.push_back(screens().titleFade);
  }
  EXPECT_EQ(fades, (std::vector<int32_t>{114, 98, 82, 81, 81}));
  // A veil of 81 darkens without hiding the picture.
  EXPECT_NE(pixel(10, 10), kWhite565);
  EXPECT_NE(pixel(10, 10), 0);
}

// 50 frames of picture and text 0, 50 of text 2; done on the 101st call.
TEST_P(LoadingScreens, TheSplashIsDoneOnItsHundredAndFirstCall) {
  bootAndTitle();
  ASSERT_NE(screens().splashImage.get(), nullptr);
  screens().splashFrame = 0;
  for (int32_t call = 1; call <= 100; ++call) {
    EXPECT_FALSE(CGame::paintSplash()) << call;
    if (call == 1 || call == 50) {
      EXPECT_EQ(pixel(402, 200), kWhite565) << call;  // the 40x20 white picture, centred
      EXPECT_EQ(pixel(383, 191), kWhite565) << call;
      EXPECT_EQ(pixel(380, 188), kBackground565) << call;
    }
    if (call == 51) {
      EXPECT_EQ(pixel(383, 191), kBackground565);
    }
  }
  EXPECT_TRUE(CGame::paintSplash());
  EXPECT_EQ(screens().splashFrame, 101);
}

// The briefing scrolls a pixel a frame and starts over 160 px after its
// last line.
TEST_P(LoadingScreens, TheBriefingScrollWrapsAfterItsTextAnd160Pixels) {
  bootAndTitle();
  CGame_Statics& g = m_statics->CGame;
  g.loading.currentLevel = 0;
  ASpriteEx* font = g.spriteSlots.textFont;
  ASSERT_NE(font, nullptr);
  String* text = CGame::getString(276);
  ASSERT_NE(text, nullptr);
  const int32_t h = font->drawPage(g.frame.frameGraphics, text, 0, 0, 780, -1, -1, -1, 0, 1);
  ASSERT_GT(h, 0);
  g.tables.briefingScroll = 0;
  for (int32_t frame = 1; frame <= h + 160; ++frame) {
    CGame::paintBriefing(100);
    ASSERT_EQ(g.tables.briefingScroll, frame);
  }
  CGame::paintBriefing(100);
  EXPECT_EQ(g.tables.briefingScroll, 0);
  // The screen around it: background, the lines at 50 and 320.
  EXPECT_EQ(pixel(5, 100), kBackground565);
  EXPECT_NE(pixel(5, 50), kBackground565);
  EXPECT_NE(pixel(5, 322), kBackground565);
}

// The characters walk in 15 px a frame, stand at 400 from progress 31 and
// walk out from progress 70; without slots 10 and 11 nothing moves.
TEST_P(LoadingScreens, TheBriefingCharactersWalkInTalkAndWalkOut) {
  bootAndTitle();
  CGame_Statics& g = m_statics->CGame;
  g.loading.currentLevel = 0;
  g.frame.gameState = 6;
  CGame::startLevelTransition();
  std::vector<int32_t> xs;
  for (int32_t p = 0; p <= 75; ++p) {
    CGame::paintBriefing(p);
    xs.push_back(screens().hintTimer);
  }
  EXPECT_EQ(xs[0], 870);  // progress 0: not yet
  EXPECT_EQ(xs[1], 855);
  EXPECT_EQ(xs[30], 870 - 15 * 30);
  EXPECT_EQ(xs[31], 400);
  EXPECT_EQ(xs[69], 400);
  EXPECT_EQ(xs[70], 385);
  EXPECT_EQ(xs[75], 310);

  ObjectArray* sprites = screens().sprites;
  sprites->elements()[10] = nullptr;
  screens().hintTimer = 870;
  CGame::paintBriefing(5);
  EXPECT_EQ(screens().hintTimer, 870);
}

NF_MOVING_HEAP_SUITE(LoadingScreens);

}  // namespace
}  // namespace loadingtest
