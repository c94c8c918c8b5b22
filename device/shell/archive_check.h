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

// Empty when the archive at hostPath exists, reads, its index reads whole,
// every entry the index lists lies inside the file and "/constants.bin"
// holds its strings; otherwise what is wrong, one line (without
// the path), e.g. "no such file" or "damaged: its index ends after 2 of
// 9 entries".
std::string resourceArchiveProblem(const std::string& hostPath);

// The line start-up prints (on standard error) when the archive cannot be
// used: "nightfold: cannot start: <path>: <problem>", and the hint where
// it belongs. Empty when the archive is usable.
std::string resourceArchiveReport();

// A loading step of the game found what it read from the archive's entry
// damaged, or the entry missing: data that reads the same every time, so
// the game cannot go on. The line for the player: "nightfold: cannot go on:
// <path>: <problem>", where the problem is "damaged: it holds no <entry>",
// the entry lying outside the file (the archive was cut since start-up), or
// "damaged: its entry <entry> does not hold what the game reads from it"
// (one leading '/' of entry dropped); when the archive does not open now,
// why not.
std::string damagedEntryLine(const std::string& entry);
// Says that line on the terminal (platform::tellPlayer) and ends the
// program through its normal teardown with kArchiveUnusableExitCode (the
// quit message, from any thread).
void reportDamagedArchiveEntry(const std::string& entry);
