// The framework's view of CGame's game-screen operations (menus, in-game
// flow, alarm, screen elements, dialogs) until the game-screens subsystem is
// built: each does the least its callers rely on.
#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"

void CGame::paintHint(javax_microedition_lcdui_Graphics*, int32_t) {}

// The play frame's calls into the conversations, the HUD, the minigames and
// the menu painter.
void CGame::paintHud() {}
void CGame::paintTouchHud(javax_microedition_lcdui_Graphics*) {}
void CGame::updateGridMinigame() {}
void CGame::paintGridMinigame(javax_microedition_lcdui_Graphics*) {}
void CGame::updateCodeMinigame() {}
void CGame::paintCodeMinigameScreen(javax_microedition_lcdui_Graphics*) {}
