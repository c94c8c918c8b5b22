// The level objects' readers over the data buffer: the per-type tables from
// the start of the input, then the object block from where they stopped.
#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "core/threads.h"
#include "game/actors/CActor.h"
#include "game/framework/CGame.h"
#include "tests/fuzz/game_data_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gameDataFuzzStart();
  CGame_Statics::DataBuffer& d = getStaticClass()->CGame.data;
  ByteArray* bytes = fuzzInputBytes(data, size);
  d.dataBytes = bytes;
  d.dataLength = bytes ? bytes->length : 0;
  d.dataPos = 0;
  CActor::loadTypeTables();
  currentThreadState()->pendingException = nullptr;
  CActor::loadActors();
  d.dataBytes = nullptr;
  d.dataLength = 0;
  d.dataPos = 0;
  gameDataFuzzEnd();
  return 0;
}
