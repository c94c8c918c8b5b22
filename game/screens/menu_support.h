#pragma once
// What the menu files share: the statics they read, checked access to the
// save array, the list tables and the sprite slots, and the composed texts.
#include <cstdint>

#include "core/array.h"
#include "core/statics.h"
#include "game/framework/ASpriteEx.h"
#include "game/framework/CGame.h"

class String;

namespace menus {

constexpr int32_t kMenuSpriteSlot = 7;
constexpr int32_t kBadgeSpriteSlot = 4;
constexpr int32_t kBackdropSpriteSlot = 15;
constexpr int32_t kPauseMenuFirstItem = 39;
constexpr int32_t kConfirmFrames = 5;
constexpr int32_t kClickSound = 21;
constexpr int32_t kMenuMusic = 11;
constexpr int32_t kStackPairs = 10;

inline CGame_Statics& game() { return getStaticClass()->CGame; }
inline CGame_ScreenStatics& screens() { return game().screens; }
inline CGame_Statics::Menus& menu() { return game().menus; }
inline int32_t gameState() { return game().frame.gameState; }
// Statics the menus share with the in-game screens, by the names the menus
// use.
inline int32_t& selection() { return game().menus.menuSelection; }
inline int32_t& difficulty() { return game().menus.difficulty; }
inline bool& unlimitedItems() { return game().menus.unlimitedItems; }
inline int32_t& titlePhase() { return game().screens.titlePhase; }
inline int32_t& titlePhaseFrames() { return game().screens.titlePhaseFrames; }

// Save byte i as a signed byte; 0 outside the array.
int32_t saveByte(int32_t i);
void setSaveByte(int32_t i, int32_t value);

// Entry i of an int array; 0 (or nothing written) outside it.
int32_t intEntry(IntArray* a, int32_t i);
void setIntEntry(IntArray* a, int32_t i, int32_t value);

ASpriteEx* sprite(int32_t slot);

// The selected item's id and the soft-key nibbles of an item's byte 3.
inline int32_t selectedItem() { return menu().menuFirstItem + selection(); }
inline int32_t leftCode(int32_t item) { return (CGame::menuItemByte(item, 3) >> 4) & 0xF; }
inline int32_t rightCode(int32_t item) { return CGame::menuItemByte(item, 3) & 0xF; }

// a followed by b; a null text counts as empty.
String* joined(String* a, String* b);
// A menu label: string constant 1 followed by the text of the id; option
// items carry their state (separated by string constant 137 when special),
// level entries of special lists the level's name before them.
String* menuLabel(int32_t textId, int32_t itemOffset, bool special);

// Resumes play from the pause menu: the minigame's or the level's music
// (with the alarm on, the special layouts stop the music instead), game
// state 7, the stack emptied.
void resumeFromPause(bool special);
// The hero has died (restarts then count a retry).
bool heroIsDead();
// A minigame is being played.
bool minigameRunning();

}  // namespace menus
