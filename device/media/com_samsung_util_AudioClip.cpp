/*
 * Builds a clip's player from a copy of a byte range or from a locator, and passes play, pause,
 * resume and stop on to that player's Player interface. The byte form wraps the copy in a
 * ByteArrayInputStream and hands it to the media manager. An argument error leaves an
 * IllegalArgumentException pending and returns before anything is built or played. A clip that
 * ended up without a player ignores every call.
 */
#include "device/media/com_samsung_util_AudioClip.h"

#include <cstring>

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "device/io/java_io_InputStream.h"
#include "device/media/javax_microedition_media_Manager.h"
#include "device/media/media_interfaces.h"

void com_samsung_util_AudioClip::initFields() {
  player = nullptr;
  registerReferenceFields(this, {&player});
}

void com_samsung_util_AudioClip::construct(int32_t type, ByteArray* data, int32_t offset, int32_t length) {
  initFields();
  Object::construct();
  // The type is only range-checked; it takes no part in choosing the player.
  if (type < 1 || type > 3) {
    throwNew<java_lang_IllegalArgumentException>(constantWithNumber(232, type));
    return;
  }
  // A bad range returns with player still null, so later calls do nothing.
  if (!streamkit::checkByteRange(data, offset, length)) return;
  ByteArray* copy = newByteArray(length);
  if (!copy) return;
  // The copy keeps later writes to data out of the clip; a zero length skips the memcpy.
  if (length > 0) std::memcpy(copy->elements(), data->elements() + offset, static_cast<size_t>(length));
  auto* stream = newInstance<java_io_ByteArrayInputStream>(copy);
  if (!stream) return;
  player = javax_microedition_media_Manager::createPlayer(stream, getStringConstant(4));
}

void com_samsung_util_AudioClip::construct(int32_t, String* name) {
  initFields();
  Object::construct();
  player = javax_microedition_media_Manager::createPlayerFromLocator(name);
}

void com_samsung_util_AudioClip::play(int32_t loop, int32_t volume) {
  if (loop < 0 || loop > 255) {
    throwNew<java_lang_IllegalArgumentException>(constantWithNumber(233, loop));
    return;
  }
  if (volume < 0 || volume > 5) {
    throwNew<java_lang_IllegalArgumentException>(constantWithNumber(234, volume));
    return;
  }
  javax_microedition_media_Player* p = playerOf(player);
  if (!p) return;
  // Loop 0 or 1 keeps the player's current loop count; for example, play(3, 2) sets 3 and starts.
  if (loop > 1) p->setLoopCount(loop);
  p->start();
}

void com_samsung_util_AudioClip::pause() {
  if (auto* p = playerOf(player)) p->stop();
}

void com_samsung_util_AudioClip::resume() {
  if (auto* p = playerOf(player)) p->start();
}

void com_samsung_util_AudioClip::stop() {
  if (auto* p = playerOf(player)) p->stop();
}
