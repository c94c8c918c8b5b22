/*
 * Turns clip bytes and an optional content type into a player object. The type is matched ignoring
 * ASCII case; with no type, the first four bytes are sniffed. Each path ends in createOfKind,
 * which allocates the matching player, and anything unrecognised gets a SilentPlayer. createPlayer
 * first drains the stream into a managed array and copies it into native memory before choosing.
 * The supported types and protocols come back as new String arrays.
 */
#include "device/media/javax_microedition_media_Manager.h"

#include <strings.h>

#include <cstring>
#include <vector>

#include "core/array.h"
#include "core/string.h"
#include "device/io/java_io_InputStream.h"
#include "device/media/DirectShowPlayer.h"
#include "device/media/SilentPlayer.h"
#include "device/media/SoundPlayerOGG.h"
#include "device/media/SoundPlayerWAVE.h"

namespace {

enum class Kind { Wave, Ogg, DirectShow, Silent };

Kind kindOfType(const char* type) {
  if (strcasecmp(type, "audio/x-wav") == 0) return Kind::Wave;
  if (strcasecmp(type, "audio/ogg") == 0) return Kind::Ogg;
  if (strcasecmp(type, "audio/midi") == 0 || strcasecmp(type, "audio/amr") == 0) return Kind::DirectShow;
  return Kind::Silent;
}

// Fewer than four bytes cannot carry a signature, so they give the silent kind.
Kind kindOfBytes(const uint8_t* data, int32_t length) {
  if (length < 4) return Kind::Silent;
  if (std::memcmp(data, "RIFF", 4) == 0) return Kind::Wave;
  if (std::memcmp(data, "OggS", 4) == 0) return Kind::Ogg;
  if (std::memcmp(data, "MThd", 4) == 0) return Kind::DirectShow;
  return Kind::Silent;
}

// Same table as the C-string overload, read straight from a managed String.
Kind kindOfType(String* type) {
  if (type->equalsCStringIgnoreCase("audio/x-wav")) return Kind::Wave;
  if (type->equalsCStringIgnoreCase("audio/ogg")) return Kind::Ogg;
  if (type->equalsCStringIgnoreCase("audio/midi") || type->equalsCStringIgnoreCase("audio/amr")) return Kind::DirectShow;
  return Kind::Silent;
}

// The narrow text of a String (low 8 bits of each unit).
std::vector<char> narrowText(String* s) {
  std::vector<char> out;
  // Only the low byte of each unit is kept: U+00E9 stays 0xE9, while U+4E2D becomes 0x2D, '-'.
  for (int32_t i = 0; i < s->length(); ++i) out.push_back(static_cast<char>(s->units[i] & 0xFF));
  out.push_back('\0');
  return out;
}

// If allocation fails, a null comes back, not a silent player; setupGraph runs only on a
// DirectShow player that was allocated.
Object* createOfKind(Kind kind, const uint8_t* data, int32_t length, const char* type) {
  switch (kind) {
    case Kind::Wave:
      return newInstance<SoundPlayerWAVE>(data, length);
    case Kind::Ogg:
      return newInstance<SoundPlayerOGG>(data, length);
    case Kind::DirectShow: {
      auto* player = newInstance<DirectShowPlayer>(data, length, type);
      if (player) player->setupGraph();
      return player;
    }
    case Kind::Silent:
      break;
  }
  return newInstance<SilentPlayer>();
}

ObjectArray* stringArray(std::initializer_list<const char*> texts) {
  // A failed array allocation gives null; a failed string allocation leaves a null element.
  ObjectArray* array = newObjectArray(classInfoById(cid::String), static_cast<int32_t>(texts.size()));
  if (!array) return nullptr;
  int32_t i = 0;
  for (const char* text : texts) {
    String* s = newStringFromCString(text);
    // Re-read the storage: the allocation may have moved it.
    if (array->elements()) array->elements()[i] = s;
    ++i;
  }
  return array;
}

}  // namespace

Object* javax_microedition_media_Manager::createPlayerFromBytes(const uint8_t* data, int32_t length, const char* type) {
  // Without a type the players are handed "audio/midi"; for example, sniffed "RIFF" bytes become a
  // WAVE player that is still given that text.
  Kind kind = type ? kindOfType(type) : kindOfBytes(data, length);
  return createOfKind(kind, data, length, type ? type : "audio/midi");
}

Object* javax_microedition_media_Manager::createPlayer(java_io_InputStream* stream, String* type) {
  if (isNullOrCollected(stream)) return nullptr;
  int32_t n = stream->available();
  // A stream that reports nothing (or, wrongly, less than nothing) gives
  // the silent player.
  if (n <= 0) return newInstance<SilentPlayer>();
  ByteArray* bytes = newByteArray(n);
  if (!bytes) return nullptr;
  // One read of the count reported by available(); the players take all n bytes of the array.
  stream->readBytesRange(bytes, 0, n);
  // The bytes leave the data heap before anything else is allocated.
  std::vector<uint8_t> clip(static_cast<size_t>(n));
  if (bytes->elements()) std::memcpy(clip.data(), bytes->elements(), clip.size());
  // A null or collected type falls back to sniffing the copied bytes.
  if (isNullOrCollected(type)) return createOfKind(kindOfBytes(clip.data(), n), clip.data(), n, "audio/midi");
  // typeText lives until createOfKind returns, so the player is built while the pointer is valid.
  std::vector<char> typeText = narrowText(type);
  return createOfKind(kindOfType(type), clip.data(), n, typeText.data());
}

Object* javax_microedition_media_Manager::createPlayerFromLocator(String*) { return nullptr; }

ObjectArray* javax_microedition_media_Manager::getSupportedContentTypes() {
  return stringArray({"audio/x-wav", "audio/ogg", "audio/midi"});
}

ObjectArray* javax_microedition_media_Manager::getSupportedProtocols() { return stringArray({"file"}); }
