// Operations of the game's areas that are still to be built, as the frame
// loop and the loading call them: the prompt of a loaded level and the
// camera do nothing; the render modes change nothing but the statics named
// here.
#include "core/statics.h"
#include "game/framework/CGame.h"

namespace {
CGame_ScreenStatics& screens() { return getStaticClass()->CGame.screens; }
}  // namespace

void CGame::dropTitleImage() { screens().titleImage = nullptr; }
void CGame::paintPressAnyKey(javax_microedition_lcdui_Graphics*) {}
void CGame::updateCamera(bool) {}

void CGame::setRenderMode(int32_t mode) {
  CGame_ScreenStatics& s = screens();
  s.previousRenderMode = s.renderMode;
  s.renderMode = mode;
}

