// Operations of the game's areas that are still to be built, as the frame
// loop calls them: the title image's release and the prompt of a loaded
// level.
#include "core/statics.h"
#include "game/framework/CGame.h"

namespace {
CGame_ScreenStatics& screens() { return getStaticClass()->CGame.screens; }
}  // namespace

void CGame::dropTitleImage() { screens().titleImage = nullptr; }
void CGame::paintPressAnyKey(javax_microedition_lcdui_Graphics*) {}
