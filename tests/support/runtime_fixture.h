#pragma once
// A running runtime for tests: the calling thread is managed thread 0 and
// the runtime has its heaps, registry and class records. Closed (every
// object collected, heaps released) when the fixture ends.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/runtime.h"
#include "core/memory.h"
#include "core/object.h"
#include "core/object_manager.h"

class RuntimeTest : public testing::Test {
 protected:
  // Heap sizes for this fixture; tests of memory pressure use small ones.
  virtual int32_t objectHeapBytes() const { return 1 << 20; }
  virtual int32_t dataHeapBytes() const { return 1 << 20; }

  void SetUp() override;
  void TearDown() override;

  Runtime* runtime() const { return getRuntime(); }
  ObjectManager* om() const { return getObjectManager(); }
  // A collection that is not throttled.
  void collect() const { om()->gc(kGcFull); }
  bool isLive(const Object* obj) const { return om()->objectContaining(obj) == obj; }
};

// Four head references for tests (collector roots while a RuntimeTest runs),
// standing where an upper layer's head references would be.
Object*& testRoot(int32_t i);

// Checks the data heap's invariants (a test failure names the first fault).
void expectDataHeapSound();

// A runtime fixture run twice: on a still data heap, and on one that
// collects and moves every movable block on each data-heap allocation. The
// data heap's invariants are checked when each test ends.
template <class Base>
class MovingHeapOf : public Base, public testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    Base::SetUp();
    setDataHeapStressCompaction(this->GetParam());
  }
  void TearDown() override {
    setDataHeapStressCompaction(false);
    expectDataHeapSound();
    Base::TearDown();
  }
};
using MovingHeapTest = MovingHeapOf<RuntimeTest>;

// Names the two runs of a MovingHeapTest suite.
std::string movingHeapName(const testing::TestParamInfo<bool>& info);
#define NF_MOVING_HEAP_SUITE(Suite) INSTANTIATE_TEST_SUITE_P(Heap, Suite, testing::Bool(), movingHeapName)

// Overwrites the stack below the caller with zeros, so values left behind by
// finished calls cannot keep objects alive in a conservative scan.
void scrubStack();

// Runs work; when it has not returned within limitMs the test program ends
// with a failure naming what (a call that hangs, such as a collection
// waiting for a thread that never parks, fails the run instead of stalling
// it).
void returnWithin(uint32_t limitMs, const std::string& what, const std::function<void()>& work);

// Runs the runtime's teardown within limitMs (see returnWithin).
void stopRuntimeWithin(uint32_t limitMs);

// Waits (sleeping as a managed thread) until some thread is listed as a
// waiter on obj's monitor; false after 10 s. Takes the monitor to look.
bool awaitMonitorWaiter(Object* obj);

// The text of a String as UTF-8 (units below 0x80 only) for comparisons.
class String;
std::string narrow(String* s);
