/*
 * Tests the runtime's static block. StaticClass::create makes a block, and initialize fills its
 * class records, runs the constant-pool loader, then runs the installed static initialisers in a
 * fixed order, stopping at the first one that leaves an exception pending. setStaticInitializer
 * and setConstantPoolLoader set process-wide hooks, so the fixture clears all of them after each
 * test. The last test installs the class library's own initialisers and checks that the objects
 * they make are kept alive by the running block through a collection.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/classlib/java_lang_Throwable.h"
#include "core/exceptions.h"
#include "core/statics.h"
#include "core/threads.h"
#include "tests/support/runtime_fixture.h"

namespace {

// Records what ran and in what order. The initialiser lambdas capture nothing, so they append
// here, and each test clears it first.
std::vector<std::string> g_order;

class StaticsTest : public RuntimeTest {
 protected:
  // Resets every StaticInit slot from 0 to kCount - 1, and the pool loader, before the base
  // teardown, so a hook from one test never runs in a later test's initialize().
  void TearDown() override {
    for (int32_t i = 0; i < static_cast<int32_t>(StaticInit::kCount); ++i) {
      setStaticInitializer(static_cast<StaticInit>(i), nullptr);
    }
    setConstantPoolLoader(nullptr);
    RuntimeTest::TearDown();
  }
};

// The expected order shows two things: the loader runs after the records are filled, and the
// initialisers run as System, Boolean, Runtime, VantoNFD whatever order they were installed in.
TEST_F(StaticsTest, InitializeFillsRecordsLoadsThePoolThenRunsInitialisersInOrder) {
  g_order.clear();
  // Installed out of order on purpose: the run follows the fixed order.
  setStaticInitializer(StaticInit::java_lang_Runtime, [] { g_order.push_back("Runtime"); });
  setStaticInitializer(StaticInit::VantoNFD, [] { g_order.push_back("VantoNFD"); });
  setStaticInitializer(StaticInit::java_lang_System, [] { g_order.push_back("System"); });
  setStaticInitializer(StaticInit::java_lang_Boolean, [] { g_order.push_back("Boolean"); });
  setConstantPoolLoader([](StaticClass* block) {
    // String's record has a name only once the records are filled, so this string tells whether
    // the loader ran before or after that step.
    g_order.push_back(block->classInfos[cid::String].name ? "pool after records" : "pool before records");
    return true;
  });

  StaticClass* block = StaticClass::create();
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->initialize());
  EXPECT_EQ(g_order, (std::vector<std::string>{"pool after records", "System", "Boolean", "Runtime", "VantoNFD"}));
  EXPECT_STREQ(block->classInfos[cid::java_util_Vector].name, "java_util_Vector");
  // Records carry a superclass id as well as a name: Stack's superclass is Vector.
  EXPECT_EQ(block->classInfos[cid::java_util_Stack].superclassId, cid::java_util_Vector);
  StaticClass::destroy(block);
}

// Start-up never goes on with an exception pending: the initialiser that
// left one is named in one line, and none after it runs. A pool loader that
// finds its resource damaged stops start-up before any initialiser.
TEST_F(StaticsTest, AnInitialiserThatLeavesAnExceptionPendingFailsStartUp) {
  g_order.clear();
  setStaticInitializer(StaticInit::java_lang_System, [] { g_order.push_back("System"); });
  // throwNew leaves a NullPointerException pending on the current thread instead of unwinding.
  setStaticInitializer(StaticInit::DLevel, [] { throwNew<java_lang_NullPointerException>(); });
  setStaticInitializer(StaticInit::VantoNFD, [] { g_order.push_back("VantoNFD"); });
  StaticClass* block = StaticClass::create();
  ASSERT_NE(block, nullptr);
  testing::internal::CaptureStderr();
  // initialize reports false and writes exactly one stderr line. System, which comes before
  // DLevel, ran; VantoNFD, which comes after it, did not.
  EXPECT_FALSE(block->initialize());
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "nightfold: start-up failed: the static initialiser of DLevel left java_lang_NullPointerException pending\n");
  EXPECT_EQ(g_order, std::vector<std::string>{"System"});
  // Clears the pending exception by hand so the next initialize() does not start with one.
  currentThreadState()->pendingException = nullptr;

  g_order.clear();
  // System's initialiser is still installed, yet g_order stays empty: a loader that returns false
  // stops start-up before any initialiser runs.
  setConstantPoolLoader([](StaticClass*) { return false; });
  EXPECT_FALSE(block->initialize());
  EXPECT_TRUE(g_order.empty());
  StaticClass::destroy(block);
}

TEST_F(StaticsTest, ClassRecordsLiveInTheRunningBlock) {
  StaticClass* block = getStaticClass();
  ASSERT_NE(block, nullptr);
  // classInfoById and Class::forName, which takes the dotted name, both return addresses inside
  // the running block's classInfos array, not copies.
  EXPECT_EQ(classInfoById(cid::CHero), &block->classInfos[cid::CHero]);
  EXPECT_EQ(Class::forName("java.lang.Thread"), &block->classInfos[cid::java_lang_Thread]);
}

}  // namespace

#include "core/classlib/classlib_statics.h"
#include "core/classlib/java_lang_Boolean.h"
#include "core/classlib/java_lang_Runtime.h"

namespace {

TEST_F(StaticsTest, ClassLibraryInitialisersMakeBooleansAndTheRuntime) {
  // Installs the class library's initialisers into the hook slots. The initialize call below runs
  // them on the running block.
  installClassLibraryStatics();
  StaticClass* block = getStaticClass();
  block->initialize();
  java_lang_Boolean* yes = block->java_lang_Boolean.TRUE;
  java_lang_Boolean* no = block->java_lang_Boolean.FALSE;
  ASSERT_TRUE(yes && no);
  EXPECT_EQ(yes->value, 1);
  EXPECT_EQ(no->value, 0);
  ASSERT_NE(java_lang_Runtime::getRuntime(), nullptr);
  EXPECT_EQ(java_lang_Runtime::getRuntime()->classId, cid::java_lang_Runtime);
  // Reachable only from the block: they survive a collection.
  scrubStack();
  collect();
  EXPECT_TRUE(isLive(yes));
  EXPECT_TRUE(isLive(java_lang_Runtime::getRuntime()));
}

}  // namespace
