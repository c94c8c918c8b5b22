// The whole program's cost while it plays and while it waits, against the
// game's own frame work measured in the same run.
//
// Frame work: in this process, the demo archive's game is brought to the
// menu it rests on after boot, logo and splash (the sound question), and
// one frame there is timed as the game thread's repaint runs it: the paint
// with its state handler and portrait blit, the throttled collection and
// the headless present. CPU time, with the clock a frame on per frame, so
// that the collection runs as often as in a real run.
//
// The program: the real nightfold program on the same archive, on the real
// clock, once headless (video and audio) and once on SDL2 with its
// offscreen video driver (and SDL's dummy audio driver in place of a sound
// card, so that the mixer runs as it does with one), where the window
// layer takes SDL's software renderer and a plain window surface when the
// machine has no graphics card; and for comparison once more on SDL2 with
// the OpenGL renderer asked for (without a graphics card it renders through
// the processor, with a dozen threads of its own). After the warm-up that brings it to the menu, its CPU time
// (user + system, the process's own clock) is read over a fixed number of
// frame periods while it plays; then it loses the front (SIGUSR1, the
// window stand-in's focus switch) and the same is read while the game is
// paused, each also for the first thread alone (its main loop, and on SDL2
// the present). Also printed: its peak resident memory and its thread
// count, and what one 5 ms sleep costs on the machine (the main loop sleeps
// twice a turn, whatever else it does).
// SIGTERM ends it.
//
// Goals: playing <= 2x the frame work; paused <= 300 us of CPU per 66 ms;
// resident memory <= 32 MB headless, <= 80 MB on SDL2.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/ratio_report.h"
#include "core/classlib/classlib_statics.h"
#include "core/statics.h"
#include "device/io/device_io_setup.h"
#include "device/lcdui/javax_microedition_lcdui_Display.h"
#include "device/lcdui/lcdui_graphics_setup.h"
#include "device/rms/device_rms_setup.h"
#include "device/shell/shell.h"
#include "game/framework/CGame.h"
#include "game/framework/game_framework_setup.h"
#include "platform/backend.h"
#include "platform/log.h"
#include "platform/tick.h"
#include "tests/support/data_writers.h"
#include "tools/demo_content.h"

#ifndef NF_PROGRAM
#error "NF_PROGRAM names the nightfold program"
#endif

extern char** environ;

namespace {

constexpr int kFramePeriodMs = CGame::kFramePeriod;
// Boot and title loading, the logo's hold and the splash take about 11 s
// on the real clock; the menu follows.
constexpr int kWarmUpMs = 14000;
constexpr int kPlayingFrames = 150;
constexpr int kPausedPeriods = 75;
// hideNotify's own pause and collection pass before the paused window.
constexpr int kPauseSettleMs = 1000;

constexpr double kPlayingGoal = 2.0;
constexpr double kPausedGoalUs = 300.0;
constexpr double kHeadlessMemoryGoalMb = 32.0;
constexpr double kSdlMemoryGoalMb = 80.0;

void quiet(const char*, void*) {}

// ---- The frame work, in this process -----------------------------------------

CGame* g_game = nullptr;

int32_t gameState() { return getStaticClass()->CGame.frame.gameState; }

void repaintFrame() {
  g_game->repaint();
  platform::advanceFakeTick(kFramePeriodMs);
}

void BM_MenuFrame(benchmark::State& state) {
  for (auto _ : state) repaintFrame();
  if (gameState() != 3) state.SkipWithError("left the menu");
}
BENCHMARK(BM_MenuFrame)->Unit(benchmark::kMicrosecond);

// The game as the program runs it, up to the menu; false when it does not
// get there.
bool startInProcess() {
  platform::setVideoBackend(platform::Backend::Headless);
  platform::setAudioBackend(platform::Backend::Headless);
  platform::setFakeTick(50000);
  installClassLibraryStatics();
  installDeviceIo();
  installDeviceRms();
  installLcduiGraphics();
  installGameFramework();
  int code = 0;
  if (!shellStartup(&code)) return false;
  // The frames run on this thread; queued sound commands need no thread.
  getStaticClass()->VtLibConfiguration.soundThreadEnabled = 0;
  g_game = newInstance<CGame>(nullptr, javax_microedition_lcdui_Display::getDisplay(nullptr));
  if (!g_game) return false;
  getStaticClass()->CGame.frame.inPaint = false;
  for (int i = 0; i < 600 && gameState() != 3; ++i) repaintFrame();
  for (int i = 0; i < 10; ++i) repaintFrame();
  return gameState() == 3;
}

// ---- The program ---------------------------------------------------------------

// CPU time of the process's first thread (the main loop) in us.
double firstThreadMicros(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/schedstat");
  double ns = -1;
  in >> ns;
  return ns < 0 ? -1 : ns / 1e3;
}

int threadsOf(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Threads:", 0) == 0) return std::atoi(line.c_str() + 8);
  }
  return 0;
}

// The process's CPU time (user + system, every thread it ever had), in us.
double cpuMicros(pid_t pid) {
  clockid_t clock;
  timespec t{};
  if (clock_getcpuclockid(pid, &clock) != 0 || clock_gettime(clock, &t) != 0) return -1;
  return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) / 1e3;
}

bool alive(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

pid_t startProgram(const std::vector<std::string>& settings) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  for (const std::string& s : settings) env.push_back(s);
  env.push_back("NIGHTFOLD_INSTANCE=bench-program-" + std::to_string(getpid()));
  std::vector<char*> envp;
  for (std::string& s : env) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::string program = NF_PROGRAM;
  char* argv[] = {program.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
  posix_spawn_file_actions_destroy(&actions);
  return failed ? -1 : pid;
}

struct Window {
  double cpuPerPeriodUs = 0;
  double firstThreadPerPeriodUs = 0;
  int threads = 0;
};

// CPU per frame period over n periods on the real clock.
bool measure(pid_t pid, int periods, Window* out) {
  double before = cpuMicros(pid);
  double firstBefore = firstThreadMicros(pid);
  sleepMs(periods * kFramePeriodMs);
  double after = cpuMicros(pid);
  double firstAfter = firstThreadMicros(pid);
  if (before < 0 || after < 0 || !alive(pid)) return false;
  out->cpuPerPeriodUs = (after - before) / periods;
  out->firstThreadPerPeriodUs = firstBefore < 0 || firstAfter < 0 ? 0 : (firstAfter - firstBefore) / periods;
  out->threads = threadsOf(pid);
  return true;
}

// What one 5 ms sleep of a thread costs in CPU on this machine (entering
// and leaving the sleep, the scheduler's switches), in us.
double sleepPriceMicros() {
  constexpr int kSleeps = 100;
  double us = 0;
  std::thread([&] {
    timespec a{}, b{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
    for (int i = 0; i < kSleeps; ++i) usleep(5000);
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
    us = ((b.tv_sec - a.tv_sec) * 1e9 + static_cast<double>(b.tv_nsec - a.tv_nsec)) / 1e3 / kSleeps;
  }).join();
  return us;
}

void runProgram(const char* name, const std::vector<std::string>& settings, double frameWorkUs,
                double memoryGoalMb) {
  pid_t pid = startProgram(settings);
  if (pid < 0) {
    std::printf("%s: the program could not be started\n", name);
    return;
  }
  Window playing, paused;
  sleepMs(kWarmUpMs);
  bool ok = alive(pid) && measure(pid, kPlayingFrames, &playing);
  if (ok) {
    kill(pid, SIGUSR1);
    sleepMs(kPauseSettleMs);
    ok = measure(pid, kPausedPeriods, &paused);
  }
  kill(pid, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!ok) {
    std::printf("%s: the program ended before it was measured\n", name);
    return;
  }
  const double peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::printf("%s playing: %.1f us CPU per %d ms frame (first thread %.1f, the others %.1f) / frame work %.1f us"
              " = %.3f (goal <= %.2f); %d threads\n",
              name, playing.cpuPerPeriodUs, kFramePeriodMs, playing.firstThreadPerPeriodUs,
              playing.cpuPerPeriodUs - playing.firstThreadPerPeriodUs, frameWorkUs,
              playing.cpuPerPeriodUs / frameWorkUs, kPlayingGoal, playing.threads);
  std::printf("%s paused: %.1f us CPU per %d ms (first thread %.1f, the others %.1f) / goal %.0f us = %.3f"
              " (goal <= 1.00); %d threads\n",
              name, paused.cpuPerPeriodUs, kFramePeriodMs, paused.firstThreadPerPeriodUs,
              paused.cpuPerPeriodUs - paused.firstThreadPerPeriodUs, kPausedGoalUs,
              paused.cpuPerPeriodUs / kPausedGoalUs, paused.threads);
  std::printf("%s peak resident memory: %.1f MB / goal %.0f MB = %.3f (goal <= 1.00)\n", name, peakMb,
              memoryGoalMb, peakMb / memoryGoalMb);
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  platform::setLogSink(quiet, nullptr);
  testdata::ScopedDeviceFolders folders;  // the children find the archive through the environment
  folders.installArchive(demo::archive());

  if (!startInProcess()) {
    std::printf("the demo game did not reach its menu\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchratio::Collector reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  shutdownCleanup();
  platform::clearFakeTick();
  platform::clearBackendOverrides();
  auto it = reporter.cpuTimes.find("BM_MenuFrame");
  if (it == reporter.cpuTimes.end() || it->second <= 0) return 1;
  const double frameWorkUs = it->second;  // the benchmark's unit is us
  std::printf("frame work on the menu: %.1f us CPU\n", frameWorkUs);
  // The first thread's main loop sleeps 5 ms twice a turn: about 13 sleeps
  // a frame, whose price is the machine's.
  const double sleepUs = sleepPriceMicros();
  std::printf("one 5 ms sleep costs %.1f us CPU here: the main loop's two a turn, %.1f us per %d ms\n", sleepUs,
              sleepUs * 2 * kFramePeriodMs / 10.0, kFramePeriodMs);
  std::fflush(stdout);

  runProgram("headless", {"NIGHTFOLD_VIDEO=headless", "NIGHTFOLD_AUDIO=headless"}, frameWorkUs,
             kHeadlessMemoryGoalMb);
  const std::vector<std::string> sdl = {"NIGHTFOLD_VIDEO=sdl", "NIGHTFOLD_AUDIO=sdl", "SDL_VIDEODRIVER=offscreen",
                                        "SDL_AUDIODRIVER=dummy"};
  runProgram("SDL2 offscreen", sdl, frameWorkUs, kSdlMemoryGoalMb);
  // For comparison: the same with the OpenGL renderer, which SDL picks by
  // default whether or not there is a graphics card to run it.
  std::vector<std::string> opengl = sdl;
  opengl.push_back("SDL_RENDER_DRIVER=opengl");
  opengl.push_back("SDL_FRAMEBUFFER_ACCELERATION=1");
  runProgram("SDL2 offscreen, OpenGL renderer", opengl, frameWorkUs, kSdlMemoryGoalMb);
  return 0;
}
