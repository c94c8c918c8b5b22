/*
 * Sets up the game-data statics once behind a static flag: the runtime, a 170-entry constant pool
 * holding three strings kept from the collector, then CGame's data and text statics after the pool
 * is filled. gameDataFuzzEnd clears the pending exception both before and after closing the pack,
 * so neither the close nor the next input sees a leftover one.
 */
#include "tests/fuzz/game_data_fuzz.h"

#include <cstring>
#include <initializer_list>
#include <utility>

#include "core/array.h"
#include "core/statics.h"
#include "core/string.h"
#include "core/threads.h"
#include "game/framework/CGame.h"
#include "tests/fuzz/fuzz_support.h"

void gameDataFuzzStart() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  fuzzStartRuntime();
  StaticClass* statics = getStaticClass();
  statics->constantPool = newObjectArray(nullptr, 170);
  for (auto [index, text] : {std::pair{1, ""}, {56, "UTF-8"}, {169, "_"}}) {
    String* s = newStringFromCString(text);
    s->collectable = 0;
    statics->constantPool->elements()[index] = s;
  }
  CGame::staticInitDataAndText();
}

ByteArray* fuzzInputBytes(const uint8_t* data, size_t size) {
  ByteArray* bytes = newByteArray(static_cast<int32_t>(size));
  // An empty input gives a zero-length array with no copy, and a failed allocation returns null.
  if (bytes && size > 0) std::memcpy(bytes->elements(), data, size);
  return bytes;
}

void gameDataFuzzEnd() {
  currentThreadState()->pendingException = nullptr;
  CGame::packClose();
  getStaticClass()->CGame.pack.packName = nullptr;
  currentThreadState()->pendingException = nullptr;
  fuzzCollect();
}
