#pragma once
// SoundCommand: one entry of a sound channel's command ring, five ints in
// this order: command, sound, priority (a smaller value is more urgent),
// volume (0..100), loop count (0 = endless). Each channel has a ring of 7
// entries in one int array shared by all channels: entry k of channel c
// begins at (c x 7 + k) x 5; the head and the count of each channel are two
// more int arrays.
//
// SoundCommandRings works on the three arrays of one sound manager
// (PlayerSound, VtLibPlayer). It does not lock: its callers hold their
// manager's lock, and keep no ring across an allocation (the arrays are
// re-read from their statics each time).

#include <cstdint>

#include "platform/lock.h"

class IntArray;
class Long64Array;
class Object;
class ObjectArray;
class javax_microedition_media_Player;
struct VtLibConfiguration_Statics;

struct SoundCommand {
  static constexpr int32_t kFields = 5;
  static constexpr int32_t kRingSize = 7;
  // Fields of an entry.
  static constexpr int32_t kCommand = 0;
  static constexpr int32_t kSound = 1;
  static constexpr int32_t kPriority = 2;
  static constexpr int32_t kVolume = 3;
  static constexpr int32_t kLoops = 4;
  // Commands.
  static constexpr int32_t kCancelled = 0;
  static constexpr int32_t kPrepare = 1;
  static constexpr int32_t kRelease = 2;
  static constexpr int32_t kPlay = 3;
  static constexpr int32_t kStop = 4;
  static constexpr int32_t kPause = 5;
  static constexpr int32_t kResume = 6;

  // The non-negative remainder by 7.
  static int32_t mod7(int32_t v) { return ((v % kRingSize) + kRingSize) % kRingSize; }
  // Where entry k of channel c begins.
  static int32_t queueSlot(int32_t c, int32_t k) { return (c * kRingSize + k) * kFields; }

  // A manager's operation for one command, given the channel and the entry.
  using Handler = void (*)(int32_t channel, const int32_t* entry);
  // Runs the handler of entry's command (prepare to resume, indexed by the
  // command); a cancelled entry or an unknown command runs none.
  static void run(const Handler (&handlers)[kResume + 1], int32_t channel, const int32_t* entry) {
    int32_t command = entry[kCommand];
    if (command > kCancelled && command <= kResume && handlers[command]) handlers[command](channel, entry);
  }
};

class SoundCommandRings {
 public:
  // owner names the manager in log lines ("PlayerSound").
  SoundCommandRings(IntArray* queue, IntArray* head, IntArray* count, const char* owner)
      : m_queue(queue), m_head(head), m_count(count), m_owner(owner) {}

  // Whether c names a channel the arrays hold.
  bool holds(int32_t c) const;
  int32_t count(int32_t c) const;
  // Field k of c's head entry (0 for a channel the arrays do not hold).
  int32_t peek(int32_t c, int32_t field) const;

  // Queues a command at c's tail. The queued entries with the same command
  // are cancelled first, newest to oldest, except that a prepare or play
  // whose priority value is below the new one stays. A full ring drops its
  // cancelled entries to make room; when every entry is live the command is
  // refused (logged) and false returned.
  bool enqueue(int32_t c, int32_t command, int32_t sound, int32_t priority, int32_t volume, int32_t loops);
  // Copies c's head entry into out[0..4] (nothing from an empty ring). Then
  // the head moves on and the count drops; an empty ring stays as it is.
  // The count before the step.
  int32_t dequeue(int32_t c, int32_t out[SoundCommand::kFields]);

 private:
  int32_t field(int32_t c, int32_t k, int32_t f) const;
  void setField(int32_t c, int32_t k, int32_t f, int32_t value);
  int32_t head(int32_t c) const;
  // Removes c's cancelled entries, keeping the order of the others; the
  // number removed.
  int32_t dropCancelled(int32_t c);

  IntArray* m_queue;
  IntArray* m_head;
  IntArray* m_count;
  const char* m_owner;
};

// What the two sound managers share besides the rings.
namespace soundsupport {

const VtLibConfiguration_Statics& config();

// Element access that reports a null array or an index outside it (and then
// reads 0 or null, or stores nothing).
int32_t intAt(IntArray* a, int32_t i);
void setIntAt(IntArray* a, int32_t i, int32_t value);
int64_t longAt(Long64Array* a, int32_t i);
void setLongAt(Long64Array* a, int32_t i, int64_t value);
Object* objectAt(ObjectArray* a, int32_t i);
// Element i, or null without report for a null array or an index outside it.
Object* objectIfAny(ObjectArray* a, int32_t i);
void setObjectAt(ObjectArray* a, int32_t i, Object* value);

// Enters lock; a thread that finds it taken waits parked, so a collection
// never waits for it.
void enterParkedIfTaken(platform::RecursiveLock& lock);

bool hasPendingException();
// Clears a pending java_lang_Exception (or subclass); whether there was one.
// Other throwables stay pending.
bool catchException();

// The player's VolumeControl (the control named by string constant 8) gets
// level. Without such a control a NullPointerException is raised; false
// when anything is pending afterwards.
bool setPlayerVolume(javax_microedition_media_Player* player, int32_t level);

}  // namespace soundsupport
