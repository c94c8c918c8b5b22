#pragma once
// The hero's level played frame by frame: the hero fixture's map and
// sprites, a level whose objects are written with the shared actor writer
// and read by the level loader, started by the framework's level-start
// machine, then whole play frames run as the demo runs them (the keys
// latched, the frame counted, the game state's handler painting the level
// into the back buffer).
//
// Sprites: the hero (slot 1) as in the hero fixture, but its animation 157
// shows, at its second step, a frame whose second rectangle is the impact
// marker (stored 1 x 1 at (10, -20), so (20, -40)-(22, -38) as read). Slot
// 2 holds the same sprite for guards. Slot 10 (head indicators) plays a
// blue 4 x 4 square in every one of its 190 animations, slots 21 (impact)
// and 23 (muzzle flash) a yellow one, slot 18 a green one. Slot 30 holds an
// object of a 20 x 20 box {-10, -20, 10, 0} drawn as a blue square.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "device/io/java_io_ByteArrayOutputStream.h"
#include "device/io/java_io_PrintStream.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"
#include "game/framework/CGame.h"
#include "game/hero/CHero.h"
#include "tests/game/hero/hero_fixture.h"
#include "tests/support/actor_writers.h"

namespace framefix {

constexpr int32_t kGuardSlot = 2;
constexpr int32_t kIndicatorSlot = 10;
constexpr int32_t kImpactSlot = 21;
constexpr int32_t kFlashSlot = 23;
constexpr int32_t kObjectSlot = 30;
constexpr int32_t kImpactAnim = 157;
constexpr uint16_t kBlue = 0x001F;
constexpr uint16_t kYellow = 0xFFE0;
constexpr uint16_t kWhite = 0xFFFF;

// The hero's sprite with the impact frame (frame 1) at step 1 of animation 157.
inline testdata::SpriteFile heroSprite() {
  testdata::SpriteFile f = herofix::heroSprite();
  testdata::SpriteFrame impact = f.frames[0];
  impact.rects = {{-10, -40, 20, 40}, {10, -20, 1, 1}};
  f.frames.push_back(impact);
  f.anims[kImpactAnim].aframes[1].frame = 1;
  return f;
}

// A 4 x 4 square of one colour (ARGB) in every frame of n animations of three steps.
inline testdata::SpriteFile squareSprite(uint32_t argb, int n) {
  testdata::SpriteFile f;
  f.modules = {solidModule(4, 4, 1)};
  f.frames = {{{{0, 0, 0, 0}}, {}, {}, {}, 0}};
  for (int a = 0; a < n; ++a) {
    testdata::SpriteAnim anim;
    for (int k = 0; k < 3; ++k) anim.aframes.push_back({0, 1, 0, 0, 0});
    f.anims.push_back(anim);
  }
  f.palettes = {{0, argb}};
  return f;
}

// An object of box {-10, -20, 10, 0}, a blue 20 x 20 square over it, in ten animations.
inline testdata::SpriteFile objectSprite() {
  testdata::SpriteFile f;
  f.flags = testdata::sprite::kRects;
  f.modules = {solidModule(20, 20, 1)};
  testdata::SpriteFrame frame;
  frame.fmodules = {{0, -10, -20, 0}};
  frame.rects = {{-5, -10, 10, 10}};
  f.frames = {frame};
  for (int a = 0; a < 10; ++a) {
    testdata::SpriteAnim anim;
    anim.aframes.push_back({0, 1, 0, 0, 0});
    f.anims.push_back(anim);
  }
  f.palettes = {{0, 0xFF0000FF}};
  return f;
}

// One animation-only sprite of n animations whose single frame has the
// collision box and the attack rectangle given (both as read, doubled from
// the stored half size), drawn as a 4 x 4 square of the colour.
inline testdata::SpriteFile boxSprite(int n, std::array<int16_t, 4> box, std::array<int16_t, 4> attack, uint32_t argb) {
  testdata::SpriteFile f;
  f.flags = testdata::sprite::kRects;
  f.modules = {solidModule(4, 4, 1)};
  testdata::SpriteFrame frame;
  frame.fmodules = {{0, 0, 0, 0}};
  frame.rects = {{static_cast<int16_t>(box[0] / 2), static_cast<int16_t>(box[1] / 2),
                  static_cast<int16_t>((box[2] - box[0]) / 2), static_cast<int16_t>((box[3] - box[1]) / 2)},
                 {static_cast<int16_t>(attack[0] / 2), static_cast<int16_t>(attack[1] / 2),
                  static_cast<int16_t>((attack[2] - attack[0]) / 2), static_cast<int16_t>((attack[3] - attack[1]) / 2)}};
  f.frames = {frame};
  for (int a = 0; a < n; ++a) {
    testdata::SpriteAnim anim;
    for (int k = 0; k < 3; ++k) anim.aframes.push_back({0, 1, 0, 0, 0});
    f.anims.push_back(anim);
  }
  f.palettes = {{0, argb}};
  return f;
}

// A level record: type at (x, y) with flags, sprite slot, animation, zone and parameters.
inline testdata::ActorRecord record(int16_t type, int16_t x, int16_t y, int16_t sprite = -1, int16_t anim = 0,
                                    std::vector<int16_t> params = {}, int16_t flags = 0x08,
                                    std::array<int16_t, 4> zone = {-10, -20, 10, 0}) {
  testdata::ActorRecord r;
  r.type = type;
  r.fixed = {flags, sprite, anim, x, y, zone[0], zone[1], zone[2], zone[3]};
  r.params = std::move(params);
  return r;
}

// A guard of kind 0 without a path, carrying nothing.
inline testdata::ActorRecord guard(int16_t x, int16_t y, int16_t flags = 0x08) {
  return record(CActor::kEnemyType, x, y, kGuardSlot, 0, {0, -1, 0, 0}, flags);
}

}  // namespace framefix

class HeroFrameTest : public HeroTest {
 protected:
  static constexpr int32_t kTypes = 130;
  // The direction keys and fire as bits of the frame's key masks (the
  // hero's own code names the game keys by number: herokeys).
  static constexpr uint32_t kUp = 1u << 1;
  static constexpr uint32_t kDown = 1u << 2;
  static constexpr uint32_t kLeft = 1u << 3;
  static constexpr uint32_t kRight = 1u << 4;
  static constexpr uint32_t kFire = 1u << 5;

  void SetUp() override {
    HeroTest::SetUp();
    heroSprite = load(framefix::heroSprite());
    sprites()->elements()[herofix::kHeroSlot] = heroSprite;
    sprites()->elements()[framefix::kGuardSlot] = heroSprite;
    install(framefix::kIndicatorSlot, framefix::squareSprite(0xFF0000FF, 190));
    ASpriteEx* yellow = install(framefix::kImpactSlot, framefix::squareSprite(0xFFFFFF00, 12));
    sprites()->elements()[framefix::kFlashSlot] = yellow;
    install(framefix::kObjectSlot, framefix::objectSprite());
    CActor_Statics& s = statics()->CActor;
    s.typeCount = kTypes;
    s.typeLayer = newByteArray(kTypes);
    s.typeFlags = newByteArray(kTypes);
    for (int32_t i = 0; i < kTypes; ++i) s.typeLayer->elements()[i] = 30;
    s.typeFlags->elements()[CActor::kEnemyType] = 1;  // guards are interactive
    CEnemy::staticInit();
    statics()->CGame.frame.random = nullptr;  // CGame::random answers its low end
    CGame::initKeyMaps();
    game = rawNew<CGame>();
    statics()->CGame.frame.instance = game;
    statics()->CGame.frame.frameGraphics = g;
    // Sound requests are logged as "sound <id>" lines.
    putConstant(123, "sound ");
    out = newInstance<java_io_ByteArrayOutputStream>();
    statics()->java_lang_System.out = newInstance<java_io_PrintStream>(out);
  }

  // How often sound id was requested since the start of the test.
  int32_t soundRequests(int32_t id) {
    ByteArray* written = out->toByteArray();
    std::string text(reinterpret_cast<const char*>(written->elements()), static_cast<size_t>(written->length));
    const std::string line = "sound " + std::to_string(id) + "\n";
    int32_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) {
      if (at == 0 || text[at - 1] == '\n') ++n;
    }
    return n;
  }

  ASpriteEx* install(int32_t slot, const testdata::SpriteFile& file) {
    ASpriteEx* s = load(file);
    sprites()->elements()[slot] = s;
    return s;
  }

  // Writes the level's objects (the hero first, so it has id 0), loads them
  // as the level loading does, runs the level start and enters play.
  void startLevel(int32_t heroX, int32_t heroY, const std::vector<testdata::ActorRecord>& others = {},
                  int16_t heroAnim = 54) {
    installMap(map);
    testdata::ActorBlock block;
    block.records.push_back(framefix::record(CActor::kHeroType, static_cast<int16_t>(heroX),
                                             static_cast<int16_t>(heroY), herofix::kHeroSlot, heroAnim));
    for (const testdata::ActorRecord& r : others) block.records.push_back(r);
    block.secondCount = static_cast<int16_t>(block.records.size());
    testdata::Bytes bytes;
    testdata::putActorBlock(bytes, block);
    CGame_Statics::DataBuffer& d = statics()->CGame.data;
    ByteArray* array = newByteArray(static_cast<int32_t>(bytes.size()));
    std::memcpy(array->elements(), bytes.data(), bytes.size());
    d.dataBytes = array;
    d.dataLength = array->length;
    d.dataPos = 0;
    CActor::loadActors();
    ASSERT_EQ(getPendingException(), nullptr);
    hero = statics()->CActor.hero;
    ASSERT_NE(hero, nullptr);
    statics()->CGame.loading.restartStep = 1;
    for (int i = 0; i < 10 && !CGame::restartLevelStep(); ++i) {
    }
    CGame::setState(7);
    statics()->CGame.frame.gameSubState = 1;
  }

  CActor* actor(int32_t id) const { return CActor::actorAt(id); }

  // One play frame as the demo runs it, with the keys pressed in it (and
  // held from it on) given as game-key masks.
  void frame(uint32_t pressedKeys = 0, uint32_t heldKeys = 0) {
    CGame_KeyStatics& k = statics()->CGame.keys;
    k.keyEventsPressed = pressedKeys;
    k.keyEventsHeld = pressedKeys | heldKeys;
    clear();
    CGame::latchKeys();
    statics()->CGame.frame.frameCount += 1;
    game->runStateHandler(g);
  }
  void frames(int n, uint32_t heldKeys = 0) {
    for (int i = 0; i < n; ++i) frame(0, heldKeys);
  }

  // A level point in the view with the camera at (camX, camY).
  static int32_t viewX(int32_t levelX, int32_t camX) { return levelX - camX; }
  static int32_t viewY(int32_t levelY, int32_t camY) { return levelY - camY + 60; }

  int32_t& shake() { return camera().shakeY; }

  // Runs frames until done() holds, at most n; whether it came.
  template <typename Done>
  bool runUntil(Done done, int n, uint32_t held = 0) {
    for (int i = 0; i < n; ++i) {
      if (done()) return true;
      frame(0, held);
    }
    return done();
  }

  // Leaves the hero's struggle (in animation anim) to run out with no
  // presses: the meter may drop by at most 1 a frame; the frames it took
  // (at most 40).
  int struggleLeftAlone(int32_t anim) {
    int lastMeter = hero->struggleMeter;
    int i = 0;
    for (; i < 40 && hero->anim == anim; ++i) {
      frame();
      if (hero->anim == anim) {
        EXPECT_LE(lastMeter - hero->struggleMeter, 1);
        lastMeter = hero->struggleMeter;
      }
    }
    return i;
  }

  // The screen elements of a type posted in the frame just run (their life
  // may have run out since), each as its nine values.
  std::vector<std::vector<int32_t>> elementsOfType(int32_t type) {
    std::vector<std::vector<int32_t>> found;
    ObjectArray* list = statics()->CGame.tables.elements;
    for (int32_t i = 0; list && i < list->length; ++i) {
      auto* e = static_cast<IntArray*>(list->elements()[i]);
      if (!e || e->length < 9 || e->elements()[0] != type) continue;
      found.emplace_back(e->elements(), e->elements() + e->length);
    }
    return found;
  }
  // Forgets every screen element, so that the next frame shows only its own.
  void clearElements() {
    ObjectArray* list = statics()->CGame.tables.elements;
    for (int32_t i = 0; list && i < list->length; ++i) {
      auto* e = static_cast<IntArray*>(list->elements()[i]);
      if (e) std::fill(e->elements(), e->elements() + e->length, 0);
    }
  }

  CGame* game = nullptr;
  java_io_ByteArrayOutputStream* out = nullptr;
};

namespace framefix {

// Reads a level's path section as the level loading does: each path's
// nodes {x, y, action, wait}, ending without a loop; no cinematics.
inline void loadPaths(const std::vector<std::vector<std::array<int16_t, 4>>>& paths) {
  std::vector<uint8_t> bytes = {static_cast<uint8_t>(paths.size())};
  for (const auto& nodes : paths) {
    bytes.push_back(static_cast<uint8_t>(nodes.size()));
    for (const auto& n : nodes) {
      const uint8_t node[8] = {static_cast<uint8_t>(n[0] >> 8), static_cast<uint8_t>(n[0]),
                               static_cast<uint8_t>(n[1] >> 8), static_cast<uint8_t>(n[1]),
                               static_cast<uint8_t>(n[2]),      static_cast<uint8_t>(n[3]),
                               0,                               0xFF};
      bytes.insert(bytes.end(), node, node + 8);
    }
    bytes.push_back(0xFF);
  }
  bytes.push_back(0);
  CGame_Statics::DataBuffer& d = getStaticClass()->CGame.data;
  ByteArray* array = newByteArray(static_cast<int32_t>(bytes.size()));
  std::memcpy(array->elements(), bytes.data(), bytes.size());
  d.dataBytes = array;
  d.dataLength = array->length;
  d.dataPos = 0;
  CGame::readPathsAndCinematics();
}

}  // namespace framefix
