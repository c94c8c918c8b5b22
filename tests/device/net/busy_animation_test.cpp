// The busy animation's frames and timing on a virtual clock, and its thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/net/busy_animation.h"
#include "platform/bitmap_font.h"

namespace {

struct Draw {
  std::string text;
  uint32_t rgb;
  int32_t x, y;
  uint32_t at;  // virtual time
};

// The virtual clock and what the animation did on it.
struct Recorder {
  std::mutex mutex;
  std::vector<Draw> draws;
  std::vector<std::string> events;  // acquire, draw, sleep, release in order
  uint32_t now = 0;
  int sleeps = 0;
  int clearAtSleep = -1;  // the sleep during which the requester clears running
  uint32_t clearedAt = 0;
};
Recorder* g_rec = nullptr;
int g_surfaceToken = 0;

void* acquire() {
  g_rec->events.push_back("acquire");
  return &g_surfaceToken;
}
void drawText(void* surface, const char* text, int32_t length, uint32_t rgb, int32_t x, int32_t y) {
  std::lock_guard<std::mutex> guard(g_rec->mutex);
  EXPECT_EQ(surface, &g_surfaceToken);
  g_rec->draws.push_back({std::string(text, static_cast<size_t>(length)), rgb, x, y, g_rec->now});
  g_rec->events.push_back("draw");
}
void release(void* surface) {
  EXPECT_EQ(surface, &g_surfaceToken);
  g_rec->events.push_back("release");
}
void virtualSleep(BusyAnimationContext* context, uint32_t ms) {
  std::lock_guard<std::mutex> guard(g_rec->mutex);
  g_rec->events.push_back("sleep");
  // The requester clears the flag half-way through this sleep.
  if (g_rec->sleeps++ == g_rec->clearAtSleep) {
    g_rec->clearedAt = g_rec->now + ms / 2;
    context->running.store(0);
  }
  g_rec->now += ms;
}

class BusyAnimationTest : public testing::Test {
 protected:
  void SetUp() override {
    g_rec = &m_rec;
    setBusyAnimationSurface({acquire, drawText, release});
    setBusyAnimationSleep(virtualSleep);
  }
  void TearDown() override {
    resetBusyAnimationSurface();
    resetBusyAnimationSleep();
    g_rec = nullptr;
  }
  Recorder m_rec;
};

TEST_F(BusyAnimationTest, FramesCycleEvery300MsAndStopWithinOneStep) {
  m_rec.clearAtSleep = 6;
  BusyAnimationContext context(75, 240);
  EXPECT_EQ(busyAnimationThread(&context), 0u);

  const char* texts[5] = {"    . . . . . . .    ", "          .          ", "        . . .        ",
                          "      . . . . .      ", "    . . . . . . .    "};
  ASSERT_EQ(m_rec.draws.size(), 7u);
  for (size_t k = 0; k < m_rec.draws.size(); ++k) {
    SCOPED_TRACE(k);
    const Draw& d = m_rec.draws[k];
    EXPECT_EQ(d.text, texts[k % 5]);
    EXPECT_EQ(d.text.size(), 21u);
    EXPECT_EQ(d.rgb, k % 5 == 0 ? 0xFFFFFFu : 0xFF0000u);
    EXPECT_EQ(d.x, 75);
    EXPECT_EQ(d.y, 240);
    EXPECT_EQ(d.at, 300u * k);
  }
  // Nothing is drawn after running is cleared, and the thread ends with the
  // sleep it was in: within 300 ms.
  EXPECT_LT(m_rec.draws.back().at, m_rec.clearedAt);
  EXPECT_LE(m_rec.now - m_rec.clearedAt, 300u);
  EXPECT_EQ(m_rec.events.front(), "acquire");
  EXPECT_EQ(m_rec.events.back(), "release");
  EXPECT_EQ(m_rec.events[m_rec.events.size() - 2], "sleep");
}

TEST_F(BusyAnimationTest, AClearedContextDrawsNothing) {
  BusyAnimationContext context(1, 2);
  context.running.store(0);
  EXPECT_EQ(busyAnimationThread(&context), 0u);
  EXPECT_TRUE(m_rec.draws.empty());
  EXPECT_EQ(m_rec.events, (std::vector<std::string>{"acquire", "release"}));
}

TEST_F(BusyAnimationTest, FrameTable) {
  for (int32_t frame = 0; frame < kBusyAnimationFrames; ++frame) {
    std::string text = busyAnimationFrameText(frame);
    EXPECT_EQ(text.size(), 21u);
    size_t dots = std::count(text.begin(), text.end(), '.');
    EXPECT_EQ(dots, frame == 0 ? 7u : 2u * frame - 1);
    // Centred: as many blanks on each side.
    EXPECT_EQ(text.find('.'), 20 - text.rfind('.'));
  }
  EXPECT_EQ(busyAnimationFrameColour(0), kBusyAnimationWhite);
  EXPECT_EQ(busyAnimationFrameColour(3), kBusyAnimationRed);
}

// The real thread with the real sleep: stopping wakes it, waits for its end
// and frees it (the sanitizers see any leak).
TEST(BusyAnimationThreadTest, StopEndsTheThread) {
  static std::atomic<int> draws{0};
  draws = 0;
  setBusyAnimationSurface({nullptr, [](void*, const char*, int32_t, uint32_t, int32_t, int32_t) { ++draws; }, nullptr});
  BusyAnimationThread* thread = startBusyAnimation(new BusyAnimationContext(75, 240));
  ASSERT_NE(thread, nullptr);
  EXPECT_NE(busyAnimationThreadHandle.load(), 0u);
  while (draws.load() == 0) std::this_thread::yield();
  stopBusyAnimation(thread);
  int after = draws.load();
  EXPECT_GE(after, 1);
  std::this_thread::yield();
  EXPECT_EQ(draws.load(), after);
  stopBusyAnimation(nullptr);
  resetBusyAnimationSurface();
}

}  // namespace

namespace {

TEST(BusyAnimationDrawTest, DotsLandInTheirCellsAndBlanksDrawNothing) {
  constexpr int32_t kWidth = 480, kHeight = 800;
  std::vector<uint16_t> screen(kWidth * kHeight, 0x1234);
  drawBusyTextRgb565(screen.data(), kWidth * 2, kWidth, kHeight, busyAnimationFrameText(2), 21, kBusyAnimationRed, 75,
                     240);
  // "        . . .        ": the system font's '.' in cells 8, 10 and 12,
  // nothing else.
  const uint8_t* dot = platform::bitmapGlyph(u'.');
  std::vector<std::pair<int, int>> expected;
  for (int cell : {8, 10, 12})
    for (int r = 0; r < platform::kBitmapFontHeight; ++r)
      for (int c = 0; c < platform::kBitmapGlyphWidth; ++c)
        if (dot[r] >> (platform::kBitmapGlyphWidth - 1 - c) & 1)
          expected.emplace_back(75 + cell * platform::kBitmapFontAdvance + c, 240 + r);
  ASSERT_FALSE(expected.empty());
  std::vector<std::pair<int, int>> lit;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (screen[y * kWidth + x] != 0x1234) lit.emplace_back(x, y);
  // In the scan's order: row by row.
  std::sort(expected.begin(), expected.end(),
            [](auto a, auto b) { return std::pair(a.second, a.first) < std::pair(b.second, b.first); });
  EXPECT_EQ(lit, expected);
  for (auto [x, y] : lit) EXPECT_EQ(screen[y * kWidth + x], 0xF800);
  // White frame 0 over it blanks the red dots.
  drawBusyTextRgb565(screen.data(), kWidth * 2, kWidth, kHeight, busyAnimationFrameText(0), 21, kBusyAnimationWhite,
                     75, 240);
  for (auto [x, y] : lit) EXPECT_EQ(screen[y * kWidth + x], 0xFFFF);
}

TEST(BusyAnimationDrawTest, DrawingIsClippedToTheBuffer) {
  constexpr int32_t kWidth = 16, kHeight = 16;
  std::vector<uint16_t> screen(kWidth * kHeight + 8, 0);
  // Mostly outside on every side: only what lies inside is drawn, and no
  // pixel beyond the buffer is touched.
  for (auto [x, y] : {std::pair{-40, -5}, {10, 8}, {-1000000, 0}, {2000000000, 2000000000}, {-2000000000, -2000000000}})
    drawBusyTextRgb565(screen.data(), kWidth * 2, kWidth, kHeight, busyAnimationFrameText(4), 21, kBusyAnimationRed, x,
                       y);
  for (int i = kWidth * kHeight; i < kWidth * kHeight + 8; ++i) EXPECT_EQ(screen[i], 0);
}

}  // namespace

namespace {

void stopAfterOneFrame(BusyAnimationContext* context, uint32_t) { context->running.store(0); }

TEST(BusyAnimationScreenTest, FramesGoIntoTheScreenBuffer) {
  constexpr int32_t kWidth = 480, kHeight = 800;
  std::vector<uint16_t> screen(kWidth * kHeight, 0);
  setBusyAnimationScreenBuffer(screen.data(), kWidth * 2, kWidth, kHeight);
  setBusyAnimationSleep(stopAfterOneFrame);
  BusyAnimationContext context(75, 240);
  busyAnimationThread(&context);
  // Frame 0: seven white dots in the row at (75, 240).
  int lit = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (screen[y * kWidth + x] != 0) {
        ++lit;
        EXPECT_EQ(screen[y * kWidth + x], 0xFFFF);
        EXPECT_TRUE(x >= 75 && x < 75 + 21 * platform::kBitmapFontAdvance && y >= 240 && y < 252) << x << "," << y;
      }
  EXPECT_GT(lit, 0);
  // Without a buffer nothing is drawn.
  setBusyAnimationScreenBuffer(nullptr, 0, 0, 0);
  std::fill(screen.begin(), screen.end(), 0);
  BusyAnimationContext again(75, 240);
  busyAnimationThread(&again);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), 0), kWidth * kHeight);
  resetBusyAnimationSleep();
}

}  // namespace
