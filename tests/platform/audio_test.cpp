// The wave-out stand-in on its headless backend, and the SDL2 backend's
// silence when no output device opens, with the audio library's own
// messages kept off the terminal.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/audio_headless.h"
#include "platform/backend.h"
#include "platform/volume.h"
#include "tests/support/log_capture.h"
#include "tests/support/thread_wakes.h"

namespace {

using namespace platform;
namespace ha = platform::headless_audio;

// Records the callbacks of one stream.
struct Recorder {
  std::mutex mutex;
  std::vector<WaveHeader*> done;
  std::atomic<int> calls{0};
  std::thread::id thread;
  static void callback(WaveOutHandle, uint32_t message, uintptr_t instance, uintptr_t param1, uintptr_t) {
    auto* r = reinterpret_cast<Recorder*>(instance);
    std::lock_guard<std::mutex> g(r->mutex);
    if (message == kWaveOutDone) r->done.push_back(reinterpret_cast<WaveHeader*>(param1));
    r->thread = std::this_thread::get_id();
    r->calls.fetch_add(1);
  }
  std::vector<WaveHeader*> doneList() {
    std::lock_guard<std::mutex> g(mutex);
    return done;
  }
};

// Back to the headless backend: the next stream opened there closes the
// SDL2 output, so the next SDL2 test starts it afresh.
void leaveSdl() {
  unsetenv("SDL_AUDIODRIVER");
  setAudioBackend(Backend::Headless);
  WaveFormat f{kWaveFormatPcm, 1, 8000, 16000, 2, 16, 0};
  WaveOutHandle h = nullptr;
  ASSERT_EQ(waveOutOpen(&h, 0, &f, nullptr, 0), kWaveOk);
  waveOutClose(h);
  clearBackendOverrides();
}

// A mono 16-bit 8 kHz stream opened on the SDL2 backend with SDL's audio
// driver `driver` (null when it did not open); what the opening wrote to
// standard error goes to *err when asked for.
WaveOutHandle openSdlStream(const char* driver, Recorder& r, std::string* err = nullptr) {
  setenv("SDL_AUDIODRIVER", driver, 1);
  setAudioBackend(Backend::Sdl);
  WaveFormat f{kWaveFormatPcm, 1, 8000, 16000, 2, 16, 0};
  WaveOutHandle h = nullptr;
  if (err) testing::internal::CaptureStderr();
  const uint32_t result = waveOutOpen(&h, 0, &f, &Recorder::callback, reinterpret_cast<uintptr_t>(&r));
  if (err) *err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, kWaveOk);
  return h;
}

class WaveOutTest : public testing::Test {
 protected:
  void SetUp() override {
    setAudioBackend(Backend::Headless);
    ha::setDeviceCount(1);
    ha::setVolumeSupported(true);
    ha::clearCaptures();
  }
  void TearDown() override { clearBackendOverrides(); }

  WaveOutHandle open(Recorder& r, uint16_t channels = 1, uint32_t rate = 1000) {
    WaveFormat f{kWaveFormatPcm, channels, rate, rate * channels * 2, static_cast<uint16_t>(channels * 2), 16, 0};
    WaveOutHandle h = nullptr;
    EXPECT_EQ(waveOutOpen(&h, 0, &f, &Recorder::callback, reinterpret_cast<uintptr_t>(&r)), kWaveOk);
    return h;
  }
  static WaveHeader header(std::vector<uint8_t>& data, uint32_t loops = 0) {
    WaveHeader h{};
    h.data = reinterpret_cast<int8_t*>(data.data());
    h.bufferLength = static_cast<uint32_t>(data.size());
    if (loops) {
      h.flags = kHeaderBeginLoop | kHeaderEndLoop;
      h.loops = loops;
    }
    return h;
  }
  static std::vector<uint8_t> bytes(uint8_t first, size_t n) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(first + i);
    return v;
  }
};

TEST_F(WaveOutTest, BuffersPlayInOrderWithTheirLoopsAndComeBackDone) {
  Recorder r;
  WaveOutHandle h = open(r);  // 2000 bytes a second: 2 bytes a millisecond
  auto a = bytes(0, 20);
  auto b = bytes(100, 10);
  WaveHeader ha1 = header(a, 3);
  WaveHeader hb = header(b);
  EXPECT_EQ(waveOutWrite(h, &ha1, sizeof ha1), kWaveUnprepared);
  ASSERT_EQ(waveOutPrepareHeader(h, &ha1, sizeof ha1), kWaveOk);
  ASSERT_EQ(waveOutPrepareHeader(h, &hb, sizeof hb), kWaveOk);
  ASSERT_EQ(waveOutWrite(h, &ha1, sizeof ha1), kWaveOk);
  ASSERT_EQ(waveOutWrite(h, &hb, sizeof hb), kWaveOk);
  EXPECT_EQ(waveOutWrite(h, &hb, sizeof hb), kWaveStillPlaying);
  EXPECT_EQ(waveOutUnprepareHeader(h, &ha1, sizeof ha1), kWaveStillPlaying);
  ha::advance(29);  // 58 bytes: two rounds and 18 bytes of the third
  EXPECT_TRUE(r.doneList().empty());
  EXPECT_EQ(r.calls.load(), 0);
  ha::advance(1);  // the third round ends: done at once
  EXPECT_EQ(r.doneList(), std::vector<WaveHeader*>{&ha1});
  EXPECT_TRUE(ha1.flags & kHeaderDone);
  EXPECT_FALSE(ha1.flags & kHeaderInQueue);
  ha::advance(100);
  EXPECT_EQ(r.doneList(), (std::vector<WaveHeader*>{&ha1, &hb}));
  EXPECT_NE(r.thread, std::this_thread::get_id());  // from the notifier thread
  std::vector<uint8_t> expected;
  for (int i = 0; i < 3; ++i) expected.insert(expected.end(), a.begin(), a.end());
  expected.insert(expected.end(), b.begin(), b.end());
  auto c = ha::captures();
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].played, expected);
  EXPECT_EQ(c[0].writtenLoops, (std::vector<uint32_t>{3, 0}));
  WaveTime t{kTimeSamples, 0};
  ASSERT_EQ(waveOutGetPosition(h, &t, sizeof t), kWaveOk);
  EXPECT_EQ(t.value, 35u);
  t = {kTimeMs, 0};
  waveOutGetPosition(h, &t, sizeof t);
  EXPECT_EQ(t.value, 35u);
  t = {77, 0};
  waveOutGetPosition(h, &t, sizeof t);
  EXPECT_EQ(t.type, kTimeBytes);
  EXPECT_EQ(t.value, 70u);
  EXPECT_EQ(waveOutUnprepareHeader(h, &ha1, sizeof ha1), kWaveOk);
  EXPECT_EQ(waveOutClose(h), kWaveOk);
  EXPECT_EQ(waveOutClose(h), kWaveInvalidHandle);
}

TEST_F(WaveOutTest, ResetReturnsEveryBufferBeforeItReturnsAndCloseEndsTheCallbacks) {
  Recorder r;
  WaveOutHandle h = open(r);
  auto a = bytes(0, 200);
  WaveHeader h1 = header(a, 5);
  waveOutPrepareHeader(h, &h1, sizeof h1);
  waveOutWrite(h, &h1, sizeof h1);
  EXPECT_EQ(waveOutClose(h), kWaveStillPlaying);
  ha::advance(10);
  ASSERT_EQ(waveOutPause(h), kWaveOk);
  ha::advance(10);
  WaveTime t{kTimeBytes, 0};
  waveOutGetPosition(h, &t, sizeof t);
  EXPECT_EQ(t.value, 20u);  // paused: no progress
  waveOutRestart(h);
  ASSERT_EQ(waveOutReset(h), kWaveOk);
  EXPECT_EQ(r.doneList(), std::vector<WaveHeader*>{&h1});  // delivered before reset returned
  waveOutGetPosition(h, &t, sizeof t);
  EXPECT_EQ(t.value, 0u);
  EXPECT_EQ(ha::captures()[0].resets, 1);
  // A buffer that ends right before close: its callback never comes after close.
  auto b = bytes(0, 2);
  WaveHeader h2 = header(b);
  waveOutPrepareHeader(h, &h2, sizeof h2);
  for (int i = 0; i < 50; ++i) {
    waveOutWrite(h, &h2, sizeof h2);
    std::thread t1([] { ha::advance(1); });
    waveOutReset(h);
    t1.join();
  }
  ha::advance(1);
  int calls = r.calls.load();
  ASSERT_EQ(waveOutClose(h), kWaveOk);
  waveOutFlushCallbacks();
  EXPECT_EQ(r.calls.load(), calls);
  EXPECT_EQ(calls, 51);
}

TEST_F(WaveOutTest, FormatsDevicesVolumesAndRates) {
  Recorder r;
  WaveOutHandle h = nullptr;
  WaveFormat f{kWaveFormatPcm, 2, 22050, 88200, 4, 16, 0};
  struct Bad {
    const char* name;
    WaveFormat format;
  } bad[] = {{"not PCM", {2, 2, 22050, 88200, 4, 16, 0}},
             {"three channels", {1, 3, 22050, 132300, 6, 16, 0}},
             {"12 bits", {1, 1, 22050, 33075, 2, 12, 0}},
             {"wrong block", {1, 2, 22050, 88200, 2, 16, 0}},
             {"wrong bytes a second", {1, 2, 22050, 88000, 4, 16, 0}},
             {"no rate", {1, 2, 0, 0, 4, 16, 0}}};
  for (const Bad& b : bad) {
    EXPECT_EQ(waveOutOpen(&h, 0, &b.format, &Recorder::callback, 0), kWaveBadFormat) << b.name;
    EXPECT_EQ(h, nullptr);
  }
  EXPECT_EQ(waveOutOpen(&h, 1, &f, &Recorder::callback, 0), kWaveBadDevice);
  WaveOutCaps caps;
  ASSERT_EQ(waveOutCapabilities(0, &caps, sizeof caps), kWaveOk);
  EXPECT_TRUE(caps.support & kCapsVolume);
  ha::setVolumeSupported(false);
  waveOutCapabilities(0, &caps, sizeof caps);
  EXPECT_FALSE(caps.support & kCapsVolume);
  ha::setVolumeSupported(true);
  EXPECT_EQ(waveOutCapabilities(0, &caps, 83), kWaveInvalidParam);
  ha::setDeviceCount(0);
  EXPECT_EQ(waveOutDeviceCount(), 0u);
  EXPECT_EQ(waveOutOpen(&h, 0, &f, &Recorder::callback, 0), kWaveBadDevice);
  ha::setDeviceCount(1);

  ASSERT_EQ(waveOutOpen(&h, 0, &f, &Recorder::callback, reinterpret_cast<uintptr_t>(&r)), kWaveOk);
  uint32_t v = 0;
  ASSERT_EQ(waveOutGetVolume(h, &v), kWaveOk);
  EXPECT_EQ(v, 0xFFFFFFFFu);
  waveOutSetVolume(h, 0x8000);
  waveOutGetVolume(h, &v);
  EXPECT_EQ(v, 0x8000u);
  EXPECT_EQ(ha::captures()[0].volumes, std::vector<uint32_t>{0x8000});
  uint32_t master = masterVolume();
  waveOutSetVolume(nullptr, 0x11112222);  // no handle: the master volume
  EXPECT_EQ(masterVolume(), 0x11112222u);
  waveOutGetVolume(nullptr, &v);
  EXPECT_EQ(v, 0x11112222u);
  setMasterVolume(master);

  EXPECT_EQ(waveOutSetPlaybackRate(h, 0x1000), kWaveInvalidParam);
  ASSERT_EQ(waveOutSetPlaybackRate(h, 0x20000), kWaveOk);
  uint32_t rate = 0;
  waveOutGetPlaybackRate(h, &rate);
  EXPECT_EQ(rate, 0x20000u);
  auto data = bytes(0, 400);  // 100 frames: 4.5 ms at 22050 Hz, half that at double speed
  WaveHeader w = header(data);
  waveOutPrepareHeader(h, &w, sizeof w);
  waveOutWrite(h, &w, sizeof w);
  ha::advance(2);
  EXPECT_TRUE(r.doneList().empty());
  ha::advance(1);
  EXPECT_EQ(r.doneList().size(), 1u);
  EXPECT_EQ(waveOutClose(h), kWaveOk);
  EXPECT_EQ(waveOutSetVolume(h, 1), kWaveInvalidHandle);
  EXPECT_FALSE(ha::captures()[0].open);
}

// With an audio driver that does not exist the SDL2 backend plays in
// silence: it says so once, and buffers still come back in real time. While
// nothing is queued its clock does not tick.
TEST(WaveOutSdl, WithoutAnOutputDeviceSoundIsSilentButStillEnds) {
  LogCapture log;
  Recorder r;
  WaveOutHandle h = openSdlStream("nightfold-no-such-driver", r);
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(log.contains("sound is silent")) << log.text();
  std::vector<uint8_t> data(160, 1);  // 5 ms
  WaveHeader w{};
  w.data = reinterpret_cast<int8_t*>(data.data());
  w.bufferLength = 160;
  waveOutPrepareHeader(h, &w, sizeof w);
  waveOutWrite(h, &w, sizeof w);
  bool done = false;
  for (int i = 0; i < 5000 && !done; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = !r.doneList().empty();
  }
  EXPECT_TRUE(done);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  const int64_t before = otherThreadsVoluntarySwitches();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_LT(otherThreadsVoluntarySwitches() - before, 10);
  // A buffer written then is played at once.
  waveOutWrite(h, &w, sizeof w);
  done = false;
  for (int i = 0; i < 5000 && !done; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = r.doneList().size() == 2;
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(waveOutClose(h), kWaveOk);
  leaveSdl();
}

// The ALSA library's own complaints (here about an output device that does
// not exist, as on a machine without a sound card) are a developer's: they
// reach the debug log in the library's wording and never standard error.
TEST(WaveOutSdl, TheAlsaLibrarysMessagesGoToTheDebugLogNotToStandardError) {
  setenv("AUDIODEV", "nightfold-no-such-pcm", 1);  // the device SDL's ALSA driver opens
  LogCapture log;
  Recorder r;
  std::string err;
  WaveOutHandle h = openSdlStream("alsa", r, &err);
  unsetenv("AUDIODEV");
  EXPECT_EQ(waveOutClose(h), kWaveOk);
  leaveSdl();
  if (log.contains("'alsa' not available")) GTEST_SKIP() << "this SDL has no ALSA driver";
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  EXPECT_TRUE(log.contains("sound is silent")) << log.text();
  bool named = false;
  for (const std::string& line : log.lines()) {
    named = named || (line.rfind("ALSA lib ", 0) == 0 && line.find("nightfold-no-such-pcm") != std::string::npos);
  }
  EXPECT_TRUE(named) << log.text();
}

// On SDL's dummy driver the output device opens: the mixer pulls the
// streams (converted to the device's format) and buffers come back.
TEST(WaveOutSdl, TheMixerPlaysStreamsOfDifferentFormats) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setAudioBackend(Backend::Sdl);
  LogCapture log;
  Recorder r;
  WaveFormat formats[] = {{kWaveFormatPcm, 1, 8000, 16000, 2, 16, 0},
                          {kWaveFormatPcm, 2, 22050, 44100, 2, 8, 0},
                          {kWaveFormatPcm, 2, 48000, 192000, 4, 16, 0}};
  std::vector<WaveOutHandle> handles;
  std::vector<std::vector<uint8_t>> data;
  std::vector<WaveHeader> headers(3);
  for (size_t i = 0; i < 3; ++i) {
    WaveOutHandle h = nullptr;
    ASSERT_EQ(waveOutOpen(&h, 0, &formats[i], &Recorder::callback, reinterpret_cast<uintptr_t>(&r)), kWaveOk);
    handles.push_back(h);
    data.emplace_back(formats[i].avgBytesPerSec / 50, 0x40);  // 20 ms, played twice
    headers[i] = WaveHeader{};
    headers[i].data = reinterpret_cast<int8_t*>(data.back().data());
    headers[i].bufferLength = static_cast<uint32_t>(data.back().size());
    headers[i].flags = kHeaderBeginLoop | kHeaderEndLoop;
    headers[i].loops = 2;
    waveOutSetVolume(h, 0x4000);
    waveOutPrepareHeader(h, &headers[i], sizeof(WaveHeader));
    waveOutWrite(h, &headers[i], sizeof(WaveHeader));
  }
  EXPECT_FALSE(log.contains("silent")) << log.text();
  bool done = false;
  for (int i = 0; i < 5000 && !done; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    done = r.doneList().size() == 3;
  }
  EXPECT_TRUE(done);
  for (WaveOutHandle h : handles) {
    WaveTime t{kTimeMs, 0};
    waveOutGetPosition(h, &t, sizeof t);
    EXPECT_EQ(t.value, 40u);
    EXPECT_EQ(waveOutClose(h), kWaveOk);
  }
  leaveSdl();
}

}  // namespace
