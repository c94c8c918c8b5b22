#pragma once
// The sound tests' fixture: the game's statics initialised, the headless
// audio backend recording every stream (one device with volume control,
// captures cleared), the string constants the sound module reads, and a
// resource archive holding a sound pack of 31 WAVE clips, each at a rate of
// its own (8000 + 100 x sound Hz), so a capture names the sound it played.
// The sound thread is off unless a test turns it on: the tests run the
// sound thread's turns themselves.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/array.h"
#include "core/statics.h"
#include "core/threads.h"
#include "device/media/media_interfaces.h"
#include "game/framework/CGame.h"
#include "game/framework/PlayerSound.h"
#include "game/framework/SoundCommand.h"
#include "platform/audio_headless.h"
#include "platform/backend.h"
#include "tests/game/framework/game_statics_fixture.h"
#include "tests/support/audio_writers.h"
#include "tests/support/data_writers.h"
#include "tests/support/pack_writers.h"

class PlayerSoundTest : public GameStaticsTest {
 protected:
  static constexpr int32_t kSounds = PlayerSound::kSoundCount;
  static constexpr uint32_t kClipMs = 100;

  void SetUp() override {
    platform::setAudioBackend(platform::Backend::Headless);
    platform::headless_audio::setDeviceCount(1);
    platform::headless_audio::setVolumeSupported(true);
    platform::headless_audio::clearCaptures();
    GameStaticsTest::SetUp();
    putConstant(0, "sounds.bin");
    putConstant(2, "audio/x-wav");
    putConstant(3, "wav");
    putConstant(4, "audio/midi");
    putConstant(5, "mid");
    putConstant(6, "audio/ogg");
    putConstant(7, "ogg");
    putConstant(8, "VolumeControl");
    putConstant(123, "sound ");
    putConstant(169, "_");
    config().soundThreadEnabled = 0;
    getStaticClass()->CGame.frame.soundOptionsUnsaved = true;             // as in this program
    getStaticClass()->CGame.pack.packSource = CGame::kPackSourceResource;  // as boot loading leaves it
  }
  void TearDown() override {
    PlayerSound::stopThread();
    currentThreadState()->pendingException = nullptr;
    GameStaticsTest::TearDown();
    platform::clearBackendOverrides();
  }

  static PlayerSound_Statics& ps() { return getStaticClass()->PlayerSound; }
  static VtLibConfiguration_Statics& config() { return getStaticClass()->VtLibConfiguration; }
  static CGame_ScreenStatics& requests() { return getStaticClass()->CGame.screens; }

  static uint32_t rateOf(int32_t sound) { return 8000 + 100 * static_cast<uint32_t>(sound); }
  static testdata::Bytes clipOf(int32_t sound, uint32_t ms = kClipMs) {
    testdata::WaveSpec spec;
    spec.rate = rateOf(sound);
    return testdata::waveClip(spec, testdata::rampPcm(spec, spec.rate * ms / 1000));
  }

  // The archive with the sound pack of the given entries (constant 0).
  void installPack(const std::vector<testdata::Bytes>& entries) const {
    testdata::PackWriter pack;
    for (const auto& e : entries) pack.stored(e);
    folders.installArchive(testdata::ArchiveWriter().add(u"sounds.bin", pack.buildSingle()).build());
  }
  static std::vector<testdata::Bytes> allClips() {
    std::vector<testdata::Bytes> clips;
    for (int32_t i = 0; i < kSounds; ++i) clips.push_back(clipOf(i));
    return clips;
  }

  // What the title loading does: init, then the sound pack.
  void loadSounds(const std::vector<testdata::Bytes>& entries = allClips()) const {
    installPack(entries);
    PlayerSound::init(kSounds);
    CGame::loadSoundPack();
  }

  // One frame of the game and a turn of the sound thread, then the audio
  // plays on for a frame period.
  static void frame() {
    CGame::updateMusic();
    PlayerSound::processQueue();
    platform::headless_audio::advance(66);
  }
  static void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }

  // How often the clip of sound was started (buffers written to the device),
  // over every stream that played it.
  static int32_t starts(int32_t sound) {
    int32_t n = 0;
    for (const auto& c : platform::headless_audio::captures()) {
      if (c.format.samplesPerSec == rateOf(sound)) n += static_cast<int32_t>(c.writtenLoops.size());
    }
    return n;
  }
  // The streams opened (Players realized) for sound.
  static int32_t streams(int32_t sound) {
    int32_t n = 0;
    for (const auto& c : platform::headless_audio::captures()) n += c.format.samplesPerSec == rateOf(sound);
    return n;
  }

  static int32_t channelInt(IntArray* a, int32_t c) { return a ? soundsupport::intAt(a, c) : 0; }
  static int32_t state(int32_t c) { return channelInt(ps().channelState, c); }
  static int32_t queued(int32_t c) { return channelInt(ps().queueCount, c); }
  static Object* channelPlayer(int32_t c) { return soundsupport::objectAt(ps().channelPlayer, c); }
  static Object* soundPlayer(int32_t s) { return soundsupport::objectAt(ps().soundPlayer, s); }
  static int32_t playerState(Object* player) {
    javax_microedition_media_Player* p = playerOf(player);
    return p ? p->getState() : -1;
  }

  testdata::ScopedDeviceFolders folders;
};
