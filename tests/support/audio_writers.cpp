/*
 * Builds WAVE, MIDI and Ogg Vorbis clips as byte vectors for the media-player tests. WAVE and MIDI
 * are written directly with small endian and tag helpers. MIDI events are first gathered with
 * absolute ticks, then sorted and turned into delta times. Ogg clips come from an external helper
 * program read through a pipe, and are cached per argument set.
 */
#include "tests/support/audio_writers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <tuple>

#ifndef NF_OGG_CLIP_MAKER
#error "NF_OGG_CLIP_MAKER names the Ogg clip helper program"
#endif

namespace testdata {
namespace {

void le16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void le32(Bytes& out, uint32_t v) {
  le16(out, v & 0xFFFF);
  le16(out, v >> 16);
}
void be16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void be32(Bytes& out, uint32_t v) {
  be16(out, v >> 16);
  be16(out, v & 0xFFFF);
}
void tag(Bytes& out, const char* t) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(t[i]));
}

// Writes v as a MIDI variable-length quantity: 7-bit groups, most significant first, each but the
// last with bit 7 set, and five groups cover 32 bits; for 200 the groups are 0x48 and 1, written
// as 0x81 0x48.
void varint(Bytes& out, uint32_t v) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = v & 0x7F;
    v >>= 7;
  } while (v);
  while (n > 1) out.push_back(groups[--n] | 0x80);
  out.push_back(groups[0]);
}

}  // namespace

Bytes waveClip(const WaveSpec& spec, const Bytes& pcm) {
  Bytes out;
  // Bytes per frame: 2 channels of 16 bits give 4, so the byte rate at 8000 Hz is 32000.
  uint32_t block = spec.channels * spec.bits / 8;
  tag(out, "RIFF");
  // 36 counts "WAVE", the 24-byte fmt chunk and the data chunk's 8-byte header; this size uses the
  // real PCM length even when declaredLength differs.
  le32(out, static_cast<uint32_t>(36 + pcm.size()));
  tag(out, "WAVE");
  tag(out, "fmt ");
  le32(out, 16);
  le16(out, spec.formatTag);
  le16(out, spec.channels);
  le32(out, spec.rate);
  le32(out, spec.rate * block);
  le16(out, block);
  le16(out, spec.bits);
  tag(out, "data");
  le32(out, spec.declaredLength.value_or(static_cast<uint32_t>(pcm.size())));
  out.insert(out.end(), pcm.begin(), pcm.end());
  return out;
}

Bytes rampPcm(const WaveSpec& spec, uint32_t frames) {
  Bytes out;
  uint32_t n = frames * spec.channels;
  for (uint32_t i = 0; i < n; ++i) {
    if (spec.bits == 8) {
      // 8-bit samples wrap modulo 256 (i * 7 + 1 gives 1, 8, 15, ...), while 16-bit ones are
      // written little-endian.
      out.push_back(static_cast<uint8_t>(i * 7 + 1));
    } else {
      le16(out, (i * 257 + 3) & 0xFFFF);
    }
  }
  return out;
}

Bytes midiFile(const std::vector<MidiNote>& notes, uint16_t division, uint32_t microsPerQuarter, uint8_t program) {
  struct Event {
    uint32_t tick;
    int order;  // note-offs before note-ons at the same tick
    Bytes bytes;
  };
  std::vector<Event> events;
  if (microsPerQuarter) {
    events.push_back({0, -2, {0xFF, 0x51, 0x03, static_cast<uint8_t>(microsPerQuarter >> 16),
                              static_cast<uint8_t>(microsPerQuarter >> 8), static_cast<uint8_t>(microsPerQuarter)}});
  }
  events.push_back({0, -1, {0xC0, program}});
  for (const MidiNote& n : notes) {
    events.push_back({n.startTick, 1, {static_cast<uint8_t>(0x90 | n.channel), n.key, n.velocity}});
    events.push_back({n.startTick + n.lengthTicks, 0, {static_cast<uint8_t>(0x80 | n.channel), n.key, 0}});
  }
  // Sorting on (tick, order) puts tempo (-2) and program (-1) first at tick 0, and a note-off
  // ahead of a note-on at the same tick, so back-to-back notes on one key don't cut each other
  // short.
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return std::tie(a.tick, a.order) < std::tie(b.tick, b.order); });
  Bytes track;
  uint32_t at = 0;
  for (const Event& e : events) {
    varint(track, e.tick - at);
    at = e.tick;
    track.insert(track.end(), e.bytes.begin(), e.bytes.end());
  }
  varint(track, 0);
  track.insert(track.end(), {0xFF, 0x2F, 0x00});

  Bytes out;
  tag(out, "MThd");
  be32(out, 6);
  // Format 0 with a single track.
  be16(out, 0);
  be16(out, 1);
  be16(out, division);
  tag(out, "MTrk");
  be32(out, static_cast<uint32_t>(track.size()));
  out.insert(out.end(), track.begin(), track.end());
  return out;
}

uint64_t oggClipFrames(double seconds, uint32_t rate) { return static_cast<uint64_t>(std::llround(seconds * rate)); }

Bytes oggClip(double seconds, uint32_t rate, uint16_t channels) {
  static std::mutex mutex;
  // The lock is held across the helper run, so concurrent calls for one clip start it only once; a
  // failure throws before anything is cached.
  static std::map<std::tuple<double, uint32_t, uint16_t>, Bytes> made;
  std::lock_guard<std::mutex> g(mutex);
  auto key = std::make_tuple(seconds, rate, channels);
  if (auto it = made.find(key); it != made.end()) return it->second;
  std::string command = NF_OGG_CLIP_MAKER;
  for (const uint64_t arg : {oggClipFrames(seconds, rate), uint64_t{rate}, uint64_t{channels}}) {
    command += ' ';
    command += std::to_string(arg);
  }
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) throw std::runtime_error("cannot run the Ogg clip helper");
  Bytes out;
  uint8_t buf[8192];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) out.insert(out.end(), buf, buf + n);
  if (pclose(pipe) != 0 || out.empty()) throw std::runtime_error("the Ogg clip helper failed");
  made[key] = out;
  return out;
}

}  // namespace testdata
