// Several managed threads asking for collections at once, each keeping
// structures that only its own stack refers to; threads starting and ending
// while another thread collects. Run on a still and on a moving data heap,
// and under ThreadSanitizer (`make tsan`).
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "core/array.h"
#include "core/heap.h"
#include "core/classlib/java_lang_Thread.h"
#include "core/classlib/java_util_Vector.h"
#include "core/object_manager.h"
#include "core/string.h"
#include "core/threads.h"
#include "tests/support/runtime_fixture.h"
#include "tests/support/test_objects.h"
#include "tests/support/thread_tasks.h"

namespace {

// What the threads of one test share: failures are collected here and
// reported by the test's own thread.
struct Shared {
  std::atomic<int> ready{0};
  std::atomic<int> go{0};
  std::atomic<int> finished{0};
  std::atomic<int> rounds{0};
  int32_t roundsPerThread = 0;
  std::mutex mutex;
  std::vector<std::string> faults;

  void fault(const std::string& what) {
    std::lock_guard<std::mutex> g(mutex);
    if (faults.size() < 8) faults.push_back(what);
  }
};

// A structure that only the stack of the thread that built it refers to: a
// long string (its text in the data heap), a Vector of strings, a two-level
// int grid and a chain of nodes ending in an array of strings.
struct Held {
  String* text;
  java_util_Vector* list;
  ObjectArray* grid;
  TestNode* chain;
};

constexpr int32_t kListLength = 5;
constexpr int32_t kGridRows = 3;
constexpr int32_t kGridColumns = 4;
constexpr int32_t kChainLength = 4;

std::string label(int32_t thread, int32_t round, int32_t part) {
  char text[96];
  std::snprintf(text, sizeof text, "thread %d round %d part %d, longer than the inline text", thread, round, part);
  return text;
}

int32_t cell(int32_t thread, int32_t round, int32_t row, int32_t column) {
  return thread * 1000003 + round * 101 + row * 10 + column;
}

__attribute__((noinline)) Held build(int32_t thread, int32_t round) {
  Held held{};
  held.text = newStringFromCString(label(thread, round, -1).c_str());
  held.list = newInstance<java_util_Vector>();
  for (int32_t i = 0; i < kListLength; ++i) held.list->addElement(newStringFromCString(label(thread, round, i).c_str()));
  const int32_t sizes[] = {kGridRows, kGridColumns};
  held.grid = newMultiArray("[[I", sizes, 2);
  for (int32_t r = 0; r < kGridRows; ++r) {
    auto* row = static_cast<IntArray*>(held.grid->elements()[r]);
    for (int32_t c = 0; c < kGridColumns; ++c) row->elements()[c] = cell(thread, round, r, c);
  }
  TestNode* tail = nullptr;
  for (int32_t i = 0; i < kChainLength; ++i) {
    auto* node = newInstance<TestNode>();
    node->payload = cell(thread, round, -1, i);
    node->right = tail;
    tail = node;
  }
  ObjectArray* leaves = newObjectArray(nullptr, 2);
  tail->left = leaves;
  leaves->elements()[0] = newStringFromCString(label(thread, round, 100).c_str());
  leaves->elements()[1] = newStringFromCString(label(thread, round, 101).c_str());
  held.chain = tail;
  return held;
}

// Garbage of the round, so every collection has something to free.
__attribute__((noinline)) void litter(int32_t round) {
  for (int32_t i = 0; i < 6; ++i) {
    newStringFromCString(label(-1, round, i).c_str());
    newIntArray(8 + i);
    newInstance<TestNode>();
  }
}

bool live(const Object* obj, uint16_t classId) {
  return obj && getObjectManager()->objectContaining(obj) == obj && obj->classId == classId;
}

bool textIs(String* s, const std::string& expected) { return live(s, cid::String) && narrow(s) == expected; }

// The first thing found wrong with held, or empty.
__attribute__((noinline)) std::string check(const Held& held, int32_t thread, int32_t round) {
  if (!textIs(held.text, label(thread, round, -1))) return "the string";
  if (!live(held.list, cid::java_util_Vector) || held.list->size() != kListLength) return "the vector";
  for (int32_t i = 0; i < kListLength; ++i) {
    if (!textIs(static_cast<String*>(held.list->elementAt(i)), label(thread, round, i))) return "a vector element";
  }
  if (!live(held.grid, cid::ObjectArray) || held.grid->length != kGridRows) return "the grid";
  for (int32_t r = 0; r < kGridRows; ++r) {
    auto* row = static_cast<IntArray*>(held.grid->elements()[r]);
    if (!live(row, cid::IntArray) || row->length != kGridColumns) return "a grid row";
    for (int32_t c = 0; c < kGridColumns; ++c) {
      if (row->elements()[c] != cell(thread, round, r, c)) return "a grid cell";
    }
  }
  const TestNode* node = held.chain;
  for (int32_t i = kChainLength - 1; i >= 0; --i) {
    if (!live(node, TestNode::kClassId) || node->payload != cell(thread, round, -1, i)) return "a chain node";
    if (i == kChainLength - 1) {
      auto* leaves = static_cast<ObjectArray*>(node->left);
      if (!live(leaves, cid::ObjectArray) || leaves->length != 2) return "the leaf array";
      for (int32_t k = 0; k < 2; ++k) {
        if (!textIs(static_cast<String*>(leaves->elements()[k]), label(thread, round, 100 + k))) return "a leaf";
      }
    }
    node = static_cast<const TestNode*>(node->right);
  }
  return node == nullptr ? "" : "the chain's end";
}

// Mostly full collections; every third one as after a failed allocation,
// and now and then a throttled one.
int32_t modeOfRound(int32_t round) {
  static constexpr int32_t kModes[] = {kGcFull, kGcFull, kGcAllocFailed, kGcFull, kGcAllocFailed, kGcThrottled};
  return kModes[round % 6];
}

// The rounds of one thread: build, litter, collect, check.
__attribute__((noinline)) void collectInRounds(Shared* shared, int32_t thread) {
  for (int32_t round = 0; round < shared->roundsPerThread; ++round) {
    Held held = build(thread, round);
    litter(round);
    getObjectManager()->gc(modeOfRound(round));
    std::string fault = check(held, thread, round);
    if (!fault.empty()) {
      shared->fault("thread " + std::to_string(thread) + " round " + std::to_string(round) + ": " + fault);
      return;
    }
    shared->rounds++;
  }
}

struct Worker {
  Shared* shared;
  int32_t thread;
};

void workerBody(void* context) {
  auto* worker = static_cast<Worker*>(context);
  worker->shared->ready++;
  awaitFlag(worker->shared->go);
  collectInRounds(worker->shared, worker->thread);
  worker->shared->finished++;
}

class CollectorStressTest : public MovingHeapTest {
 protected:
  // The heaps' own index check after every operation would make these runs
  // about the heap; its tests have it.
  void SetUp() override {
    MemoryManager::setIndexChecks(false);
    MovingHeapTest::SetUp();
  }
  void TearDown() override {
    EXPECT_EQ(ThreadTable::activeCount(), 1) << "a test left a thread running";
    MovingHeapTest::TearDown();
    MemoryManager::setIndexChecks(true);
  }
  void expectNoFaults(Shared& shared) {
    for (const std::string& f : shared.faults) ADD_FAILURE() << f;
  }
};

TEST_P(CollectorStressTest, ThreadsCollectingAtOnceKeepWhatTheirStacksHold) {
  constexpr int32_t kWorkers = 3;
  Shared shared;
  shared.roundsPerThread = (GetParam() ? 300 : 2000) / kStressScale;
  std::vector<Worker> workers;
  workers.reserve(kWorkers);
  java_lang_Thread* threads[kWorkers];  // on the stack: the collector sees them
  for (int32_t i = 0; i < kWorkers; ++i) {
    workers.push_back(Worker{&shared, i + 1});
    threads[i] = startTask(workerBody, &workers.back());
  }
  awaitFlag(shared.ready, kWorkers);
  shared.go = 1;
  collectInRounds(&shared, 0);  // the first thread takes part
  for (java_lang_Thread* t : threads) t->join();
  EXPECT_EQ(shared.finished.load(), kWorkers);
  expectNoFaults(shared);
  EXPECT_EQ(shared.rounds.load(), (kWorkers + 1) * shared.roundsPerThread);
}

// A short-lived thread: builds, collects once, checks, ends.
void briefBody(void* context) {
  auto* worker = static_cast<Worker*>(context);
  Held held = build(worker->thread, 0);
  litter(0);
  getObjectManager()->gc(kGcFull);
  std::string fault = check(held, worker->thread, 0);
  if (!fault.empty()) worker->shared->fault("brief thread " + std::to_string(worker->thread) + ": " + fault);
  worker->shared->finished++;
}

__attribute__((noinline)) void startAndEndThreads(Shared* shared, int32_t count) {
  std::vector<Worker> briefs(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    briefs[static_cast<size_t>(i)] = Worker{shared, 100 + i};
    java_lang_Thread* a = startTask(briefBody, &briefs[static_cast<size_t>(i)]);
    java_lang_Thread* b = nullptr;
    if (++i < count) {
      briefs[static_cast<size_t>(i)] = Worker{shared, 100 + i};
      b = startTask(briefBody, &briefs[static_cast<size_t>(i)]);
    }
    a->join();
    if (b) b->join();
  }
}

// One thread collects in rounds while pairs of brief threads start and end;
// in a frame of its own, so no thread object stays on the test's stack.
__attribute__((noinline)) void briefsBesideACollector(Shared* shared, int32_t briefs) {
  Worker collector{shared, 1};
  java_lang_Thread* thread = startTask(workerBody, &collector);
  awaitFlag(shared->ready);
  shared->go = 1;
  startAndEndThreads(shared, briefs);
  thread->join();
}

TEST_P(CollectorStressTest, ThreadsStartAndEndWhileAnotherCollects) {
  Shared shared;
  shared.roundsPerThread = (GetParam() ? 200 : 1500) / kStressScale;
  const int32_t briefs = 120 / kStressScale;
  briefsBesideACollector(&shared, briefs);
  expectNoFaults(shared);
  EXPECT_EQ(shared.finished.load(), briefs + 1);
  EXPECT_EQ(shared.rounds.load(), shared.roundsPerThread);

  // Every thread has ended: their objects are collectable again.
  scrubStack();
  collect();
  int32_t threadObjects = 0;
  for (int32_t i = 0; i < om()->registryCount(); ++i) threadObjects += om()->registryAt(i)->classId == cid::java_lang_Thread;
  EXPECT_EQ(threadObjects, 0);
}

NF_MOVING_HEAP_SUITE(CollectorStressTest);

}  // namespace
