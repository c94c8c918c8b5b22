#pragma once
#include <cstdint>

namespace platform {

// The highest address of the calling thread's stack (one past its last
// word): where a conservative scan of that stack ends.
uintptr_t currentStackBase();

}  // namespace platform

// Spills the callee-saved registers into the current frame, so that a scan
// of the stack from below this frame sees every value the callers keep in
// registers.
#define NF_SPILL_REGISTERS() __builtin_unwind_init()
