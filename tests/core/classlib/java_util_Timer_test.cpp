/*
 * Tests the timer, its tasks, its worker thread and the task heap on a settable millisecond tick.
 * Tests advance the tick by hand, then wait in real time for the timer thread to react. Each task
 * appends the tick it ran at to a mutex-guarded log, because the timer thread writes while the
 * test thread reads. The fixture keeps every timer it makes and cancels them in TearDown, then
 * waits until only the test thread remains. The last tests stop the runtime with a timer still
 * waiting, and drive the heap directly.
 */
#include "core/classlib/java_util_Timer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/classlib/java_lang_System.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/classlib/java_lang_Throwable.h"
#include "core/classlib/java_util_Date.h"
#include "core/classlib/java_util_TaskQueue.h"
#include "core/classlib/java_util_TimerTask.h"
#include "core/classlib/java_util_TimerThread.h"
#include "core/exceptions.h"
#include "core/threads.h"
#include "platform/tick.h"
#include "tests/support/constant_pool_fixture.h"

namespace {

using Task = java_util_TimerTask;

// What a task saw: the tick at each of its runs.
struct RunLog {
  // Guards `ticks`: `run` appends on the timer thread while `count` and `all` read on the test
  // thread.
  std::mutex mutex;
  std::vector<int64_t> ticks;

  int32_t count() {
    std::lock_guard<std::mutex> g(mutex);
    return static_cast<int32_t>(ticks.size());
  }
  // Returns a copy taken under the lock, so the caller can inspect it while the task keeps
  // running.
  std::vector<int64_t> all() {
    std::lock_guard<std::mutex> g(mutex);
    return ticks;
  }
};

class LoggingTask : public Task {
 public:
  static constexpr uint16_t kClassId = cid::CTouch;
  // Under the fake tick, `currentTimeMillis` returns the tick, so entries compare directly with
  // `kStart` plus what the test advanced.
  void run() override {
    std::lock_guard<std::mutex> g(log->mutex);
    log->ticks.push_back(java_lang_System::currentTimeMillis());
  }
  // Points at a RunLog owned by the test body; `newTask` sets it before the task is scheduled.
  RunLog* log;
};

// A timer thread that stays alive after its loop has ended, until released:
// the moment between the loop's end and the end of the thread, held open.
class LingeringTimerThread : public java_util_TimerThread {
 public:
  // Runs the ordinary loop, then signals through `lingering` and stays alive until `release` is
  // set. The loop has ended, but the thread is still alive.
  void run() override {
    mainLoop();
    lingering->store(1);
    while (release->load() == 0) java_lang_Thread::sleep(1);
  }
  std::atomic<int32_t>* lingering;
  std::atomic<int32_t>* release;
};

// Waits (as a managed thread, in short sleeps) until done() holds; false
// after 10 s.
bool eventually(const std::function<bool()>& done) {
  // The deadline uses `steady_clock`, so advancing the fake tick never shortens it.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    java_lang_Thread::sleep(1);
  }
  return true;
}

// Gives the timer thread time to act on the tick (which it reads every 2 ms
// of real time), for checks that something does not happen.
void settle() { java_lang_Thread::sleep(40); }

class TimerTest : public ConstantPoolTest {
 protected:
  // The tick every test starts at, so a delay of 100 makes a task due at 1100.
  static constexpr uint32_t kStart = 1000;

  void SetUp() override {
    ConstantPoolTest::SetUp();
    // Constants 187 to 191 become "c187" to "c191", so each refused schedule shows which check
    // fired.
    for (int32_t n = 187; n <= 191; ++n) putConstant(n, ("c" + std::to_string(n)).c_str());
    platform::setFakeTick(kStart);
  }
  void TearDown() override {
    for (java_util_Timer* timer : m_timers) timer->cancel();
    EXPECT_TRUE(eventually([] { return ThreadTable::activeCount() == 1; })) << "a timer thread did not end";
    ConstantPoolTest::TearDown();
  }

  java_util_Timer* newTimer() {
    java_util_Timer* timer = newInstance<java_util_Timer>();
    m_timers.push_back(timer);
    return timer;
  }
  LoggingTask* newTask(RunLog* log) {
    auto* task = rawNew<LoggingTask>();
    task->construct();
    task->log = log;
    return task;
  }
  static java_util_Date* dateAt(int64_t t) {
    auto* date = rawNew<java_util_Date>();
    date->constructWithTime(t);
    return date;
  }
  // State is read under the task's lock, because the timer thread changes it while running the
  // task.
  static int32_t stateOf(Task* task) {
    Synchronized sync(task->lock);
    return task->state;
  }
  // The pending exception's class id and message (0 and "" for none); cleared.
  static std::pair<int32_t, std::string> takePending() {
    java_lang_Throwable* pending = getPendingException();
    currentThreadState()->pendingException = nullptr;
    if (!pending) return {0, ""};
    return {pending->classId, narrow(pending->getMessage())};
  }
  // Only the fake tick moves; the timer thread notices it at its next poll.
  static void advance(uint32_t ms) { platform::advanceFakeTick(ms); }

  std::vector<java_util_Timer*> m_timers;
};

TEST_F(TimerTest, EachScheduleFormSetsTheFirstTimeAndThePeriod) {
  java_util_Timer* timer = newTimer();
  RunLog log;
  struct Case {
    std::function<void(java_util_Timer*, Task*)> schedule;
    int64_t time, period;
  } cases[] = {
      {[](java_util_Timer* t, Task* k) { t->scheduleDelay(k, 100); }, 1100, 0},
      {[](java_util_Timer* t, Task* k) { t->scheduleAt(k, dateAt(5000)); }, 5000, 0},
      {[](java_util_Timer* t, Task* k) { t->scheduleDelayPeriod(k, 100, 50); }, 1100, -50},
      {[](java_util_Timer* t, Task* k) { t->scheduleAtPeriod(k, dateAt(5000), 50); }, 5000, -50},
      {[](java_util_Timer* t, Task* k) { t->scheduleAtFixedRateDelay(k, 100, 50); }, 1100, 50},
      {[](java_util_Timer* t, Task* k) { t->scheduleAtFixedRateAt(k, dateAt(5000), 50); }, 5000, 50},
  };
  for (const Case& c : cases) {
    LoggingTask* task = newTask(&log);
    c.schedule(timer, task);
    EXPECT_EQ(takePending().first, 0);
    Synchronized sync(task->lock);
    EXPECT_EQ(task->state, Task::SCHEDULED);
    EXPECT_EQ(task->nextExecutionTime, c.time);
    EXPECT_EQ(task->period, c.period);
  }
  struct Expected {
    int64_t next, period, scheduled;
  } times[] = {{1000, 100, 900}, {1000, -100, 900}, {1000, 0, 1000}};
  // `scheduledExecutionTime` subtracts the period's magnitude from the next time. For example,
  // 1000 with period 100 or -100 gives 900, and period 0 gives 1000 itself.
  for (const Expected& e : times) {
    LoggingTask* task = newTask(&log);
    task->nextExecutionTime = e.next;
    task->period = e.period;
    EXPECT_EQ(task->scheduledExecutionTime(), e.scheduled);
  }
}

TEST_F(TimerTest, RefusedCallsLeaveTheTimerAndTheTaskAsTheyWere) {
  java_util_Timer* timer = newTimer();
  RunLog log;
  LoggingTask* task = newTask(&log);
  struct Case {
    std::function<void(java_util_Timer*, Task*)> schedule;
    int32_t classId;
    const char* message;
  } cases[] = {
      {[](java_util_Timer* t, Task* k) { t->scheduleDelay(k, -1); }, cid::java_lang_IllegalArgumentException, "c187"},
      {[](java_util_Timer* t, Task* k) { t->scheduleDelayPeriod(k, -1, 10); }, cid::java_lang_IllegalArgumentException,
       "c187"},
      {[](java_util_Timer* t, Task* k) { t->scheduleDelayPeriod(k, 0, 0); }, cid::java_lang_IllegalArgumentException,
       "c188"},
      {[](java_util_Timer* t, Task* k) { t->scheduleAtPeriod(k, dateAt(5000), -1); },
       cid::java_lang_IllegalArgumentException, "c188"},
      {[](java_util_Timer* t, Task* k) { t->scheduleAtFixedRateDelay(k, -5, 10); },
       cid::java_lang_IllegalArgumentException, "c187"},
      {[](java_util_Timer* t, Task* k) { t->scheduleAtFixedRateDelay(k, 5, 0); },
       cid::java_lang_IllegalArgumentException, "c188"},
      {[](java_util_Timer* t, Task* k) { t->scheduleAtFixedRateAt(k, dateAt(5000), 0); },
       cid::java_lang_IllegalArgumentException, "c188"},
      {[](java_util_Timer* t, Task* k) { t->scheduleAt(k, dateAt(-1)); }, cid::java_lang_IllegalArgumentException,
       "c189"},
      {[](java_util_Timer* t, Task* k) { t->scheduleAtPeriod(k, dateAt(-1), 10); },
       cid::java_lang_IllegalArgumentException, "c189"},
  };
  // The same task is reused in every case. This shows that each refused call leaves it VIRGIN and
  // the queue empty: c187 is a negative delay, c188 a period of zero or less, c189 a negative
  // date.
  for (const Case& c : cases) {
    c.schedule(timer, task);
    auto [classId, message] = takePending();
    EXPECT_EQ(classId, c.classId) << c.message;
    EXPECT_EQ(message, c.message);
    EXPECT_EQ(stateOf(task), Task::VIRGIN);
    EXPECT_TRUE(timer->queue->isEmpty());
  }
  // Still new: it can be scheduled, but only once.
  timer->scheduleDelay(task, 10);
  EXPECT_EQ(takePending().first, 0);
  // A task can be scheduled once only; the second attempt gives IllegalStateException c191 and the
  // queue still holds one task.
  timer->scheduleDelay(task, 10);
  EXPECT_EQ(takePending(), std::make_pair(int32_t{cid::java_lang_IllegalStateException}, std::string("c191")));
  EXPECT_EQ(timer->queue->size, 1);

  // After `cancel` the timer refuses new tasks with c190, and the task stays VIRGIN.
  timer->cancel();
  LoggingTask* later = newTask(&log);
  timer->scheduleDelay(later, 10);
  EXPECT_EQ(takePending(), std::make_pair(int32_t{cid::java_lang_IllegalStateException}, std::string("c190")));
  EXPECT_EQ(stateOf(later), Task::VIRGIN);
}

TEST_F(TimerTest, OneShotRunsOnceWhenTheTickReachesItsTime) {
  java_util_Timer* timer = newTimer();
  RunLog log;
  RunLog pastLog;
  LoggingTask* task = newTask(&log);
  timer->scheduleDelay(task, 100);
  // Due at 500 while the tick is 1000, so the task runs at once and logs `kStart`.
  timer->scheduleAt(newTask(&pastLog), dateAt(500));  // already due: runs at once
  ASSERT_TRUE(eventually([&] { return pastLog.count() == 1; }));
  EXPECT_EQ(pastLog.all()[0], kStart);

  // One millisecond short of the due time; `settle` gives the thread time to poll, and nothing may
  // run.
  advance(99);
  settle();
  EXPECT_EQ(log.count(), 0);
  advance(1);
  ASSERT_TRUE(eventually([&] { return log.count() == 1; }));
  EXPECT_EQ(log.all()[0], kStart + 100);
  EXPECT_EQ(stateOf(task), Task::EXECUTED);
  advance(1000);
  settle();
  EXPECT_EQ(log.count(), 1);
  // `cancel` on a task that has already run returns false, yet it still moves the task to
  // CANCELLED.
  EXPECT_FALSE(task->cancel());  // not scheduled any more
  EXPECT_EQ(stateOf(task), Task::CANCELLED);
}

TEST_F(TimerTest, LateFixedRateTaskCatchesUpAndFixedDelayDoesNot) {
  java_util_Timer* timer = newTimer();
  RunLog rateLog;
  RunLog delayLog;
  LoggingTask* rate = newTask(&rateLog);
  LoggingTask* delay = newTask(&delayLog);
  timer->scheduleAtFixedRateDelay(rate, 100, 100);
  timer->scheduleDelayPeriod(delay, 100, 100);
  // Due at 1100; the tick jumps to 1350.
  advance(350);
  ASSERT_TRUE(eventually([&] { return rateLog.count() == 3 && delayLog.count() == 1; }));
  settle();
  EXPECT_EQ(rateLog.count(), 3);  // due 1100, 1200, 1300: all at once
  EXPECT_EQ(delayLog.count(), 1);
  EXPECT_EQ(rate->scheduledExecutionTime(), 1300);  // next due 1400
  EXPECT_EQ(delay->scheduledExecutionTime(), 1350);  // next due 1450: 100 after it fired

  advance(50);  // 1400
  ASSERT_TRUE(eventually([&] { return rateLog.count() == 4; }));
  advance(49);  // 1449
  settle();
  EXPECT_EQ(delayLog.count(), 1);
  advance(1);  // 1450
  ASSERT_TRUE(eventually([&] { return delayLog.count() == 2; }));
  EXPECT_EQ(delayLog.all()[1], 1450);
  EXPECT_EQ(rateLog.all(), (std::vector<int64_t>{1350, 1350, 1350, 1400}));
}

TEST_F(TimerTest, CancelledTasksAreDroppedAndACancelledTimerRunsNothing) {
  java_util_Timer* timer = newTimer();
  RunLog keptLog;
  RunLog droppedLog;
  LoggingTask* kept = newTask(&keptLog);
  LoggingTask* dropped = newTask(&droppedLog);
  // A task that was never scheduled has nothing to cancel, so `cancel` returns false.
  EXPECT_FALSE(newTask(&droppedLog)->cancel());  // a new task was not scheduled
  timer->scheduleDelay(dropped, 50);
  timer->scheduleDelay(kept, 60);
  EXPECT_TRUE(dropped->cancel());
  advance(100);
  ASSERT_TRUE(eventually([&] { return keptLog.count() == 1; }));
  EXPECT_EQ(droppedLog.count(), 0);
  {
    // The queue is read under its own monitor, because the timer thread changes it. The cancelled
    // task was dropped from it without running.
    Synchronized sync(timer->queue);
    EXPECT_TRUE(timer->queue->isEmpty());
  }

  RunLog pendingLog;
  timer->scheduleDelay(newTask(&pendingLog), 10);
  // The thread pointer is kept before `cancel`, so the test can wait for that same thread to end.
  java_util_TimerThread* thread = timer->thread;
  timer->cancel();
  EXPECT_TRUE(eventually([&] { return !thread->isAlive(); }));
  advance(100);
  settle();
  // The pending task never runs, even after its due time passes.
  EXPECT_EQ(pendingLog.count(), 0);
}

TEST_F(TimerTest, IdleThreadEndsAfterThirtySecondsAndScheduleStartsAnother) {
  java_util_Timer* timer = newTimer();
  java_util_TimerThread* first = timer->thread;
  ASSERT_TRUE(first->isAlive());
  // The timer thread takes the priority of the thread that made the timer.
  EXPECT_EQ(first->getPriority(), java_lang_Thread::currentThread()->getPriority());
  // The idle limit counts from the tick at which the wait began, so the thread must record that
  // tick before the tick moves.
  settle();  // the thread notes the tick its wait begins at
  advance(29999);
  settle();
  EXPECT_TRUE(first->isAlive());
  advance(1);
  ASSERT_TRUE(eventually([&] { return !first->isAlive(); }));
  EXPECT_EQ(ThreadTable::activeCount(), 1);

  RunLog log;
  // Scheduling on a timer whose thread has ended starts a new thread on the same queue.
  timer->scheduleDelay(newTask(&log), 50);
  EXPECT_NE(timer->thread, first);
  EXPECT_EQ(timer->thread->queue, timer->queue);
  advance(49);
  settle();
  EXPECT_EQ(log.count(), 0);
  advance(1);
  ASSERT_TRUE(eventually([&] { return log.count() == 1; }));
  // The new task runs at the start tick, plus the 30000 ms of idle time, plus its own 50 ms delay.
  EXPECT_EQ(log.all()[0], kStart + 30000 + 50);
}

TEST_F(TimerTest, TaskScheduledWhileTheThreadIsLeavingGoesToAFreshThread) {
  java_util_Timer* timer = newTimer();
  java_util_TimerThread* first = timer->thread;
  // Each poll moves the tick by 1000 ms until the first thread's 30 s idle limit ends it.
  ASSERT_TRUE(eventually([&] {
    advance(1000);
    return !first->isAlive();
  }));

  // A thread whose loop has ended but which has not gone yet.
  std::atomic<int32_t> lingering{0};
  std::atomic<int32_t> release{0};
  auto* leaving = rawNew<LingeringTimerThread>();
  leaving->construct(timer->queue);
  leaving->lingering = &lingering;
  leaving->release = &release;
  {
    // The thread is swapped in under the queue's monitor, the same lock that scheduling takes.
    Synchronized sync(timer->queue);
    timer->thread = leaving;
    ASSERT_GE(leaving->start(), 0);
  }
  // Moving the tick until `leaving` ends its loop by idling, while its thread stays alive.
  ASSERT_TRUE(eventually([&] {
    advance(1000);
    return lingering.load() == 1;
  }));
  EXPECT_TRUE(leaving->isAlive());

  RunLog log;
  // Scheduling sees that the loop has ended, even though the thread is alive, and starts a fresh
  // thread; the task runs there before `leaving` is released.
  timer->scheduleDelay(newTask(&log), 10);
  EXPECT_NE(timer->thread, leaving);
  advance(10);
  EXPECT_TRUE(eventually([&] { return log.count() == 1; }));
  release.store(1);
  EXPECT_TRUE(eventually([&] { return !leaving->isAlive(); }));
}

TEST_F(TimerTest, LongWaitsAreClampedNotWrapped) {
  // The real tick: here a wait is cut only to fit 32 bits.
  platform::clearFakeTick();
  struct Case {
    int64_t ms;
    uint32_t wait;
  } cases[] = {{1, 1}, {0, 1}, {-5, 1}, {100, 100}, {int64_t{1} << 32, 0xFFFFFFFEu}, {(int64_t{1} << 32) + 7, 0xFFFFFFFEu},
               {int64_t{1} << 40, 0xFFFFFFFEu}};
  // Zero and negative waits become 1, and anything from 2^32 up becomes 0xFFFFFFFE instead of
  // wrapping around.
  for (const Case& c : cases) EXPECT_EQ(java_util_TimerThread::realWaitMillis(c.ms), c.wait) << c.ms;
  platform::setFakeTick(kStart);
  // With a settable tick the wait is capped at 2 ms, so changes to the tick are seen quickly.
  EXPECT_EQ(java_util_TimerThread::realWaitMillis(int64_t{1} << 32), 2u);  // a settable tick is polled
}

// ---- A program that ends with a live timer ------------------------------------

// On the real tick: the idle timer thread waits on its queue for 30 s.
class TimerStopTest : public ConstantPoolTest {};

TEST_F(TimerStopTest, TeardownWithAnIdleTimerReturnsAtOnceAndTheThreadStaysStopped) {
  java_util_Timer* timer = newInstance<java_util_Timer>();
  // Root slot 0 keeps the timer reachable while the runtime stops.
  testRoot(0) = timer;
  java_util_TimerThread* thread = timer->thread;
  ASSERT_TRUE(thread->isAlive());
  // Waits until the timer thread is blocked on the queue monitor, inside its idle wait.
  ASSERT_TRUE(awaitMonitorWaiter(timer->queue));  // the thread is in its 30 s wait
  auto begin = std::chrono::steady_clock::now();
  stopRuntimeWithin(5000);
  m_statics = nullptr;  // gone with the runtime
  // Stopping must interrupt the 30 s wait; under 1 s shows it did not wait the wait out.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(1));
  // A new runtime: the old timer thread never runs in it.
  ASSERT_TRUE(getRuntime()->start(1 << 20, 1 << 20));
  java_lang_Thread::sleep(50);
  // In the new runtime only the test thread is active; the old timer thread did not come back.
  EXPECT_EQ(ThreadTable::activeCount(), 1);
}

// ---- The task heap ----------------------------------------------------------

class TaskQueueTest : public MovingConstantPoolTest {
 protected:
  LoggingTask* taskDue(int64_t time) {
    auto* task = rawNew<LoggingTask>();
    task->construct();
    task->nextExecutionTime = time;
    return task;
  }
};
NF_MOVING_HEAP_SUITE(TaskQueueTest);

TEST_P(TaskQueueTest, ArrayGrowsAtTheFourthTask) {
  auto* queue = newInstance<java_util_TaskQueue>();
  Synchronized sync(queue);
  EXPECT_TRUE(queue->isEmpty());
  // Slot 0 is never used, so length 4 holds three tasks; the fourth task doubles the array to 8.
  EXPECT_EQ(queue->queue->length, 4);
  for (int64_t t : {30, 20, 10}) queue->add(taskDue(t));
  EXPECT_EQ(queue->queue->length, 4);
  queue->add(taskDue(5));
  EXPECT_EQ(queue->queue->length, 8);
  EXPECT_EQ(queue->size, 4);
  EXPECT_EQ(queue->queue->elements()[0], nullptr);  // slot 0 stays unused
  EXPECT_EQ(queue->getMin()->nextExecutionTime, 5);
  queue->clear();
  EXPECT_TRUE(queue->isEmpty());
  // `clear` resets every slot to null, not just the size.
  for (int32_t i = 0; i < 8; ++i) EXPECT_EQ(queue->queue->elements()[i], nullptr);
}

TEST_P(TaskQueueTest, TasksLeaveInTimeOrderAndTiesKeepTheTop) {
  auto* queue = newInstance<java_util_TaskQueue>();
  Synchronized sync(queue);
  LoggingTask* top = taskDue(50);
  queue->add(top);
  LoggingTask* same = taskDue(50);
  queue->add(same);
  // A task whose time equals the top's does not rise above it.
  EXPECT_EQ(queue->getMin(), top);  // the task already in place stays there

  uint32_t state = 12345;
  std::vector<LoggingTask*> added{top, same};
  for (int32_t i = 0; i < 40; ++i) {
    // A fixed linear congruential step gives the same 40 times, from 0 to 99, on every run.
    state = state * 1103515245u + 12345u;
    added.push_back(taskDue((state >> 16) % 100));
    queue->add(added.back());
  }
  // Setting the top task's time to 1000 sinks it below every other task, so it must come out last.
  queue->rescheduleMin(1000);  // the top moves down
  int64_t previous = -1;
  std::vector<LoggingTask*> removed;
  while (!queue->isEmpty()) {
    LoggingTask* min = static_cast<LoggingTask*>(queue->getMin());
    EXPECT_GE(min->nextExecutionTime, previous);
    previous = min->nextExecutionTime;
    removed.push_back(min);
    queue->removeMin();
  }
  EXPECT_EQ(removed.size(), added.size());
  EXPECT_EQ(removed.back()->nextExecutionTime, 1000);
  // Each task added leaves exactly once, with none lost or repeated.
  for (LoggingTask* task : added) EXPECT_EQ(std::count(removed.begin(), removed.end(), task), 1);
}

}  // namespace
