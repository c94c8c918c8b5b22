/*
 * Runs a small dot animation on its own thread. The frame table and the default surface, which
 * widens bytes and draws on the screen, sit at file scope. So does a pair of replaceable hooks,
 * the surface and the sleep, guarded by g_hooksMutex. startBusyAnimation takes ownership of a
 * context and starts busyAnimationThread on it. The thread copies the hooks once and cycles
 * through the frames until running is cleared. stopBusyAnimation clears running, wakes the thread,
 * joins it and then frees the thread and its context.
 */
#include "device/net/busy_animation.h"

#include <pthread.h>

#include <chrono>
#include <new>
#include <thread>

#include "platform/window.h"

namespace {

// Each text is exactly kBusyAnimationTextLength (21) characters, and it is drawn with no
// terminator.
constexpr const char* kFrameTexts[kBusyAnimationFrames] = {
    "    . . . . . . .    ",
    "          .          ",
    "        . . .        ",
    "      . . . . .      ",
    "    . . . . . . .    ",
};

void waitOnContext(BusyAnimationContext* context, uint32_t ms) {
  std::unique_lock<std::mutex> lock(context->wakeMutex);
  // The predicate ends the wait early once running is 0. Because stop clears running while it
  // holds wakeMutex, the wake-up cannot slip in between this check and the wait.
  context->wake.wait_for(lock, std::chrono::milliseconds(ms), [context] { return context->running.load() == 0; });
}

// The whole screen: nothing to take or give back; each frame goes through
// the window layer, which draws on what the screen shows and shows it.
void* acquireScreen() { return nullptr; }
void drawOnScreen(void*, const char* text, int32_t length, uint32_t rgb, int32_t x, int32_t y) {
  char16_t wide[kBusyAnimationTextLength];
  // The length is clamped to the 21-element buffer; each byte is widened as unsigned char.
  int32_t n = length < kBusyAnimationTextLength ? length : kBusyAnimationTextLength;
  for (int32_t i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(text[i]);
  platform::drawTextOnScreen(wide, n, rgb, x, y);
}
void releaseScreen(void*) {}

// Guards g_surface and g_sleep, and so lets the setters run while a thread starts.
std::mutex g_hooksMutex;
const BusyAnimationSurface kScreenSurface = {acquireScreen, drawOnScreen, releaseScreen};
BusyAnimationSurface g_surface = kScreenSurface;
BusyAnimationSleep g_sleep = waitOnContext;

}  // namespace

std::atomic<uint64_t> busyAnimationThreadHandle{0};

struct BusyAnimationThread {
  std::thread thread;
  BusyAnimationContext* context;
};

const char* busyAnimationFrameText(int32_t frame) {
  // An out-of-range frame gives frame 0's text; for example, 7 gives the wide row.
  return kFrameTexts[frame >= 0 && frame < kBusyAnimationFrames ? frame : 0];
}

// Frame 0 is white and every other value is red.
uint32_t busyAnimationFrameColour(int32_t frame) { return frame == 0 ? kBusyAnimationWhite : kBusyAnimationRed; }

void setBusyAnimationSurface(const BusyAnimationSurface& surface) {
  std::lock_guard<std::mutex> guard(g_hooksMutex);
  g_surface = surface;
}

void resetBusyAnimationSurface() { setBusyAnimationSurface(kScreenSurface); }

void setBusyAnimationSleep(BusyAnimationSleep sleep) {
  std::lock_guard<std::mutex> guard(g_hooksMutex);
  // A null sleep installs the default, so g_sleep is never null.
  g_sleep = sleep ? sleep : waitOnContext;
}

void resetBusyAnimationSleep() { setBusyAnimationSleep(nullptr); }

uint32_t busyAnimationThread(BusyAnimationContext* context) {
  BusyAnimationSurface surface;
  BusyAnimationSleep sleep;
  {
    // The hooks are copied once under the lock, so a setter called during a run does not change
    // that run and no drawing happens under the lock.
    std::lock_guard<std::mutex> guard(g_hooksMutex);
    surface = g_surface;
    sleep = g_sleep;
  }
  void* target = surface.acquire ? surface.acquire() : nullptr;
  // Frames go 0, 1, 2, 3, 4, then (4 + 1) % 5 = 0 again. Without drawText the loop still sleeps
  // each turn.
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
    // Running is cleared under wakeMutex so that waitOnContext cannot miss the wake-up.
    std::lock_guard<std::mutex> lock(context->wakeMutex);
    context->running.store(0);
  }
  context->wake.notify_all();
  // The join comes before the frees, so the thread never touches a context that has been freed.
  if (handle->thread.joinable()) handle->thread.join();
  delete context;
  delete handle;
}
