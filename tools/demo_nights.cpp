// Which night each level plays, and the level sprites and palette masks
// that follow from it.
#include "tools/demo_nights.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace demo {

// The actors are painted from layer 90 (furthest back) to 10 (in front);
// the hero comes after 90 while hidden (plane 1) and after 70 in the open
// (plane 2). So the furniture he walks past or works at (terminals,
// grilles, pick-ups, cabinets, the lift's cab) is at 90, what he hides
// behind at 70, the guards at 50, the doors at 30; most other objects take
// 50. The key card lies in front of the people it is hidden from (70).
int8_t typeLayer(int32_t kind) {
  switch (kind) {
    case 16:  // hiding spot
    case type::kKey:
      return 70;
    case 52:  // lift
    case 63:  // passage
    case 69:  // container opened by the act button
    case 86:  // object opened by pressing the act button fast
    case 73:  // supply object and timed terminal
    case 77:  // item-4 pick-up
    case 85:  // minigame terminal
    case 98:  // terminal picture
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

void placeViewRegions(std::vector<testdata::ActorRecord>& records, int16_t lookAhead) {
  // A region given by the block it starts at, the blocks it spans across
  // and down; its parameters are its height and width in blocks. It is
  // placed at its block's middle.
  auto region = [](int32_t block, int32_t across, int16_t down) {
    const auto x = static_cast<int16_t>(block * kCameraBlockWidth + kCameraBlockWidth / 2);
    const auto y = static_cast<int16_t>(kCameraBlockHeight / 2);
    return actorRecord(kCameraRegionType, {0, -1, 0, x, y, 0, 0, 0, 0}, {down, static_cast<int16_t>(across)});
  };
  const int32_t lastBlock = (kMapColumns * kTile - 1) / kCameraBlockWidth;
  records.push_back(region(0, lastBlock + 1, lookAhead));
  records.push_back(region(0, 1, 1));
  records.push_back(region(lastBlock, 1, 1));
}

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
    case 2:
      return courtyardNight();
    case 3:
      return vaultNight();
    case 4:
      return yardNight();
    case 5:
      return meetingNight();
    case 6:
      return serverRoomNight();
    case 7:
      return docksNight();
    case 8:
      return towerNight();
    default:
      return rooftopNight();
  }
}

namespace {

int32_t tileSlot(int32_t level, bool foreground) {
  const TileSlots& t = kLevelTileSlots[static_cast<size_t>(level)];
  return foreground ? t.front : t.back;
}

TileSet tilesOf(const Night& night, bool foreground) {
  return foreground ? night.frontTiles() : night.backTiles();
}

// A night's tiles in a slot's set, from frame base on.
struct PlacedTiles {
  const Night* night;
  bool foreground;
  uint16_t base;
};

// Every tile slot's nights, in the order of their first level there. A
// night that plays a second level whose slot would put its tiles at another
// frame (one standing in for a night not made yet) keeps them out of that
// slot: its map names its tiles from the base of its first level.
std::vector<std::pair<int32_t, std::vector<PlacedTiles>>> tileLayout() {
  std::vector<std::pair<int32_t, std::vector<PlacedTiles>>> slots;
  std::vector<size_t> used;
  std::vector<PlacedTiles> first;
  for (int32_t level = 0; level < kLevelCount; ++level) {
    const Night& night = nightOfLevel(level);
    for (bool foreground : {false, true}) {
      const int32_t slot = tileSlot(level, foreground);
      size_t i = 0;
      while (i < slots.size() && slots[i].first != slot) ++i;
      if (i == slots.size()) {
        slots.push_back({slot, {}});
        used.push_back(0);
      }
      auto& list = slots[i].second;
      auto same = [&](const PlacedTiles& p) { return p.night == &night && p.foreground == foreground; };
      if (std::any_of(list.begin(), list.end(), same)) continue;
      const auto at = static_cast<uint16_t>(used[i]);
      auto known = std::find_if(first.begin(), first.end(), same);
      if (known != first.end() && known->base != at) continue;
      if (known == first.end()) first.push_back({&night, foreground, at});
      list.push_back({&night, foreground, at});
      used[i] += tilesOf(night, foreground).tiles.size();
      if (used[i] > testdata::map::kNoTile) throw std::logic_error("tile slot " + std::to_string(slot) + " is full");
    }
  }
  return slots;
}

// A slot's tile set: the tiles of each night in turn, one frame and one
// animation each, every night's colours after the ones before.
Bytes tileSetSprite(const std::vector<PlacedTiles>& nights) {
  SpriteBuilder b;
  b.palette = {0x00000000u};
  for (const PlacedTiles& p : nights) {
    TileSet set = tilesOf(*p.night, p.foreground);
    const size_t offset = b.palette.size() - 1;
    if (set.palette.empty() || offset + set.palette.size() > 256) {
      throw std::logic_error(std::string("the colours of ") + p.night->place + "'s tiles do not fit their slot");
    }
    b.palette.insert(b.palette.end(), set.palette.begin() + 1, set.palette.end());
    for (Indexed& tile : set.tiles) {
      for (uint8_t& v : tile.px) {
        if (v >= set.palette.size()) throw std::logic_error(std::string(p.night->place) + "'s tiles use a colour outside their palette");
        if (v != 0) v = static_cast<uint8_t>(v + offset);
      }
      testdata::SpriteFrame fr;
      fr.fmodules.push_back({b.module(tile), 0, 0, 0});
      b.file.frames.push_back(fr);
    }
  }
  for (size_t f = 0; f < b.file.frames.size(); ++f) b.anim({{static_cast<int>(f), 1}});
  return b.build();
}

}  // namespace

uint16_t tileBase(const Night& night, bool foreground) {
  for (int32_t level = 0; level < kLevelCount; ++level) {
    if (&nightOfLevel(level) != &night) continue;
    const int32_t slot = tileSlot(level, foreground);
    for (const auto& [s, list] : tileLayout()) {
      if (s != slot) continue;
      for (const PlacedTiles& p : list) {
        if (p.night == &night && p.foreground == foreground) return p.base;
      }
    }
  }
  throw std::logic_error(std::string(night.place) + " plays no level");
}

std::vector<Bytes> levelSprites() {
  std::vector<Bytes> s(kSlotCount - kLevelSpriteBase);
  std::vector<const Night*> owner(s.size(), nullptr);
  // A slot holds one sprite for every level: two nights that would put
  // different sprites into one slot, or a night's sprite in a slot of map
  // tiles, are a fault of the demo's tables.
  static const Night tiles{"the map tiles", nullptr, nullptr, nullptr, nullptr, nullptr};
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
  for (const auto& [slot, nights] : tileLayout()) put(slot, tiles, tileSetSprite(nights));
  for (int32_t level = 0; level < kLevelCount; ++level) {
    const Night& night = nightOfLevel(level);
    for (auto& [slot, bytes] : night.sprites()) put(slot, night, std::move(bytes));
  }
  for (int32_t level = 0; level < kLevelCount; ++level) {
    const Night& night = nightOfLevel(level);
    for (int32_t slot : night.borrowed) {
      const auto i = static_cast<size_t>(slot - kLevelSpriteBase);
      if (i >= s.size() || !owner[i] || owner[i] == &night || owner[i] == &tiles) {
        throw std::logic_error(std::string(night.place) + " borrows sprite slot " + std::to_string(slot) +
                               ", which no other night's sprite fills");
      }
    }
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
  for (int32_t slot : night.borrowed) masks[static_cast<size_t>(slot)] = 1;
  return masks;
}

}  // namespace demo
