// The silent player and the vendor audio clip.
#include "device/media/DirectShowPlayer.h"
#include "device/media/SilentPlayer.h"
#include "device/media/com_samsung_util_AudioClip.h"
#include "tests/device/media/media_test_support.h"

namespace {

class SilentPlayerTest : public MediaTest {};

// The silent player moves its reported state by whichever operation is called, whatever state it
// is in. Even after close, start reads 400.
TEST_F(SilentPlayerTest, EveryOperationAnswersWhateverTheState) {
  auto* s = newInstance<SilentPlayer>();
  Player* p = player(s);
  EXPECT_EQ(s->classId, cid::Object);
  EXPECT_EQ(p->getState(), media::kUnrealized);
  struct Step {
    // A pointer to a Player member lets a single loop call each operation in turn.
    void (Player::*op)();
    int32_t state;
  } steps[] = {{&Player::close, 0},       {&Player::start, 400},   {&Player::stop, 300}, {&Player::deallocate, 200},
               {&Player::prefetch, 300},  {&Player::realize, 200}, {&Player::start, 400}};
  for (const Step& step : steps) {
    (p->*step.op)();
    EXPECT_EQ(p->getState(), step.state);
  }
  // The loop count is taken without complaint, while time and duration answer -1.
  p->setLoopCount(5);
  EXPECT_EQ(p->setMediaTime(10), -1);
  EXPECT_EQ(p->getMediaTime(), -1);
  EXPECT_EQ(p->getDuration(), -1);
  EXPECT_EQ(narrowOf(p->getContentType()), "audio/dummy");
  // The tempo control is the silent player itself, and an unknown control name gives null.
  EXPECT_EQ(p->getControl(newStringFromCString("tempocontrol")), s);
  EXPECT_EQ(p->getControl(newStringFromCString("Pitch")), nullptr);
  EXPECT_EQ(p->getControls(), nullptr);
  // The volume control has no effect: level -1, setLevel returns 0, and mute is not kept.
  auto* v = volumeControlOf(s);
  EXPECT_EQ(v->getLevel(), -1);
  EXPECT_EQ(v->setLevel(50), 0);
  v->setMute(true);
  EXPECT_FALSE(v->isMuted());
  auto* rate = static_cast<javax_microedition_media_control_RateControl*>(s->queryInterface(100));
  auto* tempo = static_cast<javax_microedition_media_control_TempoControl*>(s->queryInterface(101));
  // The rate control answers 0 to everything, including setting a rate; the tempo control answers
  // -1.
  EXPECT_EQ(rate->getMinRate(), 0);
  EXPECT_EQ(rate->getMaxRate(), 0);
  EXPECT_EQ(rate->getRate(), 0);
  EXPECT_EQ(rate->setRate(100000), 0);
  EXPECT_EQ(tempo->setTempo(5), -1);
  EXPECT_EQ(tempo->getTempo(), -1);
  EXPECT_NE(s->queryInterface(94), nullptr);
}

class AudioClipTest : public MediaTest {
 protected:
  // Copies the bytes into a new runtime byte array.
  ByteArray* bytes(const testdata::Bytes& b) {
    ByteArray* a = newByteArray(static_cast<int32_t>(b.size()));
    std::memcpy(a->elements(), b.data(), b.size());
    return a;
  }
  // Returns the pending exception's message and clears it, or returns "" when none is pending.
  std::string pendingMessage() {
    auto* e = static_cast<java_lang_Throwable*>(currentThreadState()->pendingException);
    std::string text = e ? narrowOf(e->getMessage()) : "";
    currentThreadState()->pendingException = nullptr;
    return text;
  }
};

TEST_F(AudioClipTest, TheClipPlaysItsRangeThroughAPlayer) {
  testdata::Bytes midi = testdata::midiFile({{0, 96, 64}});
  testdata::Bytes padded = {9, 9, 9};
  padded.insert(padded.end(), midi.begin(), midi.end());
  padded.push_back(9);
  // The MIDI data sits between three filler bytes and one trailing byte; offset 3 and the MIDI
  // length pass only that range to the player.
  auto* clip = newInstance<com_samsung_util_AudioClip>(2, bytes(padded), 3, static_cast<int32_t>(midi.size()));
  ASSERT_EQ(takePending(), 0);
  EXPECT_TRUE(com_samsung_util_AudioClip::isAvailable());
  auto* d = dynamic_cast<DirectShowPlayer*>(clip->player);  // string constant 4: "audio/midi"
  ASSERT_NE(d, nullptr);
  auto* g = graphs.last();
  // A loop count of 1 starts no loop thread.
  clip->play(1, 3);  // no loop count for 1
  EXPECT_EQ(d->loopThreadId(), 0);
  EXPECT_EQ(d->m_state, media::kStarted);
  clip->pause();
  EXPECT_EQ(d->m_state, DirectShowPlayer::kStopped);
  clip->resume();
  EXPECT_EQ(d->m_state, media::kStarted);
  clip->stop();
  clip->play(2, 0);
  // A loop count of 2 runs on a loop thread.
  EXPECT_NE(d->loopThreadId(), 0);
  // The graph ran three times: the first play, resume, and the second play.
  EXPECT_EQ(g->counts().runs, 3);
  player(d)->close();
}

TEST_F(AudioClipTest, ArgumentsOutsideTheirRangesThrow) {
  testdata::Bytes midi = testdata::midiFile({{0, 96, 64}});
  newInstance<com_samsung_util_AudioClip>(4, bytes(midi), 0, 4);
  // Messages join string constant 232 with the rejected value.
  EXPECT_EQ(pendingMessage(), "bad type 4");
  newInstance<com_samsung_util_AudioClip>(0, bytes(midi), 0, 4);
  EXPECT_EQ(pendingMessage(), "bad type 0");
  auto* clip = newInstance<com_samsung_util_AudioClip>(1, bytes(midi), 0, static_cast<int32_t>(midi.size()));
  struct Case {
    int32_t loop, volume;
    const char* message;
  } cases[] = {{256, 3, "bad loop 256"}, {-1, 3, "bad loop -1"}, {1, 6, "bad volume 6"}, {0, -1, "bad volume -1"}};
  for (const Case& c : cases) {
    clip->play(c.loop, c.volume);
    EXPECT_EQ(pendingMessage(), c.message);
  }
  EXPECT_EQ(dynamic_cast<DirectShowPlayer*>(clip->player)->m_state, media::kUnrealized);
  {
    LogCapture log;
    // Offset 10 plus the full length runs past the array, so no player is made and the bounds
    // error is logged.
    auto* outside = newInstance<com_samsung_util_AudioClip>(1, bytes(midi), 10, static_cast<int32_t>(midi.size()));
    EXPECT_EQ(outside->player, nullptr);
    EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds"));
  }
  // A clip made from a path gets no player; play and pause then do nothing and raise no exception.
  auto* named = newInstance<com_samsung_util_AudioClip>(1, newStringFromCString("/a.mid"));
  EXPECT_EQ(named->player, nullptr);
  named->play(1, 1);  // no player: nothing
  named->pause();
  EXPECT_EQ(takePending(), 0);
}

}  // namespace
