/*
 * Plays a PCM clip through the platform wave-out device with the Player life cycle. realize parses
 * the header, copies the PCM into a buffer of its own, frees the clip and opens the device;
 * prefetch prepares the buffer's header and reads the volume; start writes it; stop resets;
 * deallocate unprepares; close undoes all of them. Each step first runs the earlier ones it needs,
 * so start from UNREALIZED goes all the way. The state is read and stored atomically because the
 * device callback also stores PREFETCHED when the buffer is done. readFileHeader, parseHeader and
 * readSoundFilePcmData are the steps the OGG player replaces.
 */
#include "device/media/SoundPlayerWAVE.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/log.h"
#include "core/string.h"

namespace {

// The whole clip is one buffer, so looping asks the device to loop that buffer, marking it both
// begin and end of the loop.
constexpr uint32_t kLoopFlags = platform::kHeaderBeginLoop | platform::kHeaderEndLoop;  // 12
// Rates are thousandths of a percent: 100000 is normal speed, so these bounds are half and double
// speed.
constexpr int32_t kMinRate = 50000;
constexpr int32_t kMaxRate = 200000;

// The header's fields are little-endian, read byte by byte whatever the host order.
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// A 16.16 device rate as thousandths of a percent, clamped to 0.5..2.0.
int32_t rateOfFixed(uint32_t fixed) {
  // Example: 0x18000 is 1.5, giving 150000; 0x40000 is 4.0, clamped to 2.0, giving 200000.
  double fraction = std::clamp(fixed / 65536.0, 0.5, 2.0);
  return static_cast<int32_t>(fraction * 100000.0);
}

}  // namespace

void SoundPlayerWAVE::initFields() {
  m_pSoundFileData = nullptr;
  m_waveFormat = {};
  m_hWaveOut = nullptr;
  m_waveHeader = {};
  m_soundFileLength = 0;
  m_pcmDataLength = 0;
  m_state = 0;
  m_loopCount = 0;
  m_level = 0;
  m_volumeAtPrefetch = 0;
  m_volumeSupported = false;
  m_muted = false;
  m_duration = 0;
}

void SoundPlayerWAVE::construct(const uint8_t* clip, int32_t length) {
  initFields();
  Object::construct();
  // No clip, a zero length or a failed malloc leaves m_pSoundFileData null, so realize stops at
  // parseHeader and the player stays UNREALIZED.
  if (clip && length > 0) {
    m_pSoundFileData = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(length)));
    if (m_pSoundFileData) {
      std::memcpy(m_pSoundFileData, clip, static_cast<size_t>(length));
      m_soundFileLength = length;
    }
  }
  storeState(media::kUnrealized);
  // Full level until prefetch reads the device's own volume.
  m_level = 100;
  m_loopCount = 0;
  m_muted = false;
}

int32_t SoundPlayerWAVE::loadState() const {
  // Acquire pairs with the release in storeState, including the store made from the device
  // callback.
  return std::atomic_ref<const int32_t>(m_state).load(std::memory_order_acquire);
}

void SoundPlayerWAVE::storeState(int32_t state) {
  std::atomic_ref<int32_t>(m_state).store(state, std::memory_order_release);
}

void SoundPlayerWAVE::waveOutCallback(platform::WaveOutHandle, uint32_t message, uintptr_t instance, uintptr_t,
                                      uintptr_t) {
  // Only the done message counts; instance is the player pointer given to waveOutOpen, and 0 is
  // ignored. PREFETCHED lets getState show that playback ended.
  if (message != platform::kWaveOutDone || instance == 0) return;
  reinterpret_cast<SoundPlayerWAVE*>(instance)->storeState(media::kPrefetched);
}

void SoundPlayerWAVE::finalize() {
  static_cast<javax_microedition_media_Player*>(this)->close();
  Object::finalize();
}

void* SoundPlayerWAVE::queryInterface(int32_t interfaceId) { return queryFiveTables(this, interfaceId); }

void SoundPlayerWAVE::releaseClip() {
  std::free(m_pSoundFileData);
  m_pSoundFileData = nullptr;
}

bool SoundPlayerWAVE::readFileHeader(uint8_t* header) {
  // A clip shorter than kHeaderBytes has no header to parse.
  if (!m_pSoundFileData || m_soundFileLength < kHeaderBytes) return false;
  std::memcpy(header, m_pSoundFileData, kHeaderBytes);
  return true;
}

bool SoundPlayerWAVE::parseHeader() {
  uint8_t header[kHeaderBytes];
  if (!readFileHeader(header)) return false;
  // Only the RIFF tag is checked; the format fields and the data size are then read at fixed
  // offsets.
  if (std::memcmp(header, "RIFF", 4) != 0) return false;
  m_waveFormat.formatTag = le16(header + 20);
  m_waveFormat.channels = le16(header + 22);
  m_waveFormat.samplesPerSec = le32(header + 24);
  m_waveFormat.avgBytesPerSec = le32(header + 28);
  m_waveFormat.blockAlign = le16(header + 32);
  m_waveFormat.bitsPerSample = le16(header + 34);
  m_waveFormat.extraSize = 0;
  // The PCM is what the header says, but never more than the clip holds.
  uint32_t present = static_cast<uint32_t>(m_soundFileLength - kHeaderBytes);
  // present is what follows the header: a header claiming 100000 bytes with 60000 after it gives
  // 60000.
  m_pcmDataLength = static_cast<int32_t>(std::min(le32(header + 40), present));
  uint64_t bytesPerSecond = static_cast<uint64_t>(m_waveFormat.samplesPerSec) * m_waveFormat.channels *
                            m_waveFormat.bitsPerSample / 8;
  // Microseconds: 88200 bytes of mono 16-bit at 44100 Hz is 88200 bytes per second, so 1000000. A
  // zero rate gives duration 0 instead of a division by zero.
  m_duration = bytesPerSecond ? static_cast<int64_t>(static_cast<uint64_t>(m_pcmDataLength) * 1000000u / bytesPerSecond) : 0;
  return true;
}

int32_t SoundPlayerWAVE::readSoundFilePcmData(int8_t** ppData) {
  if (!m_pSoundFileData) {
    debugLog("SoundPlayerWAVE::readSoundFilePcmData(): m_pSoundFileData == NULL\n");
    return -1;
  }
  if (m_pcmDataLength <= 0) {
    debugLog("SoundPlayerWAVE::readSoundFilePcmData(): m_pcmDataLength <= 0\n");
    return -1;
  }
  *ppData = static_cast<int8_t*>(std::calloc(static_cast<size_t>(m_pcmDataLength), 1));
  if (!*ppData) {
    debugLog("SoundPlayerWAVE::readSoundFilePcmData(): *ppData == NULL\n  tried to calloc %d bytes", m_pcmDataLength);
    return -1;
  }
  std::memcpy(*ppData, m_pSoundFileData + kHeaderBytes, static_cast<size_t>(m_pcmDataLength));
  return m_pcmDataLength;
}

void SoundPlayerWAVE::realize() {
  if (loadState() != media::kUnrealized) return;
  if (!parseHeader()) return;
  std::memset(&m_waveHeader, 0, sizeof m_waveHeader);
  // The loop count set before realize goes into the device header here, so setLoopCount(-1)
  // beforehand gives 0x7FFFFFFF; later calls do not reach this header.
  m_waveHeader.loops = static_cast<uint32_t>(m_loopCount);
  m_waveHeader.flags = kLoopFlags;
  m_loopCount = 1;
  int8_t* pcm = nullptr;
  if (readSoundFilePcmData(&pcm) == -1) {
    debugLog("SoundPlayerWAVE::realize(): readSoundFilePcmData returned -1.\n");
    return;
  }
  m_waveHeader.data = pcm;
  m_waveHeader.bufferLength = static_cast<uint32_t>(m_pcmDataLength);
  // From here on only the PCM buffer holds the sound.
  releaseClip();
  // Without a device the player stays UNREALIZED.
  if (platform::waveOutDeviceCount() >= 1) {
    platform::WaveOutHandle handle = nullptr;
    if (platform::waveOutOpen(&handle, 0, &m_waveFormat, &SoundPlayerWAVE::waveOutCallback,
                              reinterpret_cast<uintptr_t>(this)) == platform::kWaveOk) {
      m_hWaveOut = handle;
      // REALIZED only when the device opened; the capabilities are read either way.
      storeState(media::kRealized);
    }
    platform::WaveOutCaps caps;
    if (platform::waveOutCapabilities(0, &caps, sizeof caps) == platform::kWaveOk) {
      m_volumeSupported = (caps.support & platform::kCapsVolume) != 0;
    }
  }
}

void SoundPlayerWAVE::prefetch() {
  if (loadState() == media::kUnrealized) realize();
  if (loadState() != media::kRealized) return;
  if (platform::waveOutPrepareHeader(m_hWaveOut, &m_waveHeader, sizeof m_waveHeader) != platform::kWaveOk) return;
  if (m_volumeSupported) {
    uint32_t volume = 0;
    if (platform::waveOutGetVolume(m_hWaveOut, &volume) == platform::kWaveOk) {
      // Kept so that close can put the device's volume back as it was.
      m_volumeAtPrefetch = volume;
      // The low 16 bits scale to 0..100: 0xFFFF gives 100 and 0x8000 gives 50.
      m_level = static_cast<int32_t>((volume & 0xFFFF) * 100 / 65535);
    }
  }
  storeState(media::kPrefetched);
}

void SoundPlayerWAVE::start() {
  if (loadState() == media::kUnrealized) {
    realize();
    if (loadState() != media::kRealized) return;
  }
  if (loadState() == media::kRealized) {
    prefetch();
    if (loadState() != media::kPrefetched) return;
  }
  // A muted player stays PREFETCHED and plays nothing; mute is checked only here.
  if (loadState() != media::kPrefetched || m_muted) return;
  // STARTED before the write, so that a clip which ends at once still
  // leaves the player PREFETCHED through its callback.
  storeState(media::kStarted);
  if (platform::waveOutWrite(m_hWaveOut, &m_waveHeader, sizeof m_waveHeader) != platform::kWaveOk) {
    int32_t started = media::kStarted;
    // Compare-exchange puts back PREFETCHED only if the state is still STARTED, so a state stored
    // meanwhile by another path is not overwritten.
    std::atomic_ref<int32_t>(m_state).compare_exchange_strong(started, media::kPrefetched);
  }
}

void SoundPlayerWAVE::stop() {
  if (loadState() != media::kStarted) return;
  platform::waveOutReset(m_hWaveOut);
  storeState(media::kPrefetched);
}

void SoundPlayerWAVE::deallocate() {
  if (loadState() != media::kPrefetched) return;
  platform::waveOutUnprepareHeader(m_hWaveOut, &m_waveHeader, sizeof m_waveHeader);
  storeState(media::kRealized);
}

void SoundPlayerWAVE::close() {
  if (loadState() == media::kClosed) return;
  // Order matters: stop leaves PREFETCHED, which deallocate needs to unprepare; the saved volume
  // goes back while the device is still open.
  stop();
  if (m_volumeSupported && m_hWaveOut) platform::waveOutSetVolume(m_hWaveOut, m_volumeAtPrefetch);
  deallocate();
  if (m_hWaveOut) {
    // A buffer still queued (a clip ending while it was being stopped) is
    // returned first: the device never keeps a buffer that is freed below.
    if (platform::waveOutClose(m_hWaveOut) == platform::kWaveStillPlaying) {
      platform::waveOutReset(m_hWaveOut);
      platform::waveOutUnprepareHeader(m_hWaveOut, &m_waveHeader, sizeof m_waveHeader);
      platform::waveOutClose(m_hWaveOut);
    }
    m_hWaveOut = nullptr;
  }
  // Freeing null does nothing when realize never built the buffer.
  std::free(m_waveHeader.data);
  m_waveHeader.data = nullptr;
  releaseClip();
  m_pcmDataLength = 0;
  storeState(media::kClosed);
}

int64_t SoundPlayerWAVE::setMediaTime(int64_t now) {
  // 0 or less calls restart on the device; larger times only log, and the argument comes back
  // unchanged either way.
  if (now <= 0) {
    if (m_hWaveOut) platform::waveOutRestart(m_hWaveOut);
  } else {
    debugLog("WARNING: setMediaTime(long64 now) not implemented for now > 0\n");
  }
  return now;
}

int64_t SoundPlayerWAVE::getMediaTime() {
  if (loadState() == media::kClosed) {
    throwNew<java_lang_IllegalStateException>();
    return 0;
  }
  // Milliseconds are asked for; no device, a failed call or an answer in another unit gives -1.
  // Times 1000 gives microseconds, as getDuration does.
  platform::WaveTime time{platform::kTimeMs, 0};
  if (!m_hWaveOut || platform::waveOutGetPosition(m_hWaveOut, &time, sizeof time) != platform::kWaveOk ||
      time.type != platform::kTimeMs) {
    return -1;
  }
  return static_cast<int64_t>(time.value) * 1000;
}

int32_t SoundPlayerWAVE::getState() { return loadState(); }

int64_t SoundPlayerWAVE::getDuration() {
  if (loadState() == media::kClosed) {
    throwNew<java_lang_IllegalStateException>();
    return 0;
  }
  return m_duration;
}

// Not overridden by the OGG player, so it too reports "audio/x-wav".
String* SoundPlayerWAVE::getContentType() {
  int32_t state = loadState();
  if (state == media::kClosed || state == media::kUnrealized) {
    throwNew<java_lang_IllegalStateException>();
    return nullptr;
  }
  return newStringFromCString("audio/x-wav");
}

void SoundPlayerWAVE::setLoopCount(int32_t count) {
  // Negative means as many as possible and 0 becomes 1; these reach the device only if set before
  // realize.
  if (count < 0) {
    m_loopCount = 0x7FFFFFFF;
  } else if (count == 0) {
    m_loopCount = 1;
  } else {
    m_loopCount = count;
  }
}

Object* SoundPlayerWAVE::getControl(String* name) { return isControlName(name, true) ? this : nullptr; }

ObjectArray* SoundPlayerWAVE::getControls() { return nullptr; }

int32_t SoundPlayerWAVE::getLevel() { return m_level; }

bool SoundPlayerWAVE::isMuted() { return m_muted; }

int32_t SoundPlayerWAVE::setLevel(int32_t level) {
  int32_t previous = m_level;
  // Example: setLevel(150) stores 100 and sends 65535; setLevel(50) sends 32767. The device is
  // touched only when it reported volume support.
  m_level = std::clamp(level, 0, 100);
  if (m_volumeSupported && m_hWaveOut) {
    platform::waveOutSetVolume(m_hWaveOut, static_cast<uint32_t>(m_level) * 65535u / 100u);
  }
  return previous;
}

// Only the next start is stopped; a clip already playing is not silenced.
void SoundPlayerWAVE::setMute(bool mute) { m_muted = mute; }

int32_t SoundPlayerWAVE::getMinRate() { return kMinRate; }

int32_t SoundPlayerWAVE::getMaxRate() { return kMaxRate; }

int32_t SoundPlayerWAVE::getRate() {
  uint32_t fixed = 0;
  if (!m_hWaveOut || platform::waveOutGetPlaybackRate(m_hWaveOut, &fixed) != platform::kWaveOk) return -1;
  return rateOfFixed(fixed);
}

int32_t SoundPlayerWAVE::setRate(int32_t rate) {
  // Negative rates and a closed or never opened device give -1 without touching the rate.
  if (!m_hWaveOut || rate < 0) return -1;
  uint32_t before = 0;
  if (platform::waveOutGetPlaybackRate(m_hWaveOut, &before) != platform::kWaveOk) return -1;
  double fraction = std::clamp(rate / 100000.0, 0.5, 2.0);
  // Example: 150000 gives 1.5 * 65536 + 0.5 = 98304.5, stored as 98304; the rate before the change
  // is returned.
  auto fixed = static_cast<uint32_t>(fraction * 65536.0 + 0.5);
  if (platform::waveOutSetPlaybackRate(m_hWaveOut, fixed) != platform::kWaveOk) return -1;
  return rateOfFixed(before);
}

// Tempo shares the device's playback rate and its units.
int32_t SoundPlayerWAVE::setTempo(int32_t tempo) { return setRate(tempo); }

int32_t SoundPlayerWAVE::getTempo() { return getRate(); }
