#include "game/hero/hero_setup.h"

#include "core/statics.h"
#include "game/hero/CHero.h"

void installGameHero() {
  setStaticInitializer(StaticInit::CHero, CHero::staticInit);
  setObjectFactory(cid::CHero, rawNewObject<CHero>);
}
