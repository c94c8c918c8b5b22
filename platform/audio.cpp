// The wave-out stand-in: streams, their buffer queues and the notifier
// thread that delivers the completion callbacks. The backends (headless,
// SDL2) play the streams forward through pullStream.
#include "platform/audio.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/audio_headless.h"
#include "platform/audio_mixer.h"
#include "platform/backend.h"
#include "platform/volume.h"

namespace platform {
namespace {

// Delivers callbacks in the order they were posted, one at a time, on its
// own thread. Lock order: audioLock before the notifier's own lock; no
// callback runs under either.
class Notifier {
 public:
  // The worker thread starts in the initialiser list, so it can run before the later members are
  // assigned their defaults; run() locks m_mutex before it reads any of them.
  Notifier() : m_thread([this] { run(); }) {}

  // Under audioLock. Gives the message's sequence number.
  uint64_t post(WaveOutStream* stream, uint32_t message, uintptr_t param1) {
    // The callback and instance are copied into the message now, so delivery uses the values the
    // stream had when the buffer finished.
    std::lock_guard<std::mutex> g(m_mutex);
    uint64_t seq = m_nextSeq++;
    m_queue.push_back({stream, stream->callback, message, stream->instance, param1, seq});
    // Only the worker thread waits on m_wake, so a single wake-up is enough.
    m_wake.notify_one();
    return seq;
  }

  // Forgets the stream's undelivered messages.
  void drop(WaveOutStream* stream) {
    std::lock_guard<std::mutex> g(m_mutex);
    m_queue.erase(std::remove_if(m_queue.begin(), m_queue.end(), [&](const Message& m) { return m.stream == stream; }),
                  m_queue.end());
    // Wakes waitDelivered callers: once the dropped messages are gone, the queue may be empty with
    // nothing in flight, which also ends their wait.
    m_done.notify_all();
  }

  // Until the message seq (and every one before it) has been delivered.
  void waitDelivered(uint64_t seq) {
    // A callback that waited here for its own delivery would never return, so calls made from
    // inside a callback skip the wait.
    if (onNotifierThread()) return;
    std::unique_lock<std::mutex> g(m_mutex);
    // The second condition covers sequence numbers that drop() removed: they are never delivered,
    // so m_delivered alone could stay below seq forever.
    m_done.wait(g, [&] { return m_delivered >= seq || (m_queue.empty() && !m_inFlight); });
  }

  // Until no callback of the stream is running.
  void waitIdle(WaveOutStream* stream) {
    if (onNotifierThread()) return;
    std::unique_lock<std::mutex> g(m_mutex);
    // Used by close: a callback that was already popped can still be running after drop(), and the
    // stream must not be freed under it.
    m_done.wait(g, [&] { return m_inFlight != stream; });
  }

  void flush() {
    uint64_t last;
    {
      std::lock_guard<std::mutex> g(m_mutex);
      // With nothing posted yet this is 0, and the wait ends at once because m_delivered starts at
      // 0.
      last = m_nextSeq - 1;
    }
    waitDelivered(last);
  }

  bool onNotifierThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

 private:
  struct Message {
    WaveOutStream* stream;
    WaveOutCallback callback;
    uint32_t message;
    uintptr_t instance;
    uintptr_t param1;
    uint64_t seq;
  };

  void run() {
    std::unique_lock<std::mutex> g(m_mutex);
    for (;;) {
      m_wake.wait(g, [&] { return !m_queue.empty(); });
      Message m = m_queue.front();
      m_queue.pop_front();
      // m_inFlight lets waitIdle see a callback that is already off the queue but still running.
      m_inFlight = m.stream;
      // The lock is released during the callback so that post, drop and the callback's own
      // wave-out calls do not wait on this thread.
      g.unlock();
      if (m.callback) m.callback(m.stream, m.message, m.instance, m.param1, 0);
      g.lock();
      m_inFlight = nullptr;
      // Messages are delivered in sequence order, so storing this number also marks every earlier
      // message as delivered.
      m_delivered = m.seq;
      m_done.notify_all();
    }
  }

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::condition_variable m_done;
  std::deque<Message> m_queue;
  uint64_t m_nextSeq = 1;
  uint64_t m_delivered = 0;
  WaveOutStream* m_inFlight = nullptr;
  std::thread m_thread;  // runs for the life of the process
};

Notifier& notifier() {
  // The object is never deleted, so its thread is never joined during static destruction.
  static Notifier* n = new Notifier;  // never destroyed: its thread lives until exit
  return *n;
}

std::vector<WaveOutStream*>& streams() {
  // The open-stream list is heap-allocated and never freed. Its order is the order the streams
  // were opened, and openStreamAt indexes into it.
  static auto* s = new std::vector<WaveOutStream*>;
  return *s;
}

std::mutex g_selectMutex;
AudioBackend* g_backend = nullptr;

// The backend for a new stream: chosen again whenever no stream is open.
AudioBackend* selectBackend() {
  // Lock order: g_selectMutex first, then audioLock. activate and shutdown run outside audioLock,
  // as the backend hooks require.
  std::lock_guard<std::mutex> sel(g_selectMutex);
  AudioBackend* wanted = audioBackend() == Backend::Headless ? headlessAudioBackend() : sdlAudioBackend();
  if (wanted == g_backend) {
    // activate is called again even when the backend stays the same, so the backend can reopen its
    // output before each open.
    wanted->activate();
    return wanted;
  }
  AudioBackend* old;
  {
    std::lock_guard<std::mutex> g(audioLock());
    // While any stream is open, the current backend is kept even if audioBackend() now names
    // another one, and it is not activated again.
    if (!streams().empty()) return g_backend;
    old = g_backend;
    g_backend = wanted;
  }
  if (old) old->shutdown();
  wanted->activate();
  return wanted;
}


// A handle is valid only while it is in the open list. A closed handle fails here instead of being
// dereferenced. The caller holds audioLock.
bool validLocked(WaveOutHandle h) {
  auto& s = streams();
  return h && std::find(s.begin(), s.end(), h) != s.end();
}

// Example: 44100 Hz stereo at 16 bits needs blockAlign 2×16/8 = 4 and avgBytesPerSec 44100×4 =
// 176400; any other value is rejected.
bool formatPlayable(const WaveFormat* f) {
  if (!f || f->formatTag != kWaveFormatPcm) return false;
  if (f->channels < 1 || f->channels > 2) return false;
  if (f->bitsPerSample != 8 && f->bitsPerSample != 16) return false;
  if (f->samplesPerSec < 1000 || f->samplesPerSec > 192000) return false;
  if (f->blockAlign != f->channels * f->bitsPerSample / 8) return false;
  return f->avgBytesPerSec == f->samplesPerSec * f->blockAlign;
}

// The head buffer is finished: done flag, message, next buffer.
void finishHead(WaveOutStream* s) {
  WaveHeader* h = s->queue.front();
  s->queue.pop_front();
  // Clearing the in-queue flag lets the caller unprepare or write the buffer again once its done
  // message arrives.
  h->flags = (h->flags & ~kHeaderInQueue) | kHeaderDone;
  // The sequence number is stored so waveOutReset can wait until this message has been delivered.
  s->lastPosted = notifier().post(s, kWaveOutDone, reinterpret_cast<uintptr_t>(h));
  // The next buffer starts at offset 0, and a roundsLeft of 0 makes pullStream take its loop count
  // from roundsOf again.
  s->offset = 0;
  s->roundsLeft = 0;
}

uint32_t roundsOf(const WaveHeader* h) {
  // The loop count applies only when both loop flags are set. A count of 0 plays the buffer once,
  // as does a buffer without both flags.
  bool looped = (h->flags & (kHeaderBeginLoop | kHeaderEndLoop)) == (kHeaderBeginLoop | kHeaderEndLoop);
  return looped && h->loops > 0 ? h->loops : 1;
}

}  // namespace

std::mutex& audioLock() {
  static auto* m = new std::mutex;
  return *m;
}

// Before any backend has been selected, the headless backend answers.
AudioBackend* activeAudioBackend() { return g_backend ? g_backend : headlessAudioBackend(); }

size_t openStreamCount() { return streams().size(); }
WaveOutStream* openStreamAt(size_t i) { return streams()[i]; }

size_t pullStream(WaveOutStream* s, uint8_t* out, size_t maxBytes) {
  size_t block = s->format.blockAlign;
  // Only whole blocks are played. Example: maxBytes 1001 with blockAlign 4 plays at most 1000.
  maxBytes -= maxBytes % block;
  size_t done = 0;
  while (!s->paused && !s->queue.empty()) {
    WaveHeader* h = s->queue.front();
    // roundsLeft is 0 only when the head has not started yet. Example: loops 3 sets it to 3, and
    // the buffer finishes after its third round ends.
    if (s->roundsLeft == 0) s->roundsLeft = roundsOf(h);
    // A buffer with no data, or shorter than one block, counts as length 0.
    uint32_t length = h->data ? h->bufferLength - h->bufferLength % block : 0;
    if (s->offset >= length) {  // a round has ended (a buffer is done as soon as its last round ends)
      // An empty buffer finishes at once, whatever its loop count. Otherwise its rounds would each
      // end immediately and never play a byte.
      if (--s->roundsLeft == 0 || length == 0) {
        finishHead(s);
      } else {
        s->offset = 0;
      }
      continue;
    }
    // This check comes after the round-end check, so a buffer that ends exactly at maxBytes is
    // finished and posted in the same call.
    if (done >= maxBytes) break;
    size_t n = std::min<size_t>(maxBytes - done, length - s->offset);
    if (out) std::memcpy(out + done, h->data + s->offset, n);
    s->offset += static_cast<uint32_t>(n);
    s->bytesPlayed += n;
    done += n;
  }
  return done;
}

size_t bytesForMillis(const WaveOutStream* s, uint32_t ms, uint64_t& carry) {
  // bytes = ms x avgBytesPerSec x rate / 65536 / 1000, with the remainder kept.
  uint64_t scaled = static_cast<uint64_t>(ms) * s->format.avgBytesPerSec * s->rate + carry;
  constexpr uint64_t kDiv = 65536ull * 1000ull;
  // Example: 1 ms at 88200 bytes/s and rate 0x10000 gives 5780275200 / 65536000 = 88 bytes, and
  // carry keeps the 0.2 byte as 13107200.
  uint64_t bytes = scaled / kDiv;
  carry = scaled % kDiv;
  uint64_t block = s->format.blockAlign;
  // A partial block is pushed back into carry rather than lost, so later calls still add up to the
  // full rate.
  carry += (bytes % block) * kDiv;
  bytes -= bytes % block;
  return static_cast<size_t>(bytes);
}

uint32_t waveOutDeviceCount() {
  AudioBackend* b = selectBackend();
  std::lock_guard<std::mutex> g(audioLock());
  return b->deviceCount();
}

uint32_t waveOutCapabilities(uint32_t device, WaveOutCaps* caps, uint32_t size) {
  AudioBackend* b = selectBackend();
  std::lock_guard<std::mutex> g(audioLock());
  if (device >= b->deviceCount()) return kWaveBadDevice;
  if (!caps || size < sizeof(WaveOutCaps)) return kWaveInvalidParam;
  std::memset(caps, 0, sizeof *caps);
  const char* name = "Nightfold wave out";
  // The memset leaves the 32nd character as the terminator, because at most 31 characters are
  // copied.
  for (size_t i = 0; name[i] && i < 31; ++i) caps->productName[i] = static_cast<char16_t>(name[i]);
  caps->formats = 0xFFF;
  caps->channels = 2;
  caps->support = kCapsPlaybackRate | (b->volumeSupported() ? kCapsVolume | kCapsLeftRightVolume : 0);
  return kWaveOk;
}

uint32_t waveOutOpen(WaveOutHandle* handle, uint32_t device, const WaveFormat* format, WaveOutCallback callback,
                     uintptr_t instance) {
  if (!handle) return kWaveInvalidParam;
  *handle = nullptr;
  // The gate is passed before selectBackend and before audioLock is taken, so a held open blocks
  // no other audio call.
  if (audioBackend() == Backend::Headless) headless_audio::passOpenGate();
  AudioBackend* b = selectBackend();
  std::lock_guard<std::mutex> g(audioLock());
  if (device >= b->deviceCount()) return kWaveBadDevice;
  if (!formatPlayable(format)) return kWaveBadFormat;
  auto* s = new (std::nothrow) WaveOutStream;
  if (!s) return kWaveNoMemory;
  s->format = *format;
  s->callback = callback;
  s->instance = instance;
  streams().push_back(s);
  b->opened(s);
  *handle = s;
  return kWaveOk;
}

uint32_t waveOutPrepareHeader(WaveOutHandle handle, WaveHeader* header, uint32_t size) {
  std::lock_guard<std::mutex> g(audioLock());
  if (!validLocked(handle)) return kWaveInvalidHandle;
  if (!header || size < sizeof(WaveHeader)) return kWaveInvalidParam;
  header->flags |= kHeaderPrepared;
  return kWaveOk;
}

uint32_t waveOutUnprepareHeader(WaveOutHandle handle, WaveHeader* header, uint32_t size) {
  std::lock_guard<std::mutex> g(audioLock());
  if (!validLocked(handle)) return kWaveInvalidHandle;
  if (!header || size < sizeof(WaveHeader)) return kWaveInvalidParam;
  // A buffer still queued cannot be unprepared. It has to finish, or be dropped by reset, first.
  if (header->flags & kHeaderInQueue) return kWaveStillPlaying;
  header->flags &= ~kHeaderPrepared;
  return kWaveOk;
}

uint32_t waveOutWrite(WaveOutHandle handle, WaveHeader* header, uint32_t size) {
  std::lock_guard<std::mutex> g(audioLock());
  if (!validLocked(handle)) return kWaveInvalidHandle;
  if (!header || size < sizeof(WaveHeader)) return kWaveInvalidParam;
  if (!(header->flags & kHeaderPrepared)) return kWaveUnprepared;
  // Writing a buffer that is already queued is refused, so each header appears in at most one
  // queue.
  if (header->flags & kHeaderInQueue) return kWaveStillPlaying;
  // The done flag is cleared so the caller can wait for this playback's done flag.
  header->flags = (header->flags & ~kHeaderDone) | kHeaderInQueue;
  handle->queue.push_back(header);
  activeAudioBackend()->written(handle, header);
  return kWaveOk;
}

uint32_t waveOutPause(WaveOutHandle handle) {
  std::lock_guard<std::mutex> g(audioLock());
  if (!validLocked(handle)) return kWaveInvalidHandle;
  handle->paused = true;
  return kWaveOk;
}

uint32_t waveOutRestart(WaveOutHandle handle) {
  std::lock_guard<std::mutex> g(audioLock());
  if (!validLocked(handle)) return kWaveInvalidHandle;
  handle->paused = false;
  return kWaveOk;
}

uint32_t waveOutReset(WaveOutHandle handle) {
  uint64_t last;
  {
    std::lock_guard<std::mutex> g(audioLock());
    if (!validLocked(handle)) return kWaveInvalidHandle;
    while (!handle->queue.empty()) finishHead(handle);
    handle->paused = false;
    handle->bytesPlayed = 0;
    activeAudioBackend()->reset(handle);
    last = handle->lastPosted;
  }
  // The wait happens outside audioLock: callbacks may call wave-out functions, which lock
  // audioLock, and waiting while holding it would block them.
  notifier().waitDelivered(last);
  return kWaveOk;
}

uint32_t waveOutClose(WaveOutHandle handle) {
  {
    std::lock_guard<std::mutex> g(audioLock());
    if (!validLocked(handle)) return kWaveInvalidHandle;
    // Buffers must be reset or finish before a close succeeds. The stream stays open when this
    // returns.
    if (!handle->queue.empty()) return kWaveStillPlaying;
    activeAudioBackend()->closing(handle);
    auto& s = streams();
    // Once erased, the handle fails validLocked everywhere, and the backends no longer reach the
    // stream through forEachStream.
    s.erase(std::find(s.begin(), s.end(), handle));
    notifier().drop(handle);
  }
  // The stream is deleted only after any callback of it that was already running has returned.
  notifier().waitIdle(handle);
  delete handle;
  return kWaveOk;
}

uint32_t waveOutGetVolume(WaveOutHandle handle, uint32_t* volume) {
  if (!volume) return kWaveInvalidParam;
  if (!handle) {
    *volume = masterVolume();
    return kWaveOk;
  }
  std::lock_guard<std::mutex> g(audioLock());
  if (!validLocked(handle)) return kWaveInvalidHandle;
  // When the backend reports no volume control, both volume calls on a stream fail with
  // kWaveError. The master volume still works.
  if (!activeAudioBackend()->volumeSupported()) return kWaveError;
  *volume = handle->volume;
  return kWaveOk;
}

uint32_t waveOutSetVolume(WaveOutHandle handle, uint32_t volume) {
  if (!handle) {
    setMasterVolume(volume);
    return kWaveOk;
  }
  std::lock_guard<std::mutex> g(audioLock());
  if (!validLocked(handle)) return kWaveInvalidHandle;
  if (!activeAudioBackend()->volumeSupported()) return kWaveError;
  handle->volume = volume;
  activeAudioBackend()->volumeChanged(handle);
  return kWaveOk;
}

uint32_t waveOutGetPlaybackRate(WaveOutHandle handle, uint32_t* rate) {
  std::lock_guard<std::mutex> g(audioLock());
  if (!validLocked(handle)) return kWaveInvalidHandle;
  if (!rate) return kWaveInvalidParam;
  *rate = handle->rate;
  return kWaveOk;
}

uint32_t waveOutSetPlaybackRate(WaveOutHandle handle, uint32_t rate) {
  std::lock_guard<std::mutex> g(audioLock());
  if (!validLocked(handle)) return kWaveInvalidHandle;
  // The rate is 16.16 fixed point, so 0x2000 is 1/8 speed and 0x80000 is 8 times speed.
  if (rate < 0x2000 || rate > 0x80000) return kWaveInvalidParam;
  handle->rate = rate;
  activeAudioBackend()->rateChanged(handle);
  return kWaveOk;
}

uint32_t waveOutGetPosition(WaveOutHandle handle, WaveTime* time, uint32_t size) {
  std::lock_guard<std::mutex> g(audioLock());
  if (!validLocked(handle)) return kWaveInvalidHandle;
  if (!time || size < sizeof(WaveTime)) return kWaveInvalidParam;
  uint64_t bytes = handle->bytesPlayed;
  switch (time->type) {
    case kTimeMs:
      // Example: 176400 bytes at 176400 bytes/s gives 1000 ms. The result is cut to 32 bits.
      time->value = static_cast<uint32_t>(bytes * 1000 / handle->format.avgBytesPerSec);
      break;
    case kTimeSamples:
      time->value = static_cast<uint32_t>(bytes / handle->format.blockAlign);
      break;
    default:
      // A type that is not supported is answered in bytes, and the type field is rewritten to say
      // so.
      time->type = kTimeBytes;
      time->value = static_cast<uint32_t>(bytes);
      break;
  }
  return kWaveOk;
}

void waveOutFlushCallbacks() { notifier().flush(); }

}  // namespace platform
