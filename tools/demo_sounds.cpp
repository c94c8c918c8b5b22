// The demo's sounds, synthesised: MIDI tunes for the music (ids 0..11),
// short WAVE tones and one Ogg clip for the effects (12..30).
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
  // 0..11: music. The game names its pieces by these ids: the level music
  // of each night (4, 5, and 1 for the tower), the alarm themes (0, 1), the
  // minigame (7), a failure (8), the night's end (9) and the menus (11).
  const std::vector<std::pair<uint8_t, int>> theme = {{57, 2}, {60, 2}, {64, 2}, {62, 4}, {0, 2},  {57, 2},
                                                      {60, 2}, {65, 2}, {64, 4}, {0, 2},  {55, 2}, {59, 2},
                                                      {62, 2}, {60, 6}, {0, 2}};
  const std::vector<std::pair<uint8_t, int>> sneak = {{45, 1}, {0, 1}, {45, 1}, {48, 1}, {0, 2}, {43, 1},
                                                      {0, 1},  {43, 1}, {46, 1}, {0, 2}};
  const std::vector<std::pair<uint8_t, int>> prowl = {{40, 2}, {0, 1}, {43, 1}, {45, 2}, {0, 2}, {40, 2},
                                                      {0, 1},  {47, 1}, {45, 2}, {43, 2}, {0, 2}};
  const std::vector<std::pair<uint8_t, int>> alarm = {{72, 1}, {67, 1}, {72, 1}, {67, 1}, {72, 1}, {67, 1}};
  const std::vector<std::pair<uint8_t, int>> chase = {{64, 1}, {64, 1}, {67, 1}, {64, 1}, {70, 1}, {69, 1},
                                                      {67, 1}, {64, 1}, {62, 2}, {0, 2}};
  const std::vector<std::pair<uint8_t, int>> puzzle = {{72, 1}, {76, 1}, {79, 1}, {76, 1}, {74, 1}, {77, 1},
                                                       {81, 1}, {77, 1}, {0, 2}};
  const std::vector<std::pair<uint8_t, int>> failed = {{55, 2}, {54, 2}, {53, 2}, {52, 6}};
  const std::vector<std::pair<uint8_t, int>> fanfare = {{60, 1}, {64, 1}, {67, 1}, {72, 4}};
  std::vector<Bytes> s;
  s.push_back(tune(alarm, 80, 250000));    // 0 alarm
  s.push_back(tune(chase, 81, 300000));    // 1 alarm; the tower's own music
  s.push_back(tune(theme, 48, 600000));    // 2 spare: the theme
  s.push_back(tune(sneak, 33, 450000));    // 3 spare: the night
  s.push_back(tune(sneak, 33, 450000));    // 4 level music (bass)
  s.push_back(tune(prowl, 32, 500000));    // 5 level music (acoustic bass)
  s.push_back(tune(prowl, 32, 500000));    // 6 spare
  s.push_back(tune(puzzle, 11, 350000));   // 7 minigame (music box)
  s.push_back(tune(failed, 57, 500000));   // 8 failure (trombone)
  s.push_back(tune(fanfare, 56, 400000));  // 9 night complete (trumpet)
  s.push_back(tune(theme, 48, 600000));    // 10 spare
  s.push_back(tune(theme, 48, 600000));    // 11 title and menus (strings)
  // 12..30: effects, at the ids the game plays them by.
  s.push_back(tone(520, 780, 120));   // 12 switch, a zone's highlight
  s.push_back(tone(150, 80, 180));    // 13 a thrown thing lands
  s.push_back(tone(1200, 600, 250));  // 14 alarm blip
  s.push_back(tone(150, 80, 180));    // 15 hit
  s.push_back(testdata::oggClip(1.0, 22050, 1));  // 16 something breaks (the one Ogg clip)
  s.push_back(tone(880, 1320, 150));  // 17 pick-up
  s.push_back(tone(300, 200, 120));   // 18 shot
  s.push_back(tone(220, 110, 120));   // 19 step
  s.push_back(tone(400, 180, 200));   // 20 the hero hurt
  s.push_back(tone(660, 990, 90));    // 21 menu select
  s.push_back(tone(500, 250, 140));   // 22 the special weapon
  s.push_back(tone(700, 700, 40));    // 23 a text appears
  s.push_back(tone(180, 260, 140));   // 24 a takedown's blow
  s.push_back(tone(1000, 700, 200));  // 25 a watcher sees the hero
  s.push_back(tone(170, 90, 160));    // 26 hit (alternate)
  s.push_back(tone(150, 70, 160));    // 27 hit (alternate)
  s.push_back(tone(320, 160, 120));   // 28 the gun
  s.push_back(tone(990, 1320, 180));  // 29 alert rising
  s.push_back(tone(90, 60, 220));     // 30 fall
  return s;
}

}  // namespace demo
