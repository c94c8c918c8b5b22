// Night seven, the server room: one long hall of humming racks under an
// office block. At its west end a keypad holds the cage door shut: the
// hero cracks its code lock (a wrong sign seals it and fails the mission).
// Beyond the cage he picks up three patch modules and passes the
// checkpoint; behind the aisle's door, which slides open as he walks up to
// it, a technician on guard walks between the racks: the hero follows him
// and takes him down from behind. At the hall's east end the patch panel
// opens the bay door once its grid of modules adds up (every row and
// column to fifteen); the night ends in the loading bay.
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

// Level sprites of the server room's objects.
constexpr int32_t kKeypadSlot = 63;  // the keypad by the cage door (minigame terminal, code lock)
constexpr int32_t kPanelSlot = 64;   // the patch panel (minigame terminal, grid)
constexpr int32_t kModuleSlot = 65;  // a patch module (a puzzle piece)
constexpr int32_t kDoorsSlot = 66;   // the cage door and the bay door
// The game draws its two minigames from fixed slots: the grid puzzle from
// 77, the code lock from 78.
constexpr int32_t kGridSlot = 77;
constexpr int32_t kLockSlot = 78;

// Object types of the server room besides the shared ones.
constexpr int16_t kSupplyType = 73;    // animation 1: a puzzle piece
constexpr int16_t kTerminalType = 85;  // parameters: minigame kind, its parameter

// The minigames a terminal starts and the grid's pieces to place.
constexpr int16_t kGridPuzzle = 1;
constexpr int16_t kCodeLock = 2;
constexpr int16_t kPiecesToPlace = 3;

// Tiles. Background: 0 wall, 1 rack, 2 rack with its lights lit, 3 cable
// trunking under the ceiling, 4 the cage's mesh, 5 the loading bay's
// stripes. Foreground: 0 the raised floor, 1 concrete.
enum : uint16_t { kWall = 0, kRack, kRackLit, kTrunk, kMesh, kBay };
enum : uint16_t { kRaised = 0, kConcrete };
constexpr uint16_t kSolid = 1;

// The hall, row by row. Background: '.' wall, 'r' and 'R' racks (their
// lights dark and lit), 't' trunking, 'm' the cage's mesh, 'b' the bay;
// foreground and collision: '#' concrete, '=' the raised floor. The hero
// comes in at column 7 (clear of the on-screen stick); the keypad stands
// at 9 before the cage door (11); the modules lie at 13 to 15, the
// checkpoint at 16; the aisle's door at 18 hides the technician's beat
// (21 to 30); the patch panel at 33, the bay door at 35.
const char* const kServerRoom[kMapRows] = {
    "########################################",
    "#tttttttttttttttttttttttttttttttttttttt#",
    "#......................................#",
    "#......................................#",
    "#...................rRr.rRr.rRr........#",
    "#mmm......mm........RrR.RrR.RrR.....bbb#",
    "#mmm......mm.rR.....rRr.rRr.rRr.....bbb#",
    "#mmm......mm.Rr....rRrR.RrR.RrRr....bbb#",
    "#mmm......mm.rR....RrRr.rRr.rRrR....bbb#",
    "========================================",
    "########################################",
    "########################################",
};

Bytes serverRoomMap() {
  const Night& night = serverRoomNight();
  const auto back = [&](uint16_t t) { return static_cast<uint16_t>(tileBase(night, false) + t); };
  const auto front = [&](uint16_t t) { return static_cast<uint16_t>(tileBase(night, true) + t); };
  return mapFromRows(kServerRoom, back(kWall),
                     {{'t', back(kTrunk), {}, {}},
                      {'r', back(kRack), {}, {}},
                      {'R', back(kRackLit), {}, {}},
                      {'m', back(kMesh), {}, {}},
                      {'b', back(kBay), {}, {}},
                      {'#', {}, front(kConcrete), kSolid},
                      {'=', {}, front(kRaised), kSolid}})
      .build();
}

// The server room's actors, by id.
enum : int16_t {
  kServerHero = 0,
  kServerKeypad,
  kServerCageDoor,
  kServerCageOpener,
  kServerModuleA,
  kServerModuleB,
  kServerModuleC,
  kServerCheckpoint,
  kServerAisleDoor,
  kServerAisleOpener,
  kServerGuard,
  kServerPanel,
  kServerBayDoor,
  kServerBayOpener,
  kServerExit,
  // The hints: each a trigger and the hint it opens.
  kKeypadHintTriggerId,
  kKeypadHintId,
  kModulesHintTriggerId,
  kModulesHintId,
  kPanelHintTriggerId,
  kPanelHintId,
  kServerPage,  // the ledger page, behind the hero where he starts
  kServerActorCount
};

// The level texts: the four lines of the hall's own, then the hints'
// titles, and their bodies five on.
enum : int16_t { kKeypadHintText = 4, kModulesHintText, kPanelHintText };

Bytes serverRoomLevel() {
  testdata::LevelData l;
  const int16_t floor = 9 * kTile - 1;  // feet on the raised floor
  const std::array<int16_t, 4> standing{-20, -80, 20, 0};
  const std::array<int16_t, 4> doorway{-40, -120, 40, 0};
  auto fixed = [&](int16_t flags, int32_t slot, int16_t anim, int c, std::array<int16_t, 4> zone) {
    return std::array<int16_t, 9>{flags, static_cast<int16_t>(slot), anim, column(c), floor, zone[0], zone[1], zone[2], zone[3]};
  };
  std::vector<testdata::ActorRecord> r(kServerActorCount);
  // The hero starts standing (54), where the act button works what is in
  // front of him.
  r[kServerHero] = actorRecord(type::kHero, fixed(8, kHeroSlot, 54, 7, standing), std::vector<int16_t>(8, 0));
  // The keypad: act at it starts the code lock; once it is done the cage
  // door (style 0, animations 4..7) opens (condition 3: the keypad done;
  // condition B, kind 0, always holds).
  r[kServerKeypad] = actorRecord(kTerminalType, fixed(8, kKeypadSlot, 0, 9, standing), {kCodeLock, 0});
  r[kServerCageDoor] = actorRecord(type::kDoor, fixed(8, kDoorsSlot, 4, 11, doorway), {});
  r[kServerCageOpener] = actorRecord(type::kTrigger, fixed(0, -1, 0, 10, {-120, -120, 120, 0}),
                                     {kServerKeypad, 3, kServerHero, 0, 0, kServerCageDoor, 0, -1, 2, 0});
  // Three patch modules on the floor beyond the cage, taken by walking
  // over them; then the checkpoint.
  for (int i = 0; i < 3; ++i) {
    r[static_cast<size_t>(kServerModuleA + i)] =
        actorRecord(kSupplyType, fixed(8, kModuleSlot, 1, 13 + i, {-14, -24, 14, 0}), {-1, -1});
  }
  r[kServerCheckpoint] = actorRecord(type::kZone, fixed(0, -1, 1, 16, {-20, -120, 20, 0}), {});
  // The aisle's door (style 1, 8..11) slides open when the hero walks up
  // to it; shut, it hides him from the technician.
  r[kServerAisleDoor] = actorRecord(type::kDoor, fixed(8, kDoorsSlot, 8, 18, doorway), {});
  r[kServerAisleOpener] = actorRecord(type::kTrigger, fixed(0, -1, 0, 17, {-20, -120, 20, 0}),
                                      {kServerHero, 1, kServerHero, 0, 0, kServerAisleDoor, 0, -1, 2, 0});
  // The technician on guard: kind 0, path slot 1 = path 0, taken down at
  // once, walking the aisle between the racks. His zone reaches a beat's
  // length to either side, so that he walks it on while the camera is a
  // little way off (a guard acts only while his zone meets the area around
  // the camera).
  r[kServerGuard] = actorRecord(type::kGuard, fixed(8, kGuardSlot, 0, 21, {-360, -80, 360, 0}), {0, 0, 0, 0});
  // The patch panel: the grid puzzle with three modules to place; once it
  // is done the bay door (style 1) opens.
  r[kServerPanel] = actorRecord(kTerminalType, fixed(8, kPanelSlot, 0, 33, standing), {kGridPuzzle, kPiecesToPlace});
  r[kServerBayDoor] = actorRecord(type::kDoor, fixed(8, kDoorsSlot, 8, 35, doorway), {});
  r[kServerBayOpener] = actorRecord(type::kTrigger, fixed(0, -1, 0, 33, {-120, -120, 40, 0}),
                                    {kServerPanel, 3, kServerHero, 0, 0, kServerBayDoor, 0, -1, 2, 0});
  r[kServerExit] = actorRecord(type::kZone, fixed(0, -1, 4, 37, {-20, -120, 40, 0}), {});
  // The hints: the keypad a step before it, the modules as the hero comes
  // through the cage door, the patch panel a step before it.
  const std::array<int16_t, 4> step{-20, -120, 20, 0};
  hintZone(r, kKeypadHintTriggerId, kKeypadHintId, kServerHero, column(8), floor, step, levelTextId(6, kKeypadHintText));
  hintZone(r, kModulesHintTriggerId, kModulesHintId, kServerHero, column(12), floor, step,
           levelTextId(6, kModulesHintText));
  hintZone(r, kPanelHintTriggerId, kPanelHintId, kServerHero, column(32), floor, step, levelTextId(6, kPanelHintText));
  r[kServerPage] = ledgerPage(column(6), floor);
  placeViewRegions(r);
  l.actors.records = r;
  // The technician's beat: east from column 21 to 30 (action 0: walk),
  // a stand there (action 4, 30 frames), back west, a longer stand at the
  // west end (60 frames); the path loops to its first node.
  l.paths = {{pathNode(column(21), floor, 0, 0), pathNode(column(30), floor, 4, 30), pathNode(column(30), floor, 0, 0),
              pathNode(column(21), floor, 4, 60)}};
  l.pathEndBytes = {0};
  return testdata::levelData(l);
}

// ---- Pictures ------------------------------------------------------------------------------

// Colours of the hall: blue-grey metal, green and amber lights.
std::vector<uint32_t> serverPalette() {
  std::vector<uint32_t> p = standardPalette();
  p[kCoat] = 0xFF2A3440u;      // wall
  p[kCoatDark] = 0xFF1A2028u;  // wall shade, rack bodies
  p[kDark] = 0xFF0C1016u;      // the racks' insides
  p[kGrey] = 0xFF6C7A88u;      // metal
  p[kAccent] = 0xFF30D070u;    // green lights, screens
  p[kLight] = 0xFFF0B030u;     // amber lights
  p[kSkin] = 0xFF2080E0u;      // blue lights
  return p;
}

TileSet serverTiles(bool foreground) {
  TileSet t;
  t.palette = serverPalette();
  if (!foreground) {
    Indexed wall(40, 40, kCoat);
    wall.rect(0, 0, 40, 1, kCoatDark);
    wall.rect(0, 20, 1, 20, kCoatDark);
    auto rack = [](bool lit) {
      Indexed c(40, 40, kCoatDark);
      c.rect(2, 0, 36, 40, kDark);
      c.rect(0, 0, 2, 40, kGrey);
      c.rect(38, 0, 2, 40, kGrey);
      for (int y = 3; y < 40; y += 9) {
        c.rect(4, y, 32, 6, kCoatDark);
        c.rect(6 + (y * 7) % 20, y + 2, 2, 2, lit ? kAccent : kDark);
        c.rect(28, y + 2, 2, 2, lit && y % 2 ? kLight : kAccent);
        c.rect(32, y + 2, 2, 2, kSkin);
      }
      return c;
    };
    Indexed trunk(40, 40, kCoat);
    trunk.rect(0, 0, 40, 14, kGrey);
    trunk.rect(0, 14, 40, 2, kDark);
    for (int x = 4; x < 40; x += 10) trunk.rect(x, 4, 6, 6, kCoatDark);
    Indexed mesh = wall;
    for (int k = 0; k < 40; k += 6) {
      mesh.rect(k, 0, 1, 40, kGrey);
      mesh.rect(0, k, 40, 1, kGrey);
    }
    Indexed bay(40, 40, kDark);
    for (int k = -40; k < 40; k += 16) {
      for (int y = 0; y < 40; ++y) {
        for (int w = 0; w < 6; ++w) {
          if (k + y + w >= 0 && k + y + w < 40) bay.dot(k + y + w, y, kLight);
        }
      }
    }
    t.tiles = {wall, rack(false), rack(true), trunk, mesh, bay};
  } else {
    Indexed raised(40, 40, kGrey);
    raised.rect(0, 0, 40, 3, kWhite);
    raised.rect(0, 3, 40, 1, kDark);
    raised.rect(0, 20, 40, 20, kCoatDark);
    raised.rect(18, 24, 4, 16, kGrey);  // the floor's pedestal
    Indexed concrete(40, 40, kCoatDark);
    concrete.rect(0, 0, 40, 1, kGrey);
    concrete.rect(0, 20, 40, 1, kDark);
    t.tiles = {raised, concrete};
  }
  return t;
}

SpriteBuilder objectBuilder() {
  SpriteBuilder b;
  b.palette = serverPalette();
  b.withBoxes();
  return b;
}

// A terminal on the wall: 0 waiting (its screen blinks), 1 and 2 worked;
// keypad and patch panel differ in their faces.
Bytes terminalSprite(bool keypad) {
  Indexed body(36, 64, kGrey);
  body.rect(2, 2, 32, 60, kCoatDark);
  body.rect(6, 6, 24, 14, kDark);
  if (keypad) {
    for (int row = 0; row < 4; ++row) {
      for (int col = 0; col < 3; ++col) body.rect(7 + col * 8, 26 + row * 8, 6, 5, kGrey);
    }
  } else {
    for (int row = 0; row < 3; ++row) {
      for (int col = 0; col < 3; ++col) body.rect(7 + col * 8, 26 + row * 10, 6, 8, kDark);
    }
    body.rect(7, 56, 22, 2, kSkin);
  }
  Indexed lit = body;
  lit.rect(7, 7, 22, 12, kAccent);
  Indexed worked = body;
  worked.rect(7, 7, 22, 12, kAccent);
  for (int y = 9; y < 18; y += 3) worked.rect(9, y, 8 + y % 9, 1, kWhite);
  SpriteBuilder b = objectBuilder();
  const std::array<int, 4> box{-18, -80, 18, 0};
  const int off = b.frame(body, -18, -80, box);
  const int on = b.frame(lit, -18, -80, box);
  const int busy = b.frame(worked, -18, -80, box);
  b.anim({{on, 6}, {off, 4}});
  b.anim({{busy, 1}});
  b.anim({{busy, 1}});
  return b.build();
}

// A patch module: 1 lying on the floor, 2 taken (nothing); the other
// animations of the supply object's table show nothing.
Bytes moduleSprite() {
  Indexed module(24, 16, kGrey);
  module.rect(1, 1, 22, 10, kCoatDark);
  module.rect(3, 3, 4, 4, kAccent);
  for (int x = 2; x < 22; x += 4) module.rect(x, 12, 2, 4, kLight);  // its pins
  SpriteBuilder b = objectBuilder();
  const int lying = b.frame(module, -12, -16, std::array<int, 4>{-12, -16, 12, 0});
  const int none = b.frame(Indexed(2, 2), 0, -2, std::array<int, 4>{0, -2, 2, 0});
  for (int a = 0; a < 11; ++a) b.anim({{a == 1 ? lying : none, 1}});
  return b.build();
}

// The two doors, three tiles high: the cage's mesh door (style 0,
// animations 4..7: shut, opening, closing, open) and the bay's heavy door
// (style 1, 8..11); the others show the cage door shut.
Bytes doorsSprite() {
  auto cage = [](int open) {
    Indexed c(40, 120);
    c.rect(0, 0, 40, 4, kGrey);
    const int w = 36 - open;
    if (w > 0) {
      c.rect(2, 4, w, 116, kCoatDark);
      for (int k = 6; k < 116; k += 8) c.rect(2, k, w, 1, kGrey);
      for (int k = 2; k < 2 + w; k += 8) c.rect(k, 4, 1, 116, kGrey);
      c.rect(2 + w - 4, 4, 4, 116, kGrey);
    }
    return c;
  };
  auto bay = [](int up) {
    Indexed c(40, 120);
    c.rect(0, 0, 2, 120, kInk);
    c.rect(38, 0, 2, 120, kInk);
    c.rect(2, 0, 36, 4, kInk);
    for (int y = 4; y < 120 - up; y += 12) {
      c.rect(2, y, 36, 10, kGrey);
      c.rect(2, y + 10, 36, 2, kDark);
    }
    if (up < 60) c.rect(16, 60, 8, 6, kLight);  // the warning lamp
    return c;
  };
  SpriteBuilder b = objectBuilder();
  const std::array<int, 4> box{-20, -120, 20, 0};
  const int cageShut = b.frame(cage(0), -20, -120, box);
  const int cageHalf = b.frame(cage(18), -20, -120, box);
  const int cageOpen = b.frame(cage(34), -20, -120, box);
  const int bayShut = b.frame(bay(0), -20, -120, box);
  const int bayHalf = b.frame(bay(60), -20, -120, box);
  const int bayOpen = b.frame(bay(112), -20, -120, box);
  auto style = [&](int shut, int half, int open) {
    b.anim({{shut, 1}});
    b.anim({{shut, 3}, {half, 3}, {open, 3}});
    b.anim({{open, 3}, {half, 3}, {shut, 3}});
    b.anim({{open, 1}});
  };
  for (int a = 0; a < 4; ++a) b.anim({{cageShut, 1}});
  style(cageShut, cageHalf, cageOpen);
  style(bayShut, bayHalf, bayOpen);
  return b.build();
}

// Digits 1..9 drawn from 3 x 5 patterns, each dot a square of the scale.
void digit(Indexed& c, int value, int x, int y, int scale, uint8_t colour) {
  static const char* const kDigits[10][5] = {
      {"###", "#.#", "#.#", "#.#", "###"}, {".#.", "##.", ".#.", ".#.", "###"}, {"###", "..#", "###", "#..", "###"},
      {"###", "..#", "###", "..#", "###"}, {"#.#", "#.#", "###", "..#", "..#"}, {"###", "#..", "###", "..#", "###"},
      {"###", "#..", "###", "#.#", "###"}, {"###", "..#", ".#.", ".#.", ".#."}, {"###", "#.#", "###", "#.#", "###"},
      {"###", "#.#", "###", "..#", "###"}};
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 3; ++col) {
      if (kDigits[value][row][col] == '#') c.rect(x + col * scale, y + row * scale, scale, scale, colour);
    }
  }
}

// An outline of thickness t.
void outline(Indexed& c, int x, int y, int w, int h, int t, uint8_t colour) {
  c.rect(x, y, w, t, colour);
  c.rect(x, y + h - t, w, t, colour);
  c.rect(x, y, t, h, colour);
  c.rect(x + w - t, y, t, h, colour);
}

// The patch panel's puzzle (slot 77), every picture centred on the point
// the game draws it at: 0 the panel's badge beside its title, 1 a line
// that adds up to fifteen, 2 one that does not, 3..11 the modules 1..9
// (in the tray and placed), 12 the socket cursor, 13 the tray cursor,
// 14..22 the modules 1..9 fixed in their sockets.
Bytes gridSprite() {
  SpriteBuilder b;
  b.palette = serverPalette();
  auto centred = [&](const Indexed& c) { return b.frame(c, -c.w / 2, -c.h / 2); };
  Indexed badge(36, 36, kCoatDark);
  outline(badge, 0, 0, 36, 36, 2, kGrey);
  for (int k = 0; k < 3; ++k) badge.rect(8 + k * 8, 8, 4, 20, k == 1 ? kAccent : kSkin);
  b.anim({{centred(badge), 1}});
  Indexed good(24, 24);
  for (int k = 0; k < 8; ++k) good.rect(3 + k, 12 + k / 2, 3, 3, kAccent);
  for (int k = 0; k < 12; ++k) good.rect(10 + k, 15 - k, 3, 3, kAccent);
  Indexed bad(24, 24);
  for (int k = 0; k < 18; ++k) {
    bad.rect(3 + k, 3 + k, 3, 3, kLight);
    bad.rect(20 - k, 3 + k, 3, 3, kLight);
  }
  b.anim({{centred(good), 1}});
  b.anim({{centred(bad), 1}});
  auto module = [&](int value, bool fixedInPlace) {
    Indexed c(54, 54, fixedInPlace ? kDark : kCoatDark);
    outline(c, 0, 0, 54, 54, 3, fixedInPlace ? kGrey : kAccent);
    digit(c, value, 15, 9, 8, fixedInPlace ? kGrey : kWhite);
    if (fixedInPlace) c.rect(44, 44, 6, 6, kLight);  // a lock mark
    return c;
  };
  for (int v = 1; v <= 9; ++v) b.anim({{centred(module(v, false)), 1}});
  Indexed cursor(92, 71);
  outline(cursor, 0, 0, 92, 71, 3, kLight);
  Indexed dim = cursor;
  outline(dim, 0, 0, 92, 71, 3, kGrey);
  b.anim({{centred(cursor), 5}, {centred(dim), 3}});
  Indexed tray(60, 60);
  outline(tray, 0, 0, 60, 60, 3, kLight);
  b.anim({{centred(tray), 1}});
  for (int v = 1; v <= 9; ++v) b.anim({{centred(module(v, true)), 1}});
  return b.build();
}

// The keypad's code lock (slot 78): 0 the lock's housing around its box
// (drawn from (227, 60); the box (287, 102)-(521, 330) shows through), 1
// the same opened; 2..4 the three columns' backs (three frames each, a
// scan line running down); 5..13 the nine signs, drawn in a 29 x 15 place.
Bytes lockSprite() {
  SpriteBuilder b;
  b.palette = serverPalette();
  auto housing = [](bool opened) {
    Indexed c(354, 300, kCoatDark);
    outline(c, 0, 0, 354, 300, 4, kGrey);
    c.rect(60, 42, 234, 228, kClear);  // the box's window
    outline(c, 56, 38, 242, 236, 4, kInk);
    for (int k = 0; k < 4; ++k) c.rect(14, 60 + k * 50, 28, 28, kGrey);  // bolts
    c.rect(312, 120, 24, 60, kGrey);                                       // the handle
    c.rect(316, 124, 16, 52, kInk);
    c.rect(160, 278, 34, 12, opened ? kAccent : kLight);                    // the lamp
    return c;
  };
  b.anim({{b.frame(housing(false), 0, 0), 1}});
  b.anim({{b.frame(housing(true), 0, 0), 1}});
  for (int column = 0; column < 3; ++column) {
    std::vector<std::pair<int, int>> scan;
    for (int f = 0; f < 3; ++f) {
      Indexed c(29, 209, kDark);
      c.rect(0, f * 70 + column * 20, 29, 2, kCoatDark);
      scan.push_back({b.frame(c, 0, 0), 1});
    }
    b.anim(scan);
  }
  static const char* const kSigns[9][5] = {
      {"..#..", ".###.", "#####", ".###.", "..#.."}, {"#...#", ".#.#.", "..#..", ".#.#.", "#...#"},
      {"#####", "#...#", "#...#", "#...#", "#####"}, {"..#..", "..#..", "#####", "..#..", "..#.."},
      {"....#", "...#.", "..#..", ".#...", "#...."}, {"#####", ".....", "#####", ".....", "#####"},
      {"#.#.#", ".....", "#.#.#", ".....", "#.#.#"}, {"..#..", ".#.#.", "#...#", ".#.#.", "..#.."},
      {"###..", "#.#..", "#####", "..#.#", "..###"}};
  for (const auto& sign : kSigns) {
    Indexed c(29, 15);
    for (int row = 0; row < 5; ++row) {
      for (int col = 0; col < 5; ++col) {
        if (sign[row][col] == '#') c.rect(7 + col * 3, 0 + row * 3, 3, 3, kAccent);
      }
    }
    b.anim({{b.frame(c, 0, 0), 1}});
  }
  return b.build();
}

std::vector<std::pair<int32_t, Bytes>> serverRoomSprites() {
  return {{kKeypadSlot, terminalSprite(true)}, {kPanelSlot, terminalSprite(false)}, {kModuleSlot, moduleSprite()},
          {kDoorsSlot, doorsSprite()},         {kGridSlot, gridSprite()},           {kLockSlot, lockSprite()}};
}

// The level's own texts (the general texts hold the minigames').
std::vector<std::string> serverRoomTexts() {
  std::vector<std::string> t{
      "The hall hums. Nobody looks at the racks at night.",
      "The keypad shows one sign at a time: find it in its column.",
      "Three patch modules: enough for the panel.",
      "The bay door is open. Out, quickly.",
  };
  t.resize(kHintBodies + kPanelHintText + 1);
  t[kKeypadHintText] = "Keypads";
  t[kHintBodies + kKeypadHintText] =
      "At the keypad tap Act. Put the red frame on the lit sign with the stick and tap Act. Three signs open "
      "the cage; a wrong one seals it.";
  t[kModulesHintText] = "Patch modules";
  t[kHintBodies + kModulesHintText] =
      "Walk over the patch modules to take them: the patch panel at the hall's end needs them.";
  t[kPanelHintText] = "Patch panels";
  t[kHintBodies + kPanelHintText] =
      "At the panel tap Act. Tap an empty socket, then a module in the tray to put it there, until every row "
      "and column adds up to fifteen.";
  return t;
}

}  // namespace

const Night& serverRoomNight() {
  static const Night night{"the server room", serverRoomMap, serverRoomLevel, [] { return serverTiles(false); },
                           [] { return serverTiles(true); }, serverRoomSprites,
                           "The Server Room",
                           "Crack the cage's keypad,|patch the panel and slip|past the technician.",
                           "Under the offices the server hall hums all night.|"
                           "A keypad locks the cage: one wrong sign seals it.|"
                           "Pick up the patch modules beyond the cage.|"
                           "A technician walks the aisle between the racks.|"
                           "The patch panel opens the bay door.",
                           serverRoomTexts};
  return night;
}

}  // namespace demo
