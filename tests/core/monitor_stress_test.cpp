// Managed threads that wait and notify on monitors while collections run:
// a ring of threads passing a token with another thread collecting, and
// producers and consumers of a queue whose allocations collect (on a still
// and on a moving data heap). What a parked waiter or its notifier writes
// must lie outside the stack the collector scans; under ThreadSanitizer
// (`make tsan`) a write there is reported as a race with the scan.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

#include "core/classlib/java_lang_Thread.h"
#include "core/classlib/java_util_Vector.h"
#include "core/object_manager.h"
#include "core/string.h"
#include "core/threads.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/test_objects.h"
#include "tests/support/thread_tasks.h"

namespace {

// ---- A token passed round a ring ----------------------------------------

constexpr int32_t kRingSize = 4;

struct Ring {
  Object* monitor;
  int32_t token = 0;  // under the monitor: whose turn it is, counted up
  int32_t passes = 0;
  std::atomic<int> ready{0};
  std::atomic<int> done{0};
  std::atomic<int> collections{0};
  std::atomic<int> outOfTurn{0};
};

struct RingSeat {
  Ring* ring;
  int32_t seat;
};

// Waits for its turn, takes it, passes the token on and wakes everyone.
void sitInRing(void* context) {
  auto* seat = static_cast<RingSeat*>(context);
  Ring* ring = seat->ring;
  ring->ready++;
  Synchronized hold(ring->monitor);
  for (;;) {
    while (ring->token < ring->passes && ring->token % kRingSize != seat->seat) monitorWait(ring->monitor, 0, 0);
    if (ring->token >= ring->passes) break;
    if (ring->token % kRingSize != seat->seat) ring->outOfTurn++;
    ring->token++;
    monitorNotifyAll(ring->monitor);
  }
  ring->done++;
}

// Collects until the ring has finished, leaving garbage for each sweep.
void collectBesideRing(void* context) {
  auto* ring = static_cast<Ring*>(context);
  ring->ready++;
  while (ring->done.load() < kRingSize) {
    newInstance<TestNode>();
    getObjectManager()->gc(kGcFull);
    ring->collections++;
  }
}

class MonitorStressTest : public RuntimeTest {
 protected:
  void TearDown() override {
    EXPECT_EQ(ThreadTable::activeCount(), 1) << "a test left a thread running";
    RuntimeTest::TearDown();
  }
};

// In a frame of its own, so no thread object stays on the test's stack.
__attribute__((noinline)) void runRing(Ring* ring) {
  RingSeat seats[kRingSize];
  java_lang_Thread* threads[kRingSize + 1];  // on the stack: the collector sees them
  for (int32_t i = 0; i < kRingSize; ++i) {
    seats[i] = RingSeat{ring, i};
    threads[i] = startTask(sitInRing, &seats[i]);
  }
  threads[kRingSize] = startTask(collectBesideRing, ring);
  for (java_lang_Thread* t : threads) t->join();
}

TEST_F(MonitorStressTest, RingPassingATokenWhileAnotherThreadCollects) {
  Ring ring;
  ring.monitor = newInstance<TestNode>();
  testRoot(0) = ring.monitor;
  ring.passes = 4000 / kStressScale;
  runRing(&ring);
  EXPECT_EQ(ring.done.load(), kRingSize);
  EXPECT_EQ(ring.token, ring.passes);
  EXPECT_EQ(ring.outOfTurn.load(), 0);
  EXPECT_GT(ring.collections.load(), 0);
  EXPECT_TRUE(isLive(ring.monitor));
}

// ---- Producers and consumers ----------------------------------------------

// A queue of strings under its own monitor; consumers wait while it is
// empty, and collect now and then. Every string is made and checked by text, so a block the collector
// freed or moved under a waiter shows as a wrong text.
struct Queue {
  java_util_Vector* items;
  int32_t perProducer = 0;
  int32_t producersLeft = 0;  // under the items' monitor
  std::atomic<int> consumed{0};
  std::atomic<int> wrong{0};
  std::atomic<int> finished{0};
};

constexpr int32_t kProducers = 2;
constexpr int32_t kConsumers = 3;

std::string itemText(int32_t producer, int32_t n) {
  char text[64];
  std::snprintf(text, sizeof text, "item %d of producer %d, longer than the inline text", n, producer);
  return text;
}

struct Producer {
  Queue* queue;
  int32_t id;
};

void produce(void* context) {
  auto* producer = static_cast<Producer*>(context);
  Queue* queue = producer->queue;
  for (int32_t n = 0; n < queue->perProducer; ++n) {
    String* item = newStringFromCString(itemText(producer->id, n).c_str());
    Synchronized hold(queue->items);
    queue->items->addElement(item);
    monitorNotify(queue->items, 1);
  }
  {
    Synchronized hold(queue->items);
    queue->producersLeft--;
    monitorNotifyAll(queue->items);
  }
  queue->finished++;
}

void consume(void* context) {
  auto* queue = static_cast<Queue*>(context);
  for (;;) {
    String* item = nullptr;
    {
      Synchronized hold(queue->items);
      while (queue->items->size() == 0 && queue->producersLeft > 0) monitorWait(queue->items, 0, 0);
      if (queue->items->size() == 0) break;
      item = static_cast<String*>(queue->items->elementAt(0));
      queue->items->removeElementAt(0);
    }
    // Its text names its maker and number: both within range, and its
    // storage still the string's own.
    int32_t producer = -1;
    int32_t n = -1;
    std::string text = narrow(item);
    if (std::sscanf(text.c_str(), "item %d of producer %d", &n, &producer) != 2 || producer < 0 ||
        producer >= kProducers || n < 0 || n >= queue->perProducer || text != itemText(producer, n)) {
      queue->wrong++;
    }
    // Garbage for the next collection, and on a still heap a collection
    // now and then while the others wait and notify.
    newInstance<TestNode>();
    if (queue->consumed++ % 8 == 0) getObjectManager()->gc(kGcFull);
  }
  queue->finished++;
}

class MonitorQueueStressTest : public MovingHeapOf<MonitorStressTest> {};

__attribute__((noinline)) void runQueue(Queue* queue) {
  Producer producers[kProducers];
  java_lang_Thread* threads[kConsumers + kProducers];  // on the stack: the collector sees them
  for (int32_t i = 0; i < kConsumers; ++i) threads[i] = startTask(consume, queue);
  for (int32_t i = 0; i < kProducers; ++i) {
    producers[i] = Producer{queue, i};
    threads[kConsumers + i] = startTask(produce, &producers[i]);
  }
  for (java_lang_Thread* t : threads) t->join();
}

TEST_P(MonitorQueueStressTest, ProducersAndConsumersWaitWhileTheirAllocationsCollect) {
  Queue queue;
  queue.items = newInstance<java_util_Vector>();
  testRoot(0) = queue.items;
  queue.perProducer = (GetParam() ? 300 : 1500) / kStressScale;
  queue.producersLeft = kProducers;
  runQueue(&queue);
  EXPECT_EQ(queue.finished.load(), kProducers + kConsumers);
  EXPECT_EQ(queue.consumed.load(), kProducers * queue.perProducer);
  EXPECT_EQ(queue.wrong.load(), 0);
  EXPECT_EQ(queue.items->size(), 0);
}

NF_MOVING_HEAP_SUITE(MonitorQueueStressTest);

}  // namespace
