// The default media graph: MIDI through FluidSynth into the headless
// wave-out device; other files complete at once. And the MIDI timing reader.
#include "device/media/DirectShowPlayer.h"
#include "platform/media_graph.h"
#include "platform/media_graph_midi.h"
#include "tests/device/media/media_test_support.h"

namespace {

using platform::headless_audio::advance;
using platform::headless_audio::captures;

class SynthGraphTest : public MediaTest {
 protected:
  void SetUp() override {
    MediaTest::SetUp();
    platform::setMediaGraphFactory(nullptr);
  }
};

TEST_F(SynthGraphTest, AMidiClipRendersSoundAndEnds) {
  // Four notes a quarter apart at 120 beats a minute.
  std::vector<testdata::MidiNote> notes;
  for (uint8_t i = 0; i < 4; ++i) notes.push_back({i * 96u, 90, static_cast<uint8_t>(60 + 4 * i), 110});
  auto* d = static_cast<DirectShowPlayer*>(create(testdata::midiFile(notes), "audio/midi"));
  Player* p = player(d);
  p->realize();
  EXPECT_EQ(p->getDuration(), 19'687'500);  // the last note ends at tick 378
  p->start();
  EXPECT_EQ(p->getState(), media::kStarted);
  advance(300);
  ASSERT_FALSE(captures().empty());
  auto all = captures();
  const auto& c = all.back();
  EXPECT_EQ(c.format.samplesPerSec, 44100u);
  EXPECT_EQ(c.format.channels, 2);
  ASSERT_GE(c.played.size(), 44100u * 4 / 10);
  int peak = 0;
  for (size_t i = 0; i + 1 < c.played.size(); i += 2) {
    peak = std::max(peak, std::abs(static_cast<int16_t>(c.played[i] | c.played[i + 1] << 8)));
  }
  EXPECT_GT(peak, 500) << "the synthesizer rendered silence";
  EXPECT_GT(p->getMediaTime(), 2'000'000);  // 100 ns units
  // Played on, the clip ends and reads as 0.
  for (int i = 0; i < 2000 && p->getState() == media::kStarted; ++i) {
    advance(50);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the feeder refills
  }
  EXPECT_EQ(p->getState(), 0);
  EXPECT_EQ(p->getMediaTime(), p->getDuration());
  // Started again at its end, it rewinds and plays.
  p->start();
  EXPECT_EQ(p->getState(), media::kStarted);
  p->close();
}

// The game drops a Player it is done with after stopping it and leaves
// its close to the collector; music made again and again must not leave a
// loaded synthesizer (several MB of sound font each) behind every stopped
// player. A stopped player holds none, the next one reuses it, and one
// started again goes on from where it stopped.
TEST_F(SynthGraphTest, StoppedPlayersGiveTheirSynthesizerToTheNext) {
  std::vector<testdata::MidiNote> notes;
  for (uint8_t i = 0; i < 8; ++i) notes.push_back({i * 96u, 90, static_cast<uint8_t>(60 + 2 * i), 110});
  const testdata::Bytes clip = testdata::midiFile(notes);
  std::vector<Player*> stopped;
  for (int round = 0; round < 6; ++round) {
    Player* p = player(create(clip, "audio/midi"));
    ASSERT_NE(p, nullptr);
    p->start();
    ASSERT_EQ(p->getState(), media::kStarted) << round;
    advance(200);
    p->stop();
    stopped.push_back(p);
    EXPECT_LE(platform::synthesizersAlive(), 2) << "after " << round + 1 << " players stopped and not closed";
  }
  // The first one, started again, plays on from its position with sound.
  Player* first = stopped.front();
  const int64_t at = first->getMediaTime();
  EXPECT_GT(at, 1'000'000);
  EXPECT_LT(at, first->getDuration());
  platform::headless_audio::clearCaptures();
  first->start();
  EXPECT_EQ(first->getState(), media::kStarted);
  EXPECT_GE(first->getMediaTime(), at);
  for (int i = 0; i < 10; ++i) {
    advance(30);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the feeder refills
  }
  EXPECT_GT(first->getMediaTime(), at + 2'000'000);
  auto all = captures();
  ASSERT_EQ(all.size(), 1u) << "the restart plays on one new stream";
  int peak = 0;
  for (size_t i = 0; i + 1 < all[0].played.size(); i += 2) {
    peak = std::max(peak, std::abs(static_cast<int16_t>(all[0].played[i] | all[0].played[i + 1] << 8)));
  }
  EXPECT_GT(peak, 500) << "the reused synthesizer rendered silence";
  for (Player* p : stopped) p->close();
  EXPECT_LE(platform::synthesizersAlive(), 2);
}

TEST_F(SynthGraphTest, OtherKindsCompleteAtOnce) {
  auto* d = static_cast<DirectShowPlayer*>(create({'#', '!', 'A', 'M', 'R', '\n', 1, 2, 3}, "audio/amr"));
  Player* p = player(d);
  p->start();
  EXPECT_EQ(d->m_state, media::kStarted);
  EXPECT_EQ(p->getState(), 0);
  EXPECT_EQ(p->getDuration(), 0);
  p->close();
}

TEST_F(SynthGraphTest, ABrokenMidiFileCannotBeRendered) {
  LogCapture log;
  auto* d = static_cast<DirectShowPlayer*>(create({'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0}, nullptr));
  EXPECT_TRUE(log.contains("ERROR - Could not construct a filter graph that will play the specified file.\n"));
  EXPECT_EQ(printedBy([&] { player(d)->start(); }),
            "ERROR - Could not return current position of the media stream.\n"
            "ERROR - Could not return stream duration.\n"
            "ERROR - Could not set needed position of the media stream.\n"
            "ERROR - Could not switch filter graph to running state.\n");
  player(d)->close();
}

TEST(MidiTiming, TempoMapsDivisionsAndBrokenFiles) {
  testdata::Bytes plain = testdata::midiFile({{0, 96, 60}, {96, 96, 62}});  // 192 ticks at 120 bpm
  auto t = platform::readMidiTiming(plain.data(), plain.size());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->ticksPerQuarter, 96u);
  EXPECT_EQ(t->endTick, 192u);
  EXPECT_EQ(t->duration(), 10'000'000);
  EXPECT_EQ(t->tickOfTime(5'000'000), 96u);

  // A second tempo halfway: 96 ticks at 0.5 s, then 96 at 1 s a quarter.
  testdata::Bytes track = {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,  // 500000
                           0x60, 0xFF, 0x51, 0x03, 0x0F, 0x42, 0x40,  // at 96: 1000000
                           0x60, 0x90, 0x3C, 0x40,                    // at 192, running status follows
                           0x00, 0x3E, 0x40, 0x00, 0xFF, 0x2F, 0x00};
  testdata::Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 2, 0, 96};
  auto chunk = [&](const testdata::Bytes& body) {
    file.insert(file.end(), {'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(body.size())});
    file.insert(file.end(), body.begin(), body.end());
  };
  chunk(track);
  chunk({0x81, 0x00, 0x90, 0x40, 0x40, 0x00, 0xFF, 0x2F, 0x00});  // a second track ending at 128
  t = platform::readMidiTiming(file.data(), file.size());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->endTick, 192u);
  EXPECT_EQ(t->duration(), 15'000'000);
  EXPECT_EQ(t->tickOfTime(10'000'000), 144u);
  for (uint64_t tick : {0u, 50u, 96u, 150u, 192u}) EXPECT_EQ(t->tickOfTime(t->timeOfTick(tick) + 1), tick);

  testdata::Bytes smpte = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0xE7, 40,  // 25 fps x 40
                           'M', 'T', 'r', 'k', 0, 0, 0, 8, 0x87, 0x68, 0x90, 0x3C, 0x40, 0x00, 0x80, 0x3C};
  t = platform::readMidiTiming(smpte.data(), smpte.size());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->endTick, 1000u);
  EXPECT_EQ(t->duration(), 10'000'000);

  testdata::Bytes cut(plain.begin(), plain.end() - 5);  // the last event cut short
  t = platform::readMidiTiming(cut.data(), cut.size());
  ASSERT_TRUE(t);
  EXPECT_EQ(t->endTick, 96u);

  for (testdata::Bytes broken : {testdata::Bytes{'M', 'T', 'h', 'd'}, testdata::Bytes(plain.begin(), plain.begin() + 14),
                                 testdata::Bytes{'M', 'T', 'h', 'd', 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1, 0, 96},
                                 testdata::Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 0, 'M', 'T', 'r', 'k', 0, 0, 0, 0}}) {
    EXPECT_FALSE(platform::readMidiTiming(broken.data(), broken.size()));
  }
}

}  // namespace
