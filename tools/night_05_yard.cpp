// Night five, the yard: a freight yard under floodlights. The hero takes
// the patrolling sentry down from behind; looks through a slot in a
// container at the gate with the key card's second view; takes the spread
// gun's shells and passes the checkpoint; hidden by the scanner, watches
// the relief (a guard who comes on watch once he is in view) find the
// sentry and wake him, and takes both down with one spread shot; throws an
// empty can; back to the pistol, shoots the gatekeeper at his post and the
// gunman from a crouch; wears down the drone that wakes once the gunman is
// down, brings it down by shooting the crate beside the fuel drum on the
// gantry, and leaves by the east gate. The yard is three screens wide: the
// guards of each act only once the hero's view reaches them.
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

// Level sprites of the yard's objects.
constexpr int32_t kCrateSlot = 84;   // the crate (a breakable object)
constexpr int32_t kDrumSlot = 85;    // the fuel drum on the gantry (an explosive)
constexpr int32_t kDroneSlot = 86;   // the drone (the launcher)
constexpr int32_t kRocketSlot = 87;  // its three rockets (projectiles)
constexpr int32_t kBurstSlot = 88;   // the burst where a rocket strikes (an explosive)
constexpr int32_t kCanSlot = 89;     // the can (a throwable)
constexpr int32_t kShellsSlot = 90;  // the box of shells (a supply)
constexpr int32_t kPeepholeSlot = 91;  // the slot in a container (a passage)

// Object types of the yard besides the shared ones.
constexpr int16_t kBreakableType = 54;
constexpr int16_t kExplosiveType = 78;
constexpr int16_t kLauncherType = 102;
constexpr int16_t kProjectileType = 103;
constexpr int16_t kThrowableType = 57;
constexpr int16_t kSupplyType = 73;
constexpr int16_t kPassageType = 63;

// Tiles. Background: 0 night sky, 1 fence, 2 floodlight, 3 stacked
// containers, 4 container with a door, 5 the gantry's leg, 6 the town's
// roofs beyond the yard. Foreground: 0
// gravel, 1 the gantry's deck, 2 concrete.
enum : uint16_t { kSky = 0, kFence, kFlood, kStack, kContainer, kLeg, kTown };
enum : uint16_t { kGravel = 0, kDeck, kConcrete };
constexpr uint16_t kSolid = 1;     // collision: a cell one cannot pass
constexpr uint16_t kPlatform = 2;  // collision: stood on from above only

// The yard, row by row. Background: '.' sky, 'f' fence, 'F' floodlight,
// 's' stacked containers, 'c' container door, '|' the gantry's legs, 'd'
// the town beyond;
// foreground and collision: '#' concrete, '=' gravel, '-' the gantry deck
// (stood on from above).
const char* const kYard[kMapRows] = {
    "########################################",
    "#dddddddFddddddddddddFddddddddddFdddddd##",
    "#dd.ddd..dddd.ddd...dddddd..ddd..ddd.dd##",
    "#..ss.......cs.........................##",
    "#..ss.......ss..........------.........##",
    "#..sc.......ss..........|....|....ss...##",
    "#ffssffffffffsffffffff..|....|....sc..f##",
    "#ffssffffffffsffffffff..|....|....ss..f##",
    "#ffssffffffffsffffffff..|....|....ss..f##",
    "========================================",
    "########################################",
    "########################################",
};

Bytes yardMap() {
  return mapFromRows(kYard, kSky,
                     {{'f', kFence, {}, {}},
                      {'F', kFlood, {}, {}},
                      {'d', kTown, {}, {}},
                      {'s', kStack, {}, {}},
                      {'c', kContainer, {}, {}},
                      {'|', kLeg, {}, {}},
                      {'#', {}, kConcrete, kSolid},
                      {'=', {}, kGravel, kSolid},
                      {'-', {}, kDeck, kPlatform}})
      .build();
}

}  // namespace

// The yard's actors, by id (the run names them too).
namespace yard {
enum : int16_t {
  kHeroId = 0,
  kSentryId,      // kind 0, walks away from the hero to his watch: the attack sequence
  kGunmanId,      // kind 1, keeps the gate's watch facing the hero's way: the fight
  kCrateId,       // the crate on the ground east of the gantry
  kDrumId,        // the fuel drum on the gantry's deck
  kDroneId,       // the launcher
  kRocket1Id,     // its three rockets
  kRocket2Id,
  kRocket3Id,
  kBurstId,       // where a rocket strikes
  kGateId,        // the level's end
  kCheckpointId,  // past the sentry's watch
  kReliefId,      // kind 9, comes on watch once he is in view: finds the sentry
  kCanId,         // an empty can to throw
  kShellsId,      // a box of shells: the spread gun
  kWakerId,       // wakes the drone once the gunman is down
  kPostId,        // kind 5, keeps his post at the gate
  kCardId,        // a key card: the second view
  kPeepholeId,    // a slot in a container to look through (a passage)
  // The hints: each a trigger and the hint it opens.
  kTakedownHintTriggerId,
  kTakedownHintId,
  kViewHintTriggerId,
  kViewHintId,
  kShellsHintTriggerId,
  kShellsHintId,
  kScannerHintTriggerId,
  kScannerHintId,
  kCanHintTriggerId,
  kCanHintId,
  kCrouchHintTriggerId,
  kCrouchHintId,
  kDroneHintTriggerId,
  kDroneHintId,
  kReliefWakerId,  // lets the relief take part once the hero is past the first screen
  kLastId = kReliefWakerId,
};
// The level texts: the hints' titles, each with its body five on (the
// sixth and seventh titles after the first five bodies).
enum : int16_t {
  kTakedownHintText = 0,
  kViewHintText,
  kShellsHintText,
  kScannerHintText,
  kCanHintText,
  kCrouchHintText = 10,
  kDroneHintText
};
constexpr int kSentryColumn = 9;
constexpr int kSentryWatchColumn = 10;  // where he keeps watch, facing east
constexpr int kGunmanColumn = 36;  // beyond his sight of the hero at the can
constexpr int kCrateColumn = 32;
constexpr int kDrumColumn = 27;
constexpr int kDroneColumn = 38;
constexpr int kGateColumn = 38;
constexpr int kCheckpointColumn = 13;
constexpr int kReliefColumn = 25;
constexpr int kCanColumn = 15;
constexpr int kShellsColumn = 12;
constexpr int kPostColumn = 30;
constexpr int kCardColumn = 8;
constexpr int kPeepholeColumn = 11;
constexpr int16_t kGround = 9 * kTile - 1;  // feet on the gravel
constexpr int16_t kDeckY = 4 * kTile - 1;   // feet on the gantry's deck
constexpr int16_t kDroneY = 5 * kTile + 10; // the drone hovers below the deck
}  // namespace yard

namespace {

using namespace yard;

std::vector<std::string> yardTexts() {
  std::vector<std::string> t(kDroneHintText + kHintBodies + 1);
  t[kTakedownHintText] = "Takedowns";
  t[kHintBodies + kTakedownHintText] =
      "The sentry walks away to his watch. Come up behind him and tap Act, then tap Act again at each "
      "prompt to take him down.";
  t[kViewHintText] = "The second view";
  t[kHintBodies + kViewHintText] =
      "Look through the container's slot: tap the key card at the top, then Act at the slot. The stick looks "
      "around; Act closes the view.";
  t[kShellsHintText] = "Weapons";
  t[kHintBodies + kShellsHintText] =
      "Take the spread gun from the box of shells. The gun button raises or lowers it, Act fires; the gun at "
      "the top right changes weapons.";
  t[kScannerHintText] = "The scanner";
  t[kHintBodies + kScannerHintText] =
      "Tap the scanner, the red square at the top, then Act: for a while no guard sees you. The guard beyond "
      "will find the sentry and wake him.";
  t[kCanHintText] = "Throwing";
  t[kHintBodies + kCanHintText] =
      "Walk over the can: it shows at the top. Tap it there to hold it, aim with the stick and tap Act to "
      "throw: the noise draws guards.";
  t[kCrouchHintText] = "Crouching";
  t[kHintBodies + kCrouchHintText] =
      "The gate is guarded. Push the stick down to crouch: you are harder to hit. Raise your gun with the gun "
      "button and tap Act to fire.";
  t[kDroneHintText] = "The drone";
  t[kHintBodies + kDroneHintText] =
      "Raise your gun, aim up and tap Act to wear the drone down; a shot at the crate by the fuel drum brings "
      "it down. Its rockets hurt.";
  return t;
}

Bytes yardLevel() {
  testdata::LevelData l;
  const std::array<int16_t, 4> standing{-20, -80, 20, 0};
  auto fixed = [&](int16_t flags, int32_t slot, int16_t anim, int c, int16_t y, std::array<int16_t, 4> zone) {
    return std::array<int16_t, 9>{flags, static_cast<int16_t>(slot), anim, column(c), y, zone[0], zone[1], zone[2], zone[3]};
  };
  std::vector<testdata::ActorRecord> r(kLastId + 1);
  // The hero starts standing, his pistol holstered, at column 7: clear of
  // the on-screen stick drawn over the yard's west end.
  r[kHeroId] = actorRecord(type::kHero, fixed(8, kHeroSlot, 54, 7, kGround, standing), std::vector<int16_t>(8, 0));
  // The sentry: kind 0 on path 0, walking east away from the hero to his
  // watch, where he stays facing east (a hero who waits at the start is
  // never in his sight).
  r[kSentryId] = actorRecord(type::kGuard, fixed(8, kGuardSlot, 0, kSentryColumn, kGround, standing), {0, 0, 0, 0});
  // The gunman: kind 1 on path 1, standing watch facing west.
  r[kGunmanId] = actorRecord(type::kGuard, fixed(9, kGuardSlot, 0, kGunmanColumn, kGround, standing), {1, 1, 0, 0});
  r[kCrateId] = actorRecord(kBreakableType, fixed(8, kCrateSlot, 0, kCrateColumn, kGround, {-20, -80, 20, 0}), {});
  // The drum waits in animation 2; its blast (animation 0) reaches the
  // drone below the deck, but not the hero on the gravel.
  r[kDrumId] = actorRecord(kExplosiveType, fixed(8, kDrumSlot, 2, kDrumColumn, kDeckY, {-20, -40, 20, 0}), {});
  // The drone: its three rockets by id. It sleeps (disabled) until the
  // gunman is down, so that no rocket of its volley strikes the gunman.
  r[kDroneId] = actorRecord(kLauncherType, fixed(8 | 2, kDroneSlot, 8, kDroneColumn, kDroneY, {-30, -30, 30, 0}),
                            {kRocket1Id, kRocket2Id, kRocket3Id});
  for (int16_t id : {kRocket1Id, kRocket2Id, kRocket3Id}) {
    r[static_cast<size_t>(id)] =
        actorRecord(kProjectileType, fixed(0, kRocketSlot, 0, kDroneColumn, kDroneY, {-8, -8, 8, 0}), {kDroneId, kBurstId});
  }
  r[kBurstId] = actorRecord(kExplosiveType, fixed(0, kBurstSlot, 2, kDroneColumn, kGround, {-20, -40, 20, 0}), {});
  r[kGateId] = actorRecord(type::kZone, fixed(0, -1, 4, kGateColumn, kGround, {-20, -120, 60, 0}), {});
  // The checkpoint, a little east of the sentry's watch.
  r[kCheckpointId] = actorRecord(type::kZone, fixed(0, -1, 1, kCheckpointColumn, kGround, {-20, -120, 20, 0}), {});
  // The relief: kind 9 on path 2, waiting until he is in view with the
  // hero, then walking west along the fence to the sentry's beat. He takes
  // part (disabled until then) once the hero walks past the yard's first
  // screen: a restart from the checkpoint settles the yard under a view of
  // the whole map's width, which reaches his post, and he must not come on
  // watch there.
  r[kReliefId] = actorRecord(type::kGuard, fixed(9 | 2, kGuardSlot, 0, kReliefColumn, kGround, standing), {9, 2, 0, 0});
  r[kReliefWakerId] = actorRecord(type::kTrigger, fixed(0, -1, 0, 14, kGround, {-20, -120, 1000, 0}),
                                  {kHeroId, 1, kHeroId, 0, 0, kReliefId, 0, -1, 0, 0});
  r[kCanId] = actorRecord(kThrowableType, fixed(8, kCanSlot, 0, kCanColumn, kGround, {-10, -20, 10, 0}), {});
  r[kShellsId] = actorRecord(kSupplyType, fixed(8, kShellsSlot, 10, kShellsColumn, kGround, {-16, -20, 16, 0}), {-1, -1});
  // Wakes the drone (command 0) once the gunman is down (condition 3;
  // condition B, kind 0, always holds); always active.
  r[kWakerId] = actorRecord(type::kTrigger, fixed(4, -1, 0, kGunmanColumn, kGround, {-20, -120, 20, 0}),
                            {kGunmanId, 3, kHeroId, 0, 0, kDroneId, 0, -1, 0, 0});
  // The gatekeeper: kind 5, at his post by the gate facing west; he never
  // leaves it.
  r[kPostId] = actorRecord(type::kGuard, fixed(9, kGuardSlot, 0, kPostColumn, kGround, standing), {5, 3, 0, 0});
  r[kCardId] = actorRecord(type::kKey, fixed(8, kPropsSlot, 2, kCardColumn, kGround, {-20, -40, 20, 0}), {});
  // The slot looks (parameter 10) at the gatekeeper's post (parameter 1)
  // with the key card's second view; fire works it (parameter 0).
  r[kPeepholeId] = actorRecord(kPassageType, fixed(8, kPeepholeSlot, 0, kPeepholeColumn, kGround, {-20, -80, 20, 0}),
                               {0, kPostId, 0, 0, 0, 0, 0, 0, 0, 0, 1});
  // The hints, each where the hero first meets what it explains: the
  // sentry ahead, a step before the slot, the shells, just before the
  // checkpoint (the scanner), the can, the gate's watch; the drone's once
  // the gunman is down and the hero falls back west from it.
  const std::array<int16_t, 4> step{-20, -120, 20, 0};
  hintZone(r, kTakedownHintTriggerId, kTakedownHintId, kHeroId, column(8), kGround, step,
           levelTextId(4, kTakedownHintText));
  hintZone(r, kViewHintTriggerId, kViewHintId, kHeroId, column(kPeepholeColumn - 1), kGround, step,
           levelTextId(4, kViewHintText));
  hintZone(r, kShellsHintTriggerId, kShellsHintId, kHeroId, column(kShellsColumn), kGround, step,
           levelTextId(4, kShellsHintText));
  hintZone(r, kScannerHintTriggerId, kScannerHintId, kHeroId, column(kCheckpointColumn - 1) + kTile / 2, kGround, step,
           levelTextId(4, kScannerHintText));
  hintZone(r, kCanHintTriggerId, kCanHintId, kHeroId, column(kCanColumn), kGround, step,
           levelTextId(4, kCanHintText));
  hintZone(r, kCrouchHintTriggerId, kCrouchHintId, kHeroId, column(27), kGround, step,
           levelTextId(4, kCrouchHintText));
  hintZone(r, kDroneHintTriggerId, kDroneHintId, kHeroId, column(26), kGround, step, levelTextId(4, kDroneHintText));
  // The drone's hint waits for the gunman to be down (condition A: the
  // gunman done; B: the hero in the zone).
  r[kDroneHintTriggerId].params[0] = kGunmanId;
  r[kDroneHintTriggerId].params[1] = 3;
  r[kDroneHintTriggerId].params[2] = kHeroId;
  r[kDroneHintTriggerId].params[3] = 1;
  // The view looks 80 pixels further ahead than the other nights': as the
  // hero walks past the first screen it reaches the relief's post, and the
  // sentry's body is still in it when the relief makes for it.
  placeViewRegions(r, 80);
  l.actors.records = r;
  // Path 0, the sentry's beat: east to his watch, where he stands for good
  // (the path loops on its last node).
  // Path 1, the gunman's post: he stands there (action 4) and waits.
  // Path 2, the relief's round: west to column 10, a wait, and back.
  // Path 3, the gatekeeper's post.
  l.paths = {{pathNode(column(kSentryColumn), kGround, 0, 0), pathNode(column(kSentryWatchColumn), kGround, 4, 120)},
             {pathNode(column(kGunmanColumn), kGround, 4, 120), pathNode(column(kGunmanColumn), kGround, 4, 120)},
             {pathNode(column(kReliefColumn), kGround, 0, 0), pathNode(column(10), kGround, 4, 60),
              pathNode(column(10), kGround, 0, 0), pathNode(column(kReliefColumn), kGround, 4, 60)},
             {pathNode(column(kPostColumn), kGround, 4, 120), pathNode(column(kPostColumn), kGround, 4, 120)}};
  l.endByte = 0;
  l.pathEndBytes = {1, 0, 0, 0};
  return testdata::levelData(l);
}

// ---- Pictures ------------------------------------------------------------------------------

std::vector<uint32_t> yardPalette() {
  std::vector<uint32_t> p = standardPalette();
  p[kCoat] = 0xFF2F6B8Au;      // containers
  p[kCoatDark] = 0xFF1E4660u;  // container shade
  p[kDark] = 0xFF0B1420u;      // night sky
  p[kGrey] = 0xFF7C7466u;      // gravel, concrete
  p[kAccent] = 0xFFE08A1Cu;    // hazard paint, the drum, the flames
  return p;
}

// Map tile sets: each set has at least five pictures (level 7 draws the
// rooftop's map over this night's background set).
TileSet yardTiles(bool foreground) {
  TileSet t;
  t.palette = yardPalette();
  std::vector<Indexed> pictures;
  if (!foreground) {
    // The sky is open: the level's own colour shows through it, and so
    // does the drone, which flies on the layer drawn before the map.
    Indexed sky(40, 40);
    sky.dot(7, 11, kLight);
    sky.dot(29, 31, kWhite);
    Indexed fence = sky;
    for (int x = 2; x < 40; x += 10) fence.rect(x, 0, 2, 40, kGrey);
    for (int k = 0; k < 40; k += 2) {
      fence.dot(k, k, kGrey);
      fence.dot(39 - k, k, kGrey);
    }
    Indexed flood = sky;
    flood.rect(18, 10, 4, 30, kGrey);
    flood.rect(8, 2, 24, 8, kInk);
    flood.rect(10, 4, 20, 4, kLight);
    Indexed stack(40, 40, kCoat);
    for (int x = 3; x < 40; x += 6) stack.rect(x, 0, 2, 40, kCoatDark);
    stack.rect(0, 38, 40, 2, kInk);
    Indexed container = stack;
    container.rect(6, 4, 28, 34, kCoatDark);
    container.rect(18, 8, 2, 26, kInk);
    container.rect(14, 18, 10, 3, kLight);
    Indexed leg = sky;
    leg.rect(16, 0, 8, 40, kAccent);
    for (int y = 0; y < 40; y += 10) leg.rect(16, y, 8, 4, kInk);
    Indexed town(40, 40, kInk);
    town.rect(0, 0, 40, 12, kDark);
    town.rect(6, 18, 4, 5, kLight);
    town.rect(26, 26, 4, 5, kLight);
    pictures = {sky, fence, flood, stack, container, leg, town};
  } else {
    Indexed gravel(40, 40, kGrey);
    gravel.rect(0, 0, 40, 3, kWhite);
    for (int k = 5; k < 40; k += 7) gravel.dot((k * 13) % 40, k, kDark);
    Indexed deck(40, 40);
    deck.rect(0, 0, 40, 6, kAccent);
    for (int x = 0; x < 40; x += 8) deck.rect(x, 0, 4, 6, kInk);
    deck.rect(0, 6, 40, 2, kInk);
    Indexed concrete(40, 40, kGrey);
    concrete.rect(0, 0, 40, 1, kWhite);
    concrete.rect(0, 20, 40, 1, kDark);
    concrete.rect(20, 0, 1, 20, kDark);
    Indexed spare1 = concrete;
    Indexed spare2 = gravel;
    pictures = {gravel, deck, concrete, spare1, spare2};
  }
  t.tiles = std::move(pictures);
  return t;
}

// A frame's second rectangle (the attack rectangle the game reads), in
// pixels from the origin.
void attackRect(SpriteBuilder& b, std::array<int, 4> r) {
  b.file.frames.back().rects.push_back({r[0] / 2, r[1] / 2, (r[2] - r[0]) / 2, (r[3] - r[1]) / 2});
}

// The crates, two stacked: 0 whole, 1 breaking, 2 broken.
Bytes crateSprite() {
  SpriteBuilder b;
  b.palette = yardPalette();
  b.withBoxes();
  const std::array<int, 4> box{-20, -80, 20, 0};
  Indexed whole(40, 80, kCoatDark);
  for (int top : {0, 40}) {
    whole.rect(0, top, 40, 3, kInk);
    whole.rect(0, top + 37, 40, 3, kInk);
    for (int k = 0; k < 40; ++k) whole.dot(k, top + k, kInk);
  }
  whole.rect(4, 54, 14, 8, kAccent);
  Indexed cracked = whole;
  for (int k = 0; k < 80; k += 3) cracked.rect(20 + (k / 3) % 3, k, 2, 2, kLight);
  Indexed broken(40, 80);
  broken.rect(0, 70, 14, 10, kCoatDark);
  broken.rect(18, 74, 20, 6, kCoatDark);
  broken.rect(8, 66, 4, 4, kInk);
  broken.rect(26, 62, 3, 12, kCoatDark);
  const int w = b.frame(whole, -20, -80, box);
  const int c = b.frame(cracked, -20, -80, box);
  const int k = b.frame(broken, -20, -80, box);
  b.anim({{w, 1}});
  b.anim({{c, 3}, {k, 3}});
  b.anim({{k, 1}});
  return b.build();
}

// An explosive: 0 the blast (frames whose second rectangle is the blast's
// reach), 1 and 2 waiting, 3 spent.
Bytes explosiveSprite(bool drum) {
  SpriteBuilder b;
  b.palette = yardPalette();
  b.withBoxes();
  const std::array<int, 4> box{-20, -40, 20, 0};
  Indexed waiting(40, 40);
  if (drum) {
    waiting.rect(8, 2, 24, 38, kAccent);
    waiting.rect(8, 10, 24, 3, kInk);
    waiting.rect(8, 28, 24, 3, kInk);
    waiting.rect(14, 16, 12, 8, kLight);
  }
  Indexed spent(40, 40);
  spent.rect(6, 34, 28, 6, kInk);
  const int wait = b.frame(waiting, -20, -40, box);
  const int burnt = b.frame(spent, -20, -40, box);
  // The blast: a ball of fire growing; its reach below the deck (the drum)
  // or around the point struck (a rocket).
  const int size = drum ? 120 : 48;
  std::vector<std::pair<int, int>> blast;
  for (int step = 1; step <= (drum ? 3 : 1); ++step) {
    const int d = size * step / (drum ? 3 : 1);
    Indexed fire(d, d);
    fire.disc(d / 2, d / 2, d / 2 - 1, kAccent);
    fire.disc(d / 2, d / 2, d / 4, kLight);
    const int f = b.frame(fire, -d / 2, -d + (drum ? 20 : 0), box);
    if (drum) {
      attackRect(b, {-80, -40, 80, 100});
    } else {
      attackRect(b, {-24, -48, 24, 0});
    }
    blast.push_back({f, 2});
  }
  b.anim(blast);
  b.anim({{wait, 1}});
  b.anim({{wait, 1}});
  b.anim({{burnt, 1}});
  return b.build();
}

// The drone: 2 flying, 7 coming to a halt, 8 hovering, 12 falling apart;
// every other animation hovers.
Bytes droneSprite() {
  SpriteBuilder b;
  b.palette = yardPalette();
  b.withBoxes();
  const std::array<int, 4> box{-30, -30, 30, 0};
  auto drone = [](int rotor, bool tilted) {
    Indexed c(60, 30);
    c.rect(14, 10, 32, 14, kGrey);
    c.rect(20, 14, 20, 6, kInk);
    c.rect(26, 24, 8, 6, kAccent);  // the launch tube
    c.rect(rotor, 4, 20, 3, kWhite);
    c.rect(40 - rotor, 4, 20, 3, kWhite);
    c.rect(28, 6, 4, 4, kInk);
    if (tilted) c.rect(44, 12, 4, 8, kLight);
    return c;
  };
  const int hover0 = b.frame(drone(0, false), -30, -30, box);
  const int hover1 = b.frame(drone(6, false), -30, -30, box);
  const int fly0 = b.frame(drone(0, true), -30, -30, box);
  const int fly1 = b.frame(drone(6, true), -30, -30, box);
  Indexed wreck(60, 30);
  wreck.rect(10, 16, 36, 10, kInk);
  wreck.disc(30, 14, 10, kAccent);
  wreck.disc(30, 14, 5, kLight);
  const int broken = b.frame(wreck, -30, -30, box);
  for (int a = 0; a < 13; ++a) {
    if (a == 2) {
      b.anim({{fly0, 2}, {fly1, 2}});
    } else if (a == 7) {
      b.anim({{fly0, 3}, {hover0, 3}});
    } else if (a == 12) {
      b.anim({{broken, 4}, {hover1, 2}, {broken, 4}, {broken, 6}});
    } else {
      b.anim({{hover0, 2}, {hover1, 2}});
    }
  }
  return b.build();
}

// A rocket: 0 fired, 1 striking, 2..5 by the slope of its flight, 6..12
// as the hero's.
Bytes rocketSprite() {
  SpriteBuilder b;
  b.palette = yardPalette();
  b.withBoxes();
  const std::array<int, 4> box{-8, -16, 8, 0};
  Indexed rocket(16, 16);
  rocket.disc(8, 8, 5, kWhite);
  rocket.disc(8, 8, 2, kAccent);
  Indexed flash(16, 16);
  flash.disc(8, 8, 7, kLight);
  const int r = b.frame(rocket, -8, -16, box);
  const int f = b.frame(flash, -8, -16, box);
  b.anim({{f, 2}, {r, 2}});
  b.anim({{f, 1}});
  for (int a = 2; a < 13; ++a) b.anim({{r, 1}});
  return b.build();
}

// The can: 0 lying, 1 flying (turning over), 2 carried (nothing), 3..6
// unused, 7 and 8 as 0 and 1 (the other variant).
Bytes canSprite() {
  SpriteBuilder b;
  b.palette = yardPalette();
  b.withBoxes();
  const std::array<int, 4> box{-10, -20, 10, 0};
  Indexed upright(20, 20);
  upright.rect(5, 4, 10, 16, kGrey);
  upright.rect(5, 4, 10, 2, kWhite);
  upright.rect(5, 10, 10, 4, kAccent);
  Indexed tumbling(20, 20);
  tumbling.rect(2, 7, 16, 10, kGrey);
  tumbling.rect(2, 7, 2, 10, kWhite);
  tumbling.rect(8, 7, 4, 10, kAccent);
  const int lying = b.frame(upright, -10, -20, box);
  const int turning = b.frame(tumbling, -10, -20, box);
  const int none = b.frame(Indexed(1, 1), 0, -1, box);
  for (int a = 0; a < 9; ++a) {
    if (a == 1 || a == 8) {
      b.anim({{turning, 2}, {lying, 2}});
    } else if (a == 2) {
      b.anim({{none, 1}});
    } else {
      b.anim({{lying, 1}});
    }
  }
  return b.build();
}

// The box of shells (a supply of the spread gun): 10 lying, 2 taken
// (nothing); every other animation lies.
Bytes shellsSprite() {
  SpriteBuilder b;
  b.palette = yardPalette();
  b.withBoxes();
  const std::array<int, 4> box{-16, -20, 16, 0};
  Indexed crate(32, 20, kCoatDark);
  crate.rect(0, 0, 32, 3, kInk);
  crate.rect(4, 7, 24, 8, kAccent);
  for (int x = 7; x < 28; x += 5) crate.rect(x, 8, 2, 6, kLight);
  const int lying = b.frame(crate, -16, -20, box);
  const int none = b.frame(Indexed(1, 1), 0, -1, box);
  for (int a = 0; a < 11; ++a) b.anim({{a == 2 ? none : lying, 1}});
  return b.build();
}

// The slot in a container's door, at eye height: every animation shows it.
Bytes peepholeSprite() {
  SpriteBuilder b;
  b.palette = yardPalette();
  b.withBoxes();
  Indexed door(40, 80, kCoat);
  for (int x = 3; x < 40; x += 6) door.rect(x, 0, 2, 80, kCoatDark);
  door.rect(0, 0, 40, 3, kInk);
  door.rect(8, 18, 24, 6, kInk);
  door.rect(10, 20, 20, 2, kLight);
  door.rect(30, 40, 4, 12, kGrey);
  const int f = b.frame(door, -20, -80, std::array<int, 4>{-20, -80, 20, 0});
  for (int a = 0; a < 5; ++a) b.anim({{f, 1}});
  return b.build();
}

std::vector<std::pair<int32_t, Bytes>> yardSprites() {
  return {{kCrateSlot, crateSprite()},
          {kDrumSlot, explosiveSprite(true)},
          {kDroneSlot, droneSprite()},
          {kRocketSlot, rocketSprite()},
          {kBurstSlot, explosiveSprite(false)},
          {kCanSlot, canSprite()},
          {kShellsSlot, shellsSprite()},
          {kPeepholeSlot, peepholeSprite()}};
}

}  // namespace

const Night& yardNight() {
  static const Night night{"the yard", yardMap, yardLevel, [] { return yardTiles(false); },
                           [] { return yardTiles(true); }, yardSprites,
                           "The Yard",
                           "Take down the sentry,|outgun the yard's watch|and bring down the drone.",
                           "The freight yard, two hours before dawn.|A sentry walks the fence; a gunman keeps the gate.|"
                           "Tap the gun button to raise your pistol, Act to fire.|A drone guards the gantry: the fuel drum up there|"
                           "will bring it down if the crate beside it breaks.",
                           yardTexts};
  return night;
}

}  // namespace demo
