// The demo's tables and the archive that holds them with
// the nights (demo_nights.h), the texts, pictures, fonts and sounds.
#include "tools/demo_content.h"

#include <cmath>

#include "tests/support/actor_writers.h"
#include "tests/support/level_writers.h"
#include "tests/support/map_writers.h"
#include "tests/support/pack_writers.h"
#include "tools/demo_nights.h"

namespace demo {

// Fills the boot tables: 106 slots with level sprites from slot 30, one map entry per level naming
// its own map (level n on map n), each level's palette masks, and a layer and flags for each of
// the 120 kinds, then serialises them with buildBootTables.
Bytes bootTables() {
  testdata::BootTables t;
  t.slotCount = kSlotCount;
  t.levelSpriteBase = kLevelSpriteBase;
  for (int32_t level = 0; level < kLevelCount; ++level) {
    t.mapEntries.push_back(static_cast<uint8_t>(level));
    t.masks.push_back(spriteMasks(level));
  }
  // Per type: the unused table, the paint layer, the flags (demo_nights.cpp).
  for (int kind = 0; kind < kTypeCount; ++kind) {
    // The unused table holds each kind's own number; kinds run 0..119, so each fits in int8_t.
    t.types.unused.push_back(static_cast<int8_t>(kind));
    t.types.layers.push_back(typeLayer(kind));
    t.types.flags.push_back(typeFlags(kind));
  }
  return testdata::buildBootTables(t);
}

// Sine of 0..90 degrees with 256 = 1.0, then the tangent of 0..89 degrees
// times 65536 (entry 0 unused), big-endian 32-bit.
Bytes trigTables() {
  Bytes out;
  // Degrees to radians, with pi taken as acos(-1).
  const double rad = std::acos(-1.0) / 180.0;
  // 91 sine entries, rounded to nearest: 30 degrees gives lround(256 * 0.5) = 128, and 90 degrees
  // gives 256.
  for (int i = 0; i <= 90; ++i) testdata::putI32(out, static_cast<int32_t>(std::lround(256.0 * std::sin(i * rad))));
  // 90 tangent entries for 0..89 degrees: 0 gives 0 and 45 gives 65536.
  for (int i = 0; i < 90; ++i) testdata::putI32(out, static_cast<int32_t>(std::lround(65536.0 * std::tan(i * rad))));
  return out;
}

// Levels outside 1..8 fall to nightOfLevel's default, the rooftop night.
Bytes levelMap(int32_t level) { return nightOfLevel(level).map(); }

Bytes levelData(int32_t level) { return nightOfLevel(level).level(); }

std::vector<Resource> resources() {
  std::vector<Resource> r;
  // The order of add calls is the order of the archive's resources.
  auto add = [&](std::u16string name, Bytes bytes) { r.emplace_back(std::move(name), std::move(bytes)); };
  // Appends n's decimal digits to a constant's text: constant 121 with n = 0 gives that text
  // followed by "0".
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
  // Every sprite is given file 0, so the whole set lands in one numbered file plus its index.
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
  // The general texts are compressed as text slot 0; each level's pack is stored uncompressed at
  // levelTextSlot + 1, so level 3 lands at 6 and level 8 at 13.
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
  // Maps and level data follow the same one-file scheme as the sprites, indexed by level.
  testdata::IndexedSet mapSet = testdata::indexedSet(maps, std::vector<uint8_t>(maps.size(), 0));
  add(constantName(114), mapSet.index);
  for (auto& [n, bytes] : mapSet.files) add(numbered(115, n), bytes);
  testdata::IndexedSet levelDataSet = testdata::indexedSet(levels, std::vector<uint8_t>(levels.size(), 0));
  add(constantName(117), levelDataSet.index);
  for (auto& [n, bytes] : levelDataSet.files) add(numbered(118, n), bytes);

  testdata::PackWriter soundPack;
  // All 31 clips are stored uncompressed in a single pack named by constant 0.
  for (const Bytes& clip : sounds()) soundPack.stored(clip);
  add(constantName(0), soundPack.buildSingle());
  add(constantName(9), promotionData());
  return r;
}

// Builds every resource anew on each call and writes them in resources() order.
Bytes archive() {
  testdata::ArchiveWriter writer;
  for (const auto& [name, bytes] : resources()) writer.add(name, bytes);
  return writer.build();
}

}  // namespace demo
