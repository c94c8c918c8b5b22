// Night four, the vault: the strong rooms under a bank. The hero grips the
// crate at the entrance, drags it back, pushes it on and kicks it into the
// flooded trench, where it sinks with a splash; he climbs down onto it and
// out. He waits for the sweeping lamp of the hall to turn away, shelters
// under the shelf beneath it and slips on over a crate hanging in a pit,
// which gives way behind him. He rides the trolley across the dog pen,
// where the dog sees him and barks but cannot reach him, and reaches the
// checkpoint once he is off it. There a tall crate stands in his way: pushed
// twice it drops into the pit beyond, filling it, and its weight on the
// plate at the bottom puts out the narrow lamp over the vault door. He
// climbs onto the last crate and steps across to the door.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/level_writers.h"
#include "tests/support/map_writers.h"
#include "tools/demo_nights.h"
#include "tools/demo_sprite_builder.h"

namespace demo {

namespace {

// Level sprites of the vault's objects.
// (77 and 78 hold the minigames' sprites.)
constexpr int32_t kCrateSlot = 74;       // the first crate (a pushable block, two tiles square)
constexpr int32_t kTrolleySlot = 75;     // the trolley (a block on a path)
constexpr int32_t kWatcherSlot = 76;     // the watcher, a dog
constexpr int32_t kChestSlot = 79;       // the strongbox crates: the hanging one and the last one
constexpr int32_t kPlateSlot = 80;       // the pressure plate
constexpr int32_t kWaterSlot = 81;       // the trench's water
constexpr int32_t kBeamSlot = 82;        // the sweeping beams' lamps
constexpr int32_t kTallCrateSlot = 83;   // the tall crate (three tiles high)

// Object types of the vault besides the shared ones.
constexpr int16_t kWatcherType = 12;
constexpr int16_t kWaterType = 47;
constexpr int16_t kBlockType = 68;
constexpr int16_t kSweepType = 84;
constexpr int16_t kPlateType = 87;

// Tiles. Background: 0 wall, 1 wall with a strip light, 2 a safe-deposit
// wall, 3 the dark of the pits and the pen, 4 the vault door's frame.
// Foreground: 0 steel floor, 1 concrete, 2 the shelf.
enum : uint16_t { kWall = 0, kStrip, kBoxes, kPen, kFrame };
enum : uint16_t { kSteel = 0, kConcrete, kShelf };
constexpr uint16_t kSolid = 1;      // collision: a cell one cannot pass
constexpr uint16_t kPlatform = 2;   // collision: stood on from above only
constexpr uint16_t kDeepWater = 6;  // collision: water a falling block sinks in

// The vault, row by row. Background: '.' wall, 'l' strip light, 'b'
// safe-deposit boxes, 'p' the pen, 'o' an open pit, 'v' the vault door's
// frame; foreground and collision: '#' concrete, '=' steel floor, '-' the
// ledge by the entrance (where the hero starts) and the shelf under the
// first lamp; 'w' the trench's deep water. The first crate
// stands at columns 4 and 5 before the trench (7, 8); the first lamp hangs
// over column 17; the hanging crate fills the top of the pit at 20 and 21;
// the trolley waits at 24 and 25 over the pen; the tall crate stands at 32
// and 33 before the pit at 34 and 35; the last crate at 36 and 37 stands
// before the vault door's step (38), under the second lamp.
const char* const kVault[kMapRows] = {
    "########################################",
    "#..l.....b....l........b.l.....l....vv.#",
    "#........b.............b............vv.#",
    "#..........b....................b...vv.#",
    "#--.............---.........b.......vv.#",
    "#....b.....................l........vv##",
    "#..................b................vv##",
    "=======oo===========oo==oooooo====oo====",
    "#######oo###########oo##pppppp####oo####",
    "#######ww###########oo##pppppp####oo####",
    "#######ww###############################",
    "#######ww###############################",
};

Bytes vaultMap() {
  MapLayers m = mapFromRows(kVault, kWall,
                            {{'l', kStrip, {}, {}},
                             {'b', kBoxes, {}, {}},
                             {'p', kPen, {}, {}},
                             {'o', kPen, {}, {}},
                             {'w', kPen, {}, kDeepWater},
                             {'v', kFrame, {}, {}},
                             {'#', {}, kConcrete, kSolid},
                             {'=', {}, kSteel, kSolid},
                             {'-', {}, kShelf, kPlatform}});
  return m.build();
}

// The vault's actors, by id.
enum : int16_t {
  kHeroId = 0,
  kCrateId,
  kBeamId,
  kTrolleyId,
  kWatcherId,
  kExitId,
  kWaterId,
  kHangingId,
  kTallCrateId,
  kPlateId,
  kDoorBeamId,
  kLastCrateId,
  kCheckpointId,
  // The hints: each a trigger and the hint it opens.
  kCrateHintTriggerId,
  kCrateHintId,
  kLampHintTriggerId,
  kLampHintId,
  kPenHintTriggerId,
  kPenHintId,
  kPlateHintTriggerId,
  kPlateHintId,
  kClimbHintTriggerId,
  kClimbHintId,
  // The ledger pages: on the ledge where the hero starts, a step ahead of
  // him, and on the floor under the ledge, behind the crate.
  kLedgePageId,
  kFloorPageId,
  kActorCount
};

// The level texts: the hints' titles, and their bodies five on.
enum : int16_t { kCrateHintText = 0, kLampHintText, kPenHintText, kPlateHintText, kClimbHintText };

std::vector<std::string> vaultTexts() {
  std::vector<std::string> t(kHintBodies + kClimbHintText + 1);
  t[kCrateHintText] = "Crates";
  t[kHintBodies + kCrateHintText] =
      "Walk up to the crate and tap Act to grip it; the stick then pulls or pushes it. At the trench hold Act "
      "to kick it in, and cross on it.";
  t[kLampHintText] = "Lamps";
  t[kHintBodies + kLampHintText] =
      "The lamp's beam sweeps the hall: if it falls on you, the alarm sounds. Wait until it swings away, then "
      "keep to the shadow under the shelf.";
  t[kPenHintText] = "The pen";
  t[kHintBodies + kPenHintText] =
      "The strongbox over the pit soon gives way: keep going. On the trolley tap Act to ride over the dog's "
      "pen, out of his reach.";
  t[kPlateHintText] = "Plates";
  t[kHintBodies + kPlateHintText] =
      "Grip the tall crate and push it into the pit: its weight on the plate at the bottom puts out the lamp "
      "over the vault door.";
  t[kClimbHintText] = "Climbing";
  t[kHintBodies + kClimbHintText] =
      "Grip the last strongbox and push the stick up to climb onto it, then walk across to the vault door.";
  return t;
}

Bytes vaultLevel() {
  testdata::LevelData l;
  const int16_t floor = 7 * kTile - 1;  // feet on the floor
  const int16_t pit = 10 * kTile - 1;   // feet at the bottom of a pit or the pen
  const std::array<int16_t, 4> standing{-20, -80, 20, 0};
  auto at = [](int16_t flags, int32_t slot, int16_t anim, int16_t x, int16_t y, std::array<int16_t, 4> zone) {
    return std::array<int16_t, 9>{flags, static_cast<int16_t>(slot), anim, x, y, zone[0], zone[1], zone[2], zone[3]};
  };
  // A block whose footprint is set from the start (parameter 0), with no
  // path and no mapping, standing on columns col - 1 and col (blocks stand
  // on the grid lines).
  auto block = [&](int32_t slot, int16_t anim, int col, int16_t y, int16_t height) {
    const std::array<int16_t, 4> zone{-40, static_cast<int16_t>(-height), 40, 0};
    return actorRecord(kBlockType, at(8, slot, anim, static_cast<int16_t>(col * kTile), y, zone), {1, -1, 0});
  };
  std::vector<testdata::ActorRecord> r(kActorCount);
  // The hero starts up on the ledge by the entrance (clear of the on-screen
  // stick drawn over the floor's west end) and drops to the floor.
  const int16_t ledge = 4 * kTile - 1;
  r[kHeroId] = actorRecord(type::kHero, at(8, kHeroSlot, 54, column(1), ledge, standing), std::vector<int16_t>(8, 0));
  // The first crate (size class 1) on columns 4 and 5.
  r[kCrateId] = block(kCrateSlot, 0, 5, floor, 80);
  // The first lamp under the ceiling over column 17: 40 degrees either way
  // of straight down, one degree a frame.
  r[kBeamId] = actorRecord(kSweepType, at(8, kBeamSlot, 4, column(17), kTile, {-20, 0, 20, 20}), {40, 16});
  // The trolley runs on path 0 across the pen, its top level with the
  // floor, once the hero standing on it sets it off.
  const int16_t deck = floor + 2 * kTile;  // the trolley's foot: its deck is the floor's level
  r[kTrolleyId] = actorRecord(kBlockType, at(8, kTrolleySlot, 0, 25 * kTile, deck, {-40, -80, 40, 0}), {0, 0, 0});
  // The dog at the pen's west end, facing the way the trolley goes.
  r[kWatcherId] = actorRecord(kWatcherType, at(8, kWatcherSlot, 2, column(24), pit, {-30, -50, 30, 0}), {});
  // The vault door, on its step.
  r[kExitId] = actorRecord(type::kZone, at(0, -1, 4, column(38), floor - 2 * kTile, {-20, -120, 20, 0}), {});
  // The trench's water: its surface just over where the sunk crate's top
  // comes to rest, two tiles under the floor; its width the trench's (the
  // water's frame box).
  r[kWaterId] = actorRecord(kWaterType, at(8, kWaterSlot, 3, 8 * kTile, floor + 73, {-40, 0, 40, 40}), {});
  // The strongbox hanging on its chain in the pit at columns 20 and 21, its
  // top level with the floor: stood on, it counts down and drops.
  r[kHangingId] = block(kChestSlot, 2, 21, floor + 2 * kTile, 80);
  // The tall crate (size class 3) on columns 32 and 33.
  r[kTallCrateId] = block(kTallCrateSlot, 12, 33, floor, 120);
  // The plate at the bottom of the pit at 34 and 35: pressed, it puts out
  // the second lamp.
  r[kPlateId] = actorRecord(kPlateType, at(8, kPlateSlot, 0, 35 * kTile, pit, {-20, -20, 20, 0}), {kDoorBeamId});
  // The second lamp, over the vault door's step: a narrow sweep, 22
  // degrees either way, a degree and a half a frame.
  r[kDoorBeamId] = actorRecord(kSweepType, at(8, kBeamSlot, 4, column(38), kTile, {-20, 0, 20, 20}), {22, 24});
  // The last strongbox (size class 2) on columns 36 and 37, before the step.
  r[kLastCrateId] = block(kChestSlot, 1, 37, floor, 80);
  // The checkpoint, over the trolley's far end and the floor beyond it: it
  // waits until the hero has stepped off the trolley.
  r[kCheckpointId] = actorRecord(type::kZone, at(0, -1, 1, column(30), floor, {-60, -120, 60, 0}), {});
  // The hints, each where its obstacle first stands in the hero's way: the
  // crate by the entrance, the hall before the lamp's reach, the pit with
  // the hanging strongbox, the tall crate, the last strongbox.
  const std::array<int16_t, 4> step{-20, -120, 20, 0};
  // (The crate's zone lies on the floor only: it opens once the hero is
  // down from the ledge.)
  hintZone(r, kCrateHintTriggerId, kCrateHintId, kHeroId, column(2), floor, {-40, -100, 20, 0},
           levelTextId(3, kCrateHintText));
  hintZone(r, kLampHintTriggerId, kLampHintId, kHeroId, column(10), floor, step, levelTextId(3, kLampHintText));
  hintZone(r, kPenHintTriggerId, kPenHintId, kHeroId, column(20), floor, step, levelTextId(3, kPenHintText));
  hintZone(r, kPlateHintTriggerId, kPlateHintId, kHeroId, column(31), floor, step, levelTextId(3, kPlateHintText));
  hintZone(r, kClimbHintTriggerId, kClimbHintId, kHeroId, column(35), floor, step, levelTextId(3, kClimbHintText));
  r[kLedgePageId] = ledgerPage(column(2), ledge);
  r[kFloorPageId] = ledgerPage(column(1), floor);
  placeViewRegions(r);
  l.actors.records = r;
  // The trolley's path: it waits at its first node (action 39) until the
  // hero on it sets it off, then takes 40 frames to the far side.
  const int16_t trolleyX = 25 * kTile - 1;
  l.paths = {{pathNode(trolleyX, deck, 39, 40), pathNode(static_cast<int16_t>(trolleyX + 4 * kTile), deck, 0, 0)}};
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

// A pushable block's animations, for every size class (the class is
// chosen by the animation the level gives it): 0, 1 and 12 at rest, 2
// hanging on its chain (when it has one), 4, 10, 11 and 22 landing, 5 and 6
// sinking in a splash, 7 and 8 sunk (bubbles rising from it), 13, 15 and 17 pushed a tile right, 14,
// 16 and 18 a tile left (the picture carries the move: four steps of 10 px,
// in step with the hero's push and pull), the rest at rest. chain is the
// length of the chain drawn above the hanging block.
Bytes blockSprite(const Indexed& picture, int chain = 0) {
  SpriteBuilder b;
  b.palette = vaultPalette();
  b.withBoxes();
  const int h = picture.h;
  // Its collision box stays a pixel inside its two columns, so that it
  // drops into a gap exactly its width.
  const std::array<int, 4> box{-38, -h, 38, 0};
  const int rest = b.frame(picture, -40, -h, box);
  Indexed squashed(80, h - 4);
  for (int y = 0; y < h - 4; ++y) {
    for (int x = 0; x < 80; ++x) squashed.dot(x, y, picture.at(x, y * h / (h - 4)));
  }
  const int landed = b.frame(squashed, -40, -(h - 4), box);
  // The splash of a block going under: spray thrown up around its top.
  auto splash = [&](int rise) {
    Indexed s(80, h + 40);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < 80; ++x) s.dot(x, y + 40, picture.at(x, y));
    }
    for (int k = 0; k < 8; ++k) {
      const int sx = 4 + k * 10;
      const int top = 40 - rise + (k % 3) * 6;
      s.rect(sx, top, 4, 40 - top + 6, k % 2 ? kWhite : kLight);
      s.disc(sx + 2, top, 3, kWhite);
    }
    return b.frame(s, -40, -h - 40, box);
  };
  const int splashHigh = splash(34);
  const int splashLow = splash(16);
  // A sunk block breathes bubbles up through the water over it.
  auto bubbles = [&](int rise) {
    Indexed s(80, h + 40);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < 80; ++x) s.dot(x, y + 40, picture.at(x, y));
    }
    for (int k = 0; k < 3; ++k) s.disc(20 + k * 18, 34 - rise - k * 7, 2 + k % 2, kWhite);
    return b.frame(s, -40, -h - 40, box);
  };
  const int bubblesLow = bubbles(0);
  const int bubblesHigh = bubbles(8);
  int hanging = rest;
  if (chain > 0) {
    Indexed c(80, h + chain);
    for (int y = 0; y < chain; y += 8) {
      c.rect(36, y, 8, 6, kGrey);
      c.rect(38, y + 2, 4, 2, kDark);
    }
    c.rect(20, chain - 4, 40, 4, kInk);  // the hook's bar
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < 80; ++x) c.dot(x, y + chain, picture.at(x, y));
    }
    hanging = b.frame(c, -40, -h - chain, box);
  }
  // The second rectangle of a frame is the block's frame rectangle, its
  // extent in the grid tests: the whole two columns, its whole height.
  for (int f = rest; f < static_cast<int>(b.file.frames.size()); ++f) {
    b.file.frames[static_cast<size_t>(f)].rects.push_back({-20, -h / 2, 40, h / 2});
  }
  auto moving = [&](int step) {
    testdata::SpriteAnim a;
    for (int k = 1; k <= 4; ++k) a.aframes.push_back({rest, 2, step * k, 0, 0});
    b.file.anims.push_back(a);
  };
  for (int a = 0; a < 23; ++a) {
    if (a == 4 || a == 10 || a == 11 || a == 22) {
      b.anim({{landed, 2}, {rest, 1}});
    } else if (a == 5 || a == 6) {
      b.anim({{splashHigh, 2}, {splashLow, 2}, {splashHigh, 2}, {splashLow, 2}, {rest, 1}});
    } else if (a == 7 || a == 8) {
      b.anim({{bubblesLow, 3}, {bubblesHigh, 3}, {rest, 12}});
    } else if (a == 2) {
      b.anim({{hanging, 1}});
    } else if (a == 13 || a == 15 || a == 17) {
      moving(10);
    } else if (a == 14 || a == 16 || a == 18) {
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

// The tall crate: three tiles of planks on a steel frame.
Bytes tallCrateSprite() {
  Indexed crate(80, 120, kCoatDark);
  crate.rect(2, 2, 76, 116, kGrey);
  crate.rect(6, 6, 68, 108, kCoat);
  for (int y = 6; y < 114; y += 18) crate.rect(6, y, 68, 2, kCoatDark);
  crate.rect(2, 2, 6, 116, kAccent);
  crate.rect(72, 2, 6, 116, kAccent);
  crate.rect(30, 52, 20, 16, kInk);  // the stencilled mark
  crate.rect(34, 56, 12, 8, kAccent);
  return blockSprite(crate);
}

// The strongbox: a brass-bound steel chest with a dial; the hanging one
// hangs from the ceiling on a chain.
Bytes chestSprite() {
  Indexed chest(80, 80, kInk);
  chest.rect(2, 2, 76, 76, kGrey);
  chest.rect(2, 2, 76, 8, kAccent);
  chest.rect(2, 70, 76, 8, kAccent);
  chest.rect(8, 14, 64, 52, kCoatDark);
  chest.disc(40, 40, 14, kGrey);
  chest.disc(40, 40, 9, kInk);
  chest.rect(39, 28, 2, 8, kWhite);
  return blockSprite(chest, 6 * kTile);
}

// The pressure plate: 0 up, 1 rising, 2 pressed down.
Bytes plateSprite() {
  auto plate = [](int raised) {
    Indexed p(40, 10);
    p.rect(0, 8, 40, 2, kInk);
    p.rect(2, 8 - raised, 36, raised, kAccent);
    p.rect(2, 8 - raised, 36, 1, kLight);
    return p;
  };
  SpriteBuilder b;
  b.palette = vaultPalette();
  b.withBoxes();
  const std::array<int, 4> box{-20, -10, 20, 0};
  const int up = b.frame(plate(6), -20, -10, box);
  const int half = b.frame(plate(3), -20, -10, box);
  const int down = b.frame(plate(1), -20, -10, box);
  b.anim({{up, 1}});
  b.anim({{half, 2}, {up, 1}});
  b.anim({{down, 1}});
  return b.build();
}

// The trench's water: the game fills its width down to the trench's floor;
// the sprite draws the ripple along its surface. Its frame box is the
// water's width.
Bytes waterSprite() {
  Indexed ripple(80, 3);
  for (int x = 0; x < 80; x += 10) ripple.rect(x, 0, 6, 1, kLight);
  ripple.rect(0, 2, 80, 1, kWhite);
  SpriteBuilder b;
  b.palette = vaultPalette();
  b.withBoxes();
  const int f = b.frame(ripple, -40, 0, std::array<int, 4>{-40, 0, 40, 40});
  for (int a = 0; a < 6; ++a) b.anim({{f, 1}});
  return b.build();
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
  return {{kCrateSlot, crateSprite()},       {kTrolleySlot, trolleySprite()}, {kWatcherSlot, watcherSprite()},
          {kBeamSlot, beamSprite()},         {kTallCrateSlot, tallCrateSprite()}, {kChestSlot, chestSprite()},
          {kPlateSlot, plateSprite()},       {kWaterSlot, waterSprite()}};
}

}  // namespace

const Night& vaultNight() {
  static const Night night{"the vault", vaultMap, vaultLevel, [] { return vaultTiles(false); },
                           [] { return vaultTiles(true); }, vaultSprites,
                           "The Vault",
                           "Sink the crate, pass the|lamps and ride over the dog.",
                           "Under the bank the strong rooms wait.|"
                           "Kick the crate into the flooded trench, climb over.|"
                           "A lamp sweeps the hall: wait under the shelf.|"
                           "The hanging strongbox will not hold you long.|"
                           "Ride the trolley over the dog pen. Let him bark.|"
                           "The tall crate fills the pit; its weight kills|"
                           "the door's lamp. Climb the last box to the door.",
                           vaultTexts};
  return night;
}

}  // namespace demo
