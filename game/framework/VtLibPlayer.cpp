/*
 * Implements the inert manager's channels over parallel arrays in its statics. Each channel has a
 * Player, a sound, a state (released, prepared, playing or paused), a volume, a loop count and a
 * priority. Requests go onto the rings through SoundCommandRings. updateChannels takes each
 * channel's entries off one by one into the scratchCommand array and runs them through the handler
 * table, and run repeats that turn every 66 ms while the thread is set. The ring, channel and
 * thread operations each check initialised first.
 */
#include "game/framework/VtLibPlayer.h"

#include "core/array.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/statics.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "device/media/javax_microedition_media_Manager.h"
#include "device/media/media_interfaces.h"
#include "game/framework/CGame.h"
#include "game/framework/SoundCommand.h"

using namespace soundsupport;

namespace {

VtLibPlayer_Statics& vp() { return getStaticClass()->VtLibPlayer; }

// Made afresh on each call, so the arrays are read from the statics every time.
SoundCommandRings rings() {
  VtLibPlayer_Statics& s = vp();
  return SoundCommandRings(s.commandQueue, s.queueHead, s.queueCount, "VtLibPlayer");
}

bool isChannel(int32_t c) { return vp().initialised && c >= 0 && c < vp().channelCount; }

javax_microedition_media_Player* channelPlayer(int32_t c) { return playerOf(objectAt(vp().channelPlayer, c)); }

bool gamePaused() { return getStaticClass()->CGame.frame.paused; }

constexpr int32_t kReleased = 0;
constexpr int32_t kPrepared = 1;
constexpr int32_t kPlaying = 2;
constexpr int32_t kPaused = 3;

// The commands, run with the entry taken off the ring.
const SoundCommand::Handler kCommandHandlers[] = {
    nullptr,
    [](int32_t c, const int32_t* e) {
      VtLibPlayer::prepareChannel(c, e[SoundCommand::kSound], e[SoundCommand::kPriority]);
    },
    [](int32_t c, const int32_t*) { VtLibPlayer::releaseChannel(c); },
    [](int32_t c, const int32_t* e) {
      VtLibPlayer::playChannel(c, e[SoundCommand::kSound], e[SoundCommand::kPriority], e[SoundCommand::kLoops],
                               e[SoundCommand::kVolume]);
    },
    [](int32_t c, const int32_t*) { VtLibPlayer::stopChannel(c); },
    [](int32_t c, const int32_t*) { VtLibPlayer::pauseChannel(c); },
    [](int32_t c, const int32_t*) { VtLibPlayer::resumeChannel(c); },
};

}  // namespace

void VtLibPlayer::initFields() { registerReferenceFields(this, {&reference}); }

void VtLibPlayer::construct() {
  initFields();
  Object::construct();
  value0 = 0;
  value1 = 0;
  value2 = 0;
  reference = nullptr;
  index = vp().defaultIndex;
  value5 = 0;
  value6 = 0;
  value7 = 1;
  flag = true;
  value9 = -1;
  value10 = -1;
  value11 = -1;
}

void VtLibPlayer::staticInit() {
  VtLibPlayer_Statics& s = vp();
  s.defaultIndex = -1;
  s.channelCount = 2;
  const int32_t unused[] = {40, 0, 0, 4, -1, -1, 0};
  for (int32_t i = 0; i < 7; ++i) s.unusedInts[i] = unused[i];
}

// ---- Rings -------------------------------------------------------------------------

void VtLibPlayer::enqueue(int32_t c, int32_t command, int32_t sound, int32_t priority, int32_t volume,
                          int32_t loops) {
  if (!vp().initialised) return;
  rings().enqueue(c, command, sound, priority, volume, loops);
}

void VtLibPlayer::queueCommand(int32_t c, int32_t command) { enqueue(c, command, -1, -1, -1, -1); }

void VtLibPlayer::queueStop(int32_t c) { queueCommand(c, SoundCommand::kStop); }

void VtLibPlayer::dequeue(int32_t c, IntArray* out) {
  if (!vp().initialised) return;
  int32_t entry[SoundCommand::kFields] = {};
  int32_t count = rings().dequeue(c, entry);
  if (count > 0) {
    for (int32_t f = 0; f < SoundCommand::kFields; ++f) setIntAt(out, f, entry[f]);
  }
  // On an empty ring out[0..4] keep the previous entry and only out[5] becomes 0; updateChannels
  // stops on that 0.
  setIntAt(out, SoundCommand::kFields, count);
}

// ---- Channels ------------------------------------------------------------------------

void VtLibPlayer::prepareChannel(int32_t c, int32_t sound, int32_t priority) {
  if (!isChannel(c)) return;
  VtLibPlayer_Statics& s = vp();
  int32_t state = intAt(s.channelState, c);
  // A playing channel with a more urgent (smaller) priority value is kept, so a prepare at 2 does
  // nothing to a channel playing at 1. The same sound already on the channel in any state but
  // released is kept too. As a result, a play of a sound that is already playing does not restart
  // it.
  if (state == kPlaying && intAt(s.channelPriority, c) < priority) return;
  if (intAt(s.channelSound, c) == sound && state != kReleased) return;
  releaseChannel(c);
  // A Player made at load is reused. Otherwise one is made from the sound's bytes, with the
  // content type named by the table string at the sound's soundType entry.
  Object* player = objectIfAny(s.soundPlayer, sound);
  if (!player) {
    auto* bytes = static_cast<ByteArray*>(objectIfAny(s.soundData, sound));
    if (!bytes) return;
    String* type = CGame::getTableString(intAt(s.soundType, sound));
    auto* stream = newInstance<java_io_ByteArrayInputStream>(bytes);
    player = stream ? javax_microedition_media_Manager::createPlayer(stream, type) : nullptr;
  }
  javax_microedition_media_Player* p = playerOf(player);
  if (!p) return;
  // The Player is stored before realize; if realize raises, the channel holds it, but its state
  // stays released from releaseChannel.
  setObjectAt(vp().channelPlayer, c, player);
  p->realize();
  if (hasPendingException()) return;
  setIntAt(vp().channelState, c, kPrepared);
  setIntAt(vp().channelSound, c, sound);
}

void VtLibPlayer::playChannel(int32_t c, int32_t sound, int32_t priority, int32_t loops, int32_t volume) {
  if (!isChannel(c) || gamePaused()) return;
  prepareChannel(c, sound, priority);
  if (hasPendingException()) return;
  javax_microedition_media_Player* p = channelPlayer(c);
  if (intAt(vp().channelState, c) != kPrepared || !p) return;
  // Loop count 0 (endless) becomes -1 for setLoopCount.
  p->setLoopCount(loops == 0 ? -1 : loops);
  // Master and sound volumes are percentages multiplied with integer division: master 80 and
  // volume 50 give 80 x 50 x 100 / 10000 = 40.
  if (!setPlayerVolume(p, vp().masterVolume * volume * 100 / 10000)) return;
  p->start();
  if (hasPendingException()) return;
  VtLibPlayer_Statics& s = vp();
  setIntAt(s.channelState, c, kPlaying);
  setIntAt(s.channelVolume, c, volume);
  setIntAt(s.channelLoops, c, loops);
  setIntAt(s.channelPriority, c, priority);
  setIntAt(s.channelSound, c, sound);
}

void VtLibPlayer::stopChannel(int32_t c) {
  if (!isChannel(c)) return;
  if (javax_microedition_media_Player* p = channelPlayer(c)) p->stop();
  if (hasPendingException()) return;
  // The Player stays on the channel, so a later play of the same sound starts it again without a
  // new prepare.
  setIntAt(vp().channelState, c, kPrepared);
}

void VtLibPlayer::pauseChannel(int32_t c) {
  if (!isChannel(c) || intAt(vp().channelState, c) != kPlaying) return;
  if (javax_microedition_media_Player* p = channelPlayer(c)) p->stop();
  if (hasPendingException()) return;
  setIntAt(vp().channelState, c, kPaused);
}

void VtLibPlayer::resumeChannel(int32_t c) {
  if (!isChannel(c) || intAt(vp().channelState, c) != kPaused) return;
  if (javax_microedition_media_Player* p = channelPlayer(c)) p->start();
  if (hasPendingException()) return;
  setIntAt(vp().channelState, c, kPlaying);
}

void VtLibPlayer::releaseChannel(int32_t c) {
  if (!isChannel(c)) return;
  VtLibPlayer_Statics& s = vp();
  Object* player = objectAt(s.channelPlayer, c);
  if (javax_microedition_media_Player* p = playerOf(player)) {
    p->stop();
    // A Player that is the sound's load-time Player is only stopped and kept for reuse; one made
    // for the channel is closed.
    if (objectIfAny(s.soundPlayer, intAt(s.channelSound, c)) != player) p->close();
    if (hasPendingException()) return;
  }
  setObjectAt(s.channelPlayer, c, nullptr);
  setIntAt(s.channelState, c, kReleased);
  setIntAt(s.channelSound, c, -1);
}

int32_t VtLibPlayer::currentSound(int32_t c) { return isChannel(c) ? intAt(vp().channelSound, c) : -1; }

bool VtLibPlayer::isChannelPlaying(int32_t c) {
  if (!isChannel(c)) return false;
  javax_microedition_media_Player* p = channelPlayer(c);
  return p && p->getState() == media::kStarted;
}

// ---- The thread ----------------------------------------------------------------------

void VtLibPlayer::updateChannels() {
  VtLibPlayer_Statics& s = vp();
  // The updating flag turns away a turn begun while another is in progress.
  if (!s.initialised || s.updating) return;
  s.updating = true;
  for (int32_t c = 0; c < s.channelCount; ++c) {
    IntArray* scratch = s.scratchCommand;
    dequeue(c, scratch);
    // The ring may have entries while the channel still records playing but its Player is no
    // longer started, for example after its clip ended. Then the state falls back to prepared
    // before the commands run.
    if (intAt(scratch, SoundCommand::kFields) > 0 && intAt(s.channelState, c) == kPlaying && !isChannelPlaying(c)) {
      setIntAt(s.channelState, c, kPrepared);
    }
    while (intAt(s.scratchCommand, SoundCommand::kFields) >= 1) {
      int32_t entry[SoundCommand::kFields];
      for (int32_t f = 0; f < SoundCommand::kFields; ++f) entry[f] = intAt(s.scratchCommand, f);
      SoundCommand::run(kCommandHandlers, c, entry);
      // An Exception is cleared after each command, so one failing command does not end the turn;
      // any other pending throwable ends it, with updating reset.
      catchException();
      if (hasPendingException()) {
        s.updating = false;
        return;
      }
      dequeue(c, s.scratchCommand);
    }
  }
  s.updating = false;
}

void VtLibPlayer::run() {
  while (vp().initialised && vp().soundThread) {
    updateChannels();
    if (hasPendingException()) return;
    java_lang_Thread::sleep(66);
    // An Exception from the sleep is cleared and the loop goes on.
    catchException();
    if (hasPendingException()) return;
  }
}

void VtLibPlayer::ensureThread() {
  if (!vp().initialised) return;
  java_lang_Thread* thread = vp().soundThread;
  if (thread && !thread->isAlive()) thread->start();
}

void VtLibPlayer::stopAll() {
  if (!vp().initialised) return;
  for (int32_t c = 0; c < vp().channelCount; ++c) queueStop(c);
  // While the game is paused, the queued stops run at once instead of waiting for the thread's
  // next turn.
  if (gamePaused()) updateChannels();
}
