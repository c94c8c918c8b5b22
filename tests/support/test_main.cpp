#include <gtest/gtest.h>

#include "core/heap.h"

#if defined(NIGHTFOLD_SANITIZE)
// The collector scans real stack frames: locals must not move to a fake stack.
extern "C" const char* __asan_default_options() { return "detect_stack_use_after_return=0"; }
#endif

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Every heap operation of the tests checks the best-fit index.
  MemoryManager::setIndexChecks(true);
  return RUN_ALL_TESTS();
}
