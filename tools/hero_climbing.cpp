// The hero's climbing, hanging, falling and swimming moves.
#include "tools/demo_moves.h"

namespace demo {

Moves heroClimbingMoves(SpriteBuilder&) { return {}; }

}  // namespace demo
