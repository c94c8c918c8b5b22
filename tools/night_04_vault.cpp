// Night four, the vault: the strong rooms under a bank. The hero grips the
// crate at the entrance, drags it back, pushes it on and kicks it into the
// floor's open trench, which it fills; he waits for the sweeping beam of
// the hall to turn away, shelters under the shelf beneath it and slips on;
// he rides the trolley across the dog pen, where the watcher sees him and
// barks but cannot reach him; the night ends at the vault's door.
#include <array>
#include <utility>
#include <vector>

#include "tests/support/level_writers.h"
#include "tests/support/map_writers.h"
#include "tools/demo_nights.h"
#include "tools/demo_sprite_builder.h"

namespace demo {

namespace {

// Level sprites of the vault's objects.
constexpr int32_t kCrateSlot = 74;    // the crate (a pushable block)
constexpr int32_t kTrolleySlot = 75;  // the trolley (a block on a path)
constexpr int32_t kWatcherSlot = 76;  // the watcher, a dog
constexpr int32_t kBeamSlot = 79;     // the sweeping beam's lamp (77 and 78 are the minigames')

// Object types of the vault besides the shared ones.
constexpr int16_t kWatcherType = 12;
constexpr int16_t kBlockType = 68;
constexpr int16_t kSweepType = 84;

// Tiles. Background: 0 wall, 1 wall with a strip light, 2 a safe-deposit
// wall, 3 the pen's dark, 4 the vault door's frame. Foreground: 0 steel
// floor, 1 concrete, 2 the shelf.
enum : uint16_t { kWall = 0, kStrip, kBoxes, kPen, kFrame };
enum : uint16_t { kSteel = 0, kConcrete, kShelf };
constexpr uint16_t kSolid = 1;     // collision: a cell one cannot pass
constexpr uint16_t kPlatform = 2;  // collision: stood on from above only

// The vault, row by row. Background: '.' wall, 'l' strip light, 'b'
// safe-deposit boxes, 'p' the pen, 'v' the vault door's frame; foreground
// and collision: '#' concrete, '=' steel floor, '-' the shelf under the
// beam. The crate stands at columns 4 and 5 before the trench (7, 8); the
// beam hangs over column 17; the trolley waits at 26 and 27 over the pen.
const char* const kVault[kMapRows] = {
    "########################################",
    "#..l.....b....l........b.l.....l....vv.#",
    "#........b.............b...........vv..#",
    "#..........b....................b..vv..#",
    "#...............---.........b......vv..#",
    "#....b.....................l.......vv..#",
    "#..................b...............vv..#",
    "=======..=================........======",
    "#######..#################pppppppp######",
    "##########################pppppppp######",
    "########################################",
    "########################################",
};

Bytes vaultMap() {
  MapLayers m = mapFromRows(kVault, kWall,
                            {{'l', kStrip, {}, {}},
                             {'b', kBoxes, {}, {}},
                             {'p', kPen, {}, {}},
                             {'v', kFrame, {}, {}},
                             {'#', {}, kConcrete, kSolid},
                             {'=', {}, kSteel, kSolid},
                             {'-', {}, kShelf, kPlatform}});
  // The trench under the crate's way and the pen are dark below the floor.
  for (int row = 7; row <= 8; ++row) {
    for (int col : {7, 8}) m.back.at(col, row) = kPen;
  }
  for (int col = 26; col < 34; ++col) m.back.at(col, 7) = kPen;
  return m.build();
}

// The vault's actors, by id.
enum : int16_t { kHeroId = 0, kCrateId, kBeamId, kTrolleyId, kWatcherId, kExitId, kActorCount };

Bytes vaultLevel() {
  testdata::LevelData l;
  const int16_t floor = 7 * kTile - 1;  // feet on the floor
  const int16_t pen = 10 * kTile - 1;   // feet in the pen
  const std::array<int16_t, 4> standing{-20, -80, 20, 0};
  auto at = [](int16_t flags, int32_t slot, int16_t anim, int16_t x, int16_t y, std::array<int16_t, 4> zone) {
    return std::array<int16_t, 9>{flags, static_cast<int16_t>(slot), anim, x, y, zone[0], zone[1], zone[2], zone[3]};
  };
  std::vector<testdata::ActorRecord> r(kActorCount);
  r[kHeroId] = actorRecord(type::kHero, at(8, kHeroSlot, 0, column(1), floor, standing), std::vector<int16_t>(8, 0));
  // The crate: its footprint set from the start (parameter 0), no path,
  // no mapping. Blocks stand on the grid lines: x 200 puts it on columns
  // 4 and 5.
  r[kCrateId] = actorRecord(kBlockType, at(8, kCrateSlot, 0, 5 * kTile, floor, {-40, -80, 40, 0}), {1, -1, 0});
  // The beam's lamp under the ceiling over column 17: 40 degrees either
  // way of straight down, one degree a frame.
  r[kBeamId] = actorRecord(kSweepType, at(8, kBeamSlot, 4, column(17), kTile, {-20, 0, 20, 20}), {40, 16});
  // The trolley runs on path 0 across the pen, its top level with the
  // floor, once the hero standing on it sets it off.
  const int16_t deck = floor + 2 * kTile;  // the trolley's foot: its deck is the floor's level
  r[kTrolleyId] = actorRecord(kBlockType, at(8, kTrolleySlot, 0, 27 * kTile, deck, {-40, -80, 40, 0}), {0, 0, 0});
  // The dog in the pen, facing the way the hero comes.
  r[kWatcherId] = actorRecord(kWatcherType, at(9, kWatcherSlot, 2, column(30), pen, {-30, -50, 30, 0}), {});
  r[kExitId] = actorRecord(type::kZone, at(0, -1, 4, column(37), floor, {-40, -120, 40, 0}), {});
  l.actors.records = r;
  // The trolley's path: it waits at its first node (action 39) until the
  // hero on it sets it off, then takes 60 frames to the far side.
  const int16_t trolleyX = 27 * kTile - 1;
  l.paths = {{pathNode(trolleyX, deck, 39, 60), pathNode(static_cast<int16_t>(trolleyX + 6 * kTile), deck, 0, 0)}};
  l.endByte = 0xFF;  // the path ends at its last node
  return testdata::levelData(l);
}

// ---- Pictures ------------------------------------------------------------------------------

std::vector<uint32_t> vaultPalette() {
  std::vector<uint32_t> p = standardPalette();
  p[kCoat] = 0xFF4A5A66u;      // steel-blue wall
  p[kCoatDark] = 0xFF2C3840u;  // wall shade
  p[kDark] = 0xFF0C1014u;      // the pen's dark
  p[kGrey] = 0xFF8C8A80u;      // concrete
  p[kAccent] = 0xFFC89A3Au;    // brass: the boxes, the vault door, the crate's bands
  p[kSkin] = 0xFF8A5A34u;      // the dog's coat
  return p;
}

TileSet vaultTiles(bool foreground) {
  TileSet t;
  t.palette = vaultPalette();
  std::vector<Indexed> pictures;
  if (!foreground) {
    Indexed wall(40, 40, kCoat);
    wall.rect(0, 19, 40, 1, kCoatDark);
    wall.rect(0, 39, 40, 1, kCoatDark);
    wall.rect(19, 0, 1, 19, kCoatDark);
    Indexed strip = wall;
    strip.rect(6, 0, 28, 4, kGrey);
    strip.rect(8, 4, 24, 3, kLight);
    Indexed boxes(40, 40, kCoatDark);
    for (int y = 2; y < 40; y += 13) {
      for (int x = 2; x < 40; x += 19) {
        boxes.rect(x, y, 17, 11, kAccent);
        boxes.rect(x + 7, y + 4, 3, 3, kInk);
      }
    }
    Indexed pen(40, 40, kDark);
    pen.rect(0, 38, 40, 2, kCoatDark);
    Indexed frame(40, 40, kAccent);
    frame.rect(4, 4, 32, 32, kGrey);
    frame.disc(20, 20, 10, kAccent);
    frame.disc(20, 20, 5, kInk);
    pictures = {wall, strip, boxes, pen, frame};
  } else {
    Indexed steel(40, 40, kGrey);
    steel.rect(0, 0, 40, 5, kWhite);
    steel.rect(0, 5, 40, 1, kInk);
    for (int x = 4; x < 40; x += 12) steel.rect(x, 1, 3, 3, kGrey);
    Indexed concrete(40, 40, kGrey);
    concrete.rect(0, 0, 40, 1, kWhite);
    concrete.rect(0, 20, 40, 1, kDark);
    concrete.rect(20, 0, 1, 20, kDark);
    Indexed shelf(40, 40);
    shelf.rect(0, 0, 40, 6, kInk);
    shelf.rect(0, 6, 40, 4, kGrey);
    shelf.rect(4, 10, 3, 12, kInk);
    shelf.rect(33, 10, 3, 12, kInk);
    pictures = {steel, concrete, shelf};
  }
  t.tiles = std::move(pictures);
  return t;
}

// A pushable block's animations (class 1: two tiles square): 0 at rest, 10
// landing, 13 and 14 pushed a tile right and left (the picture carries the
// move: four steps of 10 px, in step with the hero's push and pull), the
// rest at rest.
Bytes blockSprite(const Indexed& picture) {
  SpriteBuilder b;
  b.palette = vaultPalette();
  b.withBoxes();
  // Its collision box stays a pixel inside its two columns, so that it
  // drops into a gap exactly its width.
  const std::array<int, 4> box{-38, -80, 38, 0};
  const int rest = b.frame(picture, -40, -80, box);
  Indexed squashed(80, 76);
  for (int y = 0; y < 76; ++y) {
    for (int x = 0; x < 80; ++x) squashed.dot(x, y, picture.at(x, y * 80 / 76));
  }
  const int landed = b.frame(squashed, -40, -76, box);
  // The second rectangle of a frame is the block's frame rectangle, its
  // extent in the grid tests: the whole two tiles.
  for (int f : {rest, landed}) b.file.frames[static_cast<size_t>(f)].rects.push_back({-20, -40, 40, 40});
  auto moving = [&](int step) {
    testdata::SpriteAnim a;
    for (int k = 1; k <= 4; ++k) a.aframes.push_back({rest, 2, step * k, 0, 0});
    b.file.anims.push_back(a);
  };
  for (int a = 0; a < 23; ++a) {
    if (a == 10) {
      b.anim({{landed, 2}, {rest, 1}});
    } else if (a == 13) {
      moving(10);
    } else if (a == 14) {
      moving(-10);
    } else {
      b.anim({{rest, 1}});
    }
  }
  return b.build();
}

Bytes crateSprite() {
  Indexed crate(80, 80, kCoatDark);
  crate.rect(2, 2, 76, 76, kGrey);
  crate.rect(2, 2, 76, 6, kAccent);
  crate.rect(2, 72, 76, 6, kAccent);
  crate.rect(8, 12, 64, 56, kCoat);
  for (int k = 0; k < 56; ++k) crate.rect(8 + k * 64 / 56, 12 + k, 4, 1, kAccent);
  return blockSprite(crate);
}

Bytes trolleySprite() {
  Indexed trolley(80, 80);
  trolley.rect(0, 0, 80, 8, kGrey);  // the deck the hero stands on
  trolley.rect(0, 0, 80, 2, kWhite);
  trolley.rect(6, 8, 6, 60, kInk);
  trolley.rect(68, 8, 6, 60, kInk);
  trolley.rect(6, 38, 68, 4, kInk);
  trolley.disc(20, 72, 7, kCoatDark);
  trolley.disc(60, 72, 7, kCoatDark);
  trolley.disc(20, 72, 2, kWhite);
  trolley.disc(60, 72, 2, kWhite);
  return blockSprite(trolley);
}

// The dog: 2 idle (breathing), 4 alerted (barking), 6 biting, 7 eating,
// 9 walking and 10 running (both move it 6 and 12 px a frame).
Bytes watcherSprite() {
  auto dog = [](int mouth, int legs) {
    Indexed d(60, 50);
    d.rect(8, 18, 36, 18, kSkin);     // body
    d.rect(38, 6, 16, 16, kSkin);     // head
    d.rect(50, 14 + mouth, 10, 4, kSkin);  // jaw
    d.rect(40, 2, 5, 6, kInk);        // ear
    d.rect(47, 10, 3, 3, kWhite);     // eye
    d.rect(0, 16, 10, 4, kSkin);      // tail
    d.rect(10 + legs, 36, 5, 14, kInk);
    d.rect(36 - legs, 36, 5, 14, kInk);
    if (mouth > 0) d.rect(54, 14, 6, mouth, kAccent);
    return d;
  };
  SpriteBuilder b;
  b.palette = vaultPalette();
  b.withBoxes();
  const std::array<int, 4> box{-30, -50, 30, 0};
  const int still = b.frame(dog(0, 0), -30, -50, box);
  const int barking = b.frame(dog(6, 0), -30, -50, box);
  const int strideA = b.frame(dog(0, 4), -30, -50, box);
  const int strideB = b.frame(dog(0, -4), -30, -50, box);
  Indexed lowered = dog(4, 0);
  const int biting = b.frame(lowered, -24, -50, box);
  auto moving = [&](int step) {
    testdata::SpriteAnim a;
    for (int k = 0; k < 4; ++k) a.aframes.push_back({k % 2 ? strideB : strideA, 1, step * (k + 1), 0, 0});
    b.file.anims.push_back(a);
  };
  for (int a = 0; a < 11; ++a) {
    switch (a) {
      case 2:
        b.anim({{still, 8}, {strideA, 2}});
        break;
      case 4:
        b.anim({{barking, 3}, {still, 3}});
        break;
      case 6:
        b.anim({{biting, 4}, {still, 2}});
        break;
      case 7:
        b.anim({{biting, 3}, {still, 3}, {biting, 3}});
        break;
      case 9:
        moving(6);
        break;
      case 10:
        moving(12);
        break;
      default:
        b.anim({{still, 1}});
    }
  }
  // The dog draws through mapping 0 unless the settings turn mappings off:
  // one that changes nothing.
  b.file.mappings.assign(1, {});
  return b.build();
}

// The beam's lamp under the ceiling: animations 1 to 4 turned by the beam's
// angle (1 furthest, 4 straight down; facing left mirrors them), 5 the
// lamp breaking, 6 broken, 0 as 4.
Bytes beamSprite() {
  auto lamp = [](int turn) {
    Indexed c(20, 20);
    c.rect(4, 0, 12, 4, kInk);
    c.rect(6, 4, 8, 6, kGrey);
    c.rect(8 + turn, 10, 6, 6, kInk);
    c.rect(9 + turn, 12, 4, 4, kAccent);
    return c;
  };
  Indexed broken = lamp(0);
  broken.rect(8, 10, 6, 6, kDark);
  broken.rect(6, 16, 2, 4, kGrey);
  broken.rect(13, 17, 2, 3, kGrey);
  SpriteBuilder b;
  b.palette = vaultPalette();
  b.withBoxes();
  const std::array<int, 4> box{-10, 0, 10, 20};
  std::array<int, 4> turned{};
  for (int f = 0; f < 4; ++f) turned[static_cast<size_t>(f)] = b.frame(lamp(f), -10, 0, box);
  const int smashed = b.frame(broken, -10, 0, box);
  b.anim({{turned[0], 1}});
  for (int f = 3; f >= 0; --f) b.anim({{turned[static_cast<size_t>(f)], 1}});
  b.anim({{turned[0], 2}, {smashed, 2}, {turned[0], 2}, {smashed, 2}});
  b.anim({{smashed, 1}});
  return b.build();
}

std::vector<std::pair<int32_t, Bytes>> vaultSprites() {
  return {{kCrateSlot, crateSprite()},
          {kTrolleySlot, trolleySprite()},
          {kWatcherSlot, watcherSprite()},
          {kBeamSlot, beamSprite()}};
}

}  // namespace

const Night& vaultNight() {
  static const Night night{"the vault", vaultMap, vaultLevel, [] { return vaultTiles(false); },
                           [] { return vaultTiles(true); }, vaultSprites,
                           "The Vault",
                           "Clear the trench, pass the|beam in the shelf's shadow|and ride over the dog.",
                           "Under the bank the strong rooms wait.|"
                           "Shove the crate into the trench, walk over it.|"
                           "A lamp sweeps the hall: wait under the shelf.|"
                           "The trolley crosses the dog pen. Let him bark.|"
                           "The vault door is at the far end."};
  return night;
}

}  // namespace demo
