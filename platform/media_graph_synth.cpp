// The default media graph: MIDI files play through FluidSynth with a
// General MIDI sound font into a wave-out stream; any other file plays
// nothing and completes as soon as it runs.
//
// A MIDI graph renders while it runs: a feeder thread keeps four blocks of
// about 93 ms queued on its stream, rendering the next block whenever one
// comes back. The duration and the seek positions come from the file's own
// tempo map.
//
// The synthesizer with its sound font loaded (several MB of samples) is
// the graph's only while it plays: the graph takes one from a pool when it
// runs and gives it back, with its stream, when it is stopped or when its
// last facet is released. The pool keeps a few idle ones for the next
// graph, so the sound font is read once rather than by every player, and a
// player that was stopped but not yet closed (the game drops its Players
// and leaves their closing to the collector) holds none.
#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio.h"
#include "platform/filesystem.h"
#include "platform/log.h"
#include "platform/media_graph.h"
#include "platform/media_graph_midi.h"

namespace platform {
namespace {

constexpr int kRate = 44100;
constexpr int kBlockFrames = 4096;
constexpr int kBlocks = 4;
constexpr size_t kMaxEvents = 64;
constexpr size_t kMaxFileBytes = 16u << 20;

void fluidLog(int level, const char* message, void*) {
  if (level <= FLUID_ERR) logf("MediaGraph: FluidSynth: %s", message);
}

void quietFluidSynth() {
  static std::once_flag once;
  std::call_once(once, [] {
    fluid_set_log_function(FLUID_PANIC, fluidLog, nullptr);
    fluid_set_log_function(FLUID_ERR, fluidLog, nullptr);
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  });
}

bool readWholeFile(std::string_view logicalPath, std::vector<uint8_t>& out) {
  FILE* f = fopenLogical(logicalPath, "rb");
  if (!f) return false;
  uint8_t buf[8192];
  size_t n;
  bool ok = true;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) {
    if (out.size() + n > kMaxFileBytes) {
      ok = false;
      break;
    }
    out.insert(out.end(), buf, buf + n);
  }
  std::fclose(f);
  return ok;
}

// Synthesizers with the sound font loaded, shared out one graph at a time.
struct Synth {
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
};

constexpr size_t kIdleSynths = 2;

class SynthPool {
 public:
  // An idle synthesizer, else a new one; an empty Synth when none can be made.
  Synth take() {
    {
      std::lock_guard<std::mutex> g(m_mutex);
      if (!m_idle.empty()) {
        Synth s = m_idle.back();
        m_idle.pop_back();
        return s;
      }
    }
    Synth s = make();
    if (s.synth) {
      std::lock_guard<std::mutex> g(m_mutex);
      ++m_alive;
    }
    return s;
  }

  // Kept for the next graph while the pool has room, else deleted.
  void give(Synth s) {
    if (!s.synth) return;
    fluid_synth_system_reset(s.synth);
    {
      std::lock_guard<std::mutex> g(m_mutex);
      if (m_idle.size() < kIdleSynths) {
        m_idle.push_back(s);
        return;
      }
      --m_alive;
    }
    delete_fluid_synth(s.synth);
    delete_fluid_settings(s.settings);
  }

  int32_t alive() {
    std::lock_guard<std::mutex> g(m_mutex);
    return m_alive;
  }

 private:
  static Synth make() {
    quietFluidSynth();
    Synth s;
    s.settings = new_fluid_settings();
    if (!s.settings) return {};
    fluid_settings_setnum(s.settings, "synth.sample-rate", kRate);
    fluid_settings_setstr(s.settings, "player.timing-source", "sample");
    fluid_settings_setint(s.settings, "synth.lock-memory", 0);
    s.synth = new_fluid_synth(s.settings);
    if (!s.synth) {
      delete_fluid_settings(s.settings);
      return {};
    }
    std::string_view font = soundFontPath();
    if (font.empty() || fluid_synth_sfload(s.synth, std::string(font).c_str(), 1) == FLUID_FAILED) {
      static std::once_flag warned;
      std::call_once(warned, [] { logf("MediaGraph: no General MIDI sound font could be loaded; MIDI plays silently"); });
    }
    return s;
  }

  std::mutex m_mutex;
  std::vector<Synth> m_idle;
  int32_t m_alive = 0;
};

SynthPool& synthPool() {
  static auto* pool = new SynthPool;  // never destroyed: graphs may end during exit
  return *pool;
}

class SynthGraph final : public GraphBuilder, public MediaControl, public MediaEvent, public MediaSeeking, public BasicAudio {
 public:
  void release() override {
    if (m_refs.fetch_sub(1) == 1) destroy();
  }

  int32_t renderFile(std::string_view logicalPath) override {
    std::vector<uint8_t> bytes;
    if (!readWholeFile(logicalPath, bytes)) return kGraphCannotRender;
    std::lock_guard<std::mutex> g(m_mutex);
    if (bytes.size() >= 4 && bytes[0] == 'M' && bytes[1] == 'T' && bytes[2] == 'h' && bytes[3] == 'd') {
      m_timing = readMidiTiming(bytes.data(), bytes.size());
      if (!m_timing) return kGraphCannotRender;
      m_midi = true;
      m_duration = m_timing->duration();
    } else {
      m_midi = false;
      m_duration = 0;
    }
    m_file = std::move(bytes);
    m_stop = m_duration;
    m_rendered = true;
    return kGraphOk;
  }

  MediaControl* queryControl() override { return addRef(static_cast<MediaControl*>(this)); }
  MediaEvent* queryEvent() override { return addRef(static_cast<MediaEvent*>(this)); }
  MediaSeeking* querySeeking() override { return addRef(static_cast<MediaSeeking*>(this)); }
  BasicAudio* queryAudio() override { return addRef(static_cast<BasicAudio*>(this)); }

  int32_t run() override {
    std::lock_guard<std::mutex> op(m_opMutex);
    std::lock_guard<std::mutex> g(m_mutex);
    if (!m_rendered) return kGraphFailed;
    if (!m_midi) {
      m_state = kGraphRunning;
      if (!m_completionPosted) {
        m_completionPosted = true;
        m_atEnd = true;
        postEventLocked(kEventComplete);
      }
      return kGraphOk;
    }
    if (!ensureSynthLocked()) return kGraphFailed;
    if (m_state == kGraphPaused || m_state == kGraphStopped) waveOutRestart(m_out);
    m_state = kGraphRunning;
    fillLocked();
    wakeFeeder();
    return kGraphOk;
  }

  int32_t pause() override {
    std::lock_guard<std::mutex> g(m_mutex);
    if (!m_rendered) return kGraphFailed;
    m_state = kGraphPaused;
    if (m_out) waveOutPause(m_out);
    return kGraphOk;
  }

  // The position reached is kept; the synthesizer and the stream go back
  // until the graph runs again.
  int32_t stop() override {
    std::lock_guard<std::mutex> op(m_opMutex);
    {
      std::lock_guard<std::mutex> g(m_mutex);
      if (!m_rendered) return kGraphFailed;
      m_base = currentLocked();
      m_state = kGraphStopped;
      if (m_out) waveOutPause(m_out);
    }
    releaseSynth();
    return kGraphOk;
  }

  int32_t getState(int32_t, int32_t* state) override {
    std::lock_guard<std::mutex> g(m_mutex);
    *state = m_state;
    return kGraphOk;
  }

  int32_t getEvent(int32_t* code, intptr_t* param1, intptr_t* param2, int32_t timeoutMs) override {
    std::unique_lock<std::mutex> g(m_mutex);
    auto ready = [&] { return !m_events.empty() || m_woken > 0; };
    bool got = true;
    if (timeoutMs == kWaitForever) {
      m_eventCv.wait(g, ready);
    } else {
      got = m_eventCv.wait_for(g, std::chrono::milliseconds(timeoutMs), ready);
    }
    if (m_woken > 0) {
      --m_woken;
      return kGraphWoken;
    }
    if (!got) return kGraphTimeout;
    *code = m_events.front();
    m_events.pop_front();
    *param1 = 0;
    *param2 = 0;
    return kGraphOk;
  }
  int32_t freeEventParams(int32_t, intptr_t, intptr_t) override { return kGraphOk; }
  int32_t cancelDefaultHandling(int32_t) override { return kGraphOk; }
  int32_t restoreDefaultHandling(int32_t) override { return kGraphOk; }
  void wake() override {
    std::lock_guard<std::mutex> g(m_mutex);
    ++m_woken;
    m_eventCv.notify_all();
  }

  int32_t getCurrentPosition(int64_t* position) override {
    std::lock_guard<std::mutex> g(m_mutex);
    if (!m_rendered) return kGraphFailed;
    *position = currentLocked();
    return kGraphOk;
  }
  int32_t getStopPosition(int64_t* position) override {
    std::lock_guard<std::mutex> g(m_mutex);
    if (!m_rendered) return kGraphFailed;
    *position = m_stop;
    return kGraphOk;
  }
  int32_t getDuration(int64_t* duration) override {
    std::lock_guard<std::mutex> g(m_mutex);
    if (!m_rendered) return kGraphFailed;
    *duration = m_duration;
    return kGraphOk;
  }
  int32_t setPositions(const int64_t* current, const int64_t* stop) override {
    std::lock_guard<std::mutex> g(m_mutex);
    if (!m_rendered) return kGraphFailed;
    if (stop) m_stop = std::clamp<int64_t>(*stop, 0, m_duration);
    if (current) seekLocked(std::clamp<int64_t>(*current, 0, m_duration));
    return kGraphOk;
  }

  int32_t putVolume(int32_t volume) override {
    if (volume < kVolumeSilence || volume > kVolumeFull) return kGraphFailed;
    std::lock_guard<std::mutex> g(m_mutex);
    m_volume = volume;
    applyVolumeLocked();
    return kGraphOk;
  }
  int32_t getVolume(int32_t* volume) override {
    std::lock_guard<std::mutex> g(m_mutex);
    *volume = m_volume;
    return kGraphOk;
  }

 private:
  template <class T>
  T* addRef(T* facet) {
    m_refs.fetch_add(1);
    return facet;
  }

  void postEventLocked(int32_t code) {
    if (m_events.size() < kMaxEvents) m_events.push_back(code);
    m_eventCv.notify_all();
  }

  int64_t currentLocked() {
    if (m_atEnd) return m_duration;
    int64_t played = 0;
    if (m_out) {
      WaveTime t{kTimeSamples, 0};
      if (waveOutGetPosition(m_out, &t, sizeof t) == kWaveOk) played = static_cast<int64_t>(t.value) * 10'000'000 / kRate;
    }
    return std::min(m_base + played, m_duration);
  }

  void applyVolumeLocked() {
    if (!m_out) return;
    double gain = m_volume <= kVolumeSilence ? 0.0 : std::pow(10.0, m_volume / 2000.0);
    auto word = static_cast<uint32_t>(std::lround(gain * 0xFFFF));
    waveOutSetVolume(m_out, word | word << 16);
  }

  bool ensureSynthLocked() {
    if (m_synth) return true;
    WaveFormat format{kWaveFormatPcm, 2, kRate, kRate * 4, 4, 16, 0};
    if (waveOutOpen(&m_out, 0, &format, &SynthGraph::blockDone, reinterpret_cast<uintptr_t>(this)) != kWaveOk) {
      m_out = nullptr;
      return false;
    }
    Synth taken = synthPool().take();
    if (!taken.synth) {
      waveOutClose(m_out);
      m_out = nullptr;
      return false;
    }
    m_settings = taken.settings;
    m_synth = taken.synth;
    for (auto& b : m_blocks) b = WaveHeader{};
    for (int i = 0; i < kBlocks; ++i) {
      m_pcm[i].assign(kBlockFrames * 2, 0);
      m_blocks[i].data = reinterpret_cast<int8_t*>(m_pcm[i].data());
      m_blocks[i].bufferLength = kBlockFrames * 4;
      m_blocks[i].user = static_cast<uintptr_t>(i);
      waveOutPrepareHeader(m_out, &m_blocks[i], sizeof(WaveHeader));
      m_busy[i].store(false);
    }
    applyVolumeLocked();
    startPlayerLocked(m_base);
    m_feeder = std::thread([this] { feed(); });
    return true;
  }

  // Ends the feeder, closes the stream and gives the synthesizer back.
  // Under m_opMutex (or from destroy), without m_mutex: the feeder takes
  // m_mutex until it has seen the quit.
  void releaseSynth() {
    if (m_feeder.joinable()) {
      {
        std::lock_guard<std::mutex> g(m_feedMutex);
        m_quit = true;
      }
      m_feedCv.notify_all();
      m_feeder.join();
      std::lock_guard<std::mutex> g(m_feedMutex);
      m_quit = false;
      m_feedWanted = false;
    }
    Synth back;
    {
      std::lock_guard<std::mutex> g(m_mutex);
      if (m_out) {
        waveOutReset(m_out);
        for (auto& b : m_blocks) waveOutUnprepareHeader(m_out, &b, sizeof(WaveHeader));
        waveOutClose(m_out);
        m_out = nullptr;
      }
      if (m_player) {
        fluid_player_stop(m_player);
        delete_fluid_player(m_player);
        m_player = nullptr;
      }
      back = {m_settings, m_synth};
      m_settings = nullptr;
      m_synth = nullptr;
      for (auto& pcm : m_pcm) std::vector<int16_t>().swap(pcm);
      // Rendering starts again from the kept position at the next run.
      if (!m_atEnd) m_renderedToEnd = false;
    }
    synthPool().give(back);
  }

  // A new sequencer from position t (the old one is dropped).
  void startPlayerLocked(int64_t t) {
    if (m_player) {
      fluid_player_stop(m_player);
      delete_fluid_player(m_player);
      m_player = nullptr;
    }
    fluid_synth_system_reset(m_synth);
    m_player = new_fluid_player(m_synth);
    if (!m_player) return;
    fluid_player_add_mem(m_player, m_file.data(), m_file.size());
    fluid_player_play(m_player);
    if (t > 0 && m_timing) fluid_player_seek(m_player, static_cast<int>(std::min<uint64_t>(m_timing->tickOfTime(t), INT32_MAX)));
  }

  void seekLocked(int64_t t) {
    m_base = t;
    m_completionPosted = false;
    m_renderedToEnd = false;
    m_atEnd = false;
    if (!m_midi || !m_synth) return;
    waveOutReset(m_out);
    if (m_state != kGraphRunning) waveOutPause(m_out);
    startPlayerLocked(t);
    if (m_state == kGraphRunning) {
      fillLocked();
      wakeFeeder();
    }
  }

  // Renders and queues every free block while running.
  void fillLocked() {
    if (m_state == kGraphRunning && !m_renderedToEnd && m_player) {
      for (int i = 0; i < kBlocks && !m_renderedToEnd; ++i) {
        if (m_busy[i].load()) continue;
        fluid_synth_write_s16(m_synth, kBlockFrames, m_pcm[i].data(), 0, 2, m_pcm[i].data(), 1, 2);
        if (fluid_player_get_status(m_player) != FLUID_PLAYER_PLAYING) m_renderedToEnd = true;
        m_busy[i].store(true);
        if (waveOutWrite(m_out, &m_blocks[i], sizeof(WaveHeader)) != kWaveOk) m_busy[i].store(false);
      }
    }
    if ((m_renderedToEnd || !m_player) && !m_completionPosted && m_state == kGraphRunning) {
      for (auto& b : m_busy) {
        if (b.load()) return;
      }
      m_completionPosted = true;
      m_atEnd = true;
      postEventLocked(kEventComplete);
    }
  }

  static void blockDone(WaveOutHandle, uint32_t message, uintptr_t instance, uintptr_t param1, uintptr_t) {
    if (message != kWaveOutDone || !instance) return;
    auto* self = reinterpret_cast<SynthGraph*>(instance);
    auto* header = reinterpret_cast<WaveHeader*>(param1);
    self->m_busy[header->user].store(false);
    self->wakeFeeder();
  }

  void wakeFeeder() {
    std::lock_guard<std::mutex> g(m_feedMutex);
    m_feedWanted = true;
    m_feedCv.notify_all();
  }

  void feed() {
    for (;;) {
      {
        std::unique_lock<std::mutex> g(m_feedMutex);
        m_feedCv.wait(g, [&] { return m_feedWanted || m_quit; });
        if (m_quit) return;
        m_feedWanted = false;
      }
      std::lock_guard<std::mutex> g(m_mutex);
      fillLocked();
    }
  }

  void destroy() {
    releaseSynth();
    delete this;
  }

  std::atomic<int32_t> m_refs{1};
  // Taken by the operations that take or give back the synthesizer (run,
  // stop), before m_mutex; never by the feeder.
  std::mutex m_opMutex;
  std::mutex m_mutex;
  std::condition_variable m_eventCv;
  bool m_rendered = false;
  bool m_midi = false;
  std::vector<uint8_t> m_file;
  std::optional<MidiTiming> m_timing;
  int64_t m_duration = 0;
  int64_t m_stop = 0;
  int64_t m_base = 0;
  int32_t m_state = kGraphStopped;
  int32_t m_volume = kVolumeFull;
  bool m_atEnd = false;
  bool m_completionPosted = false;
  bool m_renderedToEnd = false;
  std::deque<int32_t> m_events;
  int32_t m_woken = 0;

  fluid_settings_t* m_settings = nullptr;
  fluid_synth_t* m_synth = nullptr;
  fluid_player_t* m_player = nullptr;
  WaveOutHandle m_out = nullptr;
  WaveHeader m_blocks[kBlocks] = {};
  std::vector<int16_t> m_pcm[kBlocks];
  std::atomic<bool> m_busy[kBlocks] = {};

  std::thread m_feeder;
  std::mutex m_feedMutex;
  std::condition_variable m_feedCv;
  bool m_feedWanted = false;
  bool m_quit = false;
};

class SynthGraphFactory final : public MediaGraphFactory {
 public:
  bool startup() override { return true; }
  void shutdown() override {}
  GraphBuilder* create() override { return new (std::nothrow) SynthGraph; }
};

}  // namespace

int32_t synthesizersAlive() { return synthPool().alive(); }

MediaGraphFactory* synthMediaGraphFactory() {
  static auto* f = new SynthGraphFactory;
  return f;
}

}  // namespace platform
