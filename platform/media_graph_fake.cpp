/*
 * Records the calls a test makes on the fake graph and lets the test fail chosen calls. Failures
 * are kept as a bit mask in the factory and checked at each call, so fail() also reaches graphs
 * already made. One FakeMediaGraph object serves as every facet: each query returns this and
 * counts a reference, and release only counts down, because the factory deletes every graph it
 * made. getEvent, wake, postEvent and waitForEventWaiter share one condition variable, so a test
 * can post events, wake the loop, or wait until a thread sits idle in getEvent.
 */
#include "platform/media_graph_fake.h"

#include <chrono>

namespace platform {

namespace {
// FakeCall has 18 members before kCount, so each one fits its own bit of the 32-bit mask.
uint32_t bit(FakeCall call) { return 1u << static_cast<uint32_t>(call); }
}  // namespace

bool FakeMediaGraphFactory::startup() {
  std::lock_guard<std::mutex> g(m_mutex);
  if (m_failures & bit(FakeCall::Startup)) return false;
  ++m_startups;
  return true;
}

void FakeMediaGraphFactory::shutdown() {
  std::lock_guard<std::mutex> g(m_mutex);
  ++m_shutdowns;
}

GraphBuilder* FakeMediaGraphFactory::create() {
  // failing() takes m_mutex itself, so it must be asked before the lock below; std::mutex is not
  // recursive.
  if (failing(FakeCall::Create)) return nullptr;
  auto* graph = new FakeMediaGraph(this);
  std::lock_guard<std::mutex> g(m_mutex);
  m_graphs.push_back(graph);
  return graph;
}

void FakeMediaGraphFactory::fail(FakeCall call, bool on) {
  std::lock_guard<std::mutex> g(m_mutex);
  if (on) {
    m_failures |= bit(call);
  } else {
    m_failures &= ~bit(call);
  }
}

bool FakeMediaGraphFactory::failing(FakeCall call) const {
  std::lock_guard<std::mutex> g(m_mutex);
  return (m_failures & bit(call)) != 0;
}

FakeMediaGraph* FakeMediaGraphFactory::last() {
  std::lock_guard<std::mutex> g(m_mutex);
  return m_graphs.empty() ? nullptr : m_graphs.back();
}

FakeMediaGraphFactory::~FakeMediaGraphFactory() {
  // Deletes every graph this factory made, whether released or not, so pointers handed to the test
  // dangle after this.
  for (FakeMediaGraph* graph : m_graphs) delete graph;
}

FakeMediaGraph::FakeMediaGraph(FakeMediaGraphFactory* factory)
    : m_factory(factory), m_stop(factory->duration), m_duration(factory->duration) {}

// The count starts at 1 for create. After create and two queries it is 3, and three releases bring
// it to 0.
void FakeMediaGraph::release() {
  std::lock_guard<std::mutex> g(m_mutex);
  if (m_refs > 0) --m_refs;  // the factory frees the graph
}

int32_t FakeMediaGraph::renderFile(std::string_view logicalPath) {
  if (fails(FakeCall::RenderFile)) return kGraphCannotRender;
  std::lock_guard<std::mutex> g(m_mutex);
  m_path = std::string(logicalPath);
  return kGraphOk;
}

// Each query returns the same object, cast to the facet type, and adds one reference. A failing
// query adds none.
#define NF_FAKE_QUERY(Name, Type, Call)      \
  Type* FakeMediaGraph::Name() {             \
    if (fails(FakeCall::Call)) return nullptr; \
    std::lock_guard<std::mutex> g(m_mutex);  \
    ++m_refs;                                \
    return this;                             \
  }
NF_FAKE_QUERY(queryControl, MediaControl, QueryControl)
NF_FAKE_QUERY(queryEvent, MediaEvent, QueryEvent)
NF_FAKE_QUERY(querySeeking, MediaSeeking, QuerySeeking)
NF_FAKE_QUERY(queryAudio, BasicAudio, QueryAudio)
#undef NF_FAKE_QUERY

int32_t FakeMediaGraph::run() {
  if (fails(FakeCall::Run)) return kGraphFailed;
  std::lock_guard<std::mutex> g(m_mutex);
  ++m_counts.runs;
  m_state = kGraphRunning;
  return kGraphOk;
}

int32_t FakeMediaGraph::pause() {
  if (fails(FakeCall::Pause)) return kGraphFailed;
  std::lock_guard<std::mutex> g(m_mutex);
  ++m_counts.pauses;
  m_state = kGraphPaused;
  return kGraphOk;
}

int32_t FakeMediaGraph::stop() {
  if (fails(FakeCall::Stop)) return kGraphFailed;
  std::lock_guard<std::mutex> g(m_mutex);
  ++m_counts.stops;
  m_state = kGraphStopped;
  return kGraphOk;
}

int32_t FakeMediaGraph::getState(int32_t, int32_t* state) {
  if (fails(FakeCall::GetState)) return kGraphFailed;
  std::lock_guard<std::mutex> g(m_mutex);
  *state = m_state;
  return kGraphOk;
}

int32_t FakeMediaGraph::getEvent(int32_t* code, intptr_t* param1, intptr_t* param2, int32_t timeoutMs) {
  std::unique_lock<std::mutex> g(m_mutex);
  // Counting this waiter and notifying lets waitForEventWaiter see that a thread is now blocked
  // here.
  ++m_waiters;
  m_eventCv.notify_all();
  // The wait ends on a queued event, a pending wake, or a GetEvent failure set by the test. The
  // factory's lock is taken inside this check while m_mutex is held.
  auto ready = [&] { return !m_events.empty() || m_woken > 0 || m_factory->failing(FakeCall::GetEvent); };
  bool got = true;
  if (timeoutMs == kWaitForever) {
    m_eventCv.wait(g, ready);
  } else {
    got = m_eventCv.wait_for(g, std::chrono::milliseconds(timeoutMs), ready);
  }
  --m_waiters;
  // A wake takes priority over both a queued event and a timeout, and each returning getEvent uses
  // up one wake.
  if (m_woken > 0) {
    --m_woken;
    return kGraphWoken;
  }
  if (!got) return kGraphTimeout;
  if (m_events.empty()) {  // the test made the wait fail
    ++m_counts.failedWaits;
    return kGraphFailed;
  }
  *code = m_events.front();
  m_events.erase(m_events.begin());
  *param1 = 0;
  *param2 = 0;
  return kGraphOk;
}

int32_t FakeMediaGraph::freeEventParams(int32_t, intptr_t, intptr_t) {
  std::lock_guard<std::mutex> g(m_mutex);
  ++m_counts.freed;
  return kGraphOk;
}

int32_t FakeMediaGraph::cancelDefaultHandling(int32_t) {
  std::lock_guard<std::mutex> g(m_mutex);
  ++m_counts.cancels;
  return kGraphOk;
}

int32_t FakeMediaGraph::restoreDefaultHandling(int32_t) {
  std::lock_guard<std::mutex> g(m_mutex);
  ++m_counts.restores;
  return kGraphOk;
}

void FakeMediaGraph::wake() {
  std::lock_guard<std::mutex> g(m_mutex);
  ++m_woken;
  m_eventCv.notify_all();
}

int32_t FakeMediaGraph::getCurrentPosition(int64_t* position) {
  if (fails(FakeCall::GetCurrentPosition)) return kGraphFailed;
  std::lock_guard<std::mutex> g(m_mutex);
  *position = m_position;
  return kGraphOk;
}

int32_t FakeMediaGraph::getStopPosition(int64_t* position) {
  if (fails(FakeCall::GetStopPosition)) return kGraphFailed;
  std::lock_guard<std::mutex> g(m_mutex);
  *position = m_stop;
  return kGraphOk;
}

int32_t FakeMediaGraph::getDuration(int64_t* duration) {
  if (fails(FakeCall::GetDuration)) return kGraphFailed;
  std::lock_guard<std::mutex> g(m_mutex);
  *duration = m_duration;
  return kGraphOk;
}

int32_t FakeMediaGraph::setPositions(const int64_t* current, const int64_t* stop) {
  if (fails(FakeCall::SetPositions)) return kGraphFailed;
  std::lock_guard<std::mutex> g(m_mutex);
  ++m_counts.setPositions;
  if (current) m_position = *current;
  if (stop) m_stop = *stop;
  return kGraphOk;
}

int32_t FakeMediaGraph::putVolume(int32_t volume) {
  if (fails(FakeCall::PutVolume)) return kGraphFailed;
  // A value outside -10000..0, such as 1 or -10001, fails and leaves the stored volume unchanged.
  if (volume < kVolumeSilence || volume > kVolumeFull) return kGraphFailed;
  std::lock_guard<std::mutex> g(m_mutex);
  m_volume = volume;
  return kGraphOk;
}

int32_t FakeMediaGraph::getVolume(int32_t* volume) {
  if (fails(FakeCall::GetVolume)) return kGraphFailed;
  std::lock_guard<std::mutex> g(m_mutex);
  *volume = m_volume;
  return kGraphOk;
}

void FakeMediaGraph::postEvent(int32_t code) {
  std::lock_guard<std::mutex> g(m_mutex);
  m_events.push_back(code);
  m_eventCv.notify_all();
}

void FakeMediaGraph::finishPlaying() {
  std::lock_guard<std::mutex> g(m_mutex);
  // Moves the position to the duration, not to a stop position set through setPositions.
  m_position = m_duration;
}

bool FakeMediaGraph::waitForEventWaiter(int32_t timeoutMs) {
  std::unique_lock<std::mutex> g(m_mutex);
  // An event that was posted but not yet taken keeps the answer false, because the queue must be
  // empty as well.
  return m_eventCv.wait_for(g, std::chrono::milliseconds(timeoutMs),
                            [&] { return m_waiters > 0 && m_events.empty(); });
}

FakeMediaGraph::Counts FakeMediaGraph::counts() {
  std::lock_guard<std::mutex> g(m_mutex);
  return m_counts;
}
int32_t FakeMediaGraph::state() {
  std::lock_guard<std::mutex> g(m_mutex);
  return m_state;
}
int64_t FakeMediaGraph::position() {
  std::lock_guard<std::mutex> g(m_mutex);
  return m_position;
}
int32_t FakeMediaGraph::volume() {
  std::lock_guard<std::mutex> g(m_mutex);
  return m_volume;
}
int32_t FakeMediaGraph::references() {
  std::lock_guard<std::mutex> g(m_mutex);
  return m_refs;
}
std::string FakeMediaGraph::renderedPath() {
  std::lock_guard<std::mutex> g(m_mutex);
  return m_path;
}

}  // namespace platform
