// The guards' pursuit and combat moves.
#include "tools/demo_moves.h"

namespace demo {

Moves guardCombatMoves(SpriteBuilder&) { return {}; }

}  // namespace demo
