#include "device/net/busy_animation.h"

#include <pthread.h>

#include <chrono>
#include <new>
#include <thread>

#include "device/lcdui/pixel_formats.h"
#include "platform/bitmap_font.h"

namespace {

constexpr const char* kFrameTexts[kBusyAnimationFrames] = {
    "    . . . . . . .    ",
    "          .          ",
    "        . . .        ",
    "      . . . . .      ",
    "    . . . . . . .    ",
};

void waitOnContext(BusyAnimationContext* context, uint32_t ms) {
  std::unique_lock<std::mutex> lock(context->wakeMutex);
  context->wake.wait_for(lock, std::chrono::milliseconds(ms), [context] { return context->running.load() == 0; });
}

std::mutex g_hooksMutex;
const BusyAnimationSurface kNoSurface = {nullptr, nullptr, nullptr};
BusyAnimationSurface g_surface = kNoSurface;
BusyAnimationSleep g_sleep = waitOnContext;

}  // namespace

std::atomic<uint64_t> busyAnimationThreadHandle{0};

struct BusyAnimationThread {
  std::thread thread;
  BusyAnimationContext* context;
};

const char* busyAnimationFrameText(int32_t frame) {
  return kFrameTexts[frame >= 0 && frame < kBusyAnimationFrames ? frame : 0];
}

uint32_t busyAnimationFrameColour(int32_t frame) { return frame == 0 ? kBusyAnimationWhite : kBusyAnimationRed; }

void setBusyAnimationSurface(const BusyAnimationSurface& surface) {
  std::lock_guard<std::mutex> guard(g_hooksMutex);
  g_surface = surface;
}

void resetBusyAnimationSurface() { setBusyAnimationSurface(kNoSurface); }

void setBusyAnimationSleep(BusyAnimationSleep sleep) {
  std::lock_guard<std::mutex> guard(g_hooksMutex);
  g_sleep = sleep ? sleep : waitOnContext;
}

void resetBusyAnimationSleep() { setBusyAnimationSleep(nullptr); }

uint32_t busyAnimationThread(BusyAnimationContext* context) {
  BusyAnimationSurface surface;
  BusyAnimationSleep sleep;
  {
    std::lock_guard<std::mutex> guard(g_hooksMutex);
    surface = g_surface;
    sleep = g_sleep;
  }
  void* target = surface.acquire ? surface.acquire() : nullptr;
  for (int32_t frame = 0; context->running.load() != 0; frame = (frame + 1) % kBusyAnimationFrames) {
    if (surface.drawText) {
      surface.drawText(target, kFrameTexts[frame], kBusyAnimationTextLength, busyAnimationFrameColour(frame),
                       context->x, context->y);
    }
    sleep(context, kBusyAnimationStepMs);
  }
  if (surface.release) surface.release(target);
  return 0;
}

void drawBusyTextRgb565(uint16_t* pixels, int32_t pitchBytes, int32_t width, int32_t height, const char* text,
                        int32_t length, uint32_t rgb, int32_t x, int32_t y) {
  if (!pixels || !text || pitchBytes < 2 * width) return;
  const uint16_t colour = lcdui::rgb888To565(rgb);
  for (int32_t i = 0; i < length; ++i) {
    const uint8_t* rows = platform::bitmapGlyph(static_cast<unsigned char>(text[i]));
    int64_t left = static_cast<int64_t>(x) + static_cast<int64_t>(i) * platform::kBitmapFontAdvance;
    for (int32_t r = 0; r < platform::kBitmapFontHeight; ++r) {
      int64_t py = static_cast<int64_t>(y) + r;
      if (py < 0 || py >= height) continue;
      auto* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(pixels) + py * pitchBytes);
      for (int32_t col = 0; col < platform::kBitmapGlyphWidth; ++col) {
        int64_t px = left + col;
        if ((rows[r] >> (platform::kBitmapGlyphWidth - 1 - col) & 1) && px >= 0 && px < width) row[px] = colour;
      }
    }
  }
}

namespace {
struct ScreenBuffer {
  uint16_t* pixels;
  int32_t pitchBytes;
  int32_t width;
  int32_t height;
};
ScreenBuffer g_screenBuffer;  // written under g_hooksMutex, read by the surface a run has taken

void* acquireScreenBuffer() {
  std::lock_guard<std::mutex> guard(g_hooksMutex);
  return new (std::nothrow) ScreenBuffer(g_screenBuffer);
}
void drawOnScreenBuffer(void* surface, const char* text, int32_t length, uint32_t rgb, int32_t x, int32_t y) {
  auto* b = static_cast<ScreenBuffer*>(surface);
  if (b) drawBusyTextRgb565(b->pixels, b->pitchBytes, b->width, b->height, text, length, rgb, x, y);
}
void releaseScreenBuffer(void* surface) { delete static_cast<ScreenBuffer*>(surface); }
}  // namespace

void setBusyAnimationScreenBuffer(uint16_t* pixels, int32_t pitchBytes, int32_t width, int32_t height) {
  if (!pixels) {
    resetBusyAnimationSurface();
    return;
  }
  {
    std::lock_guard<std::mutex> guard(g_hooksMutex);
    g_screenBuffer = ScreenBuffer{pixels, pitchBytes, width, height};
  }
  setBusyAnimationSurface({acquireScreenBuffer, drawOnScreenBuffer, releaseScreenBuffer});
}

BusyAnimationThread* startBusyAnimation(BusyAnimationContext* context) {
  if (!context) return nullptr;
  auto* handle = new (std::nothrow) BusyAnimationThread{};
  if (!handle) {
    delete context;
    return nullptr;
  }
  handle->context = context;
  try {
    handle->thread = std::thread(busyAnimationThread, context);
  } catch (const std::system_error&) {
    delete context;
    delete handle;
    return nullptr;
  }
  busyAnimationThreadHandle.store(static_cast<uint64_t>(handle->thread.native_handle()));
  return handle;
}

void stopBusyAnimation(BusyAnimationThread* handle) {
  if (!handle) return;
  BusyAnimationContext* context = handle->context;
  {
    std::lock_guard<std::mutex> lock(context->wakeMutex);
    context->running.store(0);
  }
  context->wake.notify_all();
  if (handle->thread.joinable()) handle->thread.join();
  delete context;
  delete handle;
}
