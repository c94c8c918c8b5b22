#pragma once
// Writers of the sound clips the media players read, built byte by byte
// from the formats (they share no code with the readers):
//   WAVE  "RIFF", size, "WAVE", a 16-byte "fmt " chunk (tag, channels,
//         rate, bytes a second, block align, bits), "data", length, PCM:
//         the fixed 44-byte header the WAVE player reads
//   MIDI  "MThd" (6 bytes: format, tracks, division), then "MTrk" chunks of
//         delta-timed events (big-endian, variable-length deltas)
//   Ogg   encoded by a separate helper program linked with the Vorbis
//         encoder (the encoder's symbols clash with the Tremor decoder the
//         players link, so it never shares a binary with them)

#include <cstdint>
#include <optional>
#include <vector>

namespace testdata {

using Bytes = std::vector<uint8_t>;

struct WaveSpec {
  uint16_t channels = 1;
  uint32_t rate = 8000;
  uint16_t bits = 16;
  uint16_t formatTag = 1;
  // The data length written in the header; the PCM's own length when unset
  // (a lying header says more or less than there is).
  std::optional<uint32_t> declaredLength;
};

// A clip over the given PCM bytes.
Bytes waveClip(const WaveSpec& spec, const Bytes& pcm);
// frames of a ramp (each sample a different value), channels interleaved.
Bytes rampPcm(const WaveSpec& spec, uint32_t frames);

struct MidiNote {
  uint32_t startTick;
  uint32_t lengthTicks;
  uint8_t key;
  uint8_t velocity = 100;
  uint8_t channel = 0;
};

// A format-0 file: division ticks a quarter, the tempo (microseconds a
// quarter, written as a tempo event at tick 0 when not 0), a program change
// to program on channel 0, and the notes.
Bytes midiFile(const std::vector<MidiNote>& notes, uint16_t division = 96, uint32_t microsPerQuarter = 500000,
               uint8_t program = 0);

// An Ogg Vorbis clip of a 440 Hz tone, seconds long (frames = seconds x
// rate, exactly), from the helper program.
Bytes oggClip(double seconds, uint32_t rate, uint16_t channels);
uint64_t oggClipFrames(double seconds, uint32_t rate);

}  // namespace testdata
