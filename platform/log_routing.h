#pragma once
// Where the program's output goes on a desktop: the debug log
// (platform/log.h) and the lines a player must see.
#include <string>

namespace platform {

// The debug log is for a developer: it is written to standard output, and
// to a file only when a setting asks for one (routeDebugLog). The lines a
// player must see (the program cannot start, the game cannot go on,
// progress cannot be saved) go to standard error whatever the debug log's
// place.

// A line for the player, printf-style: one line on standard error, always.
// The same line also goes to the debug log, unless the debug log is the
// terminal's own standard output (then it would show twice).
void tellPlayer(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The debug log's file on a desktop: $XDG_STATE_HOME/Vantorel/Nightfold/log.txt
// ($XDG_STATE_HOME when it is an absolute path, else ~/.local/state). Empty
// when neither names a folder (no HOME).
std::string debugLogFilePath();

// The program's choice of the debug log's place, made once at start-up.
// The debug log stays on standard output, and no file is made, unless
// NIGHTFOLD_LOG=file asks for its file: then standard output itself moves to
// debugLogFilePath() (its folders made, the file started afresh), so the
// debug log and whatever else is written to standard output lands there.
// When that file cannot be made, one line on standard error says why and
// the log stays on standard output. Answers the file's path ("" when the
// log stays on standard output). Until it is called (a library, a test),
// standard output is left where it is.
std::string routeDebugLog();

}  // namespace platform
