/*
 * Registers the start-up pieces the game gives the runtime. It sets the static initialiser of each
 * framework class, and a factory for the three classes built by class id: ASpriteEx, CGame and
 * PlayerSound. It then runs the actor, hero and screen installers for their own classes. The
 * DLevel and VtLibConfiguration initialisers and the three installer calls are the same ones
 * installGameStatics makes. The other framework classes get initialisers only.
 */
#include "game/framework/game_framework_setup.h"

#include "core/statics.h"
#include "game/actors/actors_setup.h"
#include "game/framework/ASprite.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"
#include "game/framework/DLevel.h"
#include "game/framework/VantoNFD.h"
#include "game/framework/PlayerSound.h"
#include "game/framework/VtLibConfiguration.h"
#include "game/framework/VtLibPlayer.h"
#include "game/hero/hero_setup.h"
#include "game/screens/screens_setup.h"

void installGameFramework() {
  setStaticInitializer(StaticInit::ASpriteEx, ASpriteEx::staticInit);
  setStaticInitializer(StaticInit::ASprite, ASprite::staticInit);
  // ASprite and VtLibPlayer are kept whole but never instantiated, so the
  // factory by class id leaves them out.
  setObjectFactory(cid::ASpriteEx, rawNewObject<ASpriteEx>);
  setObjectFactory(cid::CGame, rawNewObject<CGame>);
  setStaticInitializer(StaticInit::PlayerSound, PlayerSound::staticInit);
  setStaticInitializer(StaticInit::VtLibPlayer, VtLibPlayer::staticInit);
  setObjectFactory(cid::PlayerSound, rawNewObject<PlayerSound>);
  setStaticInitializer(StaticInit::DLevel, DLevel::staticInit);
  setStaticInitializer(StaticInit::CGame, CGame::staticInit);
  setStaticInitializer(StaticInit::VtLibConfiguration, VtLibConfiguration::staticInit);
  setStaticInitializer(StaticInit::VantoNFD, VantoNFD::staticInit);
  // The actor, hero and screen installers run after the framework's own registrations.
  installGameActors();
  installGameHero();
  installGameScreens();
}
