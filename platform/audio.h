#pragma once
// The wave-out device stand-in: PCM streams opened with a completion
// callback, fed with wave buffers, mixed by the audio backend.
//
// A stream plays the buffers written to it in order. A buffer whose flags
// hold both kHeaderBeginLoop and kHeaderEndLoop plays `loops` times without a
// gap (0 plays it once); any other buffer plays once. When a buffer has
// played its last round (or reset drops it) its kHeaderDone flag is set and
// the stream's callback receives kWaveOutDone with the buffer as param1.
//
// Callbacks come from one notifier thread, never from inside a call of this
// interface. waveOutReset returns after the done messages of the dropped
// buffers have been delivered; waveOutClose returns when no callback of the
// stream runs and none will run again. (Called from inside a callback, they
// cannot wait for that callback and do not.)
//
// Volume: the low 16 bits are the left channel, the high 16 bits the right.
// A stream's own volume applies its low word to both channels; the device's
// master volume (platform/volume.h) applies on top, per channel. Asked with
// a null handle, the volume calls read and write the master volume.
//
// The backend is chosen by platform::audioBackend() whenever no stream is
// open: headless (a virtual clock and a capture of what was played, see
// audio_headless.h) or SDL2 (one output device mixing every open stream;
// with no output device the streams play in silence in real time).

#include <cstdint>

namespace platform {

// The PCM format record. Only format tag 1 (PCM) with 1 or 2 channels of 8
// or 16 bits is played; blockAlign must be channels x bits / 8 and
// avgBytesPerSec rate x blockAlign.
struct WaveFormat {
  uint16_t formatTag;
  uint16_t channels;
  uint32_t samplesPerSec;
  uint32_t avgBytesPerSec;
  uint16_t blockAlign;
  uint16_t bitsPerSample;
  uint16_t extraSize;
};
constexpr uint16_t kWaveFormatPcm = 1;

// A wave buffer. The caller owns it and its data; it must stay in place
// from write until its done message (or reset, or close).
struct WaveHeader {
  int8_t* data;
  uint32_t bufferLength;
  uint32_t bytesRecorded;
  uintptr_t user;
  uint32_t flags;
  uint32_t loops;
  WaveHeader* next;
  uintptr_t reserved;
};
constexpr uint32_t kHeaderDone = 1;
constexpr uint32_t kHeaderPrepared = 2;
constexpr uint32_t kHeaderBeginLoop = 4;
constexpr uint32_t kHeaderEndLoop = 8;
constexpr uint32_t kHeaderInQueue = 16;

// The device capabilities record (84 bytes).
struct WaveOutCaps {
  uint16_t manufacturerId;
  uint16_t productId;
  uint32_t driverVersion;
  char16_t productName[32];
  uint32_t formats;
  uint16_t channels;
  uint16_t reserved;
  uint32_t support;
};
static_assert(sizeof(WaveOutCaps) == 84, "the capabilities record is 84 bytes");
constexpr uint32_t kCapsPlaybackRate = 2;
constexpr uint32_t kCapsVolume = 4;
constexpr uint32_t kCapsLeftRightVolume = 8;

// A stream position; the caller asks for a type, the answer names the type
// it is given in.
struct WaveTime {
  uint32_t type;
  uint32_t value;
};
constexpr uint32_t kTimeMs = 1;
constexpr uint32_t kTimeSamples = 2;
constexpr uint32_t kTimeBytes = 4;

// The message of a finished buffer.
constexpr uint32_t kWaveOutDone = 0x3BD;

// Results.
constexpr uint32_t kWaveOk = 0;
constexpr uint32_t kWaveError = 1;
constexpr uint32_t kWaveBadDevice = 2;
constexpr uint32_t kWaveInvalidHandle = 5;
constexpr uint32_t kWaveNoMemory = 7;
constexpr uint32_t kWaveInvalidParam = 11;
constexpr uint32_t kWaveBadFormat = 32;
constexpr uint32_t kWaveStillPlaying = 33;
constexpr uint32_t kWaveUnprepared = 34;

struct WaveOutStream;
using WaveOutHandle = WaveOutStream*;
// instance is the word given to waveOutOpen; param1 the finished buffer.
using WaveOutCallback = void (*)(WaveOutHandle handle, uint32_t message, uintptr_t instance, uintptr_t param1,
                                 uintptr_t param2);

// Devices present (the stand-in has one; the headless backend can be told
// to have none).
uint32_t waveOutDeviceCount();
uint32_t waveOutCapabilities(uint32_t device, WaveOutCaps* caps, uint32_t size);
uint32_t waveOutOpen(WaveOutHandle* handle, uint32_t device, const WaveFormat* format, WaveOutCallback callback,
                     uintptr_t instance);
uint32_t waveOutPrepareHeader(WaveOutHandle handle, WaveHeader* header, uint32_t size);
uint32_t waveOutUnprepareHeader(WaveOutHandle handle, WaveHeader* header, uint32_t size);
uint32_t waveOutWrite(WaveOutHandle handle, WaveHeader* header, uint32_t size);
uint32_t waveOutPause(WaveOutHandle handle);
uint32_t waveOutRestart(WaveOutHandle handle);
// Drops every queued buffer (done messages delivered), position back to 0,
// not paused.
uint32_t waveOutReset(WaveOutHandle handle);
// kWaveStillPlaying while buffers are queued.
uint32_t waveOutClose(WaveOutHandle handle);
uint32_t waveOutGetVolume(WaveOutHandle handle, uint32_t* volume);
uint32_t waveOutSetVolume(WaveOutHandle handle, uint32_t volume);
// 16.16 fixed point, 0x10000 normal speed; set accepts 1/8 to 8 times.
uint32_t waveOutGetPlaybackRate(WaveOutHandle handle, uint32_t* rate);
uint32_t waveOutSetPlaybackRate(WaveOutHandle handle, uint32_t rate);
// Bytes played since open or the last reset, as the type asked.
uint32_t waveOutGetPosition(WaveOutHandle handle, WaveTime* time, uint32_t size);

// Waits until every callback posted so far has been delivered (tests).
void waveOutFlushCallbacks();

}  // namespace platform
