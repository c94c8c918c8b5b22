// Night nine, the tower: the last night, in the clock tower where the
// ledger's owner keeps his books. On the ground hall the hero picks up a
// ledger page, works the terminal that unlocks the glass door, picks up the
// second page beyond it and rides the lift to the gallery; there, past the
// checkpoint, he waits for the night watchman to turn his back, takes him
// down and leaves by the stair to the bells.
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

// Sprites of the office that the tower's objects draw with.
constexpr int32_t kTerminalSlot = 37;  // the terminal
constexpr int32_t kLiftSlot = 38;      // the lift's cab
constexpr int32_t kDoorsSlot = 39;     // the roller shutter (animations 0..3)

constexpr int16_t kLiftType = 52;
constexpr int16_t kTerminalType = 85;

// Tiles. Background: 0 stone wall, 1 arched window onto the town, 2 the
// clock's face, 3 the lift shaft, 4 wall with a lantern. Foreground: 0 the
// hall's flagstones, 1 masonry, 2 the grating of the lift's upper stop.
enum : uint16_t { kStone = 0, kArch, kClockFace, kShaft, kLantern };
enum : uint16_t { kFlags = 0, kMasonry, kGrating };
constexpr uint16_t kSolid = 1;
constexpr uint16_t kPlatform = 2;

// The tower, row by row. Background: '.' stone, 'a' arched window, 'c'
// the clock's face, 'l' lantern, 's' lift shaft; foreground and collision:
// '#' masonry, '=' flagstones, '-' the grating of the lift's upper stop.
const char* const kTower[kMapRows] = {
    "########################################",
    "#..l.....a.....l..##..a.....c....a..s###",
    "#.................##................s###",
    "#....c.....a......##.......l........s###",
    "#.................##================-###",
    "#..l.........a.............l........s###",
    "#...................................s###",
    "#.....a.......c.........a...........s###",
    "#...................................s###",
    "========================================",
    "########################################",
    "########################################",
};

uint16_t back(uint16_t tile) { return static_cast<uint16_t>(tileBase(towerNight(), false) + tile); }
uint16_t front(uint16_t tile) { return static_cast<uint16_t>(tileBase(towerNight(), true) + tile); }

Bytes towerMap() {
  return mapFromRows(kTower, back(kStone),
                     {{'a', back(kArch), {}, {}},
                      {'c', back(kClockFace), {}, {}},
                      {'l', back(kLantern), {}, {}},
                      {'s', back(kShaft), {}, {}},
                      {'#', {}, front(kMasonry), kSolid},
                      {'=', {}, front(kFlags), kSolid},
                      {'-', back(kShaft), front(kGrating), kPlatform}})
      .build();
}

}  // namespace

// The tower's actors, by id (the runs name them in this order).
namespace tower {
enum : int16_t {
  kHeroId = 0,
  kFirstPageId,
  kTerminalId,
  kGlassDoorId,
  kOpenerId,  // opens the glass door once the terminal is done
  kSecondPageId,
  kLiftId,
  kCheckpointId,
  // The gallery's roller shutter, between the lift and the watchman's beat,
  // and the trigger that rolls it up as the hero comes near. It comes
  // before the watchman: a checkpoint restart clears the map's collision
  // marks and updates the objects in this order, so the shutter is down
  // again before he looks.
  kShutterId,
  kShutterOpenerId,
  kWatchmanId,
  kStairId,  // the level's end
  // The hint at the terminal: a trigger and the hint it opens.
  kTerminalHintTriggerId,
  kTerminalHintId,
};
// The hero comes in at column 7, clear of the on-screen stick.
constexpr int kStartColumn = 7;
constexpr int kFirstPageColumn = 8;
constexpr int kTerminalHintColumn = 9;
constexpr int kTerminalColumn = 10;
constexpr int kGlassDoorColumn = 13;
constexpr int kSecondPageColumn = 20;
constexpr int kLiftColumn = 36;
constexpr int kCheckpointColumn = 35;
constexpr int kBeatWest = 22;
constexpr int kBeatEast = 27;
constexpr int kStairColumn = 20;
constexpr int kShutterColumn = 29;
constexpr int16_t kGround = 9 * kTile - 1;  // feet on the hall's floor
constexpr int16_t kUpper = 4 * kTile - 1;   // feet on the gallery
// The level texts: the four lines of the tower's own, then the hint's
// title, and its body five on.
constexpr int16_t kTerminalHintText = 4;
}  // namespace tower

namespace {

using namespace tower;

Bytes towerLevel() {
  testdata::LevelData l;
  const std::array<int16_t, 4> standing{-20, -80, 20, 0};
  auto fixed = [&](int16_t flags, int32_t slot, int16_t anim, int c, int16_t y, std::array<int16_t, 4> zone) {
    return std::array<int16_t, 9>{flags, static_cast<int16_t>(slot), anim, column(c), y, zone[0], zone[1], zone[2], zone[3]};
  };
  std::vector<testdata::ActorRecord> r(kTerminalHintId + 1);
  r[kHeroId] =
      actorRecord(type::kHero, fixed(8, kHeroSlot, 54, kStartColumn, kGround, standing), std::vector<int16_t>(8, 0));
  r[kFirstPageId] = actorRecord(type::kCollectable, fixed(8, kPropsSlot, 0, kFirstPageColumn, kGround, {-20, -40, 20, 0}), {});
  // The terminal: the action key works it; it counts down and is done.
  r[kTerminalId] = actorRecord(kTerminalType,
                               fixed(8, kTerminalSlot, 0, kTerminalColumn, kGround - kTerminalMount, kTerminalZone), {0, 0});
  r[kGlassDoorId] = actorRecord(type::kDoor, fixed(8, kPropsSlot, 4, kGlassDoorColumn, kGround, {-40, -120, 40, 0}), {});
  // Opens the door (command 2) once the terminal is done (condition 3;
  // condition B, kind 0, always holds).
  r[kOpenerId] = actorRecord(type::kTrigger, fixed(0, -1, 0, kTerminalColumn + 2, kGround, {-120, -120, 120, 0}),
                             {kTerminalId, 3, kHeroId, 0, 0, kGlassDoorId, 0, -1, 2, 0});
  r[kSecondPageId] = actorRecord(type::kCollectable, fixed(8, kPropsSlot, 0, kSecondPageColumn, kGround, {-20, -40, 20, 0}), {});
  // The lift: from the hall up to the gallery (path 0), once, when the
  // hero steps in.
  r[kLiftId] = actorRecord(kLiftType, fixed(8, kLiftSlot, 1, kLiftColumn, kGround, standing), {0});
  // The checkpoint a step west of the lift (not over its shaft, where it
  // would save a hero still riding).
  r[kCheckpointId] = actorRecord(type::kZone, fixed(0, -1, 1, kCheckpointColumn, kUpper, {-20, -120, 20, 0}), {});
  r[kWatchmanId] = actorRecord(type::kGuard, fixed(8, kGuardSlot, 0, kBeatWest, kUpper, standing), {0, 1, 0, 0});
  r[kStairId] = actorRecord(type::kZone, fixed(0, -1, 4, kStairColumn, kUpper, {-20, -120, 40, 0}), {});
  // The shutter keeps the watchman from seeing the lift; it rolls up
  // (command 2) while the hero is in the zone before it (condition 1).
  r[kShutterId] = actorRecord(type::kDoor, fixed(8, kDoorsSlot, 0, kShutterColumn, kUpper, {-40, -120, 40, 0}), {});
  r[kShutterOpenerId] = actorRecord(type::kTrigger, fixed(0, -1, 0, kShutterColumn + 2, kUpper, {-60, -120, 40, 0}),
                                    {kHeroId, 1, kHeroId, 0, 0, kShutterId, 0, -1, 2, 0});
  // The hint at the terminal, a step before it: the way on is shut until
  // it is worked.
  hintZone(r, kTerminalHintTriggerId, kTerminalHintId, kHeroId, column(kTerminalHintColumn), kGround, {-20, -120, 20, 0},
           levelTextId(8, kTerminalHintText));
  placeViewRegions(r);
  l.actors.records = r;
  // Each stop of the lift waits for its operator, the hero; the watchman
  // walks the gallery (action 0) and stands at each end (action 4), longer
  // at the west end, for ever.
  l.paths = {{pathNode(column(kLiftColumn), kGround, 0, 0, kHeroId), pathNode(column(kLiftColumn), kUpper, 0, 0, kHeroId)},
             {pathNode(column(kBeatWest), kUpper, 0, 0), pathNode(column(kBeatEast), kUpper, 4, 40),
              pathNode(column(kBeatEast), kUpper, 0, 0), pathNode(column(kBeatWest), kUpper, 4, 80)}};
  l.pathEndBytes = {0xFF, 0};
  return testdata::levelData(l);
}

// ---- Pictures ------------------------------------------------------------------------------

std::vector<uint32_t> towerPalette() {
  std::vector<uint32_t> p = standardPalette();
  p[kCoat] = 0xFF5A5670u;      // stone
  p[kCoatDark] = 0xFF3C3A4Eu;  // stone shade
  p[kDark] = 0xFF0A1430u;      // the night outside
  p[kGrey] = 0xFF9A9484u;      // flagstones
  p[kAccent] = 0xFFB89030u;    // brass: the clock's hands, the lanterns
  return p;
}

TileSet towerTiles(bool foreground) {
  TileSet t;
  t.palette = towerPalette();
  std::vector<Indexed> pictures;
  if (!foreground) {
    Indexed stone(40, 40, kCoat);
    for (int y = 0; y < 40; y += 10) stone.rect(0, y, 40, 1, kCoatDark);
    for (int y = 0; y < 40; y += 10) stone.rect((y / 10 % 2) * 20 + 10, y, 1, 10, kCoatDark);
    Indexed arch = stone;
    arch.rect(8, 12, 24, 28, kDark);
    arch.disc(20, 12, 12, kDark);
    arch.rect(12, 30, 3, 3, kLight);
    arch.rect(24, 22, 2, 2, kLight);
    arch.rect(19, 0, 2, 40, kCoatDark);
    Indexed face = stone;
    face.disc(20, 20, 16, kWhite);
    face.disc(20, 20, 14, kLight);
    face.rect(19, 8, 2, 13, kInk);
    face.rect(20, 19, 9, 2, kAccent);
    Indexed shaft(40, 40, kInk);
    shaft.rect(2, 0, 2, 40, kGrey);
    shaft.rect(36, 0, 2, 40, kGrey);
    Indexed lantern = stone;
    lantern.rect(16, 4, 8, 3, kInk);
    lantern.rect(14, 7, 12, 12, kAccent);
    lantern.rect(16, 9, 8, 8, kLight);
    pictures = {stone, arch, face, shaft, lantern};
  } else {
    Indexed flags(40, 40, kGrey);
    flags.rect(0, 0, 40, 3, kWhite);
    flags.rect(0, 3, 40, 1, kInk);
    flags.rect(19, 4, 1, 36, kCoatDark);
    Indexed masonry(40, 40, kCoatDark);
    masonry.rect(0, 19, 40, 1, kInk);
    masonry.rect(12, 0, 1, 19, kInk);
    masonry.rect(28, 20, 1, 20, kInk);
    Indexed grating(40, 40);
    grating.rect(0, 0, 40, 6, kAccent);
    for (int x = 2; x < 40; x += 6) grating.rect(x, 1, 2, 4, kInk);
    pictures = {flags, masonry, grating};
  }
  t.tiles = std::move(pictures);
  return t;
}

std::vector<std::pair<int32_t, Bytes>> towerSprites() { return {}; }

std::vector<std::string> towerTexts() {
  std::vector<std::string> t{
      "The bells ring at dawn. Be gone by then.",
      "The terminal unlocks the glass door.",
      "The watchman walks the gallery. Wait for his back.",
      "The stair to the bells. The last page is yours.",
  };
  t.resize(kHintBodies + kTerminalHintText + 1);
  t[kTerminalHintText] = "The glass door";
  t[kHintBodies + kTerminalHintText] =
      "The glass door ahead is locked. Stand at the terminal and tap Act to work it: once it is done, the "
      "door opens.";
  return t;
}

}  // namespace

const Night& towerNight() {
  static const Night night{"the tower", towerMap, towerLevel, [] { return towerTiles(false); },
                           [] { return towerTiles(true); }, towerSprites,
                           "The Tower",
                           "Work the terminal, ride|up to the gallery and slip|past the watchman.",
                           "The last night. The clock tower over the square,|"
                           "where the ledger's owner keeps his books.|"
                           "A terminal in the hall unlocks the glass door; the lift|"
                           "goes up to the gallery, where a watchman walks.",
                           towerTexts,
                           {kTerminalSlot, kLiftSlot, kDoorsSlot}};
  return night;
}

}  // namespace demo
