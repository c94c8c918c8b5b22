// Night two, the office: two floors of an office block after hours. On the
// ground floor the hero picks up a file, a lock pick and a key card, hides
// in the coat cupboard, crawls through the vent past the archive wall,
// works the terminal that unlocks the glass door, passes the shutter and
// rides the lift to the upper floor; there the security door opens for the
// key card, and beyond the night watchman's beat the night ends at the
// stairwell.
//
// Off the main way: a duct low in the wall by the key card climbs to the
// manager's floor over the ground floor's west end; there a pot plant and
// the manager's desk hide the hero, a jammed drawer, a locker and a locked
// cabinet (the lock pick opens it) each hold a piece of the safe's code
// card, an automatic door opens while someone stands on its mat, and a
// hatch by the desk leads down the duct in the outer wall to the ground
// floor. Down there a wardrobe, a rubber plant and the archive's boxes hide
// him too; upstairs the cleaner's trolley goes to and fro by the lift, and
// his other trolley, parked by the security door, can be shoved down the
// watchman's corridor into him.
#include <algorithm>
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

// Level sprites of the office's objects.
constexpr int32_t kSupplySlot = 33;   // the file (a type-73 item-8 pick-up)
constexpr int32_t kLockPickSlot = 34; // the lock pick (item 4)
constexpr int32_t kCupboardSlot = 35; // the coat cupboard (a hiding spot)
constexpr int32_t kVentSlot = 36;     // the vent's two grilles (passages)
constexpr int32_t kTerminalSlot = 37; // the terminal
constexpr int32_t kLiftSlot = 38;     // the lift's cab
constexpr int32_t kDoorsSlot = 39;    // the shutter and the security door
constexpr int32_t kMatSlot = 40;      // the automatic door's mat (a pressure plate)
constexpr int32_t kPlantSlot = 41;    // the pot plants (hiding spots)
constexpr int32_t kDeskSlot = 42;     // the manager's desk (a hiding spot) and his wall screen
constexpr int32_t kBoxesSlot = 43;    // the archive's boxes (a hiding spot)
constexpr int32_t kCabinetSlot = 44;  // the filing cabinets: a locker and a jammed drawer
constexpr int32_t kTrolleySlot = 45;  // the cleaner's trolleys (moving cover, hazard mover)

// Object types of the office besides the shared ones.
constexpr int16_t kSpotType = 16;      // hiding spot: in with 36, out with 37
constexpr int16_t kLiftType = 52;
constexpr int16_t kPassageType = 63;
constexpr int16_t kSupplyType = 73;
constexpr int16_t kItem4Type = 77;
constexpr int16_t kTerminalType = 85;
// The other hiding spots: 15 walked into (in 134, out 135), 14 walked
// behind (202, 203), 19 crawled under (185, 186), 22 stepped behind as 16,
// 23 walked behind, the spot shifting as he goes (93, 95).
constexpr int16_t kWardrobeType = 15;
constexpr int16_t kRubberPlantType = 14;
constexpr int16_t kDeskType = 19;
constexpr int16_t kPlantType = 22;
constexpr int16_t kBoxesType = 23;
// Passages of the other numbers (they all work as 63): the duct up from
// the ground floor (59, 60), the hatch by the desk (61), the four bends of
// the duct in the outer wall (64 to 67) and its way out below (62).
constexpr int16_t kDuctInType = 59;
constexpr int16_t kDuctOutType = 60;
constexpr int16_t kHatchType = 61;
constexpr int16_t kHatchOutType = 62;
constexpr int16_t kCoverType = 10;     // moving cover on a path
constexpr int16_t kContainerType = 69; // opened by the act button, lets out what it holds
constexpr int16_t kJammedType = 86;    // opened by pressing the act button fast
constexpr int16_t kPlateType = 87;
constexpr int16_t kHazardType = 76;    // runs along its path when shoved, knocking guards down
constexpr int16_t kPictureType = 98;

// Tiles. Background: 0 wall, 1 window, 2 poster, 3 shaft, 4 wall with a
// lamp. Foreground: 0 carpeted floor, 1 concrete, 2 the lift stop's grating.
enum : uint16_t { kWall = 0, kWindow, kPoster, kShaft, kLamp };
enum : uint16_t { kFloor = 0, kConcrete, kGrating };
constexpr uint16_t kSolid = 1;     // collision: a cell one cannot pass
constexpr uint16_t kPlatform = 2;  // collision: stood on from above only

// The office, row by row. Background: '.' wall, 'w' window, 'p' poster,
// 'l' lamp, 's' lift shaft; foreground and collision: '#' concrete, '='
// floor, '-' the grating of the lift's upper stop. The manager's floor
// lies over the ground floor's west end (columns 1 to 11, its floor on
// row 4), walled off from the hall beyond the cupboard.
const char* const kOffice[kMapRows] = {
    "########################################",
    "#..w..l..w..#..l..##..w.....l....w..s###",
    "#...........#.....##................s###",
    "#.p........p#.....##.......p........s###",
    "#============.....##================-###",
    "#..l.........w....##........#.......s###",
    "#.................##....l...........s###",
    "#.....w.......p...##...........w....s###",
    "#.................##................s###",
    "========================================",
    "########################################",
    "########################################",
};

Bytes officeMap() {
  return mapFromRows(kOffice, kWall,
                     {{'w', kWindow, {}, {}},
                      {'p', kPoster, {}, {}},
                      {'l', kLamp, {}, {}},
                      {'s', kShaft, {}, {}},
                      {'#', {}, kConcrete, kSolid},
                      {'=', {}, kFloor, kSolid},
                      {'-', kShaft, kGrating, kPlatform}})
      .build();
}

// The office's actors, by id.
enum : int16_t {
  kHeroId = 0,
  kFileId,
  kLockPickId,
  kKeyCardId,
  kCupboardId,
  kVentInId,
  kVentOutId,
  kTerminalId,
  kDoorId,
  kOpenerId,
  kLiftId,
  kExitId,
  kShutterId,
  kShutterOpenerId,
  kSecurityDoorId,
  kSecurityOpenerId,
  kGuardId,
  kCheckpointId,
  // Off the main way.
  kDuctInId,
  kDuctOutId,
  kHatchId,
  kBendId,  // the four bends of the wall duct, in the order passed
  kHatchOutId = kBendId + 4,
  kWardrobeId,
  kRubberPlantId,
  kBoxesId,
  kPlantId,
  kDeskId,
  kScreenId,
  kManagerDoorId,
  kMatId,
  kLockId,
  kLockOpenerId,
  kPieceOneId,
  kLockerId,
  kPieceTwoId,
  kDrawerId,
  kDrawerOpenerId,
  kPieceThreeId,
  kTrolleyId,
  kCartId,
  // The hints on the main way: each a trigger and the hint it opens.
  kCupboardHintTriggerId,
  kCupboardHintId,
  kVentHintTriggerId,
  kVentHintId,
  kTerminalHintTriggerId,
  kTerminalHintId,
  kLiftHintTriggerId,
  kLiftHintId,
  // The ledger pages: behind the hero where he starts, and on the
  // manager's floor by the duct's top.
  kFirstPageId,
  kSecondPageId,
  kLastId = kSecondPageId,
};

// The level texts: the hints' titles, and their bodies five on.
enum : int16_t { kCupboardHintText = 0, kVentHintText, kTerminalHintText, kLiftHintText };

std::vector<std::string> officeTexts() {
  std::vector<std::string> t(kHintBodies + kLiftHintText + 1);
  t[kCupboardHintText] = "Hiding";
  t[kHintBodies + kCupboardHintText] =
      "At the cupboard push the stick up to step in: no guard sees you there. Up again steps out.";
  t[kVentHintText] = "Vents";
  t[kHintBodies + kVentHintText] =
      "The archive wall ahead bars the way. At the grille low in the wall a few steps on, push the stick up "
      "to crawl through the vent.";
  t[kTerminalHintText] = "Terminals";
  t[kHintBodies + kTerminalHintText] =
      "Stand at the terminal and tap Act to work it. Once it is done, the glass door ahead opens.";
  t[kLiftHintText] = "Lifts";
  t[kHintBodies + kLiftHintText] =
      "The shutter rolls up as you come near. Walk into the lift beyond it: it carries you up to the top floor.";
  return t;
}

// A level record's fixed part: the flags, sprite slot, animation, the
// column the object stands in, its feet's y and its zone.
std::array<int16_t, 9> fixed(int16_t flags, int32_t slot, int16_t anim, int c, int16_t y, std::array<int16_t, 4> zone) {
  return std::array<int16_t, 9>{flags, static_cast<int16_t>(slot), anim, column(c), y, zone[0], zone[1], zone[2], zone[3]};
}
// The zone of an object a man's height tall.
constexpr std::array<int16_t, 4> kStanding{-20, -80, 20, 0};

// The objects off the main way (see the top of the file).
void offTheMainWay(std::vector<testdata::ActorRecord>& r) {
  const int16_t ground = 9 * kTile - 1;   // feet on the ground floor
  const int16_t manager = 4 * kTile - 1;  // feet on the manager's floor
  const int16_t upper = 4 * kTile - 1;    // feet on the upper floor
  // A passage: the key (up), the passage it leads to, -, the grille's
  // animations while in use and after it, -, the hero's going-in animation
  // when he arrives at it (plus one) and his animation when he is brought
  // to it from another (plus one: 98 coming out, 97 going in again at
  // once, as along the bends of the wall duct), -, -, no remote view.
  auto passage = [](int16_t to, int16_t arriving) {
    return std::vector<int16_t>{1, to, 0, 1, 2, 0, 97, arriving, 0, 0, 0};
  };
  r[kDuctInId] = actorRecord(kDuctInType, fixed(8, kVentSlot, 0, 11, ground, kStanding), passage(kDuctOutId, 98));
  r[kDuctOutId] = actorRecord(kDuctOutType, fixed(8, kVentSlot, 0, 11, manager, kStanding), passage(kDuctInId, 98));
  r[kHatchId] = actorRecord(kHatchType, fixed(8, kVentSlot, 0, 1, manager, kStanding), passage(kBendId, 98));
  for (int k = 0; k < 4; ++k) {
    // Inside the outer wall, unseen, a tile apart on the way down.
    const auto next = static_cast<int16_t>(k < 3 ? kBendId + k + 1 : kHatchOutId);
    const auto y = static_cast<int16_t>(manager + 40 * (k + 1));
    r[static_cast<size_t>(kBendId + k)] =
        actorRecord(static_cast<int16_t>(64 + k), fixed(0, kVentSlot, 0, 0, y, kStanding), passage(next, 97));
  }
  r[kHatchOutId] = actorRecord(kHatchOutType, fixed(8, kVentSlot, 0, 1, ground, kStanding), passage(kHatchId, 98));
  // The hiding spots of the ground floor and the manager's floor.
  r[kWardrobeId] = actorRecord(kWardrobeType, fixed(8, kCupboardSlot, 0, 3, ground, kStanding), {});
  r[kRubberPlantId] = actorRecord(kRubberPlantType, fixed(8, kPlantSlot, 0, 5, ground, kStanding), {});
  r[kBoxesId] = actorRecord(kBoxesType, fixed(8, kBoxesSlot, 0, 17, ground, kStanding), {});
  r[kPlantId] = actorRecord(kPlantType, fixed(8, kPlantSlot, 0, 9, manager, kStanding), {});
  r[kDeskId] = actorRecord(kDeskType, fixed(8, kDeskSlot, 0, 2, manager, kStanding), {});
  // The manager's wall screen (a terminal picture, no mapping).
  r[kScreenId] = actorRecord(kPictureType, fixed(8, kDeskSlot, 8, 3, manager, {-20, -96, 20, -70}), {0});
  // The manager's door (style 0) opens while someone stands on its mat and
  // shuts once he is off it: the mat triggers the door going down and
  // again coming up.
  r[kManagerDoorId] = actorRecord(type::kDoor, fixed(8, kPropsSlot, 4, 4, manager, {-40, -120, 40, 0}), {});
  r[kMatId] = actorRecord(kPlateType, fixed(8, kMatSlot, 0, 4, manager, {-44, -6, 44, 0}), {kManagerDoorId});
  // The locked cabinet: fire with the lock pick opens it (the hero turns
  // to the code card's piece inside); the piece is let out once it is.
  r[kLockId] = actorRecord(kItem4Type, fixed(8, kLockPickSlot, 3, 5, manager, kStanding), {0, 0, kPieceOneId});
  r[kLockOpenerId] = actorRecord(type::kTrigger, fixed(0, -1, 0, 5, manager, {-20, -80, 20, 0}),
                                 {kLockId, 3, kHeroId, 0, 0, kPieceOneId, 0, -1, 0, 0});
  // Three pieces of the safe's code card (supplies of animation 1), in
  // play shut away (disabled) until their cabinet opens.
  auto piece = [&](int c) {
    return actorRecord(kSupplyType, fixed(0x0A, kSupplySlot, 1, c, manager, {-20, -40, 20, 0}), {-1, -1});
  };
  r[kPieceOneId] = piece(5);
  // The locker: fire opens it and the piece inside pops out.
  r[kLockerId] = actorRecord(kContainerType, fixed(8, kCabinetSlot, 0, 6, manager, kStanding), {kPieceTwoId});
  r[kPieceTwoId] = piece(6);
  // The jammed drawer: fire, then fire fast until it gives.
  r[kDrawerId] = actorRecord(kJammedType, fixed(8, kCabinetSlot, 0, 8, manager, kStanding), {});
  r[kDrawerOpenerId] = actorRecord(type::kTrigger, fixed(0, -1, 0, 8, manager, {-20, -80, 20, 0}),
                                   {kDrawerId, 3, kHeroId, 0, 0, kPieceThreeId, 0, -1, 0, 0});
  r[kPieceThreeId] = piece(8);
  // The cleaner's trolley, on the upper floor by the lift (path 2).
  r[kTrolleyId] = actorRecord(kCoverType, fixed(8, kTrolleySlot, 1, 32, upper, {-24, -56, 24, 0}), {2, 0});
  // His other trolley, west of the security door: touched, it is ready;
  // the act button shoves it down the corridor (path 3), and a guard in its
  // way is knocked down. No key prompt.
  r[kCartId] = actorRecord(kHazardType, fixed(8, kTrolleySlot, 1, 28, upper, {-24, -56, 24, 0}), {3, 0});
}

Bytes officeLevel() {
  testdata::LevelData l;
  const int16_t ground = 9 * kTile - 1;  // feet on the ground floor
  const int16_t upper = 4 * kTile - 1;   // feet on the upper floor
  std::vector<testdata::ActorRecord> r(kLastId + 1);
  // The hero starts at column 7, clear of the on-screen stick drawn over
  // the ground floor's west end (the wardrobe and the rubber plant lie
  // behind him there).
  r[kHeroId] = actorRecord(type::kHero, fixed(8, kHeroSlot, 54, 7, ground, kStanding), std::vector<int16_t>(8, 0));
  // Three pick-ups on the way: the file (item 8), the lock pick (item 4) and
  // the key card (item 9), each taken by walking over it.
  r[kFileId] = actorRecord(kSupplyType, fixed(8, kSupplySlot, 8, 8, ground, {-20, -40, 20, 0}), {-1, -1});
  r[kLockPickId] = actorRecord(kItem4Type, fixed(8, kLockPickSlot, 0, 9, ground, {-20, -40, 20, 0}), {0, 0, -1});
  r[kKeyCardId] = actorRecord(type::kKey, fixed(8, kPropsSlot, 2, 10, ground, {-20, -40, 20, 0}), {});
  // The coat cupboard: up goes in, up again comes out.
  r[kCupboardId] = actorRecord(kSpotType, fixed(8, kCupboardSlot, 0, 13, ground, kStanding), {});
  // The vent: up at the lower grille, out of the upper one beyond the
  // archive wall. Parameters: the key (up), the other grille, -, the
  // grille's animation while in use and the one after it, -, the hero's
  // going-in and coming-out animations (each plus one), -, -, no remote
  // view.
  const std::vector<int16_t> ventIn{1, kVentOutId, 0, 1, 2, 0, 97, 98, 0, 0, 0};
  const std::vector<int16_t> ventOut{1, kVentInId, 0, 1, 2, 0, 97, 98, 0, 0, 0};
  r[kVentInId] = actorRecord(kPassageType, fixed(8, kVentSlot, 0, 15, ground, kStanding), ventIn);
  r[kVentOutId] = actorRecord(kPassageType, fixed(8, kVentSlot, 0, 21, ground, kStanding), ventOut);
  // The terminal: fire works it; it counts down and is done.
  r[kTerminalId] =
      actorRecord(kTerminalType, fixed(8, kTerminalSlot, 0, 24, ground - kTerminalMount, kTerminalZone), {0, 0});
  r[kDoorId] = actorRecord(type::kDoor, fixed(8, kPropsSlot, 4, 28, ground, {-40, -120, 40, 0}), {});
  // Opens the door (command 2) once the terminal is done (condition 3;
  // condition B, kind 0, always holds).
  r[kOpenerId] = actorRecord(type::kTrigger, fixed(0, -1, 0, 26, ground, {-120, -120, 120, 0}),
                             {kTerminalId, 3, kHeroId, 0, 0, kDoorId, 0, -1, 2, 0});
  // The lift: its door on its west side; from the ground floor up to the
  // upper floor (path 0), once, when the hero steps in.
  r[kLiftId] = actorRecord(kLiftType, fixed(8, kLiftSlot, 1, 36, ground, kStanding), {0});
  // The stairwell at the upper floor's west end.
  r[kExitId] = actorRecord(type::kZone, fixed(0, -1, 4, 20, upper, {-20, -120, 40, 0}), {});
  // The doors of the other two styles (the glass door is of style 0): the
  // shutter before the lift (style 2) rolls up as the hero comes near; the
  // security door on the upper floor (style 1) slides open for the hero
  // holding the key card.
  r[kShutterId] = actorRecord(type::kDoor, fixed(8, kDoorsSlot, 0, 33, ground, {-40, -120, 40, 0}), {});
  r[kShutterOpenerId] = actorRecord(type::kTrigger, fixed(0, -1, 0, 31, ground, {-60, -120, 40, 0}),
                                    {kHeroId, 1, kHeroId, 0, 0, kShutterId, 0, -1, 2, 0});
  r[kSecurityDoorId] = actorRecord(type::kDoor, fixed(8, kDoorsSlot, 8, 29, upper, {-40, -120, 40, 0}), {});
  r[kSecurityOpenerId] = actorRecord(type::kTrigger, fixed(0, -1, 0, 31, upper, {-60, -120, 40, 0}),
                                     {kHeroId, 1, kKeyCardId, 3, 0, kSecurityDoorId, 0, -1, 2, 0});
  // The night watchman walks the upper floor between columns 22 and 27
  // (path 1), waiting at each end, longest at the west end. The checkpoint
  // lies a step west of the lift (not over its shaft, where it would save
  // a hero still riding): the hero starts again there when the watchman
  // catches him.
  r[kGuardId] = actorRecord(type::kGuard, fixed(8, kGuardSlot, 0, 22, upper, kStanding), {0, 1, 0, 0});
  r[kCheckpointId] = actorRecord(type::kZone, fixed(0, -1, 1, 35, upper, {-20, -120, 20, 0}), {});
  offTheMainWay(r);
  // The hints: the cupboard as the hero comes up to it, the vent between
  // the cupboard and the grille (a player on his way to the grille meets it
  // before he can go up into the vent), the terminal before it, the lift
  // past the shutter.
  const std::array<int16_t, 4> step{-20, -120, 20, 0};
  hintZone(r, kCupboardHintTriggerId, kCupboardHintId, kHeroId, column(12), ground, step,
           levelTextId(1, kCupboardHintText));
  // The vent's zone is the east half of the column between them, clear of
  // the hero standing at the cupboard.
  hintZone(r, kVentHintTriggerId, kVentHintId, kHeroId, static_cast<int16_t>(column(14) + 10), ground,
           {-10, -120, 10, 0}, levelTextId(1, kVentHintText));
  hintZone(r, kTerminalHintTriggerId, kTerminalHintId, kHeroId, column(23), ground, step,
           levelTextId(1, kTerminalHintText));
  hintZone(r, kLiftHintTriggerId, kLiftHintId, kHeroId, column(34), ground, step, levelTextId(1, kLiftHintText));
  r[kFirstPageId] = ledgerPage(column(6), ground);
  r[kSecondPageId] = ledgerPage(column(10), 4 * kTile - 1);
  placeViewRegions(r);
  l.actors.records = r;
  // Each stop of the lift waits for its operator, the hero; its path ends
  // at the upper stop. The watchman walks (action 0) and stands (action
  // 4: 40 frames at the east end, 80 at the west end), for ever.
  l.paths = {{pathNode(column(36), ground, 0, 0, kHeroId), pathNode(column(36), upper, 0, 0, kHeroId)},
             {pathNode(column(22), upper, 0, 0), pathNode(column(27), upper, 4, 40), pathNode(column(27), upper, 0, 0),
              pathNode(column(22), upper, 4, 80)}};
  // The trolley drives (action 31) east, stops (34) for 30 frames, drives
  // back west and stops again, for ever (path 2).
  l.paths.push_back({pathNode(column(32), upper, 31, 0), pathNode(column(35), upper, 34, 30),
                     pathNode(column(35), upper, 31, 0), pathNode(column(32), upper, 34, 30)});
  // The shoved trolley: where it stands (twice: a shove starts from the
  // second node), then 12 frames west to the corridor's end (path 3).
  l.paths.push_back({pathNode(column(28), upper, 0, 0), pathNode(column(28), upper, 0, 12), pathNode(column(22), upper, 0, 0)});
  l.pathEndBytes = {0xFF, 0, 0, 0xFF};
  return testdata::levelData(l);
}

// ---- Pictures ------------------------------------------------------------------------------

std::vector<uint32_t> officePalette() {
  std::vector<uint32_t> p = standardPalette();
  p[kCoat] = 0xFF8A7A5Au;      // wall
  p[kCoatDark] = 0xFF5E523Cu;  // wall shade
  p[kDark] = 0xFF1A2230u;      // night outside
  p[kGrey] = 0xFF6A6E74u;      // concrete
  p[kAccent] = 0xFF2E6A4Au;    // carpet, the terminal's screen
  return p;
}

TileSet officeTiles(bool foreground) {
  TileSet t;
  t.palette = officePalette();
  std::vector<Indexed> pictures;
  if (!foreground) {
    Indexed wall(40, 40, kCoat);
    wall.rect(0, 39, 40, 1, kCoatDark);
    Indexed window = wall;
    window.rect(4, 6, 32, 26, kGrey);
    window.rect(6, 8, 28, 22, kDark);
    window.rect(10, 20, 3, 3, kLight);
    window.rect(24, 12, 2, 2, kLight);
    Indexed poster = wall;
    poster.rect(10, 6, 20, 26, kWhite);
    poster.rect(13, 10, 14, 8, kAccent);
    poster.rect(13, 22, 14, 2, kInk);
    Indexed shaft(40, 40, kInk);
    shaft.rect(2, 0, 2, 40, kGrey);
    shaft.rect(36, 0, 2, 40, kGrey);
    Indexed lamp = wall;
    lamp.rect(12, 0, 16, 4, kGrey);
    lamp.rect(14, 4, 12, 3, kLight);
    pictures = {wall, window, poster, shaft, lamp};
  } else {
    Indexed floor(40, 40, kGrey);
    floor.rect(0, 0, 40, 6, kAccent);
    floor.rect(0, 6, 40, 1, kInk);
    Indexed concrete(40, 40, kGrey);
    concrete.rect(0, 0, 40, 1, kWhite);
    concrete.rect(0, 20, 40, 1, kDark);
    concrete.rect(20, 0, 1, 20, kDark);
    Indexed grating(40, 40);
    grating.rect(0, 0, 40, 6, kGrey);
    for (int x = 2; x < 40; x += 6) grating.rect(x, 1, 2, 4, kInk);
    pictures = {floor, concrete, grating};
  }
  t.tiles = std::move(pictures);
  return t;
}

// An object of count animations, each showing the frame the picker names.
template <class Pick>
Bytes objectSprite(const std::vector<std::pair<Indexed, std::array<int, 4>>>& pictures, int count, Pick pick) {
  SpriteBuilder b;
  b.palette = officePalette();
  b.withBoxes();
  for (const auto& [c, box] : pictures) b.frame(c, box[0], box[1], box);
  for (int a = 0; a < count; ++a) b.anim(pick(a));
  return b.build();
}

// The file: animation 8 lying, 1 a piece of the code card lying, the rest
// (2 taken) nothing.
Bytes fileSprite() {
  Indexed file(24, 16, kLight);
  file.rect(0, 0, 24, 3, kAccent);
  file.rect(4, 7, 16, 1, kInk);
  file.rect(4, 11, 12, 1, kInk);
  Indexed piece(20, 14, kWhite);
  piece.rect(0, 0, 20, 2, kAccent);
  for (int x = 3; x < 18; x += 4) piece.rect(x, 5, 2, 6, kInk);
  piece.rect(14, 10, 6, 4, kClear);  // the torn corner
  return objectSprite({{file, {-12, -16, 12, 0}}, {Indexed(2, 2), {0, -2, 2, 0}}, {piece, {-10, -14, 10, 0}}}, 11,
                      [](int a) { return std::vector<std::pair<int, int>>{{a == 8 ? 0 : a == 1 ? 2 : 1, 1}}; });
}

// The lock pick: 0 and 1 lying, 2 taken; 3 the locked cabinet it opens,
// 4 that cabinet opened.
Bytes lockPickSprite() {
  Indexed pick(24, 10);
  pick.rect(0, 4, 18, 2, kWhite);
  pick.rect(16, 0, 8, 10, kAccent);
  Indexed locked(36, 60, kGrey);
  locked.rect(0, 0, 36, 2, kInk);
  locked.rect(2, 28, 32, 1, kInk);
  locked.rect(15, 10, 6, 8, kLight);  // the lock
  locked.rect(17, 13, 2, 4, kInk);
  Indexed open = locked;
  open.rect(2, 4, 32, 22, kInk);  // the top drawer pulled out
  open.rect(0, 24, 36, 4, kWhite);
  return objectSprite({{pick, {-12, -10, 12, 0}},
                       {Indexed(2, 2), {0, -2, 2, 0}},
                       {locked, {-18, -60, 18, 0}},
                       {open, {-18, -60, 18, 0}}},
                      5, [](int a) { return std::vector<std::pair<int, int>>{{a < 2 ? 0 : a - 1, 1}}; });
}

// The coat cupboard: 0 shut, 1 open (while the hero steps in or out).
Bytes cupboardSprite() {
  Indexed shut(40, 88, kCoatDark);
  shut.rect(2, 2, 17, 84, kCoat);
  shut.rect(21, 2, 17, 84, kCoat);
  shut.rect(16, 40, 2, 8, kInk);
  shut.rect(22, 40, 2, 8, kInk);
  Indexed open = shut;
  open.rect(21, 2, 17, 84, kInk);
  const std::array<int, 4> box{-20, -88, 20, 0};
  return objectSprite({{shut, box}, {open, box}}, 4, [](int a) {
    return std::vector<std::pair<int, int>>{{a == 1 ? 1 : 0, 1}};
  });
}

// A vent grille: 0 shut, 1 opening, 2 open, 3 and 4 shut.
Bytes ventSprite() {
  Indexed shut(40, 32, kGrey);
  for (int y = 4; y < 30; y += 6) shut.rect(3, y, 34, 2, kInk);
  Indexed open(40, 32, kInk);
  open.rect(0, 0, 40, 2, kGrey);
  const std::array<int, 4> box{-20, -32, 20, 0};
  return objectSprite({{shut, box}, {open, box}}, 5, [](int a) {
    if (a == 1) return std::vector<std::pair<int, int>>{{0, 2}, {1, 2}};
    return std::vector<std::pair<int, int>>{{a == 2 ? 1 : 0, 3}};
  });
}

// The terminal: 0 waiting (the screen blinks), 1 worked, 2 done.
Bytes terminalSprite() {
  // The screen's housing on the wall (its top 118 px above the floor), a
  // shelf with the keyboard at the hero's hands, a post down to the floor;
  // the box reaches the floor, where the hero works it from.
  constexpr int kHeight = kTerminalHeight;
  constexpr int kScreenX = 5;
  constexpr int kScreenY = 5;
  constexpr int kScreenW = 30;
  constexpr int kScreenH = 24;
  Indexed unit(40, kHeight);
  unit.rect(0, 0, 40, 34, kInk);
  unit.rect(2, 2, 36, 30, kGrey);
  unit.rect(kScreenX, kScreenY, kScreenW, kScreenH, kDark);
  unit.rect(17, 34, 6, kHeight - 34, kCoatDark);
  unit.rect(4, 68, 32, 5, kGrey);
  unit.rect(6, 66, 28, 2, kInk);
  unit.rect(8, kHeight - 3, 24, 3, kInk);
  auto screen = [&](auto draw) {
    Indexed c = unit;
    draw(c);
    return c;
  };
  // Waiting: the screen lit with a blinking cursor.
  const Indexed waiting = screen([&](Indexed& c) {
    c.rect(kScreenX, kScreenY, kScreenW, kScreenH, kAccent);
    c.rect(kScreenX + 3, kScreenY + 3, 4, 5, kWhite);
  });
  const Indexed waitingDark = screen([&](Indexed& c) { c.rect(kScreenX, kScreenY, kScreenW, kScreenH, kAccent); });
  // Worked: lines of code run up the screen and the bar at its foot fills,
  // a tenth at each of the ten pictures.
  constexpr int kWorkSteps = 10;
  std::vector<Indexed> working;
  for (int k = 0; k < kWorkSteps; ++k) {
    working.push_back(screen([&](Indexed& c) {
      c.rect(kScreenX, kScreenY, kScreenW, kScreenH, kAccent);
      for (int line = 0; line < 4; ++line) {
        const int y = kScreenY + 2 + ((line * 4 + kScreenH - 2 * k) % 16);
        c.rect(kScreenX + 2, y, 8 + (line * 7 + k * 5) % 18, 1, kWhite);
      }
      c.rect(kScreenX + 2, kScreenY + kScreenH - 4, kScreenW - 4, 3, kInk);
      c.rect(kScreenX + 2, kScreenY + kScreenH - 4, (kScreenW - 4) * (k + 1) / kWorkSteps, 3, kLight);
    }));
  }
  // Done: the screen bright, a tick on it.
  const Indexed done = screen([&](Indexed& c) {
    c.rect(kScreenX, kScreenY, kScreenW, kScreenH, kLight);
    for (int i = 0; i < 5; ++i) c.rect(kScreenX + 8 + i, kScreenY + 12 + i, 2, 2, kAccent);
    for (int i = 0; i < 9; ++i) c.rect(kScreenX + 13 + i, kScreenY + 16 - i, 2, 2, kAccent);
  });
  const std::array<int, 4> box{kTerminalZone[0], kTerminalZone[1], kTerminalZone[2], kTerminalZone[3]};
  std::vector<std::pair<Indexed, std::array<int, 4>>> pictures{{waiting, box}, {waitingDark, box}};
  for (const Indexed& w : working) pictures.push_back({w, box});
  pictures.push_back({done, box});
  // 0 waiting; 1 worked, as long as the work takes (ten pictures of three
  // frames: the 30 frames the terminal counts); 2 done.
  return objectSprite(pictures, 3, [](int a) {
    std::vector<std::pair<int, int>> frames;
    if (a == 0) {
      frames = {{0, 6}, {1, 4}};
    } else if (a == 1) {
      for (int k = 0; k < kWorkSteps; ++k) frames.push_back({2 + k, 3});
    } else {
      frames = {{2 + kWorkSteps, 1}};
    }
    return frames;
  });
}

// The lift's cab: 0 shut, 1 open, 2 opening, 3 closing.
Bytes liftSprite() {
  // The cab's frame and its two doors, each with a window one sees the
  // rider through; the doors part by gap pixels.
  auto cab = [](int gap) {
    Indexed c(40, 90);
    c.rect(0, 0, 40, 6, kInk);
    c.rect(0, 84, 40, 6, kInk);
    c.rect(0, 6, 2, 78, kInk);
    c.rect(38, 6, 2, 78, kInk);
    const int leaf = (36 - gap) / 2;
    if (leaf > 0) {
      c.rect(2, 6, leaf, 78, kWhite);
      c.rect(38 - leaf, 6, leaf, 78, kWhite);
      for (int x0 : {2, 38 - leaf}) {
        if (leaf > 8) c.rect(x0 + 3, 14, leaf - 6, 30, kClear);
      }
    }
    return c;
  };
  const std::array<int, 4> box{-20, -80, 20, 0};
  SpriteBuilder b;
  b.palette = officePalette();
  b.withBoxes();
  const int shut = b.frame(cab(0), -20, -84, box);
  const int ajar = b.frame(cab(16), -20, -84, box);
  const int open = b.frame(cab(34), -20, -84, box);
  b.anim({{shut, 1}});
  b.anim({{open, 1}});
  b.anim({{shut, 2}, {ajar, 2}, {open, 2}});
  b.anim({{open, 2}, {ajar, 2}, {shut, 2}});
  return b.build();
}

// The doors of styles 2 (animations 0..3: shut, opening, closing, open)
// and 1 (8..11): a roller shutter and a sliding security door; 4..7 show
// the shutter shut. Three tiles high, as every door.
Bytes doorsSprite() {
  const std::array<int, 4> box{-20, -120, 20, 0};
  auto shutter = [](int up) {
    Indexed c(40, 120);
    c.rect(0, 0, 40, 6, kInk);
    for (int y = 6 + 0; y < 120 - up; y += 8) {
      c.rect(2, y, 36, 6, kGrey);
      c.rect(2, y + 6, 36, 2, kDark);
    }
    return c;
  };
  auto sliding = [](int open) {
    Indexed c(40, 120);
    c.rect(0, 0, 2, 120, kInk);
    c.rect(38, 0, 2, 120, kInk);
    c.rect(2, 0, 36, 4, kInk);
    if (open < 36) {
      c.rect(2 + open, 4, 36 - open, 116, kCoatDark);
      c.rect(8 + open, 50, 6, 10, kAccent);  // the card reader's light
    }
    return c;
  };
  SpriteBuilder b;
  b.palette = officePalette();
  b.withBoxes();
  const int shutterShut = b.frame(shutter(0), -20, -120, box);
  const int shutterHalf = b.frame(shutter(60), -20, -120, box);
  const int shutterOpen = b.frame(shutter(114), -20, -120, box);
  const int slidingShut = b.frame(sliding(0), -20, -120, box);
  const int slidingHalf = b.frame(sliding(18), -20, -120, box);
  const int slidingOpen = b.frame(sliding(36), -20, -120, box);
  auto style = [&](int shut, int half, int open) {
    b.anim({{shut, 1}});
    b.anim({{shut, 3}, {half, 3}, {open, 3}});
    b.anim({{open, 3}, {half, 3}, {shut, 3}});
    b.anim({{open, 1}});
  };
  style(shutterShut, shutterHalf, shutterOpen);
  for (int a = 4; a < 8; ++a) b.anim({{shutterShut, 1}});
  // Style 1 in the game's order: shut 8, opening 9, closing 10, open 11.
  style(slidingShut, slidingHalf, slidingOpen);
  return b.build();
}

// The automatic door's mat: 0 up, 1 rising, 2 pressed down.
Bytes matSprite() {
  auto mat = [](int sink) {
    Indexed c(88, 6);
    c.rect(0, sink, 88, 6 - sink, kDark);
    for (int x = 4; x < 84; x += 8) c.rect(x, sink + 1, 4, 1, sink ? kAccent : kGrey);
    return c;
  };
  const std::array<int, 4> box{-44, -6, 44, 0};
  return objectSprite({{mat(0), box}, {mat(2), box}, {mat(4), box}}, 3, [](int a) {
    if (a == 1) return std::vector<std::pair<int, int>>{{1, 2}, {0, 1}};
    return std::vector<std::pair<int, int>>{{a == 2 ? 2 : 0, 1}};
  });
}

// A pot plant as tall as a man: 0 as it is, 1 its leaves lit (the hero is
// at it).
Bytes plantSprite() {
  auto plant = [](uint8_t leaf) {
    Indexed c(40, 90);
    c.rect(10, 72, 20, 18, kCoatDark);  // the pot
    c.rect(8, 70, 24, 4, kInk);
    c.rect(19, 20, 2, 52, kInk);
    for (int k = 0; k < 6; ++k) {
      const int y = 4 + k * 11;
      c.disc(k % 2 ? 12 : 28, y + 6, 9, leaf);
      c.disc(20, y + 2, 6, leaf);
    }
    return c;
  };
  const std::array<int, 4> box{-20, -90, 20, 0};
  return objectSprite({{plant(kAccent), box}, {plant(kLight), box}}, 2, [](int a) {
    return std::vector<std::pair<int, int>>{{a, 1}};
  });
}

// The manager's desk with its partition: 0, 1 lit (the hero is at it); 8
// the wall screen over it (a terminal picture).
Bytes deskSprite() {
  auto desk = [](uint8_t edge) {
    Indexed c(40, 84);
    c.rect(0, 0, 40, 40, kGrey);  // the partition
    c.rect(0, 0, 40, 2, edge);
    c.rect(0, 40, 40, 6, kCoatDark);  // the desk top
    c.rect(2, 46, 10, 38, kCoatDark);
    c.rect(28, 46, 10, 38, kCoatDark);
    c.rect(4, 52, 6, 1, kInk);
    c.rect(30, 52, 6, 1, kInk);
    return c;
  };
  Indexed screen(32, 26, kInk);
  screen.rect(2, 2, 28, 20, kAccent);
  screen.rect(5, 6, 14, 2, kWhite);
  screen.rect(5, 12, 20, 2, kWhite);
  screen.rect(14, 22, 4, 4, kGrey);
  SpriteBuilder b;
  b.palette = officePalette();
  b.withBoxes();
  const std::array<int, 4> box{-20, -84, 20, 0};
  const int plain = b.frame(desk(kInk), -20, -84, box);
  const int lit = b.frame(desk(kLight), -20, -84, box);
  const int shown = b.frame(screen, -16, -96, std::array<int, 4>{-16, -96, 16, -70});
  for (int a = 0; a < 9; ++a) b.anim({{a == 8 ? shown : a == 1 ? lit : plain, 1}});
  return b.build();
}

// The archive's boxes, stacked against the wall: 0 as they are, 1 lit
// (the hero is at them), 2 shifting as he slips behind them or out, 3
// settled again, 5 knocked aside (he comes out at a guard), 6 settled.
Bytes boxesSprite() {
  auto stack = [](int shift, uint8_t edge) {
    Indexed c(48, 90);
    const int boxes[3][3] = {{2, 58, 44}, {6, 28, 36}, {0, 0, 28}};  // x, y and width of each box
    for (const auto& b : boxes) {
      const int x = std::min(48 - b[2], b[0] + shift);
      c.rect(x, b[1], b[2], 30, kCoat);
      c.rect(x, b[1], b[2], 2, edge);
      c.rect(x + b[2] / 2 - 5, b[1] + 12, 10, 6, kWhite);  // the label
    }
    return c;
  };
  const std::array<int, 4> box{-20, -90, 20, 0};
  SpriteBuilder b;
  b.palette = officePalette();
  b.withBoxes();
  const int still = b.frame(stack(0, kCoatDark), -24, -90, box);
  const int lit = b.frame(stack(0, kLight), -24, -90, box);
  const int shifted = b.frame(stack(4, kCoatDark), -24, -90, box);
  b.anim({{still, 1}});
  b.anim({{lit, 1}});
  b.anim({{shifted, 3}, {still, 2}});
  b.anim({{still, 1}});
  b.anim({{still, 1}});
  b.anim({{shifted, 4}});
  b.anim({{still, 1}});
  return b.build();
}

// A filing cabinet, a drawer over a locker door: 0 shut, 1 the locker
// open, 2 the drawer coming out (jerking), 3 the drawer out.
Bytes cabinetSprite() {
  Indexed shut(36, 70, kGrey);
  shut.rect(0, 0, 36, 2, kInk);
  shut.rect(2, 24, 32, 1, kInk);
  shut.rect(14, 10, 8, 3, kInk);   // the drawer's handle
  shut.rect(28, 44, 3, 10, kInk);  // the locker's handle
  Indexed locker = shut;
  locker.rect(2, 26, 32, 42, kInk);
  locker.rect(2, 26, 4, 42, kWhite);  // the door swung open
  Indexed ajar = shut;
  ajar.rect(2, 4, 32, 19, kDark);
  Indexed out = shut;
  out.rect(0, 2, 36, 8, kWhite);
  out.rect(2, 10, 32, 14, kInk);
  const std::array<int, 4> box{-18, -70, 18, 0};
  SpriteBuilder b;
  b.palette = officePalette();
  b.withBoxes();
  const int s = b.frame(shut, -18, -70, box);
  const int l = b.frame(locker, -18, -70, box);
  const int a = b.frame(ajar, -18, -70, box);
  const int o = b.frame(out, -18, -70, box);
  b.anim({{s, 1}});
  b.anim({{l, 1}});
  b.anim({{a, 2}, {s, 1}, {a, 2}, {o, 2}});
  b.anim({{o, 1}});
  return b.build();
}

// The cleaner's trolley: a bin, a mop and a bucket on wheels; 0 and 2
// rolling (the wheels turn), 1 and 3 standing.
Bytes trolleySprite() {
  auto trolley = [](int spoke) {
    Indexed c(48, 56);
    c.rect(4, 14, 22, 30, kAccent);  // the bin bag
    c.rect(2, 12, 26, 3, kInk);
    c.rect(30, 30, 14, 14, kWhite);   // the bucket
    c.rect(36, 0, 2, 32, kCoatDark);  // the mop's handle
    c.rect(0, 44, 48, 3, kInk);
    for (int x : {8, 40}) {
      c.disc(x, 50, 5, kInk);
      c.rect(x - 1 + spoke, 48, 2, 4, kGrey);
    }
    return c;
  };
  const std::array<int, 4> box{-24, -56, 24, 0};
  SpriteBuilder b;
  b.palette = officePalette();
  b.withBoxes();
  const int a = b.frame(trolley(-2), -24, -56, box);
  const int c = b.frame(trolley(2), -24, -56, box);
  b.anim({{a, 2}, {c, 2}});
  b.anim({{a, 1}});
  b.anim({{a, 2}, {c, 2}});
  b.anim({{a, 1}});
  return b.build();
}

std::vector<std::pair<int32_t, Bytes>> officeSprites() {
  return {{kSupplySlot, fileSprite()},         {kLockPickSlot, lockPickSprite()}, {kCupboardSlot, cupboardSprite()},
          {kVentSlot, ventSprite()},           {kTerminalSlot, terminalSprite()}, {kLiftSlot, liftSprite()},
          {kDoorsSlot, doorsSprite()},         {kMatSlot, matSprite()},           {kPlantSlot, plantSprite()},
          {kDeskSlot, deskSprite()},           {kBoxesSlot, boxesSprite()},       {kCabinetSlot, cabinetSprite()},
          {kTrolleySlot, trolleySprite()}};
}

}  // namespace

const Night& officeNight() {
  static const Night night{"the office", officeMap, officeLevel, [] { return officeTiles(false); },
                           [] { return officeTiles(true); }, officeSprites,
                           "The Office",
                           "Through the vent, the glass|door and the lift; past the|watchman to the stairwell.",
                           "After hours the offices are ours.|"
                           "Take the file, the pick and the card on the way.|"
                           "A terminal opens the glass door, a lift goes up.|"
                           "The watchman walks the top floor. Come from behind.|"
                           "The manager keeps a code card upstairs. In pieces.",
                           officeTexts};
  return night;
}

}  // namespace demo
