#pragma once
// The media graph stand-in: what a DirectShow-style player drives. A graph
// renders one file and then offers five facets, each taken with a query
// (which may fail) and given back with release(); the graph ends when the
// last facet is released:
//   GraphBuilder  renderFile and the queries
//   MediaControl  run, pause, stop, state
//   MediaEvent    the event queue (kEventComplete when the file has played)
//   MediaSeeking  positions and duration in 100 ns units
//   BasicAudio    volume, -10000 (silence) to 0 (full) in 1/100 dB
// Every facet may be used from several threads at once.
//
// The default graph plays MIDI files through a software synthesizer with a
// General MIDI sound font into the wave-out stand-in; any other file
// renders, and completes at once when run, silently. Tests install their
// own factory (platform/media_graph_fake.h).

#include <cstdint>
#include <string_view>

namespace platform {

// Results: 0 success, 1 a wait that timed out, 2 a wait that was woken,
// anything negative a failure.
constexpr int32_t kGraphOk = 0;
constexpr int32_t kGraphTimeout = 1;
constexpr int32_t kGraphWoken = 2;
constexpr int32_t kGraphFailed = -1;
constexpr int32_t kGraphCannotRender = -2;

constexpr int32_t kGraphStopped = 0;
constexpr int32_t kGraphPaused = 1;
constexpr int32_t kGraphRunning = 2;

constexpr int32_t kEventComplete = 1;
constexpr int32_t kWaitForever = -1;
constexpr int32_t kVolumeSilence = -10000;
constexpr int32_t kVolumeFull = 0;

class MediaFacet {
 public:
  virtual void release() = 0;

 protected:
  ~MediaFacet() = default;
};

class MediaControl : public virtual MediaFacet {
 public:
  virtual int32_t run() = 0;
  virtual int32_t pause() = 0;
  virtual int32_t stop() = 0;
  // Waits up to timeoutMs for a state change in progress; the state.
  virtual int32_t getState(int32_t timeoutMs, int32_t* state) = 0;

 protected:
  ~MediaControl() = default;
};

class MediaEvent : public virtual MediaFacet {
 public:
  // The next event, waiting up to timeoutMs (kWaitForever: no limit).
  virtual int32_t getEvent(int32_t* code, intptr_t* param1, intptr_t* param2, int32_t timeoutMs) = 0;
  virtual int32_t freeEventParams(int32_t code, intptr_t param1, intptr_t param2) = 0;
  virtual int32_t cancelDefaultHandling(int32_t code) = 0;
  virtual int32_t restoreDefaultHandling(int32_t code) = 0;
  // Makes one waiting (or the next) getEvent return kGraphWoken.
  virtual void wake() = 0;

 protected:
  ~MediaEvent() = default;
};

class MediaSeeking : public virtual MediaFacet {
 public:
  virtual int32_t getCurrentPosition(int64_t* position) = 0;
  virtual int32_t getStopPosition(int64_t* position) = 0;
  virtual int32_t getDuration(int64_t* duration) = 0;
  // Absolute positions; a null pointer leaves that position unchanged.
  virtual int32_t setPositions(const int64_t* current, const int64_t* stop) = 0;

 protected:
  ~MediaSeeking() = default;
};

class BasicAudio : public virtual MediaFacet {
 public:
  virtual int32_t putVolume(int32_t volume) = 0;
  virtual int32_t getVolume(int32_t* volume) = 0;

 protected:
  ~BasicAudio() = default;
};

class GraphBuilder : public virtual MediaFacet {
 public:
  // The file by its logical path (platform/filesystem.h).
  virtual int32_t renderFile(std::string_view logicalPath) = 0;
  // Each gives a new reference, or null.
  virtual MediaControl* queryControl() = 0;
  virtual MediaEvent* queryEvent() = 0;
  virtual MediaSeeking* querySeeking() = 0;
  virtual BasicAudio* queryAudio() = 0;

 protected:
  ~GraphBuilder() = default;
};

// Where graphs come from. startup and shutdown bracket a thread's use of
// graphs (counted); create gives a graph holding one reference, or null.
class MediaGraphFactory {
 public:
  virtual ~MediaGraphFactory() = default;
  virtual bool startup() = 0;
  virtual void shutdown() = 0;
  virtual GraphBuilder* create() = 0;
};

// The installed factory (the synthesizer graph unless a test set another).
MediaGraphFactory* mediaGraphFactory();
// Null goes back to the default.
void setMediaGraphFactory(MediaGraphFactory* factory);

// The volume of a level 0..100 and back (0 is silence, 100 full; between,
// 20 dB per factor of ten of the level).
int32_t graphVolumeOfLevel(int32_t level);
int32_t levelOfGraphVolume(int32_t volume);

// The synthesizers of the MIDI graphs that exist now, each with the sound
// font loaded: the ones playing and the idle ones kept for the next graph.
int32_t synthesizersAlive();

// The sound font file the synthesizer graph loads: $NIGHTFOLD_SOUNDFONT when
// set, else the first of the Debian General MIDI fonts that exists; empty
// when none does.
std::string_view soundFontPath();

}  // namespace platform
