#pragma once
// SilentPlayer: answers every Player operation and plays nothing. The
// manager gives it for empty streams and for content it does not play, so
// callers never meet a missing player. Its operations ignore the state they
// are in.

#include <cstdint>

#include "core/object.h"
#include "device/media/media_interfaces.h"

class SilentPlayer : public Object,
                     public javax_microedition_media_Player,
                     public ControllableTable,
                     public javax_microedition_media_control_VolumeControl,
                     public javax_microedition_media_control_TempoControl,
                     public javax_microedition_media_control_RateControl {
 public:
  static constexpr uint16_t kClassId = cid::Object;

  void finalize() override;  // slot 0: closes
  void* queryInterface(int32_t interfaceId) override;

  Object* getControl(String* name) override;  // itself for the three control names
  ObjectArray* getControls() override;        // null
  void realize() override;                     // 200
  void prefetch() override;                    // 300
  void start() override;                       // 400
  void stop() override;                        // 300
  void deallocate() override;                  // 200
  void close() override;                       // 0
  int64_t setMediaTime(int64_t now) override;  // -1
  int64_t getMediaTime() override;             // -1
  int32_t getState() override;
  int64_t getDuration() override;     // -1
  String* getContentType() override;  // "audio/dummy"
  void setLoopCount(int32_t count) override;

  int32_t getLevel() override;          // -1
  bool isMuted() override;              // false
  int32_t setLevel(int32_t) override;   // 0
  void setMute(bool) override;

  int32_t getMinRate() override;  // 0
  int32_t getMaxRate() override;  // 0
  int32_t getRate() override;     // 0
  int32_t setRate(int32_t) override;
  int32_t setTempo(int32_t) override;  // -1
  int32_t getTempo() override;         // -1

  void initFields() { m_state = 0; }
  void construct();  // UNREALIZED

  int32_t m_state;
};
