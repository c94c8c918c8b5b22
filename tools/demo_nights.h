#pragma once
// The demo's nights. Each level of the game is one night, made in a file of
// its own (night_NN_place.cpp): its map, its objects and their paths, the
// tile sets its map is drawn with and the sprites of its objects.
//
// The game draws each level's map layers from sprite slots of its own
// (kLevelTileSlots below), and levels share some of these slots (levels 2,
// 5 and 6 draw from 99 and 100, 4 and 8 from 104 and 105, level 7 from 104
// and 100). A slot's tile set holds the tiles of every night drawn from it,
// one after the other in the order of the levels: a night's map names its
// tiles from its own first one (tileBase), in a palette of its own.

#include <array>
#include <initializer_list>
#include <optional>
#include <string>
#include <cstdint>
#include <utility>
#include <vector>

#include "tests/support/actor_writers.h"
#include "tests/support/map_writers.h"
#include "tools/demo_content.h"
#include "tools/demo_sprite_builder.h"

namespace demo {

// The sprite slots of map layers 0 (behind) and 1 (in front), by level.
struct TileSlots {
  int32_t back;
  int32_t front;
};
constexpr std::array<TileSlots, kLevelCount> kLevelTileSlots{
    {{93, 94}, {96, 97}, {99, 100}, {101, 102}, {104, 105}, {99, 100}, {99, 100}, {104, 100}, {104, 105}}};

// The level sprites every night's objects draw with: 30 the hero, 31 the
// guards, 32 the doors and the key card.
constexpr int32_t kHeroSlot = 30;
constexpr int32_t kGuardSlot = 31;
constexpr int32_t kPropsSlot = 32;

// Level-object types the nights place (the game's numbers): 5 a zone whose
// animation chooses its effect (4: the level's end), 7 the hero, 9 a guard,
// 46 a collectable (a ledger page: the results' and the records' items),
// 58 the key card (an item-9 pick-up), 71 a two-condition trigger, 89 a
// door.
namespace type {
constexpr int16_t kZone = 5;
constexpr int16_t kHero = 7;
constexpr int16_t kGuard = 9;
constexpr int16_t kKey = 58;
constexpr int16_t kCollectable = 46;
constexpr int16_t kTrigger = 71;
constexpr int16_t kDoor = 89;
}  // namespace type

// The x of a tile column's centre.
constexpr int16_t column(int c) { return static_cast<int16_t>(c * kTile + kTile / 2); }

// The office's terminal (the tower has one too) hangs on the wall above a
// shelf: its position lies this far above the floor it is worked from, so
// that the gauge the game draws 60 px above an object's position while it
// is worked shows over the head of the hero working it, and its screen
// stands clear above him.
constexpr int16_t kTerminalMount = 66;
constexpr int16_t kTerminalHeight = 118;
// Its box (and its record's zone): the whole unit, down to the floor.
constexpr std::array<int16_t, 4> kTerminalZone{-20, kTerminalMount - kTerminalHeight, 20, kTerminalMount};

// A level record: fixed holds the flags (0x08 visible, 0x01 facing left),
// sprite slot, animation, x, y and the zone's left, top, right, bottom
// (relative to x, y); then the parameters of the type.
inline testdata::ActorRecord actorRecord(int16_t kind, std::array<int16_t, 9> fixed, std::vector<int16_t> params) {
  testdata::ActorRecord r;
  r.type = kind;
  r.fixed = fixed;
  r.params = std::move(params);
  return r;
}

// A ledger page (the results' and the records' items: a night holds as
// many as the game's table of items per level counts for it), lying at x
// on the floor whose feet row is feet.
inline testdata::ActorRecord ledgerPage(int16_t x, int16_t feet) {
  return actorRecord(type::kCollectable, {8, static_cast<int16_t>(kPropsSlot), 0, x, feet, -20, -40, 20, 0}, {});
}

// A hint zone: a tutorial hint (a type-121 indicator of kind 6 showing the
// level text `text` as its title and `text` + 5 as its body), shut away
// until the two-condition trigger standing at (x, feet) sees the hero (actor
// `hero`) in its zone (relative to x, feet) and enables it. The hint opens
// when hints are on and the level waits until it is closed. The records
// go at ids `triggerId` and `hintId` of the level's list.
constexpr int16_t kIndicatorType = 121;
// Where a hint's body stands among the level's texts: its title's number
// plus this.
constexpr int16_t kHintBodies = 5;
constexpr int16_t kHintKind = 6;
inline void hintZone(std::vector<testdata::ActorRecord>& records, int16_t triggerId, int16_t hintId, int16_t hero,
                     int16_t x, int16_t feet, std::array<int16_t, 4> zone, int16_t text) {
  records[static_cast<size_t>(hintId)] =
      actorRecord(kIndicatorType, {2, -1, 0, x, static_cast<int16_t>(feet - 100), -20, -20, 20, 20},
                  {kHintKind, text, 0, 0, 0, 0, -1});
  records[static_cast<size_t>(triggerId)] =
      actorRecord(type::kTrigger, {0, -1, 0, x, feet, zone[0], zone[1], zone[2], zone[3]},
                  {hero, 1, hero, 0, 0, hintId, 0, -1, 0, 0});
}

// The view of a night: camera regions (type 6) that keep what lies ahead
// of a walking hero on screen. A region stands on a camera block of 560 x
// 480 level pixels and spans a number of blocks across and down; while the
// hero is in it, the view follows him (it centres him) inside the region,
// and where regions overlap the last of them in the level's list holds.
// Without regions the hero's own block camera holds the view still over
// each block, so that he walks up to its far edge before it moves.
//
// One region over the whole map lets the view follow him. A region's
// height in blocks is also how many pixels ahead of him (east) the view
// looks, 1 by default: the map is one block tall, so a taller region only
// moves the view ahead. Over the map's first and last blocks two later
// regions of one block each hold the view at the map's ends, as his block
// camera does there: in the first block he stays within its 560 pixels of
// the view's left edge, in the last the view stands at the map's end.
// Their bounds differ from the whole map's, so the view cuts to the hero
// as he crosses into or out of the middle blocks: the view's smooth step
// (15 pixels a frame at most) is slower than his walk (21 pixels), and the
// cut keeps him from outrunning it across the map. The regions go at the
// end of the level's list.
constexpr int16_t kCameraRegionType = 6;
constexpr int32_t kCameraBlockWidth = 560;
constexpr int32_t kCameraBlockHeight = 480;
void placeViewRegions(std::vector<testdata::ActorRecord>& records, int16_t lookAhead = 1);

// The id of a level's text as the screens that take whole text ids name it
// (hints, signs, floating names): the level's text slot above the number.
constexpr int16_t levelTextId(int32_t level, int16_t text) {
  return static_cast<int16_t>((levelTextSlot(level) + 1) << 10 | text);
}

// A path node: position, action, frames to wait and the node's actor (0xFF
// none).
inline std::array<uint8_t, 8> pathNode(int16_t x, int16_t y, uint8_t action, uint8_t wait, uint8_t actor = 0xFF) {
  std::array<uint8_t, 8> n{};
  n[0] = static_cast<uint8_t>(x >> 8);
  n[1] = static_cast<uint8_t>(x);
  n[2] = static_cast<uint8_t>(y >> 8);
  n[3] = static_cast<uint8_t>(y);
  n[4] = action;
  n[5] = wait;
  n[7] = actor;
  return n;
}

// A night's map drawn as character rows: each key says what its character
// puts into the background, the foreground and the collision layer (an
// empty value leaves the layer as it was: the background's fill, no tile,
// nothing to collide with).
struct MapKey {
  char symbol;
  std::optional<uint16_t> back;
  std::optional<uint16_t> front;
  std::optional<uint16_t> collision;
};
struct MapLayers {
  testdata::MapLayer back;
  testdata::MapLayer front;
  testdata::MapLayer collision;
  Bytes build() const;
};
MapLayers mapFromRows(const char* const (&rows)[kMapRows], uint16_t backFill, std::initializer_list<MapKey> keys);

// A night's tiles for one map layer: 40 x 40 pictures, drawn in the
// night's own palette (index 0 clear).
struct TileSet {
  std::vector<uint32_t> palette;
  std::vector<Indexed> tiles;
};

struct Night {
  const char* place;  // a name for the tests' messages
  Bytes (*map)();
  Bytes (*level)();
  TileSet (*backTiles)();   // map layer 0
  TileSet (*frontTiles)();  // map layer 1
  // The night's own object sprites by slot, besides the shared ones above.
  std::vector<std::pair<int32_t, Bytes>> (*sprites)();
  // Its texts: the place (the loading screen's title), the summary (the
  // level menu's, lines split by '|') and the briefing; a night without
  // them shows the rooftop's. And the texts its objects show (messages,
  // hints, conversations), by number; without them, the rooftop's.
  const char* placeName = nullptr;
  const char* summary = nullptr;
  const char* briefing = nullptr;
  std::vector<std::string> (*texts)() = nullptr;
  // Slots of other nights' sprites its objects draw with too: in its
  // level's masks, put by the night that owns them.
  std::vector<int32_t> borrowed{};
};

// The nights, one file each (night_NN_place.cpp), in the order of the
// levels that play them. A night not made yet stands in with another's.
const Night& rooftopNight();     // level 0
const Night& officeNight();      // level 1
const Night& courtyardNight();   // level 2
const Night& vaultNight();       // level 3
const Night& yardNight();        // level 4
const Night& meetingNight();     // level 5
const Night& serverRoomNight();  // level 6
const Night& docksNight();       // level 7
const Night& towerNight();       // level 8

// The type table's paint layer and flags of each object type.
int8_t typeLayer(int32_t kind);
int8_t typeFlags(int32_t kind);

// The night the level plays.
const Night& nightOfLevel(int32_t level);

// The frame of the night's first tile in the tile set its map draws the
// background (or the foreground) from: the nights before it in the same
// slot come first.
uint16_t tileBase(const Night& night, bool foreground);

// The shared level sprites (demo_pictures.cpp).
Bytes heroSprite();
Bytes guardSprite();
Bytes propsSprite();

}  // namespace demo
