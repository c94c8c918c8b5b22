#pragma once
// The interfaces of the media players. A player object carries one
// sub-object per interface after its header and hands them out from
// queryInterface (slot 5) by the interface's class id; a caller calls the
// entries on the sub-object.
//
// Player extends Controllable: its table begins with Controllable's two
// entries, so a player that has no Controllable table of its own answers
// that id with its Player sub-object.
//
// States: 0 CLOSED, 100 UNREALIZED, 200 REALIZED, 300 PREFETCHED, 400
// STARTED. Media times are 64-bit microseconds, rates thousandths of a
// percent (100000 normal), volume levels 0..100.

#include <cstdint>

#include "core/class_ids.h"

class Object;
class ObjectArray;
class String;

namespace media {
constexpr int32_t kClosed = 0;
constexpr int32_t kUnrealized = 100;
constexpr int32_t kRealized = 200;
constexpr int32_t kPrefetched = 300;
constexpr int32_t kStarted = 400;
}  // namespace media

class javax_microedition_media_Controllable {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_media_Controllable;
  virtual Object* getControl(String* name) = 0;
  virtual ObjectArray* getControls() = 0;
};

class javax_microedition_media_Player : public javax_microedition_media_Controllable {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_media_Player;
  // realize and prefetch allocate nothing managed and use no object but
  // their own player: the sound module runs them as a safe region.
  virtual void realize() = 0;
  virtual void prefetch() = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual void deallocate() = 0;
  virtual void close() = 0;
  virtual int64_t setMediaTime(int64_t now) = 0;
  virtual int64_t getMediaTime() = 0;
  virtual int32_t getState() = 0;
  virtual int64_t getDuration() = 0;
  virtual String* getContentType() = 0;
  virtual void setLoopCount(int32_t count) = 0;
};

class javax_microedition_media_control_RateControl {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_media_control_RateControl;
  virtual int32_t getMinRate() = 0;
  virtual int32_t getMaxRate() = 0;
  virtual int32_t getRate() = 0;
  virtual int32_t setRate(int32_t rate) = 0;
};

class javax_microedition_media_control_TempoControl {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_media_control_TempoControl;
  virtual int32_t getMinRate() = 0;
  virtual int32_t getMaxRate() = 0;
  virtual int32_t getRate() = 0;
  virtual int32_t setRate(int32_t rate) = 0;
  virtual int32_t setTempo(int32_t tempo) = 0;
  virtual int32_t getTempo() = 0;
};

class javax_microedition_media_control_VolumeControl {
 public:
  static constexpr uint16_t kInterfaceId = cid::javax_microedition_media_control_VolumeControl;
  virtual int32_t getLevel() = 0;
  virtual bool isMuted() = 0;
  virtual int32_t setLevel(int32_t level) = 0;
  virtual void setMute(bool mute) = 0;
};

// The separate Controllable table of the players that carry five tables
// (Player's own begins the same way).
class ControllableTable : public javax_microedition_media_Controllable {};

// queryInterface of a player carrying all five tables.
template <class P>
void* queryFiveTables(P* player, int32_t interfaceId) {
  switch (interfaceId) {
    case cid::javax_microedition_media_Player:
      return static_cast<javax_microedition_media_Player*>(player);
    case cid::javax_microedition_media_Controllable:
      return static_cast<javax_microedition_media_Controllable*>(static_cast<ControllableTable*>(player));
    case cid::javax_microedition_media_control_VolumeControl:
      return static_cast<javax_microedition_media_control_VolumeControl*>(player);
    case cid::javax_microedition_media_control_TempoControl:
      return static_cast<javax_microedition_media_control_TempoControl*>(player);
    case cid::javax_microedition_media_control_RateControl:
      return static_cast<javax_microedition_media_control_RateControl*>(player);
    default:
      return nullptr;
  }
}

// The Player interface of a player object (null for anything else).
javax_microedition_media_Player* playerOf(Object* obj);
// The VolumeControl interface of a control object (null for anything else).
javax_microedition_media_control_VolumeControl* volumeControlOf(Object* obj);

// Whether name is one of the control names a player answers, compared
// ignoring case: "VolumeControl", and with rateAndTempo also "RateControl"
// and "TempoControl".
bool isControlName(String* name, bool rateAndTempo);
