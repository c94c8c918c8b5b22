#pragma once
// A media graph for tests: plays nothing, keeps its state, positions and
// volume as told, queues the events a test posts, and fails any call the
// test names. Install it with setMediaGraphFactory(&factory).

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media_graph.h"

namespace platform {

// The calls a fake can be told to fail.
enum class FakeCall : uint32_t {
  Startup,
  Create,
  QueryControl,
  QueryEvent,
  QuerySeeking,
  QueryAudio,
  RenderFile,
  Run,
  Pause,
  Stop,
  GetState,
  GetEvent,
  GetCurrentPosition,
  GetStopPosition,
  GetDuration,
  SetPositions,
  PutVolume,
  GetVolume,
  kCount
};

class FakeMediaGraph;

class FakeMediaGraphFactory final : public MediaGraphFactory {
 public:
  bool startup() override;
  void shutdown() override;
  GraphBuilder* create() override;

  // Every call of that kind fails (on every graph made from now on, too).
  void fail(FakeCall call, bool failing = true);
  bool failing(FakeCall call) const;

  // The duration every new graph reports (100 ns units).
  int64_t duration = 10'000'000;

  // The graphs made, newest last (they stay listed after their release).
  FakeMediaGraph* last();
  int32_t startups() const { return m_startups; }
  int32_t shutdowns() const { return m_shutdowns; }

  ~FakeMediaGraphFactory() override;

 private:
  friend class FakeMediaGraph;
  mutable std::mutex m_mutex;
  uint32_t m_failures = 0;
  int32_t m_startups = 0;
  int32_t m_shutdowns = 0;
  std::vector<FakeMediaGraph*> m_graphs;
};

class FakeMediaGraph final : public GraphBuilder,
                             public MediaControl,
                             public MediaEvent,
                             public MediaSeeking,
                             public BasicAudio {
 public:
  explicit FakeMediaGraph(FakeMediaGraphFactory* factory);

  void release() override;
  int32_t renderFile(std::string_view logicalPath) override;
  MediaControl* queryControl() override;
  MediaEvent* queryEvent() override;
  MediaSeeking* querySeeking() override;
  BasicAudio* queryAudio() override;

  int32_t run() override;
  int32_t pause() override;
  int32_t stop() override;
  int32_t getState(int32_t timeoutMs, int32_t* state) override;

  int32_t getEvent(int32_t* code, intptr_t* param1, intptr_t* param2, int32_t timeoutMs) override;
  int32_t freeEventParams(int32_t code, intptr_t param1, intptr_t param2) override;
  int32_t cancelDefaultHandling(int32_t code) override;
  int32_t restoreDefaultHandling(int32_t code) override;
  void wake() override;

  int32_t getCurrentPosition(int64_t* position) override;
  int32_t getStopPosition(int64_t* position) override;
  int32_t getDuration(int64_t* duration) override;
  int32_t setPositions(const int64_t* current, const int64_t* stop) override;

  int32_t putVolume(int32_t volume) override;
  int32_t getVolume(int32_t* volume) override;

  // ---- For the test ----
  // Queues an event; a waiting getEvent takes it.
  void postEvent(int32_t code);
  // The play position reaches the end (as a finished clip's does).
  void finishPlaying();
  // Waits until a getEvent is waiting with an empty queue (the loop thread
  // is idle) or timeoutMs pass; whether it is.
  bool waitForEventWaiter(int32_t timeoutMs);

  struct Counts {
    int32_t runs = 0, pauses = 0, stops = 0, setPositions = 0, cancels = 0, restores = 0, freed = 0, failedWaits = 0;
  };
  Counts counts();
  int32_t state();
  int64_t position();
  int32_t volume();
  int32_t references();
  std::string renderedPath();

 private:
  bool fails(FakeCall call) const { return m_factory->failing(call); }

  FakeMediaGraphFactory* m_factory;
  std::mutex m_mutex;
  std::condition_variable m_eventCv;
  int32_t m_refs = 1;
  int32_t m_state = kGraphStopped;
  int64_t m_position = 0;
  int64_t m_stop;
  int64_t m_duration;
  int32_t m_volume = 0;
  std::vector<int32_t> m_events;
  int32_t m_woken = 0;
  int32_t m_waiters = 0;
  Counts m_counts;
  std::string m_path;
};

}  // namespace platform
