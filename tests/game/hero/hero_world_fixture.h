#pragma once
// The hero among level objects: the hero fixture's level with plain
// objects added to the update list and to the actor array under the next
// free ids (the hero keeps id 0). The objects have no sprite: their
// collision box is the one given, placed at their position and mirrored
// when they face left.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_fixture.h"

class HeroWorldTest : public HeroTest {
 protected:
  using Box = std::array<int32_t, 4>;
  // The hero fixture's box: {-20, -80, 20, 0}.
  static constexpr Box kHeroBox{-20, -80, 20, 0};

  CActor* addObject(int32_t type, int32_t x, int32_t y, Box box, bool left = false,
                    const std::vector<int32_t>& params = {}) {
    CActor_Statics& s = statics()->CActor;
    CActor* a = newInstance<CActor>();
    const int32_t id = s.actors ? s.actors->length : 0;
    ObjectArray* grown = newObjectArray(nullptr, id + 1);
    for (int32_t i = 0; i < id; ++i) grown->elements()[i] = s.actors->elements()[i];
    grown->elements()[id] = a;
    s.actors = grown;
    s.actorCount = id + 1;
    a->actorId = id;
    a->actorType = type;
    a->facingLeft = left ? 1 : 0;
    a->x = a->homeX = x;
    a->y = a->homeY = y;
    a->xFixed = x << 8;
    a->yFixed = y << 8;
    for (int32_t i = 0; i < 4; ++i) a->boxRel->elements()[i] = box[i];
    a->params = newIntArray(static_cast<int32_t>(params.size()));
    for (size_t i = 0; i < params.size(); ++i) a->params->elements()[i] = params[i];
    s.updateList->elements()[s.updateCount++] = a;
    return a;
  }

  // Takes the object off the update list (it stays in the actor array).
  void unlist(CActor* a) {
    CActor_Statics& s = statics()->CActor;
    int32_t n = 0;
    for (int32_t i = 0; i < s.updateCount; ++i) {
      Object* o = s.updateList->elements()[i];
      if (o != a) s.updateList->elements()[n++] = o;
    }
    for (int32_t i = n; i < s.updateCount; ++i) s.updateList->elements()[i] = nullptr;
    s.updateCount = n;
  }

  int32_t& shake() { return statics()->CGame.camera.shakeY; }
  int32_t& alertMeter() { return statics()->CGame.ingame.alertMeter; }
  bool& heroHidden() { return statics()->CGame.ingame.heroHidden; }
  int32_t& frameCount() { return statics()->CGame.frame.frameCount; }
};
