// The WAVE player over the headless wave-out device.
#include "device/media/SoundPlayerWAVE.h"
#include "tests/device/media/media_test_support.h"

namespace {

using platform::headless_audio::advance;
using platform::headless_audio::captures;

// Fixture over MediaTest whose make() keeps the encoded PCM in pcm, so tests can compare what the
// headless device played byte for byte with what was encoded.
class WavePlayerTest : public MediaTest {
 protected:
  // A 16-bit mono 8 kHz clip of frames frames and its player.
  SoundPlayerWAVE* make(uint32_t frames, testdata::WaveSpec spec = {}) {
    // Each call overwrites pcm, so a test compares captures only against the clip made last.
    pcm = testdata::rampPcm(spec, frames);
    return static_cast<SoundPlayerWAVE*>(create(testdata::waveClip(spec, pcm), "audio/x-wav"));
  }
  // Concatenates b times copies of itself (empty for times 0); used as the expected output of a
  // clip played several times in a row.
  static testdata::Bytes repeated(const testdata::Bytes& b, int times) {
    testdata::Bytes out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), b.begin(), b.end());
    return out;
  }
  testdata::Bytes pcm;
};

// Walks one player through every state: operations with no effect on an unrealized player, realize
// opening the device, playback ending through the device's callback, and close.
TEST_F(WavePlayerTest, StatesFollowTheOperationsAndTheCallback) {
  SoundPlayerWAVE* w = make(800);  // 100 ms
  Player* p = player(w);
  EXPECT_EQ(p->getState(), media::kUnrealized);
  // Neither call changes an unrealized player.
  p->deallocate();
  p->stop();
  EXPECT_EQ(p->getState(), media::kUnrealized);
  p->realize();
  EXPECT_EQ(p->getState(), media::kRealized);
  // Realize reads the PCM out of the clip and drops its copy of the clip bytes.
  EXPECT_EQ(w->m_pSoundFileData, nullptr);  // the clip copy is gone
  ASSERT_EQ(captures().size(), 1u);
  EXPECT_EQ(captures()[0].format.samplesPerSec, 8000u);
  EXPECT_EQ(captures()[0].format.channels, 1);
  // 800 frames at 8000 Hz last 0.1 s, which is 100000 microseconds.
  EXPECT_EQ(p->getDuration(), 100000);
  p->prefetch();
  EXPECT_EQ(p->getState(), media::kPrefetched);
  p->start();
  EXPECT_EQ(p->getState(), media::kStarted);
  // The headless clock moves 50 ms: half the clip, so the media time is 50000 microseconds.
  advance(50);
  EXPECT_EQ(p->getState(), media::kStarted);
  EXPECT_EQ(p->getMediaTime(), 50000);
  advance(50);
  EXPECT_EQ(p->getState(), media::kPrefetched);  // the buffer-done callback
  EXPECT_EQ(captures()[0].played, pcm);
  // One write with loop count 0, the value a player gets when its loop count is never set.
  EXPECT_EQ(captures()[0].writtenLoops, std::vector<uint32_t>{0});
  p->deallocate();
  EXPECT_EQ(p->getState(), media::kRealized);
  p->close();
  EXPECT_EQ(p->getState(), media::kClosed);
  // Close empties the PCM and closes the device; a start afterwards is ignored.
  EXPECT_EQ(w->m_pcmDataLength, 0);
  EXPECT_FALSE(captures()[0].open);
  p->start();
  EXPECT_EQ(p->getState(), media::kClosed);
}

// Start from unrealized realizes and prefetches on its own; stop resets the device once and
// rewinds, so the next start plays the clip from its first byte.
TEST_F(WavePlayerTest, StartRealizesAndPrefetchesAndStopRewinds) {
  SoundPlayerWAVE* w = make(800);
  Player* p = player(w);
  p->start();
  EXPECT_EQ(p->getState(), media::kStarted);
  advance(40);
  p->stop();
  EXPECT_EQ(p->getState(), media::kPrefetched);
  EXPECT_EQ(captures()[0].resets, 1);
  p->start();
  advance(100);
  EXPECT_EQ(p->getState(), media::kPrefetched);
  // 40 ms at 8 kHz is 320 frames of 2 bytes each, which makes 640 bytes.
  testdata::Bytes expected(pcm.begin(), pcm.begin() + 640);  // 40 ms, then the whole clip again
  expected.insert(expected.end(), pcm.begin(), pcm.end());
  EXPECT_EQ(captures()[0].played, expected);
}

// Only a loop count set before realize reaches the device: 0 counts as once, a negative count as
// endless (0x7FFFFFFF), and a count set after realize has no effect.
TEST_F(WavePlayerTest, TheLoopCountIsTakenAtRealize) {
  struct Case {
    const char* name;
    std::optional<int32_t> before;
    std::optional<int32_t> after;
    uint32_t loops;  // on the device
    int plays;
  } cases[] = {
      {"new player", std::nullopt, std::nullopt, 0, 1},
      {"0 means once", 0, std::nullopt, 1, 1},
      {"2 before realize", 2, std::nullopt, 2, 2},
      {"3 after realize changes nothing", std::nullopt, 3, 0, 1},
      {"negative: endless", -1, std::nullopt, 0x7FFFFFFF, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts the captures empty so captures()[0] is this case's device.
    platform::headless_audio::clearCaptures();
    SoundPlayerWAVE* w = make(80);  // 10 ms
    Player* p = player(w);
    if (c.before) p->setLoopCount(*c.before);
    p->realize();
    // m_loopCount reads 1 after realize in every case, whatever was set before it.
    EXPECT_EQ(w->m_loopCount, 1);
    if (c.after) p->setLoopCount(*c.after);
    p->start();
    // 50 ms over a 10 ms clip: an endless loop plays it five times and is still started.
    advance(50);
    ASSERT_EQ(captures().size(), 1u);
    EXPECT_EQ(captures()[0].writtenLoops, std::vector<uint32_t>{c.loops});
    EXPECT_EQ(captures()[0].played, repeated(pcm, c.plays));
    // Only the endless case, the one with five plays, is still playing.
    EXPECT_EQ(p->getState(), c.plays == 5 ? media::kStarted : media::kPrefetched);
    p->close();
    EXPECT_EQ(p->getState(), media::kClosed);
  }
}

// A start while muted leaves the player prefetched and writes nothing; unmuting does not start it,
// and only the next start plays.
TEST_F(WavePlayerTest, AMutedPlayerStaysPrefetched) {
  SoundPlayerWAVE* w = make(80);
  Player* p = player(w);
  auto* volume = volumeControlOf(p->getControl(newStringFromCString("VolumeControl")));
  ASSERT_NE(volume, nullptr);
  volume->setMute(true);
  EXPECT_TRUE(volume->isMuted());
  p->start();
  EXPECT_EQ(p->getState(), media::kPrefetched);
  volume->setMute(false);
  EXPECT_EQ(p->getState(), media::kPrefetched);
  EXPECT_TRUE(captures()[0].writtenLoops.empty());
  p->start();
  EXPECT_EQ(p->getState(), media::kStarted);
}

// Before realize setLevel only stores the level; prefetch reads the device volume, sets the level
// to 100 and keeps the volume for close to write back.
TEST_F(WavePlayerTest, LevelsMapToTheDeviceVolumeAndCloseRestoresIt) {
  SoundPlayerWAVE* w = make(80);
  Player* p = player(w);
  auto* volume = volumeControlOf(w);
  EXPECT_EQ(volume->setLevel(40), 100);  // no device yet: only stored
  p->realize();
  EXPECT_TRUE(w->m_volumeSupported);
  EXPECT_TRUE(captures()[0].volumes.empty());
  p->prefetch();  // the device volume replaces the level
  EXPECT_EQ(volume->getLevel(), 100);
  EXPECT_EQ(w->m_volumeAtPrefetch, 0xFFFFFFFFu);
  struct Case {
    int32_t level, stored;
    uint32_t device;
  } cases[] = {{150, 100, 0xFFFF}, {-5, 0, 0}, {50, 50, 32767}, {1, 1, 655}, {99, 99, 64879}};
  int32_t previous = 100;
  for (const Case& c : cases) {
    // setLevel returns the level stored before the call.
    EXPECT_EQ(volume->setLevel(c.level), previous);
    EXPECT_EQ(volume->getLevel(), c.stored);
    EXPECT_EQ(captures()[0].volumes.back(), c.device);  // 0 in the high word
    previous = c.stored;
  }
  p->close();
  EXPECT_EQ(captures()[0].volumes.back(), 0xFFFFFFFFu);
}

// With no device volume support setLevel still answers the stored 100, and neither the level
// changes nor close ever write the device volume.
TEST_F(WavePlayerTest, WithoutVolumeControlTheDeviceIsLeftAlone) {
  platform::headless_audio::setVolumeSupported(false);
  SoundPlayerWAVE* w = make(80);
  Player* p = player(w);
  p->prefetch();
  EXPECT_FALSE(w->m_volumeSupported);
  EXPECT_EQ(volumeControlOf(w)->setLevel(30), 100);
  p->close();
  EXPECT_TRUE(captures()[0].volumes.empty());
}

// Rates are in thousandths of a percent; the device gets a 16.16 fixed-point rate, so 0x10000 is
// normal speed.
TEST_F(WavePlayerTest, RatesAreClampedToHalfAndDoubleSpeed) {
  SoundPlayerWAVE* w = make(80);
  auto* rate = static_cast<javax_microedition_media_control_RateControl*>(
      w->queryInterface(cid::javax_microedition_media_control_RateControl));
  auto* tempo = static_cast<javax_microedition_media_control_TempoControl*>(
      w->queryInterface(cid::javax_microedition_media_control_TempoControl));
  EXPECT_EQ(rate->getMinRate(), 50000);
  EXPECT_EQ(rate->getMaxRate(), 200000);
  EXPECT_EQ(rate->getRate(), -1);  // no device yet
  // Without a device, setRate returns -1.
  EXPECT_EQ(rate->setRate(100000), -1);
  player(w)->realize();
  EXPECT_EQ(rate->getRate(), 100000);
  // A negative rate is refused with -1, and the rate stays 100000.
  EXPECT_EQ(rate->setRate(-1), -1);
  // The call returns the previous rate; 300000 is clamped to 200000, which is 0x20000, double
  // speed.
  EXPECT_EQ(rate->setRate(300000), 100000);
  EXPECT_EQ(captures()[0].rate, 0x20000u);
  EXPECT_EQ(tempo->getTempo(), 200000);
  // Tempo reads the same value as rate; 10000 is clamped to 50000, which is 0x8000, half speed.
  EXPECT_EQ(tempo->setTempo(10000), 200000);
  EXPECT_EQ(captures()[0].rate, 0x8000u);
  // 75000 is sent as 0xC000, three quarters speed.
  EXPECT_EQ(rate->setRate(75000), 50000);
  EXPECT_EQ(captures()[0].rate, 0xC000u);
  EXPECT_EQ(rate->getRate(), 75000);
  // Played at three quarters speed, 10 ms of clip take about 13.3 ms.
  player(w)->start();
  // At 0.75 speed the 10 ms clip takes about 13.3 ms: still playing at 10 ms, done by 14 ms.
  advance(10);
  EXPECT_EQ(player(w)->getState(), media::kStarted);
  advance(4);
  EXPECT_EQ(player(w)->getState(), media::kPrefetched);
}

// Clips that are cut short, declare wrong lengths or hold no usable PCM; the cases record the
// state after realize, the PCM length that was read and any log line.
TEST_F(WavePlayerTest, ShortLyingAndBrokenClips) {
  testdata::WaveSpec spec;
  testdata::Bytes good = monoClip(50);
  testdata::Bytes notRiff = good;
  notRiff[0] = 'X';
  testdata::WaveSpec liar;
  // 50 frames of 2 bytes each make the 100 bytes that are really there.
  liar.declaredLength = 1000;  // 100 bytes are there
  testdata::WaveSpec empty;
  empty.declaredLength = 0;
  testdata::WaveSpec twelveBits;
  twelveBits.bits = 12;
  testdata::WaveSpec adpcm;
  adpcm.formatTag = 2;
  struct Case {
    const char* name;
    testdata::Bytes clip;
    int32_t state;
    int32_t pcmLength;
    const char* log;
  } cases[] = {
      {"shorter than the header", testdata::Bytes(good.begin(), good.begin() + 43), media::kUnrealized, 0, nullptr},
      {"header only", testdata::Bytes(good.begin(), good.begin() + 44), media::kUnrealized, 0,
       "SoundPlayerWAVE::readSoundFilePcmData(): m_pcmDataLength <= 0\n"},
      {"not RIFF", notRiff, media::kUnrealized, 0, nullptr},
      {"longer length than bytes", testdata::waveClip(liar, testdata::rampPcm(spec, 50)), media::kRealized, 100, nullptr},
      {"data length 0", testdata::waveClip(empty, testdata::rampPcm(spec, 50)), media::kUnrealized, 0,
       "SoundPlayerWAVE::realize(): readSoundFilePcmData returned -1.\n"},
      {"12 bits", testdata::waveClip(twelveBits, testdata::Bytes(60, 1)), media::kUnrealized, 60, nullptr},
      {"not PCM", testdata::waveClip(adpcm, testdata::rampPcm(spec, 50)), media::kUnrealized, 100, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    // The log is captured per case, so each case checks only its own log lines.
    auto* w = static_cast<SoundPlayerWAVE*>(create(c.clip, "audio/x-wav"));
    player(w)->realize();
    EXPECT_EQ(player(w)->getState(), c.state);
    EXPECT_EQ(w->m_pcmDataLength, c.pcmLength);
    if (c.log) {
      EXPECT_TRUE(log.contains(c.log)) << log.text();
    }
    player(w)->close();
  }
}

// With no audio device, start cannot even realize, but close still closes.
TEST_F(WavePlayerTest, WithoutADeviceThePlayerStaysUnrealized) {
  platform::headless_audio::setDeviceCount(0);
  SoundPlayerWAVE* w = make(80);
  player(w)->start();
  EXPECT_EQ(player(w)->getState(), media::kUnrealized);
  player(w)->close();
  EXPECT_EQ(player(w)->getState(), media::kClosed);
}

// Before realize getContentType raises IllegalStateException and returns null, while getMediaTime
// answers -1 without raising; after close all three getters raise.
TEST_F(WavePlayerTest, IllegalStatesAndMediaTime) {
  SoundPlayerWAVE* w = make(80);
  Player* p = player(w);
  EXPECT_EQ(p->getContentType(), nullptr);
  EXPECT_EQ(takePending(), cid::java_lang_IllegalStateException);
  EXPECT_EQ(p->getMediaTime(), -1);  // no device yet
  EXPECT_EQ(takePending(), 0);
  p->realize();
  EXPECT_EQ(narrowOf(p->getContentType()), "audio/x-wav");
  {
    LogCapture log;
    // A positive time is accepted and returned but only warned about.
    EXPECT_EQ(p->setMediaTime(5), 5);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"WARNING: setMediaTime(long64 now) not implemented for now > 0\n"});
  }
  p->start();
  advance(3);
  // While the player is started, time 0 does not rewind: after 3 ms the media time is 3000.
  EXPECT_EQ(p->setMediaTime(0), 0);  // resumes, does not rewind
  EXPECT_EQ(p->getMediaTime(), 3000);
  p->close();
  EXPECT_EQ(takePending(), 0);
  p->getMediaTime();
  EXPECT_EQ(takePending(), cid::java_lang_IllegalStateException);
  p->getDuration();
  EXPECT_EQ(takePending(), cid::java_lang_IllegalStateException);
  p->getContentType();
  EXPECT_EQ(takePending(), cid::java_lang_IllegalStateException);
}

// Control names match without regard to case and answer the player itself; each of the five
// interface ids gives its own table.
TEST_F(WavePlayerTest, ControlsAndInterfaceTables) {
  SoundPlayerWAVE* w = make(8);
  Player* p = player(w);
  for (const char* name : {"VolumeControl", "volumecontrol", "RateControl", "TEMPOCONTROL"}) {
    EXPECT_EQ(p->getControl(newStringFromCString(name)), w) << name;
  }
  EXPECT_EQ(p->getControl(newStringFromCString("MIDIControl")), nullptr);
  EXPECT_EQ(p->getControl(nullptr), nullptr);
  EXPECT_EQ(p->getControls(), nullptr);
  std::vector<void*> tables;
  for (int32_t id : {97, 94, 102, 101, 100}) {
    void* t = w->queryInterface(id);
    ASSERT_NE(t, nullptr) << id;
    EXPECT_EQ(std::count(tables.begin(), tables.end(), t), 0) << id;
    tables.push_back(t);
  }
  EXPECT_EQ(w->queryInterface(cid::java_lang_Runnable), nullptr);
  EXPECT_TRUE(instanceOf(w, cid::javax_microedition_media_control_VolumeControl));
  // The separate Controllable table answers like the Player's.
  auto* controllable = static_cast<javax_microedition_media_Controllable*>(w->queryInterface(94));
  EXPECT_EQ(controllable->getControl(newStringFromCString("RateControl")), w);
}

// finalize closes even a playing player, resetting the device once and closing it.
TEST_F(WavePlayerTest, FinalizeClosesThePlayer) {
  SoundPlayerWAVE* w = make(8000);
  player(w)->start();
  w->finalize();  // what the collector runs before it frees the object
  EXPECT_EQ(player(w)->getState(), media::kClosed);
  ASSERT_EQ(captures().size(), 1u);
  EXPECT_FALSE(captures()[0].open);
  EXPECT_EQ(captures()[0].resets, 1);
}

// The callback runs on the notifier thread while the player is stopped,
// started and closed on this one.
TEST_F(WavePlayerTest, CallbackRacesWithStopStartAndClose) {
  // A second thread keeps the clock moving, so buffer-done callbacks can fall between any of the
  // starts, stops and closes below.
  std::atomic<bool> done{false};
  std::thread clock([&] {
    while (!done.load()) advance(1);
  });
  for (int round = 0; round < 200; ++round) {
    // 8 to 23 frames, about 1 to 3 ms of sound.
    SoundPlayerWAVE* w = make(8 + round % 16);  // 1 to 3 ms
    Player* p = player(w);
    if (round % 3 == 0) p->setLoopCount(2);
    p->start();
    if (round % 2) p->stop();
    p->start();
    int32_t state = p->getState();
    // The clip may already be over by the time getState runs, so either state is accepted.
    EXPECT_TRUE(state == media::kStarted || state == media::kPrefetched) << state;
    p->close();
    EXPECT_EQ(p->getState(), media::kClosed);
  }
  done.store(true);
  clock.join();
}

}  // namespace
