#pragma once
// VtLibPlayer: the engine library's player class. A static sound manager of
// channels, Players and command rings like PlayerSound's, and an object part
// of twelve fields. The game uses none of it: nothing makes its object or
// initialises the manager, so every operation stays inert (each does nothing
// before VtLibPlayer.initialised is set). Start-up gives its statics their
// values. Unlike PlayerSound it takes an entry off its ring before running
// it. It has no lock: it is never run.

#include <cstdint>

#include "core/object.h"

class IntArray;

class VtLibPlayer : public Object {
 public:
  static constexpr uint16_t kClassId = cid::VtLibPlayer;

  // The object's fields; what they mean is not settled (nothing reads them).
  int32_t value0;
  int32_t value1;
  int32_t value2;
  Object* reference;  // the one reference field
  int32_t index;      // VtLibPlayer.defaultIndex at construction
  int32_t value5;
  int32_t value6;
  int32_t value7;     // 1
  bool flag;          // true
  int32_t value9;     // -1
  int32_t value10;    // -1
  int32_t value11;    // -1

  void initFields();
  void construct();

  // Start-up: defaultIndex -1, channelCount 2 and the unused ints.
  static void staticInit();

  // Rings.
  static void enqueue(int32_t channel, int32_t command, int32_t sound, int32_t priority, int32_t volume,
                      int32_t loops);
  // A command with -1 for the four values.
  static void queueCommand(int32_t channel, int32_t command);
  static void queueStop(int32_t channel);
  // The head entry into out[0..4] and the count before into out[5] (0 and
  // nothing else from an empty ring), then the head moves on.
  static void dequeue(int32_t channel, IntArray* out);

  // Channels.
  static void prepareChannel(int32_t channel, int32_t sound, int32_t priority);
  static void playChannel(int32_t channel, int32_t sound, int32_t priority, int32_t loops, int32_t volume);
  static void stopChannel(int32_t channel);
  static void pauseChannel(int32_t channel);
  static void resumeChannel(int32_t channel);
  static void releaseChannel(int32_t channel);
  static int32_t currentSound(int32_t channel);
  static bool isChannelPlaying(int32_t channel);

  // A turn of the rings; the thread's loop; the thread's start; a stop on
  // every channel.
  static void updateChannels();
  static void run();
  static void ensureThread();
  static void stopAll();
};
