/*
 * Checks assorted platform services: the tick counter's fake and its 32-bit wrap, the debug log's
 * formatting, length cut and default sink, the recursive lock, the stack base, and bitmap-font
 * text drawing. litPixels collects, in row-major order, the pixels that differ from a background.
 * The drawing tests compare that list with pixels computed from the glyph rows, or check that it
 * stays inside the picture.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "platform/bitmap_font.h"
#include "platform/lock.h"
#include "platform/stack.h"
#include "platform/tick.h"
#include "tests/support/log_capture.h"

namespace {

TEST(Tick, FakeClockOverridesAndWraps) {
  platform::setFakeTick(0xFFFFFF00u);
  EXPECT_EQ(platform::tickCount(), 0xFFFFFF00u);
  // 0xFFFFFF00 + 0x200 is 0x100000100. Only its low 32 bits, 0x100, remain.
  platform::advanceFakeTick(0x200);
  EXPECT_EQ(platform::tickCount(), 0x100u);  // 32-bit wrap, as on the device
  platform::clearFakeTick();
  uint32_t a = platform::tickCount();
  uint32_t b = platform::tickCount();
  // Unsigned subtraction stays correct even if the real counter wraps between the two reads.
  EXPECT_LE(b - a, 1000u);
}

TEST(DebugLog, LinesAreFormattedAndCutAt1024Bytes) {
  LogCapture log;
  debugLog("value=%d name=%s", 42, "x");
  std::string longText(3000, 'a');
  debugLog("%s", longText.c_str());
  auto lines = log.lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "value=42 name=x");
  // The cut counts the terminating zero, so 1023 of the 3000 characters remain.
  EXPECT_EQ(lines[1].size(), 1023u);
}

TEST(DebugLog, DefaultSinkWritesALineToStandardOutput) {
  testing::internal::CaptureStdout();
  debugLog("hello %s", "log");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "hello log\n");
}

TEST(Lock, IsRecursive) {
  platform::RecursiveLock lock;
  lock.enter();
  // The thread that already holds the lock may enter it again, and every entry needs its own
  // leave.
  EXPECT_TRUE(lock.tryEnter());
  lock.leave();
  lock.leave();
}

TEST(Stack, BaseLiesAboveTheCurrentFrame) {
  int local = 0;
  uintptr_t base = platform::currentStackBase();
  // The test requires the base to lie above this local and less than 64 MiB away from it.
  EXPECT_GT(base, reinterpret_cast<uintptr_t>(&local));
  EXPECT_LT(base - reinterpret_cast<uintptr_t>(&local), uintptr_t{64} << 20);
}

}  // namespace

namespace {

// Pixels of a 16-bit picture that differ from the background, row by row.
std::vector<std::pair<int, int>> litPixels(const std::vector<uint16_t>& picture, int width, int height,
                                           uint16_t background) {
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (picture[y * width + x] != background) lit.emplace_back(x, y);
  return lit;
}

TEST(BitmapText, GlyphPixelsLandInTheirCellsAndBlanksDrawNothing) {
  constexpr int kWidth = 480, kHeight = 800;
  std::vector<uint16_t> picture(kWidth * kHeight, 0x1234);
  const std::u16string text = u"        . . .        ";
  // The arguments are picture, pitch in pixels, width, height, text, length, x, y and colour. Cell
  // n starts at x = 75 + n * kBitmapFontAdvance.
  platform::drawBitmapText(picture.data(), kWidth, kWidth, kHeight, text.data(), text.size(), 75, 240, 0xF800);
  // The font's '.' in cells 8, 10 and 12, nothing else.
  const uint8_t* dot = platform::bitmapGlyph(u'.');
  std::vector<std::pair<int, int>> expected;
  for (int r = 0; r < platform::kBitmapFontHeight; ++r)
    for (int cell : {8, 10, 12})
      for (int c = 0; c < platform::kBitmapGlyphWidth; ++c)
        if (dot[r] >> (platform::kBitmapGlyphWidth - 1 - c) & 1)
          expected.emplace_back(75 + cell * platform::kBitmapFontAdvance + c, 240 + r);
  ASSERT_FALSE(expected.empty());
  auto lit = litPixels(picture, kWidth, kHeight, 0x1234);
  EXPECT_EQ(lit, expected);
  for (auto [x, y] : lit) EXPECT_EQ(picture[y * kWidth + x], 0xF800);
}

TEST(BitmapText, OnlyWhatFallsInsideThePictureIsDrawn) {
  // The pitch of 20 exceeds the width of 16, so four words in each row lie outside the picture.
  constexpr int kWidth = 16, kHeight = 16, kPitch = 20;
  // Rows are wider than the picture: the columns beyond it and the words
  // after the last row are never touched.
  std::vector<uint16_t> picture(kPitch * kHeight + 8, 0);
  const std::u16string text = u"\u00c9AAAAAAAAAAAAAAAAAAAA";
  // The positions run from partly on the picture to about plus or minus 2e9, and each cell's
  // offset is added on top. Every pixel that lands outside must be skipped.
  for (auto [x, y] : {std::pair<int64_t, int64_t>{-40, -5}, {10, 8}, {-1000000, 0}, {2000000000, 2000000000},
                      {-2000000000, -2000000000}, {-3, 10}, {12, -11}})
    platform::drawBitmapText(picture.data(), kPitch, kWidth, kHeight, text.data(), text.size(), x, y, 0xFFFF);
  for (int y = 0; y < kHeight; ++y)
    for (int x = kWidth; x < kPitch; ++x) EXPECT_EQ(picture[y * kPitch + x], 0) << x << "," << y;
  for (int i = kPitch * kHeight; i < kPitch * kHeight + 8; ++i) EXPECT_EQ(picture[i], 0);
  // At least one call drew inside the picture, so clipping did not discard everything.
  EXPECT_FALSE(litPixels(picture, kPitch, kHeight, 0).empty());
}

}  // namespace
