#pragma once
// The Runnable interface: one operation, run.

#include "core/class_ids.h"

class java_lang_Runnable {
 public:
  static constexpr uint16_t kInterfaceId = cid::java_lang_Runnable;
  virtual void run() = 0;
};
