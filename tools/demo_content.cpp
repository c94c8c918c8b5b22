// The demo's tables, map and level, and the archive that holds them with
// the texts, pictures, fonts and sounds.
#include "tools/demo_content.h"

#include <cmath>

#include "tests/support/actor_writers.h"
#include "tests/support/level_writers.h"
#include "tests/support/map_writers.h"
#include "tests/support/pack_writers.h"

namespace demo {

namespace {

// Level-object types: 7 the hero, 9 a guard; doors and pick-ups are
// interactive (flag 0x01).
constexpr int16_t kHeroType = 7;
constexpr int16_t kGuardType = 9;
constexpr int16_t kDoorType = 20;
constexpr int16_t kPickUpType = 30;

// Map tiles: background frames of slot 93, foreground frames of slot 94.
enum : uint16_t { kSky = 0, kStar, kLitWindow, kDarkWindow, kWall };
enum : uint16_t { kRoof = 0, kRoofEdge, kChimney, kCrate };
constexpr uint16_t kSolid = 1;  // collision layer: a cell one cannot pass

// The rooftop, row by row: '.' sky, '*' star, 'W' wall, 'L' lit window,
// 'D' dark window in the background; '=' roof, '>' roof edge, 'C'
// chimney, 'B' crate in the foreground (on a wall background).
const char* const kRooftop[kMapRows] = {
    ".....*..........*.........*.......*.....",
    "..*.........*.........*........*........",
    ".........*.........*........*.......*...",
    "....*.........*.........*.........*.....",
    "..........*.........*........*..........",
    "...*................................*...",
    "........WWWWW..........WWWWWW...........",
    "........WLWDW....C.....WDWLWW......C....",
    "........WWWWW....C...B.WWWWWW..B...C....",
    "=======================================>",
    "WWLWWWDWWWWLWWWWWDWWWWLWWWWWWDWWWWLWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
};

void putBE16(Bytes& out, int32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

}  // namespace

Bytes bootTables() {
  testdata::BootTables t;
  t.slotCount = kSlotCount;
  t.levelSpriteBase = kLevelSpriteBase;
  for (int32_t level = 0; level < kLevelCount; ++level) {
    t.mapEntries.push_back(static_cast<uint8_t>(level));
    t.masks.push_back(spriteMasks(level));
  }
  // Per type: the unused table, the paint layer, the flags. Most objects
  // paint at layer 50; doors behind the people, pick-ups in front.
  for (int type = 0; type < kTypeCount; ++type) {
    t.types.unused.push_back(static_cast<int8_t>(type));
    int layer = 50;
    int flags = 0;
    if (type == kDoorType) {
      layer = 30;
      flags = 1;
    } else if (type == kPickUpType) {
      layer = 70;
      flags = 1;
    }
    t.types.layers.push_back(static_cast<int8_t>(layer));
    t.types.flags.push_back(static_cast<int8_t>(flags));
  }
  return testdata::buildBootTables(t);
}

// Sine of 0..90 degrees with 256 = 1.0, then the tangent of 0..89 degrees
// times 65536 (entry 0 unused), big-endian 32-bit.
Bytes trigTables() {
  Bytes out;
  const double rad = std::acos(-1.0) / 180.0;
  for (int i = 0; i <= 90; ++i) testdata::putI32(out, static_cast<int32_t>(std::lround(256.0 * std::sin(i * rad))));
  for (int i = 0; i < 90; ++i) testdata::putI32(out, static_cast<int32_t>(std::lround(65536.0 * std::tan(i * rad))));
  return out;
}

Bytes levelMap(int32_t level) {
  (void)level;
  testdata::MapData map;
  testdata::MapLayer back = testdata::MapLayer::filled(kMapColumns, kMapRows, kSky);
  testdata::MapLayer front = testdata::MapLayer::filled(kMapColumns, kMapRows, testdata::map::kNoTile);
  testdata::MapLayer collision = testdata::MapLayer::filled(kMapColumns, kMapRows, testdata::map::kEmpty);
  front.flags = 1;
  collision.flags = 2;
  for (int row = 0; row < kMapRows; ++row) {
    for (int col = 0; col < kMapColumns; ++col) {
      const char c = kRooftop[row][col];
      uint16_t& b = back.at(col, row);
      uint16_t& f = front.at(col, row);
      switch (c) {
        case '*':
          b = kStar;
          break;
        case 'W':
          b = kWall;
          break;
        case 'L':
          b = kLitWindow;
          break;
        case 'D':
          b = kDarkWindow;
          break;
        case '=':
          b = kWall;
          f = kRoof;
          break;
        case '>':
          b = kWall;
          f = kRoofEdge;
          break;
        case 'C':
          f = kChimney;
          break;
        case 'B':
          f = kCrate;
          break;
        default:
          break;
      }
      if (c == '=' || c == '>' || c == 'C' || c == 'B' || row >= 10) collision.at(col, row) = kSolid;
    }
  }
  map.layers = {back, front, collision};
  return testdata::buildMap(map);
}

Bytes levelData(int32_t level) {
  (void)level;
  testdata::LevelData l;
  l.headerA = 0;
  l.headerShorts = {0, 0, 0};
  const int16_t floor = 9 * kTile;  // feet on the roof
  const int16_t width = kMapColumns * kTile;
  const int16_t height = kMapRows * kTile;
  // fixed: flags (0x08 visible, 0x01 zone given facing left), sprite slot,
  // animation, x, y, zone left, top, right, bottom.
  testdata::ActorRecord hero;
  hero.type = kHeroType;
  hero.fixed = {8, 30, 0, 2 * kTile, floor, 0, 0, width, height};
  hero.params = std::vector<int16_t>(8, 0);
  testdata::ActorRecord guard;
  guard.type = kGuardType;
  guard.fixed = {9, 31, 0, 20 * kTile, floor, 14 * kTile, 6 * kTile, 30 * kTile, floor};
  guard.params = std::vector<int16_t>(8, 0);
  testdata::ActorRecord key;
  key.type = kPickUpType;
  key.fixed = {8, 32, 2, 27 * kTile, floor - 10, 27 * kTile - 10, floor - 20, 27 * kTile + 10, floor};
  key.params = std::vector<int16_t>(4, 0);
  testdata::ActorRecord door;
  door.type = kDoorType;
  door.fixed = {8, 32, 0, 38 * kTile, floor, 38 * kTile - 20, floor - 80, 38 * kTile + 20, floor};
  door.params = std::vector<int16_t>(4, 0);
  l.actors.records = {door, key, guard, hero};
  // The guard's beat: one path of two nodes (x, y as 16-bit values, then
  // four bytes of waiting time and flags).
  std::array<uint8_t, 8> west{};
  std::array<uint8_t, 8> east{};
  Bytes node;
  putBE16(node, 15 * kTile);
  putBE16(node, floor);
  std::copy(node.begin(), node.end(), west.begin());
  node.clear();
  putBE16(node, 29 * kTile);
  putBE16(node, floor);
  std::copy(node.begin(), node.end(), east.begin());
  west[4] = east[4] = 30;
  l.paths = {{west, east}};
  return testdata::levelData(l);
}

std::vector<Resource> resources() {
  std::vector<Resource> r;
  auto add = [&](std::u16string name, Bytes bytes) { r.emplace_back(std::move(name), std::move(bytes)); };
  auto numbered = [](int32_t constant, int32_t n) {
    const std::string digits = std::to_string(n);
    return constantName(constant) + std::u16string(digits.begin(), digits.end());
  };
  const std::u16string separator = constantName(169);

  add(u"constants.bin", testdata::constantsBin(constants()));
  add(u"app.jad", testdata::appJad(appProperties()));
  add(constantName(106), bootTables());
  add(constantName(107), trigTables());

  // Sprites: the shared ones in file 0, the level ones in file 0 of their own.
  const std::vector<Bytes> shared = sharedSprites();
  testdata::IndexedSet sharedSet = testdata::indexedSet(shared, std::vector<uint8_t>(shared.size(), 0));
  add(constantName(108), sharedSet.index);
  for (auto& [n, bytes] : sharedSet.files) add(numbered(121, n), bytes);
  const std::vector<Bytes> level = levelSprites();
  testdata::IndexedSet levelSet = testdata::indexedSet(level, std::vector<uint8_t>(level.size(), 0));
  add(constantName(116), levelSet.index);
  for (auto& [n, bytes] : levelSet.files) add(numbered(120, n), bytes);

  const MenuTables menus = menuTables();
  add(constantName(109), testdata::menuTables(menus.menus, menus.items));
  testdata::PackWriter charMap;
  charMap.stored(testdata::typedInts(fontCharMap(), 4));
  for (auto& [name, bytes] : charMap.build(constantName(110), separator)) add(name, bytes);

  testdata::PackWriter texts;
  texts.compressed(testdata::textPack(0, generalTexts()));
  for (int32_t lv = 0; lv < kLevelCount; ++lv) {
    texts.stored(testdata::textPack(static_cast<uint8_t>(lv + 1), levelTexts(lv)));
  }
  for (auto& [name, bytes] : texts.build(constantName(119), separator)) add(name, bytes);
  add(constantName(122), testdata::stringTable(stringTable()));

  add(constantName(111), titlePicture());
  add(constantName(112), splashPicture());

  std::vector<Bytes> maps;
  std::vector<Bytes> levels;
  for (int32_t lv = 0; lv < kLevelCount; ++lv) {
    maps.push_back(levelMap(lv));
    levels.push_back(levelData(lv));
  }
  testdata::IndexedSet mapSet = testdata::indexedSet(maps, std::vector<uint8_t>(maps.size(), 0));
  add(constantName(114), mapSet.index);
  for (auto& [n, bytes] : mapSet.files) add(numbered(115, n), bytes);
  testdata::IndexedSet levelDataSet = testdata::indexedSet(levels, std::vector<uint8_t>(levels.size(), 0));
  add(constantName(117), levelDataSet.index);
  for (auto& [n, bytes] : levelDataSet.files) add(numbered(118, n), bytes);

  testdata::PackWriter soundPack;
  for (const Bytes& clip : sounds()) soundPack.stored(clip);
  add(constantName(0), soundPack.buildSingle());
  add(constantName(9), promotionData());
  return r;
}

Bytes archive() {
  testdata::ArchiveWriter writer;
  for (const auto& [name, bytes] : resources()) writer.add(name, bytes);
  return writer.build();
}

}  // namespace demo
