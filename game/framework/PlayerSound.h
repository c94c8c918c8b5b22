#pragma once
// PlayerSound: the sound module. One Player per sound channel (channel 0
// music, channel 1 effects; one channel for both in single-channel mode),
// each fed from a ring of queued SoundCommands that the module's own sound
// thread runs every frame period. The game never touches a Player: it asks
// CGame for an effect or a piece of music (CGame_sound.cpp).
//
// All state is static (PlayerSound_Statics). The game thread and the sound
// thread share it under one lock, taken by every operation here: enqueue,
// the removal and execution of a head entry, and the direct stop and
// playing tests of the game thread. The lock is a recursive platform lock;
// a thread that finds it taken waits parked, so a collection never waits
// for it, and the holder never waits for the other managed thread.
//
// One part of a command runs without the lock: making a channel's new
// Player ready (its realize, where an Ogg Player decodes its whole clip),
// so the game thread's calls never wait for a decode. The command is taken
// off its ring first and its Player is published under the lock when
// ready; a direct stop that came meanwhile stops what the command leaves,
// and a second init meanwhile drops it (closing a Player made for it).

#include <cstdint>

#include "core/classlib/java_lang_Runnable.h"
#include "core/object.h"

class ByteArray;

class PlayerSound : public Object, public java_lang_Runnable {
 public:
  static constexpr uint16_t kClassId = cid::PlayerSound;

  static constexpr int32_t kSoundCount = 31;
  static constexpr int32_t kMusicChannel = 0;
  static constexpr int32_t kEffectChannel = 1;
  // Sounds from here on are long sounds: their Player is made once, at load.
  static constexpr int32_t kFirstLongSound = 12;
  // Clips shorter than this are never loaded or queued.
  static constexpr int32_t kMinClipBytes = 20;
  // Channel states.
  static constexpr int32_t kReleased = 0;
  static constexpr int32_t kPrepared = 1;
  static constexpr int32_t kPlaying = 2;
  static constexpr int32_t kPaused = 3;
  // Formats (index of the clip's first byte in formatTags).
  static constexpr int32_t kWave = 0;
  static constexpr int32_t kMidi = 1;
  static constexpr int32_t kOgg = 2;

  void* queryInterface(int32_t interfaceId) override;  // 46: the Runnable
  // The sound thread's body: a turn of the rings, then a frame period's
  // sleep, while soundThread is set.
  void run() override;

  void initFields() {}
  void construct() {}

  // Start-up: formatTags {'R', 'M', 'O'}, the two kinds, master volume 100.
  static void staticInit();

  // Makes the channels, rings and per-sound tables for n sounds and starts
  // the sound thread. Nothing when sound is off. A second init (each title
  // load runs one) releases the channels of the first and keeps its thread.
  static void init(int32_t n);

  // Sound data and Players.
  static void loadSound(ByteArray* data, int32_t kind, int32_t i);
  static void loadSoundData(int32_t i);
  static void unloadSound(int32_t i);
  // A new Player over data, of the content type its first byte names; null
  // when none can be made.
  static Object* createPlayer(ByteArray* data);

  // Requests of the game thread.
  static void queuePlay(int32_t channel, int32_t sound, int32_t loops, int32_t volume, int32_t priority);
  static void stopSound(int32_t channel);
  static void stopAllSounds();
  static bool isSoundPlaying(int32_t channel);
  static int32_t currentSound(int32_t channel);

  // One turn of the sound thread: every channel's queued commands.
  static void processQueue();

  // The rings.
  static void enqueue(int32_t channel, int32_t command, int32_t sound, int32_t priority, int32_t volume,
                      int32_t loops);
  static void dequeue(int32_t channel);
  static int32_t queuePeek(int32_t channel, int32_t field);
  // 0 WAVE, 1 MIDI, 2 Ogg; 0 also for data shorter than 4 bytes or whose
  // first byte is no tag.
  static int32_t soundTypeOf(ByteArray* data);

  // The queued commands, run directly on channel c's head entry (the
  // sound thread takes each entry off its ring and runs it the same way).
  static void prepareSound(int32_t c);
  static void releaseChannel(int32_t c);
  static void startSound(int32_t c);
  static void pauseChannel(int32_t c);
  static void resumeChannel(int32_t c);

  // Ends the sound thread (its loop sees soundThread null) and waits until
  // its run has returned. Shutdown and tests.
  static void stopThread();
};
