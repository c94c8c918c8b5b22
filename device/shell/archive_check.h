#pragma once
// The look at the resource archive that start-up takes before it opens the
// window: the game cannot run without "data.bar", its index and its string
// constants ("/constants.bin"), and a player who starts it without them is
// told so in one line instead of getting a black window.
//
// Plain file reads: nothing of the runtime is needed (it is not built yet).

#include <string>

// The host path of the install folder's "data.bar" as the game will open it;
// when a folder on the way is missing, the path the player would put it at.
// Empty when there is no Program Files folder at all (no HOME).
std::string resourceArchiveHostPath();

// Empty when the archive at hostPath exists, reads, and its index and
// "/constants.bin" read whole; otherwise what is wrong, one line (without
// the path), e.g. "no such file" or "damaged: its index ends after 2 of
// 9 entries".
std::string resourceArchiveProblem(const std::string& hostPath);

// The line start-up prints (on standard error) when the archive cannot be
// used: "nightfold: cannot start: <path>: <problem>", and the hint where
// it belongs. Empty when the archive is usable.
std::string resourceArchiveReport();
