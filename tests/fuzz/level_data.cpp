// The level data as the loading steps read it through the data buffer, one
// part after the other from where the previous one stopped: the boot tables,
// the map header and its layers, the level header, the level-object block,
// the paths and the cinematics.
#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "core/threads.h"
#include "game/actors/CActor.h"
#include "game/framework/CGame.h"
#include "tests/fuzz/game_data_fuzz.h"

namespace {

void dropPending() { currentThreadState()->pendingException = nullptr; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gameDataFuzzStart();
  CGame_Statics& g = getStaticClass()->CGame;
  ByteArray* bytes = fuzzInputBytes(data, size);
  g.data.dataBytes = bytes;
  g.data.dataLength = bytes ? bytes->length : 0;
  g.data.dataPos = 0;
  g.loading.currentLevel = 0;

  CGame::readBootTables();
  dropPending();
  CGame::readMapHeader();
  dropPending();
  for (int32_t i = 0; i < CGame::kMapLayerSteps; ++i) {
    CGame::readMapLayer(i);
    dropPending();
  }
  CGame::readLevelHeader();
  dropPending();
  CActor::loadActors();
  dropPending();
  CGame::readPathsAndCinematics();
  dropPending();

  CGame::releaseMap();
  g.loading.paths = nullptr;
  g.loading.cinematicIds = nullptr;
  g.loading.cinematicTrackValues = nullptr;
  g.loading.cinematicKeys = nullptr;
  g.screens.sprites = nullptr;
  g.spriteSlots.levelMapEntry = nullptr;
  g.spriteSlots.spriteMasks = nullptr;
  g.spriteSlots.loadedSpriteMasks = nullptr;
  g.data.dataBytes = nullptr;
  g.data.dataLength = 0;
  g.data.dataPos = 0;
  gameDataFuzzEnd();
  return 0;
}
