// The framework's view of CGame's game-screen operations (menus, in-game
// flow, alarm, screen elements, dialogs) until the game-screens subsystem is
// built: each does the least its callers rely on.
#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"

namespace {
CGame_ScreenStatics& screens() { return getStaticClass()->CGame.screens; }
}  // namespace

void CGame::menuState(CGame*) {}

void CGame::gotoMenu(int32_t menu) { screens().currentMenu = menu; }
void CGame::buildMenuList() {}

void CGame::paintDialog(javax_microedition_lcdui_Graphics*) {}

// The play frame's calls into the conversations and the menu painter.
bool CGame::updateDialog() { return false; }
void CGame::paintMenuBackground() {}
void CGame::paintSoftKeys(int32_t, int32_t, int32_t) {}
