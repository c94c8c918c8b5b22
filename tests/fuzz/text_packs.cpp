// Text packs parsed from a byte stream, then every text of the slot looked
// up, cached and released; the input also goes through the UTF-8 decoder.
#include <cstddef>
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "game/framework/CGame.h"
#include "tests/fuzz/game_data_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  gameDataFuzzStart();
  ByteArray* bytes = fuzzInputBytes(data, size);
  auto* in = newInstance<java_io_ByteArrayInputStream>(bytes);
  int32_t slot = in ? CGame::parseTextPack(in) : -1;
  CGame_Statics::Text& text = getStaticClass()->CGame.text;
  if (slot >= 0 && text.textSlotOfEntry) {
    for (int32_t i = 0; i <= CGame::kTextsPerSlot; ++i) CGame::lookupString(slot << CGame::kTextIdShift | i);
    CGame::cacheTextPack(slot);
    CGame::lookupString(slot << CGame::kTextIdShift);
    Array::setInt(text.textSlotOfEntry, 0, slot);
    CGame::releaseTextPack(0);
  }
  CGame::decodeUtf8(bytes, 0, static_cast<int32_t>(size));
  gameDataFuzzEnd();
  return 0;
}
