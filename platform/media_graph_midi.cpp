/*
 * Reads a Standard MIDI File's header and track chunks without playing anything. It gathers the
 * tempo changes of all tracks into one map sorted by tick, and keeps the latest event tick found
 * across the tracks. readTrack stops at the first malformed or cut-off event and keeps the ticks
 * before it. MidiTiming converts between ticks and 100 ns time by walking that map, using 500000
 * microseconds per quarter note until the first tempo change.
 */
#include "platform/media_graph_midi.h"

#include <algorithm>

namespace platform {
namespace {

constexpr uint32_t kDefaultMicrosPerQuarter = 500000;
// A file with more events than this is read up to there.
constexpr size_t kMaxEvents = 4'000'000;

uint32_t be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

struct Reader {
  const uint8_t* p;
  const uint8_t* end;
  bool byte(uint8_t& v) {
    if (p >= end) return false;
    v = *p++;
    return true;
  }
  // A variable-length quantity of at most 4 bytes.
  bool varint(uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!byte(b)) return false;
      // Each byte adds seven bits, and a set high bit means more bytes follow: 0x81 0x00 gives
      // 128. A fourth byte with its high bit set fails.
      v = v << 7 | (b & 0x7F);
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool skip(uint32_t n) {
    // The check compares sizes, so a length beyond the remaining bytes fails and p never moves
    // past end.
    if (static_cast<size_t>(end - p) < n) return false;
    p += n;
    return true;
  }
};

// Reads one track's events; adds its tempo changes; gives its last tick.
uint64_t readTrack(Reader r, std::vector<MidiTiming::Tempo>& tempos, size_t& events) {
  uint64_t tick = 0;
  uint64_t lastTick = 0;
  uint8_t running = 0;
  // events is shared by all tracks, so the limit applies to the whole file.
  while (r.p < r.end && events < kMaxEvents) {
    uint32_t delta;
    if (!r.varint(delta)) break;
    uint8_t status;
    if (!r.byte(status)) break;
    uint64_t at = tick + delta;
    if (status == 0xFF) {
      uint8_t type;
      uint32_t length;
      if (!r.byte(type) || !r.varint(length)) break;
      const uint8_t* body = r.p;
      if (!r.skip(length)) break;
      if (type == 0x51 && length >= 3) {
        uint32_t us = static_cast<uint32_t>(body[0]) << 16 | static_cast<uint32_t>(body[1]) << 8 | body[2];
        // The value is three big-endian bytes of microseconds per quarter note; a tempo of zero is
        // dropped.
        if (us > 0) tempos.push_back({at, us});
      }
      tick = lastTick = at;
      ++events;
      if (type == 0x2F) break;  // end of track
      continue;
    }
    if (status == 0xF0 || status == 0xF7) {
      uint32_t length;
      if (!r.varint(length) || !r.skip(length)) break;
      tick = lastTick = at;
      ++events;
      continue;
    }
    uint32_t dataBytes;
    if (status & 0x80) {
      if (status >= 0xF0) break;  // no other system message belongs in a file
      running = status;
      // Program change (0xC0) and channel pressure (0xD0) carry one data byte; every other channel
      // message carries two.
      dataBytes = (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 1 : 2;
    } else {
      if (!running) break;
      --r.p;  // running status: this byte is the first data byte
      dataBytes = (running & 0xF0) == 0xC0 || (running & 0xF0) == 0xD0 ? 1 : 2;
    }
    if (!r.skip(dataBytes)) break;
    tick = lastTick = at;
    ++events;
  }
  return lastTick;
}

}  // namespace

int64_t MidiTiming::timeOfTick(uint64_t tick) const {
  if (ticksPerQuarter == 0) {
    return ticksPerSecond ? static_cast<int64_t>(static_cast<long double>(tick) * 10'000'000.0L / ticksPerSecond) : 0;
  }
  long double time = 0;
  uint64_t at = 0;
  uint32_t us = kDefaultMicrosPerQuarter;
  for (const Tempo& t : tempos) {
    if (t.tick >= tick) break;
    // Each span before tick is counted at its own tempo: ticks × microseconds × 10 /
    // ticksPerQuarter gives 100 ns units. At 480 ticks per quarter and the default tempo, tick 960
    // comes to 10,000,000, which is one second.
    time += static_cast<long double>(t.tick - at) * us * 10.0L / ticksPerQuarter;
    at = t.tick;
    us = t.microsPerQuarter;
  }
  time += static_cast<long double>(tick - at) * us * 10.0L / ticksPerQuarter;
  // Results past 9.0e18 are clamped, because converting a long double above INT64_MAX to int64_t
  // is undefined.
  return time > 9.0e18L ? INT64_MAX : static_cast<int64_t>(time);
}

uint64_t MidiTiming::tickOfTime(int64_t time) const {
  if (time <= 0) return 0;
  if (ticksPerQuarter == 0) {
    return static_cast<uint64_t>(static_cast<long double>(time) * ticksPerSecond / 10'000'000.0L);
  }
  long double left = static_cast<long double>(time);
  uint64_t at = 0;
  uint32_t us = kDefaultMicrosPerQuarter;
  for (const Tempo& t : tempos) {
    long double span = static_cast<long double>(t.tick - at) * us * 10.0L / ticksPerQuarter;
    // The walk stops in the span that holds the remaining time, and the rest is converted at that
    // span's tempo. At the defaults above, a time of 10,000,000 gives tick 960.
    if (span >= left) break;
    left -= span;
    at = t.tick;
    us = t.microsPerQuarter;
  }
  return at + static_cast<uint64_t>(left * ticksPerQuarter / (us * 10.0L));
}

std::optional<MidiTiming> readMidiTiming(const uint8_t* data, size_t size) {
  if (!data || size < 14 || data[0] != 'M' || data[1] != 'T' || data[2] != 'h' || data[3] != 'd') return std::nullopt;
  uint32_t headerLength = be32(data + 4);
  if (headerLength < 6 || headerLength > size - 8) return std::nullopt;
  MidiTiming timing;
  uint16_t division = static_cast<uint16_t>(data[12] << 8 | data[13]);
  if (division & 0x8000) {
    // For SMPTE timing, the high byte is a negated frame rate and the low byte is ticks per frame:
    // -25 and 40 give 1000 ticks a second.
    int framesPerSecond = -static_cast<int8_t>(division >> 8);
    timing.ticksPerSecond = static_cast<uint32_t>(std::max(framesPerSecond, 0)) * (division & 0xFF);
    if (timing.ticksPerSecond == 0) return std::nullopt;
  } else {
    timing.ticksPerQuarter = division;
    if (division == 0) return std::nullopt;
  }
  size_t pos = 8 + static_cast<size_t>(headerLength);
  size_t events = 0;
  bool anyTrack = false;
  while (size - pos >= 8) {
    uint32_t length = be32(data + pos + 4);
    bool isTrack = data[pos] == 'M' && data[pos + 1] == 'T' && data[pos + 2] == 'r' && data[pos + 3] == 'k';
    size_t bodyStart = pos + 8;
    // A chunk whose length runs past the data is read only up to the end of the data.
    size_t bodyLength = std::min<size_t>(length, size - bodyStart);
    if (isTrack) {
      anyTrack = true;
      uint64_t last = readTrack(Reader{data + bodyStart, data + bodyStart + bodyLength}, timing.tempos, events);
      timing.endTick = std::max(timing.endTick, last);
    }
    pos = bodyStart + bodyLength;
  }
  if (!anyTrack) return std::nullopt;
  // The sort is stable, so tempo changes at the same tick keep their track order, and the one from
  // the later track governs from that tick on.
  std::stable_sort(timing.tempos.begin(), timing.tempos.end(),
                   [](const MidiTiming::Tempo& a, const MidiTiming::Tempo& b) { return a.tick < b.tick; });
  return timing;
}

}  // namespace platform
