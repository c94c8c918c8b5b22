#include "platform/window.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/bitmap_font.h"
#include "platform/headless/headless_window.h"
#include "platform/log_routing.h"
#include "platform/window_backend.h"

extern char** environ;

namespace platform {
namespace {

constexpr int kLogicalWidth = 480;
constexpr int kLogicalHeight = 800;
constexpr int kPowerQueueDepth = 4;

struct PowerMessage {
  uint32_t kind;
  uint32_t flags;
};

// Everything below is guarded by g_mutex unless said otherwise.
std::mutex g_mutex;
std::condition_variable g_changed;

const WindowBackendOps* g_ops = nullptr;
WindowProcedure g_procedure = nullptr;  // read on the first thread only
std::thread::id g_windowThread;
bool g_exists = false;
bool g_foreground = false;
std::atomic<uint32_t> g_imeScripted{0};  // what the input method reports for key messages
std::deque<Message> g_queue;
// Work handed to the first thread.
std::deque<std::function<void()>> g_windowWork;
// A frame presented from another thread waits in g_shown (below) for the
// first thread to show it.
bool g_frameStaged = false;

// What the screen shows: a copy of the last frame presented, drawn on by
// drawTextOnScreen while the window exists (g_shownLive). The headless
// backend answers its tests' questions about the last frame from it, also
// after the window has closed. Guarded by g_shownMutex; taken before
// g_mutex when both are held.
std::mutex g_shownMutex;
std::vector<uint16_t> g_shown;
int g_shownWidth = 0, g_shownHeight = 0;
bool g_shownLive = false;

// Shell state.
uint32_t g_fullScreenFlags = 0;
bool g_keysGrabbed = false;
int g_orientation = 0;
bool g_powerOpen = false;
std::deque<PowerMessage> g_power;
int g_languageOverride = -1;

// Records for tests.
std::vector<std::pair<uint32_t, bool>> g_systemKeys;
std::vector<int> g_showCommands;
std::vector<uint32_t> g_fullScreenCalls;
int g_inputPanelHides = 0;
int g_taskBarRestores = 0;

int g_instanceSocket = -1;
// Set by SIGIO, which the instance socket raises when another process
// connects, and at each claim: the first thread tries to accept only then,
// not at every peek. Without the signal (it could not be set up) it tries
// at every peek.
std::atomic<bool> g_instanceKnock{true};
std::atomic<bool> g_instanceSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free, "set from a signal handler");

void onInstanceKnock(int) { g_instanceKnock.store(true); }

// A handler that only records the signal; calls cut short by it go on.
bool installRecorder(int signal, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(signal, &action, nullptr) == 0;
}

// Asks the socket for SIGIO on each connection; false when it cannot.
bool signalConnections(int socket) {
  if (!installRecorder(SIGIO, onInstanceKnock)) return false;
  int flags = fcntl(socket, F_GETFL);
  return flags >= 0 && fcntl(socket, F_SETOWN, getpid()) == 0 && fcntl(socket, F_SETFL, flags | O_ASYNC) == 0;
}
std::atomic<BlockingCallWrapper> g_blockingWrapper{nullptr};

// Focus by signal, for runs of the program without a desktop to switch
// windows on (the program benchmark): SIGUSR1 takes the window out of the
// front, as when the user switches to another window; SIGUSR2 brings it
// back. The handler only records the latest request; the first thread
// carries it out at its next peek. 0: none, else the signal.
std::atomic<int> g_focusSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void onFocusSignal(int signal) { g_focusSignal.store(signal); }

// SIGINT and SIGTERM close the window, as the user closing it does: the
// first thread posts Close at its next peek and the program ends through
// its normal teardown. A second one while the first is being served ends
// the process at once (the default action), for a teardown that hangs.
std::atomic<int> g_closeSignal{0};
bool g_closeSignalServed = false;  // first thread only

void onCloseSignal(int signal) {
  if (g_closeSignal.exchange(signal) != 0) {
    ::signal(signal, SIG_DFL);
    ::raise(signal);
  }
}

void installWindowSignals() {
  installRecorder(SIGUSR1, onFocusSignal);
  installRecorder(SIGUSR2, onFocusSignal);
  installRecorder(SIGINT, onCloseSignal);
  installRecorder(SIGTERM, onCloseSignal);
}

// Without a window nobody would serve them: the default actions again.
void removeCloseSignals() {
  ::signal(SIGINT, SIG_DFL);
  ::signal(SIGTERM, SIG_DFL);
}

void applySignals() {
  if (int signal = g_focusSignal.exchange(0)) windowFocusChanged(signal == SIGUSR2);
  if (g_closeSignal.load() != 0 && !g_closeSignalServed) {
    g_closeSignalServed = true;
    postMessage(Message{Msg::Close, 0, 0});
  }
}

// The backend's question, run as a blocking call. The wrapper may run the
// body parked, while a collection scans this frame: the answer goes into a
// record on the heap, never into this frame.
int askOnThisThread(const WindowBackendOps* ops, const std::u16string& text, const std::u16string& title) {
  struct Call {
    const WindowBackendOps* ops;
    const std::u16string* text;
    const std::u16string* title;
    int answer;
  };
  auto call = std::make_unique<Call>(Call{ops, &text, &title, kAnswerNo});
  auto body = [](void* context) {
    auto* c = static_cast<Call*>(context);
    c->answer = c->ops->askYesNo(*c->text, *c->title);
  };
  BlockingCallWrapper wrapper = g_blockingWrapper.load();
  if (wrapper) {
    wrapper(body, call.get());
  } else {
    body(call.get());
  }
  return call->answer;
}

bool onWindowThread() { return g_exists && std::this_thread::get_id() == g_windowThread; }

// Runs work on the first thread: at once when called there, else at its
// next peek. With wait set the caller blocks until it has run.
void runOnWindowThread(std::function<void()> work, bool wait) {
  if (onWindowThread()) {
    work();
    return;
  }
  std::unique_lock<std::mutex> lock(g_mutex);
  if (!g_exists) return;
  if (!wait) {
    g_windowWork.push_back(std::move(work));
    return;
  }
  bool done = false;
  g_windowWork.push_back([&work, &done] {
    work();
    std::lock_guard<std::mutex> g(g_mutex);
    done = true;
    g_changed.notify_all();
  });
  g_changed.wait(lock, [&done] { return done || !g_exists; });
}

void sendToProcedure(Msg kind, uint32_t wParam = 0, uint32_t lParam = 0) {
  if (g_procedure) g_procedure(Message{kind, wParam, lParam});
}

void runWindowWork() {
  for (;;) {
    std::function<void()> work;
    {
      std::lock_guard<std::mutex> g(g_mutex);
      if (g_windowWork.empty()) return;
      work = std::move(g_windowWork.front());
      g_windowWork.pop_front();
    }
    work();
  }
}

// Shows the frame another thread presented (first thread). The backend
// reads it from the kept copy: no copy of its own.
void presentStagedFrame() {
  std::lock_guard<std::mutex> shown(g_shownMutex);
  {
    std::lock_guard<std::mutex> g(g_mutex);
    if (!g_frameStaged) return;
    g_frameStaged = false;
  }
  if (!g_shown.empty()) g_ops->present(g_shown.data(), g_shownWidth, g_shownHeight, g_shownWidth * 2);
}

void acceptInstanceRequests() {
  if (g_instanceSocket < 0) return;
  if (g_instanceSignalled.load() && !g_instanceKnock.exchange(false)) return;
  for (;;) {
    int peer = accept4(g_instanceSocket, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) return;
    close(peer);
    bringToFront();
  }
}

sockaddr_un instanceAddress(const char* name, socklen_t* length) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // An abstract name: it goes away with the process that holds it.
  int n = std::snprintf(address.sun_path + 1, sizeof address.sun_path - 1, "nightfold.%u.%s",
                        static_cast<unsigned>(getuid()), name);
  if (n < 0) n = 0;
  size_t used = std::min(static_cast<size_t>(n), sizeof address.sun_path - 2);
  *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + used);
  return address;
}

}  // namespace

// ---- The window -----------------------------------------------------------

bool createWindow(const char* /*className*/, const char* title, WindowProcedure procedure) {
  const WindowBackendOps* ops = videoBackend() == Backend::Headless ? &headlessWindowOps() : &sdlWindowOps();
  std::string error;
  if (!ops->open(title, kLogicalWidth, kLogicalHeight, &error)) {
    tellPlayer("nightfold: %s", error.c_str());
    return false;
  }
  {
    std::lock_guard<std::mutex> g(g_mutex);
    g_ops = ops;
    g_procedure = procedure;
    g_windowThread = std::this_thread::get_id();
    g_exists = true;
    g_foreground = false;
    g_queue.clear();
    g_windowWork.clear();
    g_frameStaged = false;
  }
  g_focusSignal.store(0);
  g_closeSignal.store(0);
  g_closeSignalServed = false;
  installWindowSignals();
  sendToProcedure(Msg::Create);
  return true;
}

void destroyWindow() {
  if (!g_exists) return;
  sendToProcedure(Msg::Destroy);
  // No text is being drawn on the screen while the backend closes.
  std::lock_guard<std::mutex> shown(g_shownMutex);
  g_shownLive = false;
  std::lock_guard<std::mutex> g(g_mutex);
  g_ops->close();
  g_exists = false;
  g_foreground = false;
  g_procedure = nullptr;
  g_queue.clear();
  g_windowWork.clear();
  g_frameStaged = false;
  g_changed.notify_all();
  removeCloseSignals();
}

bool windowExists() { return g_exists; }

int screenWidth() {
  int w = kLogicalWidth, h = kLogicalHeight;
  if (g_ops) g_ops->screenSize(&w, &h);
  return w;
}

int screenHeight() {
  int w = kLogicalWidth, h = kLogicalHeight;
  if (g_ops) g_ops->screenSize(&w, &h);
  return h;
}

void showWindow(int command) {
  {
    std::lock_guard<std::mutex> g(g_mutex);
    g_showCommands.push_back(command);
  }
  runOnWindowThread(
      [command] {
        if (!g_exists) return;
        g_ops->show(command);
        if (command == kShowMinimized || command == kHide) windowFocusChanged(false);
      },
      false);
}

void moveWindow(int, int, int, int) {}

void updateWindow() {}

void bringToFront() {
  runOnWindowThread(
      [] {
        if (!g_exists) return;
        g_ops->raise();
        windowFocusChanged(true);
      },
      false);
}

bool isForeground() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_exists && g_foreground;
}

void windowFocusChanged(bool focused) {
  {
    std::lock_guard<std::mutex> g(g_mutex);
    if (g_foreground == focused) return;
    g_foreground = focused;
  }
  sendToProcedure(Msg::Activate, focused ? 1 : 0);
  sendToProcedure(focused ? Msg::SetFocus : Msg::KillFocus);
}

void postMessage(const Message& message) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_queue.push_back(message);
  g_changed.notify_all();
}

void postQuit(uint32_t exitCode) { postMessage(Message{Msg::Quit, exitCode, 0}); }

bool peekMessage(Message* message) {
  if (onWindowThread()) {
    runWindowWork();
    presentStagedFrame();
    acceptInstanceRequests();
    g_ops->collectInput();
    applySignals();
  }
  std::lock_guard<std::mutex> g(g_mutex);
  if (g_queue.empty()) return false;
  *message = g_queue.front();
  g_queue.pop_front();
  return true;
}

void dispatchMessage(const Message& message) {
  if (message.kind == Msg::Quit) return;
  sendToProcedure(message.kind, message.wParam, message.lParam);
}

uint32_t imeVirtualKey() { return g_imeScripted.load(); }

namespace {
// Called with g_shownMutex held.
void keepShownFrame(const uint16_t* pixels, int width, int height, int pitchBytes) {
  g_shown.resize(static_cast<size_t>(width) * height);
  if (pitchBytes == width * 2) {
    std::memcpy(g_shown.data(), pixels, g_shown.size() * 2);
  } else {
    for (int y = 0; y < height; ++y) {
      std::memcpy(&g_shown[static_cast<size_t>(y) * width],
                  reinterpret_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * pitchBytes,
                  static_cast<size_t>(width) * 2);
    }
  }
  g_shownWidth = width;
  g_shownHeight = height;
  g_shownLive = true;
}

bool showFrame(const uint16_t* pixels, int width, int height, int pitchBytes);
}  // namespace

bool presentFrame(const uint16_t* pixels, int width, int height, int pitchBytes) {
  if (!g_exists || !pixels) return false;
  if (width <= 0 || height <= 0 || pitchBytes < 2 * width) return false;
  std::lock_guard<std::mutex> shown(g_shownMutex);
  keepShownFrame(pixels, width, height, pitchBytes);
  return showFrame(pixels, width, height, pitchBytes);
}

bool drawTextOnScreen(const char16_t* text, int length, uint32_t rgb, int x, int y) {
  if (!text || length < 0) return false;
  std::lock_guard<std::mutex> g(g_shownMutex);
  if (!g_shownLive || g_shown.empty()) return false;
  uint16_t colour = static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
  drawBitmapText(g_shown.data(), g_shownWidth, g_shownWidth, g_shownHeight, text, length, x, y, colour);
  return showFrame(g_shown.data(), g_shownWidth, g_shownHeight, g_shownWidth * 2);
}

namespace {
// pixels is the kept copy or the frame it was just made from; held under
// g_shownMutex.
bool showFrame(const uint16_t* pixels, int width, int height, int pitchBytes) {
  if (g_ops->presentsOnAnyThread || onWindowThread()) return g_ops->present(pixels, width, height, pitchBytes);
  std::lock_guard<std::mutex> g(g_mutex);
  g_frameStaged = true;
  g_changed.notify_all();
  return true;
}
}  // namespace

void presentLastFrameAgain() {
  if (!onWindowThread()) return;
  std::lock_guard<std::mutex> shown(g_shownMutex);
  if (g_shownLive && !g_shown.empty()) g_ops->present(g_shown.data(), g_shownWidth, g_shownHeight, g_shownWidth * 2);
}

void sleepServingWindow(uint32_t milliseconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  if (!onWindowThread() || g_ops->presentsOnAnyThread) {
    std::this_thread::sleep_until(deadline);
    return;
  }
  for (;;) {
    {
      std::unique_lock<std::mutex> lock(g_mutex);
      if (!g_changed.wait_until(lock, deadline, [] { return g_frameStaged; })) return;
    }
    presentStagedFrame();
  }
}

void showNotice(const std::u16string& text) {
  runOnWindowThread(
      [text] {
        if (g_exists) g_ops->notice(text);
      },
      false);
}

// ---- Shell services -------------------------------------------------------

void setFullScreen(uint32_t flags) {
  bool apply;
  {
    std::lock_guard<std::mutex> g(g_mutex);
    g_fullScreenFlags = flags;
    g_fullScreenCalls.push_back(flags);
    apply = g_exists;
  }
  if (apply) runOnWindowThread([flags] { g_ops->fullScreen(flags == kFullScreenHide); }, false);
}

uint32_t fullScreenFlags() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_fullScreenFlags;
}

void grabAllKeys(bool grab) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_keysGrabbed = grab;
}

bool keysGrabbed() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_keysGrabbed;
}

void sendSystemKey(uint32_t virtualKey, bool up) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_systemKeys.emplace_back(virtualKey, up);
}

void restoreTaskBar() {
  std::lock_guard<std::mutex> g(g_mutex);
  ++g_taskBarRestores;
}

void hideInputPanel() {
  std::lock_guard<std::mutex> g(g_mutex);
  ++g_inputPanelHides;
}

int displayOrientation() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_orientation;
}

void setDisplayOrientation(int orientation) {
  std::lock_guard<std::mutex> g(g_mutex);
  if (g_orientation == orientation) return;
  g_orientation = orientation;
  if (g_exists) g_queue.push_back(Message{Msg::SettingChange, 0, 0});
}

bool openPowerQueue() {
  std::lock_guard<std::mutex> g(g_mutex);
  g_powerOpen = true;
  g_power.clear();
  return true;
}

void closePowerQueue() {
  std::lock_guard<std::mutex> g(g_mutex);
  g_powerOpen = false;
  g_power.clear();
}

bool powerQueueOpen() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_powerOpen;
}

bool readPowerNotification(uint32_t* kind, uint32_t* flags) {
  std::lock_guard<std::mutex> g(g_mutex);
  if (!g_powerOpen || g_power.empty()) return false;
  *kind = g_power.front().kind;
  *flags = g_power.front().flags;
  g_power.pop_front();
  return true;
}

bool deliverPowerNotification(uint32_t kind, uint32_t flags) {
  std::lock_guard<std::mutex> g(g_mutex);
  if (!g_powerOpen || static_cast<int>(g_power.size()) >= kPowerQueueDepth) return false;
  g_power.push_back(PowerMessage{kind, flags});
  return true;
}

int userInterfaceLanguage() {
  {
    std::lock_guard<std::mutex> g(g_mutex);
    if (g_languageOverride >= 0) return g_languageOverride;
  }
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    if (value && *value) {
      locale = value;
      break;
    }
  }
  if (!locale) return 9;
  struct Entry {
    const char* prefix;
    int id;
  };
  static const Entry kLanguages[] = {{"cs", 5}, {"de", 7}, {"es", 10}, {"fr", 12}, {"pt", 22}};
  for (const Entry& e : kLanguages) {
    if (std::strncmp(locale, e.prefix, 2) == 0 && (locale[2] == '\0' || locale[2] == '_' || locale[2] == '.' ||
                                                    locale[2] == '@' || locale[2] == '-')) {
      return e.id;
    }
  }
  return 9;
}

void overrideUserInterfaceLanguage(int language) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_languageOverride = language;
}

int askYesNo(const std::u16string& text, const std::u16string& title) {
  const WindowBackendOps* ops = g_ops ? g_ops : &headlessWindowOps();
  if (ops->asksOnAnyThread || !g_exists || onWindowThread()) return askOnThisThread(ops, text, title);
  int answer = kAnswerNo;
  runOnWindowThread([&] { answer = askOnThisThread(g_ops, text, title); }, true);
  return answer;
}

bool openBrowser(const std::u16string& url) {
  const WindowBackendOps* ops = g_ops ? g_ops : &headlessWindowOps();
  return ops->openUrl(url);
}

bool spawnProgram(const std::string& program, const std::string& argument) {
  std::vector<char> name(program.begin(), program.end());
  name.push_back('\0');
  std::vector<char> arg(argument.begin(), argument.end());
  arg.push_back('\0');
  char* argv[] = {name.data(), arg.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, name.data(), nullptr, nullptr, argv, environ) != 0) return false;
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

bool isPocketPC() { return false; }

void setBlockingCallWrapper(BlockingCallWrapper wrapper) { g_blockingWrapper.store(wrapper); }

// ---- Single instance ------------------------------------------------------

bool signalRunningInstance(const char* name) {
  socklen_t length = 0;
  sockaddr_un address = instanceAddress(name, &length);
  int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  bool found = connect(s, reinterpret_cast<sockaddr*>(&address), length) == 0;
  close(s);
  return found;
}

bool claimInstance(const char* name) {
  releaseInstance();
  socklen_t length = 0;
  sockaddr_un address = instanceAddress(name, &length);
  int s = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (s < 0) return false;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(s, 4) != 0) {
    close(s);
    return false;
  }
  g_instanceKnock.store(true);
  g_instanceSignalled.store(signalConnections(s));
  g_instanceSocket = s;
  return true;
}

void releaseInstance() {
  if (g_instanceSocket >= 0) close(g_instanceSocket);
  g_instanceSocket = -1;
}

// ---- Text -----------------------------------------------------------------

std::string toUtf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// ---- Records for tests ----------------------------------------------------

namespace headless {

void keptFrame(std::vector<uint16_t>* pixels, int* width, int* height) {
  std::lock_guard<std::mutex> g(g_shownMutex);
  if (pixels) *pixels = g_shown;
  if (width) *width = g_shownWidth;
  if (height) *height = g_shownHeight;
}

void resetWindowRecords() {
  {
    std::lock_guard<std::mutex> shown(g_shownMutex);
    g_shown.clear();
    g_shownWidth = g_shownHeight = 0;
    g_shownLive = false;
  }
  std::lock_guard<std::mutex> g(g_mutex);
  g_systemKeys.clear();
  g_showCommands.clear();
  g_fullScreenCalls.clear();
  g_inputPanelHides = 0;
  g_taskBarRestores = 0;
  g_fullScreenFlags = 0;
  g_keysGrabbed = false;
  g_orientation = 0;
  g_powerOpen = false;
  g_power.clear();
  g_languageOverride = -1;
  g_imeScripted = 0;
}

std::vector<std::pair<uint32_t, bool>> systemKeys() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_systemKeys;
}

std::vector<int> showCommands() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_showCommands;
}

std::vector<uint32_t> fullScreenCalls() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_fullScreenCalls;
}

int inputPanelHides() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_inputPanelHides;
}

int taskBarRestores() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_taskBarRestores;
}

void setImeVirtualKey(uint32_t key) { g_imeScripted = key; }

void rotateDisplay(int orientation) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_orientation = orientation;
}

}  // namespace headless

}  // namespace platform
