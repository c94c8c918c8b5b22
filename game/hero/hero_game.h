#pragma once
// The game values the hero reads and writes, in one place. Most live in the
// game's statics (CGame); the few whose owners (the in-game flow, the alarm,
// the popups, the menus) do not keep them yet are
// held in the hero's own statics group `game` until they do.

#include <cstdint>

#include "core/array.h"
#include "core/statics.h"

namespace herogame {

inline StaticClass* block() { return getStaticClass(); }
inline CGame_Statics& game() { return block()->CGame; }
inline CHero_Statics::GameValues& pending() { return block()->CHero.game; }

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
inline int32_t& menuSelection() { return game().screens.menuSelectedRow; }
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

// Values still kept by the hero for their owners.
inline int32_t& difficulty() { return pending().difficulty; }
inline bool& unlimitedItems() { return pending().unlimitedItems; }
inline int32_t& puzzlePieces() { return pending().puzzlePieces; }
inline int32_t& itemsCollected() { return pending().itemsCollected; }
inline int32_t& timeLimit() { return pending().timeLimit; }
inline bool& heroHidden() { return pending().heroHidden; }
inline bool& heroConcealed() { return pending().heroConcealed; }
inline int32_t& overlayA() { return pending().overlayA; }
inline int32_t& overlayB() { return pending().overlayB; }

// The alarm's view of a hiding hero: hidden only while no alarm runs.
inline void setHeroHidden(bool hidden) { heroHidden() = hidden && !alarmOn(); }
inline bool isAlarmOn() { return alarmOn(); }

}  // namespace herogame
