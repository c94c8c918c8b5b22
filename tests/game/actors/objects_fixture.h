#pragma once
// The fixture of the object-family tests (watchers, projectiles, thrown
// objects, pick-ups): the actor fixture with a map of 40 x 12 tiles whose
// row 10 (y 400..439) is floor, the quarter-wave sine table, an object
// sprite and spies that log the hits and events actors receive.
//
// Object sprite (slot 40): 16 animations of two frames of one game frame
// each. Frame 0 carries the box {-10, -40, 10, 0}; frame 1 the same box and
// the attack rectangle {-30, -60, 30, 0}. Animation 0 shows frame 1, every
// other animation frame 0.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/actors/actor_fixture.h"

namespace objfix {

constexpr int kColumns = 40;
constexpr int kRows = 12;
constexpr int kFloorRow = 10;
constexpr int32_t kFloorY = 399;  // feet of an actor standing on the floor
constexpr int32_t kSlot = 40;
constexpr uint16_t kSolid = 0x0080;
constexpr uint16_t kEmpty = 0xFFFF;

// What a spy was told.
struct Received {
  CActor* target;
  CActor* sender;
  int32_t what;    // hit kind, or event kind for notify
  int32_t amount;  // hit amount, or sender id for notify
  bool notify;
};
inline std::vector<Received>& received() {
  static std::vector<Received> log;
  return log;
}

// An actor class of the level with its hits and events logged.
template <class Base>
class Spy : public Base {
 public:
  void onHit(CActor* attacker, int32_t kind, int32_t amount) override {
    received().push_back({this, attacker, kind, amount, false});
    Base::onHit(attacker, kind, amount);
  }
  void notify(int32_t kind, int32_t px, int32_t py, int32_t senderId) override {
    received().push_back({this, CActor::actorAt(senderId), kind, senderId, true});
    Base::notify(kind, px, py, senderId);
  }
};

inline testdata::SpriteFile objectSprite() {
  const std::vector<testdata::SpriteRect> box = {{-10, -40, 20, 40}};
  const std::vector<testdata::SpriteRect> attack = {{-10, -40, 20, 40}, {-30, -60, 60, 60}};
  std::vector<std::vector<std::pair<int, int>>> anims;
  for (int a = 0; a < 16; ++a) anims.push_back({{a == 0 ? 1 : 0, 1}, {a == 0 ? 1 : 0, 1}});
  return actorfix::spriteOf({{box, 1}, {attack, 2}}, anims);
}

}  // namespace objfix

class ObjectsTest : public ActorTest {
 protected:
  void SetUp() override {
    ActorTest::SetUp();
    objfix::received().clear();
    map = plainMap(objfix::kColumns, objfix::kRows);
    for (int c = 0; c < objfix::kColumns; ++c) tile(c, objfix::kFloorRow) = objfix::kSolid;
    installMap(map);
    IntArray* sine = tables().sinTable;
    for (int32_t i = 0; sine && i < sine->length; ++i) {
      sine->elements()[i] = static_cast<int32_t>(std::lround(256.0 * std::sin(i * 3.14159265358979 / 180.0)));
    }
    installSprite(objfix::kSlot, objfix::objectSprite());
    setActiveRect(0, 0, objfix::kColumns * 40, objfix::kRows * 40);
  }
  void TearDown() override {
    objfix::received().clear();
    ActorTest::TearDown();
  }

  uint16_t& tile(int column, int row) { return map.layers[2].at(column, row); }
  // Writes one collision cell of the installed map.
  void setTile(int column, int row, uint16_t value) {
    tile(column, row) = value;
    installMap(map);
  }

  // A visible object of the sprite at (x, y).
  static testdata::ActorRecord object(int16_t type, int16_t x, int16_t y, int16_t anim = 1,
                                      std::vector<int16_t> params = {}, int16_t flags = 0x08) {
    return actorfix::record(type, x, y, flags, objfix::kSlot, anim, std::move(params));
  }

  // Loads the records, puts spies of the given ids in place of the actors
  // the loader made (a guard's spy is a guard, the hero's a hero), then runs
  // the level start.
  void startWithSpies(const std::vector<testdata::ActorRecord>& records, std::vector<int32_t> spies) {
    loadRecords(records);
    CActor_Statics& s = statics()->CActor;
    for (int32_t id : spies) {
      CActor* old = actor(id);
      CActor* spy;
      if (old->actorType == CActor::kHeroType) {
        CHero* hero = newInstance<objfix::Spy<CHero>>();
        s.hero = hero;
        spy = hero;
      } else if (old->actorType == CActor::kEnemyType) {
        spy = newInstance<objfix::Spy<CEnemy>>();
      } else {
        spy = newInstance<objfix::Spy<CActor>>();
      }
      spy->actorId = old->actorId;
      spy->actorType = old->actorType;
      spy->params = old->params;
      spy->snapshot = old->snapshot;
      s.actors->elements()[id] = spy;
    }
    CActor::initAll();
  }

  // The actors' boxes from their frames and the lists of this frame.
  void settle() {
    for (int32_t i = 0; i < statics()->CActor.actorCount; ++i) actor(i)->updateBoxes();
    CActor::buildActiveLists(0, 0);
  }

  CHero* hero() const { return statics()->CActor.hero; }
  int32_t& item(int32_t row, int32_t column) { return itemValue(hero(), row, column); }

  // The game keys of this frame.
  void keys(uint32_t pressed, uint32_t held = 0) {
    CGame_KeyStatics& k = statics()->CGame.keys;
    k.keysPressed = pressed;
    k.keysHeld = held;
    k.keysReleased = 0;
  }
  static constexpr uint32_t key(int k) { return 1u << k; }

  // The live elements of a type.
  std::vector<std::vector<int32_t>> elementsOfType(int32_t type) const {
    std::vector<std::vector<int32_t>> out;
    for (const auto& e : liveElements()) {
      if (e[0] == type) out.push_back(e);
    }
    return out;
  }
  void clearElements() {
    for (int32_t i = 0; i < 40; ++i) CGame::removeElement(i);
  }

  // The hits (or events) logged for an actor.
  static std::vector<objfix::Received> receivedBy(CActor* a, bool notify = false) {
    std::vector<objfix::Received> out;
    for (const auto& r : objfix::received()) {
      if (r.target == a && r.notify == notify) out.push_back(r);
    }
    return out;
  }

  CGame_Statics::InGame& ingame() { return statics()->CGame.ingame; }

  testdata::MapData map;
};
