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

// Level-object types: 7 the hero, 9 a guard (interactive: flag 0x01),
// 58 the key card (an item-9 pick-up), 89 a door, 71 a two-condition
// trigger, 5 a zone whose animation chooses its effect (4: the level's end),
// 46 a collectable (a ledger page: the results' and the records' items).
constexpr int16_t kHeroType = 7;
constexpr int16_t kGuardType = 9;
constexpr int16_t kKeyType = 58;
constexpr int16_t kDoorType = 89;
constexpr int16_t kTriggerType = 71;
constexpr int16_t kZoneType = 5;
constexpr int16_t kCollectableType = 46;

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
    "........WLWDW..........WDWLWW..........C",
    "C.......WWWWW..........WWWWWW..........C",
    "=======================================>",
    "WWLWWWDWWWWLWWWWWDWWWWLWWWWWWDWWWWLWWWWW",
    "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
};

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
  // paint at layer 50; doors behind the people, the key card in front.
  for (int type = 0; type < kTypeCount; ++type) {
    t.types.unused.push_back(static_cast<int8_t>(type));
    int layer = 50;
    if (type == kDoorType) layer = 30;
    if (type == kKeyType) layer = 70;
    t.types.layers.push_back(static_cast<int8_t>(layer));
    t.types.flags.push_back(static_cast<int8_t>(type == kGuardType ? 1 : 0));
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

// Level 0, actor ids in record order: 0 the hero, 1 the guard, 2 the key
// card, 3 the door, 4 the trigger that opens the door, 5 the level's end,
// 6 and 7 the level's two ledger pages (the game counts two collectables
// in this level): one on the way east, one behind the hero's start.
// The hero starts at the roof's west end; the guard walks its beat between
// columns 11 and 20 (path 0, looping), waiting at each end; the key card
// lies on the way; the door at column 31 shuts the roof's east end until
// the hero, holding the card, walks up to it; beyond it the level ends.
Bytes levelData(int32_t level) {
  (void)level;
  testdata::LevelData l;
  l.headerA = 0;
  l.headerShorts = {0, 0, 0};
  const int16_t floor = 9 * kTile;  // feet on the roof
  auto column = [](int c) { return static_cast<int16_t>(c * kTile + kTile / 2); };
  // fixed: flags (0x08 visible, 0x01 facing left), sprite slot, animation,
  // x, y, zone left, top, right, bottom (relative to x, y); then the
  // parameters of the type.
  auto record = [](int16_t type, std::array<int16_t, 9> fixed, std::vector<int16_t> params) {
    testdata::ActorRecord r;
    r.type = type;
    r.fixed = fixed;
    r.params = std::move(params);
    return r;
  };
  // The hero starts standing (animation 54), not in the raised-weapon
  // stance (0), where the action key fires whatever he holds.
  const testdata::ActorRecord hero = record(kHeroType, {8, 30, 54, column(2), floor - 1, -20, -80, 20, 0}, std::vector<int16_t>(8, 0));
  // A patrolling guard: kind 0, path slot 1 = path 0, taken down at once
  // (parameter 2 = 0), sprite mapping 0.
  const testdata::ActorRecord guard = record(kGuardType, {8, 31, 0, column(11), floor - 1, -20, -80, 20, 0}, {0, 0, 0, 0});
  const testdata::ActorRecord key = record(kKeyType, {8, 32, 2, column(7), floor - 1, -20, -40, 20, 0}, {});
  const testdata::ActorRecord door = record(kDoorType, {8, 32, 4, column(31), floor - 1, -40, -120, 40, 0}, {});
  // Opens the door (command 2 to actor 3) in the frame the key card is
  // taken (condition 3: actor 2 done) while the hero (actor 0) is in the
  // zone before the door (condition 1).
  const testdata::ActorRecord opener =
      record(kTriggerType, {0, -1, 0, column(27), floor - 1, -120, -120, 40, 0}, {2, 3, 0, 1, 0, 3, 0, -1, 2, 0});
  const testdata::ActorRecord exit = record(kZoneType, {0, -1, 4, column(36), floor - 1, -60, -120, 60, 0}, {});
  const testdata::ActorRecord page = record(kCollectableType, {8, 32, 0, column(5), floor - 1, -20, -40, 20, 0}, {});
  const testdata::ActorRecord hiddenPage = record(kCollectableType, {8, 32, 0, column(1), floor - 1, -20, -40, 20, 0}, {});
  l.actors.records = {hero, guard, key, door, opener, exit, page, hiddenPage};
  // The guard's beat: walk east (action 0) from column 11 to 20, stand
  // there (action 4, 40 frames), walk west back to column 11, stand again;
  // the path loops to its first node.
  auto node = [](int16_t x, int16_t y, uint8_t action, uint8_t wait) {
    std::array<uint8_t, 8> n{};
    n[0] = static_cast<uint8_t>(x >> 8);
    n[1] = static_cast<uint8_t>(x);
    n[2] = static_cast<uint8_t>(y >> 8);
    n[3] = static_cast<uint8_t>(y);
    n[4] = action;
    n[5] = wait;
    n[7] = 0xFF;  // no actor
    return n;
  };
  const int16_t feet = floor - 1;
  l.paths = {{node(column(11), feet, 0, 0), node(column(20), feet, 4, 40), node(column(20), feet, 0, 0),
              node(column(11), feet, 4, 40)}};
  l.endByte = 0;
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
    texts.stored(testdata::textPack(static_cast<uint8_t>(levelTextSlot(lv) + 1), levelTexts(lv)));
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
