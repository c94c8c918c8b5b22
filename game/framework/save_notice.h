#pragma once
// The notice that tells the player that progress cannot be saved: a save
// failed or the save store could not be read (CGame_progress.cpp). Its
// words are the program's own, in the language of the shell's own texts,
// whatever the archive holds. It is drawn over everything else a night's
// frame shows (a hint, a conversation, the cinematic bands): once a run in
// play, from the first frame of a night after the failure, standing long
// enough to be read; and on the results screen of every night whose
// progress did not reach the store, for as long as that screen shows.
#include <cstdint>

class javax_microedition_lcdui_Graphics;

namespace savenotice {

// Frames the notice stands in play: it slides in over kSlideFrames, stands
// whole, and slides out over the last kSlideFrames (about six seconds).
inline constexpr int32_t kPlayFrames = 91;
inline constexpr int32_t kSlideFrames = 7;
// On the results screen the notice's band ends here: between the prompt
// and the total, clear of both.
inline constexpr int32_t kResultsBottom = 444;

// The words in the chosen language (English unless the shell chose
// another of its six).
const char16_t* words();

// A run begins: nothing failed yet (the game's static initialiser).
void reset();
// A save failed or the store could not be read: the notice waits for the
// next frame of a night (once a run).
void saveFailed();
// The results' save did not reach the store: the notice stands on this
// results screen until it is left.
void showOnResults();
// Whether a failure waits to be shown in play.
bool pending();

// Draws the notice over what the in-game frame drew, when it shows
// (CGame::inGameState calls it last); counts the frames it stands in play.
void paint(javax_microedition_lcdui_Graphics* g);
// Where the notice's band stood in the last paint: its top edge, or -1
// when it was not drawn.
int32_t drawnTop();

}  // namespace savenotice
