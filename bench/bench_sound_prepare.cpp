// The sound module's calls on the game thread while the sound thread makes
// a channel's Player ready: music 4 is a 60 s stereo 44.1 kHz Ogg clip,
// which its Player decodes whole at realize. While that prepare runs, the
// game thread makes what a frame makes of the module (the music update with
// its playing test, the channel's sound; every 16th time also a stop of the
// effect channel and an effect request), 1 ms apart, and the longest of
// those calls is set beside the 66 ms frame period. Goal: the longest call
// under 1 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/runtime.h"
#include "core/statics.h"
#include "core/string.h"
#include "game/framework/CGame.h"
#include "game/framework/PlayerSound.h"
#include "game/framework/game_framework_setup.h"
#include "platform/backend.h"
#include "tests/support/audio_writers.h"
#include "tests/support/data_writers.h"
#include "tests/support/pack_writers.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kMusic = 4;
constexpr int32_t kEffect = 12;
constexpr double kFrameMs = 66.0;

// The longest call and its name, while a prepare runs ([0]) and in as
// many calls with none running ([1]).
struct Longest {
  double ms = 0;
  const char* name = "";
  int64_t calls = 0;
};
Longest g_longest[2];
Longest* g_now = &g_longest[0];
double g_longestPrepareMs = 0;

double msSince(Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); }

// The game thread's calls of a frame, each timed (with effect, also a stop
// of the effect channel and an effect request); whether the music plays.
bool timedFrameCalls(bool effect) {
  bool playing = false;
  auto timed = [](const char* name, auto call) {
    auto t = Clock::now();
    call();
    double ms = msSince(t);
    if (ms > g_now->ms) {
      g_now->ms = ms;
      g_now->name = name;
    }
    ++g_now->calls;
  };
  timed("updateMusic", [] { CGame::updateMusic(); });
  timed("isSoundPlaying", [&playing] { playing = PlayerSound::isSoundPlaying(PlayerSound::kMusicChannel); });
  timed("currentSound", [] { PlayerSound::currentSound(PlayerSound::kMusicChannel); });
  if (effect) {
    timed("stopSound", [] { PlayerSound::stopSound(PlayerSound::kEffectChannel); });
    timed("playSound", [] { CGame::playSound(0, kEffect, 1, false); });
  }
  return playing;
}

void BM_GameThreadCallsWhileA60sOggIsPrepared(benchmark::State& state) {
  for (auto _ : state) {
    // The request: its own Player of the clip is made on the game thread
    // (sounds below 12 get a fresh one each time) and the play queued.
    CGame::playMusic(kMusic, 1, true);
    CGame::updateMusic();
    auto queued = Clock::now();
    bool playing = false;
    int32_t turns = 0;
    g_now = &g_longest[0];
    for (; !playing; ++turns) {
      if (msSince(queued) > 60000) {
        state.SkipWithError("the music never started");
        return;
      }
      playing = timedFrameCalls(turns % 16 == 0);
      java_lang_Thread::sleep(1);
    }
    g_longestPrepareMs = std::max(g_longestPrepareMs, msSince(queued));
    // The same calls with nothing prepared: what this machine gives anyway.
    g_now = &g_longest[1];
    for (int32_t turn = 0; turn < turns; ++turn) {
      timedFrameCalls(turn % 16 == 0);
      java_lang_Thread::sleep(1);
    }
    CGame::stopMusic();
  }
  state.counters["longest_call_ms"] = g_longest[0].ms;
  state.counters["idle_longest_call_ms"] = g_longest[1].ms;
  state.counters["prepare_ms"] = g_longestPrepareMs;
}

BENCHMARK(BM_GameThreadCallsWhileA60sOggIsPrepared)->Iterations(5)->Unit(benchmark::kMillisecond);

String* putConstant(ObjectArray* pool, int32_t index, const char* text) {
  String* s = newStringFromCString(text);
  s->collectable = 0;
  pool->elements()[index] = s;
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  platform::setAudioBackend(platform::Backend::Headless);
  testdata::ScopedDeviceFolders folders;
  testdata::PackWriter pack;
  for (int32_t i = 0; i < PlayerSound::kSoundCount; ++i) {
    if (i == kMusic) {
      pack.stored(testdata::oggClip(60.0, 44100, 2));
    } else {
      testdata::WaveSpec spec;
      pack.stored(testdata::waveClip(spec, testdata::rampPcm(spec, spec.rate / 10)));
    }
  }
  folders.installArchive(testdata::ArchiveWriter().add(u"sounds.bin", pack.buildSingle()).build());

  if (!getRuntime()->start()) return 1;
  StaticClass* statics = getStaticClass();
  ObjectArray* pool = newObjectArray(nullptr, 240);
  statics->constantPool = pool;
  for (auto [index, text] : std::vector<std::pair<int32_t, const char*>>{
           {0, "sounds.bin"}, {1, "?"}, {2, "audio/x-wav"}, {3, "wav"}, {4, "audio/midi"}, {5, "mid"},
           {6, "audio/ogg"}, {7, "ogg"}, {8, "VolumeControl"}, {123, "sound "}, {169, "_"}}) {
    putConstant(pool, index, text);
  }
  installGameFramework();
  if (!statics->initialize()) return 1;
  statics->CGame.frame.soundOptionsUnsaved = true;
  statics->CGame.pack.packSource = CGame::kPackSourceResource;
  PlayerSound::init(PlayerSound::kSoundCount);
  CGame::loadSoundPack();

  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  const Longest& during = g_longest[0];
  const Longest& idle = g_longest[1];
  std::printf(
      "longest game-thread sound call while a 60 s Ogg clip is prepared (%lld calls, prepare up to %.0f ms): "
      "%s %.3f ms / frame period %.0f ms = %.4f (goal: call < 1 ms, ratio < %.4f)\n"
      "the same calls with nothing prepared (%lld calls): %s %.3f ms / frame period = %.4f\n",
      static_cast<long long>(during.calls), g_longestPrepareMs, during.name, during.ms, kFrameMs, during.ms / kFrameMs,
      1.0 / kFrameMs, static_cast<long long>(idle.calls), idle.name, idle.ms, idle.ms / kFrameMs);
  benchmark::Shutdown();
  PlayerSound::stopThread();
  getRuntime()->stop();
  return 0;
}
