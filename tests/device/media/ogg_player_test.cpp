// The Ogg player: Tremor decodes the clip whole at realize.
#include "device/media/SoundPlayerOGG.h"
#include "tests/device/media/media_test_support.h"

namespace {

using platform::headless_audio::advance;
using platform::headless_audio::captures;

class OggPlayerTest : public MediaTest {
 protected:
  // The cast relies on the manager returning an Ogg player for "audio/ogg", as the manager test
  // shows.
  SoundPlayerOGG* make(const testdata::Bytes& clip) { return static_cast<SoundPlayerOGG*>(create(clip, "audio/ogg")); }
};

// Realize decodes each clip whole into 16-bit PCM. If oggClipFrames gives 22050 frames for 0.5 s
// at 44100 Hz, the stereo case expects 22050 * 2 * 2 = 88200 bytes.
TEST_F(OggPlayerTest, ClipsDecodeToTheirSamplesAndPlayAsPcm) {
  struct Case {
    double seconds;
    uint32_t rate;
    uint16_t channels;
  } cases[] = {{1.0, 22050, 1}, {0.5, 44100, 2}, {0.01, 8000, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.rate) + " Hz, " + std::to_string(c.channels) + " channels");
    // Captures are cleared for each case, so the single capture checked below belongs to this
    // clip.
    platform::headless_audio::clearCaptures();
    // The live Ogg player count rises by one on creation and falls back on close.
    int32_t before = SoundPlayerOGG::playerCount();
    SoundPlayerOGG* o = make(testdata::oggClip(c.seconds, c.rate, c.channels));
    EXPECT_EQ(SoundPlayerOGG::playerCount(), before + 1);
    Player* p = player(o);
    p->realize();
    ASSERT_EQ(p->getState(), media::kRealized);
    uint64_t frames = testdata::oggClipFrames(c.seconds, c.rate);
    EXPECT_EQ(static_cast<uint64_t>(o->m_pcmDataLength), frames * 2 * c.channels);
    // Format tag 1 is PCM. blockAlign is 2 bytes times channels, and avgBytesPerSec is rate times
    // blockAlign: 44100 stereo gives 176400.
    EXPECT_EQ(o->m_waveFormat.formatTag, 1);
    EXPECT_EQ(o->m_waveFormat.samplesPerSec, c.rate);
    EXPECT_EQ(o->m_waveFormat.channels, c.channels);
    EXPECT_EQ(o->m_waveFormat.bitsPerSample, 16);
    EXPECT_EQ(o->m_waveFormat.blockAlign, 2 * c.channels);
    EXPECT_EQ(o->m_waveFormat.avgBytesPerSec, c.rate * 2 * c.channels);
    // Duration is in microseconds, allowed to differ by up to 1 ms.
    EXPECT_NEAR(static_cast<double>(p->getDuration()), c.seconds * 1e6, 1000.0);
    EXPECT_EQ(o->m_tempFileName, nullptr);
    EXPECT_TRUE(tempFiles().empty());  // the decoded file is gone
    // The decoded clip is played as WAVE data, so the player reports that type rather than
    // "audio/ogg".
    EXPECT_EQ(narrowOf(p->getContentType()), "audio/x-wav");
    p->start();
    // The clock is moved one millisecond past the clip's length (0.01 s gives 11 ms), after which
    // the player is back to prefetched.
    advance(static_cast<uint32_t>(c.seconds * 1000) + 1);
    EXPECT_EQ(p->getState(), media::kPrefetched);
    auto all = captures();
    ASSERT_EQ(all.size(), 1u);
    const testdata::Bytes& played = all[0].played;
    EXPECT_EQ(played.size(), frames * 2 * c.channels);
    // A tone, not silence.
    int16_t peak = 0;
    // Samples are read as little-endian 16-bit values; a peak above 8000 tells a tone from
    // silence.
    for (size_t i = 0; i + 1 < played.size(); i += 2) {
      auto s = static_cast<int16_t>(played[i] | played[i + 1] << 8);
      peak = std::max<int16_t>(peak, static_cast<int16_t>(std::abs(s)));
    }
    EXPECT_GT(peak, 8000);
    p->close();
    EXPECT_EQ(SoundPlayerOGG::playerCount(), before);
  }
}

// The three bad inputs are: a capture pattern followed by filler, the first 60 bytes only, and
// header bytes inverted. start realizes first, and that fails here, leaving no temporary file;
// close still reaches the closed state.
TEST_F(OggPlayerTest, CorruptClipsStayUnrealizedAndLeaveNoFile) {
  testdata::Bytes good = testdata::oggClip(0.2, 8000, 1);
  testdata::Bytes garbage = {'O', 'g', 'g', 'S'};
  garbage.resize(300, 0x5A);
  testdata::Bytes headOnly(good.begin(), good.begin() + 60);
  testdata::Bytes flipped = good;
  // The size bound keeps the loop inside clips shorter than 120 bytes.
  for (size_t i = 30; i < 120 && i < flipped.size(); ++i) flipped[i] ^= 0xFF;  // inside the header pages
  for (const testdata::Bytes* clip : {&garbage, &headOnly, &flipped}) {
    SoundPlayerOGG* o = make(*clip);
    player(o)->start();
    EXPECT_EQ(player(o)->getState(), media::kUnrealized);
    EXPECT_EQ(o->m_tempFileName, nullptr);
    EXPECT_TRUE(tempFiles().empty());
    player(o)->close();
    EXPECT_EQ(player(o)->getState(), media::kClosed);
  }
}

TEST_F(OggPlayerTest, AClipWithHeadersButNoAudioLogsTheFailedRead) {
  // The three header packets end the second page; without the audio pages
  // the first read gives nothing.
  testdata::Bytes good = testdata::oggClip(0.2, 8000, 1);
  size_t third = 0;
  int pages = 0;
  // Counts "OggS" capture patterns and stops at the third; its offset is where the clip is cut.
  for (size_t i = 0; i + 4 <= good.size(); ++i) {
    if (std::memcmp(good.data() + i, "OggS", 4) == 0 && ++pages == 3) {
      third = i;
      break;
    }
  }
  // Fails the test if the clip has fewer than three pages, so the cut is never empty.
  ASSERT_GT(third, 0u);
  LogCapture log;
  SoundPlayerOGG* o = make(testdata::Bytes(good.begin(), good.begin() + static_cast<long>(third)));
  player(o)->realize();
  EXPECT_EQ(player(o)->getState(), media::kUnrealized);
  EXPECT_EQ(o->m_waveFormat.samplesPerSec, 8000u);  // the decoder took the headers
  // Exactly one line is logged, and it is written under the WAVE realize name.
  EXPECT_EQ(log.lines(), std::vector<std::string>{"SoundPlayerWAVE::realize(): readSoundFilePcmData returned -1.\n"});
  EXPECT_TRUE(tempFiles().empty());
}

// Two players realized at once on two threads: each decodes its own file.
TEST_F(OggPlayerTest, PlayersRealizedOnTwoThreadsDoNotShareAFile) {
  testdata::Bytes a = testdata::oggClip(0.5, 8000, 1);
  testdata::Bytes b = testdata::oggClip(0.3, 11025, 2);
  // Five rounds repeat the concurrent realizes to give a shared file more chances to show.
  for (int round = 0; round < 5; ++round) {
    SoundPlayerOGG* first = make(a);
    SoundPlayerOGG* second = make(b);
    std::thread t1([&] { player(first)->realize(); });
    std::thread t2([&] { player(second)->realize(); });
    t1.join();
    t2.join();
    EXPECT_EQ(player(first)->getState(), media::kRealized);
    EXPECT_EQ(player(second)->getState(), media::kRealized);
    // 0.5 s at 8000 Hz mono is 4000 frames of 2 bytes. 0.3 s at 11025 Hz is 3307.5 frames,
    // expected as 3308 frames of 4 bytes.
    EXPECT_EQ(first->m_pcmDataLength, 4000 * 2);
    EXPECT_EQ(second->m_pcmDataLength, 3308 * 4);
    player(first)->close();
    player(second)->close();
  }
  EXPECT_TRUE(tempFiles().empty());
}

}  // namespace
