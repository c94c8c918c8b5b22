#pragma once
// The fixture of the pushable-block tests (blocks and the hero's grip): a
// 30 x 16 tile map whose row 10 (y 400..439) is solid floor, the hero's
// sprite of the hero tests in slot 1, and a block sprite in slot 50.
//
// Block sprite: every animation 0..22 has four frames of one game frame.
// Animations 11 and 12 (class 3) show a 2 x 3 tile block, frame rectangle
// {-40, -120, 40, 0}; 19 to 22 (class 4) a 4 x 3 tile block, {-80, -120, 80,
// 0}; every other animation a 2 x 2 tile block, {-40, -80, 40, 0}. The
// collision box lies 2 px inside it on the left and right. The drag
// animations carry movement: 13, 15 and 17 move 10 px right a frame, 14, 16
// and 18 10 px left.
//
// A block at x = 159, y = 399 stands on the floor over tile columns 3 and 4,
// rows 8 and 9 (pixels 120..199, 320..399).

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/hero/CHero.h"
#include "tests/game/actors/actor_fixture.h"
#include "tests/game/hero/hero_fixture.h"

namespace blockfix {

constexpr int kColumns = 30;
constexpr int kRows = 16;
constexpr int kFloorRow = 10;
constexpr int32_t kFloorY = 399;
constexpr int32_t kHeroSlot = 1;
constexpr int32_t kBlockSlot = 50;
constexpr int16_t kBlock = 68;
constexpr uint16_t kSolid = 0x0080;
constexpr uint16_t kEmpty = 0xFFFF;
constexpr uint16_t kHolds = 0x0006;  // a block does not fall on it (deep water)

inline testdata::SpriteFile blockSprite() {
  testdata::SpriteFile f;
  f.flags = testdata::sprite::kRects;
  f.modules = {solidModule(10, 10, 1)};
  // Collision box 2 px in from each side of the frame rectangle.
  auto frameOf = [](int l, int t, int w, int h) {
    testdata::SpriteFrame frame;
    frame.fmodules = {{0, 0, 0, 0}};
    frame.rects = {{(l + 2) / 2, t / 2, (w - 4) / 2, h / 2}, {l / 2, t / 2, w / 2, h / 2}};
    return frame;
  };
  f.frames = {frameOf(-40, -80, 80, 80), frameOf(-40, -120, 80, 120), frameOf(-80, -120, 160, 120)};
  for (int a = 0; a <= 22; ++a) {
    const int frame = (a == 11 || a == 12) ? 1 : (a >= 19 && a <= 22 ? 2 : 0);
    const int step = (a == 13 || a == 15 || a == 17) ? 10 : (a == 14 || a == 16 || a == 18 ? -10 : 0);
    testdata::SpriteAnim anim;
    for (int k = 0; k < 4; ++k) anim.aframes.push_back({frame, 1, step * (k + 1), 0, 0});
    f.anims.push_back(anim);
  }
  f.palettes = {{0, 0xFF808080}};
  return f;
}

// A block record: params {footprint at load, path (-1 none), mapping + 1}.
inline testdata::ActorRecord blockRecord(int16_t x, int16_t y, int16_t anim, int16_t footprint = 1,
                                         int16_t path = -1, int16_t flags = 0x08) {
  return actorfix::record(kBlock, x, y, flags, kBlockSlot, anim, {footprint, path, 0});
}

inline testdata::ActorRecord heroRecord(int16_t x, int16_t y, bool facingLeft = false) {
  return actorfix::record(CActor::kHeroType, x, y, static_cast<int16_t>(0x08 | (facingLeft ? 0x01 : 0)), kHeroSlot, 54);
}

}  // namespace blockfix

// An actor class that counts the hits it receives (a guard or the hero).
template <class Base>
class Recording : public Base {
 public:
  void onHit(CActor* attacker, int32_t kind, int32_t amount) override {
    ++hits;
    lastKind = kind;
    lastAmount = amount;
    lastAttacker = attacker ? attacker->actorId : -1;
  }
  int32_t hits;
  int32_t lastKind;
  int32_t lastAmount;
  int32_t lastAttacker;
};
using RecordingGuard = Recording<CEnemy>;
using RecordingHero = Recording<CHero>;

class BlockTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    map = plainMap(blockfix::kColumns, blockfix::kRows);
    for (int c = 0; c < blockfix::kColumns; ++c) tile(c, blockfix::kFloorRow) = blockfix::kSolid;
    installSprite(blockfix::kHeroSlot, herofix::heroSprite());
    installSprite(blockfix::kBlockSlot, blockfix::blockSprite());
    setActiveRect(0, 0, 1200, 640);
  }

  uint16_t& tile(int column, int row) { return map.layers[2].at(column, row); }

  // Installs the map, loads the records and runs the level start; the
  // level's lists are built once.
  void start(const std::vector<testdata::ActorRecord>& records) {
    installMap(map);
    startLevel(records);
    CActor::buildActiveLists(0, 0);
  }

  CHero* hero() { return statics()->CActor.hero; }

  // A block at (159, 399) (animation a) and the hero beside it on its left,
  // facing it; one frame of the block links them (block state 1).
  CActor* blockWithHeroBeside(int16_t a = 1) {
    start({blockfix::blockRecord(159, 399, a), blockfix::heroRecord(99, 399)});
    placeHero(99, 399, false);
    CActor* b = actor(0);
    b->update();
    return b;
  }

  // The collision cell as stored (0xFFFF empty).
  uint16_t cell(int column, int row) { return static_cast<uint16_t>(collisionCell(column, row)); }
  // Writes a cell of the installed collision layer.
  void setCell(int column, int row, uint16_t value) {
    CGame_Statics::Map& m = statics()->CGame.map;
    auto* cells = static_cast<ShortArray*>(m.mapLayers->elements()[2]);
    cells->elements()[row * m.mapColumns->elements()[2] + column] = static_cast<int16_t>(value);
  }
  bool marked(int column, int row) { return cell(column, row) != 0xFFFF && (cell(column, row) & 0x40) != 0; }
  // The marked cells of the map, as {column, row}.
  std::vector<std::pair<int, int>> markedCells() {
    std::vector<std::pair<int, int>> out;
    for (int r = 0; r < blockfix::kRows; ++r) {
      for (int c = 0; c < blockfix::kColumns; ++c) {
        if (marked(c, r)) out.emplace_back(c, r);
      }
    }
    return out;
  }
  static std::vector<std::pair<int, int>> cellsOf(int c0, int r0, int columns, int rows) {
    std::vector<std::pair<int, int>> out;
    for (int r = r0; r < r0 + rows; ++r) {
      for (int c = c0; c < c0 + columns; ++c) out.emplace_back(c, r);
    }
    return out;
  }

  // Puts the hero at (x, y) facing the given way, in animation a.
  void placeHero(int32_t px, int32_t py, bool facingLeft, int32_t a = 54) {
    CHero* h = hero();
    h->facingLeft = facingLeft ? 1 : 0;
    h->setAnim(a);
    h->setPosition(px, py);
    h->updateBoxes();
  }

  // A guard that records its hits, on the update list with a world box.
  RecordingGuard* addRecordingGuard(int32_t l, int32_t t, int32_t r, int32_t b) {
    auto* g = newInstance<RecordingGuard>();
    g->hits = 0;
    g->lastKind = g->lastAmount = g->lastAttacker = -1;
    g->actorType = CActor::kEnemyType;
    g->actorId = 99;
    g->setPosition((l + r) / 2, b);
    int32_t* e = g->box->elements();
    e[0] = l;
    e[1] = t;
    e[2] = r;
    e[3] = b;
    CActor_Statics& s = statics()->CActor;
    s.updateList->elements()[s.updateCount++] = g;
    return g;
  }

  // The game keys of this frame, as the latch leaves them.
  void keys(uint32_t pressedKeys, uint32_t heldKeys = 0) {
    CGame_KeyStatics& k = statics()->CGame.keys;
    k.keysPressed = pressedKeys;
    k.keysHeld = heldKeys | pressedKeys;
    k.keysReleased = 0;
  }
  static constexpr uint32_t key(int k) { return 1u << k; }

  // The level's paths: per path its nodes {x, y, action, wait} and loop byte
  // (node actor bytes -1).
  struct Node {
    int16_t x, y;
    uint8_t action, wait;
  };
  void setPaths(const std::vector<std::pair<std::vector<Node>, int8_t>>& paths) {
    ObjectArray* table = newObjectArray(nullptr, static_cast<int32_t>(paths.size()));
    statics()->CGame.loading.paths = table;
    for (size_t i = 0; i < paths.size(); ++i) {
      const auto& [nodes, loop] = paths[i];
      ByteArray* b = newByteArray(static_cast<int32_t>(nodes.size() * 8 + 1));
      int8_t* e = b->elements();
      for (size_t k = 0; k < nodes.size(); ++k) {
        const Node& n = nodes[k];
        const uint8_t bytes[8] = {static_cast<uint8_t>(n.x >> 8), static_cast<uint8_t>(n.x), static_cast<uint8_t>(n.y >> 8),
                                  static_cast<uint8_t>(n.y),      n.action,                 n.wait,
                                  0,                              0xFF};
        for (int j = 0; j < 8; ++j) e[k * 8 + j] = static_cast<int8_t>(bytes[j]);
      }
      e[nodes.size() * 8] = loop;
      table->elements()[i] = b;
    }
  }

  testdata::MapData map;
};
