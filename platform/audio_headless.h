#pragma once
// The headless audio backend's controls, for tests and CI: a virtual clock
// that plays the open streams forward only when told to, and a capture of
// everything each stream was given and played.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/audio.h"

namespace platform::headless_audio {

// One record per stream opened on the headless backend, in open order; it
// stays after the stream closes.
struct Capture {
  WaveFormat format;
  std::vector<uint8_t> played;          // the bytes played, loops repeated (at most kCaptureLimit kept)
  uint64_t bytesPlayed = 0;             // all bytes played, also beyond the limit
  std::vector<uint32_t> writtenLoops;   // the loop count of each buffer written (0 without loop flags)
  std::vector<uint32_t> volumes;        // each volume set on the stream
  uint32_t rate = 0x10000;              // the playback rate last set
  int32_t resets = 0;
  bool open = true;
};
constexpr size_t kCaptureLimit = 32u << 20;
// The played bytes each capture keeps (kCaptureLimit at first; 0 keeps
// none, for a long run that only needs the streams played, not recorded).
void setCaptureLimit(size_t bytes);

// Plays every open, unpaused stream forward by ms of virtual time, then
// waits until the resulting callbacks have been delivered.
void advance(uint32_t ms);
// Virtual milliseconds advanced since the process started.
uint64_t now();

std::vector<Capture> captures();
void clearCaptures();

// Devices the headless backend reports (1 at first; 0 makes every open fail)
// and whether they report volume control (true at first).
void setDeviceCount(uint32_t count);
void setVolumeSupported(bool supported);

// While opens are held, every stream open waits (holding no audio lock)
// until they are let go: a test keeps a player inside its realize so.
// heldOpens is the number of opens waiting now.
void holdOpens(bool hold);
int32_t heldOpens();
// The wait of an open (waveOutOpen calls it on the headless backend).
void passOpenGate();

}  // namespace platform::headless_audio
