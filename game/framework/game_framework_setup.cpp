#include "game/framework/game_framework_setup.h"

#include "core/statics.h"
#include "game/framework/CGame.h"

void installGameFramework() { setStaticInitializer(StaticInit::CGame, CGame::staticInitDataAndText); }
