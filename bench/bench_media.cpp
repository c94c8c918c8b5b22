// Media benchmarks, each printing a ratio:
//  1. A 10 s stereo Ogg clip decoded through the Ogg player's realize (temp
//     file, Tremor, the PCM copy) against Tremor alone decoding it from
//     memory; goal: ratio <= 1.1.
//  2. The SDL2 backend's mixer with 4 clips of different formats playing:
//     CPU time per second of audio, as a share of real time (on SDL's dummy
//     driver unless SDL_AUDIODRIVER names another).
#include <benchmark/benchmark.h>
#include <tremor/ivorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "bench/ratio_report.h"
#include "core/runtime.h"
#include "device/media/SoundPlayerOGG.h"
#include "device/media/javax_microedition_media_Manager.h"
#include "platform/audio.h"
#include "platform/backend.h"
#include "platform/log.h"

namespace {

// Runs the helper named by NF_OGG_CLIP_MAKER with frame count, rate and channel count as arguments
// and keeps its standard output; if popen fails the vector stays empty, which both decode
// benchmarks turn into a skip.
std::vector<uint8_t> makeClip(long frames, long rate, int channels) {
  std::string command = std::string(NF_OGG_CLIP_MAKER) + " " + std::to_string(frames) + " " + std::to_string(rate) +
                        " " + std::to_string(channels);
  std::vector<uint8_t> out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  uint8_t buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.insert(out.end(), buf, buf + n);
  pclose(pipe);
  return out;
}

// A read cursor over a caller-owned byte vector for Tremor's callbacks; pos stays within 0..size.
struct Memory {
  const std::vector<uint8_t>* bytes;
  size_t pos;
};
// Follows fread's contract: copies what remains, at most size*n bytes, and returns whole items;
// asking 4096 one-byte items with 1000 left copies 1000 and returns 1000, and size 0 returns 0
// without dividing.
size_t memRead(void* ptr, size_t size, size_t n, void* src) {
  auto* m = static_cast<Memory*>(src);
  size_t want = size * n;
  size_t got = std::min(want, m->bytes->size() - m->pos);
  std::memcpy(ptr, m->bytes->data() + m->pos, got);
  m->pos += got;
  return size ? got / size : 0;
}
int memSeek(void* src, ogg_int64_t offset, int whence) {
  auto* m = static_cast<Memory*>(src);
  // SEEK_END bases the offset on the vector's size; a target outside 0..size returns -1 and leaves
  // pos unchanged.
  int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<int64_t>(m->pos) : static_cast<int64_t>(m->bytes->size());
  int64_t to = base + offset;
  if (to < 0 || to > static_cast<int64_t>(m->bytes->size())) return -1;
  m->pos = static_cast<size_t>(to);
  return 0;
}
int memClose(void*) { return 0; }
long memTell(void* src) { return static_cast<long>(static_cast<Memory*>(src)->pos); }

// Returns the decoded PCM byte count, or 0 when the stream does not open.
size_t decodeWithTremor(const std::vector<uint8_t>& clip) {
  Memory m{&clip, 0};
  OggVorbis_File vf;
  if (ov_open_callbacks(&m, &vf, nullptr, 0, ov_callbacks{memRead, memSeek, memClose, memTell}) != 0) return 0;
  std::vector<char> pcm;
  char block[4096];
  int bitstream = 0;
  long got;
  while ((got = ov_read(&vf, block, sizeof block, &bitstream)) > 0) pcm.insert(pcm.end(), block, block + got);
  ov_clear(&vf);
  return pcm.size();
}

// Goes through the media Manager as the game does; the PCM length is read after realize has
// decoded and before close.
size_t decodeWithPlayer(const std::vector<uint8_t>& clip) {
  Object* obj = javax_microedition_media_Manager::createPlayerFromBytes(clip.data(), static_cast<int32_t>(clip.size()),
                                                                       "audio/ogg");
  auto* ogg = static_cast<SoundPlayerOGG*>(obj);
  static_cast<javax_microedition_media_Player*>(ogg)->realize();
  size_t n = static_cast<size_t>(ogg->m_pcmDataLength);
  static_cast<javax_microedition_media_Player*>(ogg)->close();
  return n;
}

// Process CPU time covers every thread, so the backend's audio work counts while the sleeping main
// thread adds almost nothing.
double cpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void quietLog(const char*, void*) {}

// The 10 s stereo clip, made once.
const std::vector<uint8_t>& tenSecondClip() {
  // A function-local static: made on first use and shared, so both decode benchmarks work on the
  // same bytes (441000 frames at 44100 Hz is 10 s).
  static const std::vector<uint8_t> clip = makeClip(441000, 44100, 2);
  return clip;
}

void BM_OggDecodeTremor(benchmark::State& state) {
  const auto& clip = tenSecondClip();
  if (clip.empty()) {
    state.SkipWithError("no clip (the clip helper did not run)");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) bytes = decodeWithTremor(clip);
  // Lets the two runs be checked for the same output size.
  state.counters["pcm_bytes"] = static_cast<double>(bytes);
}

void BM_OggDecodePlayer(benchmark::State& state) {
  const auto& clip = tenSecondClip();
  if (clip.empty()) {
    state.SkipWithError("no clip (the clip helper did not run)");
    return;
  }
  size_t bytes = 0;
  for (auto _ : state) bytes = decodeWithPlayer(clip);
  state.counters["pcm_bytes"] = static_cast<double>(bytes);
}

BENCHMARK(BM_OggDecodeTremor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OggDecodePlayer)->Unit(benchmark::kMillisecond);

void mixerBench() {
  // The last argument 0 keeps an SDL_AUDIODRIVER already set in the environment.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  platform::setAudioBackend(platform::Backend::Sdl);
  // Each avgBytesPerSec is rate x blockAlign: 22050 x 2 = 44100, 44100 x 4 = 176400, 11025 x 1,
  // 32000 x 4 = 128000.
  struct Clip {
    platform::WaveFormat format;
    std::vector<uint8_t> pcm;
    platform::WaveHeader header;
    platform::WaveOutHandle handle;
  } clips[4] = {
      {{1, 1, 22050, 44100, 2, 16, 0}, {}, {}, nullptr},
      {{1, 2, 44100, 176400, 4, 16, 0}, {}, {}, nullptr},
      {{1, 1, 11025, 11025, 1, 8, 0}, {}, {}, nullptr},
      {{1, 2, 32000, 128000, 4, 16, 0}, {}, {}, nullptr},
  };
  // The idle device first: what the output costs with nothing to mix.
  platform::waveOutDeviceCount();
  // The 300 ms pause keeps what follows the device query out of the idle measurement.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const double seconds = 2.0;
  double c0 = cpuSeconds();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  double idle = cpuSeconds() - c0;
  for (Clip& c : clips) {
    // avgBytesPerSec bytes is exactly one second in that clip's format.
    c.pcm.resize(c.format.avgBytesPerSec);  // one second, looped
    for (size_t i = 0; i < c.pcm.size(); ++i) c.pcm[i] = static_cast<uint8_t>(i * 31);
    c.header.data = reinterpret_cast<int8_t*>(c.pcm.data());
    c.header.bufferLength = static_cast<uint32_t>(c.pcm.size());
    // With both loop flags and 1000 loops the one-second buffer repeats, so it outlasts the 2 s
    // window.
    c.header.flags = platform::kHeaderBeginLoop | platform::kHeaderEndLoop;
    c.header.loops = 1000;
    platform::waveOutOpen(&c.handle, 0, &c.format, nullptr, 0);
    platform::waveOutPrepareHeader(c.handle, &c.header, sizeof c.header);
    platform::waveOutWrite(c.handle, &c.header, sizeof c.header);
  }
  c0 = cpuSeconds();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  double busy = cpuSeconds() - c0;
  for (Clip& c : clips) {
    // Each handle is reset before it is closed, stopping its looping buffer.
    platform::waveOutReset(c.handle);
    platform::waveOutClose(c.handle);
  }
  // Subtracting the idle cost leaves the mixing; the clamp absorbs noise. Example: busy 0.05 s,
  // idle 0.01 s over 2 s gives 0.02, printed as 20 ms a second.
  double perSecond = std::max(0.0, busy - idle) / seconds;
  std::printf("SDL2 mixer, 4 clips (%s driver): %.3f ms CPU per second of audio, ratio to real time %.5f "
              "(idle output %.3f ms a second)\n",
              std::getenv("SDL_AUDIODRIVER"), perSecond * 1000.0, perSecond, idle / seconds * 1000.0);
}

}  // namespace

int main(int argc, char** argv) {
  platform::setLogSink(quietLog, nullptr);
  // The decode benchmarks use the headless audio backend; mixerBench switches to SDL only after
  // the runtime has stopped.
  platform::setAudioBackend(platform::Backend::Headless);
  if (!getRuntime()->start()) {
    std::printf("no runtime\n");
    return 1;
  }
  // The player's time over Tremor's, goal 1.1; the result is ignored, so the mixer measurement
  // always runs and the exit code is 0.
  benchratio::runWithRatio(argc, argv, "Ogg clip decode, 10 s stereo 44.1 kHz", "BM_OggDecodePlayer",
                           "BM_OggDecodeTremor", 1.1);
  getRuntime()->stop();
  mixerBench();
  platform::resetLogSink();
  return 0;
}
