#pragma once
// DirectShowPlayer: plays MIDI and AMR clips through the media graph
// (platform/media_graph.h). The clip is written to "\temp\sound%d.%s", the
// graph renders that file, and a loop thread of the player's own (a native
// thread, outside the managed table) restarts the graph for the loop count.
//
// Besides the Player states it takes 600 after stop (and 500 after pause).
// Positions and durations are the graph's own 100 ns units, passed through.
// Every graph failure prints its line and leaves the state as it was; a
// graph that could not be built leaves its facets null, and each operation
// that needs one then fails with its line.
//
// The loop thread is stopped cooperatively: a stop flag, a wake of its
// event wait, and a join; it frees its own parameter block.

#include <cstdint>

#include "core/object.h"
#include "device/media/media_interfaces.h"
#include "platform/media_graph.h"

struct DirectShowLoopThread;

class DirectShowPlayer : public Object,
                         public javax_microedition_media_Player,
                         public javax_microedition_media_control_VolumeControl {
 public:
  static constexpr uint16_t kClassId = cid::javax_microedition_media_Player;
  static constexpr int32_t kPaused = 500;
  static constexpr int32_t kStopped = 600;
  // Plays of a negative loop count.
  static constexpr int32_t kEndlessPlays = 100000;

  void finalize() override;                            // slot 0: closes
  void* queryInterface(int32_t interfaceId) override;  // 97 and 94: Player; 102

  // Player
  Object* getControl(String* name) override;  // itself for "VolumeControl"
  ObjectArray* getControls() override;        // null
  void realize() override;                    // 200 from any state
  void prefetch() override;
  void start() override;
  void stop() override;
  void deallocate() override;  // nothing
  void close() override;
  int64_t setMediaTime(int64_t t) override;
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

  // Not used by the game: pause (500 from 300 or 400), whether a state may
  // follow the current one, the graph's own state (0 stopped, 1 paused, 2
  // running; 0 before REALIZED), and the loop thread's start and stop.
  void pause();
  bool canEnterState(int32_t state);
  int32_t graphState();
  void startLoopThread(int32_t plays);
  void stopLoopThread();

  void initFields();
  // UNREALIZED; the clip is written to the player's temporary file (a file
  // that cannot be created is not written).
  void construct(const uint8_t* clip, int32_t length, const char* contentType);
  // Builds the graph over the file; false (with its line) at the first
  // failure.
  bool setupGraph();

  // Players constructed so far; numbers the temporary files.
  static int32_t playerCount();

  int32_t loopThreadId() const;

  char* m_fileName;
  char16_t* m_fileNameW;
  int32_t m_state;
  int32_t m_level;
  char* m_contentType;
  const char* m_extension;
  platform::GraphBuilder* m_graphBuilder;
  platform::MediaControl* m_mediaControl;
  platform::MediaEvent* m_mediaEvent;
  platform::MediaSeeking* m_mediaSeeking;
  platform::BasicAudio* m_basicAudio;
  uint32_t m_loopThreadId;
  DirectShowLoopThread* m_loopThread;

 private:
  void releaseGraph();
};
