// Typed arrays decoded from a byte stream.
#include <cstddef>
#include <cstdint>

#include "device/io/java_io_ByteArrayInputStream.h"
#include "game/framework/CGame.h"
#include "tests/fuzz/game_data_fuzz.h"

// Each input is wrapped as a byte stream and decoded once as a typed array, with the result
// discarded.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gameDataFuzzStart();
  auto* in = newInstance<java_io_ByteArrayInputStream>(fuzzInputBytes(data, size));
  // A null stream skips the decode, but the start and end calls still run as a pair.
  if (in) CGame::readTypedArray(in);
  gameDataFuzzEnd();
  return 0;
}
