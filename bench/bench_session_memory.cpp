// Memory over a long session: the nine nights of the demo archive played
// twice in one process with sound on, through the real players (WAVE, Ogg
// and MIDI, the last on the software synthesizer) into the headless audio
// output, whose clock moves a frame's worth with every frame so that clips
// end and music repeats as on a device. The sound module's rings are run
// once a frame, as its thread runs them once a frame period: on the fake
// clock the frames come far faster than real time, and a thread sleeping
// in real time would fall behind the requests. The output records nothing
// of what it plays (its capture is the tests' tool, not the program's).
//
// Each night is chosen from the main menu (the sound question answered
// yes, the menu music on), loaded, its briefing closed by a key and played
// for a while: the hero walks east and back (footsteps), draws and fires,
// while the level's music plays; then the game goes back to the title and
// its main menu, whose loading makes the sound module and its Players
// anew. The resident size of the process is printed after each night.
//
// Goal: the second round adds under 2 MB to what the first round left
// (resident size after the last night of round two minus after the last
// night of round one).
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "core/object_manager.h"
#include "core/runtime.h"
#include "core/statics.h"
#include "bench/demo_bench.h"
#include "device/io/device_io_setup.h"
#include "device/rms/device_rms_setup.h"
#include "game/framework/CGame.h"
#include "game/framework/PlayerSound.h"
#include "game/framework/game_framework_setup.h"
#include "game/screens/CTouch.h"
#include "platform/audio_headless.h"
#include "platform/backend.h"
#include "platform/log.h"
#include "platform/media_graph.h"
#include "platform/tick.h"
#include "tests/support/data_writers.h"
#include "tests/support/game_start.h"
#include "tools/demo_content.h"
#include "tools/demo_nights.h"

namespace {

using demobench::kDataHeap;
using demobench::kObjectHeap;
constexpr int kRounds = 2;
constexpr double kGoalMb = 2.0;
// Frames in the main menu after each night: long enough for the menu's
// music to end and be made again.
constexpr int kMenuFrames = 400;

CGame* g_game = nullptr;

CGame_Statics& g() { return getStaticClass()->CGame; }

// The resident size of this process in MB.
double residentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0;
  long resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// One frame as the game thread runs it (the state's handler, the music
// step, the touch layer, the throttled collection of the repaint); the fake clock and the audio
// output's clock move on together.
void frame() {
  CGame::latchKeys();
  g().frame.frameCount += 1;
  g_game->runStateHandler(g().frame.frameGraphics);
  CGame::updateMusic();
  CTouch::update(g().frame.touch);
  if (ObjectManager* om = getObjectManager()) om->gc(kGcThrottled);
  PlayerSound::processQueue();
  platform::advanceFakeTick(CGame::kFramePeriod);
  platform::headless_audio::advance(CGame::kFramePeriod);
}

void frames(int n) {
  for (int i = 0; i < n; ++i) frame();
}

void press(int32_t key) {
  g_game->keyPressed(key);
  frame();
  g_game->keyReleased(key);
  frame();
}

void hold(int32_t key, int n) {
  g_game->keyPressed(key);
  frames(n);
  g_game->keyReleased(key);
}

// The game booted to its main menu as a player reaches it: the logo, the
// splash, the sound question answered yes (the menu music starts), the
// title passed.
bool boot() {
  g_game = testdata::startGameWithoutMidlet(kObjectHeap, kDataHeap);
  if (!g_game) return false;
  StaticClass* b = getStaticClass();
  b->VtLibConfiguration.soundEnabled = 1;
  b->VtLibConfiguration.soundThreadEnabled = 0;
  frames(13);
  platform::advanceFakeTick(CGame::kLogoHoldMillis);
  frames(2);
  frames(104);
  if (g().screens.currentMenu != 0) return false;
  press('2');
  press('5');  // sound: yes
  frames(26);
  press('5');  // the title
  frames(8);
  return g().screens.currentMenu == 4 && g().screens.soundOn && g().screens.musicOn;
}

// The night of the level, chosen from the main menu, from its loading to a
// while of play; then back to the title and its main menu as the quit of
// the hero-down screen leads there (the title's loading makes the sound
// module and its Players anew, and the menu music plays).
bool playNight(int32_t level) {
  g().loading.currentLevel = level;
  CGame::setState(4);
  frames(2);
  for (int i = 0; i < 400 && !g().screens.loadDone; ++i) frame();
  if (!g().screens.loadDone) return false;
  frame();
  press('5');
  if (g().frame.gameState != 7) return false;
  for (int turn = 0; turn < 3; ++turn) {
    hold('6', 60);
    press('1');  // the weapon drawn and fired
    press('5');
    hold('4', 60);
    frames(30);
  }
  g().menus.titlePhase = 3;
  g().menus.titlePhaseFrames = 6;
  CGame::setState(7);
  g().screens.unloadStep = 1;
  g().frame.gameSubState = CGame::kSubQuitToTitle;
  for (int i = 0; i < 200 && g().frame.gameState != 3; ++i) frame();
  frames(kMenuFrames);
  return g().frame.gameState == 3;
}

}  // namespace

int main() {
  platform::headless_audio::setDeviceCount(1);
  platform::headless_audio::setCaptureLimit(0);
  testdata::ScopedDeviceFolders folders;
  demobench::setUpHeadlessDemo(folders);

  std::printf("session memory: the %d nights played %d times in one process, sound on\n", demo::kLevelCount, kRounds);
  std::printf("before start: %.1f MB resident\n", residentMb());
  if (!boot()) {
    std::printf("the game did not boot with sound on\n");
    return 1;
  }
  std::printf("main menu: %.1f MB resident\n", residentMb());

  double endOfRound[kRounds] = {};
  for (int round = 0; round < kRounds; ++round) {
    for (int32_t level = 0; level < demo::kLevelCount; ++level) {
      if (!playNight(level)) {
        std::printf("round %d, level %d did not start\n", round + 1, level);
        return 1;
      }
      const double mb = residentMb();
      std::printf("round %d, night %d (%s): %.1f MB resident, %d MIDI synthesizers\n", round + 1, level + 1,
                  demo::nightOfLevel(level).place, mb, platform::synthesizersAlive());
      std::fflush(stdout);
      endOfRound[round] = mb;
    }
  }
  const double growth = endOfRound[kRounds - 1] - endOfRound[0];
  std::printf("second round adds %.2f MB (after round one %.1f MB, after round two %.1f MB) / goal %.1f MB = %.2f "
              "(goal <= 1.00)\n",
              growth, endOfRound[0], endOfRound[kRounds - 1], kGoalMb, growth / kGoalMb);
  getRuntime()->stop();
  return 0;
}
