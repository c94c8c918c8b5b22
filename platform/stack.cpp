/*
 * Returns the calling thread's stack top, its pthread-reported lowest address plus size; 0 when
 * the attributes cannot be read.
 */
#include "platform/stack.h"

#include <pthread.h>

namespace platform {

uintptr_t currentStackBase() {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void* low = nullptr;
  size_t size = 0;
  pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  return reinterpret_cast<uintptr_t>(low) + size;
}

}  // namespace platform
