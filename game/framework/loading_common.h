#pragma once
// Small helpers shared by the loading steps, the loading screens and the
// saved progress.
#include <string>

#include "core/array.h"
#include "core/statics.h"
#include "core/string.h"
#include "game/framework/ASpriteEx.h"

namespace loadingkit {

// The sprite of a slot; null for an empty slot or one the table lacks.
inline ASpriteEx* slotSprite(int32_t slot) {
  ObjectArray* sprites = getStaticClass()->CGame.screens.sprites;
  if (!sprites || slot < 0 || slot >= sprites->length) return nullptr;
  return static_cast<ASpriteEx*>(sprites->elements()[slot]);
}

// The low bytes of a text, for log lines.
inline std::string narrowText(String* s) {
  std::string out;
  for (int32_t i = 0; s && i < s->length(); ++i) out.push_back(static_cast<char>(s->units[i] & 0xFF));
  return out;
}

}  // namespace loadingkit
