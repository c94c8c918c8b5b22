#pragma once
// The fixture of the level-object tests: the map fixture's back buffer and
// map statics, per-type tables of 130 types (layer 30, not interactive,
// unless a test says otherwise), an active rectangle, and helpers that load
// an actor section through the data buffer and make sprites of solid-colour
// frames with collision rectangles.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/array.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/framework/map_fixture.h"
#include "tests/support/actor_writers.h"

namespace actorfix {

constexpr int32_t kTypes = 130;

// A record of a type at (x, y) with a flag word, sprite slot and animation.
inline testdata::ActorRecord record(int16_t type, int16_t x, int16_t y, int16_t flags = 0x08, int16_t sprite = -1,
                                    int16_t anim = 0, std::vector<int16_t> params = {}) {
  testdata::ActorRecord r;
  r.type = type;
  r.fixed = {flags, sprite, anim, x, y, -10, -20, 10, 0};
  r.params = std::move(params);
  return r;
}

// One frame per colour module: frame i shows module i (a 20x20 square at
// (-10, -20)) and carries the rectangles listed for it (in pixels, even).
struct FrameSpec {
  std::vector<testdata::SpriteRect> rects;  // {x, y, w, h} in pixels
  int colour = 1;                           // palette index of its square
};

inline testdata::SpriteFile spriteOf(const std::vector<FrameSpec>& frames,
                                     const std::vector<std::vector<std::pair<int, int>>>& anims) {
  testdata::SpriteFile f;
  f.flags = testdata::sprite::kRects;
  for (const FrameSpec& spec : frames) {
    f.modules.push_back(solidModule(20, 20, static_cast<uint8_t>(spec.colour)));
    testdata::SpriteFrame frame;
    frame.fmodules = {{static_cast<int>(f.modules.size()) - 1, -10, -20, 0}};
    for (const testdata::SpriteRect& r : spec.rects) frame.rects.push_back({r.x / 2, r.y / 2, r.w / 2, r.h / 2});
    f.frames.push_back(frame);
  }
  for (const auto& anim : anims) {
    testdata::SpriteAnim a;
    for (const auto& [frame, duration] : anim) a.aframes.push_back({frame, duration, 0, 0, 0});
    f.anims.push_back(a);
  }
  f.palettes = {{0, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}};
  return f;
}

// A node of the level's path table.
struct PathNode {
  int16_t x, y;
  uint8_t action = 0, wait = 0;
  int8_t actor = -1;
};

}  // namespace actorfix

class ActorTest : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    CActor_Statics& s = statics()->CActor;
    s.typeCount = actorfix::kTypes;
    s.typeLayer = newByteArray(actorfix::kTypes);
    s.typeFlags = newByteArray(actorfix::kTypes);
    for (int32_t i = 0; i < actorfix::kTypes; ++i) s.typeLayer->elements()[i] = 30;
    setActiveRect(0, 0, 800, 420);
  }

  void setTypeLayer(int32_t type, int8_t layer) { statics()->CActor.typeLayer->elements()[type] = layer; }
  void setTypeFlags(int32_t type, int8_t flags) { statics()->CActor.typeFlags->elements()[type] = flags; }
  void setActiveRect(int32_t l, int32_t t, int32_t r, int32_t b) {
    IntArray* rect = statics()->CGame.tables.viewRect;
    int32_t* e = rect->elements();
    e[0] = l;
    e[1] = t;
    e[2] = r;
    e[3] = b;
  }

  // The bytes become the data buffer's content, cursor at 0.
  void putData(const testdata::Bytes& bytes) {
    CGame_Statics::DataBuffer& d = statics()->CGame.data;
    ByteArray* array = newByteArray(static_cast<int32_t>(bytes.size()));
    if (!bytes.empty()) std::memcpy(array->elements(), bytes.data(), bytes.size());
    d.dataBytes = array;
    d.dataLength = array->length;
    d.dataPos = 0;
  }
  // Loads the records as the level's actor section (no init).
  void loadRecords(const std::vector<testdata::ActorRecord>& records) {
    testdata::ActorBlock block;
    block.records = records;
    block.secondCount = static_cast<int16_t>(records.size());
    testdata::Bytes bytes;
    testdata::putActorBlock(bytes, block);
    putData(bytes);
    CActor::loadActors();
    ASSERT_EQ(getPendingException(), nullptr);
  }
  // Loads and runs the level-start set-up.
  void startLevel(const std::vector<testdata::ActorRecord>& records) {
    loadRecords(records);
    CActor::initAll();
  }
  CActor* actor(int32_t i) const { return CActor::actorAt(i); }

  // A sprite in a slot of the game's sprite table.
  ASpriteEx* installSprite(int32_t slot, const testdata::SpriteFile& file) {
    ASpriteEx* s = load(file);
    s->buildAllCaches();
    statics()->CGame.screens.sprites->elements()[slot] = s;
    return s;
  }

  // The actors of a list, by id.
  std::vector<int32_t> listIds(ObjectArray* list, int32_t count) const {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < count; ++i) ids.push_back(CActor::listAt(list, i)->actorId);
    return ids;
  }

  // The live screen elements (life above 0) as their nine values.
  std::vector<std::vector<int32_t>> liveElements() const {
    std::vector<std::vector<int32_t>> out;
    ObjectArray* elements = statics()->CGame.tables.elements;
    for (int32_t i = 0; elements && i < elements->length; ++i) {
      auto* e = static_cast<IntArray*>(elements->elements()[i]);
      if (!e || e->elements()[7] == 0) continue;
      out.emplace_back(e->elements(), e->elements() + 9);
    }
    return out;
  }

  static std::vector<int32_t> rect(IntArray* r) { return {r->elements()[0], r->elements()[1], r->elements()[2], r->elements()[3]}; }

  // The level's paths: per path its nodes and loop byte.
  void setPaths(const std::vector<std::pair<std::vector<actorfix::PathNode>, int8_t>>& paths) {
    ObjectArray* table = newObjectArray(nullptr, static_cast<int32_t>(paths.size()));
    statics()->CGame.loading.paths = table;
    for (size_t i = 0; i < paths.size(); ++i) {
      const auto& [nodes, loop] = paths[i];
      ByteArray* b = newByteArray(static_cast<int32_t>(nodes.size() * 8 + 1));
      int8_t* e = b->elements();
      for (size_t k = 0; k < nodes.size(); ++k) {
        const actorfix::PathNode& n = nodes[k];
        e[k * 8] = static_cast<int8_t>(n.x >> 8);
        e[k * 8 + 1] = static_cast<int8_t>(n.x & 0xFF);
        e[k * 8 + 2] = static_cast<int8_t>(n.y >> 8);
        e[k * 8 + 3] = static_cast<int8_t>(n.y & 0xFF);
        e[k * 8 + 4] = static_cast<int8_t>(n.action);
        e[k * 8 + 5] = static_cast<int8_t>(n.wait);
        e[k * 8 + 7] = n.actor;
      }
      e[nodes.size() * 8] = loop;
      statics()->CGame.loading.paths->elements()[i] = b;
    }
  }
};
