// Night eight, the docks: a quay at dusk, the smugglers' boat moored at
// its east end and leaving on the tide. Stepping onto the quay starts the
// mission clock; the hero picks up the ledger page by the warehouse, passes
// the checkpoint, hides in the cargo net under the crane, comes up behind
// the dockhand walking his beat and takes him down, takes the key card he
// dropped on his round, and the gate to the gangway opens for the card.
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

// The docks' own sprite: the cargo net hung from the crane (a hiding spot).
constexpr int32_t kNetSlot = 70;
constexpr int16_t kSpotType = 16;  // hiding spot: in with up, out with up again

// Tiles. Background: 0 dusk sky, 1 sky with a gull, 2 the crane's mast,
// 3 the crane's jib, 4 warehouse wall, 5 warehouse window, 6 the boat's
// hull, 7 the boat's cabin, 8 the harbour water. Foreground: 0 the quay's
// edge, 1 the quay wall, 2 a bollard.
enum : uint16_t { kSky = 0, kGull, kMast, kJib, kShed, kShedWindow, kHull, kCabin, kWater };
enum : uint16_t { kQuay = 0, kQuayWall, kBollard };
constexpr uint16_t kSolid = 1;

// The quay, row by row. Background: '.' sky, 'v' gull, 'M' the crane's
// mast, 'J' its jib, 'w' warehouse, 'o' its windows, 'H' hull, 'C' cabin,
// '~' water; foreground and collision: '=' the quay, '#' its wall, 'b' a
// bollard (stood against).
const char* const kDocks[kMapRows] = {
    "........................................",
    "...v............................v.......",
    "..............MJJJJJJJJJ................",
    "..............M...............v.........",
    "....wwwwwwwww.M.................CCC.....",
    "....wowowowow.M.................CCC.....",
    "....wwwwwwwww.M...............HHHHHHHHH.",
    "....wowowowow.M...............HHHHHHHHH.",
    "....wwwwwwwww.M.........................",
    "========================================",
    "########################################",
    "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
};

uint16_t back(uint16_t tile) { return static_cast<uint16_t>(tileBase(docksNight(), false) + tile); }
uint16_t front(uint16_t tile) { return static_cast<uint16_t>(tileBase(docksNight(), true) + tile); }

Bytes docksMap() {
  return mapFromRows(kDocks, back(kSky),
                     {{'v', back(kGull), {}, {}},
                      {'M', back(kMast), {}, {}},
                      {'J', back(kJib), {}, {}},
                      {'w', back(kShed), {}, {}},
                      {'o', back(kShedWindow), {}, {}},
                      {'H', back(kHull), {}, {}},
                      {'C', back(kCabin), {}, {}},
                      {'~', back(kWater), {}, kSolid},
                      {'=', back(kSky), front(kQuay), kSolid},
                      {'#', back(kWater), front(kQuayWall), kSolid}})
      .build();
}

}  // namespace

// The docks' actors, by id (the runs name them in this order).
namespace docks {
enum : int16_t {
  kHeroId = 0,
  kClockId,      // the mission clock: the boat leaves when it runs out
  kPageId,       // the ledger page by the warehouse
  kDockhandId,   // kind 0, walks his beat east, away from the hero
  kKeyCardId,
  kNetId,        // the cargo net (a hiding spot)
  kCheckpointId,
  kGateId,       // the gate to the gangway (a door)
  kOpenerId,     // opens it for the hero holding the card
  kGangwayId,    // the level's end
  // The hints: each a trigger and the hint it opens.
  kClockHintTriggerId,
  kClockHintId,
  kDockhandHintTriggerId,
  kDockhandHintId,
};
// The hero comes in at column 7, clear of the on-screen stick. The
// checkpoint lies on the way to the dockhand, before the net hung under
// the crane's jib; the west end of the dockhand's beat lies further from
// the start and from the checkpoint than a guard sees, so a hero who waits
// at either is safe.
constexpr int kStartColumn = 7;
constexpr int kClockColumn = 8;
constexpr int kClockHintColumn = 9;
constexpr int kPageColumn = 10;
constexpr int kCheckpointColumn = 12;
constexpr int kDockhandHintColumn = 13;
constexpr int kNetColumn = 17;
constexpr int kDockhandColumn = 28;
constexpr int kBeatEnd = 34;
constexpr int kKeyCardColumn = 32;
constexpr int kGateColumn = 36;
constexpr int kGangwayColumn = 38;
// The level texts: the four lines of the docks' own, then the hints'
// titles, and their bodies five on.
constexpr int16_t kClockHintText = 4;
constexpr int16_t kDockhandHintText = 5;
constexpr int16_t kClockSeconds = 150;
constexpr int16_t kGround = 9 * kTile - 1;
}  // namespace docks

namespace {

using namespace docks;

Bytes docksLevel() {
  testdata::LevelData l;
  const std::array<int16_t, 4> standing{-20, -80, 20, 0};
  auto fixed = [&](int16_t flags, int32_t slot, int16_t anim, int c, std::array<int16_t, 4> zone) {
    return std::array<int16_t, 9>{flags, static_cast<int16_t>(slot), anim, column(c), kGround, zone[0], zone[1], zone[2], zone[3]};
  };
  std::vector<testdata::ActorRecord> r(kDockhandHintId + 1);
  // The hero starts standing (animation 54): the action key takes a guard
  // down at hand and fires nothing.
  r[kHeroId] = actorRecord(type::kHero, fixed(8, kHeroSlot, 54, kStartColumn, standing), std::vector<int16_t>(8, 0));
  // A zone of animation 10: the mission clock of params[0] seconds starts
  // when the hero steps onto the quay.
  r[kClockId] = actorRecord(type::kZone, fixed(0, -1, 10, kClockColumn, {-20, -120, 20, 0}), {kClockSeconds});
  r[kPageId] = actorRecord(type::kCollectable, fixed(8, kPropsSlot, 0, kPageColumn, {-20, -40, 20, 0}), {});
  r[kDockhandId] = actorRecord(type::kGuard, fixed(8, kGuardSlot, 0, kDockhandColumn, standing), {0, 0, 0, 0});
  r[kKeyCardId] = actorRecord(type::kKey, fixed(8, kPropsSlot, 2, kKeyCardColumn, {-20, -40, 20, 0}), {});
  r[kNetId] = actorRecord(kSpotType, fixed(8, kNetSlot, 0, kNetColumn, standing), {});
  r[kCheckpointId] = actorRecord(type::kZone, fixed(0, -1, 1, kCheckpointColumn, {-20, -120, 20, 0}), {});
  r[kGateId] = actorRecord(type::kDoor, fixed(8, kPropsSlot, 4, kGateColumn, {-40, -120, 40, 0}), {});
  // Opens the gate (command 2) while the hero is in the zone before it
  // (condition 1) holding the card (condition 3: the card taken).
  r[kOpenerId] = actorRecord(type::kTrigger, fixed(0, -1, 0, kGateColumn - 3, {-120, -120, 40, 0}),
                             {kKeyCardId, 3, kHeroId, 1, 0, kGateId, 0, -1, 2, 0});
  r[kGangwayId] = actorRecord(type::kZone, fixed(0, -1, 4, kGangwayColumn, {-60, -120, 60, 0}), {});
  // The hints: the clock a step onto the quay, the dockhand past the
  // warehouse.
  const std::array<int16_t, 4> step{-20, -120, 20, 0};
  hintZone(r, kClockHintTriggerId, kClockHintId, kHeroId, column(kClockHintColumn), kGround, step,
           levelTextId(7, kClockHintText));
  hintZone(r, kDockhandHintTriggerId, kDockhandHintId, kHeroId, column(kDockhandHintColumn), kGround, step,
           levelTextId(7, kDockhandHintText));
  // The view looks 80 pixels further ahead than the other nights': from
  // the cargo net it reaches the dockhand, who walks his beat while the
  // hero waits there.
  placeViewRegions(r, 80);
  l.actors.records = r;
  // The dockhand's beat: east to its end, a wait, west back, a wait.
  l.paths = {{pathNode(column(kDockhandColumn), kGround, 0, 0), pathNode(column(kBeatEnd), kGround, 4, 40),
              pathNode(column(kBeatEnd), kGround, 0, 0), pathNode(column(kDockhandColumn), kGround, 4, 40)}};
  l.endByte = 0;
  return testdata::levelData(l);
}

// ---- Pictures ------------------------------------------------------------------------------

std::vector<uint32_t> docksPalette() {
  std::vector<uint32_t> p = standardPalette();
  p[kCoat] = 0xFF7A4A2Eu;      // warehouse brick, the net's rope
  p[kCoatDark] = 0xFF4E2E1Cu;  // brick shade
  p[kDark] = 0xFF3A2A4Au;      // dusk sky
  p[kGrey] = 0xFF8C8A80u;      // the quay's stone
  p[kAccent] = 0xFFC8502Au;    // the crane, the boat's stripe
  p[kSkin] = 0xFF1E4A5Eu;      // harbour water
  return p;
}

TileSet docksTiles(bool foreground) {
  TileSet t;
  t.palette = docksPalette();
  std::vector<Indexed> pictures;
  if (!foreground) {
    Indexed sky(40, 40, kDark);
    sky.dot(9, 7, kLight);
    sky.dot(31, 26, kGrey);
    Indexed gull = sky;
    gull.rect(12, 14, 6, 2, kWhite);
    gull.rect(18, 12, 2, 2, kWhite);
    gull.rect(20, 14, 6, 2, kWhite);
    Indexed mast = sky;
    mast.rect(14, 0, 12, 40, kAccent);
    for (int y = 0; y < 40; y += 10) {
      for (int k = 0; k < 10; ++k) mast.dot(14 + k, y + k, kInk);
    }
    Indexed jib = sky;
    jib.rect(0, 8, 40, 6, kAccent);
    jib.rect(0, 13, 40, 1, kInk);
    for (int x = 0; x < 40; x += 8) jib.rect(x, 8, 2, 6, kInk);
    Indexed shed(40, 40, kCoat);
    for (int y = 4; y < 40; y += 8) shed.rect(0, y, 40, 1, kCoatDark);
    Indexed window = shed;
    window.rect(8, 8, 24, 22, kInk);
    window.rect(10, 10, 20, 18, kLight);
    window.rect(19, 10, 2, 18, kInk);
    Indexed hull(40, 40, kInk);
    hull.rect(0, 0, 40, 6, kWhite);
    hull.rect(0, 10, 40, 4, kAccent);
    hull.rect(0, 34, 40, 6, kSkin);
    Indexed cabin = sky;
    cabin.rect(0, 6, 40, 34, kWhite);
    cabin.rect(6, 14, 10, 10, kLight);
    cabin.rect(24, 14, 10, 10, kLight);
    Indexed water(40, 40, kSkin);
    for (int y = 6; y < 40; y += 12) water.rect((y * 7) % 30, y, 10, 1, kGrey);
    pictures = {sky, gull, mast, jib, shed, window, hull, cabin, water};
  } else {
    Indexed quay(40, 40, kGrey);
    quay.rect(0, 0, 40, 4, kLight);
    quay.rect(0, 4, 40, 1, kInk);
    quay.rect(20, 5, 1, 35, kDark);
    Indexed wall(40, 40, kGrey);
    wall.rect(0, 19, 40, 1, kDark);
    wall.rect(10, 0, 1, 19, kDark);
    wall.rect(30, 20, 1, 20, kDark);
    Indexed bollard(40, 40);
    bollard.rect(12, 14, 16, 26, kInk);
    bollard.rect(8, 10, 24, 6, kInk);
    pictures = {quay, wall, bollard};
  }
  t.tiles = std::move(pictures);
  return t;
}

// The cargo net hung from the crane: 0 hanging still, 1 drawn aside while
// the hero slips in or out, 2 and 3 hanging still.
Bytes netSprite() {
  SpriteBuilder b;
  b.palette = docksPalette();
  b.withBoxes();
  const std::array<int, 4> box{-20, -80, 20, 0};
  auto net = [](int gap) {
    Indexed c(48, 100);
    c.rect(23, 0, 2, 12, kInk);  // the crane's hook line
    for (int x = 2; x < 46; x += 6) {
      if (x > 24 - gap && x < 24 + gap) continue;
      c.rect(x, 12, 2, 88, kCoat);
    }
    for (int y = 14; y < 100; y += 8) {
      for (int x = 2; x < 46; ++x) {
        if (x > 24 - gap && x < 24 + gap) continue;
        c.dot(x, y, kCoat);
      }
    }
    c.rect(4, 84, 40, 16, kCoatDark);  // the sacks in the net's belly
    c.rect(8, 88, 12, 8, kLight);
    return c;
  };
  const int still = b.frame(net(0), -24, -100, box);
  const int open = b.frame(net(12), -24, -100, box);
  b.anim({{still, 1}});
  b.anim({{open, 1}});
  b.anim({{still, 1}});
  b.anim({{still, 1}});
  return b.build();
}

std::vector<std::pair<int32_t, Bytes>> docksSprites() { return {{kNetSlot, netSprite()}}; }

std::vector<std::string> docksTexts() {
  std::vector<std::string> t{
      "The boat leaves on the tide. Keep moving.",
      "The dockhand carries the gate's card.",
      "Hide in the net if anyone looks your way.",
      "The gangway. Go.",
  };
  t.resize(kHintBodies + kDockhandHintText + 1);
  t[kClockHintText] = "The clock";
  t[kHintBodies + kClockHintText] =
      "The clock at the top counts down to the boat's leaving. Reach the gangway at the quay's end before "
      "it runs out.";
  t[kDockhandHintText] = "The dockhand";
  t[kHintBodies + kDockhandHintText] =
      "A dockhand walks the quay ahead. Follow him while his back is turned, and when you are close, tap "
      "Act to take him down.";
  return t;
}

}  // namespace

const Night& docksNight() {
  static const Night night{"the docks", docksMap, docksLevel, [] { return docksTiles(false); },
                           [] { return docksTiles(true); }, docksSprites,
                           "The Docks",
                           "Reach the boat before|the tide turns. The gate|opens for the dockhand's card.",
                           "The harbour at dusk. The smugglers' boat leaves on the tide:|"
                           "once you set foot on the quay, the clock runs.|"
                           "A dockhand walks the quay; the gate to the gangway|"
                           "opens only for a key card. Stay behind him.",
                           docksTexts};
  return night;
}

}  // namespace demo
