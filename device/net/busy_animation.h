#pragma once
// The busy animation: a native thread (outside the managed thread table; it
// touches no managed object) that draws a row of dots at a fixed place on
// the screen every 300 ms while a network request waits.
//
// Frame k of a run is k mod 5: frame 0 draws "    . . . . . . .    " in
// white (which blanks the red dots on a white background), frames 1 to 4 a
// centred row of 1, 3, 5 and 7 dots in red. Every frame is 21 characters
// drawn at (x, y) without a background fill.
//
// The requester makes a context with running 1, starts the thread, and
// stops it with stopBusyAnimation, which clears running, wakes the thread
// from its sleep, waits for its end and frees the context and the thread.
// The running flag is tested at the top of each turn: once it is cleared
// nothing more is drawn.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

constexpr int32_t kBusyAnimationFrames = 5;
constexpr int32_t kBusyAnimationTextLength = 21;
constexpr uint32_t kBusyAnimationStepMs = 300;
constexpr uint32_t kBusyAnimationWhite = 0xFFFFFF;  // 0xRRGGBB
constexpr uint32_t kBusyAnimationRed = 0xFF0000;

struct BusyAnimationContext {
  std::atomic<uint8_t> running;  // 1 while the animation shall go on
  int32_t x;                     // left edge of the text, physical screen pixels
  int32_t y;                     // top of the text, physical screen pixels
  // The thread's sleep ends early when running is cleared.
  std::mutex wakeMutex;
  std::condition_variable wake;

  BusyAnimationContext(int32_t left, int32_t top) : running(1), x(left), y(top) {}
};

// The 21 characters and the colour of a frame (0 to 4).
const char* busyAnimationFrameText(int32_t frame);
uint32_t busyAnimationFrameColour(int32_t frame);

// The most recently started animation thread's native handle; kept for
// inspection only.
extern std::atomic<uint64_t> busyAnimationThreadHandle;

struct BusyAnimationThread;
// Starts a thread running busyAnimationThread on context, which it takes
// over (created with new). Null when no thread can be started (the context
// is freed then).
BusyAnimationThread* startBusyAnimation(BusyAnimationContext* context);
// Clears running, wakes the thread, waits for its end and frees the thread
// and its context. Null is ignored.
void stopBusyAnimation(BusyAnimationThread* thread);

// The thread body: draws frame after frame while context->running is set,
// sleeping kBusyAnimationStepMs between them; gives 0 at its end.
uint32_t busyAnimationThread(BusyAnimationContext* context);

// Where the frames are drawn. acquire takes the screen's drawing surface at
// the start of a run (null when there is none), drawText draws the text's
// non-blank characters in the colour at (x, y), release gives the surface
// back at the end. The default draws on the whole screen
// (platform::drawTextOnScreen), beside whatever the application presents.
struct BusyAnimationSurface {
  void* (*acquire)();
  void (*drawText)(void* surface, const char* text, int32_t length, uint32_t rgb, int32_t x, int32_t y);
  void (*release)(void* surface);
};
void setBusyAnimationSurface(const BusyAnimationSurface& surface);
// Back to the whole screen.
void resetBusyAnimationSurface();

// How the thread sleeps between frames. The default waits ms on the
// context's wake-up (ending early when running is cleared); tests install a
// virtual clock.
using BusyAnimationSleep = void (*)(BusyAnimationContext* context, uint32_t ms);
void setBusyAnimationSleep(BusyAnimationSleep sleep);
void resetBusyAnimationSleep();
