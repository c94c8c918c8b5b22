/*
 * Answers every Player, volume, rate and tempo call with fixed values and plays nothing. Each
 * life-cycle call sets m_state straight to the state it names, whatever the current one is, so a
 * call in any order is accepted. Time, duration, level and tempo queries give -1, and mute and
 * rate give false or 0.
 */
#include "device/media/SilentPlayer.h"

#include "core/string.h"

void SilentPlayer::construct() {
  initFields();
  // initFields runs before Object::construct, and UNREALIZED is stored only after both, so the
  // state read back after construct is always 200.
  Object::construct();
  m_state = media::kUnrealized;
}

void SilentPlayer::finalize() {
  // Only sets CLOSED here; finalize still goes through close so the player reports the same end
  // state as the sounding players.
  static_cast<javax_microedition_media_Player*>(this)->close();
  Object::finalize();
}

void* SilentPlayer::queryInterface(int32_t interfaceId) { return queryFiveTables(this, interfaceId); }

// The same control test as the WAVE player, so callers get this object for a control name and
// simply hear nothing from it.
Object* SilentPlayer::getControl(String* name) { return isControlName(name, true) ? this : nullptr; }
ObjectArray* SilentPlayer::getControls() { return nullptr; }
void SilentPlayer::realize() { m_state = media::kRealized; }
void SilentPlayer::prefetch() { m_state = media::kPrefetched; }
void SilentPlayer::start() { m_state = media::kStarted; }
// Stop goes back to PREFETCHED (300) rather than to a stopped code, so a stopped silent player
// reads as prefetched again.
void SilentPlayer::stop() { m_state = media::kPrefetched; }
void SilentPlayer::deallocate() { m_state = media::kRealized; }
void SilentPlayer::close() { m_state = media::kClosed; }
// No time is kept, so setMediaTime ignores its argument and both time calls give -1, like
// getDuration.
int64_t SilentPlayer::setMediaTime(int64_t) { return -1; }
int64_t SilentPlayer::getMediaTime() { return -1; }
int32_t SilentPlayer::getState() { return m_state; }
int64_t SilentPlayer::getDuration() { return -1; }
String* SilentPlayer::getContentType() { return newStringFromCString("audio/dummy"); }
void SilentPlayer::setLoopCount(int32_t) {}

int32_t SilentPlayer::getLevel() { return -1; }
bool SilentPlayer::isMuted() { return false; }
int32_t SilentPlayer::setLevel(int32_t) { return 0; }
void SilentPlayer::setMute(bool) {}

int32_t SilentPlayer::getMinRate() { return 0; }
int32_t SilentPlayer::getMaxRate() { return 0; }
int32_t SilentPlayer::getRate() { return 0; }
int32_t SilentPlayer::setRate(int32_t) { return 0; }
int32_t SilentPlayer::setTempo(int32_t) { return -1; }
int32_t SilentPlayer::getTempo() { return -1; }
