// The sound module with its real sound thread: the game thread (the test's
// own) requests sounds and music and runs collections while the sound
// thread works the rings. Part of `make tsan`.
#include <atomic>
#include <chrono>
#include <thread>

#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/object_manager.h"
#include "core/runtime.h"
#include "tests/game/framework/player_sound_fixture.h"
#include "tests/support/thread_wakes.h"

namespace {

using platform::headless_audio::advance;

class PlayerSoundThreadTest : public PlayerSoundTest {
 protected:
  void SetUp() override {
    PlayerSoundTest::SetUp();
    config().soundThreadEnabled = 1;
    config().framesPerSecond = 500;  // a turn every 2 ms
  }
  void TearDown() override {
    PlayerSound::stopThread();
    EXPECT_EQ(ThreadTable::activeCount(), 1) << "the sound thread still runs";
    PlayerSoundTest::TearDown();
  }

  // Waits as a managed thread (collections go on) until pred holds; whether
  // it does within 20 s.
  template <class Pred>
  static bool eventually(Pred pred) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!pred()) {
      if (std::chrono::steady_clock::now() > until) return false;
      java_lang_Thread::sleep(1);
    }
    return true;
  }
  static int32_t allStarts() {
    int32_t n = 0;
    for (int32_t i = 0; i < kSounds; ++i) n += starts(i);
    return n;
  }
};

TEST_F(PlayerSoundThreadTest, TheSoundThreadPlaysWhatTheGameRequestsWhileCollectionsRun) {
  loadSounds();
  java_lang_Thread* thread = ps().soundThread;
  ASSERT_NE(thread, nullptr);
  EXPECT_TRUE(thread->isAlive());
  EXPECT_EQ(ThreadTable::activeCount(), 2);
  for (int32_t i = 0; i < 400; ++i) {
    CGame::playSound(0, i % kSounds, 1, i % 3 == 0);
    if (i % 50 == 0) CGame::playMusic(i % 100 == 0 ? 11 : 4, 2, true);
    CGame::updateMusic();
    PlayerSound::isSoundPlaying(i % 2);
    if (i % 25 == 0) collect();
    if (i % 7 == 0) java_lang_System::gc();
    advance(5);
    java_lang_Thread::sleep(1);
  }
  EXPECT_TRUE(eventually([] { return allStarts() > 0; }));
  PlayerSound::stopThread();
  EXPECT_FALSE(thread->isAlive());
  EXPECT_EQ(currentThreadState()->pendingException, nullptr);
  // What the thread left in the rings still runs.
  PlayerSound::processQueue();
  EXPECT_EQ(queued(0), 0);
  EXPECT_EQ(queued(1), 0);
  EXPECT_GE(starts(11) + starts(4), 1);
}

TEST_F(PlayerSoundThreadTest, ASecondInitKeepsTheThreadAndStopsTheChannelsOfTheFirst) {
  loadSounds();
  java_lang_Thread* thread = ps().soundThread;
  CGame::playMusic(11, -1, true);
  CGame::updateMusic();
  ASSERT_TRUE(eventually([] { return starts(11) == 1; }));
  PlayerSound::init(kSounds);
  EXPECT_EQ(ps().soundThread.get(), thread);
  EXPECT_TRUE(thread->isAlive());
  EXPECT_EQ(ThreadTable::activeCount(), 2);
  auto caps = platform::headless_audio::captures();
  ASSERT_EQ(caps.size(), 1u);
  EXPECT_EQ(caps[0].resets, 1);  // the title music of the first init stopped
  EXPECT_EQ(PlayerSound::currentSound(0), 0);
  EXPECT_FALSE(PlayerSound::isSoundPlaying(0));
}

// With nothing queued the thread's turns have nothing to do: it waits for
// the next command instead of waking every turn, and still plays it.
TEST_F(PlayerSoundThreadTest, WithEmptyRingsTheThreadWaitsForTheNextCommand) {
  loadSounds();
  int32_t index = ThreadTable::findByObject(ps().soundThread);
  ASSERT_GE(index, 0);
  const uint32_t id = getRuntime()->m_threads[index].id;
  ASSERT_TRUE(eventually([] { return queued(0) == 0 && queued(1) == 0; }));
  java_lang_Thread::sleep(20);  // the thread gets to its wait
  const int64_t before = voluntarySwitches(id);
  java_lang_Thread::sleep(300);  // 150 turns of 2 ms
  const int64_t after = voluntarySwitches(id);
  ASSERT_GE(before, 0);
  EXPECT_LT(after - before, 10);
  CGame::playSound(0, 12, 1, false);
  EXPECT_TRUE(eventually([] { return starts(12) == 1; }));
}

// ---- Calls of the game thread while the sound thread makes a Player ready ----

// The sound thread is held inside a realize (its stream open waits): the
// game thread's calls must not wait for it.
class PlayerSoundPrepareTest : public PlayerSoundThreadTest {
 protected:
  void TearDown() override {
    platform::headless_audio::holdOpens(false);
    PlayerSoundThreadTest::TearDown();
  }

  // Music 4 is requested and its Player held in its realize.
  static void holdMusicInItsRealize() {
    platform::headless_audio::holdOpens(true);
    CGame::playMusic(4, 1, true);
    CGame::updateMusic();
    ASSERT_TRUE(eventually([] { return platform::headless_audio::heldOpens() == 1; }));
  }

  // Runs calls on the game thread (this one); whether they returned while
  // the realize was still held. Calls that wait for it get it let go after
  // 3 s, so that they return at all.
  template <class Calls>
  static bool returnWhileHeld(Calls calls) {
    std::atomic<bool> done{false};
    std::atomic<bool> letGo{false};
    std::thread watchdog([&] {
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
      while (!done.load() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      if (done.load()) return;
      letGo = true;
      platform::headless_audio::holdOpens(false);
    });
    calls();
    done = true;
    watchdog.join();
    return !letGo.load() && platform::headless_audio::heldOpens() == 1;
  }

  // Lets the realize go on and waits until channel 0 holds sound.
  static void finishPrepareOf(int32_t sound) {
    platform::headless_audio::holdOpens(false);
    ASSERT_TRUE(eventually([sound] { return PlayerSound::currentSound(0) == sound; }));
  }
};

TEST_F(PlayerSoundPrepareTest, FrameCallsAndCollectionsDoNotWaitForARealize) {
  loadSounds();
  holdMusicInItsRealize();
  EXPECT_TRUE(returnWhileHeld([this] {
    for (int i = 0; i < 3; ++i) CGame::updateMusic();
    EXPECT_FALSE(PlayerSound::isSoundPlaying(0));
    PlayerSound::currentSound(0);
    CGame::playSound(0, 12, 1, false);
    collect();
  }));
  finishPrepareOf(4);
  EXPECT_TRUE(eventually([] { return PlayerSound::isSoundPlaying(0) && starts(4) == 1; }));
  EXPECT_TRUE(eventually([] { return starts(12) == 1; }));
}

// What came while the Player was made ready counts after the play that was
// running: a stop leaves the music stopped, a new piece plays after it.
TEST_F(PlayerSoundPrepareTest, RequestsDuringARealizeFollowTheRunningPlay) {
  struct Case {
    const char* name;
    void (*during)();
    int32_t sound;         // channel 0's at the end
    bool playing;          // whether it plays
    int32_t startsOfFour;  // streams of music 4 started
  } cases[] = {
      {"stop", [] { CGame::stopMusic(); }, 4, false, 0},
      {"play",
       [] {
         PlayerSound::loadSoundData(5);
         PlayerSound::queuePlay(0, 5, 1, 100, 0);
       },
       5, true, 1},
      {"switch", [] {
         CGame::playMusic(5, 1, true);  // stops the music, then queues the new one
         CGame::updateMusic();
       }, 5, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    loadSounds();
    platform::headless_audio::clearCaptures();
    holdMusicInItsRealize();
    EXPECT_TRUE(returnWhileHeld(c.during));
    platform::headless_audio::holdOpens(false);
    ASSERT_TRUE(eventually([&] { return PlayerSound::currentSound(0) == c.sound; }));
    java_lang_Thread::sleep(20);  // a start that should not come has time to
    ASSERT_EQ(PlayerSound::currentSound(0), c.sound);
    EXPECT_EQ(PlayerSound::isSoundPlaying(0), c.playing);
    EXPECT_EQ(starts(4), c.startsOfFour);
    EXPECT_EQ(starts(5), c.sound == 5 ? 1 : 0);
    EXPECT_EQ(state(0), c.playing ? PlayerSound::kPlaying : PlayerSound::kPrepared);
    getStaticClass()->CGame.screens.currentMusic = -1;
  }
}

// Teardown while a Player is made ready waits for its realize to end
// before the final collection frees (and closes) the Player; the sound
// thread stays stopped. Under the address sanitizer a Player freed while
// its realize still wrote to it would be reported.
TEST_F(PlayerSoundPrepareTest, TeardownDuringARealizeFreesThePlayerOnlyAfterIt) {
  loadSounds();
  holdMusicInItsRealize();
  std::thread letGo([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    platform::headless_audio::holdOpens(false);
  });
  stopRuntimeWithin(10000);
  letGo.join();
  m_statics = nullptr;  // gone with the runtime
  auto caps = platform::headless_audio::captures();
  ASSERT_EQ(caps.size(), 1u);  // the realize opened its stream, and the Player's close closed it
  EXPECT_FALSE(caps[0].open);
  EXPECT_EQ(starts(4), 0);
  ASSERT_TRUE(getRuntime()->start(1 << 20, 1 << 20));  // for the fixture's own teardown
}

// Without Players made at load the prepare makes its own; a second init
// while it is made ready drops it, closed, from channels that are new.
TEST_F(PlayerSoundPrepareTest, ASecondInitDuringARealizeClosesThePlayerMadeForIt) {
  config().soundPlayersAtLoad = 0;
  config().soundLongPlayersAtLoad = 0;
  loadSounds();
  holdMusicInItsRealize();
  EXPECT_TRUE(returnWhileHeld([] { PlayerSound::init(kSounds); }));
  platform::headless_audio::holdOpens(false);
  ASSERT_TRUE(eventually([] {
    auto caps = platform::headless_audio::captures();
    return caps.size() == 1 && !caps[0].open;
  }));
  EXPECT_EQ(starts(4), 0);
  EXPECT_EQ(PlayerSound::currentSound(0), 0);
  EXPECT_FALSE(PlayerSound::isSoundPlaying(0));
  EXPECT_EQ(channelPlayer(0), nullptr);
}

}  // namespace
