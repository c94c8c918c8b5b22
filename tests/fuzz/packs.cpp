// Resource packs from a byte-array source: the header, the offset tables,
// every entry read forwards (stored or decompressed) and decoded as a typed
// array backwards.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/statics.h"
#include "core/string.h"
#include "core/threads.h"
#include "game/framework/CGame.h"
#include "tests/fuzz/game_data_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gameDataFuzzStart();
  CGame_Statics& game = getStaticClass()->CGame;
  game.pack.packName = nullptr;
  game.pack.packSource = CGame::kPackSourceBytes;
  CGame::packOpen(newStringFromCString("fuzz"), fuzzInputBytes(data, size), 0);
  currentThreadState()->pendingException = nullptr;
  int32_t entries = std::min<int32_t>(game.pack.packEntryCount, 48);
  for (int32_t i = 0; i < entries; ++i) {
    CGame::packReadEntry(i);
    currentThreadState()->pendingException = nullptr;
  }
  for (int32_t i = entries - 1; i >= 0; --i) {
    CGame::packReadArray(i);
    currentThreadState()->pendingException = nullptr;
  }
  gameDataFuzzEnd();
  return 0;
}
