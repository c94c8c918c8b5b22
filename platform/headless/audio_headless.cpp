// The headless audio backend: nothing is heard; a virtual clock plays the
// streams forward and every stream's bytes and settings are captured.
#include "platform/audio_headless.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include "platform/audio_mixer.h"

namespace platform {
namespace {

// Shared by the backend callbacks and the test controls below; each test control takes audioLock
// before touching it.
struct HeadlessState {
  std::vector<headless_audio::Capture> captures;
  uint32_t deviceCount = 1;
  bool volumeSupported = true;
  uint64_t now = 0;
  size_t captureLimit = headless_audio::kCaptureLimit;
};

// Made on first use and never deleted.
HeadlessState& state() {
  static auto* s = new HeadlessState;
  return *s;
}

// After clearCaptures a stream's index is -1, and an index past the vector's end also yields null,
// so events of such streams go unrecorded.
headless_audio::Capture* captureOf(WaveOutStream* s) {
  auto& c = state().captures;
  if (s->captureIndex < 0 || static_cast<size_t>(s->captureIndex) >= c.size()) return nullptr;
  return &c[s->captureIndex];
}

// The carry of each stream's clock between advances.
struct StreamClock {
  // Handed to bytesForMillis on every advance and kept between calls.
  uint64_t carry = 0;
};

class HeadlessBackend final : public AudioBackend {
 public:
  uint32_t deviceCount() override { return state().deviceCount; }
  bool volumeSupported() override { return state().volumeSupported; }
  // Each open appends a fresh capture and remembers its index, so one stream opened twice gets two
  // captures.
  void opened(WaveOutStream* s) override {
    auto& c = state().captures;
    c.emplace_back();
    c.back().format = s->format;
    s->captureIndex = static_cast<int32_t>(c.size() - 1);
    s->backendData = new StreamClock;
  }
  void closing(WaveOutStream* s) override {
    if (auto* c = captureOf(s)) c->open = false;
    delete static_cast<StreamClock*>(s->backendData);
    s->backendData = nullptr;
  }
  void written(WaveOutStream* s, const WaveHeader* h) override {
    // A loop count is recorded only when the header has both loop flags; any other header records
    // 0.
    bool looped = (h->flags & (kHeaderBeginLoop | kHeaderEndLoop)) == (kHeaderBeginLoop | kHeaderEndLoop);
    if (auto* c = captureOf(s)) c->writtenLoops.push_back(looped ? h->loops : 0);
  }
  void reset(WaveOutStream* s) override {
    if (auto* c = captureOf(s)) ++c->resets;
  }
  void volumeChanged(WaveOutStream* s) override {
    if (auto* c = captureOf(s)) c->volumes.push_back(s->volume);
  }
  void rateChanged(WaveOutStream* s) override {
    if (auto* c = captureOf(s)) c->rate = s->rate;
  }
};

}  // namespace

AudioBackend* headlessAudioBackend() {
  static auto* b = new HeadlessBackend;
  return b;
}

namespace headless_audio {

void advance(uint32_t ms) {
  {
    std::lock_guard<std::mutex> g(audioLock());
    state().now += ms;
    // Virtual time moves on even while another backend is active, but its streams are not pulled.
    if (activeAudioBackend() != headlessAudioBackend()) return;
    uint8_t chunk[16384];
    forEachStream([&](WaveOutStream* s) {
      auto* clock = static_cast<StreamClock*>(s->backendData);
      size_t want = bytesForMillis(s, ms, clock->carry);
      auto* c = captureOf(s);
      while (want > 0) {
        size_t got = pullStream(s, chunk, std::min(want, sizeof chunk));
        // The stream has nothing more to give for now, so the rest of this step's bytes are
        // dropped.
        if (got == 0) break;
        want -= got;
        if (c) {
          c->bytesPlayed += got;
          const size_t limit = state().captureLimit;
          // Keeps played within captureLimit while bytesPlayed counts everything; with a limit of
          // 100, 90 bytes kept and 30 pulled, only 10 are appended and bytesPlayed grows by 30.
          size_t room = limit - std::min(limit, c->played.size());
          c->played.insert(c->played.end(), chunk, chunk + std::min(room, got));
        }
      }
      // Finished buffers whose end falls on this step are done now too.
      pullStream(s, nullptr, 0);
    });
  }
  // Called only after the lock's scope has ended.
  waveOutFlushCallbacks();
}

uint64_t now() {
  std::lock_guard<std::mutex> g(audioLock());
  return state().now;
}

std::vector<Capture> captures() {
  std::lock_guard<std::mutex> g(audioLock());
  // Returns a copy, so the caller can read it without holding the lock.
  return state().captures;
}

void clearCaptures() {
  std::lock_guard<std::mutex> g(audioLock());
  state().captures.clear();
  // Streams that stay open record nothing until they are opened again.
  forEachStream([](WaveOutStream* s) { s->captureIndex = -1; });
}

void setCaptureLimit(size_t bytes) {
  std::lock_guard<std::mutex> g(audioLock());
  state().captureLimit = bytes;
}

void setDeviceCount(uint32_t count) {
  std::lock_guard<std::mutex> g(audioLock());
  state().deviceCount = count;
}

void setVolumeSupported(bool supported) {
  std::lock_guard<std::mutex> g(audioLock());
  state().volumeSupported = supported;
}

namespace {
struct OpenGate {
  std::mutex mutex;
  std::condition_variable changed;
  bool held = false;
  int32_t waiting = 0;
};
OpenGate& openGate() {
  static auto* gate = new OpenGate;
  return *gate;
}
}  // namespace

// Releasing the gate wakes every thread waiting in passOpenGate.
void holdOpens(bool hold) {
  OpenGate& gate = openGate();
  {
    std::lock_guard<std::mutex> g(gate.mutex);
    gate.held = hold;
  }
  gate.changed.notify_all();
}

int32_t heldOpens() {
  OpenGate& gate = openGate();
  std::lock_guard<std::mutex> g(gate.mutex);
  return gate.waiting;
}

// Returns at once while the gate is not held; otherwise it counts itself in waiting, which
// heldOpens reports, until holdOpens(false) is called.
void passOpenGate() {
  OpenGate& gate = openGate();
  std::unique_lock<std::mutex> g(gate.mutex);
  if (!gate.held) return;
  ++gate.waiting;
  gate.changed.wait(g, [&] { return !gate.held; });
  --gate.waiting;
}

}  // namespace headless_audio
}  // namespace platform
