#pragma once
// The statics of the in-game flow, the alarm, the cinematic control and the
// level results, by the names these screens use. Most live in the in-game
// group of CGame's statics; the flags that the frame loop reads as well are
// kept where the frame loop keeps them.

#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/ASpriteEx.h"

namespace ingame {

inline CGame_Statics& game() { return getStaticClass()->CGame; }
inline CGame_Statics::InGame& state() { return getStaticClass()->CGame.ingame; }
inline CGame_FrameStatics& frame() { return getStaticClass()->CGame.frame; }
inline CGame_ScreenStatics& screens() { return getStaticClass()->CGame.screens; }

inline int32_t& gameSubState() { return frame().gameSubState; }
inline int32_t& level() { return game().loading.currentLevel; }
// The open hint popup's kind (0 none, 3 closes by fire only).
inline int32_t& hintKind() { return screens().hintPopupTimer; }
// The hero-down picture's position; the hint popup's counters otherwise.
inline int32_t& overlayA() { return screens().hintTimer; }
inline int32_t& overlayB() { return screens().hintTimerB; }
inline bool& heroMoveScripted() { return screens().heroWalkActive; }
inline bool& conversationActive() { return screens().conversationActive; }
// The running cinematic: its index (-1 none), the frame to play next (-1
// not begun) and whether the hero is one of its track actors.
inline int32_t& cinematic() { return screens().cinematicTrack; }
inline int32_t& cinematicFrame() { return screens().cinematicFrame; }
inline bool& heroInCinematic() { return screens().cinematicHoldsHero; }
inline bool cinematicRunning() { return cinematic() >= 0 && cinematicFrame() >= 0; }

inline int32_t& menuSelection() { return state().menuSelection; }
inline int32_t& minigame() { return state().minigame; }

// Element i of an int array; 0 when the array is missing or too short.
inline int32_t intAt(IntArray* a, int32_t i) { return a && i >= 0 && i < a->length ? a->elements()[i] : 0; }

// Save byte i (signed), 0 when outside the array.
inline int32_t saveByte(int32_t i) {
  ByteArray* save = game().tables.saveData;
  return save && i >= 0 && i < save->length ? save->elements()[i] : 0;
}
inline void setSaveByte(int32_t i, int32_t value) {
  ByteArray* save = game().tables.saveData;
  if (save && i >= 0 && i < save->length) save->elements()[i] = static_cast<int8_t>(value);
}

// The sprite of a slot; null when the slot is empty or outside the table.
inline ASpriteEx* sprite(int32_t slot) {
  ObjectArray* sprites = screens().sprites;
  if (!sprites || slot < 0 || slot >= sprites->length) return nullptr;
  return static_cast<ASpriteEx*>(sprites->elements()[slot]);
}

}  // namespace ingame
