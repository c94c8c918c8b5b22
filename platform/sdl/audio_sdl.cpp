// The SDL2 audio backend: one output device (float stereo) that mixes every
// open stream, each converted from its own format and rate by an SDL audio
// stream, with the stream's volume and the master volume applied. When no
// output device opens, a thread plays the streams forward in real time and
// the sound is dropped: the game runs on without sound.
#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

#include "platform/audio_mixer.h"
#include "platform/log.h"
#include "platform/sdl/alsa_messages.h"
#include "platform/volume.h"
#include "platform/wake_signal.h"

namespace platform {
namespace {

// Every stream is converted to this rate and to float stereo before mixing.
constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

// Lives in the stream's backendData from opened to closing, owned by the backend.
struct SdlStream {
  SDL_AudioStream* converter = nullptr;  // null while silent
  // Handed to bytesForMillis on every silent tick, so it persists between ticks.
  uint64_t carry = 0;                    // the silent clock's remainder
};

// Any width other than 8 bits is read as signed 16-bit little-endian.
SDL_AudioFormat sourceFormatOf(const WaveFormat& f) { return f.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB; }

class SdlBackend final : public AudioBackend {
 public:
  void activate() override {
    std::lock_guard<std::mutex> g(m_activateMutex);
    // m_active is set before any attempt, so after a failure a later activate does nothing until
    // shutdown.
    if (m_active) return;
    m_active = true;
    // Before SDL tries ALSA, whose complaints would reach the terminal.
    sendAlsaMessagesToDebugLog();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      logf("AudioSdl: no audio output (%s); sound is silent", SDL_GetError());
      // The subsystem did not start: streams are played forward by the pump thread instead.
      startSilence();
      return;
    }
    m_subsystem = true;
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = kOutputChannels;
    want.samples = 1024;
    want.callback = &SdlBackend::callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes are allowed, so SDL converts to float stereo at 44100 itself and mix can rely on
    // that layout.
    m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_device == 0) {
      logf("AudioSdl: no audio device could be opened (%s); sound is silent", SDL_GetError());
      // The subsystem did start, so it is quit here; m_subsystem is cleared so shutdown does not
      // quit it again.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      m_subsystem = false;
      startSilence();
      return;
    }
    {
      // Under audioLock, so the callback sees m_silent and the converters change together; streams
      // opened before the device get theirs here.
      std::lock_guard<std::mutex> lock(audioLock());
      m_silent = false;
      forEachStream([&](WaveOutStream* s) { makeConverter(s); });
    }
    // Unpaused only after every converter exists; callbacks begin from here.
    SDL_PauseAudioDevice(m_device, 0);
  }

  // The SdlStream is made even in silence, since the pump uses its carry; a converter only while a
  // device plays.
  void opened(WaveOutStream* s) override {
    s->backendData = new SdlStream;
    if (!m_silent) makeConverter(s);
  }
  void closing(WaveOutStream* s) override {
    auto* st = static_cast<SdlStream*>(s->backendData);
    if (st && st->converter) SDL_FreeAudioStream(st->converter);
    delete st;
    s->backendData = nullptr;
  }
  void written(WaveOutStream*, const WaveHeader*) override {
    // Only the silent pump waits for work; with a device, the callback pulls on its own schedule.
    if (m_silent) m_pumpWork.notify();
  }
  void reset(WaveOutStream* s) override {
    auto* st = static_cast<SdlStream*>(s->backendData);
    // Drops samples already converted, so a reset stream plays none of its old sound.
    if (st && st->converter) SDL_AudioStreamClear(st->converter);
  }
  void rateChanged(WaveOutStream* s) override {
    if (!m_silent) makeConverter(s);
  }

  void shutdown() override {
    std::lock_guard<std::mutex> g(m_activateMutex);
    if (!m_active) return;
    // The pump stops first, then the device is closed, which ends callbacks, then the subsystem;
    // m_active cleared lets a later activate start over.
    stopSilence();
    if (m_device != 0) {
      SDL_CloseAudioDevice(m_device);
      m_device = 0;
    }
    if (m_subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    m_subsystem = false;
    {
      std::lock_guard<std::mutex> lock(audioLock());
      m_silent = true;
    }
    m_active = false;
  }

 private:
  // Under audioLock.
  void makeConverter(WaveOutStream* s) {
    auto* st = static_cast<SdlStream*>(s->backendData);
    if (!st) return;
    if (st->converter) SDL_FreeAudioStream(st->converter);
    // s->rate is treated as 16.16 fixed point: 22050 Hz at 0x8000 feeds the converter at 11025 Hz,
    // so the stream plays at half speed. The floor of 1 covers a rate of 0.
    int rate = static_cast<int>(static_cast<uint64_t>(s->format.samplesPerSec) * s->rate / 0x10000);
    st->converter = SDL_NewAudioStream(sourceFormatOf(s->format), static_cast<Uint8>(s->format.channels),
                                       std::max(rate, 1), AUDIO_F32SYS, kOutputChannels, kOutputRate);
  }

  // Called on SDL's audio thread with this as userdata; len is in bytes.
  static void callback(void* self, Uint8* out, int len) { static_cast<SdlBackend*>(self)->mix(reinterpret_cast<float*>(out), len); }

  void mix(float* out, int len) {
    int samples = len / static_cast<int>(sizeof(float));
    // The stream sums are added onto zeros, so out is cleared first.
    std::fill(out, out + samples, 0.0f);
    std::lock_guard<std::mutex> lock(audioLock());
    // Grows only; one callback runs at a time, so it can be reused.
    if (m_scratch.size() < static_cast<size_t>(samples)) m_scratch.resize(samples);
    uint32_t master = masterVolume();
    // Master volume: low 16 bits left, high 16 right; 0x8000FFFF gives left 1.0, right about 0.5.
    float masterLeft = static_cast<float>(master & 0xFFFF) / 65535.0f;
    float masterRight = static_cast<float>(master >> 16) / 65535.0f;
    forEachStream([&](WaveOutStream* s) {
      auto* st = static_cast<SdlStream*>(s->backendData);
      if (!st || !st->converter) return;
      uint8_t source[4096];
      // Pulls source bytes in 4 KB pieces until a whole buffer is converted or pullStream gives
      // none; a short result leaves the rest silent for this stream.
      while (SDL_AudioStreamAvailable(st->converter) < len) {
        size_t got = pullStream(s, source, sizeof source);
        if (got == 0) break;
        SDL_AudioStreamPut(st->converter, source, static_cast<int>(got));
      }
      int bytes = SDL_AudioStreamGet(st->converter, m_scratch.data(), len);
      if (bytes <= 0) return;
      // Only the low 16 bits of the stream's volume, applied to both channels.
      float gain = static_cast<float>(s->volume & 0xFFFF) / 65535.0f;
      int n = bytes / static_cast<int>(sizeof(float));
      // Frames are interleaved left, right; i + 1 < n keeps whole pairs.
      for (int i = 0; i + 1 < n; i += 2) {
        out[i] += m_scratch[i] * gain * masterLeft;
        out[i + 1] += m_scratch[i + 1] * gain * masterRight;
      }
    });
    // Several loud streams can sum past full scale; clamping keeps every sample within [-1, 1].
    for (int i = 0; i < samples; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }

  // Silence: the streams play forward by the real clock.
  void startSilence() {
    {
      // Under audioLock, so written sees m_silent and starts waking the pump.
      std::lock_guard<std::mutex> lock(audioLock());
      m_silent = true;
    }
    m_stopPump = false;
    m_pump = std::thread([this] { pump(); });
  }
  void stopSilence() {
    // No pump thread (a device opened, or never active): nothing to stop.
    if (!m_pump.joinable()) return;
    {
      std::lock_guard<std::mutex> g(m_pumpMutex);
      m_stopPump = true;
    }
    // Both are needed: the pump may sleep in the 10 ms tick on m_pumpWake or in the idle wait on
    // m_pumpWork.
    m_pumpWake.notify_all();
    m_pumpWork.notify();
    m_pump.join();
  }
  // Under audioLock: some stream has a buffer to play.
  static bool anythingQueued() {
    bool queued = false;
    forEachStream([&](WaveOutStream* s) { queued = queued || !s->queue.empty(); });
    return queued;
  }
  void pump() {
    auto last = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> g(m_pumpMutex);
    while (!m_stopPump) {
      // Nothing to play: wait for a buffer (written) instead of ticking.
      const uint64_t seen = m_pumpWork.sequence();
      bool idle;
      {
        std::lock_guard<std::mutex> lock(audioLock());
        idle = !anythingQueued();
      }
      if (idle) {
        // m_pumpMutex is released while idle so stopSilence can set m_stopPump; last is reset
        // afterwards, so idle time is not played as one burst.
        g.unlock();
        m_pumpWork.waitFor(seen, kIdleWaitMs);
        g.lock();
        last = std::chrono::steady_clock::now();
        continue;
      }
      // Ticks about every 10 ms; stopSilence's notify ends the wait early.
      m_pumpWake.wait_for(g, std::chrono::milliseconds(10));
      auto now = std::chrono::steady_clock::now();
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count();
      // Under 1 ms elapsed plays nothing and leaves last alone, so the time adds up to the next
      // tick.
      if (ms <= 0) continue;
      // Whole milliseconds only: 10.7 ms elapsed plays 10 and leaves 0.7 for the next tick.
      last += std::chrono::milliseconds(ms);
      std::lock_guard<std::mutex> lock(audioLock());
      forEachStream([&](WaveOutStream* s) {
        auto* st = static_cast<SdlStream*>(s->backendData);
        if (!st) return;
        size_t want = bytesForMillis(s, static_cast<uint32_t>(ms), st->carry);
        while (want > 0) {
          // A null destination: the bytes are taken from the stream and dropped.
          size_t got = pullStream(s, nullptr, want);
          if (got == 0) break;
          want -= got;
        }
      });
    }
  }

  std::mutex m_activateMutex;
  bool m_active = false;
  bool m_subsystem = false;
  // True until a device opens, so streams opened before then get no converter.
  bool m_silent = true;  // under audioLock
  SDL_AudioDeviceID m_device = 0;
  std::vector<float> m_scratch;
  std::thread m_pump;
  std::mutex m_pumpMutex;
  std::condition_variable m_pumpWake;
  bool m_stopPump = false;
  // Told when a buffer is written in silence and when the pump is to stop.
  WakeSignal m_pumpWork;
  static constexpr uint32_t kIdleWaitMs = 1000;
};

}  // namespace

AudioBackend* sdlAudioBackend() {
  // Built once and never deleted, so it outlives every stream and any call during exit.
  static auto* b = new SdlBackend;
  return b;
}

}  // namespace platform
