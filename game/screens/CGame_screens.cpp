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
void CGame::paintHint(javax_microedition_lcdui_Graphics*, int32_t) {}

// The play frame's calls into the conversations, the HUD, the minigames and
// the menu painter.
bool CGame::updateDialog() { return false; }
void CGame::paintHud() {}
void CGame::paintTouchHud(javax_microedition_lcdui_Graphics*) {}
void CGame::updateGridMinigame() {}
void CGame::paintGridMinigame(javax_microedition_lcdui_Graphics*) {}
void CGame::updateCodeMinigame() {}
void CGame::paintCodeMinigameScreen(javax_microedition_lcdui_Graphics*) {}
void CGame::paintMenuBackground() {}
void CGame::paintSoftKeys(int32_t, int32_t, int32_t) {}
