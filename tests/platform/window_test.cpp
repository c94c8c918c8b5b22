// The window stand-in on the headless backend: the queue, the front and its
// synchronous activation, the shell services and the single instance.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/headless_window.h"
#include "platform/stack.h"
#include "platform/window.h"

namespace {

std::vector<platform::Msg> g_seen;
void recordProcedure(const platform::Message& m) { g_seen.push_back(m.kind); }

class WindowTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::setVideoBackend(platform::Backend::Headless);
    platform::headless::reset();
    g_seen.clear();
    ASSERT_TRUE(platform::createWindow("VantorelClass", "Vantorel - Nightfold", recordProcedure));
  }
  void TearDown() override {
    platform::destroyWindow();
    platform::headless::reset();
    platform::clearBackendOverrides();
  }
  // Pumps and dispatches everything queued.
  std::vector<platform::Message> drain() {
    std::vector<platform::Message> out;
    platform::Message m{};
    while (platform::peekMessage(&m)) {
      out.push_back(m);
      platform::dispatchMessage(m);
    }
    return out;
  }
};

using platform::Msg;

TEST_F(WindowTest, CreationSendsCreateAndFrontDeliversActivationAndFocusAtOnce) {
  EXPECT_EQ(g_seen, std::vector<Msg>{Msg::Create});
  EXPECT_FALSE(platform::isForeground());
  platform::bringToFront();
  EXPECT_EQ(g_seen, (std::vector<Msg>{Msg::Create, Msg::Activate, Msg::SetFocus}));
  EXPECT_TRUE(platform::isForeground());
  platform::bringToFront();  // already in front: nothing more
  EXPECT_EQ(g_seen.size(), 3u);
  platform::showWindow(platform::kShowMinimized);
  EXPECT_EQ(g_seen, (std::vector<Msg>{Msg::Create, Msg::Activate, Msg::SetFocus, Msg::Activate, Msg::KillFocus}));
  EXPECT_FALSE(platform::isForeground());
}

// Runs without a desktop switch windows by signal; the change reaches the
// procedure on the first thread's next peek, not inside the handler.
TEST_F(WindowTest, SignalsTakeTheWindowOutOfTheFrontAndBack) {
  platform::bringToFront();
  g_seen.clear();
  ASSERT_EQ(std::raise(SIGUSR1), 0);
  EXPECT_TRUE(g_seen.empty());
  EXPECT_TRUE(drain().empty());
  EXPECT_EQ(g_seen, (std::vector<Msg>{Msg::Activate, Msg::KillFocus}));
  EXPECT_FALSE(platform::isForeground());
  ASSERT_EQ(std::raise(SIGUSR2), 0);
  drain();
  EXPECT_EQ(g_seen, (std::vector<Msg>{Msg::Activate, Msg::KillFocus, Msg::Activate, Msg::SetFocus}));
  EXPECT_TRUE(platform::isForeground());
}

TEST_F(WindowTest, MessagesPostedFromAnyThreadArriveInOrderAndQuitIsNeverDispatched) {
  std::thread poster([] {
    platform::postMessage({Msg::KeyDown, 65, 0});
    platform::postMessage({Msg::KeyUp, 65, 0});
    platform::postQuit(0);
  });
  poster.join();
  // The minimise from another thread is carried out on the first thread.
  std::thread([] { platform::showWindow(platform::kShowMinimized); }).join();
  std::vector<platform::Message> got = drain();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].kind, Msg::KeyDown);
  EXPECT_EQ(got[1].kind, Msg::KeyUp);
  EXPECT_EQ(got[2].kind, Msg::Quit);
  EXPECT_EQ(g_seen, (std::vector<Msg>{Msg::Create, Msg::KeyDown, Msg::KeyUp}));
  EXPECT_EQ(platform::headless::showCommands(), std::vector<int>{platform::kShowMinimized});
}

TEST_F(WindowTest, OrientationChangePostsOneSettingChange) {
  platform::setDisplayOrientation(0);
  EXPECT_TRUE(drain().empty());
  platform::setDisplayOrientation(90);
  platform::setDisplayOrientation(90);
  std::vector<platform::Message> got = drain();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].kind, Msg::SettingChange);
  EXPECT_EQ(platform::displayOrientation(), 90);
}

TEST_F(WindowTest, PowerQueueHoldsFourMessagesWhileOpen) {
  EXPECT_FALSE(platform::deliverPowerNotification(1, platform::kPowerOn));
  ASSERT_TRUE(platform::openPowerQueue());
  for (uint32_t i = 0; i < 4; ++i) EXPECT_TRUE(platform::deliverPowerNotification(1, i));
  EXPECT_FALSE(platform::deliverPowerNotification(1, 9));
  uint32_t kind = 0, flags = 0;
  for (uint32_t i = 0; i < 4; ++i) {
    ASSERT_TRUE(platform::readPowerNotification(&kind, &flags));
    EXPECT_EQ(flags, i);
  }
  EXPECT_FALSE(platform::readPowerNotification(&kind, &flags));
  platform::closePowerQueue();
  EXPECT_FALSE(platform::powerQueueOpen());
}

TEST_F(WindowTest, PresentKeepsAndCountsFrames) {
  std::vector<uint16_t> pixels(4 * 3, 0x1234);
  pixels[5] = 0xF800;
  // Rows 10 bytes apart: the two padding bytes are not part of the frame.
  std::vector<uint16_t> padded(5 * 3, 0xFFFF);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) padded[y * 5 + x] = pixels[y * 4 + x];
  EXPECT_TRUE(platform::presentFrame(padded.data(), 4, 3, 10));
  EXPECT_TRUE(platform::headless::waitForFrame(1, 1000));
  EXPECT_EQ(platform::headless::lastFrame(), pixels);
  platform::destroyWindow();
  EXPECT_FALSE(platform::presentFrame(pixels.data(), 4, 3, 8));
  EXPECT_EQ(platform::headless::framesPresented(), 1);
}

// ---- The question ----------------------------------------------------------

// What the blocking-call wrapper saw of the question's call.
struct WrappedCall {
  int calls = 0;
  bool contextOnStack = false;
};
WrappedCall g_wrapped;

// Stands in for the runtime's wrapper, which runs body as a safe region.
// When that region is the thread's outermost one (a thread that asks while
// running, as the first thread does for a question handed to it), a
// collection on another thread may scan this thread's stack from the
// wrapper's frame up, the asking frames included, while body runs and
// writes the answer through context. So context must lie outside the stack.
__attribute__((noinline)) void stackCheckingWrapper(void (*body)(void* context), void* context) {
  volatile char here = 0;
  const auto at = reinterpret_cast<uintptr_t>(context);
  ++g_wrapped.calls;
  g_wrapped.contextOnStack = at > reinterpret_cast<uintptr_t>(&here) && at < platform::currentStackBase();
  body(context);
}

TEST_F(WindowTest, QuestionRunsAsABlockingCallWithItsAnswerOffTheStack) {
  platform::setBlockingCallWrapper(stackCheckingWrapper);
  for (int answer : {platform::kAnswerYes, platform::kAnswerNo}) {
    SCOPED_TRACE(answer == platform::kAnswerYes ? "yes" : "no");
    g_wrapped = WrappedCall{};
    platform::headless::reset();
    platform::headless::setQuestionAnswer(answer);
    EXPECT_EQ(platform::askYesNo(u"Connect?", u"Nightfold"), answer);
    EXPECT_EQ(platform::headless::lastQuestion(), u"Connect?");
    EXPECT_EQ(platform::headless::lastQuestionTitle(), u"Nightfold");
    EXPECT_EQ(g_wrapped.calls, 1);
    EXPECT_FALSE(g_wrapped.contextOnStack) << "the answer would be written into a frame a collection scans";
  }
  platform::setBlockingCallWrapper(nullptr);
}

TEST(WindowLanguage, LocaleChoosesTheLanguageIdAndTheOverrideWins) {
  struct Case {
    const char* locale;
    int id;
  } cases[] = {{"cs_CZ.UTF-8", 5}, {"de_DE.UTF-8", 7}, {"es_ES", 10}, {"fr", 12}, {"pt_BR.UTF-8", 22},
               {"en_US.UTF-8", 9}, {"C", 9},           {"dex", 9},    {"", 9}};
  const char* saved[3];
  const char* names[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::string keep[3];
  for (int i = 0; i < 3; ++i) {
    saved[i] = std::getenv(names[i]);
    if (saved[i]) keep[i] = saved[i];
    unsetenv(names[i]);
  }
  for (const Case& c : cases) {
    setenv("LANG", c.locale, 1);
    EXPECT_EQ(platform::userInterfaceLanguage(), c.id) << c.locale;
  }
  setenv("LC_ALL", "de_AT", 1);
  EXPECT_EQ(platform::userInterfaceLanguage(), 7);
  platform::overrideUserInterfaceLanguage(12);
  EXPECT_EQ(platform::userInterfaceLanguage(), 12);
  platform::overrideUserInterfaceLanguage(-1);
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) setenv(names[i], keep[i].c_str(), 1);
    else unsetenv(names[i]);
  }
}

TEST(WindowInstance, ASecondClaimFailsAndASignalFindsTheHolder) {
  const char* name = "window-test-instance";
  EXPECT_FALSE(platform::signalRunningInstance(name));
  ASSERT_TRUE(platform::claimInstance(name));
  EXPECT_TRUE(platform::signalRunningInstance(name));
  platform::releaseInstance();
  EXPECT_FALSE(platform::signalRunningInstance(name));
}

TEST(WindowText, Utf8OfUtf16) {
  EXPECT_EQ(platform::toUtf8(u"M\u00f6chtest \u20ac"), "M\xc3\xb6" "chtest \xe2\x82\xac");
  EXPECT_EQ(platform::toUtf8(u"\U0001F600"), "\xf0\x9f\x98\x80");
  EXPECT_EQ(platform::toUtf8(std::u16string(1, char16_t(0xD800))), "\xef\xbf\xbd");
}

}  // namespace
