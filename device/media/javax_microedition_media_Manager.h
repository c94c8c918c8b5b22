#pragma once
// javax_microedition_media_Manager: turns clip bytes and a content type
// into a player. No step reports an error other than by the kind of player
// it gives.

#include <cstdint>

class Object;
class ObjectArray;
class String;
class java_io_InputStream;

struct javax_microedition_media_Manager {
  // Null for a null stream. available() bytes (0 or less: a SilentPlayer)
  // are read with one read; then the type, compared ignoring ASCII case,
  // chooses: "audio/x-wav" SoundPlayerWAVE, "audio/ogg" SoundPlayerOGG,
  // "audio/midi" and "audio/amr" a DirectShowPlayer with its graph built,
  // anything else SilentPlayer. Without a type the first four bytes choose:
  // "RIFF", "OggS", "MThd" (as "audio/midi"), else SilentPlayer. Null when
  // the player object cannot be allocated. The stream is not closed.
  static Object* createPlayer(java_io_InputStream* stream, String* type);
  // The same for bytes already in hand (type null: sniffed).
  static Object* createPlayerFromBytes(const uint8_t* data, int32_t length, const char* type);
  static Object* createPlayerFromLocator(String* locator);  // always null
  // {"audio/x-wav", "audio/ogg", "audio/midi"}
  static ObjectArray* getSupportedContentTypes();
  // {"file"}
  static ObjectArray* getSupportedProtocols();
};
