// The demo's sounds, synthesised: short WAVE tones for the effects, MIDI
// tunes for the music, one Ogg clip and longer WAVE sounds.
#include <algorithm>
#include <cmath>

#include "tests/support/audio_writers.h"
#include "tools/demo_content.h"

namespace demo {

namespace {

constexpr uint32_t kRate = 8000;
constexpr double kPi = 3.14159265358979323846;

// A tone sliding from one frequency to another, with a short fade in and
// out so that it does not click.
Bytes tone(double fromHz, double toHz, int ms, double volume = 0.4) {
  testdata::WaveSpec spec;
  spec.rate = kRate;
  const uint32_t frames = kRate * static_cast<uint32_t>(ms) / 1000;
  Bytes pcm;
  double phase = 0;
  for (uint32_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / frames;
    phase += 2 * kPi * (fromHz + (toHz - fromHz) * t) / kRate;
    const double fade = std::min({1.0, i / 80.0, (frames - i) / 80.0});
    const auto v = static_cast<int16_t>(std::lround(std::sin(phase) * volume * fade * 32767));
    pcm.push_back(static_cast<uint8_t>(v & 0xFF));
    pcm.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
  }
  return testdata::waveClip(spec, pcm);
}

// A tune of (key, beats) notes on one channel; key 0 is a rest.
Bytes tune(const std::vector<std::pair<uint8_t, int>>& notes, uint8_t program, uint32_t microsPerQuarter) {
  std::vector<testdata::MidiNote> out;
  uint32_t tick = 0;
  for (const auto& [key, beats] : notes) {
    const uint32_t length = static_cast<uint32_t>(beats) * 48;
    if (key) out.push_back({tick, length - 4, key, 90, 0});
    tick += length;
  }
  return testdata::midiFile(out, 96, microsPerQuarter, program);
}

}  // namespace

std::vector<Bytes> sounds() {
  std::vector<Bytes> s;
  // 0..11: effects.
  s.push_back(tone(660, 660, 60));    // 0 menu move
  s.push_back(tone(660, 990, 90));    // 1 menu select
  s.push_back(tone(440, 330, 90));    // 2 menu back
  s.push_back(tone(220, 110, 120));   // 3 step
  s.push_back(tone(880, 1320, 150));  // 4 pick-up
  s.push_back(tone(300, 200, 200));   // 5 door
  s.push_back(tone(150, 80, 180));    // 6 hit
  s.push_back(tone(1200, 600, 250));  // 7 alarm blip
  s.push_back(tone(520, 780, 120));   // 8 switch
  s.push_back(tone(180, 260, 140));   // 9 jump
  s.push_back(tone(90, 60, 220));     // 10 fall
  s.push_back(tone(700, 700, 40));    // 11 tick
  // 12..30: music and long sounds.
  const std::vector<std::pair<uint8_t, int>> theme = {{57, 2}, {60, 2}, {64, 2}, {62, 4}, {0, 2},  {57, 2},
                                                      {60, 2}, {65, 2}, {64, 4}, {0, 2},  {55, 2}, {59, 2},
                                                      {62, 2}, {60, 6}, {0, 2}};
  const std::vector<std::pair<uint8_t, int>> sneak = {{45, 1}, {0, 1}, {45, 1}, {48, 1}, {0, 2}, {43, 1},
                                                      {0, 1},  {43, 1}, {46, 1}, {0, 2}};
  const std::vector<std::pair<uint8_t, int>> alarm = {{72, 1}, {67, 1}, {72, 1}, {67, 1}, {72, 1}, {67, 1}};
  const std::vector<std::pair<uint8_t, int>> fanfare = {{60, 1}, {64, 1}, {67, 1}, {72, 4}};
  for (int i = 12; i < kSoundCount; ++i) {
    switch (i) {
      case 12:
        s.push_back(tune(theme, 48, 600000));  // title music (strings)
        break;
      case 13:
        s.push_back(tune(sneak, 33, 450000));  // level music (bass)
        break;
      case 14:
        s.push_back(tune(alarm, 80, 250000));  // alarm music
        break;
      case 15:
        s.push_back(tune(fanfare, 56, 400000));  // level complete
        break;
      case 16:
        s.push_back(testdata::oggClip(1.0, 22050, 1));  // wind over the roofs
        break;
      default:
        s.push_back(tone(110 + 20 * (i - 17), 90 + 20 * (i - 17), 800, 0.3));
    }
  }
  return s;
}

}  // namespace demo
