// The cinematic tracks over any cinematic section: the bytes are read as the
// level's path and cinematic sections, then every cinematic is begun and
// played (at most 400 frames of each) over a fixed level of one actor of
// each type a track treats specially (a zone, a guard, the hero, a door
// strip, an indicator, a block, a conversation trigger, a lift, a watcher,
// a zone by animation, a key prompt) and actor ids the level does not have.
// The first is skipped at once, the second stopped by a restart halfway,
// the others stopped after their frames; the skip key is pressed now and then.
#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "core/threads.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/fuzz/actor_fuzz_world.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/game_data_fuzz.h"
#include "tests/support/actor_writers.h"
#include "tests/support/map_writers.h"

namespace {

constexpr int32_t kTypes = 125;
constexpr int32_t kMaxFrames = 400;

testdata::ActorRecord record(int16_t type, int16_t x, int16_t y, int16_t anim = 0,
                             std::vector<int16_t> params = {}) {
  testdata::ActorRecord r;
  r.type = type;
  r.fixed = {0x08, -1, anim, x, y, -10, -20, 10, 0};
  r.params = std::move(params);
  return r;
}

// The fixed level's actor section.
ByteArray* levelActors() {
  testdata::ActorBlock block;
  block.records = {record(4, 100, 200),  record(9, 200, 439),  record(7, 300, 439), record(99, 400, 439),
                   record(121, 120, 100, 0, {1, 2, 3}), record(68, 500, 439), record(120, 150, 439),
                   record(52, 600, 439, 0, {0}), record(12, 250, 100), record(5, 50, 50, 5), record(48, 80, 80)};
  block.secondCount = static_cast<int16_t>(block.records.size());
  testdata::Bytes bytes;
  testdata::putActorBlock(bytes, block);
  return fuzzBytesOf(bytes);
}

void start() {
  static bool started = false;
  if (started) return;
  started = true;
  startActorWorld();
  setActorTypeTables(
      kTypes, [](int32_t) -> int8_t { return 30; }, [](int32_t) -> int8_t { return 0; });
  // A 30 x 15 map with a floor and a row of footprints above it.
  layOutWorldMap([](testdata::MapLayer& collision) {
    for (int col = 0; col < 30; ++col) {
      collision.at(col, 11) = 1;
      collision.at(col, 10) = 0x40;
    }
  });
}

void dropPending() { currentThreadState()->pendingException = nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  start();
  CGame_Statics& c = getStaticClass()->CGame;
  c.data.dataBytes = levelActors();
  c.data.dataLength = c.data.dataBytes->length;
  c.data.dataPos = 0;
  CActor::loadActors();
  dropPending();

  // As the level loading does: the paths and cinematics after the actors,
  // then the level start.
  ByteArray* bytes = fuzzInputBytes(data, size);
  c.data.dataBytes = bytes;
  c.data.dataLength = bytes ? bytes->length : 0;
  c.data.dataPos = 0;
  CGame::readPathsAndCinematics();
  dropPending();
  CActor::initAll();
  CActor::saveAllStates();

  const int32_t count = c.loading.cinematicIds ? c.loading.cinematicIds->length : 0;
  for (int32_t k = 0; k < count && k < 6; ++k) {
    c.screens.cinematicTrack = k;
    c.screens.cinematicFrame = 0;
    c.ingame.cinematicStarter = 0;
    CGame::beginCinematic();
    c.ingame.cinematicSkip = k == 0 ? 2 : 1;
    if (k == 0) CGame::skipCinematic();
    for (int32_t f = 0; f < kMaxFrames && c.screens.cinematicTrack >= 0 && c.screens.cinematicFrame >= 0; ++f) {
      c.keys.keysPressed = (f % 7 == 6) ? 1u << 19 : 0;
      if (c.ingame.cinematicSkip == 2) c.ingame.cinematicSkip = 1;
      CGame::stepCinematic(c.camera.cameraX, c.camera.cameraY);
      CGame::updateCamera(false);
      if (k == 1 && f == 10) CActor::restartFromCheckpoint();
    }
    if (c.screens.cinematicTrack >= 0) CGame::stopCinematic(false);
  }
  c.keys.keysPressed = 0;

  CActor::releaseAll();
  c.loading.paths = nullptr;
  c.loading.cinematicIds = nullptr;
  c.loading.cinematicTrackValues = nullptr;
  c.loading.cinematicKeys = nullptr;
  c.screens.cinematicTrack = -1;
  c.screens.cinematicFrame = -1;
  c.data.dataBytes = nullptr;
  c.data.dataLength = 0;
  c.data.dataPos = 0;
  gameDataFuzzEnd();
  return 0;
}
