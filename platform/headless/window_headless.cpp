// The headless window: no display. Presented frames are kept and counted,
// questions get a scripted answer, URLs are recorded instead of opened.

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/headless/headless_window.h"
#include "platform/window.h"
#include "platform/window_backend.h"

namespace platform {
namespace headless {
// platform/window.cpp
void resetWindowRecords();
// The copy the window layer keeps of the last frame presented.
void keptFrame(std::vector<uint16_t>* pixels, int* width, int* height);
}  // namespace headless

namespace {

std::mutex g_mutex;
std::condition_variable g_framed;
int g_screenWidth = 480, g_screenHeight = 800;
bool g_failCreation = false;
int g_answer = kAnswerNo;
int g_questionDelayMs = 0;
int g_questions = 0;
std::u16string g_question, g_questionTitle;
int g_frames = 0;
std::u16string g_notice;
int g_notices = 0;
std::vector<std::string> g_urls;
// NIGHTFOLD_CLOSE_AFTER_FRAMES=n (runs of the program without a display):
// after n frames the window gets a close message, as if the user had closed
// it. Read when the window opens; 0 never.
int g_closeAfterFrames = 0;

bool open(const char*, int, int, std::string* error) {
  std::lock_guard<std::mutex> g(g_mutex);
  if (g_failCreation) {
    *error = "cannot open the display (headless: window creation refused)";
    return false;
  }
  const char* closeAfter = std::getenv("NIGHTFOLD_CLOSE_AFTER_FRAMES");
  g_closeAfterFrames = closeAfter ? std::atoi(closeAfter) : 0;
  return true;
}

void close() {}

void screenSize(int* width, int* height) {
  std::lock_guard<std::mutex> g(g_mutex);
  *width = g_screenWidth;
  *height = g_screenHeight;
}

void show(int) {}
void raise() {}

// Nothing to show: the frame is counted (the window layer keeps a copy of
// it, which the controls below read).
bool present(const uint16_t*, int, int, int) {
  std::unique_lock<std::mutex> g(g_mutex);
  ++g_frames;
  g_framed.notify_all();
  if (g_closeAfterFrames <= 0 || g_frames != g_closeAfterFrames) return true;
  std::fprintf(stderr, "nightfold: %d frames presented, closing\n", g_frames);
  g.unlock();
  postMessage(Message{Msg::Close, 0, 0});
  return true;
}

void notice(const std::u16string& text) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_notice = text;
  ++g_notices;
}

void collectInput() {}
void fullScreen(bool) {}

int askYesNo(const std::u16string& text, const std::u16string& title) {
  int answer, delayMs;
  {
    std::lock_guard<std::mutex> g(g_mutex);
    ++g_questions;
    g_question = text;
    g_questionTitle = title;
    answer = g_answer;
    delayMs = g_questionDelayMs;
  }
  // The user takes a while to answer: the question stays open meanwhile.
  if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
  return answer;
}

bool openUrl(const std::u16string& url) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_urls.push_back(toUtf8(url));
  return true;
}

const WindowBackendOps kOps = {
    "headless", open, close, screenSize, show, raise, present, notice, collectInput, fullScreen, askYesNo, openUrl,
    /*presentsOnAnyThread=*/true, /*asksOnAnyThread=*/true,
};

}  // namespace

const WindowBackendOps& headlessWindowOps() { return kOps; }

namespace headless {

void reset() {
  resetWindowRecords();
  std::lock_guard<std::mutex> g(g_mutex);
  g_screenWidth = 480;
  g_screenHeight = 800;
  g_failCreation = false;
  g_answer = kAnswerNo;
  g_questionDelayMs = 0;
  g_questions = 0;
  g_question.clear();
  g_questionTitle.clear();
  g_frames = 0;
  g_notice.clear();
  g_notices = 0;
  g_urls.clear();
}

void setScreenSize(int width, int height) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_screenWidth = width;
  g_screenHeight = height;
}

void failWindowCreation(bool fail) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_failCreation = fail;
}

void setQuestionAnswer(int answer) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_answer = answer;
}

void setQuestionDelay(int milliseconds) {
  std::lock_guard<std::mutex> g(g_mutex);
  g_questionDelayMs = milliseconds;
}

int questionsAsked() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_questions;
}

std::u16string lastQuestion() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_question;
}

std::u16string lastQuestionTitle() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_questionTitle;
}

int framesPresented() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_frames;
}

bool waitForFrame(int n, int timeoutMs) {
  std::unique_lock<std::mutex> g(g_mutex);
  return g_framed.wait_for(g, std::chrono::milliseconds(timeoutMs), [n] { return g_frames >= n; });
}

std::vector<uint16_t> lastFrame() {
  std::vector<uint16_t> pixels;
  keptFrame(&pixels, nullptr, nullptr);
  return pixels;
}

int lastFrameWidth() {
  int width = 0;
  keptFrame(nullptr, &width, nullptr);
  return width;
}

int lastFrameHeight() {
  int height = 0;
  keptFrame(nullptr, nullptr, &height);
  return height;
}

std::u16string lastNotice() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_notice;
}

int noticesShown() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_notices;
}

std::vector<std::string> openedUrls() {
  std::lock_guard<std::mutex> g(g_mutex);
  return g_urls;
}

}  // namespace headless
}  // namespace platform
