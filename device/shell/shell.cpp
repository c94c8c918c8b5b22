/*
 * Runs the shell around the application. shellStartup goes through the single-instance check, the
 * optional archive check, the window, the screen device, the localized texts and
 * ApplicationImpl::start. shellMainLoop then runs ApplicationImpl::run until quit and tears down
 * through shutdownCleanup. windowProc turns platform messages into focus, orientation, key and
 * stylus handling on the current Canvas, which it reaches through g_application. Each main-loop
 * turn drains power notifications and pumps messages; while the window is in the foreground, it
 * also keeps the display in the wanted orientation, pausing the application and blocking
 * repaintScreen until the orientation matches.
 */
#include "device/shell/shell.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "core/array.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/heap.h"
#include "core/log.h"
#include "core/runtime.h"
#include "core/string.h"
#include "core/threads.h"
#include "device/lcdui/javax_microedition_lcdui_Canvas.h"
#include "device/lcdui/javax_microedition_lcdui_Graphics.h"
#include "device/lcdui/javax_microedition_lcdui_Image.h"
#include "device/midlet/javax_microedition_midlet_MIDlet.h"
#include "device/screen/screen_device.h"
#include "device/shell/application.h"
#include "device/shell/archive_check.h"
#include "platform/log_routing.h"

// ---- Shell globals --------------------------------------------------------

int32_t g_wantedOrientation = 0;
uint8_t g_smoothBlit = 0;
uint8_t g_logToFile = 0;
uint8_t g_windowActive = 0;
uint8_t g_cleanupDone = 0;
Application* g_application = nullptr;
int32_t g_restoreOrientation = 0;
uint8_t g_orientationEcho = 0;
uint32_t g_imeVirtualKey = 0;
std::u16string g_moduleDirectory;
uint8_t g_grabSystemKeys = 1;
uint8_t g_watchOrientation = 1;
// Factors that convert window pixels to the 480 by 800 logical screen, set on each focus gain. At
// 1.0, taps pass through unscaled.
float g_touchScaleX = 1.0f;
float g_touchScaleY = 1.0f;

const char* const kWindowClass = "VantorelClass";
const char* const kWindowTitle = "Vantorel - Nightfold";

namespace {

constexpr int32_t kLogicalWidth = 480;
constexpr int32_t kLogicalHeight = 800;
constexpr int32_t kKeyFolded = -999;
constexpr uint32_t kSystemKeyPause = 200;  // ms between the minimise and the key's return
constexpr uint32_t kLoopSleep = 5;

FILE* g_logFile = nullptr;
uint32_t g_quitCode = 0;
int32_t g_objectHeapSize = kObjectHeapSize;
int32_t g_dataHeapSize = kDataHeapSize;
std::u16string g_displayType = u"GDI";
bool g_checkArchive = false;
bool g_routeLog = false;

// The single-instance name: the window's class and title (NIGHTFOLD_INSTANCE
// adds a suffix, so that separate runs can live side by side).
std::string instanceName() {
  std::string name = std::string(kWindowClass) + "/" + kWindowTitle;
  if (const char* suffix = std::getenv("NIGHTFOLD_INSTANCE")) name += std::string("/") + suffix;
  return name;
}

std::string narrowPath(const std::u16string& path) {
  std::string out;
  // Keeps only the low byte of each code unit. getModuleDirectory widens byte by byte, so its
  // paths survive this round trip.
  for (char16_t c : path) out += static_cast<char>(c);
  return out;
}

bool openLogFile(const std::string& path) {
  if (g_logFile) {
    std::fflush(g_logFile);
    std::fclose(g_logFile);
    g_logFile = nullptr;
  }
  // freopen points stdout at the file, so whatever is written to stdout lands in it; the "w+" mode
  // empties the file on each run.
  g_logFile = std::freopen(path.c_str(), "w+", stdout);
  return g_logFile != nullptr;
}

void closeLogFile() {
  if (!g_logFile) return;
  std::fflush(g_logFile);
  std::fclose(g_logFile);
  g_logFile = nullptr;
}

// Each run of the entry starts from the globals' start values (a process
// runs it once; tests run it many times).
void resetShellGlobals() {
  // Only run state is reset here. Settings such as g_wantedOrientation, g_grabSystemKeys,
  // g_logToFile and g_watchOrientation keep whatever was set before entry.
  g_windowActive = 0;
  g_cleanupDone = 0;
  g_application = nullptr;
  g_restoreOrientation = 0;
  g_orientationEcho = 0;
  g_imeVirtualKey = 0;
  g_touchScaleX = 1.0f;
  g_touchScaleY = 1.0f;
  g_quitCode = 0;
  ApplicationImpl* impl = getApplicationImpl();
  impl->m_running = 1;
  impl->m_foreground = 0;
  impl->m_orientationBusy = 0;
}

javax_microedition_lcdui_Canvas* currentCanvas() {
  Application* app = g_application;
  // The displayable is loaded once and cast to Canvas. The result is null until g_application is
  // set.
  return app ? static_cast<javax_microedition_lcdui_Canvas*>(app->m_displayable.load()) : nullptr;
}

void focusGained() {
  platform::bringToFront();
  platform::setFullScreen(platform::kFullScreenHide);
  platform::setFullScreen(platform::kFullScreenHide);
  platform::showWindow(platform::kShowNormal);
  if (g_grabSystemKeys == 1) platform::grabAllKeys(true);
  if (getDisplayOrientation() != g_wantedOrientation) setDisplayOrientation(g_wantedOrientation);
  // startApp and showNotify are called only when there is an application, a MIDlet and a current
  // displayable.
  if (g_application && g_application->m_midlet && currentCanvas()) {
    // startApp may make another Displayable current: showNotify goes to it.
    g_application->m_midlet->startApp();
    if (javax_microedition_lcdui_Canvas* canvas = currentCanvas()) canvas->showNotify();
  }
  // For example, a 240-pixel-wide screen gives 480 / 240 = 2.0, so a tap at x 100 reaches the
  // Canvas as x 200.
  g_touchScaleX = static_cast<float>(kLogicalWidth) / static_cast<float>(platform::screenWidth());
  g_touchScaleY = static_cast<float>(kLogicalHeight) / static_cast<float>(platform::screenHeight());
  // Power notifications run only while the window has focus; focusLost stops them first.
  startPowerNotifications();
}

void focusLost() {
  stopPowerNotifications();
  // pauseApp runs before hideNotify, and hideNotify goes to whichever Displayable is current once
  // pauseApp returns.
  if (g_application && g_application->m_midlet && currentCanvas()) {
    g_application->m_midlet->pauseApp();
    if (javax_microedition_lcdui_Canvas* canvas = currentCanvas()) canvas->hideNotify();
  }
  if (g_grabSystemKeys == 1) platform::grabAllKeys(false);
  // The orientation goes back to the one recorded at window creation or by settingChanged, and
  // only then is the task bar shown again.
  setDisplayOrientation(g_restoreOrientation);
  platform::setFullScreen(platform::kFullScreenShow);
}

void settingChanged() {
  // Does nothing while the window is inactive. When the previous call forced the orientation, this
  // call records the orientation it now finds in g_restoreOrientation. Any orientation other than
  // the wanted one is forced back and flagged for the next call.
  if (!g_windowActive) return;
  int32_t current = getDisplayOrientation();
  if (g_orientationEcho) {
    g_orientationEcho = 0;
    g_restoreOrientation = current;
  }
  if (current != g_wantedOrientation) {
    setDisplayOrientation(g_wantedOrientation);
    g_orientationEcho = 1;
  }
}

void keyMessage(bool down, uint32_t wParam) {
  // An IME-processed key takes the virtual key that pumpMessages saved before dispatch; any other
  // key uses the low byte of wParam.
  uint32_t vk = wParam == platform::vk::kImeProcessed ? g_imeVirtualKey : (wParam & 0xFF);
  int32_t code = mapVirtualKey(vk);
  const bool grabbed = g_grabSystemKeys == 1;
  if (down) {
    // While keys are grabbed, system keys act only on release.
    if (grabbed && isSystemKey(code)) return;
    // Key-downs of 117 and 118 are swallowed; their releases change the volume further down.
    if (code == 117 || code == 118) return;
    if (g_application) g_application->keyPressed(code);
    return;
  }
  if (grabbed && isSystemKey(code)) {
    // The window is minimised and the thread pauses for kSystemKeyPause. The key is then re-sent
    // through sendSystemKey, with one extra call first when the key is kF3.
    platform::showWindow(platform::kShowMinimized);
    sleepParked(kSystemKeyPause);
    if (code == static_cast<int32_t>(platform::vk::kF3)) platform::sendSystemKey(platform::vk::kF3, false);
    platform::sendSystemKey(static_cast<uint32_t>(code), true);
    return;
  }
  ApplicationImpl* impl = getApplicationImpl();
  // g_imeVirtualKey is checked as well, so an IME-processed volume key still changes the volume.
  if (code == 117 || g_imeVirtualKey == 117) {
    impl->volumeUp();
  } else if (code == 118 || g_imeVirtualKey == 118) {
    impl->volumeDown();
  } else if (g_application) {
    g_application->keyReleased(code);
  }
}

void stylusMessage(platform::Msg kind, uint32_t lParam) {
  javax_microedition_lcdui_Canvas* canvas = currentCanvas();
  if (!g_application || !canvas) return;
  // x is the low 16 bits and y the high 16 bits, each sign-extended so that positions left of or
  // above the window stay negative. A low half of FFFF gives x = -1.
  int32_t x = static_cast<int16_t>(lParam & 0xFFFF);
  int32_t y = static_cast<int16_t>(lParam >> 16);
  if (g_touchScaleX != 1.0f || g_touchScaleY != 1.0f) scaleTouchPoint(&x, &y);
  // Every kind other than down and up, here StylusMove, is treated as a drag.
  if (kind == platform::Msg::StylusDown) {
    canvas->pointerPressed(x, y);
  } else if (kind == platform::Msg::StylusUp) {
    canvas->pointerReleased(x, y);
  } else {
    canvas->pointerDragged(x, y);
  }
}

}  // namespace

// ---- Seams ----------------------------------------------------------------

void setRuntimeHeapSizes(int32_t objectHeapSize, int32_t dataHeapSize) {
  // shellStartup reads these values when it calls ApplicationImpl::start, so sizes set after
  // start-up have no effect.
  g_objectHeapSize = objectHeapSize;
  g_dataHeapSize = dataHeapSize;
}

// A null name becomes the empty string, which openDisplay then receives as the display type.
void setStartupDisplayType(const char16_t* name) { g_displayType = name ? name : u""; }

void setStartupArchiveCheck(bool check) { g_checkArchive = check; }

void setStartupLogRouting(bool route) { g_routeLog = route; }

void sleepParked(uint32_t milliseconds) {
  runParked([milliseconds] { platform::sleepServingWindow(milliseconds); });
}

uint32_t quitExitCode() { return g_quitCode; }

// ---- Entry ----------------------------------------------------------------

void getModuleDirectory() {
  char path[4096];
  // readlink does not terminate its result, which is why one byte is held back and the NUL is
  // written explicitly. On failure the directory stays empty.
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  g_moduleDirectory.clear();
  if (n <= 0) return;
  path[n] = '\0';
  std::string full(path);
  size_t slash = full.find_last_of('/');
  if (slash == std::string::npos) return;
  // The trailing slash is kept: an executable at /opt/app/bin/game gives /opt/app/bin/, and
  // shellStartup appends "log.txt" to that. Each byte is widened unchanged.
  for (size_t i = 0; i <= slash; ++i) g_moduleDirectory += static_cast<unsigned char>(full[i]);
}

namespace {
void runBlockingParked(void (*body)(void*), void* context) {
  // Adapts the platform's function-and-context callback to runParked. initInstance installs it
  // before the window is created.
  runParked([body, context] { body(context); });
}
}  // namespace

bool initInstance() {
  platform::setBlockingCallWrapper(runBlockingParked);
  if (!platform::createWindow(kWindowClass, kWindowTitle, windowProc)) return false;
  // The instance is claimed only after the window exists, under the same name that
  // signalRunningInstance looks for.
  platform::claimInstance(instanceName().c_str());
  platform::bringToFront();
  platform::setFullScreen(platform::kFullScreenHide);
  debugLog("\nInitInstance: SHFullscreen returned %d.", 1);
  platform::showWindow(platform::kShowNormal);
  platform::updateWindow();
  return true;
}

int nightfoldMain() {
  int exitCode = 0;
  // When start-up fails, the code chosen by shellStartup is returned and the main loop never runs.
  if (!shellStartup(&exitCode)) return exitCode;
  return shellMainLoop();
}

bool shellStartup(int* exitCode) {
  // The running-instance check and the archive check both come before initInstance, so either one
  // ends the program before any window opens. The log file opened just below is closed on each of
  // those exits.
  resetShellGlobals();
  getModuleDirectory();
  if (g_logToFile) openLogFile(narrowPath(g_moduleDirectory) + "log.txt");
  if (platform::signalRunningInstance(instanceName().c_str())) {
    platform::tellPlayer("nightfold: the game is already running; its window was brought to the front");
    closeLogFile();
    *exitCode = 0;
    return false;
  }
  if (g_routeLog) platform::routeDebugLog();
  if (g_checkArchive) {
    std::string problem = resourceArchiveReport();
    if (!problem.empty()) {
      platform::tellPlayer("%s", problem.c_str());
      closeLogFile();
      *exitCode = kArchiveUnusableExitCode;
      return false;
    }
  }
  std::set_new_handler(newHandlerOutOfStore);
  // A window failure gives -1 with only the log file closed. Display or runtime failures also give
  // -1, but they run shutdownCleanup to take the window down as well.
  if (!initInstance()) {
    closeLogFile();
    *exitCode = -1;
    return false;
  }
  ApplicationImpl* impl = getApplicationImpl();
  if (impl->openDisplay(g_displayType.c_str()) != 1) {
    shutdownCleanup();
    *exitCode = -1;
    return false;
  }
  if (g_smoothBlit) impl->m_screenDevice->setSmoothBlit();
  // Only the low ten bits of the interface language reach initLocalizedTexts, and this happens
  // before start builds the runtime.
  initLocalizedTexts(platform::userInterfaceLanguage() & 0x3FF);
  if (!impl->start(g_objectHeapSize, g_dataHeapSize)) {
    shutdownCleanup();
    *exitCode = -1;
    return false;
  }
  // g_application is set only after start succeeds, so until then windowProc's handlers see no
  // application.
  g_application = impl->m_application;
  // What start-up left in the queue; a quit among it ends the program here.
  if (!pumpMessages()) {
    *exitCode = static_cast<int>(g_quitCode);
    // pumpMessages has already run destroy and shutdownCleanup, so nothing more is released on
    // this path.
    return false;
  }
  platform::bringToFront();
  platform::setFullScreen(platform::kFullScreenHide);
  return true;
}

int shellMainLoop() {
  // run returns either after its own destroy or after a quit that already tore everything down. In
  // the second case, shutdownCleanup's flag makes this call do nothing.
  getApplicationImpl()->run();
  shutdownCleanup();
  return static_cast<int>(g_quitCode);
}

void shutdownCleanup() {
  // g_cleanupDone makes the teardown run only once, however many of pumpMessages, shellMainLoop
  // and the failure paths call it.
  if (g_cleanupDone) return;
  stopPowerNotifications();
  // The application and the screen device are released before the orientation is restored and the
  // window destroyed.
  getApplicationImpl()->destroy();
  setDisplayOrientation(g_restoreOrientation);
  closeLogFile();
  platform::restoreTaskBar();
  platform::destroyWindow();
  platform::releaseInstance();
  g_cleanupDone = 1;
}

// ---- Window procedure -----------------------------------------------------

void windowProc(const platform::Message& message) {
  using platform::Msg;
  ApplicationImpl* impl = getApplicationImpl();
  switch (message.kind) {
    case Msg::Create:
      // The orientation found at window creation is the first one restored on focus loss and at
      // shutdown.
      g_restoreOrientation = getDisplayOrientation();
      break;
    case Msg::Destroy:
    case Msg::Close:
      // Both close and destroy post a quit with code 0, and pumpMessages ends the program on it.
      platform::postQuit(0);
      break;
    case Msg::Activate:
      g_windowActive = message.wParam != 0 ? 1 : 0;
      // m_foreground follows window activation; mainLoopTurn and repaintScreen read it.
      impl->m_foreground = g_windowActive;
      break;
    case Msg::SetFocus:
      focusGained();
      break;
    case Msg::KillFocus:
      focusLost();
      break;
    case Msg::SettingChange:
      settingChanged();
      break;
    case Msg::KeyDown:
    case Msg::KeyUp:
      keyMessage(message.kind == Msg::KeyDown, message.wParam);
      break;
    case Msg::StylusDown:
    case Msg::StylusUp:
    case Msg::StylusMove:
      stylusMessage(message.kind, message.lParam);
      break;
    default:
      break;
  }
}

int32_t mapVirtualKey(uint32_t virtualKey) {
  // 112 and 113 map to -6 and -7, and 65–90 pass through unchanged. 13, 37–40, 48–57, 119 and 120
  // all fold to kKeyFolded (-999). Every other key passes through unchanged.
  if (virtualKey == 112) return -6;
  if (virtualKey == 113) return -7;
  if (virtualKey >= 65 && virtualKey <= 90) return static_cast<int32_t>(virtualKey);
  if (virtualKey == 13 || (virtualKey >= 37 && virtualKey <= 40) || (virtualKey >= 48 && virtualKey <= 57) ||
      virtualKey == 119 || virtualKey == 120) {
    return kKeyFolded;
  }
  return static_cast<int32_t>(virtualKey);
}

bool isSystemKey(int32_t code) {
  // keyMessage holds back these codes on key-down and re-sends them on release while keys are
  // grabbed.
  return code == 91 || code == 92 || code == 115 || code == 27 || code == 36 || code == 114;
}

void scaleTouchPoint(int32_t* x, int32_t* y) {
  if (g_touchScaleX != 1.0f) {
    // Rounds half up. With a scale of 480 / 720, a tap at x 100 gives 66.67, and floor(67.17) =
    // 67.
    float product = static_cast<float>(*x) * g_touchScaleX;
    *x = static_cast<int32_t>(std::floor(static_cast<double>(product) + 0.5));
  }
  if (g_touchScaleY != 1.0f) {
    float product = static_cast<float>(*y) * g_touchScaleY;
    *y = static_cast<int32_t>(std::floor(static_cast<double>(product) + 0.5));
  }
}

// ---- Orientation and power --------------------------------------------------

int32_t getDisplayOrientation() { return platform::displayOrientation(); }

void setDisplayOrientation(int32_t orientation) { platform::setDisplayOrientation(orientation); }

void startPowerNotifications() {
  // Opening is skipped while the queue is already open, so repeated focus gains do not reopen it.
  if (platform::powerQueueOpen()) return;
  platform::openPowerQueue();
}

void stopPowerNotifications() { platform::closePowerQueue(); }

void readPowerNotifications() {
  uint32_t kind = 0, flags = 0;
  // Drains every pending notification. Only power transitions count, and they are dropped when
  // there is no application. resume and pause are each called only when m_paused actually changes.
  while (platform::readPowerNotification(&kind, &flags)) {
    if (kind != platform::kPowerTransition || !g_application) continue;
    if (flags & platform::kPowerOn) {
      if (g_application->m_paused) g_application->resume();
    } else if (flags & (platform::kPowerIdle | platform::kPowerSuspend | platform::kPowerUnattended)) {
      if (!g_application->m_paused) g_application->pause();
    }
  }
}

bool checkOrientation() {
  // The application resumes only once the orientation matches again. Until then each turn pauses
  // it if needed, sets m_orientationBusy (which repaintScreen checks), shows the wait notice and
  // asks for the wanted orientation once more.
  int32_t current = getDisplayOrientation();
  if (current == g_wantedOrientation) {
    if (g_application && g_application->m_paused) g_application->resume();
    return true;
  }
  if (g_application && !g_application->m_paused) g_application->pause();
  getApplicationImpl()->m_orientationBusy = 1;
  showPleaseWaitScreen();
  setDisplayOrientation(g_wantedOrientation);
  return false;
}

void showPleaseWaitScreen() {
  // The window is first stretched over the whole screen; the notice shows text 6, the wait text.
  platform::moveWindow(0, 0, platform::screenWidth(), platform::screenHeight());
  const char16_t* text = getLocalizedText(6);
  platform::showNotice(text);
  // The notice over the whole window: black, the text in pure red centred
  // horizontally, its top line at half the screen's height.
  if (!getRuntime()->started()) return;
  // Drawn only after the runtime has started, into a fresh 480 by 800 image.
  javax_microedition_lcdui_Image* notice =
      javax_microedition_lcdui_Image::createMutableImage(kLogicalWidth, kLogicalHeight);
  javax_microedition_lcdui_Graphics* g = notice ? javax_microedition_lcdui_Graphics::forImage(notice) : nullptr;
  if (!g) return;
  g->setColor(0xFF0000);
  g->drawString(newStringFromWideString(text), kLogicalWidth / 2, kLogicalHeight / 2,
                javax_microedition_lcdui_Graphics::HCENTER | javax_microedition_lcdui_Graphics::TOP);
  auto* pixels = static_cast<ShortArray*>(notice->m_pixels);
  // The frame is handed over only when the image holds all 384000 pixels. Its stride is 960 bytes,
  // two per pixel.
  if (pixels && pixels->length >= kLogicalWidth * kLogicalHeight) {
    platform::presentFrame(reinterpret_cast<const uint16_t*>(pixels->elements()), kLogicalWidth, kLogicalHeight,
                           kLogicalWidth * 2);
  }
}

bool isForeground() { return platform::isForeground(); }

// ---- Main loop --------------------------------------------------------------

bool pumpMessages() {
  platform::Message message{};
  while (platform::peekMessage(&message)) {
    // A quit clears the run flag, tears everything down and keeps its wParam as the exit code.
    // Messages queued behind it are left unread.
    if (message.kind == platform::Msg::Quit) {
      ApplicationImpl* impl = getApplicationImpl();
      impl->m_running = 0;
      impl->destroy();
      shutdownCleanup();
      g_quitCode = message.wParam;
      return false;
    }
    bool key = message.kind == platform::Msg::KeyDown || message.kind == platform::Msg::KeyUp;
    // The IME key is saved before dispatch so that keyMessage can resolve an IME-processed key; it
    // is cleared for every other message.
    g_imeVirtualKey = key ? platform::imeVirtualKey() : 0;
    platform::dispatchMessage(message);
  }
  return true;
}

namespace {
// One turn of the main loop; false when the quit message ended it.
bool mainLoopTurn() {
  ApplicationImpl* impl = getApplicationImpl();
  readPowerNotifications();
  if (!pumpMessages()) return false;
  // The busy mark lasts one turn: it is cleared here and set again by checkOrientation while the
  // orientation still differs.
  impl->m_orientationBusy = 0;
  if (impl->m_foreground && g_watchOrientation) checkOrientation();
  return true;
}
}  // namespace

void ApplicationImpl::run() {
  // The loop ends when pumpMessages sees a quit, which has already torn everything down. If
  // m_running is cleared elsewhere, destroy runs below instead.
  while (m_running == 1) {
    if (!mainLoopTurn()) return;
    // Each turn waits kLoopSleep twice, once through sleepParked and once through
    // java_lang_Thread::sleep.
    sleepParked(kLoopSleep);
    java_lang_Thread::sleep(kLoopSleep);
  }
  destroy();
}

void processEvents(uint32_t milliseconds) {
  // Runs one turn and then waits; after a quit, no wait happens.
  if (mainLoopTurn()) sleepParked(milliseconds);
}

// ---- Repaint ----------------------------------------------------------------

namespace {
std::atomic_flag g_repaintRunning = ATOMIC_FLAG_INIT;
}  // namespace

void repaintScreen() {
  ApplicationImpl* impl = getApplicationImpl();
  // Skips the repaint when either the foreground flag or the platform says the window is not in
  // front, or while the orientation is being changed.
  if (!impl->m_foreground || impl->m_orientationBusy == 1 || !isForeground()) return;
  // A repaint asked while another runs is dropped, as an unpainted frame is.
  if (g_repaintRunning.test_and_set(std::memory_order_acquire)) return;
  // Paints into the screen image, then presents it; the flag is cleared only after both steps.
  if (Application* app = impl->m_application) app->paint();
  if (impl->m_screenDevice) impl->m_screenDevice->present();
  g_repaintRunning.clear(std::memory_order_release);
}
