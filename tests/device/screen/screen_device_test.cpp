// The screen devices over the headless window.
#include <gtest/gtest.h>

#include <memory>

#include "device/screen/screen_device.h"
#include "platform/backend.h"
#include "platform/headless/headless_window.h"
#include "platform/window.h"

namespace {

void ignoreMessages(const platform::Message&) {}

// Window procedure handed to createWindow; it drops every message, since these tests only read
// frames from the headless backend.
class ScreenDeviceTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::setVideoBackend(platform::Backend::Headless);
    platform::headless::reset();
    // The backend is chosen and its state reset before the window is made, so frame counts and the
    // last frame start empty in each test.
    ASSERT_TRUE(platform::createWindow("VantorelClass", "Vantorel - Nightfold", ignoreMessages));
  }
  void TearDown() override {
    // Teardown runs in reverse: the window goes first, then the headless state and the backend
    // override are cleared for the next test.
    platform::destroyWindow();
    platform::headless::reset();
    platform::clearBackendOverrides();
  }
  // handle() returns this member's address, a non-null value for init; nothing is read through it.
  const int window = 1;
  WindowHandle handle() const { return &window; }
};

TEST_F(ScreenDeviceTest, GdiDeviceKeepsA480x800BufferAndPresentsIt) {
  GdiScreen screen(240, 400, 480, 800);
  EXPECT_EQ(screen.stretchMode(), kStretchColorOnColor);
  ASSERT_TRUE(screen.init(handle()));
  EXPECT_EQ(screen.getWidth(), 480);
  EXPECT_EQ(screen.getHeight(), 800);
  // The buffer pitch is in bytes: 480 pixels times 2 bytes is 960; the 240-wide screen gives 480.
  EXPECT_EQ(screen.getBufferPitch(), 960);
  EXPECT_EQ(screen.getScreenWidth(), 240);
  EXPECT_EQ(screen.getScreenPitch(), 480);
  EXPECT_EQ(screen.getBitsPerPixel(), 16);
  EXPECT_EQ(screen.getBytesPerPixel(), 2);
  uint16_t* pixels = screen.getPixels();
  ASSERT_NE(pixels, nullptr);
  pixels[0] = 0xF800;
  // Marking the first and last buffer pixels (index 383999) checks that present copies the whole
  // 480x800 buffer into the frame.
  pixels[480 * 800 - 1] = 0x001F;
  ASSERT_TRUE(screen.present());
  std::vector<uint16_t> frame = platform::headless::lastFrame();
  ASSERT_EQ(frame.size(), 480u * 800u);
  EXPECT_EQ(frame[0], 0xF800);
  EXPECT_EQ(frame.back(), 0x001F);
  screen.setSmoothBlit();
  EXPECT_EQ(screen.stretchMode(), kStretchHalftone);
  screen.setFastBlit();
  EXPECT_EQ(screen.stretchMode(), kStretchColorOnColor);
}

TEST_F(ScreenDeviceTest, ReleaseIsIdempotentAndPresentAfterItDrawsNothing) {
  GdiScreen screen(480, 800, 480, 800);
  ASSERT_TRUE(screen.init(handle()));
  screen.release();
  EXPECT_EQ(screen.getPixels(), nullptr);
  EXPECT_FALSE(screen.present());
  screen.release();
  EXPECT_EQ(platform::headless::framesPresented(), 0);
  // Without a window the device does not start.
  GdiScreen noWindow(480, 800, 480, 800);
  EXPECT_FALSE(noWindow.init(nullptr));
  EXPECT_FALSE(noWindow.present());
}

TEST_F(ScreenDeviceTest, DirectSurfaceDeviceFailsToStartHere) {
  std::unique_ptr<ScreenDevice> screen = std::make_unique<DDrawScreen>(480, 800, 480, 800);
  EXPECT_FALSE(screen->init(handle()));
  EXPECT_EQ(screen->getPixels(), nullptr);
  EXPECT_FALSE(screen->present());
  EXPECT_FALSE(screen->lock());
  // The static_cast holds because the object was made as a DDrawScreen.
  auto* ddraw = static_cast<DDrawScreen*>(screen.get());
  EXPECT_EQ(ddraw->rasterOperation(), DDrawScreen::kSourceCopy);
  EXPECT_EQ(ddraw->blitFlags(), DDrawScreen::kBlitUseRasterOperation);
}

}  // namespace
