// Which night each level plays, and the level sprites and palette masks
// that follow from it.
#include "tools/demo_nights.h"

#include <stdexcept>
#include <string>

namespace demo {

const Night& nightOfLevel(int32_t level) {
  (void)level;
  return rooftopNight();
}

std::vector<Bytes> levelSprites() {
  std::vector<Bytes> s(kSlotCount - kLevelSpriteBase);
  std::vector<const Night*> owner(s.size(), nullptr);
  // A slot holds one sprite for every level: two nights that would put
  // different sprites into one slot are a fault of the demo's tables.
  auto put = [&](int32_t slot, const Night& night, Bytes bytes) {
    const auto i = static_cast<size_t>(slot - kLevelSpriteBase);
    if (owner[i] && owner[i] != &night) {
      throw std::logic_error("sprite slot " + std::to_string(slot) + " is both " + owner[i]->place + "'s and " +
                             night.place + "'s");
    }
    owner[i] = &night;
    s[i] = std::move(bytes);
  };
  auto shared = [&](int32_t slot) -> Bytes& { return s[static_cast<size_t>(slot - kLevelSpriteBase)]; };
  shared(kHeroSlot) = heroSprite();
  shared(kGuardSlot) = guardSprite();
  shared(kPropsSlot) = propsSprite();
  for (int32_t level = 0; level < kLevelCount; ++level) {
    const Night& night = nightOfLevel(level);
    put(kLevelTileSlots[level].back, night, night.backTiles());
    put(kLevelTileSlots[level].front, night, night.frontTiles());
    for (auto& [slot, bytes] : night.sprites()) put(slot, night, std::move(bytes));
  }
  return s;
}

std::vector<int32_t> spriteMasks(int32_t level) {
  std::vector<int32_t> masks(kSlotCount, 0);
  for (int slot = 0; slot < kLevelSpriteBase; ++slot) masks[static_cast<size_t>(slot)] = 1;
  masks[5] = masks[6] = 3;  // both palettes of the fonts
  const Night& night = nightOfLevel(level);
  for (int32_t slot : {kHeroSlot, kGuardSlot, kPropsSlot, kLevelTileSlots[static_cast<size_t>(level)].back,
                       kLevelTileSlots[static_cast<size_t>(level)].front}) {
    masks[static_cast<size_t>(slot)] = 1;
  }
  for (const auto& [slot, bytes] : night.sprites()) masks[static_cast<size_t>(slot)] = 1;
  return masks;
}

}  // namespace demo
