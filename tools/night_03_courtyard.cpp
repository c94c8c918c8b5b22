// Night three, the courtyard: the inner yard of an old town house. The hero
// starts on the porter's roof and drops to the yard (a drop that hurts);
// he climbs the ladder to the gallery, reaches up to the drain pipe under
// the eaves and goes along it over the old cistern, drops into the cistern
// and swims across under the water, climbs out over its far rim (where the
// night saves his progress), jumps for the well rope hanging over the
// spiked dry well, swings and leaps to the far wall, and runs down the
// coal ramp to the archive's door, where the night ends.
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

// Level sprites of the courtyard's objects.
constexpr int32_t kWaterSlot = 46;  // the cistern's water
constexpr int32_t kRopeSlot = 47;   // the well rope
constexpr int32_t kRampSlot = 48;   // the coal ramp

// Object types of the courtyard besides the shared ones.
constexpr int16_t kWaterType = 47;  // in animation 3: a body of water
constexpr int16_t kSlopeType = 53;
constexpr int16_t kRopeType = 92;

// The zones' kinds (type 5, by animation).
constexpr int16_t kCheckpointZone = 1;
constexpr int16_t kEndZone = 4;
constexpr int16_t kDeadlyZone = 5;

// Tiles. Background: 0 brick wall, 1 lit window, 2 night sky, 3 sky with
// stars, 4 the cistern's inside, 5 the dry well's shaft, 6 the archive's
// door. Foreground: 0 stone, 1 the gallery's planks, 2 the ladder, 3 the
// drain pipe, 4 the well's spikes.
enum : uint16_t { kBrick = 0, kWindow, kSky, kStars, kCistern, kShaft, kDoorway };
enum : uint16_t { kStone = 0, kPlanks, kLadder, kPipe, kSpikes };
// Collision values as the map stores them.
constexpr uint16_t kSolid = 1;
constexpr uint16_t kLadderCell = 2;  // stood on at its top, climbed below
constexpr uint16_t kPipeCell = 4;    // hung from

// The courtyard, row by row. '#' stone, '=' the gallery, 'H' the ladder,
// '~' the pipe, 'w' the cistern (its water is an object), '^' the well's
// spikes, 'u' the well's shaft, 'd' the archive's door, '.' wall or sky.
// The porter's roof is columns 0-3 (its top at row 3), the gallery row 5
// over columns 8-13 with the ladder at column 9, the pipe row 1 over
// columns 12-19; the cistern holds columns 14-21 under its rims (13 and
// 22-23, the far one higher); the dry well is columns 24-29, the far wall
// 30-31, the coal ramp runs down columns 32-35 to the yard at the archive.
const char* const kCourtyard[kMapRows] = {
    "........................................",
    "............~~~~~~~~....................",
    "........................................",
    "####....................................",
    "####....................................",
    "####....=H===#..........................",
    "####.....H...#..........................",
    "####.....H...#........##uuuuuu##........",
    "####.....H...#wwwwwwww##uuuuuu##......d.",
    "####.....H...#wwwwwwww##uuuuuu##......d.",
    "####.....H...#wwwwwwww##uuuuuu##......d.",
    "########################^^^^^^##########",
};

Bytes courtyardMap() {
  const uint16_t back = tileBase(courtyardNight(), false);
  const uint16_t front = tileBase(courtyardNight(), true);
  auto b = [&](uint16_t t) { return static_cast<uint16_t>(back + t); };
  auto f = [&](uint16_t t) { return static_cast<uint16_t>(front + t); };
  MapLayers m = mapFromRows(kCourtyard, b(kBrick),
                            {{'#', {}, f(kStone), kSolid},
                             {'=', {}, f(kPlanks), kSolid},
                             {'H', {}, f(kLadder), kLadderCell},
                             {'~', b(kSky), f(kPipe), kPipeCell},
                             {'w', b(kCistern), {}, {}},
                             {'^', b(kShaft), f(kSpikes), kSolid},
                             {'u', b(kShaft), {}, {}},
                             {'d', b(kDoorway), {}, {}}});
  // The sky over the roofs, a star here and there; lit windows in the
  // walls around the yard.
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < kMapColumns; ++col) m.back.at(col, row) = b((col * 7 + row * 3) % 5 == 0 ? kStars : kSky);
  }
  constexpr std::array<std::pair<int, int>, 8> kWindows{{{6, 4}, {11, 3}, {17, 4}, {27, 4}, {33, 3}, {37, 5}, {6, 8}, {11, 8}}};
  for (const auto& [col, row] : kWindows) {
    m.back.at(col, row) = b(kWindow);
  }
  return m.build();
}

// The courtyard's actors, by id; after the night's own objects, its hints
// (each a trigger and the hint it opens).
enum : int16_t {
  kHeroId = 0,
  kWaterId,
  kRopeId,
  kRampId,
  kCheckpointId,
  kWellId,
  kExitId,
  kDropHintTriggerId,
  kDropHintId,
  kLadderHintTriggerId,
  kLadderHintId,
  kPipeHintTriggerId,
  kPipeHintId,
  kSwimHintTriggerId,
  kSwimHintId,
  kRopeHintTriggerId,
  kRopeHintId,
  kRampHintTriggerId,
  kRampHintId,
  // The ledger pages: on the porter's roof behind the hero where he
  // starts, and in the yard's nook under the gallery.
  kFirstPageId,
  kSecondPageId,
  kActorCount
};

// The level texts: the hints' titles, each with its body five on (the
// sixth title after the first five bodies).
enum : int16_t {
  kDropHintText = 0,
  kLadderHintText,
  kPipeHintText,
  kSwimHintText,
  kRopeHintText,
  kRampHintText = 10
};

std::vector<std::string> courtyardTexts() {
  std::vector<std::string> t(kRampHintText + kHintBodies + 1);
  t[kDropHintText] = "The drop";
  t[kHintBodies + kDropHintText] =
      "The yard lies far below the roof's edge. Walk off it with the stick: the fall hurts, but you land on "
      "your feet.";
  t[kLadderHintText] = "Ladders";
  t[kHintBodies + kLadderHintText] = "Stand at the ladder and push the stick up to climb it; down climbs down.";
  t[kPipeHintText] = "Pipes";
  t[kHintBodies + kPipeHintText] =
      "At the gallery's end push the stick up under the drain pipe to take hold of it, then push along it "
      "hand over hand. Down lets go.";
  t[kSwimHintText] = "Swimming";
  t[kHintBodies + kSwimHintText] =
      "Let go over the cistern and swim across with the stick. Under water watch your air bar. At the far "
      "rim push up to climb out.";
  t[kRopeHintText] = "Ropes";
  t[kHintBodies + kRopeHintText] =
      "Spikes line the dry well. From the rim push the stick up to jump for the rope; as it swings east push "
      "up again to leap to the far wall.";
  t[kRampHintText] = "Slopes";
  t[kHintBodies + kRampHintText] = "Walk down the coal ramp with the stick to the archive's door.";
  return t;
}

Bytes courtyardLevel() {
  testdata::LevelData l;
  const int16_t roof = 3 * kTile - 1;  // feet on the porter's roof
  const int16_t yard = 11 * kTile - 1; // feet in the yard
  const int16_t rim = 7 * kTile - 1;   // feet on the cistern's far rim and the far wall
  const int16_t gallery = 5 * kTile - 1;  // feet on the gallery
  auto at = [](int16_t flags, int32_t slot, int16_t anim, int16_t x, int16_t y, std::array<int16_t, 4> zone) {
    return std::array<int16_t, 9>{flags, static_cast<int16_t>(slot), anim, x, y, zone[0], zone[1], zone[2], zone[3]};
  };
  std::vector<testdata::ActorRecord> r(kActorCount);
  r[kHeroId] = actorRecord(type::kHero, at(8, kHeroSlot, 54, column(1), roof, {-20, -80, 20, 0}), std::vector<int16_t>(8, 0));
  // The cistern's water: its surface a little under the rims, across the
  // eight columns between them (the width is its frame's box).
  r[kWaterId] = actorRecord(kWaterType, at(8, kWaterSlot, 3, 18 * kTile, 8 * kTile + 4, {-160, 0, 160, 120}), {});
  // The well rope: its end hangs 200 px under the beam over the well; it
  // swings once the hero catches it, and slows down (parameter 0) until it
  // hangs still again.
  r[kRopeId] = actorRecord(kRopeType, at(8, kRopeSlot, 0, column(26), 6 * kTile, {-20, -90, 20, 0}), {1});
  // The coal ramp: from the far wall's top (its position) down to the yard
  // four columns further east (it faces left: drawn rising to the west).
  r[kRampId] = actorRecord(kSlopeType, at(9, kRampSlot, 0, 32 * kTile, rim, {0, 0, 160, 160}), {});
  // The checkpoint on the cistern's far rim, the spikes at the bottom of
  // the dry well, the archive's door.
  r[kCheckpointId] = actorRecord(type::kZone, at(0, -1, kCheckpointZone, column(22), rim, {0, -80, 30, 0}), {});
  r[kWellId] = actorRecord(type::kZone, at(0, -1, kDeadlyZone, 27 * kTile, yard, {-120, -30, 120, 0}), {});
  r[kExitId] = actorRecord(type::kZone, at(0, -1, kEndZone, column(38), yard, {-20, -120, 20, 0}), {});
  // The hints, each where its obstacle first stands in the hero's way: the
  // roof's edge, the ladder, the gallery's end under the pipe, the pipe's
  // end over the cistern, the cistern's far rim before the well, the far
  // wall above the ramp.
  const int16_t pipe = 3 * kTile - 1;  // the feet of a hero hanging from the pipe
  const std::array<int16_t, 4> step{-20, -120, 20, 0};
  hintZone(r, kDropHintTriggerId, kDropHintId, kHeroId, column(2), roof, step, levelTextId(2, kDropHintText));
  hintZone(r, kLadderHintTriggerId, kLadderHintId, kHeroId, column(8), yard, step, levelTextId(2, kLadderHintText));
  hintZone(r, kPipeHintTriggerId, kPipeHintId, kHeroId, column(12), gallery, step, levelTextId(2, kPipeHintText));
  hintZone(r, kSwimHintTriggerId, kSwimHintId, kHeroId, column(18), pipe, step, levelTextId(2, kSwimHintText));
  hintZone(r, kRopeHintTriggerId, kRopeHintId, kHeroId, column(23), rim, step, levelTextId(2, kRopeHintText));
  hintZone(r, kRampHintTriggerId, kRampHintId, kHeroId, column(31), rim, step, levelTextId(2, kRampHintText));
  r[kFirstPageId] = ledgerPage(column(0), roof);
  r[kSecondPageId] = ledgerPage(column(12), yard);
  placeViewRegions(r);
  l.actors.records = r;
  return testdata::levelData(l);
}

// ---- Pictures ------------------------------------------------------------------------------

enum : uint8_t { kMoss = kColours, kWaterBlue, kRust, kCourtyardColours };

std::vector<uint32_t> courtyardPalette() {
  std::vector<uint32_t> p = standardPalette();
  p[kCoat] = 0xFF7A5A44u;      // old brick
  p[kCoatDark] = 0xFF4E3A2Eu;  // mortar, brick shade
  p[kDark] = 0xFF141A2Eu;      // the night sky
  p[kGrey] = 0xFFA89A80u;      // sandstone
  p[kAccent] = 0xFF6A4A2Au;    // old wood: the gallery, the ladder, the rope
  p.push_back(0xFF4A6A3Au);    // moss
  p.push_back(0xFF2A5A6Au);    // deep water
  p.push_back(0xFF8A5A36u);    // rusted iron: the pipe
  return p;
}

TileSet courtyardTiles(bool foreground) {
  TileSet t;
  t.palette = courtyardPalette();
  if (!foreground) {
    Indexed brick(40, 40, kCoat);
    for (int y = 9; y < 40; y += 10) brick.rect(0, y, 40, 1, kCoatDark);
    for (int y = 0; y < 40; y += 10) brick.rect((y / 10) % 2 ? 10 : 30, y, 1, 9, kCoatDark);
    Indexed window = brick;
    window.rect(8, 4, 24, 32, kCoatDark);
    window.rect(10, 6, 20, 28, kLight);
    window.rect(19, 6, 2, 28, kCoatDark);
    window.rect(10, 19, 20, 2, kCoatDark);
    Indexed sky(40, 40, kDark);
    Indexed stars = sky;
    stars.dot(7, 9, kWhite);
    stars.dot(29, 24, kLight);
    stars.dot(18, 33, kWhite);
    Indexed cistern(40, 40, kCoatDark);
    cistern.rect(0, 19, 40, 1, kInk);
    cistern.rect(0, 39, 40, 1, kInk);
    cistern.rect(6, 0, 12, 3, kMoss);
    Indexed shaft(40, 40, kInk);
    shaft.rect(0, 0, 3, 40, kCoatDark);
    shaft.rect(37, 0, 3, 40, kCoatDark);
    Indexed doorway(40, 40, kAccent);
    doorway.rect(2, 0, 36, 40, kInk);
    doorway.rect(4, 0, 32, 40, kAccent);
    doorway.rect(28, 18, 4, 4, kLight);
    t.tiles = {brick, window, sky, stars, cistern, shaft, doorway};
  } else {
    Indexed stone(40, 40, kGrey);
    stone.rect(0, 0, 40, 3, kWhite);
    stone.rect(0, 19, 40, 1, kCoatDark);
    stone.rect(0, 39, 40, 1, kCoatDark);
    stone.rect(20, 0, 1, 19, kCoatDark);
    stone.rect(4, 3, 9, 2, kMoss);
    Indexed planks(40, 40);
    planks.rect(0, 0, 40, 10, kAccent);
    planks.rect(0, 0, 40, 2, kLight);
    planks.rect(13, 0, 1, 10, kInk);
    planks.rect(0, 10, 40, 2, kInk);
    planks.rect(16, 12, 8, 28, kAccent);  // the post under it
    Indexed ladder(40, 40);
    ladder.rect(8, 0, 4, 40, kAccent);
    ladder.rect(28, 0, 4, 40, kAccent);
    for (int y = 4; y < 40; y += 12) ladder.rect(8, y, 24, 3, kAccent);
    Indexed pipe(40, 40);
    pipe.rect(0, 14, 40, 12, kRust);
    pipe.rect(0, 15, 40, 2, kLight);
    pipe.rect(0, 25, 40, 1, kInk);
    pipe.rect(18, 0, 4, 14, kInk);  // a bracket up to the eaves
    Indexed spikes(40, 40, kInk);
    for (int k = 0; k < 4; ++k) {
      for (int j = 0; j < 14; ++j) spikes.rect(k * 10 + 5 - j / 3, j, 1 + 2 * (j / 3), 1, kGrey);
    }
    t.tiles = {stone, planks, ladder, pipe, spikes};
  }
  return t;
}

// The cistern's water (animation 3): a frame whose box is the water's
// width (320 px) and depth, showing only the ripples on its surface (the
// game fills the water itself).
Bytes waterSprite() {
  SpriteBuilder b;
  b.palette = courtyardPalette();
  b.withBoxes();
  Indexed ripples(320, 3);
  for (int x = 0; x < 320; x += 16) ripples.rect(x, (x / 16) % 2, 9, 1, kWhite);
  for (int x = 6; x < 320; x += 16) ripples.rect(x, 2, 6, 1, kWaterBlue);
  const int surface = b.frame(ripples, -160, 0, std::array<int, 4>{-160, 0, 160, 120});
  for (int a = 0; a < 4; ++a) b.anim({{surface, 1}});
  return b.build();
}

// The well rope: animation 0 its end, a knot and a loop where the hero
// takes hold (its box: what he catches), animation 1 one of the rope's
// pieces the game strings from the beam to the end.
Bytes ropeSprite() {
  SpriteBuilder b;
  b.palette = courtyardPalette();
  b.withBoxes();
  Indexed end(16, 24);
  end.rect(6, 0, 4, 10, kAccent);
  end.disc(8, 12, 5, kAccent);
  end.disc(8, 18, 5, kAccent);
  end.disc(8, 18, 2, kClear);
  const int knot = b.frame(end, -8, -90, std::array<int, 4>{-20, -90, 20, 0});
  Indexed piece(4, 8);
  piece.rect(0, 0, 4, 8, kAccent);
  piece.rect(1, 1, 1, 3, kLight);
  const int segment = b.frame(piece, -2, -4, std::array<int, 4>{-2, -4, 2, 4});
  b.anim({{knot, 1}});
  b.anim({{segment, 1}});
  return b.build();
}

// The coal ramp: a wedge of coal 160 px across, rising from its foot to its
// top over the same height (drawn facing right: the top on the east). Its
// box, square as the slope is, reaches 40 px beyond the foot: there the
// ramp's surface is held at its bottom row, the yard's floor, so that the
// hero walks off it onto the floor.
Bytes rampSprite() {
  SpriteBuilder b;
  b.palette = courtyardPalette();
  b.withBoxes();
  Indexed wedge(160, 160);
  for (int i = 0; i < 160; ++i) {
    const int top = 159 - i;
    wedge.rect(i, top, 1, 160 - top, kInk);
    wedge.rect(i, top, 1, 3, kGrey);
    if (i % 9 == 0 && top + 12 < 160) wedge.rect(i, top + 8, 3, 3, kCoatDark);
  }
  const int ramp = b.frame(wedge, -160, 0, std::array<int, 4>{-200, 0, 0, 200});
  b.anim({{ramp, 1}});
  return b.build();
}

std::vector<std::pair<int32_t, Bytes>> courtyardSprites() {
  return {{kWaterSlot, waterSprite()}, {kRopeSlot, ropeSprite()}, {kRampSlot, rampSprite()}};
}

}  // namespace

const Night& courtyardNight() {
  static const Night night{"the courtyard", courtyardMap, courtyardLevel, [] { return courtyardTiles(false); },
                           [] { return courtyardTiles(true); }, courtyardSprites,
                           "The Courtyard",
                           "Climb, hang and swim across|the yard, swing over the|dry well to the archive.",
                           "The archive lies across the old courtyard.|"
                           "The drop from the porter's roof will hurt.|"
                           "Climb to the gallery, go along the pipe.|"
                           "Swim the cistern: watch your air.|"
                           "Catch the well rope and leap to the far wall.",
                           courtyardTexts};
  return night;
}

}  // namespace demo
