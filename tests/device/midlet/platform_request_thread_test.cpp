// The platform request's question runs as a safe region of the asking
// thread: a collection on another thread goes on while the question is
// open, and the answer reaches the asking frame only once the thread is back
// (a write into that frame during the collection's scan is a race that
// ThreadSanitizer reports).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "core/object_manager.h"
#include "core/string.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/thread_tasks.h"

namespace {

using namespace shelltest;

// Shared with the asking thread: globals, never the test's stack frame,
// which the collector scans.
std::atomic<int> g_asking{0};
std::atomic<int> g_answered{0};
std::atomic<int> g_result{0};

// The question stays open this long, on the backend's own clock: nothing the
// collecting thread does orders the answer after the collection.
constexpr int kQuestionOpenMs = 1500;
constexpr auto kCollectionLimit = std::chrono::seconds(1);

void askForLink(void* url) {
  auto* midlet = javax_microedition_midlet_MIDlet::getMidlet();
  String* link = newStringFromCString(static_cast<const char*>(url));
  g_asking = 1;
  g_result = midlet->platformRequest(link) ? 1 : 0;
  g_answered = 1;
}

using PlatformRequestThreadTest = ShellTest;

// The game thread asks; the first thread collects while the question is
// open. Both answers are taken the way they came.
TEST_F(PlatformRequestThreadTest, QuestionOpenWhileAnotherThreadCollects) {
  startShell();
  static const char kUrl[] = "http://example.com/promo";
  for (int answer : {platform::kAnswerYes, platform::kAnswerNo}) {
    SCOPED_TRACE(answer == platform::kAnswerYes ? "yes" : "no");
    platform::headless::reset();
    platform::headless::setQuestionAnswer(answer);
    platform::headless::setQuestionDelay(kQuestionOpenMs);
    g_asking = g_answered = g_result = 0;
    startTask(askForLink, const_cast<char*>(kUrl));
    ASSERT_TRUE(trueWithin([] { return g_asking.load() != 0 && platform::headless::questionsAsked() == 1; },
                           std::chrono::seconds(20)));
    java_lang_Thread::sleep(50);
    for (int i = 0; i < 3; ++i) {
      auto start = std::chrono::steady_clock::now();
      getObjectManager()->gc(kGcFull);
      EXPECT_LT(std::chrono::steady_clock::now() - start, kCollectionLimit);
    }
    EXPECT_EQ(g_answered.load(), 0) << "the collections came too late to overlap the question";
    ASSERT_TRUE(flagSetWithin(g_answered, std::chrono::seconds(20)));
    EXPECT_EQ(g_result.load(), 0);  // the MIDlet need not end first
    if (answer == platform::kAnswerYes) {
      EXPECT_EQ(platform::headless::openedUrls(), std::vector<std::string>{kUrl});
    } else {
      EXPECT_TRUE(platform::headless::openedUrls().empty());
      EXPECT_EQ(platform::headless::inputPanelHides(), 1);
    }
    turn();  // the focus messages of the minimised window
  }
}

}  // namespace
