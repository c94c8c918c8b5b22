#pragma once
// The timing of a Standard MIDI File: its tempo map and length, read from
// the bytes alone (nothing is played). The synthesizer graph reports the
// duration from it and turns seek positions into ticks.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

struct MidiTiming {
  struct Tempo {
    uint64_t tick;
    uint32_t microsPerQuarter;
  };
  uint32_t ticksPerQuarter = 0;  // 0 for SMPTE timing
  uint32_t ticksPerSecond = 0;   // SMPTE timing only
  std::vector<Tempo> tempos;     // by tick, the first at tick 0
  uint64_t endTick = 0;          // the last event of the longest track

  // 100 ns units from the start to tick, and back.
  int64_t timeOfTick(uint64_t tick) const;
  uint64_t tickOfTime(int64_t time) const;
  int64_t duration() const { return timeOfTick(endTick); }
};

// Nothing when the bytes are no MIDI file: no "MThd" header of at least 6
// bytes, a division of 0, or no complete track. A track cut short counts up
// to its last whole event; unknown chunks are skipped.
std::optional<MidiTiming> readMidiTiming(const uint8_t* data, size_t size);

}  // namespace platform
