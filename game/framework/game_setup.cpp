/*
 * Registers only the level and library-configuration initialisers and the actor, hero and screen
 * installers, with no framework class and no object factory.
 */
#include "game/framework/game_setup.h"

#include "core/statics.h"
#include "game/actors/actors_setup.h"
#include "game/framework/DLevel.h"
#include "game/framework/VtLibConfiguration.h"
#include "game/hero/hero_setup.h"
#include "game/screens/screens_setup.h"

void installGameStatics() {
  setStaticInitializer(StaticInit::DLevel, DLevel::staticInit);
  setStaticInitializer(StaticInit::VtLibConfiguration, VtLibConfiguration::staticInit);
  installGameActors();
  installGameHero();
  installGameScreens();
}
