// A night still to be drawn: until it is, its level plays the rooftop.
#include "tools/demo_nights.h"

namespace demo {

const Night& courtyardNight() { return rooftopNight(); }

}  // namespace demo
