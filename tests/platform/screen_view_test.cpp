// The desktop window's view of the device's screen: the landscape picture
// upright, scaled with its aspect kept, and the mouse mapped back to the
// screen point each window pixel shows, checked on the SDL2 backend (SDL's
// offscreen driver) against what the window really shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/screen_view.h"
#include "platform/sdl/sdl_window_test.h"
#include "platform/window.h"

namespace {

using platform::Msg;
using platform::PictureRect;
using platform::ScreenView;

constexpr int kScreenW = 480, kScreenH = 800;

TEST(ScreenView, PictureFitsTheWindowWithItsAspectKept) {
  struct Case {
    int ww, wh;
    PictureRect want;
  } cases[] = {
      {800, 480, {0, 0, 800, 480}},      // the default window: 1:1
      {1600, 960, {0, 0, 1600, 960}},    // twice
      {1000, 480, {100, 0, 800, 480}},   // bars left and right
      {800, 800, {0, 160, 800, 480}},    // bars above and below
      {1001, 700, {0, 49, 1001, 601}},   // 600.6 rounds to 601
      {3, 2, {0, 0, 3, 2}},              // 1.8 rounds to 2
      {1, 1, {0, 0, 1, 1}},              // never empty
  };
  for (const Case& c : cases) {
    PictureRect r = platform::fitPicture(c.ww, c.wh, 800, 480);
    EXPECT_EQ(std::vector<int>({r.x, r.y, r.width, r.height}),
              std::vector<int>({c.want.x, c.want.y, c.want.width, c.want.height}))
        << c.ww << "x" << c.wh;
  }
}

TEST(ScreenView, WindowPointsMapBackToTheScreensOwnPoints) {
  int sx = -1, sy = -1;
  // Landscape at 1:1: window point (x, y) is view point (x, y), which the
  // game's blit puts at screen point (479 - y, x); every pixel of the window.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 800; ++x) {
      ASSERT_TRUE(platform::windowToScreen(ScreenView::Landscape, kScreenW, kScreenH, 800, 480, x, y, false, &sx, &sy));
      ASSERT_EQ(sx, 479 - y);
      ASSERT_EQ(sy, x);
    }
  }
  struct Case {
    ScreenView view;
    int ww, wh, wx, wy;
    bool clamp;
    std::optional<std::pair<int, int>> want;
  } cases[] = {
      {ScreenView::Landscape, 1600, 960, 0, 0, false, std::pair{479, 0}},       // twice: the top-left pixel's four
      {ScreenView::Landscape, 1600, 960, 1, 1, false, std::pair{479, 0}},
      {ScreenView::Landscape, 1600, 960, 1599, 959, false, std::pair{0, 799}},  // the bottom-right corner
      {ScreenView::Landscape, 400, 240, 399, 0, false, std::pair{478, 799}},    // half: the centre of two
      {ScreenView::Landscape, 1000, 480, 99, 10, false, std::nullopt},          // on the left bar: no point
      {ScreenView::Landscape, 1000, 480, 100, 10, false, std::pair{469, 0}},
      {ScreenView::Landscape, 1000, 480, 900, 10, false, std::nullopt},         // the right bar
      {ScreenView::Landscape, 1000, 480, 950, 10, true, std::pair{469, 799}},   // held: the nearest edge
      {ScreenView::Landscape, 800, 480, -30, 500, true, std::pair{0, 0}},       // outside the window, held
      {ScreenView::Portrait, 480, 800, 10, 20, false, std::pair{10, 20}},       // the raw screen
      {ScreenView::Portrait, 960, 800, 240, 0, false, std::pair{0, 0}},         // centred between bars
      {ScreenView::Portrait, 960, 800, 239, 0, false, std::nullopt},
  };
  for (const Case& c : cases) {
    bool inside = platform::windowToScreen(c.view, kScreenW, kScreenH, c.ww, c.wh, c.wx, c.wy, c.clamp, &sx, &sy);
    ASSERT_EQ(inside, c.want.has_value()) << c.ww << "x" << c.wh << " at " << c.wx << "," << c.wy;
    if (inside) {
      EXPECT_EQ(std::make_pair(sx, sy), *c.want) << c.ww << "x" << c.wh << " at " << c.wx << "," << c.wy;
    }
  }
}

// A frame whose neighbouring pixels all differ: x and y mod 32 in red and
// green, their sum in blue.
uint16_t pattern(int x, int y) {
  return static_cast<uint16_t>(((x & 31) << 11) | ((y & 31) << 6) | ((x + y) & 31));
}
// The screen's 16-bit colour of a window pixel (0xRRGGBB).
uint16_t rgb565(uint32_t c) {
  return static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

std::vector<platform::Message> g_stylus;
void recordStylus(const platform::Message& m) {
  if (m.kind == Msg::StylusDown || m.kind == Msg::StylusUp || m.kind == Msg::StylusMove) g_stylus.push_back(m);
}

void pump() {
  platform::Message m{};
  while (platform::peekMessage(&m)) platform::dispatchMessage(m);
}

std::pair<int, int> pointOf(const platform::Message& m) {
  return {static_cast<int16_t>(m.lParam & 0xFFFF), static_cast<int16_t>(m.lParam >> 16)};
}

class SdlScreenViewTest : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (*GetParam()) {
      setenv("NIGHTFOLD_PORTRAIT", GetParam(), 1);
    } else {
      unsetenv("NIGHTFOLD_PORTRAIT");
    }
    platform::setVideoBackend(platform::Backend::Sdl);
    g_stylus.clear();
    ASSERT_TRUE(platform::createWindow("VantorelClass", "Vantorel - Nightfold", recordStylus));
    for (int y = 0; y < kScreenH; ++y) {
      for (int x = 0; x < kScreenW; ++x) frame[static_cast<size_t>(y) * kScreenW + x] = pattern(x, y);
    }
  }
  void TearDown() override {
    platform::destroyWindow();
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("NIGHTFOLD_PORTRAIT");
    platform::clearBackendOverrides();
  }
  std::vector<uint16_t> frame = std::vector<uint16_t>(static_cast<size_t>(kScreenW) * kScreenH);
};

// For each window size: the frame presented, then every 7th window pixel
// pressed with the mouse; the stylus gets the screen point whose colour the
// window shows there, and nothing on the bars (which are black).
TEST_P(SdlScreenViewTest, TheStylusGetsThePointTheWindowShows) {
  const bool portrait = *GetParam() != '\0';
  // The window opens with the picture's size.
  std::vector<uint32_t> shown;
  int w = 0, h = 0;
  ASSERT_TRUE(platform::presentFrame(frame.data(), kScreenW, kScreenH, kScreenW * 2));
  ASSERT_TRUE(platform::sdltest::readWindow(&shown, &w, &h));
  EXPECT_EQ(std::make_pair(w, h), portrait ? std::make_pair(480, 800) : std::make_pair(800, 480));
  // The stylus scale stays 1: the screen is the device's.
  EXPECT_EQ(platform::screenWidth(), kScreenW);
  EXPECT_EQ(platform::screenHeight(), kScreenH);

  const std::pair<int, int> sizes[] = {{0, 0}, {1001, 700}, {523, 311}, {700, 700}};
  for (auto [ww, wh] : sizes) {
    if (ww > 0) {
      ASSERT_TRUE(platform::sdltest::resizeWindow(ww, wh));
      pump();  // the resize draws the last frame anew
    }
    ASSERT_TRUE(platform::sdltest::readWindow(&shown, &w, &h));
    if (ww > 0) {
      ASSERT_EQ(std::make_pair(w, h), std::make_pair(ww, wh));
    }
    int pressed = 0, bars = 0;
    for (int wy = 0; wy < h; wy += 7) {
      for (int wx = 0; wx < w; wx += 7) {
        g_stylus.clear();
        platform::sdltest::injectMouse(platform::sdltest::Mouse::Down, wx, wy);
        platform::sdltest::injectMouse(platform::sdltest::Mouse::Up, wx, wy);
        pump();
        const uint32_t colour = shown[static_cast<size_t>(wy) * w + wx];
        if (g_stylus.empty()) {
          ++bars;
          ASSERT_EQ(colour, 0u) << "no press at a pixel of the picture " << wx << "," << wy << " in " << w << "x" << h;
          continue;
        }
        ++pressed;
        ASSERT_EQ(g_stylus.size(), 2u);
        ASSERT_EQ(g_stylus[0].kind, Msg::StylusDown);
        auto [sx, sy] = pointOf(g_stylus[0]);
        ASSERT_TRUE(sx >= 0 && sx < kScreenW && sy >= 0 && sy < kScreenH) << sx << "," << sy;
        ASSERT_EQ(rgb565(colour), pattern(sx, sy))
            << "window " << wx << "," << wy << " in " << w << "x" << h << " gave screen " << sx << "," << sy;
      }
    }
    EXPECT_GT(pressed, 0);
    if (ww == 700 && !portrait) {
      EXPECT_GT(bars, 0);
    }
  }
}

// A press on a bar is no press; a drag that leaves the picture follows it
// to the picture's edge and ends there.
TEST_P(SdlScreenViewTest, DragsStopAtThePicturesEdge) {
  const bool portrait = *GetParam() != '\0';
  ASSERT_TRUE(platform::presentFrame(frame.data(), kScreenW, kScreenH, kScreenW * 2));
  ASSERT_TRUE(platform::sdltest::resizeWindow(1000, 1000));
  pump();
  PictureRect r = platform::fitPicture(1000, 1000, portrait ? 480 : 800, portrait ? 800 : 480);
  g_stylus.clear();
  platform::sdltest::injectMouse(platform::sdltest::Mouse::Down, r.x + r.width + 5, r.y + r.height + 5);
  pump();
  EXPECT_TRUE(g_stylus.empty());
  platform::sdltest::injectMouse(platform::sdltest::Mouse::Down, r.x, r.y);
  platform::sdltest::injectMouse(platform::sdltest::Mouse::Move, 5000, 5000);
  platform::sdltest::injectMouse(platform::sdltest::Mouse::Up, -5, -5);
  pump();
  ASSERT_EQ(g_stylus.size(), 3u);
  // The top-left of the picture, then its bottom-right, then its top-left.
  std::pair<int, int> topLeft = portrait ? std::pair{0, 0} : std::pair{479, 0};
  std::pair<int, int> bottomRight = portrait ? std::pair{479, 799} : std::pair{0, 799};
  EXPECT_EQ(pointOf(g_stylus[0]), topLeft);
  EXPECT_EQ(g_stylus[1].kind, Msg::StylusMove);
  EXPECT_EQ(pointOf(g_stylus[1]), bottomRight);
  EXPECT_EQ(g_stylus[2].kind, Msg::StylusUp);
  EXPECT_EQ(pointOf(g_stylus[2]), topLeft);
}

INSTANTIATE_TEST_SUITE_P(Views, SdlScreenViewTest, testing::Values("", "1"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           return std::string(*info.param ? "Portrait" : "Landscape");
                         });

}  // namespace
