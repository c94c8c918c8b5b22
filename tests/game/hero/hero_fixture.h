#pragma once
// The fixture of the hero tests: the map fixture's statics, back buffer and
// map, a level of one actor (the hero) standing on a floor, the hero's
// sprite and the effect sprites, and the game keys of a frame.
//
// The hero's sprite (slot 1) has 300 animations of four frames of one game
// frame each, all showing frame 0: a 10x10 block at the position, the
// collision box {-20, -80, 20, 0}, the attack rectangle {10, -50, 20, -40}
// and the muzzle rectangle {20, -50, 24, -46}. The effect sprite (slots 10,
// 13, 18, 23 and, when asked, 80) has 12 animations of three frames.
//
// The map is 30 x 16 tiles; row 10 (y 400..439) is solid floor, so a hero
// standing on it has y = 399.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/framework/map_fixture.h"

namespace herofix {

constexpr int kColumns = 30;
constexpr int kRows = 16;
constexpr int kFloorRow = 10;
constexpr int32_t kFloorY = 399;
constexpr int32_t kHeroSlot = 1;
constexpr uint16_t kSolid = 0x0080;
constexpr uint16_t kEmpty = 0xFFFF;
constexpr uint16_t kLadder = 0x0002;
constexpr uint16_t kPipe = 0x0004;
constexpr uint16_t kGrabPoint = 0x0008;  // reads as 5
constexpr uint16_t kDeadly = 0x0009;     // reads as 1
constexpr uint16_t kColumn = 0x0007;     // reads as -125
constexpr uint16_t kSlide = 0x000B;      // reads as -126

inline testdata::SpriteFile heroSprite() {
  testdata::SpriteFile f;
  f.flags = testdata::sprite::kRects;
  f.modules = {solidModule(10, 10, 1)};
  testdata::SpriteFrame frame;
  frame.fmodules = {{0, 0, 0, 0}};
  frame.rects = {{-10, -40, 20, 40}, {5, -25, 5, 5}, {10, -25, 2, 2}};
  f.frames = {frame};
  for (int a = 0; a < 300; ++a) {
    testdata::SpriteAnim anim;
    for (int k = 0; k < 4; ++k) anim.aframes.push_back({0, 1, 0, 0, 0});
    f.anims.push_back(anim);
  }
  f.palettes = {{0, 0xFFFFFFFF}};
  return f;
}

inline testdata::SpriteFile effectSprite() {
  testdata::SpriteFile f;
  f.modules = {solidModule(4, 4, 1)};
  f.frames = {{{{0, 0, 0, 0}}, {}, {}, {}, 0}};
  for (int a = 0; a < 12; ++a) {
    testdata::SpriteAnim anim;
    for (int k = 0; k < 3; ++k) anim.aframes.push_back({0, 1, 0, 0, 0});
    f.anims.push_back(anim);
  }
  f.palettes = {{0, 0xFF00FF00}};
  return f;
}

}  // namespace herofix

class HeroTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    map = plainMap(herofix::kColumns, herofix::kRows);
    for (int c = 0; c < herofix::kColumns; ++c) tile(c, herofix::kFloorRow) = herofix::kSolid;
    heroSprite = load(herofix::heroSprite());
    effects = load(herofix::effectSprite());
    for (int32_t slot : {10, 13, 18, 23}) sprites()->elements()[slot] = effects;
    sprites()->elements()[herofix::kHeroSlot] = heroSprite;
    // The quarter-wave table the boot data fills: 256 is 1.0.
    IntArray* sine = tables().sinTable;
    for (int32_t i = 0; sine && i < sine->length; ++i) {
      sine->elements()[i] = static_cast<int32_t>(std::lround(256.0 * std::sin(i * 3.14159265358979 / 180.0)));
    }
    // Effect sprites without module mappings.
    statics()->CGame.frame.defaultMappings = true;
  }

  ObjectArray* sprites() { return statics()->CGame.screens.sprites; }
  uint16_t& tile(int column, int row) { return map.layers[2].at(column, row); }

  // Installs the map and makes the level's one actor, the hero, at (x, y)
  // in animation a, through the level start's set-up.
  CHero* startHero(int32_t x, int32_t y, int32_t a = 54, int32_t flags = 0x08) {
    installMap(map);
    CActor_Statics& s = statics()->CActor;
    s.actors = newObjectArray(nullptr, 1);
    hero = newInstance<CHero>();
    s.actors->elements()[0] = hero;
    s.hero = hero;
    s.actorCount = 1;
    s.recordCount = 1;
    s.updateList = newObjectArray(nullptr, CActor::kListCapacity);
    s.interactiveList = newObjectArray(nullptr, CActor::kListCapacity);
    s.updateCount = 0;
    s.interactiveCount = 0;
    hero->actorId = 0;
    hero->actorType = CActor::kHeroType;
    hero->params = newIntArray(0);
    hero->snapshot = newIntArray(CActor::kSnapshotHero);
    hero->flags = flags;
    hero->spriteSlot = herofix::kHeroSlot;
    hero->anim = a;
    hero->spriteAnim = a;
    hero->x = x;
    hero->xFixed = x << 8;
    hero->y = y;
    hero->yFixed = y << 8;
    hero->init();
    return hero;
  }

  // The game keys of this frame, as the latch leaves them.
  void keys(uint32_t pressedKeys, uint32_t heldKeys = 0) {
    CGame_KeyStatics& k = statics()->CGame.keys;
    k.keysPressed = pressedKeys;
    k.keysHeld = heldKeys;
    k.keysReleased = 0;
  }
  static constexpr uint32_t key(int k) { return 1u << k; }

  // Runs the hero's update n times with the given keys held.
  void frames(int n, uint32_t heldKeys = 0) {
    for (int i = 0; i < n; ++i) {
      keys(0, heldKeys);
      hero->update();
    }
  }

  // The screen elements alive now, as {type, p1..p6, life, pass}.
  std::vector<std::vector<int32_t>> liveElements() {
    std::vector<std::vector<int32_t>> out;
    ObjectArray* e = tables().elements;
    for (int32_t i = 0; e && i < e->length; ++i) {
      auto* row = static_cast<IntArray*>(e->elements()[i]);
      if (!row || row->elements()[7] == 0) continue;
      out.emplace_back(row->elements(), row->elements() + row->length);
    }
    return out;
  }

  testdata::MapData map;
  ASpriteEx* heroSprite = nullptr;
  ASpriteEx* effects = nullptr;
  CHero* hero = nullptr;
};
