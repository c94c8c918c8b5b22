// The busy animation's frames and timing on a virtual clock, and its thread.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "device/net/busy_animation.h"
#include "platform/backend.h"
#include "platform/bitmap_font.h"
#include "platform/headless/headless_window.h"
#include "platform/window.h"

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

void stopAfterOneFrame(BusyAnimationContext* context, uint32_t) { context->running.store(0); }

// The animation draws on what the screen shows: the last presented frame
// with the dots over it, shown at once (the application's next present
// covers it again).
TEST(BusyAnimationScreenTest, FramesAreDrawnOverWhatTheScreenShows) {
  platform::setVideoBackend(platform::Backend::Headless);
  platform::headless::reset();
  ASSERT_TRUE(platform::createWindow("VantorelClass", "Vantorel - Nightfold", [](const platform::Message&) {}));
  constexpr int kWidth = 480, kHeight = 800;
  setBusyAnimationSleep(stopAfterOneFrame);
  // Nothing shown yet: nothing to draw on, nothing presented.
  BusyAnimationContext early(75, 240);
  busyAnimationThread(&early);
  EXPECT_EQ(platform::headless::framesPresented(), 0);

  std::vector<uint16_t> game(kWidth * kHeight, 0x0841);
  ASSERT_TRUE(platform::presentFrame(game.data(), kWidth, kHeight, kWidth * 2));
  BusyAnimationContext context(75, 240);
  std::thread animation(busyAnimationThread, &context);  // a thread of its own, as in a request
  animation.join();
  ASSERT_EQ(platform::headless::framesPresented(), 2);
  std::vector<uint16_t> shown = platform::headless::lastFrame();
  ASSERT_EQ(shown.size(), game.size());
  // Frame 0: the seven dots in white in the row at (75, 240), the game's
  // picture everywhere else.
  const uint8_t* dot = platform::bitmapGlyph(u'.');
  int lit = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      int cell = (x - 75) / platform::kBitmapFontAdvance, col = (x - 75) % platform::kBitmapFontAdvance;
      const char* text = busyAnimationFrameText(0);
      bool inRow = x >= 75 && y >= 240 && y < 240 + platform::kBitmapFontHeight && cell < kBusyAnimationTextLength;
      bool glyph = inRow && text[cell] == '.' && col < platform::kBitmapGlyphWidth &&
                   (dot[y - 240] >> (platform::kBitmapGlyphWidth - 1 - col) & 1);
      EXPECT_EQ(shown[y * kWidth + x], glyph ? 0xFFFF : 0x0841) << x << "," << y;
      lit += glyph;
      if (testing::Test::HasFailure()) break;
    }
  EXPECT_GT(lit, 0);

  // The window gone: nothing more is drawn.
  platform::destroyWindow();
  BusyAnimationContext late(75, 240);
  busyAnimationThread(&late);
  EXPECT_EQ(platform::headless::framesPresented(), 2);
  resetBusyAnimationSleep();
  platform::headless::reset();
  platform::clearBackendOverrides();
}

}  // namespace

namespace {

// The animation's thread draws on the screen while the application keeps
// presenting from its own: neither loses a frame or tears the other's copy.
TEST(BusyAnimationScreenTest, DrawsBesideTheApplicationsPresents) {
  platform::setVideoBackend(platform::Backend::Headless);
  platform::headless::reset();
  ASSERT_TRUE(platform::createWindow("VantorelClass", "Vantorel - Nightfold", [](const platform::Message&) {}));
  constexpr int kWidth = 480, kHeight = 800;
  std::vector<uint16_t> game(kWidth * kHeight, 0x0841);
  ASSERT_TRUE(platform::presentFrame(game.data(), kWidth, kHeight, kWidth * 2));
  static std::atomic<int> turns;
  turns = 0;
  setBusyAnimationSleep([](BusyAnimationContext* context, uint32_t) {
    if (++turns == 40) context->running.store(0);
    std::this_thread::yield();
  });
  BusyAnimationContext context(75, 240);
  std::thread animation(busyAnimationThread, &context);
  int presents = 1;
  while (turns < 40) {
    ASSERT_TRUE(platform::presentFrame(game.data(), kWidth, kHeight, kWidth * 2));
    ++presents;
  }
  animation.join();
  EXPECT_EQ(platform::headless::framesPresented(), presents + 40);
  platform::destroyWindow();
  resetBusyAnimationSleep();
  platform::headless::reset();
  platform::clearBackendOverrides();
}

}  // namespace
