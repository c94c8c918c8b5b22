#pragma once
// The fixture of the HUD, hint and minigame tests: the sprite fixture's back
// buffer, the game object holding the minigames' board, a hero, and probe
// sprites whose every frame is a 2x2 block in a colour of its own, so a
// test reads back which frame was drawn where.
//
// A probe sprite shows code k for frame k (k < kAnimFrameBase); animation
// frames get frames of their own from kAnimFrameBase on, whose codes
// animCode() gives. Codes come back from the back buffer with codeAt().

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_util_Random.h"
#include "core/statics.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/framework/sprite_fixture.h"

namespace popupsfix {

constexpr int32_t kAnimFrameBase = 200;

// The colour of code c (0..1023): red holds its low 5 bits, green a marker
// bit and the next 5, blue 1.
inline uint32_t codeColour(int32_t c) {
  const uint32_t r5 = static_cast<uint32_t>(c) & 31;
  const uint32_t g6 = 32 | ((static_cast<uint32_t>(c) >> 5) & 31);
  return 0xFF000000u | (r5 << 19) | (g6 << 10) | (1u << 3);
}

// The code a 565 pixel shows; -1 for a pixel no probe drew.
inline int32_t codeOf(uint16_t p) {
  const int32_t g6 = (p >> 5) & 63;
  if (!(g6 & 32) || (p & 31) != 1) return -1;
  return (p >> 11) | ((g6 & 31) << 5);
}

// A probe sprite: frames 0..frames-1 and the animations listed (animation
// -> its number of animation frames).
struct Probe {
  int32_t frames = kAnimFrameBase;
  std::map<int32_t, int32_t> anims;
  // Code of animation frame k of animation a.
  int32_t animCode(int32_t a, int32_t k) const {
    int32_t code = kAnimFrameBase;
    for (const auto& [anim, count] : anims) {
      if (anim == a) return code + k;
      code += count;
    }
    return -1;
  }
  testdata::SpriteFile file() const {
    testdata::SpriteFile f;
    int32_t total = kAnimFrameBase;
    for (const auto& [anim, count] : anims) total += count;
    for (int32_t c = 0; c < total; ++c) {
      testdata::SpriteModule m;
      m.colour = true;
      m.argb = codeColour(c);
      m.width = 2;
      m.height = 2;
      f.modules.push_back(m);
      testdata::SpriteFrame fr;
      if (c < frames || c >= kAnimFrameBase) fr.fmodules = {{c, 0, 0, 0}};
      f.frames.push_back(fr);
    }
    int32_t last = anims.empty() ? -1 : anims.rbegin()->first;
    for (int32_t a = 0; a <= last; ++a) {
      testdata::SpriteAnim anim;
      auto it = anims.find(a);
      if (it != anims.end()) {
        for (int32_t k = 0; k < it->second; ++k) anim.aframes.push_back({animCode(a, k), 1, 0, 0, 0});
      }
      f.anims.push_back(anim);
    }
    f.palettes = {{0, 0xFFFFFFFF}};
    return f;
  }
};

}  // namespace popupsfix

class PopupsTest : public SpriteTest {
 protected:
  void SetUp() override {
    SpriteTest::SetUp();
    StaticClass* b = statics();
    b->CGame.screens.sprites = newObjectArray(nullptr, 110);
    game = newInstance<CGame>(nullptr, nullptr);
    ASSERT_NE(game, nullptr);
    b->CGame.frame.instance = game;
    hero = newInstance<CHero>();
    b->CActor.hero = hero;
    b->CGame.frame.gameState = 7;
    b->CGame.frame.gameSubState = 1;
    seed(1234);
  }

  CGame_Statics::Popups& popups() { return statics()->CGame.popups; }
  CGame_ScreenStatics& screens() { return statics()->CGame.screens; }
  CGame_FrameStatics& frame() { return statics()->CGame.frame; }

  void seed(int64_t s) {
    if (!frame().random) frame().random = newInstance<java_util_Random>(s);
    frame().random->setSeed(s);
  }

  // Puts a probe sprite in a slot.
  ASpriteEx* putProbe(int32_t slot, const popupsfix::Probe& p) {
    ASpriteEx* s = load(p.file());
    screens().sprites->elements()[slot] = s;
    return s;
  }

  // The code drawn at (x, y), -1 for none.
  int32_t codeAt(int32_t x, int32_t y) const { return popupsfix::codeOf(pixel(x, y)); }

  // This frame's keys: pressed and held game keys.
  void keys(std::initializer_list<int32_t> pressed, std::initializer_list<int32_t> held = {}) {
    uint32_t p = 0, h = 0;
    for (int32_t k : pressed) p |= 1u << k;
    for (int32_t k : held) h |= 1u << k;
    statics()->CGame.keys.keysPressed = p;
    statics()->CGame.keys.keysHeld = h;
  }
  void noKeys() { keys({}); }

  void setItem(int32_t item, int32_t count) {
    static_cast<IntArray*>(hero->inventory->elements()[item])->elements()[0] = count;
  }

  CGame* game = nullptr;
  CHero* hero = nullptr;
};
