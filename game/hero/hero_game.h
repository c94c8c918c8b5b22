#pragma once
// The game values the hero reads and writes, in one place, by the names the
// hero uses: each is a field of the area that owns it among the game's
// statics (CGame).

#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/CGame.h"

namespace herogame {

inline StaticClass* block() { return getStaticClass(); }
inline CGame_Statics& game() { return block()->CGame; }

// Camera.
inline int32_t& cameraX() { return game().camera.cameraX; }
inline int32_t& cameraY() { return game().camera.cameraY; }
inline int32_t& boundMinX() { return game().camera.cameraMinX; }
inline int32_t& boundMaxX() { return game().camera.cameraMaxX; }
inline int32_t& boundMinY() { return game().camera.cameraMinY; }
inline int32_t& boundMaxY() { return game().camera.cameraMaxY; }
inline int32_t& boundTag() { return game().camera.cameraBoundsExtra; }
inline int32_t& cameraFocusX() { return game().tables.focusX; }
inline int32_t& cameraFocusY() { return game().tables.focusY; }

// Level and play.
inline int32_t level() { return game().loading.currentLevel; }
inline int32_t& gameSubState() { return game().frame.gameSubState; }
inline int64_t& playTime() { return game().frame.playTime; }
inline int32_t& unloadStep() { return game().screens.unloadStep; }
// The hero-down screen counts its frames in the menus' selection.
inline int32_t& menuSelection() { return game().menus.menuSelection; }
inline int32_t& viewMode() { return game().screens.renderMode; }
inline int32_t& scanTimer() { return game().levelView.scanlineTimer; }
inline bool& heroMoveScripted() { return game().screens.heroWalkActive; }
inline bool& alarmOn() { return game().screens.alarmOn; }
inline int32_t& keyPromptOwner() { return game().levelObjects.keyPromptOwner; }
inline int32_t& waterLine() { return game().levelObjects.waterLine; }
// The open hint's kind (above 0 while a hint shows and freezes the level).
inline int32_t& hintKind() { return game().screens.hintPopupTimer; }
// The application-property switch: effect sprites then take no module mapping.
inline bool propertySwitch() { return game().frame.defaultMappings; }
inline ByteArray* saveData() { return game().tables.saveData; }

// The menus' choices for the game being played.
inline int32_t& difficulty() { return game().menus.difficulty; }
inline bool& unlimitedItems() { return game().menus.unlimitedItems; }
// The in-game flow's, the alarm's and the minigames' values.
inline int32_t& puzzlePieces() { return game().popups.puzzlePieces; }
inline int32_t& itemsCollected() { return game().ingame.itemsCollected; }
inline int32_t& timeLimit() { return game().ingame.timeLimit; }
inline bool& heroHidden() { return game().ingame.heroHidden; }
inline bool& heroConcealed() { return game().ingame.heroConcealed; }
// Where the hero-down screen draws the fallen hero.
inline int32_t& overlayA() { return game().screens.hintTimer; }
inline int32_t& overlayB() { return game().screens.hintTimerB; }

inline void setHeroHidden(bool hidden) { CGame::setHeroHidden(hidden); }
inline bool isAlarmOn() { return CGame::isAlarmOn(); }

}  // namespace herogame
