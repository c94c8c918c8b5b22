#pragma once
// The notice that tells the player, once a run, that progress cannot be
// saved: a save failed or the save store could not be read
// (CGame_progress.cpp). It is the notice banner the pick-ups and
// checkpoints post, shown at the next frame of play.
#include <cstdint>

namespace savenotice {

// The game's text of the notice.
inline constexpr int32_t kText = 292;

// A run begins: nothing failed yet (the game's static initialiser).
void reset();
// Whether a failure waits to be shown, and whether it was shown this run.
bool pending();
bool shown();
// Posts the banner when a failure waits; the play frame calls it.
void showIfPending();

}  // namespace savenotice
