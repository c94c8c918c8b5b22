#pragma once
// The fixture of the hero's combat and context-action tests: the hero test
// level with further actors on the update list (and guards on the
// interactive list too), and a guard that records what the hero does to it.
//
// The actors other than the hero have no sprite: their collision box is the
// one given (by default {-20, -80, 20, 0}, the hero's), their world box is
// set from it, and an animation change only stores the id.

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_fixture.h"

// One call the hero made on a guard.
struct GuardCall {
  enum Kind { kGrabbed, kReleased, kHit, kState } kind;
  const CActor* by;
  int32_t a;  // animation, hit kind or state
  int32_t b;  // hit amount
};

// A guard whose reactions are recorded instead of played (fixed storage:
// managed objects run no destructor).
class SpyGuard : public CEnemy {
 public:
  void onGrabbed(CActor* grabber, int32_t animation) override { record({GuardCall::kGrabbed, grabber, animation, 0}); }
  void onReleased(CActor* releaser, int32_t animation) override {
    record({GuardCall::kReleased, releaser, animation, 0});
  }
  void onHit(CActor* attacker, int32_t kind, int32_t amount) override {
    record({GuardCall::kHit, attacker, kind, amount});
  }
  void setState(int32_t s) override {
    state = s;
    record({GuardCall::kState, nullptr, s, 0});
  }

  void record(const GuardCall& c) {
    if (callCount < kMaxCalls) calls[callCount] = c;
    ++callCount;
  }
  // The calls of one kind, as {a, b} pairs in order.
  std::vector<std::pair<int32_t, int32_t>> callsOf(GuardCall::Kind k) const {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (int32_t i = 0; i < callCount && i < kMaxCalls; ++i) {
      if (calls[i].kind == k) out.emplace_back(calls[i].a, calls[i].b);
    }
    return out;
  }
  void forget() { callCount = 0; }

  static constexpr int32_t kMaxCalls = 32;
  GuardCall calls[kMaxCalls];
  int32_t callCount;
};

using Calls = std::vector<std::pair<int32_t, int32_t>>;

class HeroCombatTest : public HeroTest {
 protected:
  // The hero at (x, y) in animation a, facing right, and effect sprites in
  // the prompt and impact slots too.
  CHero* start(int32_t x, int32_t y = herofix::kFloorY, int32_t a = 54) {
    for (int32_t slot : {14, 21}) sprites()->elements()[slot] = effects;
    startHero(x, y, a);
    hero->facingLeft = 0;
    clearElements();
    return hero;
  }

  // Adds an actor to the level and the update list.
  template <class T = CActor>
  T* add(int32_t type, int32_t x, int32_t y, std::initializer_list<int32_t> params = {},
         std::initializer_list<int32_t> boxRel = {-20, -80, 20, 0}) {
    T* a = newInstance<T>();
    a->actorType = type;
    a->hitPoints = 100;
    a->cineTrack = -1;
    a->flags = 0x08;
    a->params = newIntArray(static_cast<int32_t>(params.size()));
    int32_t k = 0;
    for (int32_t v : params) a->params->elements()[k++] = v;
    k = 0;
    for (int32_t v : boxRel) a->boxRel->elements()[k++] = v;
    a->setPosition(x, y);
    place(a);
    return a;
  }

  // A guard of a kind (parameter 0) carrying an item kind (parameter 2).
  SpyGuard* guard(int32_t x, int32_t y = herofix::kFloorY, int32_t param2 = 0, int32_t kind = 0) {
    SpyGuard* g = add<SpyGuard>(CActor::kEnemyType, x, y, {kind, 0, param2});
    g->callCount = 0;
    statics()->CActor.interactiveList->elements()[statics()->CActor.interactiveCount++] = g;
    return g;
  }

  // Enters an actor in the actor table (by the next id) and on the update list.
  void place(CActor* a) {
    CActor_Statics& s = statics()->CActor;
    ObjectArray* grown = newObjectArray(nullptr, s.actorCount + 1);
    for (int32_t i = 0; i < s.actorCount; ++i) grown->elements()[i] = s.actors->elements()[i];
    a->actorId = s.actorCount;
    grown->elements()[s.actorCount++] = a;
    s.actors = grown;
    s.updateList->elements()[s.updateCount++] = a;
    refreshBox(a);
  }

  static void refreshBox(CActor* a) {
    const int32_t* r = a->boxRel->elements();
    int32_t* b = a->box->elements();
    b[0] = a->facingLeft ? a->x - r[2] : a->x + r[0];
    b[1] = a->y + r[1];
    b[2] = a->facingLeft ? a->x - r[0] : a->x + r[2];
    b[3] = a->y + r[3];
  }

  CGame_Statics& game() { return statics()->CGame; }
  void setDifficulty(int32_t d) { game().menus.difficulty = d; }
  void setAlert(int32_t meter) { game().ingame.alertMeter = meter; }
  // The pending count of a statistic row (0 without the table).
  int32_t pendingStat(int32_t row) {
    ObjectArray* stats = tables().stats;
    if (!stats || row >= stats->length || !stats->elements()[row]) return 0;
    return static_cast<IntArray*>(stats->elements()[row])->elements()[1];
  }
  // The live elements of a type.
  std::vector<std::vector<int32_t>> elementsOf(int32_t type) {
    std::vector<std::vector<int32_t>> out;
    for (auto& e : liveElements()) {
      if (e[0] == type) out.push_back(e);
    }
    return out;
  }
  void clearElements() {
    ObjectArray* e = tables().elements;
    for (int32_t i = 0; e && i < e->length; ++i) static_cast<IntArray*>(e->elements()[i])->elements()[7] = 0;
  }
};
