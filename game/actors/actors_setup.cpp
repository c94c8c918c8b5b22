/*
 * Registers the static initialisers of CEnemy and CActor, and the factories that build CActor and
 * CEnemy objects by class id.
 */
#include "game/actors/actors_setup.h"

#include "core/statics.h"
#include "game/actors/CActor.h"
#include "game/actors/CEnemy.h"

void installGameActors() {
  setStaticInitializer(StaticInit::CEnemy, CEnemy::staticInit);
  setStaticInitializer(StaticInit::CActor, CActor::initStatics);
  setObjectFactory(cid::CActor, rawNewObject<CActor>);
  setObjectFactory(cid::CEnemy, rawNewObject<CEnemy>);
}
