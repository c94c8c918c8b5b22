// Compressed entries: the input is one LZMA-alone entry (header and stream).
#include <cstddef>
#include <cstdint>

#include "core/statics.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "game/framework/CGame.h"
#include "tests/fuzz/game_data_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gameDataFuzzStart();
  auto* in = newInstance<java_io_ByteArrayInputStream>(fuzzInputBytes(data, size));
  if (in) CGame::lzmaUnpack(in, static_cast<int32_t>(size));
  getStaticClass()->CGame.pack.lzmaOutput = nullptr;
  gameDataFuzzEnd();
  return 0;
}
