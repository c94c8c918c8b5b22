// A night still to be drawn: until it is, its level plays the yard.
#include "tools/demo_nights.h"

namespace demo {

const Night& towerNight() { return yardNight(); }

}  // namespace demo
