#pragma once
// SoundPlayerWAVE: plays a RIFF WAVE clip through the wave-out device. The
// clip is read with a fixed 44-byte header (no chunk is searched for); the
// whole PCM is one wave buffer with the begin-loop and end-loop flags, so
// the device plays it the loop count set before realize times without gaps.
//
// The player takes no lock. The wave-out callback (on the device's notifier
// thread) writes m_state = PREFETCHED when the buffer is done; every access
// to m_state is atomic. After close no callback runs.
//
// Native storage (clip copy, PCM buffer) is the player's own, on the C heap,
// released by close; finalize closes a player the collector frees.

#include <cstdint>

#include "core/object.h"
#include "device/media/media_interfaces.h"
#include "platform/audio.h"

class SoundPlayerWAVE : public Object,
                        public javax_microedition_media_Player,
                        public ControllableTable,
                        public javax_microedition_media_control_VolumeControl,
                        public javax_microedition_media_control_TempoControl,
                        public javax_microedition_media_control_RateControl {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_media_Player;
  static constexpr int32_t kHeaderBytes = 44;

  // Slots 6 to 8 (declared before the interface operations so that they
  // keep these slots).
  // Copies the first 44 bytes of the clip into header; false when there is
  // no clip (or it is shorter than its header).
  virtual bool readFileHeader(uint8_t* header);
  // Reads the format, the PCM length (cut to the bytes present) and the
  // duration; false without "RIFF" at offset 0.
  virtual bool parseHeader();
  // A new zero-filled buffer with the PCM into *ppData; its length, or -1.
  virtual int32_t readSoundFilePcmData(int8_t** ppData);

  void finalize() override;                            // slot 0: closes
  void* queryInterface(int32_t interfaceId) override;  // slot 5: 97, 94, 102, 101, 100

  // Player
  Object* getControl(String* name) override;
  ObjectArray* getControls() override;
  void realize() override;
  void prefetch() override;
  void start() override;
  void stop() override;
  void deallocate() override;
  void close() override;
  int64_t setMediaTime(int64_t now) override;
  int64_t getMediaTime() override;
  int32_t getState() override;
  int64_t getDuration() override;
  String* getContentType() override;
  void setLoopCount(int32_t count) override;

  // VolumeControl
  int32_t getLevel() override;
  bool isMuted() override;
  int32_t setLevel(int32_t level) override;
  void setMute(bool mute) override;

  // RateControl and TempoControl (both tables lead here)
  int32_t getMinRate() override;
  int32_t getMaxRate() override;
  int32_t getRate() override;
  int32_t setRate(int32_t rate) override;
  int32_t setTempo(int32_t tempo) override;
  int32_t getTempo() override;

  void initFields();
  // UNREALIZED, level 100, loop count 0, not muted; the player keeps its own
  // copy of the length bytes (a failed copy leaves it without a clip).
  void construct(const uint8_t* clip, int32_t length);

  // The wave-out callback: the buffer-done message with a player as the
  // instance word makes it PREFETCHED.
  static void waveOutCallback(platform::WaveOutHandle handle, uint32_t message, uintptr_t instance,
                              uintptr_t param1, uintptr_t param2);

  int32_t loadState() const;
  void storeState(int32_t state);

  uint8_t* m_pSoundFileData;
  platform::WaveFormat m_waveFormat;
  platform::WaveOutHandle m_hWaveOut;
  platform::WaveHeader m_waveHeader;
  int32_t m_soundFileLength;
  int32_t m_pcmDataLength;
  int32_t m_state;
  int32_t m_loopCount;
  int32_t m_level;
  uint32_t m_volumeAtPrefetch;
  bool m_volumeSupported;
  bool m_muted;
  int64_t m_duration;

 protected:
  // Releases the clip copy.
  void releaseClip();
};
