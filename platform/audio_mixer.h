#pragma once
// What the wave-out stand-in shares with its backends: the stream state,
// the one lock that guards every stream, and the pull that plays a stream
// forward. Only the audio backends include this.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>

#include "platform/audio.h"

namespace platform {

struct WaveOutStream {
  WaveFormat format;
  WaveOutCallback callback;
  uintptr_t instance;
  std::deque<WaveHeader*> queue;  // written, not yet done; the head plays
  uint32_t offset = 0;            // bytes of the head played in this round
  uint32_t roundsLeft = 0;        // rounds of the head still to play, this one included
  bool paused = false;
  uint32_t volume = 0xFFFFFFFFu;
  uint32_t rate = 0x10000;
  uint64_t bytesPlayed = 0;   // since open or the last reset
  uint64_t lastPosted = 0;    // sequence number of its newest callback
  int32_t captureIndex = -1;  // the headless capture's record
  void* backendData = nullptr;
};

// Guards every stream and the backends' own state.
std::mutex& audioLock();

// Under audioLock: plays the stream forward by up to maxBytes (whole
// blocks), copying them to out when out is not null. Finished buffers get
// their done message. Gives the bytes played (0 when paused or idle).
size_t pullStream(WaveOutStream* stream, uint8_t* out, size_t maxBytes);

// A backend of the stand-in. Each hook runs under audioLock.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  // Called without the lock each time a stream may be opened: a backend
  // opens its output here.
  virtual void activate() {}
  virtual uint32_t deviceCount() { return 1; }
  virtual bool volumeSupported() { return true; }
  virtual void opened(WaveOutStream*) {}
  virtual void closing(WaveOutStream*) {}
  virtual void written(WaveOutStream*, const WaveHeader*) {}
  virtual void reset(WaveOutStream*) {}
  virtual void volumeChanged(WaveOutStream*) {}
  virtual void rateChanged(WaveOutStream*) {}
  // Called without the lock when the backend is no longer used.
  virtual void shutdown() {}
};

AudioBackend* headlessAudioBackend();
// The backend the open streams belong to (under audioLock).
AudioBackend* activeAudioBackend();
AudioBackend* sdlAudioBackend();

// Every open stream, for the backends (under audioLock).
template <class F>
void forEachStream(F&& f);
size_t openStreamCount();
WaveOutStream* openStreamAt(size_t i);

template <class F>
void forEachStream(F&& f) {
  for (size_t i = 0, n = openStreamCount(); i < n; ++i) f(openStreamAt(i));
}

// Bytes a stream plays in ms milliseconds at its rate, in whole blocks;
// carry keeps the fraction between calls (in 1/65536000 bytes).
size_t bytesForMillis(const WaveOutStream* stream, uint32_t ms, uint64_t& carry);

}  // namespace platform
