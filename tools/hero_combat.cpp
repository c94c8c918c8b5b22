// The hero's weapons, aiming, throws, attack sequences and struggles.
#include "tools/demo_moves.h"

namespace demo {

Moves heroCombatMoves(SpriteBuilder&) { return {}; }

}  // namespace demo
