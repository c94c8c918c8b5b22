#pragma once
// What every fuzz target shares: a runtime started once per process (the
// calling thread as managed thread 0), with the debug log silenced, since a
// parser of bad data reports on nearly every input.
#include <cstddef>
#include <cstdint>

// Starts the runtime on the first call; later calls do nothing.
void fuzzStartRuntime(int32_t objectHeapBytes = 4 << 20, int32_t dataHeapBytes = 4 << 20);
// A full collection, so garbage of one input never piles up over a run.
void fuzzCollect();
