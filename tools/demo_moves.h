#pragma once
// Moves of the shared hero and guard sprites drawn in files of their own:
// each adds its pictures to the sprite being built and gives the animations
// it draws, by the animation's number; these take the place of the stand-in
// pose the sprite would otherwise play for that number.
#include <utility>
#include <vector>

#include "tools/demo_sprite_builder.h"

namespace demo {

using Moves = std::vector<std::pair<int, testdata::SpriteAnim>>;

// hero_climbing.cpp: ladders, ledges, pipes and ropes, hanging, jumps and
// falls, swimming.
Moves heroClimbingMoves(SpriteBuilder& b);
// hero_combat.cpp: the weapons, aiming, throwing, attack sequences and
// struggles.
Moves heroCombatMoves(SpriteBuilder& b);
// guard_combat.cpp: the guards' kinds, pursuit and combat.
Moves guardCombatMoves(SpriteBuilder& b);

}  // namespace demo
