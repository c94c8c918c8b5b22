// Which night each level plays, and the level sprites and palette masks
// that follow from it.
#include "tools/demo_nights.h"

#include <stdexcept>
#include <string>

namespace demo {

// The actors are painted from layer 90 (furthest back) to 10 (in front);
// the hero comes after 90 while hidden (plane 1) and after 70 in the open
// (plane 2). So the furniture he walks past (terminals, grilles, pick-ups,
// the lift's cab) is at 90, what he hides behind at 70, the guards at 50,
// the doors at 30; most other objects take 50. The key card lies in front
// of the people it is hidden from (70).
int8_t typeLayer(int32_t kind) {
  switch (kind) {
    case 16:  // hiding spot
    case type::kKey:
      return 70;
    case 52:  // lift
    case 63:  // passage
    case 73:  // supply object and timed terminal
    case 77:  // item-4 pick-up
    case 85:  // minigame terminal
      return 90;
    case type::kDoor:
      return 30;
    default:
      return 50;
  }
}

// Only the guards are interactive (flag 0x01: the hero's takedowns and the
// alarm search them).
int8_t typeFlags(int32_t kind) { return kind == type::kGuard ? 1 : 0; }

MapLayers mapFromRows(const char* const (&rows)[kMapRows], uint16_t backFill, std::initializer_list<MapKey> keys) {
  MapLayers m{testdata::MapLayer::filled(kMapColumns, kMapRows, backFill),
              testdata::MapLayer::filled(kMapColumns, kMapRows, testdata::map::kNoTile),
              testdata::MapLayer::filled(kMapColumns, kMapRows, testdata::map::kEmpty)};
  m.front.flags = 1;
  m.collision.flags = 2;
  for (int row = 0; row < kMapRows; ++row) {
    for (int col = 0; col < kMapColumns; ++col) {
      for (const MapKey& k : keys) {
        if (k.symbol != rows[row][col]) continue;
        if (k.back) m.back.at(col, row) = *k.back;
        if (k.front) m.front.at(col, row) = *k.front;
        if (k.collision) m.collision.at(col, row) = *k.collision;
        break;
      }
    }
  }
  return m;
}

Bytes MapLayers::build() const {
  testdata::MapData map;
  map.layers = {back, front, collision};
  return testdata::buildMap(map);
}

const Night& nightOfLevel(int32_t level) {
  switch (level) {
    case 1:
      return officeNight();
    case 3:
      return vaultNight();
    case 4:
    case 8:
      return yardNight();
    default:
      return rooftopNight();
  }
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
    // Level 7 draws its background from the yard's set and its foreground
    // from level 2's: it puts no tile set of its own.
    if (level != 7) {
      put(kLevelTileSlots[level].back, night, night.backTiles());
      put(kLevelTileSlots[level].front, night, night.frontTiles());
    }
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
