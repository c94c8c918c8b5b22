// Night one, the rooftop: a guard walks his beat along the roof; the key
// card lies on the way to the door at the roof's east end, which opens for
// it; beyond the door the night ends.
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/actor_writers.h"
#include "tests/support/level_writers.h"
#include "tests/support/map_writers.h"
#include "tools/demo_nights.h"
#include "tools/demo_sprite_builder.h"

namespace demo {

namespace {

// Map tiles: background frames of the back tile set, foreground frames of the front one.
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

// Tiles of 40 x 40, one frame each. Background: 0 sky, 1 sky with a
// star, 2 window lit, 3 window dark, 4 wall. Foreground: 0 roof, 1 roof
// edge, 2 chimney, 3 crate.
TileSet rooftopTiles(bool foreground) {
  TileSet t;
  t.palette = standardPalette();
  t.palette[kDark] = 0xFF141C2Cu;
  std::vector<Indexed> pictures;
  if (!foreground) {
    Indexed sky(40, 40, kDark);
    Indexed star = sky;
    star.rect(12, 9, 2, 2, kLight);
    star.rect(31, 27, 1, 1, kWhite);
    Indexed wall(40, 40, kCoatDark);
    wall.rect(0, 19, 40, 1, kInk);
    wall.rect(19, 0, 1, 19, kInk);
    Indexed lit = wall;
    lit.rect(8, 6, 24, 28, kLight);
    Indexed dark = wall;
    dark.rect(8, 6, 24, 28, kInk);
    pictures = {sky, star, lit, dark, wall};
  } else {
    Indexed roof(40, 40, kGrey);
    roof.rect(0, 0, 40, 4, kWhite);
    roof.rect(0, 20, 40, 1, kDark);
    Indexed edge = roof;
    edge.rect(36, 0, 4, 40, kInk);
    Indexed chimney(40, 40);
    chimney.rect(8, 0, 24, 40, kAccent);
    chimney.rect(6, 0, 28, 5, kGrey);
    Indexed crate(40, 40, kCoat);
    crate.rect(0, 0, 40, 3, kInk);
    crate.rect(0, 37, 40, 3, kInk);
    for (int k = 0; k < 40; ++k) crate.dot(k, k, kInk);
    pictures = {roof, edge, chimney, crate};
  }
  t.tiles = std::move(pictures);
  return t;
}

Bytes rooftopMap() {
  MapLayers m = mapFromRows(kRooftop, kSky,
                            {{'*', kStar, {}, {}},
                             {'W', kWall, {}, {}},
                             {'L', kLitWindow, {}, {}},
                             {'D', kDarkWindow, {}, {}},
                             {'=', kWall, kRoof, kSolid},
                             {'>', kWall, kRoofEdge, kSolid},
                             {'C', {}, kChimney, kSolid},
                             {'B', {}, kCrate, kSolid}});
  // Under the roof everything is solid.
  for (int row = 10; row < kMapRows; ++row) {
    for (int col = 0; col < kMapColumns; ++col) m.collision.at(col, row) = kSolid;
  }
  return m.build();
}

// The level texts: the four lines of the rooftop's own, then the hints'
// titles, and their bodies five on.
enum : int16_t { kGuardHintText = 4, kCardHintText };
// The hints' records after the eight of the night.
enum : int16_t { kGuardHintTriggerId = 8, kGuardHintId, kCardHintTriggerId, kCardHintId, kRooftopActorCount };

std::vector<std::string> rooftopTexts() {
  std::vector<std::string> t{
      "Quiet now. The guard walks the east edge.",
      "Wait in the shadow until he turns.",
      "The door is locked from this side. Find the key.",
      "Got it. Now, the stairway.",
  };
  t.resize(kHintBodies + kCardHintText + 1);
  t[kGuardHintText] = "Guards";
  t[kHintBodies + kGuardHintText] =
      "A guard sees what lies ahead of him. Keep behind him while he walks away, "
      "and when you are close, tap Act to take him down.";
  t[kCardHintText] = "Key cards";
  t[kHintBodies + kCardHintText] =
      "Walk over the key card to take it. The locked door at the roof's end opens "
      "when you come up to it with the card.";
  return t;
}

// Level 0, actor ids in record order: 0 the hero, 1 the guard, 2 the key
// card, 3 the door, 4 the trigger that opens the door, 5 the level's end,
// 6 and 7 the level's two ledger pages (the game counts two collectables
// in this level): one on the way east, one behind the hero's start.
// The hero starts at column 7, clear of the on-screen stick drawn over the
// roof's west end; the guard walks its beat between columns 26 and 31
// (path 0, looping), waiting at each end; its west end lies further than a
// guard sees (620 px) from where the two hints open, so a hero who stops
// to read them, or waits at the start, is out of his sight; the key
// card lies on the way; the door at column 34 shuts the roof's east end
// until the hero, holding the card, walks up to it; beyond it the level
// ends.
Bytes rooftopLevel() {
  testdata::LevelData l;
  l.headerA = 0;
  l.headerShorts = {0, 0, 0};
  const int16_t floor = 9 * kTile;  // feet on the roof
  // The hero starts standing (animation 54), not in the raised-weapon
  // stance (0), where the action key fires whatever he holds.
  const testdata::ActorRecord hero = actorRecord(type::kHero, {8, kHeroSlot, 54, column(7), floor - 1, -20, -80, 20, 0}, std::vector<int16_t>(8, 0));
  // A patrolling guard: kind 0, path slot 1 = path 0, taken down at once
  // (parameter 2 = 0), sprite mapping 0.
  const testdata::ActorRecord guard = actorRecord(type::kGuard, {8, kGuardSlot, 0, column(26), floor - 1, -20, -80, 20, 0}, {0, 0, 0, 0});
  const testdata::ActorRecord key = actorRecord(type::kKey, {8, kPropsSlot, 2, column(11), floor - 1, -20, -40, 20, 0}, {});
  const testdata::ActorRecord door = actorRecord(type::kDoor, {8, kPropsSlot, 4, column(34), floor - 1, -40, -120, 40, 0}, {});
  // Opens the door (command 2 to actor 3) in the frame the key card is
  // taken (condition 3: actor 2 done) while the hero (actor 0) is in the
  // zone before the door (condition 1).
  const testdata::ActorRecord opener =
      actorRecord(type::kTrigger, {0, -1, 0, column(30), floor - 1, -120, -120, 40, 0}, {2, 3, 0, 1, 0, 3, 0, -1, 2, 0});
  const testdata::ActorRecord exit = actorRecord(type::kZone, {0, -1, 4, column(38), floor - 1, -60, -120, 60, 0}, {});
  const testdata::ActorRecord page = actorRecord(type::kCollectable, {8, kPropsSlot, 0, column(9), floor - 1, -20, -40, 20, 0}, {});
  const testdata::ActorRecord hiddenPage = actorRecord(type::kCollectable, {8, kPropsSlot, 0, column(1), floor - 1, -20, -40, 20, 0}, {});
  l.actors.records = {hero, guard, key, door, opener, exit, page, hiddenPage};
  // Two hints on the way east: the guard ahead (a step from the start) and,
  // a step on, the key card and the door it opens; both out of the guard's
  // sight wherever he is on his beat.
  l.actors.records.resize(kRooftopActorCount);
  hintZone(l.actors.records, kGuardHintTriggerId, kGuardHintId, 0, column(8), floor - 1, {-20, -120, 20, 0},
           levelTextId(0, kGuardHintText));
  hintZone(l.actors.records, kCardHintTriggerId, kCardHintId, 0, column(10), floor - 1, {-20, -120, 20, 0},
           levelTextId(0, kCardHintText));
  placeViewRegions(l.actors.records);
  // The guard's beat: walk east (action 0) from column 26 to 31, stand
  // there (action 4, 40 frames), walk west back to column 26, stand again;
  // the path loops to its first node.
  const int16_t feet = floor - 1;
  l.paths = {{pathNode(column(26), feet, 0, 0), pathNode(column(31), feet, 4, 40), pathNode(column(31), feet, 0, 0),
              pathNode(column(26), feet, 4, 40)}};
  l.endByte = 0;
  return testdata::levelData(l);
}

std::vector<std::pair<int32_t, Bytes>> rooftopSprites() { return {}; }

}  // namespace

const Night& rooftopNight() {
  static const Night night{"the rooftop", rooftopMap, rooftopLevel, [] { return rooftopTiles(false); },
                           [] { return rooftopTiles(true); }, rooftopSprites, nullptr, nullptr, nullptr,
                           rooftopTexts};
  return night;
}

}  // namespace demo
