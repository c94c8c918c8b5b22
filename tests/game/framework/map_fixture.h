#pragma once
// The fixture of the map, camera, level-view and element tests: the sprite
// fixture's back buffer, a map installed from the map writer's bytes as the
// level loading lays it out, and tile sprites in the slots of level 0.
//
// Tile sprite A (slot 93, layer 0): frame 0 all red; frame 5 green in its
// left 10 columns, red in the top 10 rows of the rest, blue elsewhere, so a
// mirrored tile shows which way it turned. Tile sprite B (slot 94, layer 1):
// every frame a white 20x20 square in the tile's top-left corner. Slot 95
// (layer 3) holds sprite A too: layer 3 is never drawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/framework/sprite_fixture.h"
#include "tests/support/map_tables.h"
#include "tests/support/map_writers.h"

namespace mapfix {

constexpr uint16_t kRed = 0xF800;
constexpr uint16_t kGreen = 0x07E0;
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kWhite = 0xFFFF;

inline uint16_t rgb565(uint32_t rgb) {
  return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}

inline testdata::SpriteFile tileSpriteA() {
  testdata::SpriteFile f;
  testdata::SpriteModule plain = solidModule(40, 40, 1);
  testdata::SpriteModule marked = solidModule(40, 40, 3);
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 40; ++x) {
      if (x < 10) {
        marked.indexes[static_cast<size_t>(y * 40 + x)] = 2;
      } else if (y < 10) {
        marked.indexes[static_cast<size_t>(y * 40 + x)] = 1;
      }
    }
  }
  f.modules = {plain, marked};
  for (int i = 0; i < 6; ++i) f.frames.push_back({{{i == 5 ? 1 : 0, 0, 0, 0}}, {}, {}, {}, 0});
  f.palettes = {{0, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF}};
  return f;
}

inline testdata::SpriteFile tileSpriteB() {
  testdata::SpriteFile f;
  f.modules = {solidModule(20, 20, 1)};
  for (int i = 0; i < 6; ++i) f.frames.push_back({{{0, 0, 0, 0}}, {}, {}, {}, 0});
  f.palettes = {{0, 0xFFFFFFFF}};
  return f;
}

}  // namespace mapfix

class MapTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    StaticClass* b = statics();
    b->CGame.screens.sprites = newObjectArray(nullptr, 110);
    spriteA = load(mapfix::tileSpriteA());
    spriteB = load(mapfix::tileSpriteB());
    spriteA->buildAllCaches();
    spriteB->buildAllCaches();
    b->CGame.screens.sprites->elements()[93] = spriteA;
    b->CGame.screens.sprites->elements()[94] = spriteB;
    b->CGame.screens.sprites->elements()[95] = spriteA;
    b->CGame.loading.currentLevel = 0;
    // A background no sprite uses and the cleared buffer is not.
    b->DLevel.backgroundColors->elements()[0] = 0x284060;
    background = mapfix::rgb565(static_cast<uint32_t>(b->DLevel.backgroundColors->elements()[0]));
  }

  // Lays the map out as the level loading does.
  void installMap(const testdata::MapData& map) {
    const testdata::Bytes bytes = testdata::buildMap(map);
    testdata::layOutMap(bytes.data(), bytes.size());
  }

  // A map of columns x rows with layer 0 all frame 0, layer 1 and 3 empty
  // and layer 2 empty collision.
  static testdata::MapData plainMap(int columns, int rows) {
    testdata::MapData map;
    map.layers = {testdata::MapLayer::filled(columns, rows, 0), testdata::MapLayer::filled(columns, rows, 0x3FFF),
                  testdata::MapLayer::filled(columns, rows, 0xFFFF), testdata::MapLayer::filled(columns, rows, 0)};
    return map;
  }

  int16_t collisionCell(int32_t column, int32_t row) {
    CGame_Statics::Map& m = statics()->CGame.map;
    auto* cells = static_cast<ShortArray*>(m.mapLayers->elements()[2]);
    return cells->elements()[row * m.mapColumns->elements()[2] + column];
  }

  CGame_Statics::Camera& camera() { return statics()->CGame.camera; }
  CGame_TableStatics& tables() { return statics()->CGame.tables; }
  CGame_ScreenStatics& screens() { return statics()->CGame.screens; }
  CGame_Statics::LevelView& levelView() { return statics()->CGame.levelView; }

  // The hero, with the inventory count of an item.
  CHero* makeHero() {
    CHero* hero = newInstance<CHero>();
    statics()->CActor.hero = hero;
    return hero;
  }
  static int32_t& itemValue(CHero* hero, int32_t item, int32_t k) {
    return static_cast<IntArray*>(hero->inventory->elements()[item])->elements()[k];
  }

  ASpriteEx* spriteA = nullptr;
  ASpriteEx* spriteB = nullptr;
  uint16_t background = 0;
};
