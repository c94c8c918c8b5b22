/*
 * Ring operations over a manager's three int arrays, plus the helpers both sound managers share.
 * enqueue cancels older entries of the same command, compacts a full ring, then writes the new
 * entry at head plus count. dequeue copies the head entry and advances the head. Both wrap
 * positions with mod7. The count check goes through holds, so a channel outside the arrays reads
 * as empty and accepts nothing. The helpers cover element access, lock entry that parks while it
 * waits, exception catching and setting a Player's volume.
 */
#include "game/framework/SoundCommand.h"

#include "core/array.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/statics.h"
#include "core/threads.h"
#include "device/media/media_interfaces.h"

bool SoundCommandRings::holds(int32_t c) const {
  if (c < 0 || isNullOrCollected(m_queue) || isNullOrCollected(m_head) || isNullOrCollected(m_count)) return false;
  // The last test checks that channel c's whole block of 7 entries fits: for c = 1 the queue needs
  // at least (2 x 7) x 5 = 70 ints.
  return c < m_head->length && c < m_count->length && SoundCommand::queueSlot(c + 1, 0) <= m_queue->length;
}

int32_t SoundCommandRings::count(int32_t c) const {
  return holds(c) ? static_cast<int32_t>(Array::getInt(m_count, c)) : 0;
}

int32_t SoundCommandRings::head(int32_t c) const { return static_cast<int32_t>(Array::getInt(m_head, c)); }

int32_t SoundCommandRings::field(int32_t c, int32_t k, int32_t f) const {
  // k may run past the ring's end (head plus an offset), and mod7 wraps it, so head 5 plus 3 reads
  // entry 1.
  return static_cast<int32_t>(Array::getInt(m_queue, SoundCommand::queueSlot(c, SoundCommand::mod7(k)) + f));
}

void SoundCommandRings::setField(int32_t c, int32_t k, int32_t f, int32_t value) {
  Array::setInt(m_queue, SoundCommand::queueSlot(c, SoundCommand::mod7(k)) + f, value);
}

int32_t SoundCommandRings::peek(int32_t c, int32_t f) const {
  if (!holds(c) || f < 0 || f >= SoundCommand::kFields) return 0;
  return field(c, head(c), f);
}

int32_t SoundCommandRings::dropCancelled(int32_t c) {
  int32_t h = head(c);
  int32_t n = count(c);
  int32_t kept = 0;
  for (int32_t i = 0; i < n; ++i) {
    if (field(c, h + i, SoundCommand::kCommand) == SoundCommand::kCancelled) continue;
    // Survivors slide down toward the head, so [play, cancelled, stop] becomes [play, stop] with
    // count 2 and 1 returned; the head itself does not move.
    if (kept != i) {
      for (int32_t f = 0; f < SoundCommand::kFields; ++f) setField(c, h + kept, f, field(c, h + i, f));
    }
    ++kept;
  }
  Array::setInt(m_count, c, kept);
  return n - kept;
}

bool SoundCommandRings::enqueue(int32_t c, int32_t command, int32_t sound, int32_t priority, int32_t volume,
                                int32_t loops) {
  if (!holds(c)) return false;
  int32_t h = head(c);
  int32_t n = count(c);
  // Newest to oldest: an older command of the same kind gives way.
  for (int32_t i = n - 1; i >= 0; --i) {
    if (field(c, h + i, SoundCommand::kCommand) != command) continue;
    // A smaller priority value is more urgent. A queued play at 1 stays when a play at 3 arrives,
    // while one at 3 or at an equal value is cancelled. Other commands always cancel their older
    // copies.
    bool keeps = (command == SoundCommand::kPlay || command == SoundCommand::kPrepare) &&
                 field(c, h + i, SoundCommand::kPriority) < priority;
    if (!keeps) setField(c, h + i, SoundCommand::kCommand, SoundCommand::kCancelled);
  }
  // Refusal comes only when compaction frees nothing, which means the loop above cancelled no
  // entry either; a command that displaced an older copy always finds room.
  if (n >= SoundCommand::kRingSize && dropCancelled(c) == 0) {
    debugLog("%s::enqueue(): channel %d is full, command %d for sound %d refused", m_owner, c, command, sound);
    return false;
  }
  // count is re-read because compaction may have lowered it.
  int32_t tail = h + count(c);
  const int32_t entry[SoundCommand::kFields] = {command, sound, priority, volume, loops};
  for (int32_t f = 0; f < SoundCommand::kFields; ++f) setField(c, tail, f, entry[f]);
  Array::setInt(m_count, c, count(c) + 1);
  return true;
}

int32_t SoundCommandRings::dequeue(int32_t c, int32_t out[SoundCommand::kFields]) {
  int32_t n = count(c);
  if (n <= 0) return 0;
  int32_t h = head(c);
  if (out) {
    for (int32_t f = 0; f < SoundCommand::kFields; ++f) out[f] = field(c, h, f);
  }
  Array::setInt(m_head, c, SoundCommand::mod7(h + 1));
  Array::setInt(m_count, c, n - 1);
  return n;
}

namespace soundsupport {

const VtLibConfiguration_Statics& config() { return getStaticClass()->VtLibConfiguration; }

int32_t intAt(IntArray* a, int32_t i) { return static_cast<int32_t>(Array::getInt(a, i)); }
void setIntAt(IntArray* a, int32_t i, int32_t value) { Array::setInt(a, i, value); }
int64_t longAt(Long64Array* a, int32_t i) { return Array::getLong(a, i); }
void setLongAt(Long64Array* a, int32_t i, int64_t value) { Array::setLong(a, i, value); }
Object* objectAt(ObjectArray* a, int32_t i) { return reinterpret_cast<Object*>(Array::getInt(a, i)); }
Object* objectIfAny(ObjectArray* a, int32_t i) {
  return !isNullOrCollected(a) && i >= 0 && i < a->length ? objectAt(a, i) : nullptr;
}
void setObjectAt(ObjectArray* a, int32_t i, Object* value) { Array::setInt(a, i, reinterpret_cast<intptr_t>(value)); }

// tryEnter takes a free lock at once; only a thread that finds it held parks while it waits.
void enterParkedIfTaken(platform::RecursiveLock& lock) {
  if (!lock.tryEnter()) runParked([&lock] { lock.enter(); });
}

bool hasPendingException() { return currentThreadState()->pendingException != nullptr; }

bool catchException() {
  static constexpr uint32_t kHandlers[] = {cid::java_lang_Exception, 1, 2, 0};
  return catchPending(1, kHandlers) == 0;
}

bool setPlayerVolume(javax_microedition_media_Player* player, int32_t level) {
  Object* control = player->getControl(getStringConstant(8));
  // If getControl raises, or the control is no VolumeControl, the call ends with false and an
  // exception pending.
  if (hasPendingException()) return false;
  javax_microedition_media_control_VolumeControl* volume = volumeControlOf(control);
  if (!volume) {
    throwNew<java_lang_NullPointerException>();
    return false;
  }
  volume->setLevel(level);
  return !hasPendingException();
}

}  // namespace soundsupport
