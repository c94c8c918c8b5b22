// Canvas, Display and GameCanvas over the running shell.
#include <gtest/gtest.h>

#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/lcdui/javax_microedition_lcdui_game_GameCanvas.h"
#include "tests/support/shell_fixture.h"

namespace {

using namespace shelltest;
using CanvasTest = ShellTest;

// The headless screen is set to 240x400, yet the canvas reports 480x800: the canvas size follows
// the screen image, not the host screen size.
TEST_F(CanvasTest, CanvasSizeIsTheScreenImageWhateverTheScreen) {
  platform::headless::setScreenSize(240, 400);
  startShell();
  auto* canvas = newInstance<RecordingCanvas>();
  EXPECT_EQ(canvas->getWidth(), 480);
  EXPECT_EQ(canvas->getHeight(), 800);
}

// getDisplay hands out a distinct Display per call. setCurrent only changes which displayable
// receives input, without showNotify or hideNotify; a later key proves that other now gets the
// events.
TEST_F(CanvasTest, DisplaysAreNewEachTimeAndSetCurrentOnlySwitchesTheTarget) {
  startShell();
  auto* first = javax_microedition_lcdui_Display::getDisplay(midlet());
  auto* second = javax_microedition_lcdui_Display::getDisplay(nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(first->isColor());
  EXPECT_EQ(first->numColors(), 65536);
  auto* other = newInstance<RecordingCanvas>();
  // Cleared first, so any event seen afterwards can only come from setCurrent.
  recorder().clear();
  second->setCurrent(other);
  EXPECT_EQ(app()->m_displayable.load(), other);
  EXPECT_TRUE(recorder().events().empty());  // no showNotify, no hideNotify
  // 'Q' is 81, so the recorded keyPressed 81 shows that other received the key.
  windowProc(platform::Message{platform::Msg::KeyDown, 'Q', 0});
  EXPECT_EQ(recorder().events(), std::vector<std::string>{"keyPressed 81"});
}

// The buffer is filled green, which is 0x07E0 in RGB565. Only the flushed region reaches the
// screen pixels, and the screen Graphics keeps the clip it had before the flush.
TEST_F(CanvasTest, GameCanvasFlushesItsBufferIntoTheScreenWithinTheRegion) {
  startShell();
  auto* canvas = rawNew<javax_microedition_lcdui_game_GameCanvas>();
  canvas->construct(false);
  ASSERT_NE(canvas->m_buffer, nullptr);
  EXPECT_EQ(canvas->m_buffer->getWidth(), 480);
  EXPECT_EQ(canvas->m_buffer->getHeight(), 800);
  javax_microedition_lcdui_Graphics* g = canvas->getGraphics();
  EXPECT_NE(g, canvas->getGraphics());  // a new one each call
  g->setColor(0x00FF00);
  g->fillRect(0, 0, 480, 800);
  javax_microedition_lcdui_Graphics* screen = app()->m_screenGraphics;
  screen->setClip(5, 6, 100, 200);
  // Region x 10, y 20, 2 wide and 3 high covers columns 10..11 and rows 20..22. That is why (11,
  // 22) is green while (11, 23) and (12, 20) stay 0; it also lies inside the clip.
  canvas->flushGraphicsRegion(10, 20, 2, 3);
  uint16_t* pixels = getApplicationImpl()->m_screenPixels;
  EXPECT_EQ(pixels[20 * 480 + 10], 0x07E0);
  EXPECT_EQ(pixels[22 * 480 + 11], 0x07E0);
  EXPECT_EQ(pixels[23 * 480 + 11], 0);  // outside the region
  EXPECT_EQ(pixels[20 * 480 + 12], 0);
  EXPECT_EQ(screen->getClipX(), 5);  // the clip is set back
  EXPECT_EQ(screen->getClipWidth(), 100);
  EXPECT_EQ(screen->getClipHeight(), 200);
  // The clip is widened to the whole screen so that flushGraphics can reach the corner pixel (479,
  // 799).
  screen->setClip(0, 0, 480, 800);
  canvas->flushGraphics();
  EXPECT_EQ(pixels[799 * 480 + 479], 0x07E0);
}

}  // namespace
