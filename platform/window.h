#pragma once
// The window system and shell of the device, as the program uses them: one
// window with a window procedure, a message queue, the screen presented to
// the window, and the shell's services (full screen, key grab, display
// orientation, power notifications, the user-interface language, a Yes/No
// question, the browser, a single running instance).
//
// The backend (platform/backend.h) is chosen when the window is created:
// headless (tests, CI: frames are kept and counted, input is injected) or
// SDL2 (a real window, keyboard, mouse and touch as the stylus).
//
// Threads: the window, its procedure and the queue's peek belong to the
// thread that created the window (the first thread). postMessage, present,
// askYesNo, showWindow and openBrowser may be called from any thread; from
// another thread they are handed to the first thread where they must be.

#include <cstdint>
#include <string>

namespace platform {

// Messages of the window procedure.
enum class Msg : uint32_t {
  None = 0,
  Create,         // the window was created (sent from createWindow)
  Destroy,        // the window is being destroyed
  Close,          // the user closed the window
  Activate,       // wParam: 1 active, 0 inactive
  SetFocus,       // keyboard focus gained
  KillFocus,      // keyboard focus lost
  SettingChange,  // a system setting (the display orientation) changed
  KeyDown,        // wParam: virtual key
  KeyUp,          // wParam: virtual key
  StylusDown,     // lParam: x in the low 16 bits, y in the high 16 bits (signed)
  StylusUp,
  StylusMove,
  Quit,           // wParam: exit code; never dispatched to the procedure
};

struct Message {
  Msg kind;
  uint32_t wParam;
  uint32_t lParam;
};

// The stylus point as the window procedure receives it.
inline uint32_t packPoint(int32_t x, int32_t y) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16) | static_cast<uint16_t>(x);
}

using WindowProcedure = void (*)(const Message& message);

// Show commands.
constexpr int kShowNormal = 5;
constexpr int kShowMinimized = 6;
constexpr int kHide = 0;

// Virtual keys the program knows by number.
namespace vk {
constexpr uint32_t kEnter = 13, kEscape = 27, kHome = 36, kLeft = 37, kUp = 38, kRight = 39, kDown = 40;
constexpr uint32_t kWinLeft = 91, kWinRight = 92, kF1 = 112, kF3 = 114, kF4 = 115, kF6 = 117, kF7 = 118;
constexpr uint32_t kImeProcessed = 229;
}  // namespace vk

// ---- The window -----------------------------------------------------------

// Creates the one window on the chosen backend and sends it Create. False,
// with one line naming the cause on standard error, when no display can be
// opened or the window cannot be made. From then on SIGUSR1 takes the
// window out of the front and SIGUSR2 brings it back (as the user switching
// windows would; for runs without a desktop), and SIGINT or SIGTERM close
// it (Close, as the user closing it; a second one ends the process), each at
// the first thread's next peek. destroyWindow gives SIGINT and SIGTERM
// their default actions back.
bool createWindow(const char* className, const char* title, WindowProcedure procedure);
// Sends Destroy, closes the window and the backend; the queue is emptied.
void destroyWindow();
bool windowExists();
// The screen size in pixels: the device's screen (480x800) on SDL2, whatever
// the window's size; stylus points arrive in it.
int screenWidth();
int screenHeight();

// Show, minimise or hide. Minimising takes the window out of the front
// (Activate 0, KillFocus); showing it normally does not bring it in front.
void showWindow(int command);
void moveWindow(int x, int y, int width, int height);
void updateWindow();
// Brings the window to the front: Activate 1 and SetFocus reach the
// procedure before this returns (on the first thread; from another thread
// they are posted).
void bringToFront();
bool isForeground();

// The message queue. postMessage works from any thread.
void postMessage(const Message& message);
void postQuit(uint32_t exitCode);
// Removes the next message (backend input is collected first). False when
// the queue is empty.
bool peekMessage(Message* message);
// Sleeps for the given time. On the first thread, a frame another thread
// presents meanwhile is shown as it arrives, not at the next peek; nothing
// else is done (no message is dispatched).
void sleepServingWindow(uint32_t milliseconds);
// Hands a message to the window procedure.
void dispatchMessage(const Message& message);
// The virtual key the input method reports for the key message being
// dispatched (0: none).
uint32_t imeVirtualKey();

// Shows a 16-bit RGB565 frame of the device's screen (rows pitchBytes
// apart) in the window, as platform/screen_view.h says; the window shows it
// until the next (also when it is covered and uncovered, or resized). From
// a thread other than the first, the frame is kept and the first thread
// shows it while it sleeps (sleepServingWindow) or at its next peek. False
// when there is no window.
bool presentFrame(const uint16_t* pixels, int width, int height, int pitchBytes);
// The whole screen as a drawing context, for a thread outside the
// application (a connection's busy animation): draws text in the system
// font (platform/bitmap_font.h) onto the picture the screen shows now, at
// (x, y) in screen pixels, without filling behind the glyphs, and shows the
// result at once. Nothing orders it with the application's own presents:
// the next one covers it. False when there is no window or nothing has been
// shown yet. Any thread.
bool drawTextOnScreen(const char16_t* text, int length, uint32_t rgb, int x, int y);
// The black notice screen with a red text across its lower half (the
// please-wait screen).
void showNotice(const std::u16string& text);

// ---- Shell services -------------------------------------------------------

// Full-screen flags: hide (0x2A) or show (0x15) the task bar, the input
// panel button and the start icon. Recorded; SDL2 toggles full screen.
constexpr uint32_t kFullScreenHide = 0x2A;
constexpr uint32_t kFullScreenShow = 0x15;
void setFullScreen(uint32_t flags);
uint32_t fullScreenFlags();
// Every hardware key to the window while grabbed.
void grabAllKeys(bool grab);
bool keysGrabbed();
// Hands a key back to the system (recorded).
void sendSystemKey(uint32_t virtualKey, bool up);
// Shows the task bar again (hidden and shown) and repaints the screen.
void restoreTaskBar();
// Hides the input panel and its button.
void hideInputPanel();

// The display orientation (0 unrotated). A change posts SettingChange.
int displayOrientation();
void setDisplayOrientation(int orientation);

// Power notifications: a queue opened while the window has the focus.
constexpr uint32_t kPowerTransition = 1;
constexpr uint32_t kPowerOn = 0x10000, kPowerIdle = 0x100000, kPowerSuspend = 0x200000, kPowerUnattended = 0x400000;
bool openPowerQueue();
void closePowerQueue();
bool powerQueueOpen();
// The next notification; false when none is waiting or no queue is open.
bool readPowerNotification(uint32_t* kind, uint32_t* flags);
// Delivers a notification to the open queue (the system's side; tests).
// False when no queue is open or it holds 4 messages.
bool deliverPowerNotification(uint32_t kind, uint32_t flags);

// The primary language id of the user interface: 5 Czech, 7 German,
// 10 Spanish, 12 French, 22 Portuguese, 9 English, from the locale
// (LC_ALL, LC_MESSAGES, LANG) unless overridden (-1 ends the override).
int userInterfaceLanguage();
void overrideUserInterfaceLanguage(int language);

// A Yes/No question with a question icon. Answers kAnswerYes or kAnswerNo.
// Blocks the caller until answered; a managed thread calls it parked.
constexpr int kAnswerYes = 6;
constexpr int kAnswerNo = 7;
int askYesNo(const std::u16string& text, const std::u16string& title);

// Opens the URL in the user's browser: "xdg-open" with the URL as its one
// argument, started directly (no shell). False when it cannot be started.
bool openBrowser(const std::u16string& url);

// The device is a Pocket PC (never here).
bool isPocketPC();

// ---- Single instance ------------------------------------------------------

// When another process (or window) holds the instance name, asks it to come
// to the front and answers true.
bool signalRunningInstance(const char* name);
// Takes the instance name for this process until releaseInstance or exit;
// false when it is taken.
bool claimInstance(const char* name);
void releaseInstance();

// ---- Blocking calls -------------------------------------------------------

// How a blocking platform call (the question's dialog on the first thread)
// is run: the runtime installs a wrapper that runs it as a parked managed
// thread, so that a collection never waits for it. Default: a plain call.
// body may then run while a collection scans the caller's stack: it writes
// only through context, which points at the heap, never into a frame.
using BlockingCallWrapper = void (*)(void (*body)(void* context), void* context);
void setBlockingCallWrapper(BlockingCallWrapper wrapper);

// ---- Text -----------------------------------------------------------------

std::string toUtf8(const std::u16string& text);

}  // namespace platform
