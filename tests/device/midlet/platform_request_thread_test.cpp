// The platform request's question runs as a safe region of the asking
// thread: a collection on another thread goes on while the question is
// open, and the answer reaches the asking frames only once the thread is
// back (a write into a frame during the collection's scan of it is a race
// that ThreadSanitizer reports). Asked inside the MIDlet's region, the
// platform's own frames lie below its anchor; asked by a running thread,
// they lie above the anchor of the platform's region, and the answer goes
// into a record off the stack.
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

// The asking thread is inside the question.
bool questionOpen() { return g_asking.load() != 0 && platform::headless::questionsAsked() == 1; }

// One collection on this thread, which must not wait for the question.
void collectBesideTheQuestion() {
  auto start = std::chrono::steady_clock::now();
  getObjectManager()->gc(kGcFull);
  EXPECT_LT(std::chrono::steady_clock::now() - start, kCollectionLimit);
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
    ASSERT_TRUE(trueWithin(questionOpen, std::chrono::seconds(20)));
    java_lang_Thread::sleep(50);
    for (int i = 0; i < 3; ++i) collectBesideTheQuestion();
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

// Asked by a thread that is running, not parked: the blocking-call
// wrapper's region is then the thread's outermost one, so the frames of the
// platform's question lie above its anchor, in the part of the stack that a
// collection scans while the question is open. That is the first thread's
// case when a backend asks only there: it answers a question handed to it
// from its message loop. The answer goes into a record off the stack.
void askWhileRunning(void*) {
  g_asking = 1;
  g_result = platform::askYesNo(u"Connect?", u"Nightfold");
  g_answered = 1;
}

// Collections follow one another while the question is open, so that one
// scans the asking frames close to the answer's arrival.
TEST_F(PlatformRequestThreadTest, QuestionOfARunningThreadWhileAnotherThreadCollects) {
  startShell();
  platform::headless::reset();
  platform::headless::setQuestionAnswer(platform::kAnswerYes);
  platform::headless::setQuestionDelay(kQuestionOpenMs);
  g_asking = g_answered = g_result = 0;
  startTask(askWhileRunning, nullptr);
  ASSERT_TRUE(trueWithin(questionOpen, std::chrono::seconds(20)));
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  int collections = 0;
  while (g_answered.load() == 0 && std::chrono::steady_clock::now() < until) {
    collectBesideTheQuestion();
    ++collections;
    java_lang_Thread::sleep(10);
  }
  EXPECT_GT(collections, 1) << "the collections came too late to overlap the question";
  ASSERT_EQ(g_answered.load(), 1);
  EXPECT_EQ(g_result.load(), platform::kAnswerYes);
}

}  // namespace
