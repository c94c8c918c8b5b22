#include "game/framework/PlayerSound.h"

#include <chrono>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/constants.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "core/threads.h"
#include "device/io/java_io_ByteArrayInputStream.h"
#include "device/media/javax_microedition_media_Manager.h"
#include "device/media/media_interfaces.h"
#include "game/framework/CGame.h"
#include "game/framework/SoundCommand.h"
#include "platform/lock.h"
#include "platform/wake_signal.h"

using namespace soundsupport;

namespace {

PlayerSound_Statics& ps() { return getStaticClass()->PlayerSound; }

platform::RecursiveLock g_soundLock;

// The module's lock for the lifetime of the guard (see PlayerSound.h).
class SoundLock {
 public:
  SoundLock() { enterParkedIfTaken(g_soundLock); }
  ~SoundLock() { g_soundLock.leave(); }
  SoundLock(const SoundLock&) = delete;
  SoundLock& operator=(const SoundLock&) = delete;
};

SoundCommandRings rings() {
  PlayerSound_Statics& s = ps();
  return SoundCommandRings(s.commandQueue, s.queueHead, s.queueCount, "PlayerSound");
}

// Whether c names a channel of the initialised module.
bool isChannel(int32_t c) { return ps().initialised && c >= 0 && c < ps().channelCount; }

bool isSound(int32_t i) { return i >= 0 && i < ps().soundCount; }

// Whether a players-at-load switch covers sound i: its Player is made when
// its data is loaded and kept.
bool playerMadeAtLoad(int32_t i) {
  const VtLibConfiguration_Statics& c = config();
  return c.soundPlayersAtLoad || (c.soundLongPlayersAtLoad && i >= PlayerSound::kFirstLongSound);
}

bool anyPlayersAtLoad() { return config().soundPlayersAtLoad || config().soundLongPlayersAtLoad; }

// Told when a command is queued and when the thread is to end. While the
// rings are empty the thread's turns do nothing, so it waits for this
// instead (at most kIdleWaitMs at a time).
constexpr uint32_t kIdleWaitMs = 1000;
platform::WakeSignal& commandSignal() {
  static auto* signal = new platform::WakeSignal;
  return *signal;
}

// The thread runs on and every ring is empty.
bool nothingQueued() {
  SoundLock lock;
  PlayerSound_Statics& s = ps();
  if (!s.soundThread) return false;
  for (int32_t c = 0; s.initialised && c < s.channelCount; ++c) {
    if (rings().count(c) > 0) return false;
  }
  return true;
}

int64_t steadyMillis() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The sleep after a turn. With nothing queued the thread first waits until
// a command is; then it sleeps on to its next turn, so that the turns keep
// the period they would have had turn by turn.
int64_t sleepAfterTurn(int64_t period) {
  platform::WakeSignal& signal = commandSignal();
  const int64_t start = steadyMillis();
  for (;;) {
    const uint64_t seen = signal.sequence();
    if (!nothingQueued()) break;
    waitParked(signal, seen, kIdleWaitMs);
  }
  return period > 0 ? period - (steadyMillis() - start) % period : period;
}

javax_microedition_media_Player* channelPlayer(int32_t c) { return playerOf(objectAt(ps().channelPlayer, c)); }

// Under the lock: inits so far (a second init makes the channels and rings
// anew), and the direct stops of each channel.
constexpr int32_t kMaxChannels = 2;
uint32_t g_initCount = 0;
uint32_t g_stopCount[kMaxChannels] = {};

// The commands that run whole under the lock; prepare and play run in
// steps (runPrepare).
const SoundCommand::Handler kCommandHandlers[] = {
    nullptr,
    nullptr,
    [](int32_t c, const int32_t*) { PlayerSound::releaseChannel(c); },
    nullptr,
    [](int32_t c, const int32_t*) { PlayerSound::stopSound(c); },
    [](int32_t c, const int32_t*) { PlayerSound::pauseChannel(c); },
    [](int32_t c, const int32_t*) { PlayerSound::resumeChannel(c); },
};

// A channel's prepare whose new Player is made ready without the lock (an
// Ogg Player decodes its whole clip at realize): begun under the lock, then
// the Player is made and realized, then published under the lock again.
// Whatever the game thread asks meanwhile comes after the command: a direct
// stop stops what the command leaves, and a second init drops it.
struct PendingPrepare {
  int32_t channel;
  int32_t sound;
  Object* player;    // the sound's kept Player, or the one made from data
  ByteArray* data;   // the sound's bytes when a new Player is made of them
  bool own;          // made for this prepare: closed when never published
  bool failed;       // making it ready left an exception pending
  uint32_t initCount;
  uint32_t stopCount;
};

bool isCurrentChannel(const PendingPrepare& step) {
  return step.initCount == g_initCount && isChannel(step.channel);
}

// Under the lock: steps 1 to 4 of a prepare of sound with priority on c.
// False when the channel keeps what it has, or has no Player to get (it is
// released then).
bool beginPrepare(int32_t c, int32_t sound, int32_t priority, PendingPrepare& step) {
  PlayerSound_Statics& s = ps();
  int32_t state = intAt(s.channelState, c);
  if (state == PlayerSound::kPlaying && intAt(s.channelPriority, c) < priority) return false;
  if (sound == intAt(s.channelSound, c) && state != PlayerSound::kReleased) return false;
  PlayerSound::releaseChannel(c);
  if (hasPendingException()) return false;
  step = PendingPrepare{c, sound, nullptr, nullptr, false, false, g_initCount, g_stopCount[c]};
  if (playerMadeAtLoad(sound)) {
    step.player = objectIfAny(s.soundPlayer, sound);
  } else {
    step.data = static_cast<ByteArray*>(objectIfAny(s.soundData, sound));
  }
  return step.player || step.data;
}

// Without the lock: the Player is made (when new), realized and prefetched
// as the switches ask. The decode runs as a safe region: collections on
// the other threads do not wait for it.
__attribute__((noinline)) void makeReady(PendingPrepare& step) {
  if (step.data) {
    step.player = PlayerSound::createPlayer(step.data);
    step.own = step.player != nullptr;
    step.data = nullptr;
    if (hasPendingException()) {
      step.failed = true;
      return;
    }
  }
  javax_microedition_media_Player* p = playerOf(step.player);
  if (!p) return;
  const bool realize = !config().soundRealizeAtLoad;
  const bool prefetch = !config().soundPrefetchAtLoad;
  runParkedWork([p, realize, prefetch] {
    if (realize) p->realize();
    if (prefetch) p->prefetch();
  });
}

// Under the lock: step 5 of the prepare, the Player becomes the channel's.
// False when the channel is not left prepared with it.
bool publishPrepared(PendingPrepare& step) {
  javax_microedition_media_Player* p = playerOf(step.player);
  if (!p) return false;
  if (step.failed || !isCurrentChannel(step)) {
    // Never the channel's: a Player of its own is not left open.
    if (step.own) p->close();
    return false;
  }
  PlayerSound_Statics& s = ps();
  setObjectAt(s.channelPlayer, step.channel, step.player);
  setIntAt(s.channelState, step.channel, PlayerSound::kPrepared);
  setIntAt(s.channelSound, step.channel, step.sound);
  return true;
}

// Under the lock: the play part of a play command on its prepared channel
// (steps 2 to 6 of a play). With stopped set a direct stop came while the
// Player was made ready: the channel ends as the play followed by that stop
// leaves it, without the Player being started.
void startPrepared(int32_t c, const int32_t* entry, bool stopped) {
  javax_microedition_media_Player* p = channelPlayer(c);
  if (intAt(ps().channelState, c) != PlayerSound::kPrepared || !p) return;
  int32_t sound = entry[SoundCommand::kSound];
  int32_t priority = entry[SoundCommand::kPriority];
  int32_t volume = entry[SoundCommand::kVolume];
  int32_t loops = entry[SoundCommand::kLoops];
  p->setLoopCount(loops == 0 ? -1 : loops);
  if (!setPlayerVolume(p, ps().masterVolume * volume / 100)) return;
  if (config().soundRewindOnStart) p->setMediaTime(0);
  if (hasPendingException()) return;
  java_lang_Thread::sleep(0);
  catchException();
  if (hasPendingException()) return;
  if (!stopped) {
    p->start();
    if (hasPendingException()) return;
  }
  PlayerSound_Statics& s = ps();
  setIntAt(s.channelState, c, PlayerSound::kPlaying);
  setIntAt(s.channelVolume, c, volume);
  setIntAt(s.channelLoops, c, loops);
  setIntAt(s.channelPriority, c, priority);
  setIntAt(s.channelSound, c, sound);
  if (config().soundTimedPlayback) setLongAt(s.channelStartTime, c, java_lang_System::currentTimeMillis());
  if (stopped) PlayerSound::stopSound(c);
}

// A prepare (play false) or play command of channel c with the given entry,
// taken when initCount inits had run.
void runPrepare(int32_t c, const int32_t* entry, bool play, uint32_t initCount) {
  PendingPrepare step{};
  {
    SoundLock lock;
    if (initCount != g_initCount || !isChannel(c)) return;
    if (!beginPrepare(c, entry[SoundCommand::kSound], entry[SoundCommand::kPriority], step)) {
      if (play && !hasPendingException()) startPrepared(c, entry, false);
      return;
    }
  }
  makeReady(step);
  SoundLock lock;
  bool stopped = isCurrentChannel(step) && g_stopCount[c] != step.stopCount;
  // An exception from making the Player stays pending and ends the command.
  if (!publishPrepared(step)) return;
  if (play) {
    startPrepared(c, entry, stopped);
  } else if (stopped) {
    PlayerSound::stopSound(c);
  }
}

// A prepare or play run directly on c's head entry (which stays queued).
void runHeadEntry(int32_t c, bool play) {
  int32_t entry[SoundCommand::kFields];
  uint32_t initCount;
  {
    SoundLock lock;
    if (!isChannel(c)) return;
    for (int32_t f = 0; f < SoundCommand::kFields; ++f) entry[f] = rings().peek(c, f);
    initCount = g_initCount;
  }
  runPrepare(c, entry, play, initCount);
}

}  // namespace

// ---- Object ------------------------------------------------------------------

void* PlayerSound::queryInterface(int32_t interfaceId) {
  return interfaceId == cid::java_lang_Runnable ? static_cast<java_lang_Runnable*>(this) : nullptr;
}

void PlayerSound::staticInit() {
  PlayerSound_Statics& s = ps();
  ByteArray* tags = newByteArray(3);
  Array::fillBytes(tags, {'R', 'M', 'O'});
  s.formatTags = tags;
  s.shortKind = 1;
  s.longKind = 2;
  s.masterVolume = 100;
}

// ---- Set-up ----------------------------------------------------------------------

void PlayerSound::init(int32_t n) {
  if (!config().soundEnabled) return;
  bool startThread = false;
  {
    SoundLock lock;
    PlayerSound_Statics& s = ps();
    // A second init: the channels of the first stop before they are dropped.
    if (s.initialised) {
      for (int32_t c = 0; c < s.channelCount; ++c) releaseChannel(c);
    }
    int32_t channels = config().soundSingleChannel ? 1 : 2;
    ++g_initCount;  // a prepare still running belongs to the channels of before
    s.initialised = false;
    s.channelCount = channels;
    s.channelPlayer = newObjectArray(classInfoById(cid::javax_microedition_media_Player), channels);
    s.channelSound = newIntArray(channels);
    s.channelQueuedSound = newIntArray(channels);
    s.channelPriority = newIntArray(channels);
    s.channelState = newIntArray(channels);
    s.channelVolume = newIntArray(channels);
    s.channelLoops = newIntArray(channels);
    s.commandQueue = newIntArray(channels * SoundCommand::kRingSize * SoundCommand::kFields);
    s.queueHead = newIntArray(channels);
    s.queueCount = newIntArray(channels);
    s.soundPlayer = anyPlayersAtLoad() ? newObjectArray(classInfoById(cid::javax_microedition_media_Player), n)
                                       : nullptr;
    s.soundData = newObjectArray(nullptr, n);
    s.soundKind = newIntArray(n);
    if (config().soundTimedPlayback) {
      s.loopLength = newIntArray(n);
      s.channelStartTime = newLongArray(channels);
    }
    s.soundCount = n;
    s.masterVolume = 100;
    s.initialised = true;
    if (config().soundThreadEnabled) {
      java_lang_Thread* running = s.soundThread;
      startThread = !running || !running->isAlive();
    }
  }
  if (!startThread) return;
  PlayerSound* runner = newInstance<PlayerSound>();
  auto* thread = rawNew<java_lang_Thread>();
  if (!runner || !thread) return;
  thread->constructRunnable(runner);
  {
    SoundLock lock;
    ps().runner = runner;
    ps().soundThread = thread;
  }
  thread->start();
}

void PlayerSound::stopThread() {
  java_lang_Thread* thread;
  {
    SoundLock lock;
    thread = ps().soundThread;
    ps().soundThread = nullptr;
  }
  commandSignal().notify();
  if (thread) thread->join();
}

// ---- Sound data ----------------------------------------------------------------

int32_t PlayerSound::soundTypeOf(ByteArray* data) {
  if (isNullOrCollected(data) || data->length < 4) return kWave;
  ByteArray* tags = ps().formatTags;
  int32_t first = Array::getByte(data, 0);
  int32_t n = isNullOrCollected(tags) ? 0 : tags->length;
  for (int32_t k = 0; k < n; ++k) {
    if (Array::getByte(tags, k) == first) return k;
  }
  return kWave;
}

Object* PlayerSound::createPlayer(ByteArray* data) {
  if (isNullOrCollected(data)) {
    throwNew<java_lang_NullPointerException>();
    return nullptr;
  }
  int32_t type = soundTypeOf(data);
  // Content types: constants 2 (WAVE), 4 (MIDI), 6 (Ogg); 1 for anything else.
  String* contentType = getStringConstant(type >= kWave && type <= kOgg ? 2 + 2 * type : 1);
  CGame::printLine(getStringConstant(3 + 2 * type));
  auto* stream = newInstance<java_io_ByteArrayInputStream>(data);
  if (!stream) return nullptr;
  return javax_microedition_media_Manager::createPlayer(stream, contentType);
}

void PlayerSound::loadSound(ByteArray* data, int32_t kind, int32_t i) {
  SoundLock lock;
  if (!ps().initialised || !isSound(i)) return;
  setObjectAt(ps().soundData, i, data);
  setIntAt(ps().soundKind, i, kind);
  if (!playerMadeAtLoad(i)) return;
  Object* player = createPlayer(data);
  if (hasPendingException()) return;
  // Re-read the table: the player's allocations may have run a collection.
  setObjectAt(ps().soundPlayer, i, player);
  javax_microedition_media_Player* p = playerOf(player);
  if (!p || !config().soundRealizeAtLoad) return;
  p->realize();
  if (hasPendingException()) return;
  if (config().soundPrefetchAtLoad) p->prefetch();
}

void PlayerSound::loadSoundData(int32_t i) {
  if (i < 0 || !config().soundEnabled) return;
  ByteArray* data;
  {
    SoundLock lock;
    if (!ps().initialised || !isSound(i)) return;
    if (playerMadeAtLoad(i) && objectAt(ps().soundPlayer, i)) return;
    data = static_cast<ByteArray*>(objectIfAny(ps().packData, i));
  }
  if (isNullOrCollected(data) || data->length < kMinClipBytes) return;
  loadSound(data, i < kFirstLongSound ? ps().shortKind : ps().longKind, i);
}

void PlayerSound::unloadSound(int32_t i) {
  if (config().soundLongPlayersAtLoad && i >= kFirstLongSound) return;
  {
    SoundLock lock;
    if (!ps().initialised || !isSound(i) || !objectAt(ps().soundData, i)) return;
    setObjectAt(ps().soundData, i, nullptr);
    if (config().soundPlayersAtLoad) setObjectAt(ps().soundPlayer, i, nullptr);
  }
  java_lang_System::gc();
}

// ---- Requests --------------------------------------------------------------------

void PlayerSound::queuePlay(int32_t channel, int32_t sound, int32_t loops, int32_t volume, int32_t priority) {
  if (!config().soundEnabled || sound < 0 || volume == 0) return;
  SoundLock lock;
  auto* packed = static_cast<ByteArray*>(objectIfAny(ps().packData, sound));
  if (packed && packed->length < kMinClipBytes) return;
  // A sound the module does not have is dropped (as an index error would).
  if (!isChannel(channel) || !isSound(sound)) return;
  setIntAt(ps().channelQueuedSound, channel, sound);
  enqueue(channel, SoundCommand::kPlay, sound, priority, volume, loops);
}

void PlayerSound::stopSound(int32_t c) {
  SoundLock lock;
  if (!isChannel(c)) return;
  // Also stops what a prepare running now leaves on the channel.
  if (c < kMaxChannels) ++g_stopCount[c];
  if (javax_microedition_media_Player* p = channelPlayer(c)) {
    p->stop();
    if (hasPendingException()) return;
    setIntAt(ps().channelState, c, kPrepared);
    if (config().soundReleaseOnStop) releaseChannel(c);
    if (config().soundTimedPlayback) setLongAt(ps().channelStartTime, c, 0);
  }
}

void PlayerSound::stopAllSounds() {
  SoundLock lock;
  for (int32_t c = 0; c < ps().channelCount && config().soundEnabled; ++c) {
    stopSound(c);
    if (hasPendingException()) return;
  }
}

bool PlayerSound::isSoundPlaying(int32_t c) {
  if (!config().soundEnabled) return false;
  SoundLock lock;
  if (!isChannel(c)) return false;
  javax_microedition_media_Player* p = channelPlayer(c);
  if (!p) return false;
  if (config().soundTimedPlayback) {
    int32_t sound = intAt(ps().channelSound, c);
    if (sound < 0) return false;
    int64_t elapsed = java_lang_System::currentTimeMillis() - longAt(ps().channelStartTime, c);
    int64_t length = static_cast<int64_t>(intAt(ps().channelLoops, c)) * intAt(ps().loopLength, sound);
    return elapsed <= length;
  }
  return p->getState() == media::kStarted;
}

int32_t PlayerSound::currentSound(int32_t c) {
  SoundLock lock;
  if (!isChannel(c)) return -1;
  return intAt(ps().channelSound, c);
}

// ---- Rings -------------------------------------------------------------------------

void PlayerSound::enqueue(int32_t c, int32_t command, int32_t sound, int32_t priority, int32_t volume,
                          int32_t loops) {
  SoundLock lock;
  if (!ps().initialised) return;
  rings().enqueue(c, command, sound, priority, volume, loops);
  commandSignal().notify();
}

void PlayerSound::dequeue(int32_t c) {
  SoundLock lock;
  rings().dequeue(c, nullptr);
}

int32_t PlayerSound::queuePeek(int32_t c, int32_t field) {
  SoundLock lock;
  return rings().peek(c, field);
}

void PlayerSound::processQueue() {
  for (int32_t c = 0;; ++c) {
    {
      SoundLock lock;
      if (!ps().initialised || c >= ps().channelCount) return;
      // A finished sound is noticed only when a new command waits.
      if (rings().count(c) > 0 && intAt(ps().channelState, c) == kPlaying) {
        bool playing = isSoundPlaying(c);
        if (catchException()) playing = false;
        if (!playing) setIntAt(ps().channelState, c, kPrepared);
      }
    }
    for (;;) {
      int32_t entry[SoundCommand::kFields];
      uint32_t initCount;
      {
        SoundLock lock;
        if (!ps().initialised || rings().count(c) < 1) break;
        // Taken off the ring before it runs: a command queued while it runs
        // comes after it and cannot cancel it half-way.
        rings().dequeue(c, entry);
        initCount = g_initCount;
        SoundCommand::run(kCommandHandlers, c, entry);
      }
      int32_t command = entry[SoundCommand::kCommand];
      if (command == SoundCommand::kPrepare || command == SoundCommand::kPlay) {
        runPrepare(c, entry, command == SoundCommand::kPlay, initCount);
      }
      // A failed command is dropped like a finished one; anything but an
      // Exception ends the turn (and the thread).
      catchException();
      if (hasPendingException()) return;
    }
  }
}

// ---- Queued commands ---------------------------------------------------------------

// Run directly, on the channel's head entry (which stays queued).
void PlayerSound::prepareSound(int32_t c) { runHeadEntry(c, false); }

void PlayerSound::startSound(int32_t c) { runHeadEntry(c, true); }

void PlayerSound::releaseChannel(int32_t c) {
  if (!config().soundEnabled) return;
  {
    SoundLock lock;
    if (!isChannel(c)) return;
    if (javax_microedition_media_Player* p = channelPlayer(c)) {
      p->stop();
      if (!config().soundPrefetchAtLoad) p->deallocate();
      if (!anyPlayersAtLoad()) p->close();
      if (hasPendingException()) return;
      setObjectAt(ps().channelPlayer, c, nullptr);
      java_lang_System::gc();
    }
    setIntAt(ps().channelState, c, kReleased);
  }
}

void PlayerSound::pauseChannel(int32_t c) {
  SoundLock lock;
  if (!isChannel(c) || intAt(ps().channelState, c) != kPlaying) return;
  if (javax_microedition_media_Player* p = channelPlayer(c)) {
    p->stop();
    if (hasPendingException()) return;
    setIntAt(ps().channelState, c, kPaused);
  }
}

void PlayerSound::resumeChannel(int32_t c) {
  SoundLock lock;
  if (!isChannel(c) || intAt(ps().channelState, c) != kPaused) return;
  if (javax_microedition_media_Player* p = channelPlayer(c)) {
    p->start();
    if (hasPendingException()) return;
    setIntAt(ps().channelState, c, kPlaying);
  }
}

// ---- The sound thread ------------------------------------------------------------------

void PlayerSound::run() {
  for (;;) {
    {
      SoundLock lock;
      if (!ps().soundThread) return;
    }
    processQueue();
    if (hasPendingException()) return;
    int32_t fps = config().framesPerSecond;
    java_lang_Thread::sleep(sleepAfterTurn(fps > 0 ? 1000 / fps : 1000));
    catchException();
    if (hasPendingException()) return;
  }
}
