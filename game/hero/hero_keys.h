#pragma once
// The game keys the hero's input reads, and the key tests on the masks
// latched for the frame.

#include <cstdint>

#include "core/array.h"
#include "game/framework/CGame.h"

namespace herokeys {

constexpr int32_t kUp = 1;
constexpr int32_t kDown = 2;
constexpr int32_t kLeft = 3;
constexpr int32_t kRight = 4;
constexpr int32_t kFire = 5;
constexpr int32_t kWeapon = 6;     // '0': raise or lower the weapon
constexpr int32_t kUpLeft = 7;     // '1'
constexpr int32_t kUpRight = 9;    // '3'
constexpr int32_t kDownLeft = 13;  // '7'
constexpr int32_t kDownRight = 15;  // '9'
constexpr int32_t kGadget = 16;     // '*'
constexpr int32_t kNextWeapon = 17;  // '#'

inline bool pressed(int32_t k) { return CGame::isKeyPressed(k); }
inline bool held(int32_t k) { return CGame::isKeyHeld(k); }
inline bool down(int32_t k) { return CGame::isKeyDown(k); }
inline bool released(int32_t k) { return CGame::isKeyReleased(k); }

// Entry i of a rectangle (int[4]).
inline int32_t rectAt(IntArray* r, int32_t i) { return static_cast<int32_t>(Array::getInt(r, i)); }

}  // namespace herokeys
