/*
 * Plays a sound clip by writing its bytes to a numbered temporary file and driving a platform
 * media graph over that file. construct writes the file. setupGraph obtains the graph and then its
 * control, event, seeking and audio interfaces in turn, and the player methods forward to these,
 * printing an error line when a call fails. m_state follows the player lifecycle locally and gates
 * most calls. Looping runs on a separate thread that waits for completion events and rewinds the
 * stream, and close stops that thread, releases the interfaces, shuts the factory down and deletes
 * the file.
 */
#include "device/media/DirectShowPlayer.h"

#include <strings.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "core/log.h"
#include "core/string.h"
#include "platform/filesystem.h"

namespace {

// Incremented on each construction to give every player a distinct file number; nothing here
// decrements it.
std::atomic<int32_t> g_directShowPlayerCount{0};
std::atomic<uint32_t> g_nextLoopThreadId{0};

// The lines the player prints on standard output.
void printLine(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

const char* extensionOf(const char* contentType) {
  // Only the subtype after the slash is compared, ignoring case, so "audio/MPEG" gives "mp3". An
  // unknown subtype gives the text "NULL", which then becomes the file's extension.
  const char* slash = std::strchr(contentType, '/');
  const char* subtype = slash ? slash + 1 : contentType;
  static constexpr const char* kTable[][2] = {
      {"x-wav", "wav"}, {"midi", "mid"}, {"amr", "amr"}, {"mpeg", "mp3"}, {"aac", "aac"}};
  for (const auto& row : kTable) {
    if (strcasecmp(subtype, row[0]) == 0) return row[1];
  }
  return "NULL";
}

}  // namespace

// The loop thread's handle and its stop flag (the player owns it).
struct DirectShowLoopThread {
  std::thread thread;
  std::atomic<bool> stopping{false};
};

namespace {

// Allocated by the starter, freed by the thread.
struct LoopParameters {
  // Points at the player's m_loopThreadId, which the thread sets to 0 as it ends.
  uint32_t* loopThreadId;
  platform::MediaEvent* event;
  platform::MediaControl* control;
  platform::MediaSeeking* seeking;
  int32_t plays;
  std::atomic<bool>* stopping;
};

void loopThreadBody(LoopParameters* p) {
  // Completion events are taken off default handling so that getEvent returns them here. Default
  // handling is restored before the thread ends.
  p->event->cancelDefaultHandling(platform::kEventComplete);
  int32_t plays = p->plays;
  // plays counts the remaining plays, including the current one, and each completion rewinds and
  // runs the stream once more. A loop count of 3 gives two rewinds and three plays in all.
  while (plays > 1 && !p->stopping->load()) {
    int32_t code = 0;
    intptr_t param1 = 0;
    intptr_t param2 = 0;
    int32_t result = p->event->getEvent(&code, &param1, &param2, platform::kWaitForever);
    // stopLoopThread sets the flag before waking the wait, so the flag is tested before the
    // result.
    if (p->stopping->load()) break;
    if (result == platform::kGraphWoken) continue;
    if (result != platform::kGraphOk) {
      // The pause keeps a lasting failure from spinning the thread.
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      printLine("ERROR - Could not get event.\n");
      continue;
    }
    bool rewound = true;
    if (code == platform::kEventComplete) {
      p->control->pause();
      int64_t stopAt = 0;
      int64_t start = 0;
      // Seeking to 0 while passing back the current stop position keeps the stream's end as it
      // was.
      p->seeking->getStopPosition(&stopAt);
      if (p->seeking->setPositions(&start, &stopAt) != platform::kGraphOk) {
        printLine("ERROR - Could not rewind the stream.\n");
        rewound = false;
      } else {
        p->control->run();
        --plays;
      }
    }
    // Every event received has its parameters freed, whether it was acted on or not.
    p->event->freeEventParams(code, param1, param2);
    if (!rewound) break;
  }
  p->event->restoreDefaultHandling(platform::kEventComplete);
  // Stored through atomic_ref because the player reads the id from its own thread. m_loopThread
  // stays set, so stopLoopThread still joins and deletes the ended thread.
  std::atomic_ref<uint32_t>(*p->loopThreadId).store(0);
  // The thread owns its parameters once it has been started.
  delete p;
}

}  // namespace

int32_t DirectShowPlayer::playerCount() { return g_directShowPlayerCount.load(); }

void DirectShowPlayer::initFields() {
  m_fileName = nullptr;
  m_fileNameW = nullptr;
  m_state = 0;
  m_level = 0;
  m_contentType = nullptr;
  m_extension = nullptr;
  m_graphBuilder = nullptr;
  m_mediaControl = nullptr;
  m_mediaEvent = nullptr;
  m_mediaSeeking = nullptr;
  m_basicAudio = nullptr;
  m_loopThreadId = 0;
  m_loopThread = nullptr;
}

void DirectShowPlayer::construct(const uint8_t* clip, int32_t length, const char* contentType) {
  initFields();
  Object::construct();
  m_state = media::kUnrealized;
  // For example, the third player made for "audio/x-wav" writes \temp\sound3.wav.
  int32_t number = g_directShowPlayerCount.fetch_add(1) + 1;
  m_contentType = strdup(contentType ? contentType : "");
  m_extension = extensionOf(m_contentType ? m_contentType : "");
  char name[64];
  std::snprintf(name, sizeof name, "\\temp\\sound%d.%s", number, m_extension);
  m_fileName = strdup(name);
  size_t n = std::strlen(name);
  // Widened byte by byte; calloc's zero fill supplies the terminator.
  m_fileNameW = static_cast<char16_t*>(std::calloc(n + 1, sizeof(char16_t)));
  if (m_fileNameW) {
    for (size_t i = 0; i < n; ++i) m_fileNameW[i] = static_cast<unsigned char>(name[i]);
  }
  // When the file cannot be opened, nothing is written and construction still completes. A null or
  // empty clip leaves an empty file.
  if (FILE* out = platform::fopenLogical(name, "wb")) {
    if (clip && length > 0) std::fwrite(clip, 1, static_cast<size_t>(length), out);
    std::fclose(out);
  }
}

// The interfaces are obtained in order, and the first failure returns false. Interfaces already
// obtained stay set until releaseGraph.
bool DirectShowPlayer::setupGraph() {
  platform::MediaGraphFactory* factory = platform::mediaGraphFactory();
  if (!factory->startup()) {
    printLine("ERROR - Could not initialize COM library.\n");
    return false;
  }
  m_graphBuilder = factory->create();
  if (!m_graphBuilder) {
    printLine("ERROR - Could not create the Filter Graph Manager.\n");
    return false;
  }
  m_mediaControl = m_graphBuilder->queryControl();
  if (!m_mediaControl) {
    printLine("ERROR - Could not retrieve pointer to IMediaControl interface.\n");
    return false;
  }
  m_mediaEvent = m_graphBuilder->queryEvent();
  if (!m_mediaEvent) {
    printLine("ERROR - Could not retrieve pointer to IMediaEvent interface.\n");
    return false;
  }
  m_mediaSeeking = m_graphBuilder->querySeeking();
  if (!m_mediaSeeking) {
    printLine("ERROR - Could not retrieve pointer to IMediaSeeking interface.\n");
    return false;
  }
  m_basicAudio = m_graphBuilder->queryAudio();
  if (!m_basicAudio) {
    debugLog("ERROR - Could not retrieve pointer to IBasicAudio interface.\n");
    return false;
  }
  if (!m_fileName || m_graphBuilder->renderFile(m_fileName) != platform::kGraphOk) {
    debugLog("ERROR - Could not construct a filter graph that will play the specified file.\n");
    return false;
  }
  return true;
}

void DirectShowPlayer::finalize() {
  static_cast<javax_microedition_media_Player*>(this)->close();
  Object::finalize();
}

void* DirectShowPlayer::queryInterface(int32_t interfaceId) {
  switch (interfaceId) {
    case cid::javax_microedition_media_Player:
      return static_cast<javax_microedition_media_Player*>(this);
    case cid::javax_microedition_media_Controllable:
      // The Controllable pointer is taken through the Player base, so it is the one reached from a
      // Player.
      return static_cast<javax_microedition_media_Controllable*>(static_cast<javax_microedition_media_Player*>(this));
    case cid::javax_microedition_media_control_VolumeControl:
      return static_cast<javax_microedition_media_control_VolumeControl*>(this);
    default:
      return nullptr;
  }
}

Object* DirectShowPlayer::getControl(String* name) { return isControlName(name, false) ? this : nullptr; }

ObjectArray* DirectShowPlayer::getControls() { return nullptr; }

void DirectShowPlayer::realize() { m_state = media::kRealized; }

void DirectShowPlayer::prefetch() {
  if (m_state != media::kRealized) realize();
  m_state = media::kPrefetched;
}

void DirectShowPlayer::start() {
  if (m_state != media::kPrefetched) prefetch();
  // A clip that has played to its end is rewound, so start replays it from the beginning instead
  // of running at the end.
  if (getMediaTime() >= getDuration()) setMediaTime(0);
  if (!m_mediaControl || m_mediaControl->run() != platform::kGraphOk) {
    printLine("ERROR - Could not switch filter graph to running state.\n");
    return;
  }
  m_state = media::kStarted;
}

void DirectShowPlayer::stop() {
  // Only a prefetched or started player is stopped. The loop thread is stopped only after the
  // graph itself has stopped.
  if (m_state != media::kPrefetched && m_state != media::kStarted) return;
  if (!m_mediaControl || m_mediaControl->stop() != platform::kGraphOk) {
    printLine("ERROR - Could not switch filter graph to stopped state.\n");
    return;
  }
  stopLoopThread();
  m_state = kStopped;
}

void DirectShowPlayer::pause() {
  if (m_state != media::kPrefetched && m_state != media::kStarted) return;
  if (!m_mediaControl || m_mediaControl->pause() != platform::kGraphOk) {
    printLine("ERROR - Could not pause all the filters in the filter graph.\n");
    return;
  }
  m_state = kPaused;
}

bool DirectShowPlayer::canEnterState(int32_t state) {
  switch (state) {
    case media::kPrefetched:
      return m_state == media::kRealized;
    case media::kStarted:
      return m_state == media::kPrefetched;
    case kPaused:
    case kStopped:
      return m_state == media::kPrefetched || m_state == media::kStarted;
    default:
      return false;
  }
}

int32_t DirectShowPlayer::graphState() {
  if (m_state < media::kRealized || !m_mediaControl) return platform::kGraphStopped;
  int32_t state = platform::kGraphStopped;
  // Any failure to read the graph state counts as stopped.
  if (m_mediaControl->getState(100, &state) != platform::kGraphOk) return platform::kGraphStopped;
  return state;
}

void DirectShowPlayer::deallocate() {}

void DirectShowPlayer::releaseGraph() {
  if (m_basicAudio) m_basicAudio->release();
  if (m_mediaSeeking) m_mediaSeeking->release();
  if (m_mediaEvent) m_mediaEvent->release();
  if (m_mediaControl) m_mediaControl->release();
  if (m_graphBuilder) m_graphBuilder->release();
  m_basicAudio = nullptr;
  m_mediaSeeking = nullptr;
  m_mediaEvent = nullptr;
  m_mediaControl = nullptr;
  m_graphBuilder = nullptr;
}

void DirectShowPlayer::close() {
  stopLoopThread();
  bool hadGraph = m_graphBuilder != nullptr;
  releaseGraph();
  // After one close every field is null, so a second close, such as the one from finalize, neither
  // shuts the factory down again nor removes a file.
  if (hadGraph || m_fileName) platform::mediaGraphFactory()->shutdown();
  if (m_fileName) platform::removeLogical(m_fileName);
  std::free(m_fileName);
  std::free(m_fileNameW);
  std::free(m_contentType);
  m_fileName = nullptr;
  m_fileNameW = nullptr;
  m_contentType = nullptr;
  m_state = media::kClosed;
}

int64_t DirectShowPlayer::setMediaTime(int64_t t) {
  if (m_state < media::kRealized) return -1;
  int64_t stopAt = 0;
  // The graph is paused before seeking, and the current stop position is passed back so only the
  // start moves. The && chain skips the remaining steps after the first one that fails.
  bool ok = m_mediaControl && m_mediaSeeking && m_mediaControl->pause() == platform::kGraphOk &&
            m_mediaSeeking->getStopPosition(&stopAt) == platform::kGraphOk &&
            m_mediaSeeking->setPositions(&t, &stopAt) == platform::kGraphOk;
  if (!ok) {
    printLine("ERROR - Could not set needed position of the media stream.\n");
    return -1;
  }
  return t;
}

int64_t DirectShowPlayer::getMediaTime() {
  if (m_state < media::kRealized) return 0;
  int64_t position = 0;
  if (!m_mediaSeeking || m_mediaSeeking->getCurrentPosition(&position) != platform::kGraphOk) {
    printLine("ERROR - Could not return current position of the media stream.\n");
    return 0;
  }
  return position;
}

int32_t DirectShowPlayer::getState() {
  if (m_state < media::kRealized) return 0;
  int32_t state = platform::kGraphStopped;
  if (!m_mediaControl || m_mediaControl->getState(100, &state) != platform::kGraphOk) return 0;
  if (state != platform::kGraphRunning) return 0;
  int64_t position = 0;
  int64_t duration = 0;
  if (!m_mediaSeeking || m_mediaSeeking->getCurrentPosition(&position) != platform::kGraphOk ||
      m_mediaSeeking->getDuration(&duration) != platform::kGraphOk) {
    return 0;
  }
  // At the stream's end the position equals the duration, so a graph still running there answers
  // 0.
  return position < duration ? m_state : 0;
}

int64_t DirectShowPlayer::getDuration() {
  if (m_state < media::kRealized) return 0;
  int64_t duration = 0;
  if (!m_mediaSeeking || m_mediaSeeking->getDuration(&duration) != platform::kGraphOk) {
    printLine("ERROR - Could not return stream duration.\n");
    return 0;
  }
  return duration;
}

String* DirectShowPlayer::getContentType() { return newStringFromCString(m_contentType ? m_contentType : ""); }

void DirectShowPlayer::setLoopCount(int32_t count) {
  // A negative count means endless. A count of 0 or 1 starts no thread, and an existing loop
  // thread is left as it is.
  int32_t plays = count < 0 ? kEndlessPlays : count;
  if (plays == 0 || plays == 1) return;
  realize();
  if (loopThreadId() == 0) startLoopThread(plays);
}

int32_t DirectShowPlayer::loopThreadId() const {
  return static_cast<int32_t>(std::atomic_ref<const uint32_t>(m_loopThreadId).load());
}

void DirectShowPlayer::startLoopThread(int32_t plays) {
  if (loopThreadId() != 0) return;
  stopLoopThread();  // joins a thread that has ended on its own
  if (!m_mediaEvent || !m_mediaControl || !m_mediaSeeking) return;
  auto* loop = new (std::nothrow) DirectShowLoopThread;
  auto* params = new (std::nothrow) LoopParameters{&m_loopThreadId, m_mediaEvent, m_mediaControl, m_mediaSeeking, plays,
                                                    loop ? &loop->stopping : nullptr};
  if (!loop || !params) {
    delete loop;
    delete params;
    return;
  }
  // Id 0 means no loop thread, so a counter that wraps to 0 takes the next value. A counter at
  // 0xFFFFFFFF yields 0 and then 1.
  uint32_t id = g_nextLoopThreadId.fetch_add(1) + 1;
  if (id == 0) id = g_nextLoopThreadId.fetch_add(1) + 1;
  // Stored before the thread starts, so a thread that ends at once clears it to 0 afterwards and
  // is not overwritten by a stale id.
  std::atomic_ref<uint32_t>(m_loopThreadId).store(id);
  try {
    loop->thread = std::thread(loopThreadBody, params);
  } catch (...) {
    std::atomic_ref<uint32_t>(m_loopThreadId).store(0);
    delete params;
    delete loop;
    return;
  }
  m_loopThread = loop;
}

void DirectShowPlayer::stopLoopThread() {
  DirectShowLoopThread* loop = m_loopThread;
  if (!loop) return;
  // The flag is set before the wake, so the thread sees it when it returns from its wait and
  // leaves the loop. join then waits until it has restored event handling and cleared the id.
  loop->stopping.store(true);
  if (m_mediaEvent) m_mediaEvent->wake();
  loop->thread.join();
  delete loop;
  m_loopThread = nullptr;
  std::atomic_ref<uint32_t>(m_loopThreadId).store(0);
}

int32_t DirectShowPlayer::getLevel() {
  if (m_state < media::kRealized) return 0;
  int32_t volume = 0;
  if (!m_basicAudio || m_basicAudio->getVolume(&volume) != platform::kGraphOk) {
    printLine("ERROR - Could not retrieve volume level.\n");
    return 0;
  }
  return platform::levelOfGraphVolume(volume);
}

bool DirectShowPlayer::isMuted() {
  if (m_state < media::kRealized) return false;
  int32_t volume = 0;
  if (!m_basicAudio || m_basicAudio->getVolume(&volume) != platform::kGraphOk) return false;
  return volume == platform::kVolumeSilence;
}

int32_t DirectShowPlayer::setLevel(int32_t level) {
  if (m_state < media::kRealized) return -1;
  // Returns the previous level. m_level takes the requested level here, and an unmute in setMute
  // restores the volume from it.
  int32_t previous = m_level;
  m_level = level;
  if (!m_basicAudio || m_basicAudio->putVolume(platform::graphVolumeOfLevel(level)) != platform::kGraphOk) {
    printLine("ERROR - Could not set volume level.\n");
    return -1;
  }
  return previous;
}

void DirectShowPlayer::setMute(bool mute) {
  if (m_state < media::kRealized) return;
  // Muting writes the silence volume. Unmuting writes the volume for m_level, so the level set
  // last comes back.
  int32_t volume = mute ? platform::kVolumeSilence : platform::graphVolumeOfLevel(m_level);
  if (!m_basicAudio || m_basicAudio->putVolume(volume) != platform::kGraphOk) {
    printLine("ERROR - Could not set volume level.\n");
  }
}
