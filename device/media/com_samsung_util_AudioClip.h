#pragma once
// com_samsung_util_AudioClip: a handset vendor's audio clip over a Player.
// Nothing in the game uses it. Argument errors leave
// java_lang_IllegalArgumentException pending (message: string constant 232,
// 233 or 234 followed by the value).

#include <cstdint>

#include "core/object.h"

class ByteArray;
class String;

class com_samsung_util_AudioClip : public Object {
 public:
  static constexpr uint16_t kClassId = cid::com_samsung_util_AudioClip;

  void initFields();
  // AudioClip(type, data, offset, length): type 1, 2 or 3; the bytes
  // data[offset, offset + length) are copied into a new array and played by
  // a player for string constant 4's content type. A range outside data is
  // reported ("ArrayIndexOutOfBounds") and leaves the clip without a player.
  void construct(int32_t type, ByteArray* data, int32_t offset, int32_t length);
  // AudioClip(type, name): the player of the locator (always null).
  void construct(int32_t type, String* name);

  static bool isAvailable() { return true; }
  // loop 0..255, volume 0..5 (only checked); loop > 1 sets the loop count,
  // then the player starts.
  void play(int32_t loop, int32_t volume);
  void pause();   // the player's stop
  void resume();  // the player's start
  void stop();    // the player's stop

  Object* player;
};
